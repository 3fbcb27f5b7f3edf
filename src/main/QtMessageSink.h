#pragma once

#include <QString>

#include <functional>

#include "i18n/MessageSink.h"

class QWidget;

namespace trajetix::gui {

// The window's messages as the program's message boxes, modal over the owner.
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

} // namespace trajetix::gui
