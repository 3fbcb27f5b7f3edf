#pragma once

#include <QColor>
#include <QPalette>

namespace trajetix {

// WCAG 2 contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The smallest contrast text needs to read: 4.5:1 for text that can be used, 2.5:1 for
// disabled text, which is dimmer on purpose.
constexpr double readableContrast = 4.5;
constexpr double disabledContrast = 2.5;

// design itself when it reads on background (at least minimum:1); otherwise the same hue made
// lighter or darker, whichever way leaves more room, until it does.
QColor readableOn(const QColor &design, const QColor &background, double minimum = readableContrast);

// The palette of pop-up menus and of the lists a drop-down list opens. Fusion draws their
// entries in Text on Window, while a theme may choose Text for its edits' Base alone (dark
// text in white edits on a blue window): where Text does not read on Window, the pop-up's
// text takes the window's own text colour.
QPalette popupPalette(const QPalette &palette);

} // namespace trajetix
