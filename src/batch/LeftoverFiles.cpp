/*
 * Finds files beside the result file whose names are one of two prefixes plus a six-character
 * suffix. It removes each one only if it is a regular file owned by the effective user that no one
 * else holds locked. The folder is read with wildcards, and each name is then checked exactly.
 */
#include "batch/LeftoverFiles.h"

#include "batch/JournalHeader.h"
#include "files/PosixFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {

// The six characters mkostemp puts in place of its XXXXXX.
bool isTemporarySuffix(const QString &text)
{
    // mkostemp fills its six places with ASCII letters and digits only.
    if (text.size() != 6)
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

void removeIfLeftover(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes opening a symbolic link fail, so a link is never removed.
    const int fd = posixfile::openFile(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st;
    // A file still locked belongs to a run that is alive.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(name.constData());
    // Closing the descriptor also releases the lock taken above.
    posixfile::closeFile(fd);
}

} // namespace

void removeLeftoverFiles(const QString &resultPath)
{
    // The canonical path resolves links, so the folder searched is the real file's. It is empty
    // when the file does not exist, and then nothing is removed.
    const QFileInfo result(QFileInfo(resultPath).canonicalFilePath());
    if (result.fileName().isEmpty())
        return;
    const QString replacement = result.fileName() + QStringLiteral(".trajetix-");
    const QString journal = QFileInfo(journalPathFor(result.filePath())).fileName() + u'-';
    const QDir folder = result.dir();
    // "?" matches any character, so each suffix is checked again below.
    const QStringList candidates =
        folder.entryList({replacement + QStringLiteral("??????"), journal + QStringLiteral("??????")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        // Each name was matched by one of the two patterns, so a name without the first prefix has
        // the second.
        const QString prefix = name.startsWith(replacement) ? replacement : journal;
        if (isTemporarySuffix(name.mid(prefix.size())))
            removeIfLeftover(folder.filePath(name));
    }
}

} // namespace trajetix
