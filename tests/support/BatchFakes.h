#pragma once

// Test doubles for the batch run: a route service answering from a script, and
// recorders for messages and progress.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/RouteService.h"
#include "batch/RunProgress.h"
#include "i18n/MessageSink.h"

namespace batchtest {

// What the service does for one request.
struct Answer {
    enum Kind {
        Found,               // status OK, element OK, distance and duration
        NotFound,            // status OK, element status `element`
        Refused,             // top-level status `status`
        SendFails,           // no response at all
        StatusUnreadable,    // the first reading step fails
        AddressesUnreadable, // status OK, the second step fails
        DistanceUnreadable,  // status and element OK, the third step fails
    };
    Kind kind = Found;
    QString status = QStringLiteral("OK");
    QString element = QStringLiteral("OK");
    QString origin;
    QString destination;
    QString distance;
    QString duration;
};

inline Answer found(const QString &origin, const QString &destination, const QString &distance,
                    const QString &duration)
{
    Answer a;
    a.origin = origin;
    a.destination = destination;
    a.distance = distance;
    a.duration = duration;
    return a;
}
inline Answer notFound(const QString &element = QStringLiteral("ZERO_RESULTS"))
{
    Answer a;
    a.kind = Answer::NotFound;
    a.element = element;
    a.origin = QStringLiteral("resolved origin");
    a.destination = QStringLiteral("resolved destination");
    return a;
}
inline Answer refused(const QString &status = QStringLiteral("REQUEST_DENIED"))
{
    Answer a;
    a.kind = Answer::Refused;
    a.status = status;
    return a;
}
inline Answer failing(Answer::Kind kind)
{
    Answer a;
    a.kind = kind;
    return a;
}

using Script = QList<Answer>;

// The last answer that arrived, read in the run's three steps as a real client reads it:
// nothing before the first answer, and the failing step of an unreadable one.
class HeldAnswer {
  public:
    void hold(const Answer &answer)
    {
        m_answer = answer;
        m_present = true;
    }
    // An answer is held, and the service refused it.
    bool isRefusal() const { return m_present && m_answer.kind == Answer::Refused; }

    bool readStatus(QString &status) const
    {
        if (!m_present || m_answer.kind == Answer::StatusUnreadable)
            return false;
        status = m_answer.kind == Answer::Refused ? m_answer.status : QStringLiteral("OK");
        return true;
    }
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) const
    {
        if (!m_present || m_answer.kind == Answer::AddressesUnreadable)
            return false;
        origin = m_answer.origin;
        destination = m_answer.destination;
        elementStatus = m_answer.kind == Answer::NotFound ? m_answer.element : QStringLiteral("OK");
        return true;
    }
    bool readDistanceAndDuration(QString &distance, QString &duration) const
    {
        if (!m_present || m_answer.kind == Answer::DistanceUnreadable)
            return false;
        distance = m_answer.distance;
        duration = m_answer.duration;
        return true;
    }

  private:
    Answer m_answer;
    bool m_present = false;
};

// Answers request n with script[n]; past the script's end every pair is found and
// resolved to "<origin>!" / "<destination>!". Like a real client it keeps the last
// answer that arrived, so reading after a failed send would see the earlier line's.
class ScriptedService : public trajetix::RouteService {
  public:
    explicit ScriptedService(Script script = {}) : m_script(std::move(script)) {}

    void setKey(const QString &key) override { calls << QStringLiteral("key=") + key; }
    void setMode(const QString &mode) override { calls << QStringLiteral("mode=") + mode; }
    void setPair(const QString &origin, const QString &destination) override
    {
        calls << QStringLiteral("pair=") + origin + u'|' + destination;
        m_origin = origin;
        m_destination = destination;
    }
    bool send() override
    {
        calls << QStringLiteral("send");
        const int n = sends++;
        if (onSend)
            onSend(n);
        Answer answer = n < m_script.size() ? m_script.at(n)
                                            : found(m_origin + u'!', m_destination + u'!',
                                                    QStringLiteral("1 km"), QStringLiteral("2 mins"));
        if (answer.kind == Answer::SendFails)
            return false;
        m_held.hold(answer);
        return true;
    }
    bool readStatus(QString &status) override
    {
        calls << QStringLiteral("status");
        return m_held.readStatus(status);
    }
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override
    {
        calls << QStringLiteral("addresses");
        return m_held.readAddressesAndElement(origin, destination, elementStatus);
    }
    bool readDistanceAndDuration(QString &distance, QString &duration) override
    {
        calls << QStringLiteral("distance");
        return m_held.readDistanceAndDuration(distance, duration);
    }

    QStringList calls;
    int sends = 0;
    std::function<void(int)> onSend; // called with the request's number, from 0

    // The pairs sent, as "origin|destination".
    QStringList pairs() const
    {
        QStringList result;
        for (const QString &call : calls) {
            if (call.startsWith(QStringLiteral("pair=")))
                result << call.mid(5);
        }
        return result;
    }

