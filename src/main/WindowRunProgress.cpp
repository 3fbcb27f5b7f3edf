/*
 * Shows the run's progress on the window's two bars, keeping each position within range.
 */
#include "main/WindowRunProgress.h"

#include <QProgressBar>

namespace trajetix::gui {

bool WindowRunProgress::setMaximum(Bar bar, int maximum)
{
    // A maximum below Minimum is refused, and the bar keeps its old maximum.
    if (maximum < Minimum)
        return false;
    barOf(bar)->setMaximum(maximum);
    return true;
}

void WindowRunProgress::setPosition(Bar bar, int position)
{
    QProgressBar *progress = barOf(bar);
    if (position < progress->minimum())
        progress->reset(); // value becomes minimum - 1: an empty bar
    else
        progress->setValue(qMin(position, progress->maximum()));
}

} // namespace trajetix::gui
