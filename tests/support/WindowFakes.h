#pragma once

#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <stdexcept>

#include "i18n/MessageSink.h"
#include "main/WindowEffects.h"
#include "main/untPrincipal.h"
#include "themes/ThemeManager.h"

// Records every message instead of showing a box. A failed request's box is recorded as
// the error it shows, and answered with Stop when stopAtFailedRequest is set.
class FakeMessages : public trajetix::MessageSink {
  public:
    void showMessage(trajetix::MessageKind kind, const QString &text) override
    {
        showMessageWithDetails(kind, text, QString());
    }
    void showMessageWithDetails(trajetix::MessageKind kind, const QString &text,
                                const QString &detail) override
    {
        shown.append({kind, text});
        details.append(detail);
        if (onMessage)
            onMessage();
    }
    bool showFailedRequest(const QString &text) override
    {
        ++failedRequests;
        showMessage(trajetix::MessageKind::Error, text);
        return stopAtFailedRequest;
    }
    void clear()
    {
        shown.clear();
        details.clear();
        failedRequests = 0;
    }

    QList<QPair<trajetix::MessageKind, QString>> shown;
    QStringList details; // the informative text of each message shown, empty for none
    int failedRequests = 0;
    bool stopAtFailedRequest = false;
    std::function<void()> onMessage; // runs while a message is shown
};

// Answers each showing with the next queued answer (cancel when none is left).
class FakeFileDialog : public trajetix::gui::AddressFileDialog {
  public:
    struct Answer {
        Outcome outcome;
        QStringList names;
        bool throws = false;
    };
    void confirm(const QStringList &names) { answers.enqueue({Outcome::Confirmed, names}); }
    void cancel() { answers.enqueue({Outcome::Cancelled, {}}); }
    void fail() { answers.enqueue({Outcome::Failed, {}}); }
    void throwError() { answers.enqueue({Outcome::Failed, {}, true}); }

    Outcome choose(QWidget *, const Request &request, QStringList &fileNames) override
    {
        requests.append(request);
        const Answer answer = answers.isEmpty() ? Answer{Outcome::Cancelled, {}} : answers.dequeue();
        if (answer.throws)
            throw std::runtime_error("dialog broke");
        fileNames = answer.names;
        return answer.outcome;
    }
    QQueue<Answer> answers;
    QList<Request> requests;
};

// Answers with the next queued folder; an empty one stands for a cancel.
class FakeFolderChooser : public trajetix::gui::FolderChooser {
  public:
    QString choose(QWidget *, const QString &title, bool) override
    {
        titles.append(title);
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    QQueue<QString> folders;
    QStringList titles;
};

class FakeErrorBox : public trajetix::gui::EscapedErrorBox {
  public:
    void showEscapedError(QWidget *, const QString &text) override { texts.append(text); }
    QStringList texts;
};

class FakeLinkOpener : public trajetix::gui::LinkOpener {
  public:
    void open(const QUrl &target) override
    {
        opened.append(target);
        if (!throwMessage.isNull())
            throw std::runtime_error(throwMessage.toStdString());
    }
    QList<QUrl> opened;
    QString throwMessage; // when set, opening throws with it
};

// Answers every question with answer (No unless set), and records what was asked.
class FakeQuestion : public trajetix::gui::QuestionBox {
  public:
    bool ask(QWidget *, const Question &question) override
    {
        asked.append(question);
        if (onAsk)
            onAsk();
        return answer;
    }
    bool answer = false;
    QList<Question> asked;
    std::function<void()> onAsk; // runs while the question is open
};

// Records the theme manager's "not found" reports instead of showing a box.
class FakeThemeErrors : public trajetix::ThemeErrorReporter {
  public:
    void reportMissingTheme(const QString &message) override { reports.append(message); }
    QStringList reports;
};

// All fakes of one window.
struct Fakes {
    FakeMessages messages;
    FakeFileDialog fileDialog;
    FakeFolderChooser folderChooser;
    FakeErrorBox errorBox;
    FakeLinkOpener linkOpener;
    FakeQuestion question;

    trajetix::gui::WindowOptions options()
    {
        trajetix::gui::WindowOptions o;
        o.effects.messages = &messages;
        o.effects.fileDialog = &fileDialog;
        o.effects.folderChooser = &folderChooser;
        o.effects.errorBox = &errorBox;
        o.effects.linkOpener = &linkOpener;
        o.effects.question = &question;
        return o;
    }
};
