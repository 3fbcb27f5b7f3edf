#pragma once

#include <QString>
#include <QStringList>

namespace trajetix {

// What the window asks of the program's look: the theme names, the one in force, and
// switching to another. ThemeManager is the real one.
class ThemeSwitch {
  public:
    virtual ~ThemeSwitch() = default;
    // The system look "Windows" first, then the carried themes.
    virtual QStringList names() = 0;
    virtual QString activeName() const = 0;
    // Looks the name up without regard to case; false (and "Style '<name>' not found" when
    // asked to report) for a name no theme has.
    virtual bool apply(const QString &name, bool reportError) = 0;
    // True while a carried theme, not the system look, is in force.
    virtual bool carriedThemeActive() const = 0;
};

} // namespace trajetix
