#include "batch/ResultWriter.h"

#include "batch/FileLock.h"
#include "batch/Fingerprint.h"
#include "batch/JournalWriter.h"
#include "batch/TextEncoding.h"
#include "files/PosixFile.h"
#include "i18n/CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {

constexpr qsizetype BufferSize = 64 * 1024;
constexpr std::chrono::seconds DurableInterval{1};

// Devices and pipes cannot be synced; that says nothing about the data.
bool syncFailed(int result)
{
    return result != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

void syncFolderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ResultWriter::~ResultWriter()
{
    close();
}

bool ResultWriter::open(const QString &fileName, const FileIdentity &input, FileLock *lock)
{
    return openFile(fileName, input, true, lock);
}

bool ResultWriter::failToOpen(int code, FileError::Cause cause)
{
    m_error = FileError::of(FileError::Action::Open, m_fileName, code, cause);
    return false;
}

bool ResultWriter::openFile(const QString &fileName, const FileIdentity &input, bool truncate, FileLock *lock)
{
    close();
    m_failed = false;
    m_error = FileError();
    m_fileName = fileName;
    m_markWritten = false;
    m_buffer.clear();
    m_rowsWritten = 0;
    if (fileName.isEmpty())
        return failToOpen(ENOENT);

    // Opening with truncation would already destroy the address file, so its
    // identity is compared first, and once more on the opened file before emptying it
    // (the name might have been switched in between).
    FileIdentity existing;
    if (posixfile::identityOf(fileName, existing) && existing == input)
        return failToOpen(EBUSY, FileError::Cause::SameAsAddressFile);
    const int fd = posixfile::openFile(fileName, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return failToOpen(errno);
    FileIdentity opened;
    if (!posixfile::identityOf(fd, opened)) {
        const int error = errno;
        posixfile::closeFile(fd);
        return failToOpen(error);
    }
    if (opened == input) {
        posixfile::closeFile(fd);
        return failToOpen(EBUSY, FileError::Cause::SameAsAddressFile);
    }
    // Locked before anything in it changes: another run's rows stay as they are.
    if (lock && !lock->lockOpened(fd, fileName)) {
        posixfile::closeFile(fd);
        m_error = lock->error();
        return false;
    }
    struct stat st;
    if (truncate && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        posixfile::closeFile(fd);
        return failToOpen(error);
    }
    m_fd = fd;
    m_buffer.reserve(BufferSize + 1024);
    return true;
}

bool ResultWriter::openToAppend(const QString &fileName, const FileIdentity &input, qint64 keepBytes,
                                FileLock *lock)
{
    if (!openFile(fileName, input, false, lock))
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 ||
        (S_ISREG(st.st_mode) && st.st_size != keepBytes && ::ftruncate(m_fd, off_t(keepBytes)) != 0) ||
        ::lseek(m_fd, 0, SEEK_END) < 0) {
        const int error = errno;
        posixfile::closeFile(m_fd);
        m_fd = -1;
        return failToOpen(error);
    }
    m_markWritten = keepBytes > 0;
    return true;
}

bool ResultWriter::openReplacement(const QString &fileName, const FileIdentity &input)
{
    close();
    m_failed = false;
    m_error = FileError();
    m_fileName = fileName;
    m_markWritten = false;
    m_buffer.clear();
    m_rowsWritten = 0;
    FileIdentity existing;
    if (!posixfile::identityOf(fileName, existing))
        return failToOpen(errno);
    if (existing == input)
        return failToOpen(EBUSY, FileError::Cause::SameAsAddressFile);
    // Through a symbolic link the file it leads to is replaced, not the link.
    const QString target = QFileInfo(fileName).canonicalFilePath();
    if (target.isEmpty())
        return failToOpen(ENOENT);
    // Renaming over a file needs only the folder's permission; the user must be one who may
    // write the file itself.
    const int probe =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (probe < 0)
        return failToOpen(errno);
    posixfile::closeFile(probe);
    QByteArray pattern = QFile::encodeName(target) + ".trajetix-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return failToOpen(errno);
    ::flock(fd, LOCK_EX | LOCK_NB); // no one else knows its name yet
    // The new file gets the old one's permissions (mkostemp makes it private).
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    m_fd = fd;
    m_replacementName = QFile::decodeName(pattern);
    m_replacedName = target;
    m_buffer.reserve(BufferSize + 1024);
    return true;
}

void ResultWriter::setDurable(bool durable)
{
    if (!durable) {
        stopTicker();
        return;
    }
    if (m_fd < 0 || m_ticker.joinable())
        return;
    m_tickerStop = false;
    m_ticker = std::thread([this] { tick(); });
}

void ResultWriter::tick()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_tickerWake.wait_for(lock, DurableInterval, [this] { return m_tickerStop; });
        if (m_tickerStop)
            return;
        if (m_failed)
            continue;
        if (!m_buffer.isEmpty())
            flushLocked();
        if (!m_dirty)
            continue;
        m_dirty = false;
        const int fd = m_fd;
        const int journal = m_journal ? m_journal->descriptor() : -1;
        // The syncs run without the lock, so rows can be added meanwhile; the descriptors
        // stay open because close() stops this thread first.
        lock.unlock();
        const bool failed = syncFailed(::fdatasync(fd));
        const int error = errno;
        const bool journalFailed = journal >= 0 && syncFailed(::fdatasync(journal));
        lock.lock();
        if (journalFailed && m_journal)
            m_journal->end();
        if (failed && !m_failed) {
            errno = error;
            fail();
        }
    }
}