  private:
    Script m_script;
    HeldAnswer m_held;
    QString m_origin;
    QString m_destination;
};

// The answers of a run asked on several threads at once: by the line's origin, so that
// they do not depend on which service asks or in what order. Origins not listed are
// found and resolved to "<origin>!" / "<destination>!".
struct KeyedAnswers {
    QHash<QString, Answer> byOrigin;
    // Milliseconds a send waits before it is answered, by origin; lets later lines
    // overtake earlier ones.
    std::function<int(const QString &origin)> delayMs;
    // The first `gate` sends wait until that many are in flight together (or 20 s have
    // passed), which shows that the run really keeps them in flight at once.
    int gate = 0;

    std::atomic_int services{0};
    std::atomic_int sends{0};
    std::atomic_int inFlight{0};
    std::atomic_int mostInFlight{0};

    std::mutex mutex;
    std::condition_variable gateOpened;
    int gateArrivals = 0;
    QStringList origins; // of every send, in the order they were sent

    Answer answerFor(const QString &origin, const QString &destination) const
    {
        const auto it = byOrigin.constFind(origin);
        if (it != byOrigin.constEnd())
            return *it;
        return found(origin + u'!', destination + u'!', QStringLiteral("1 km"), QStringLiteral("2 mins"));
    }
};

// A route service answering from KeyedAnswers; any number of them may run on threads of
// their own. Like a real client each keeps the last answer that arrived.
class KeyedService : public trajetix::RouteService {
  public:
    explicit KeyedService(std::shared_ptr<KeyedAnswers> answers) : m_answers(std::move(answers))
    {
        ++m_answers->services;
    }

    void setKey(const QString &) override {}
    void setMode(const QString &) override {}
    void setPair(const QString &origin, const QString &destination) override
    {
        m_origin = origin;
        m_destination = destination;
    }
    bool send() override
    {
        KeyedAnswers &a = *m_answers;
        ++a.sends;
        const int now = ++a.inFlight;
        int most = a.mostInFlight.load();
        while (now > most && !a.mostInFlight.compare_exchange_weak(most, now)) {
        }
        {
            std::unique_lock<std::mutex> lock(a.mutex);
            a.origins << m_origin;
            if (a.gateArrivals < a.gate) {
                if (++a.gateArrivals == a.gate)
                    a.gateOpened.notify_all();
                a.gateOpened.wait_for(lock, std::chrono::seconds(20),
                                      [&a] { return a.gateArrivals >= a.gate; });
            }
        }
        if (a.delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs(m_origin)));
        const Answer answer = a.answerFor(m_origin, m_destination);
        --a.inFlight;
        if (answer.kind == Answer::SendFails)
            return false;
        m_held.hold(answer);
        return true;
    }
    bool readStatus(QString &status) override { return m_held.readStatus(status); }
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override
    {
        return m_held.readAddressesAndElement(origin, destination, elementStatus);
    }
    bool readDistanceAndDuration(QString &distance, QString &duration) override
    {
        return m_held.readDistanceAndDuration(distance, duration);
    }
    // A refusal's reason names the origin it was given for.
    QString serviceMessage() const override
    {
        return m_held.isRefusal() ? QStringLiteral("refused ") + m_origin : QString();
    }

  private:
    std::shared_ptr<KeyedAnswers> m_answers;
    HeldAnswer m_held;
    QString m_origin;
    QString m_destination;
};

class RecordingSink : public trajetix::MessageSink {
  public:
    void showMessage(trajetix::MessageKind kind, const QString &text) override
    {
        messages << trajetix::messageKindTitle(kind) + QStringLiteral(": ") + text;
        if (onMessage)
            onMessage();
    }
    void showMessageWithDetails(trajetix::MessageKind kind, const QString &text,
                                const QString &details) override
    {
        showMessage(kind, text);
        this->details << details;
    }
    bool showFailedRequest(const QString &text) override
    {
        showMessage(trajetix::MessageKind::Error, text);
        return stopOnFailedRequest;
    }
    QStringList messages;             // "<Kind>: <text>"
    QStringList details;              // of each message shown with details, in order
    bool stopOnFailedRequest = false; // the user's choice in a failed request's box
    std::function<void()> onMessage;
};

// Records every call as "max G 3", "pos C 1" (G overall bar, C current line),
// refusing a maximum below 1 like a real bar.
class RecordingProgress : public trajetix::RunProgress {
  public:
    bool setMaximum(Bar bar, int maximum) override
    {
        events << QStringLiteral("max %1 %2").arg(name(bar)).arg(maximum);
        return maximum >= Minimum;
    }
    void setPosition(Bar bar, int position) override
    {
        events << QStringLiteral("pos %1 %2").arg(name(bar)).arg(position);
    }
    QStringList events;

  private:
    static QString name(Bar bar) { return bar == Bar::General ? QStringLiteral("G") : QStringLiteral("C"); }
};

} // namespace batchtest

Q_DECLARE_METATYPE(batchtest::Script)
