#pragma once

#include <QByteArray>
#include <QPalette>
#include <QString>

#include <optional>

namespace trajetix {

// One look carried inside the program. Only the name is seen outside the theme engine.
struct Theme {
    QString name;       // as written in the theme's own data; unique without regard to case
    QString styleName;  // the Qt style the look is drawn with (Fusion for all carried themes)
    QPalette palette;   // every colour role set for the Active, Inactive and Disabled groups
    QString styleSheet; // what a palette cannot say; may be empty
    QString source;     // the file it was read from
};

// Reads one theme data file (a JSON object, see resources/themes/README.md). A file that
// lacks any part of the look is refused as a whole, so a theme is never half applied.
// On failure returns nothing and, when error is given, says what is wrong.
std::optional<Theme> parseTheme(const QByteArray &data, QString *error = nullptr);

} // namespace trajetix