void ResultWriter::stopTicker()
{
    if (!m_ticker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tickerStop = true;
    }
    m_tickerWake.notify_all();
    m_ticker.join();
}

void ResultWriter::setJournal(std::unique_ptr<JournalWriter> journal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal = std::move(journal);
}

bool ResultWriter::writeRow(const QString &row, std::optional<quint64> line)
{
    return writeEncodedRow(m_unicode ? row.toUtf8() : codepage::encode(row), line);
}

bool ResultWriter::writeEncodedRow(const QByteArray &row, std::optional<quint64> line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return appendLocked(row, line);
}

bool ResultWriter::appendLocked(const QByteArray &encodedRow, std::optional<quint64> line)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (m_journal && m_journal->isActive())
        m_journal->append(line, Fingerprint::ofRow(encodedRow));
    if (m_unicode && !m_markWritten) {
        m_buffer.append(Utf8Mark, Utf8MarkLength);
        m_markWritten = true;
    }
    m_buffer.append(encodedRow);
    m_buffer.append("\r\n");
    if (m_buffer.size() >= BufferSize)
        return flushLocked();
    return true;
}

bool ResultWriter::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fd >= 0 && flushLocked();
}

bool ResultWriter::flushLocked()
{
    if (m_failed)
        return false;
    // The journal first: a kill between the two leaves it ahead of the rows, never behind.
    if (m_journal)
        m_journal->flush();
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        if (written == 0) {
            errno = EIO;
            return fail();
        }
        // Every row ends with CR LF and holds no line break of its own.
        m_rowsWritten += quint64(std::count(data, data + written, '\n'));
        data += written;
        left -= written;
        m_dirty = true;
    }
    m_buffer.clear();
    return true;
}

bool ResultWriter::fail()
{
    m_error = FileError::of(FileError::Action::Write, m_fileName, errno);
    m_failed = true;
    m_buffer.clear();
    return false;
}

bool ResultWriter::hasFailed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

quint64 ResultWriter::rowsWritten() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rowsWritten;
}

FileError ResultWriter::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool ResultWriter::finish()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0 || !flushLocked())
        return false;
    if (syncFailed(::fsync(m_fd)))
        return fail();
    syncJournalLocked();
    return true;
}

void ResultWriter::syncJournalLocked()
{
    const int journal = m_journal ? m_journal->descriptor() : -1;
    if (journal >= 0 && syncFailed(::fdatasync(journal)))
        m_journal->end();
}

bool ResultWriter::commit()
{
    if (m_replacementName.isEmpty() || !finish())
        return false;
    stopTicker();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        fail();
        close();
        return false;
    }
    const QByteArray from = QFile::encodeName(m_replacementName);
    const QByteArray to = QFile::encodeName(m_replacedName);
    if (::rename(from.constData(), to.constData()) != 0) {
        fail();
        close();
        return false;
    }
    m_replacementName.clear();
    // Beside it, the journal of the rows it holds.
    if (m_journal)
        m_journal->commit();
    syncFolderOf(to);
    return true;
}

bool ResultWriter::close()
{
    // A durable writer's last rows reach the disk too, however the run ended.
    const bool durable = m_ticker.joinable();
    stopTicker();
    bool ok = !m_failed;
    if (m_fd >= 0) {
        bool flushed = !m_failed && flushLocked();
        if (flushed && durable && m_dirty && syncFailed(::fdatasync(m_fd)))
            flushed = fail();
        if (durable)
            syncJournalLocked();
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR && flushed)
            fail();
        ok = flushed && !m_failed;
    }
    if (!m_replacementName.isEmpty()) {
        // Never committed: the file it was to replace stays as it was.
        ::unlink(QFile::encodeName(m_replacementName).constData());
        m_replacementName.clear();
    }
    // Its journal too: one made for a replacement never committed goes with it.
    m_journal.reset();
    return ok;
}

} // namespace trajetix
