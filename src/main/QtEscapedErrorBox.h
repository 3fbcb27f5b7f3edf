#pragma once

#include "main/EscapedErrorBox.h"

namespace trajetix::gui {

// The escaped-error box as one of the program's message boxes.
class QtEscapedErrorBox : public EscapedErrorBox {
  public:
    void showEscapedError(QWidget *owner, const QString &text) override;
};

} // namespace trajetix::gui
