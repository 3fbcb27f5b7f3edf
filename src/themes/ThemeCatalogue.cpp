/*
 * Reads a folder of theme JSON files once, on the first call to any query. load keeps the themes
 * that parse and carry an unused name, in file-name order. It records one error line for each file
 * it leaves out. find searches the kept themes by name without regard to case.
 */
#include "themes/ThemeCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trajetix {

ThemeCatalogue::ThemeCatalogue(const QString &folder) : m_folder(folder) {}

const QList<Theme> &ThemeCatalogue::themes()
{
    load();
    return m_themes;
}

const Theme *ThemeCatalogue::find(const QString &name)
{
    load();
    for (const Theme &theme : std::as_const(m_themes)) {
        if (theme.name.compare(name, Qt::CaseInsensitive) == 0)
            return &theme;
    }
    return nullptr;
}

QStringList ThemeCatalogue::loadErrors()
{
    load();
    return m_errors;
}

void ThemeCatalogue::load()
{
    if (m_loaded)
        return;
    // The flag is set before reading because find, called from inside the loop, calls load again
    // and must return at once.
    m_loaded = true;

    const QDir folder(m_folder);
    const QStringList files =
        folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        QFile in(folder.filePath(file));
        if (!in.open(QIODevice::ReadOnly)) {
            m_errors << file + u": " + in.errorString();
            continue;
        }
        QString error;
        std::optional<Theme> theme = parseTheme(in.readAll(), &error);
        if (!theme) {
            m_errors << file + u": " + error;
            continue;
        }
        // The system look answers to this name; a carried theme of that name could never be chosen.
        if (theme->name.compare(u"Windows", Qt::CaseInsensitive) == 0) {
            m_errors << file + u": the name \"" + theme->name + u"\" belongs to the system look";
            continue;
        }
        // find sees only the themes kept so far, so in a clash the file first in name order wins.
        if (const Theme *earlier = find(theme->name)) {
            m_errors << file + u": the name \"" + theme->name + u"\" is already taken by " +
                            QFileInfo(earlier->source).fileName();
            continue;
        }
        // in.fileName() is the full path built by folder.filePath; error lines cut it back to the
        // file name.
        theme->source = in.fileName();
        m_themes << *theme;
    }
}

} // namespace trajetix
