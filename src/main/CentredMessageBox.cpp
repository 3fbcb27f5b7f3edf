/*
 * Centres a message box on its owner's screen, or the primary screen, each time it is shown.
 */
#include "main/CentredMessageBox.h"

#include <QGuiApplication>
#include <QScreen>

namespace trajetix::gui {

void CentredMessageBox::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the frame centred below has the box's size.
    QMessageBox::showEvent(event);
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace trajetix::gui
