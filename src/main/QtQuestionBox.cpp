/*
 * Builds the Yes-or-No question box and runs it modally; ask owns the box only while it executes,
 * and reads the answer from the role of the button that was clicked.
 */
#include "main/QtQuestionBox.h"

#include <QPushButton>

#include <memory>

#include "main/CentredMessageBox.h"

namespace trajetix::gui {

QMessageBox *QtQuestionBox::makeBox(QWidget *owner, const Question &question)
{
    auto *box = new CentredMessageBox(owner);
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(question.title);
    box->setText(question.text);
    box->setTextFormat(Qt::PlainText);
    box->addButton(question.yes, QMessageBox::YesRole);
    QPushButton *no = box->addButton(question.no, QMessageBox::NoRole);
    // Stopping a long run is not undone: a stray Enter must not do it.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    return box;
}

bool QtQuestionBox::ask(QWidget *owner, const Question &question)
{
    std::unique_ptr<QMessageBox> box(makeBox(owner, question));
    box->exec();
    // Any answer other than the Yes button reads as No, and that includes Esc, which presses No.
    return box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

} // namespace trajetix::gui
