#pragma once

#include <QString>

namespace trajetix {

enum class MessageKind { Warning, Error, Information };

// The box title of a kind: English in every interface language.
QString messageKindTitle(MessageKind kind);

// Where the program's messages go: a modal box in the window, stderr in the
// command, a recorder in tests. Returns once the user has dismissed the message.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(MessageKind kind, const QString &text) = 0;
    // A message with an informative text shown below it (a run's closing box: its counts, the
    // result file, the service's reason). A sink without room for it shows the message alone.
    virtual void showMessageWithDetails(MessageKind kind, const QString &text, const QString &details)
    {
        Q_UNUSED(details)
        showMessage(kind, text);
    }
    // A request that got no answer: the message, with a Stop choice beside OK. True when the user
    // chose to stop the run.
    virtual bool showFailedRequest(const QString &text)
    {
        showMessage(MessageKind::Error, text);
        return false;
    }
};

} // namespace trajetix
