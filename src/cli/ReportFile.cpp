#include "cli/ReportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace trajetix::cli {

namespace {

// Something other than a file or a folder is there (after following links).
bool isSpecial(const QFileInfo &info)
{
    return info.exists() && !info.isFile() && !info.isDir();
}

} // namespace

bool ReportFile::canWrite(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo report(path);
    if (isSpecial(report))
        return report.isWritable();
    const QFileInfo folder(report.absolutePath());
    return !report.isDir() && folder.isDir() && folder.isWritable();
}

QString ReportFile::write(const QString &path, const QByteArray &bytes)
{
    if (isSpecial(QFileInfo(path))) {
        // A temporary file renamed over it would put a plain file in place of the device.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
            return QString();
        return file.errorString();
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return QString();
    return file.errorString();
}

} // namespace trajetix::cli
