#pragma once

#include <QString>

class QWidget;

namespace trajetix::gui {

// The box for an error that escaped an event handler: title "Trajetix", error icon, OK.
class EscapedErrorBox {
  public:
    virtual ~EscapedErrorBox() = default;
    virtual void showEscapedError(QWidget *owner, const QString &text) = 0;
};

} // namespace trajetix::gui
