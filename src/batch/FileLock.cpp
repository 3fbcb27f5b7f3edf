/*
 * Takes an exclusive, non-blocking flock on a regular result file, either through a descriptor it
 * opens itself or on one the run already holds. Both paths go through take(), which counts only a
 * lock held elsewhere as failure. Missing files, non-regular files and file systems without locks
 * let the run go on unlocked.
 */
#include "batch/FileLock.h"

#include "files/PosixFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace trajetix {

bool FileLock::take(int fd, const QString &fileName)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    int result;
    // Retried when a signal interrupts the call, so EINTR is never taken for a held lock.
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_locked = true;
        return true;
    }
    if (errno == EWOULDBLOCK) {
        m_error =
            FileError::of(FileError::Action::Open, fileName, EWOULDBLOCK, FileError::Cause::HeldByAnotherRun);
        return false;
    }
    // A file system without locks: the run goes on without one.
    return true;
}

bool FileLock::lockExisting(const QString &fileName)
{
    release();
    m_error = FileError();
    struct stat st;
    const QByteArray name = QFile::encodeName(fileName);
    if (fileName.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    // Opened to be locked only: any access mode will do, and nothing is created or cut.
    int fd = posixfile::openFile(fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A file readable by no one here may still be opened write-only, which is enough to hold the
    // lock.
    if (fd < 0 && errno == EACCES)
        fd = posixfile::openFile(fileName, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true;
    // When no lock was taken the descriptor is closed; the result is false only if take() recorded
    // a lock held by another run.
    if (!take(fd, fileName) || !m_locked) {
        posixfile::closeFile(fd);
        return !m_error.isSet();
    }
    m_fd = fd;
    return true;
}

bool FileLock::lockOpened(int fd, const QString &fileName)
{
    if (m_locked)
        return true;
    m_error = FileError();
    return take(fd, fileName);
}

void FileLock::release()
{
    // Only a descriptor this object opened is closed; a lock from lockOpened() lasts until the
    // caller closes its own descriptor.
    if (m_fd >= 0)
        posixfile::closeFile(m_fd); // drops the lock
    m_fd = -1;
    m_locked = false;
}

} // namespace trajetix
