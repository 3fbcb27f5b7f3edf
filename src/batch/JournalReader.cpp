/*
 * Reads a journal one block of records at a time, never whole. open() takes the file only if it is
 * a regular file whose header decodes, and counts its complete records from the file size.
 * recordFor() turns a row into a record index counted from the header's first row, and serves it
 * from a buffer filled from that index on. close() resets every field, and open() calls it first,
 * so a reader can be reused.
 */
#include "batch/JournalReader.h"

#include "files/PosixFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {
// A refill reads up to this many records, so rows asked in rising order mostly come from the
// buffer.
constexpr qint64 RecordsPerRead = 4096;
} // namespace

bool JournalReader::open(const QString &path)
{
    close();
    const int fd = posixfile::openFile(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    m_fd = fd;
    struct stat st;
    QByteArray header(JournalHeader::Size, '\0');
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        posixfile::readFully(fd, header.data(), header.size()) != header.size() ||
        !JournalHeader::decode(header, m_header)) {
        close();
        return false;
    }
    // Integer division drops a record cut short at the end: Size + 2.5 records of bytes counts 2.
    m_records = (qint64(st.st_size) - JournalHeader::Size) / JournalHeader::RecordSize;
    return true;
}

void JournalReader::close()
{
    if (m_fd >= 0)
        posixfile::closeFile(m_fd);
    m_fd = -1;
    m_header = JournalHeader();
    m_records = 0;
    m_buffer.clear();
    m_bufferFirst = -1;
}

bool JournalReader::recordFor(qint64 row, JournalRecord &record)
{
    // Example: with firstRow 10, row 12 is index 2; a row below firstRow has no record.
    const qint64 index = row - qint64(m_header.firstRow);
    if (m_fd < 0 || row < qint64(m_header.firstRow) || index >= m_records)
        return false;
    const qint64 inBuffer = m_buffer.size() / JournalHeader::RecordSize;
    // An index before the buffer also refills it, starting at that index, so rows asked backwards
    // cost one read each.
    if (m_bufferFirst < 0 || index < m_bufferFirst || index >= m_bufferFirst + inBuffer) {
        // Clipped to the records left: with 5000 records and index 4500, 500 are read.
        const qint64 count = qMin(RecordsPerRead, m_records - index);
        m_buffer.resize(count * JournalHeader::RecordSize);
        if (::lseek(m_fd, off_t(JournalHeader::Size + index * JournalHeader::RecordSize), SEEK_SET) < 0 ||
            posixfile::readFully(m_fd, m_buffer.data(), m_buffer.size()) != m_buffer.size()) {
            // Cut short while it was read: what is left says nothing.
            m_records = index;
            m_buffer.clear();
            m_bufferFirst = -1;
            return false;
        }
        m_bufferFirst = index;
    }
    // The buffer begins at record m_bufferFirst, so the offset is counted from there.
    record =
        JournalRecord::decode(m_buffer.constData() + (index - m_bufferFirst) * JournalHeader::RecordSize);
    return true;
}

} // namespace trajetix
