/*
 * Chooses the settings files for a run. settingsFilesFor weighs whether the executable sits in its
 * install folder, whether a config.ini beside it belongs to someone else, and whether that folder
 * can take a new file; settingsFiles feeds it the real folders. The other functions are small
 * file-system probes and a folder helper used by that choice and by callers.
 */
#include "settings/SettingsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {

QString configIniIn(const QString &folder)
{
    return QDir(folder).absoluteFilePath(QStringLiteral("config.ini"));
}

QString userConfigFolder()
{
    // The generic location, not the per-application one, so the window and the
    // command (two executables of different names) share one file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/trajetix");
}

bool sameFolder(const QString &a, const QString &b)
{
    // canonicalFilePath resolves links and is empty for a missing path, so a missing folder never
    // matches.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

SettingsFiles SettingsFiles::only(const QString &file)
{
    SettingsFiles files;
    files.file = file;
    return files;
}

QString installedBinFolder()
{
    return QStringLiteral(TRAJETIX_INSTALL_BINDIR);
}

bool folderIsWritable(const QString &folder)
{
    // mkostemp gives the probe a unique name, so no existing file is touched; the probe is removed
    // at once.
    QByteArray probe = QFile::encodeName(QDir(folder).absoluteFilePath(QStringLiteral(".write-test.XXXXXX")));
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

void makeUserFolderFor(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    // Only the last folder gets owner-only bits, and parents made by mkpath get the usual ones. An
    // existing folder is left as it is, and failures are ignored here.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool belongsToAnotherUser(const QString &path)
{
    struct stat st {};
    // Compared with the effective user; stat follows links, so a link counts by the owner of its
    // target.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != ::geteuid();
}

SettingsFiles settingsFilesFor(const QString &exeDir, const QString &installedIn,
                               const QString &userConfigDir,
                               const std::function<bool(const QString &)> &isWritable)
{
    const QString besideExecutable = configIniIn(exeDir);
    SettingsFiles files;
    files.userFile = configIniIn(userConfigDir);

    // Example: run from the install folder, file is the user's config.ini and readBefore is the
    // one beside the executable, whether or not that one exists.
    if ((!installedIn.isEmpty() && sameFolder(exeDir, installedIn)) ||
        belongsToAnotherUser(besideExecutable)) {
        files.file = files.userFile;
        files.readBefore = besideExecutable;
    } else if (QFileInfo::exists(besideExecutable) || isWritable(exeDir)) {
        files.file = besideExecutable;
    } else {
        files.file = files.userFile;
    }
    return files;
}

SettingsFiles settingsFilesFor(const QString &exeDir, const QString &installedIn,
                               const QString &userConfigDir)
{
    return settingsFilesFor(exeDir, installedIn, userConfigDir, folderIsWritable);
}

SettingsFiles settingsFiles()
{
    return settingsFilesFor(QCoreApplication::applicationDirPath(), installedBinFolder(), userConfigFolder());
}

} // namespace trajetix
