#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "i18n/Language.h"

namespace trajetix {

// A translated text of one window control: its caption, or (for the flag picture) its hint.
struct ControlText {
    enum Kind { Caption, Hint };
    const char *objectName;
    Kind kind;
    QString text;
};

// By language index 0..6: the 22 captions and the one hint, and the three entries of the
// travel-mode list.
const QList<ControlText> &controlTexts(int language);
QStringList travelModeNames(int language);

} // namespace trajetix
