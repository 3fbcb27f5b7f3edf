/*
 * Thin wrappers over POSIX open, read, write, stat and close that retry after signal interruptions
 * and report failure as -1 or false. File names go through QFile::encodeName, so they are
 * converted the way Qt converts file names.
 */
#include "files/PosixFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix::posixfile {

int openFile(const QString &fileName, int flags, mode_t mode)
{
    // An empty name fails as ENOENT without making a system call.
    if (fileName.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray name = QFile::encodeName(fileName);
    int fd;
    // EINTR means a signal arrived before open finished, so the same call is made again.
    do {
        fd = ::open(name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openForReading(const QString &fileName)
{
    const int fd = openFile(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // The error is kept apart because close() may change errno; it is put back just before
    // returning.
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

qint64 readSome(int fd, char *buffer, qint64 size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size_t(size));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return -1;
    }
}

qint64 readFully(int fd, char *buffer, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const qint64 got = readSome(fd, buffer + total, size - total);
        if (got < 0)
            return -1;
        // Zero means end of file: asking for 100 bytes of a 60-byte file returns 60.
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool writeFully(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also ends the loop as a failure, so it cannot spin forever.
        if (written <= 0)
            return false;
        // Partial writes move the pointer along: 10 bytes written as 6 and then 4 take two rounds.
        data += written;
        size -= written;
    }
    return true;
}

bool identityOf(int fd, FileIdentity &identity)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

bool identityOf(const QString &fileName, FileIdentity &identity)
{
    struct stat st;
    // stat follows symbolic links, so the identity is that of the final target.
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

bool closeFile(int fd)
{
    // EINTR counts as closed; the close is never retried.
    return ::close(fd) == 0 || errno == EINTR;
}

QString systemErrorText(int error)
{
    // strerror's text is in the locale's encoding, so it is decoded as local 8-bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace trajetix::posixfile
