/*
 * Computes WCAG 2 contrast between colours and adjusts text colours until they reach a minimum.
 * contrastRatio is built on relative luminance. readableOn and popupPalette use it to keep a
 * design colour, or to replace it or a palette's Text.
 */
#include "themes/Contrast.h"

#include <algorithm>
#include <cmath>

namespace trajetix {

namespace {

double luminance(const QColor &colour)
{
    // Linearises one 0..1 sRGB channel: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &design, const QColor &background, double minimum)
{
    if (contrastRatio(design, background) >= minimum)
        return design;
    // The walk heads toward whichever of white and black contrasts more with the background. It
    // steps lightness by one from the design's own lightness toward 255 or 0, keeping hue and
    // saturation.
    const bool lighter = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor hsl = design.toHsl();
    for (int l = hsl.lightness(); l >= 0 && l <= 255; l += lighter ? 1 : -1) {
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l);
        if (contrastRatio(candidate, background) >= minimum)
            return candidate;
    }
    // No lightness reached the minimum, so the end of the walk, plain white or black, is returned.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

QPalette popupPalette(const QPalette &palette)
{
    QPalette popup = palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const double minimum = group == QPalette::Disabled ? disabledContrast : readableContrast;
        const QColor window = palette.color(group, QPalette::Window);
        if (contrastRatio(palette.color(group, QPalette::Text), window) < minimum)
            popup.setColor(group, QPalette::Text, palette.color(group, QPalette::WindowText));
    }
    return popup;
}

} // namespace trajetix
