#pragma once

#include <QString>

#include <optional>

#include "batch/AddressReader.h"
#include "batch/DuplicateLines.h"
#include "batch/ResultFileScan.h"
#include "batch/ResultMode.h"
#include "files/FileError.h"

namespace trajetix {

// Which lines a run asks about, worked out by reading the address file (and the result file
// where the mode needs it) once before the run, so that a run that cannot go on is refused
// before it sends anything or touches the result file.
struct RunPlan {
    // The journal beside the result file, as found.
    struct Journal {
        bool present = false;
        qint64 firstRow = 0; // the row its first record is for, from 0
        qint64 records = 0;
    };

    ResultMode mode = ResultMode::Replace;
    bool unicode = false;          // the address file has a byte-order mark: the result file is UTF-8
    qint64 addressLines = 0;       // the lines a run reads (up to an unreadable line, if any)
    bool addressReadError = false; // reading stopped at a line that cannot be read
    ResultFileScan result;         // Resume and RetryRefused: the existing result file
    qint64 keptRows = 0;           // rows of the existing file that stay as they are
    qint64 linesToAsk = 0;         // lines the run asks the service about (before --dedupe)
    qint64 tooLongLines = 0;       // lines the run would ask but cannot send: refused without a request
    // Where a Ctrl-Z ends the input, if one does.
    std::optional<AddressReader::CtrlZStop> ctrlZ;
    DuplicateLines duplicates;  // the lines to ask, when counted
    Journal journal;            // Resume and RetryRefused
    qint64 keptRefusedRows = 0; // Resume: refused rows among the kept ones
    // The first line (from 1) whose row in the result file was written for another line: the
    // address file has changed since. 0 when none.
    qint64 firstDifferentLine = 0;
    QString problem; // why the run is refused; empty when it may go on
};

// countDuplicates: fill plan.duplicates with the lines to ask. False when the address file
// cannot be opened (error tells why; the run's own open reports it); plan.problem is set
// when the result file does not fit the mode, or cannot be read (error tells why then too).
// lineLimit: as the run's (LongRunOptions::lineLimit); lines over it are not asked.
bool makeRunPlan(const QString &addressPath, const QString &resultPath, ResultMode mode, bool countDuplicates,
                 RunPlan &plan, FileError &error, qsizetype lineLimit = 0);

} // namespace trajetix
