/*
 * Reads a result file row by row through one buffer. open() reads the first chunk and steps past a
 * UTF-8 mark; readRow() searches the unused bytes for CR LF and, when none is there, calls fill(),
 * which drops the used bytes and appends the next chunk. Rows come back without their CR LF, and
 * bytes left after the last CR LF at the end of the file come back once as Incomplete. A failure
 * stores the action, file name and errno in m_error. close() resets every field, so open() can be
 * called again.
 */
#include "batch/ResultRowReader.h"

#include "batch/TextEncoding.h"
#include "files/PosixFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace trajetix {

namespace {
constexpr qsizetype ChunkSize = 64 * 1024;
} // namespace

ResultRowReader::~ResultRowReader()
{
    close();
}

void ResultRowReader::fail(FileError::Action action)
{
    // errno is taken as the failing call left it, so this must run before anything else can change
    // errno.
    m_error = FileError::of(action, m_fileName, errno);
}

bool ResultRowReader::open(const QString &fileName)
{
    close();
    m_error = FileError();
    m_fileName = fileName;
    m_fd = posixfile::openForReading(fileName);
    if (m_fd < 0) {
        fail(FileError::Action::Open);
        return false;
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_chunk.resize(ChunkSize);
    const qint64 got = posixfile::readFully(m_fd, m_chunk.data(), ChunkSize);
    if (got < 0) {
        fail(FileError::Action::Read);
        close();
        return false;
    }
    m_chunk.resize(got);
    // A first read shorter than a chunk is taken as the end of the file, so readRow never calls
    // fill() for it.
    m_eof = got < ChunkSize;
    m_mark = m_chunk.startsWith(QByteArrayView(Utf8Mark, Utf8MarkLength));
    m_pos = m_mark ? Utf8MarkLength : 0;
    return true;
}

void ResultRowReader::close()
{
    if (m_fd >= 0)
        posixfile::closeFile(m_fd);
    m_fd = -1;
    m_chunk.clear();
    m_pos = 0;
    m_eof = false;
    m_mark = false;
}

bool ResultRowReader::fill()
{
    // Keeps the bytes not yet used and adds the next chunk after them.
    m_chunk.remove(0, m_pos);
    m_pos = 0;
    if (m_eof)
        return true;
    const qsizetype kept = m_chunk.size();
    m_chunk.resize(kept + ChunkSize);
    const qint64 got = posixfile::readSome(m_fd, m_chunk.data() + kept, ChunkSize);
    if (got < 0) {
        fail(FileError::Action::Read);
        m_chunk.resize(kept);
        return false;
    }
    m_chunk.resize(kept + got);
    // A read of zero bytes marks the end; readRow then hands back whatever is left.
    m_eof = got == 0;
    return true;
}

ResultRowReader::Status ResultRowReader::readRow(QByteArray &row)
{
    // A reader that was never opened, or was closed, reports End.
    if (m_fd < 0)
        return Status::End;
    qsizetype from = m_pos; // where the search for CR LF goes on
    for (;;) {
        const qsizetype crlf = m_chunk.indexOf("\r\n", from);
        if (crlf >= 0) {
            row = m_chunk.mid(m_pos, crlf - m_pos);
            m_pos = crlf + 2;
            return Status::Row;
        }
        if (m_eof) {
            // Nothing left gives End; a remainder is returned as Incomplete once, after which
            // m_pos equals the size and the next call gives End.
            if (m_pos >= m_chunk.size())
                return Status::End;
            row = m_chunk.mid(m_pos);
            m_pos = m_chunk.size();
            return Status::Incomplete;
        }
        // A CR at the very end may be the first half of the row's CR LF.
        const qsizetype searched = m_chunk.size() - m_pos;
        if (!fill())
            return Status::Error;
        // The search resumes one byte before where it stopped, not at the start. Example: 100
        // unsearched bytes ending in CR; after fill() they sit at 0..99, the search restarts at
        // 99, and an LF at 100 completes the CR LF.
        from = qMax<qsizetype>(0, searched - 1);
    }
}

} // namespace trajetix
