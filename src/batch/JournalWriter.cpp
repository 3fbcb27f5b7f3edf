/*
 * Writes a journal: a header, then fixed-size records appended in row order. create() writes the
 * header into a unique temporary file beside the target, then renames it at once or leaves that to
 * commit(). reopen() cuts an existing journal down to its kept records and rewrites its header.
 * append() only buffers records, and flush() writes them. A failed write, or a line without a
 * fingerprint, ends the journal, and later calls then do nothing. close() flushes, closes, and
 * removes a journal that was never committed.
 */
#include "batch/JournalWriter.h"

#include "batch/JournalRecord.h"
#include "files/PosixFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

bool JournalWriter::create(const QString &path, const JournalHeader &header, mode_t mode, Placement placement)
{
    close();
    // mkostemp replaces the six X's, so the temporary file sits in the same folder as the target
    // it is renamed to.
    QByteArray pattern = QFile::encodeName(path) + "-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray bytes = header.encode();
    // Only the read and write bits of the result file's mode are kept.
    bool ok = ::fchmod(fd, mode & 0666) == 0 && posixfile::writeFully(fd, bytes.constData(), bytes.size());
    if (ok && placement == Placement::AtOnce)
        ok = ::rename(pattern.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(pattern.constData());
        posixfile::closeFile(fd);
        return false;
    }
    m_fd = fd;
    m_ended = false;
    m_path = path;
    if (placement == Placement::AtCommit)
        m_pendingName = QFile::decodeName(pattern);
    return true;
}

bool JournalWriter::reopen(const QString &path, qint64 keepRecords, const FileIdentity &address)
{
    close();
    const int fd = posixfile::openFile(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    QByteArray bytes(JournalHeader::Size, '\0');
    JournalHeader header;
    // Example: keepRecords 3 keeps the header plus 3 * RecordSize bytes.
    const off_t keep = off_t(JournalHeader::Size + keepRecords * JournalHeader::RecordSize);
    // A file shorter than `keep` holds fewer records than asked, so it is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= keep &&
              posixfile::readFully(fd, bytes.data(), bytes.size()) == bytes.size() &&
              JournalHeader::decode(bytes, header);
    if (ok) {
        // The address file it now records is the one the rows after the kept ones come from.
        header.address = address;
        bytes = header.encode();
        // Truncation drops every record after the kept ones. pwrite rewrites the header without
        // moving the file offset, and the seek to the end must land exactly on `keep` for appends
        // to follow the kept records.
        ok = ::ftruncate(fd, keep) == 0 &&
             ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size() &&
             ::lseek(fd, 0, SEEK_END) == keep;
    }
    if (!ok) {
        posixfile::closeFile(fd);
        return false;
    }
    m_fd = fd;
    m_ended = false;
    m_path = path;
    return true;
}

void JournalWriter::append(std::optional<quint64> line, quint32 row)
{
    if (!isActive())
        return;
    // Records already buffered are written before the end, so the journal stays an unbroken prefix
    // of the rows.
    if (!line) {
        flush();
        end();
        return;
    }
    char record[JournalHeader::RecordSize];
    JournalRecord{*line, row}.encodeInto(record);
    m_buffer.append(record, JournalHeader::RecordSize);
}

bool JournalWriter::flush()
{
    if (!isActive())
        return false;
    const bool ok = posixfile::writeFully(m_fd, m_buffer.constData(), m_buffer.size());
    // The buffer is dropped even when the write fails, since the journal then ends.
    m_buffer.clear();
    if (!ok)
        end();
    return ok;
}

void JournalWriter::end()
{
    m_ended = true;
    m_buffer.clear();
}

bool JournalWriter::commit()
{
    // Only a journal created AtCommit and not yet committed has a pending name.
    if (m_pendingName.isEmpty())
        return false;
    // A journal that ended early still holds true records of the rows before its end.
    flush();
    // On failure the pending name is kept, so close() still removes the file.
    if (::rename(QFile::encodeName(m_pendingName).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_pendingName.clear();
    return true;
}

void JournalWriter::close()
{
    if (m_fd >= 0) {
        // Does nothing when the journal has ended, since flush() needs it active.
        flush();
        posixfile::closeFile(m_fd);
    }
    m_fd = -1;
    if (!m_pendingName.isEmpty())
        ::unlink(QFile::encodeName(m_pendingName).constData());
    m_pendingName.clear();
    m_buffer.clear();
    m_ended = false;
}

} // namespace trajetix
