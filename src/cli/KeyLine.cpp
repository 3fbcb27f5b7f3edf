#include "cli/KeyLine.h"

#include <cerrno>

#include "batch/TextEncoding.h"
#include "files/PosixFile.h"

namespace trajetix::cli {

KeyLine readKeyLine(int fd)
{
    KeyLine line;
    // One byte at a time: standard input is left just after the line.
    for (;;) {
        char byte = 0;
        const qint64 got = posixfile::readSome(fd, &byte, 1);
        if (got < 0) {
            line.errorNumber = errno;
            line.status = KeyLine::Status::Failed;
            return line;
        }
        if (got == 0 || byte == '\n')
            break;
        // Room for a mark before the key and a CR after it.
        if (line.text.size() >= MaxKeyLineBytes + Utf8MarkLength + 1) {
            line.status = KeyLine::Status::TooLong;
            line.text.clear();
            return line;
        }
        line.text.append(byte);
    }
    if (line.text.endsWith('\r'))
        line.text.chop(1);
    if (line.text.startsWith(Utf8Mark))
        line.text.remove(0, Utf8MarkLength);
    if (line.text.size() > MaxKeyLineBytes) {
        line.status = KeyLine::Status::TooLong;
        line.text.clear();
        return line;
    }
    line.status = KeyLine::Status::Read;
    return line;
}

} // namespace trajetix::cli
