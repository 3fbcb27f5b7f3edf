#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "themes/Theme.h"

namespace trajetix {

// The carried themes: every "*.json" file of one folder, by default the themes compiled
// into the program. The folder is read at the first query, not before.
class ThemeCatalogue {
  public:
    explicit ThemeCatalogue(const QString &folder = QStringLiteral(":/themes"));

    // In the order of their file names.
    const QList<Theme> &themes();
    // The theme whose name equals name without regard to case, or nullptr.
    const Theme *find(const QString &name);
    // One line per file that was left out ("FILE: reason"): unreadable, malformed,
    // carrying a name an earlier file already holds, or the system look's name "Windows".
    QStringList loadErrors();

  private:
    void load();

    QString m_folder;
    bool m_loaded = false;
    QList<Theme> m_themes;
    QStringList m_errors;
};

} // namespace trajetix
