#pragma once

#include "main/QuestionBox.h"

class QMessageBox;

namespace trajetix::gui {

// The Yes-or-No question as a Qt message box, centred on the screen.
class QtQuestionBox : public QuestionBox {
  public:
    bool ask(QWidget *owner, const Question &question) override;

    // The box itself, built apart from showing it so its look can be checked.
    static QMessageBox *makeBox(QWidget *owner, const Question &question);
};

} // namespace trajetix::gui
