/*
 * Decides whether an existing regular file looks like a result file by reading it in 64 KiB chunks
 * and counting each line's code units and semicolons. The first chunk's byte order mark fixes unit
 * size and byte order for the whole read, and a UTF-16 unit split between chunks is carried into
 * the next one. Reading stops at the first line that fails or after ResultLinesLooked complete
 * lines.
 */
#include "cli/ResultFileLook.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>

#include "files/PosixFile.h"
#include "batch/TextEncoding.h"

namespace trajetix::cli {

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

// One line's count so far.
struct LineCount {
    qint64 units = 0;
    qint64 semicolons = 0;
    bool endsWithCr = false;

    // A line whose only unit is a CR counts as empty, so a blank CRLF line never fails the check.
    bool isEmpty() const { return units == 0 || (units == 1 && endsWithCr); }
    // Three semicolons separate four fields: "a;b;c;d" is a row, "a;b;c" is not.
    bool isRow() const { return semicolons >= 3; }
};

} // namespace

ResultFileLook lookAtResultFile(const QString &fileName)
{
    ResultFileLook look;
    struct stat st {};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return look;
    if (st.st_size == 0) {
        look.verdict = ResultFileLook::Verdict::Empty;
        return look;
    }
    // Set before opening so that a failed open or read returns Unreadable.
    look.verdict = ResultFileLook::Verdict::Unreadable;
    const int fd = posixfile::openForReading(fileName);
    if (fd < 0)
        return look;

    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    int unitSize = 1;
    bool bigEndian = false;
    bool first = true;
    QByteArray carried; // a UTF-16 unit cut by the end of a chunk
    qint64 completeLines = 0;
    LineCount line;
    for (;;) {
        const qint64 got = posixfile::readSome(fd, chunk.data(), ChunkSize);
        if (got < 0) {
            posixfile::closeFile(fd);
            return look;
        }
        if (got == 0)
            break;
        // carried holds at most one byte, the first half of a UTF-16 unit that the loop below
        // could not finish.
        QByteArray bytes = carried + QByteArray::fromRawData(chunk.constData(), got);
        qsizetype pos = 0;
        if (first) {
            first = false;
            qsizetype markLength = 0;
            // Only the first chunk can hold the mark; any encoding but the two UTF-16 ones keeps
            // one-byte units.
            const TextEncoding encoding = detectByteOrderMark(bytes.constData(), bytes.size(), markLength);
            pos = markLength;
            unitSize = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1;
            bigEndian = encoding == TextEncoding::Utf16BE;
        }
        for (; pos + unitSize <= bytes.size(); pos += unitSize) {
            const uchar a = uchar(bytes.at(pos));
            const uchar b = unitSize == 2 ? uchar(bytes.at(pos + 1)) : 0;
            // Little-endian puts the low byte first: bytes 0x3B 0x00 give unit 0x003B, ';'.
            const uint unit = unitSize == 1 ? a : bigEndian ? (uint(a) << 8 | b) : (uint(b) << 8 | a);
            if (unit == '\n') {
                // The failing line is numbered from 1, so it is completeLines + 1.
                if (!line.isEmpty() && !line.isRow()) {
                    posixfile::closeFile(fd);
                    look.verdict = ResultFileLook::Verdict::NotResult;
                    look.line = completeLines + 1;
                    return look;
                }
                line = LineCount();
                if (++completeLines == ResultLinesLooked) {
                    posixfile::closeFile(fd);
                    look.verdict = ResultFileLook::Verdict::Result;
                    return look;
                }
                continue;
            }
            ++line.units;
            line.endsWithCr = unit == '\r';
            if (unit == ';')
                ++line.semicolons;
        }
        carried = bytes.mid(pos);
    }
    posixfile::closeFile(fd);
    // With no LF at all, the one partial line is judged; after any complete line, a last line
    // without LF is not checked.
    if (completeLines == 0 && !line.isEmpty() && !line.isRow()) {
        look.verdict = ResultFileLook::Verdict::NotResult;
        look.line = 1;
        return look;
    }
    look.verdict = ResultFileLook::Verdict::Result;
    return look;
}

} // namespace trajetix::cli
