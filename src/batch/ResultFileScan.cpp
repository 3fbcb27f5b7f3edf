/*
 * Scans a result file once in 64 KiB chunks, counting the rows that end in CR LF and the byte
 * offset just past the last one, and noting whether it starts with the UTF-8 mark. The scan and
 * error are reset first. A missing file leaves the scan empty and returns true; any other open or
 * read failure records the action, file name and errno and returns false.
 */
#include "batch/ResultFileScan.h"

#include "batch/TextEncoding.h"
#include "files/PosixFile.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace trajetix {

namespace {
constexpr qsizetype ChunkSize = 64 * 1024;
} // namespace

bool scanResultFile(const QString &fileName, ResultFileScan &scan, FileError &error)
{
    scan = ResultFileScan();
    error = FileError();
    const int fd = posixfile::openForReading(fileName);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = FileError::of(FileError::Action::Open, fileName, errno);
        return false;
    }
    scan.exists = true;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    bool crBefore = false; // the previous chunk ended in CR
    for (;;) {
        const qint64 got = posixfile::readFully(fd, chunk.data(), ChunkSize);
        if (got < 0) {
            error = FileError::of(FileError::Action::Read, fileName, errno);
            posixfile::closeFile(fd);
            return false;
        }
        if (got == 0)
            break;
        const char *data = chunk.constData();
        // Only the first chunk, while size is still zero, is checked for the mark; a first chunk
        // shorter than the mark gives false.
        if (scan.size == 0)
            scan.byteOrderMark = got >= Utf8MarkLength && std::memcmp(data, Utf8Mark, Utf8MarkLength) == 0;
        // A CR LF split across two chunks: the CR ended the previous chunk and this LF sits at
        // offset 0, so the row ends one byte into this chunk.
        if (crBefore && data[0] == '\n') {
            ++scan.completeRows;
            scan.completeBytes = scan.size + 1;
        }
        const char *p = data;
        const char *end = data + got;
        while (p < end) {
            const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!lf)
                break;
            // An LF at offset 0 was handled by the check above; an LF without a CR before it ends
            // no row.
            if (lf > data && lf[-1] == '\r') {
                ++scan.completeRows;
                // Example: an LF at offset 10 of a chunk that starts at file offset 65536 gives
                // completeBytes 65547.
                scan.completeBytes = scan.size + (lf - data) + 1;
            }
            p = lf + 1;
        }
        // got is above zero here, so the last byte exists.
        crBefore = data[got - 1] == '\r';
        scan.size += got;
    }
    posixfile::closeFile(fd);
    return true;
}

} // namespace trajetix
