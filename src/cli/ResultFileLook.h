#pragma once

#include <QString>

namespace trajetix::cli {

// Whether a file that a run is about to replace holds result rows, so that an address file
// (or any other) given as RESULT_FILE by mistake is not emptied.
struct ResultFileLook {
    enum class Verdict {
        NoFile,     // nothing there, or no regular file (a device, a pipe): nothing is lost
        Empty,      // a file of no bytes
        Result,     // rows of a result file, as far as they were read
        NotResult,  // a line that is no row
        Unreadable, // it cannot be read: the run's own opening decides
    };
    Verdict verdict = Verdict::NoFile;
    qint64 line = 0; // NotResult: the number of that line, from 1
};

// How many complete lines are looked at.
constexpr int ResultLinesLooked = 100;

// A result row has at least four fields separated by ";". Among the first 100 complete
// lines (ended by LF, a CR before it not counted), one that is not empty and has fewer is no
// row. A file without any complete line is judged by the text it has. The bytes are counted
// as they are: ";" and LF are the same single bytes in Windows-1252 and in UTF-8, and the
// file's UTF-8 mark is passed over; after a UTF-16 mark they are counted in 16-bit units.
// Reads at most what the first 100 lines take.
ResultFileLook lookAtResultFile(const QString &fileName);

} // namespace trajetix::cli
