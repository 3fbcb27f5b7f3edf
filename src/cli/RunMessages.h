#pragma once

#include <QString>

#include "batch/AddressReader.h"
#include "batch/RunPlan.h"
#include "files/FileError.h"
#include "i18n/CommandTexts.h"

namespace trajetix::cli {

// "PATH: reason" for the line below a message about a file.
QString pathAndReason(const QString &path, const QString &reason);

// The line under a message about a file that could not be opened, read or written:
// "PATH: reason", the system's reason ("No space left on device") or, for the causes of
// our own (another run holds the file, it is the address file), ours in the run's language.
QString fileErrorDetails(const FileError &error, const CommandTexts &texts);

// Why the plan refuses a resumed or retried run, in the run's language where the command
// words it itself: rows written for other lines, a result file that cannot be read (its
// reason then goes on the line below, from fileErrorDetails). `error`: the plan's.
QString planRefusal(const RunPlan &plan, const FileError &error, const QString &resultPath,
                    const CommandTexts &texts);

// The warning for a Ctrl-Z that ends the address file before its end; empty when it was
// the file's last byte.
QString ctrlZWarning(const AddressReader::CtrlZStop &stop, const CommandTexts &texts);

} // namespace trajetix::cli
