/*
 * Passes a link to the desktop's default handler, ignoring whether it succeeded.
 */
#include "main/DesktopLinkOpener.h"

#include <QDesktopServices>

namespace trajetix::gui {

void DesktopLinkOpener::open(const QUrl &target)
{
    QDesktopServices::openUrl(target);
}

} // namespace trajetix::gui
