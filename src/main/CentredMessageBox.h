#pragma once

#include <QMessageBox>

namespace trajetix::gui {

// A message box that centres itself on the screen of its owner (or the primary screen)
// when shown.
class CentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace trajetix::gui
