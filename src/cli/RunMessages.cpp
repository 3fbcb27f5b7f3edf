/*
 * Builds the texts shown under or instead of a run's messages from a file error, a plan or a
 * Ctrl-Z stop, in the command's texts; pathAndReason gives the shared "PATH: reason" form.
 */
#include "cli/RunMessages.h"

#include "files/PosixFile.h"

namespace trajetix::cli {

QString pathAndReason(const QString &path, const QString &reason)
{
    return path + QStringLiteral(": ") + reason;
}

QString fileErrorDetails(const FileError &error, const CommandTexts &texts)
{
    switch (error.cause) {
    case FileError::Cause::HeldByAnotherRun:
        return pathAndReason(error.path, texts.heldByAnotherRun);
    case FileError::Cause::SameAsAddressFile:
        return pathAndReason(error.path, texts.isTheAddressFile);
    case FileError::Cause::System:
        break;
    }
    // A system cause takes the system's text for the error code.
    return pathAndReason(error.path, posixfile::systemErrorText(error.code));
}

QString planRefusal(const RunPlan &plan, const FileError &error, const QString &resultPath,
                    const CommandTexts &texts)
{
    // Rows for another line are named before any file error; the line number fills the first
    // placeholder, the result path the second.
    if (plan.firstDifferentLine > 0)
        return texts.rowForAnotherLine.arg(QString::number(plan.firstDifferentLine), resultPath);
    // The plan's only failure with a file error: the result file could not be read.
    if (error.isSet())
        return texts.resultFileUnreadable.arg(resultPath);
    return plan.problem;
}

QString ctrlZWarning(const AddressReader::CtrlZStop &stop, const CommandTexts &texts)
{
    if (stop.bytesNotRead == 0)
        return QString();
    if (stop.bytesNotRead < 0) // a pipe: how much is left is not known
        return texts.ctrlZEndsInput.arg(stop.line);
    return texts.ctrlZEndsFile.arg(QString::number(stop.line), QString::number(stop.bytesNotRead));
}

} // namespace trajetix::cli
