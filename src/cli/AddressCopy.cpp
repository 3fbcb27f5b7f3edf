/*
 * Copies an address file that can be read only once into an unlinked temporary file, using raw
 * descriptors, and gives access to it through its /proc/self/fd path. make() must succeed before
 * path() is used. The descriptor stays open until the object is destroyed.
 */
#include "cli/AddressCopy.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/PosixFile.h"

namespace trajetix::cli {

AddressCopy::~AddressCopy()
{
    if (m_fd >= 0)
        posixfile::closeFile(m_fd);
}

bool AddressCopy::isNeeded(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // stat follows symbolic links, so a link to a regular file needs no copy, while pipes,
    // character devices and sockets do.
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool AddressCopy::make(const QString &path, const QString &folder)
{
    const int in = posixfile::openForReading(path);
    if (in < 0) {
        m_error = FileError::of(FileError::Action::Open, path, errno);
        return false;
    }
    QByteArray name = QFile::encodeName(folder) + "/.trajetix-addresses-XXXXXX";
    // mkostemp writes the chosen name over the six X characters in place, so name then holds the
    // real path for unlink and for error messages; O_CLOEXEC keeps the descriptor out of child
    // processes.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = FileError::of(FileError::Action::Open, QFile::decodeName(name), errno);
        posixfile::closeFile(in);
        return false;
    }
    // Nameless from now on: only this process reaches it, and it goes with the process.
    ::unlink(name.constData());

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = posixfile::readSome(in, buffer.data(), buffer.size());
        if (got < 0) {
            m_error = FileError::of(FileError::Action::Read, path, errno);
            break;
        }
        if (got == 0)
            break;
        if (!posixfile::writeFully(m_fd, buffer.constData(), got)) {
            m_error = FileError::of(FileError::Action::Write, QFile::decodeName(name), errno);
            break;
        }
    }
    posixfile::closeFile(in);
    // Succeeds only when neither reading nor writing set an error. The copy's descriptor stays
    // open either way and is closed by the destructor.
    return !m_error.isSet();
}

QString AddressCopy::path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

} // namespace trajetix::cli
