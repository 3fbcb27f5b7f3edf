#pragma once

#include <QString>

class QWidget;

namespace trajetix::gui {

// A question answered with Yes or No: modal, the question icon, No the default button and
// Esc's answer. The captions come with the question, in the interface language.
class QuestionBox {
  public:
    struct Question {
        QString title;
        QString text;
        QString yes;
        QString no;
    };

    virtual ~QuestionBox() = default;
    // True when the user answered Yes.
    virtual bool ask(QWidget *owner, const Question &question) = 0;
};

} // namespace trajetix::gui
