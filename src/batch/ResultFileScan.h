#pragma once

#include <QString>

#include "files/FileError.h"

namespace trajetix {

// What an existing result file holds: its rows end in CR LF, and whatever follows the
// last CR LF is a row cut short (a run that was killed while writing it).
struct ResultFileScan {
    bool exists = false;
    qint64 size = 0;
    qint64 completeRows = 0;
    qint64 completeBytes = 0;   // up to and including the last CR LF (0 without one)
    bool byteOrderMark = false; // the file starts with the UTF-8 mark
};

// Reads the whole file once, in chunks. A file that does not exist gives exists false
// and true; false (error set) when it exists but cannot be read or is a folder.
bool scanResultFile(const QString &fileName, ResultFileScan &scan, FileError &error);

} // namespace trajetix
