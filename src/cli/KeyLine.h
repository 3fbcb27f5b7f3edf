#pragma once

#include <QByteArray>

namespace trajetix::cli {

// A first line longer than this is no key (a key is about 40 characters).
constexpr qsizetype MaxKeyLineBytes = 4096;

// The first line of a key file or of standard input: the bytes up to the first LF, without
// that LF or a CR just before it; nothing else is removed, but a UTF-8 byte-order mark at the
// very start is no part of the text.
struct KeyLine {
    enum class Status { Read, TooLong, Failed };
    Status status = Status::Failed;
    QByteArray text;
    int errorNumber = 0; // Failed: why
};

// Reads no byte past that LF.
KeyLine readKeyLine(int fd);

} // namespace trajetix::cli
