/*
 * Splits file names on "/" into extension, base and folder, and builds result-file names and paths
 * from them.
 */
#include "main/FileNames.h"

namespace trajetix::gui::filenames {

QString extension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A "/" after the dot means the dot belongs to a folder: "a.b/c" has no extension.
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return QString();
    return fileName.mid(dot);
}

bool hasCsvExtension(const QString &fileName)
{
    return extension(fileName).toLower() == QLatin1String(".csv");
}

QString resultBase(const QString &fileName)
{
    // With no "/", lastIndexOf gives -1, so the whole name is taken; "/x/in.csv" gives "in".
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.size() < 4)
        return QString();
    return name.left(name.size() - 4);
}

QString folderOf(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // The separator stays when it directly follows another one or stands first.
    if (slash == 0 || fileName.at(slash - 1) == QLatin1Char('/'))
        return fileName.left(slash + 1);
    // "/a/b" gives "/a"; "/b" keeps its "/" through the case above.
    return fileName.left(slash);
}

QString resultName(const QString &addressFileName, const QString &marker, const QString &modeText)
{
    return resultBase(addressFileName) + marker + modeText + QLatin1String(".csv");
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace trajetix::gui::filenames
