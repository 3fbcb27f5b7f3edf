#pragma once

#include "i18n/MessageSink.h"
#include "main/WindowEffects.h"

#include <QMessageBox>

#include <functional>

class QFileDialog;

namespace trajetix::gui {

// The real effects of the main window, drawn by Qt.

// A message box of the program: English kind title, the kind's icon, the text and
// one default "OK" button that Enter, Esc and the close box also trigger; modal and
// centred on the screen. Built apart from showing it so its look can be checked.
QMessageBox *makeMessageBox(QWidget *owner, QMessageBox::Icon icon, const QString &title,
                            const QString &text);

// Puts text below the box's message, shown as plain text.
void setPlainInformativeText(QMessageBox &box, const QString &text);

// The box of a request that got no answer: the error box of the message, with a second
// button beside OK that stops the run. OK stays the default and Esc's answer, so a key
// pressed by habit goes on with the run as before.
QMessageBox *makeFailedRequestBox(QWidget *owner, const QString &text, const QString &stopCaption);

class QtMessageSink : public trajetix::MessageSink {
  public:
    // stopCaption gives the Stop button's caption in the interface language of the moment.
    QtMessageSink(QWidget *owner, std::function<QString()> stopCaption)
        : m_owner(owner), m_stopCaption(std::move(stopCaption))
    {
    }
    void showMessage(trajetix::MessageKind kind, const QString &text) override;
    // The details go below the message, as the box's informative text.
    void showMessageWithDetails(trajetix::MessageKind kind, const QString &text,
                                const QString &details) override;
    bool showFailedRequest(const QString &text) override;

  private:
    QWidget *m_owner;
    std::function<QString()> m_stopCaption;
};

class QtAddressFileDialog : public AddressFileDialog {
  public:
    Outcome choose(QWidget *owner, const Request &request, QStringList &fileNames) override;

    // Sets up a dialog as the address-file dialog: filter "Arquivos CSV" matching
    // *.CSV in any case, default suffix csv, several existing files, initial folder
    // and pre-filled name from the request.
    static void configure(QFileDialog &dialog, const Request &request);
};

class QtFolderChooser : public FolderChooser {
  public:
    QString choose(QWidget *owner, const QString &title, bool nativeLook) override;
};

class QtEscapedErrorBox : public EscapedErrorBox {
  public:
    void showEscapedError(QWidget *owner, const QString &text) override;
};

class QtQuestionBox : public QuestionBox {
  public:
    bool ask(QWidget *owner, const Question &question) override;

    // The box itself, built apart from showing it so its look can be checked.
    static QMessageBox *makeBox(QWidget *owner, const Question &question);
};

class DesktopLinkOpener : public LinkOpener {
  public:
    void open(const QUrl &target) override;
};

} // namespace trajetix::gui
