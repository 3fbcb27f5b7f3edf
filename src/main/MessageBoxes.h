#pragma once

#include <QMessageBox>
#include <QString>

namespace trajetix::gui {

// The program's message boxes, built apart from showing them so their look can be checked.

// A message box of the program: English kind title, the kind's icon, the text and
// one default "OK" button that Enter, Esc and the close box also trigger; modal and
// centred on the screen.
QMessageBox *makeMessageBox(QWidget *owner, QMessageBox::Icon icon, const QString &title,
                            const QString &text);

// Puts text below the box's message, shown as plain text.
void setPlainInformativeText(QMessageBox &box, const QString &text);

// The box of a request that got no answer: the error box of the message, with a second
// button beside OK that stops the run. OK stays the default and Esc's answer, so a key
// pressed by habit goes on with the run as before.
QMessageBox *makeFailedRequestBox(QWidget *owner, const QString &text, const QString &stopCaption);

} // namespace trajetix::gui
