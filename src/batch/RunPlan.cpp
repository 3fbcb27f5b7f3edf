/*
 * Works out a RunPlan by reading the address file once and, for Resume and RetryRefused, the
 * existing result file and its journal in step with it. makeRunPlan opens the addresses and scans
 * the result file, then hands over to planResume or planRetry, or counts every line itself for
 * Replace. Each step writes what it finds into the plan and returns at the first problem it sets.
 * KeptRows pairs each kept row with the line at its place, trusting the journal where its record
 * fits the row and the row matcher elsewhere. A plan with a problem still returns true; only an
 * address file that cannot be opened returns false.
 */
#include "batch/RunPlan.h"

#include <QLocale>

#include "batch/AddressReader.h"
#include "batch/Fingerprint.h"
#include "batch/JournalReader.h"
#include "batch/ResultRowMatcher.h"
#include "batch/ResultRowReader.h"

namespace trajetix {

namespace {

QString number(qint64 n)
{
    // Groups digits the US way whatever the system locale, so 1234567 reads "1,234,567" in every
    // message.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// Empty when the result file's byte-order mark is what the address file calls for.
QString markProblem(const RunPlan &plan, const QString &resultPath)
{
    if (plan.result.byteOrderMark == plan.unicode)
        return {};
    if (plan.unicode)
        return QStringLiteral("The result file %1 does not start with the UTF-8 byte-order mark that "
                              "a run of this address file writes: it belongs to another address file.")
            .arg(resultPath);
    return QStringLiteral("The result file %1 starts with a UTF-8 byte-order mark, which a run of this "
                          "address file does not write: it belongs to another address file.")
        .arg(resultPath);
}

QString cannotRead(const FileError &error)
{
    return QStringLiteral("The result file %1 cannot be read (%2).").arg(error.path, error.reason());
}

QString tooManyRows(const RunPlan &plan, const QString &resultPath)
{
    return QStringLiteral("The result file %1 has %2 complete rows, more than the %3 lines of the "
                          "address file: it belongs to another address file.")
        .arg(resultPath, number(plan.result.completeRows), number(plan.addressLines));
}

// A line the run would ask: sent, or refused unsent when too long.
void countLineToAsk(RunPlan &plan, const AddressReader::LineInfo &line, bool countDuplicates)
{
    // A cut line stays out of linesToAsk and the duplicate count, since it is refused without a
    // request.
    if (line.cut) {
        ++plan.tooLongLines;
        return;
    }
    ++plan.linesToAsk;
    if (countDuplicates)
        plan.duplicates.add(line.fingerprint);
}

QString otherLine(qint64 line, const QString &resultPath)
{
    return QStringLiteral("Row %1 of the result file %2 was written for another line than line %1 of the "
                          "address file: the address file has changed since. Nothing was sent, and the "
                          "result file is as it was.")
        .arg(number(line), resultPath);
}

// The rows of an existing result file, read along with the lines: whether each was written
// for the line now at its place. The journal tells where it has a record for the row (its
// row fingerprint matching the row there); elsewhere a refused or not-found row must hold
// the line's own halves, and a route-found row cannot tell.
class KeptRows {
  public:
    KeptRows(const QString &resultPath, bool unicode) : m_path(resultPath), m_matcher(unicode) {}

    bool open(FileError &error)
    {
        if (!m_rows.open(m_path)) {
            error = m_rows.error();
            return false;
        }
        // A missing or unreadable journal is no error: m_hasJournal stays false and every row is
        // judged by the matcher alone.
        m_hasJournal = m_journal.open(journalPathFor(m_path));
        return true;
    }
    RunPlan::Journal journal() const
    {
        return {m_hasJournal, qint64(m_journal.header().firstRow), m_journal.records()};
    }
    const ResultRowMatcher &matcher() const { return m_matcher; }
    const FileError &error() const { return m_rows.error(); }

    // The next row; false when there is none complete.
    bool read(QByteArray &row) { return m_rows.readRow(row) == ResultRowReader::Status::Row; }
    // `index`: the row's place, from 0.
    bool belongsTo(qint64 index, const QByteArray &row, const QString &line, quint64 fingerprint)
    {
        JournalRecord record;
        // The journal decides only when its record for this place carries this very row's
        // fingerprint; a record for a row that has since been rewritten falls through to the
        // matcher.
        if (m_hasJournal && m_journal.recordFor(index, record) && record.row == Fingerprint::ofRow(row))
            return record.line == fingerprint;
        return m_matcher.mayBelongTo(row, line);
    }

  private:
    QString m_path;
    ResultRowReader m_rows;
    ResultRowMatcher m_matcher;
    JournalReader m_journal;
    bool m_hasJournal = false;
};

void planResume(RunPlan &plan, const QString &resultPath, AddressReader &addresses, bool countDuplicates,
                FileError &error)
{
    // Complete rows are the ones a resume keeps; everything from the first line past them is asked
    // again.
    const qint64 kept = plan.result.completeRows;
    // Nothing complete to keep: the file starts afresh, whatever it held.
    if (kept > 0) {
        const QString mark = markProblem(plan, resultPath);
        if (!mark.isEmpty()) {
            plan.problem = mark;
            return;
        }
    }
    // With no kept rows the file is never opened: every index is at or past kept = 0, so
    // rows.read() is never reached.
    KeptRows rows(resultPath, plan.unicode);
    if (kept > 0) {
        if (!rows.open(error)) {
            plan.problem = cannotRead(error);
            return;
        }
        plan.journal = rows.journal();
    }
    QString line;
    QByteArray row;
    for (;;) {
        const AddressReader::Status status = addresses.readLine(line);
        if (status != AddressReader::Status::Line) {
            // End of input and an unreadable line both stop the loop; only the latter sets the
            // flag that the message below picks between.
            plan.addressReadError = status == AddressReader::Status::Error;
            break;
        }
        const qint64 index = plan.addressLines++;
        if (index >= kept) {
            countLineToAsk(plan, addresses.lastLine(), countDuplicates);
            continue;
        }
        // The scan counted this row complete, so failing to read it here is reported as a read
        // error of the result file.
        if (!rows.read(row)) {
            error = rows.error();
            plan.problem = cannotRead(error);
            return;
        }
        if (!rows.belongsTo(index, row, line, addresses.lastLine().fingerprint)) {
            plan.firstDifferentLine = index + 1;
            plan.problem = otherLine(index + 1, resultPath);
            return;
        }
        // Only the row's shape is checked here, not the line's halves; it counts refused rows
        // among those a resume keeps.
        if (rows.matcher().hasRefusedShape(row))
            ++plan.keptRefusedRows;
    }
    if (kept > plan.addressLines) {
        plan.problem = plan.addressReadError
                           ? QStringLiteral("The address file cannot be read after its line %1, before the "
                                            "%2 rows already in the result file %3 are matched.")
                                 .arg(number(plan.addressLines), number(kept), resultPath)
                           : tooManyRows(plan, resultPath);
        return;
    }
    // Set only on success; every return above leaves keptRows at 0.
    plan.keptRows = kept;
}

void planRetry(RunPlan &plan, const QString &resultPath, AddressReader &addresses, bool countDuplicates,
               FileError &error)
{
    // Unlike Resume, a retry needs rows to look at, so a missing file is a problem rather than a
    // fresh start.
    if (!plan.result.exists) {
        plan.problem =
            QStringLiteral("The result file %1 does not exist: there are no refused rows to ask again.")
                .arg(resultPath);
        return;
    }
    if (plan.result.completeRows > 0) {
        const QString mark = markProblem(plan, resultPath);
        if (!mark.isEmpty()) {
            plan.problem = mark;
            return;
        }
    }
    KeptRows rows(resultPath, plan.unicode);
    if (!rows.open(error)) {
        plan.problem = cannotRead(error);
        return;
    }
    plan.journal = rows.journal();
    QString line;
    QByteArray row;
    for (;;) {
        const AddressReader::Status status = addresses.readLine(line);
        if (status != AddressReader::Status::Line) {
            plan.addressReadError = status == AddressReader::Status::Error;
            break;
        }
        const qint64 index = plan.addressLines++;
        if (!rows.read(row))
            continue; // counted below: fewer rows than lines
        if (!rows.belongsTo(index, row, line, addresses.lastLine().fingerprint)) {
            plan.firstDifferentLine = index + 1;
            plan.problem = otherLine(index + 1, resultPath);
            return;
        }
        // isRefused is given the line as well, unlike hasRefusedShape in planResume.
        if (rows.matcher().isRefused(row, line))
            countLineToAsk(plan, addresses.lastLine(), countDuplicates);
    }
    // Everything not asked again stays: 100 lines with 12 refused rows, 2 of them too long, give
    // linesToAsk 10, tooLongLines 2 and keptRows 88.
    plan.keptRows = plan.addressLines - plan.linesToAsk - plan.tooLongLines;

    // Checked in this order, so an unreadable address file is reported before a row-count
    // mismatch; completeBytes below size means bytes after the last complete row, which also
    // counts as unfinished.
    if (plan.addressReadError) {
        plan.problem = QStringLiteral("The address file cannot be read after its line %1: no run can finish "
                                      "it, so its refused rows are not asked again.")
                           .arg(number(plan.addressLines));
    } else if (plan.result.completeRows > plan.addressLines) {
        plan.problem = tooManyRows(plan, resultPath);
    } else if (plan.result.completeRows < plan.addressLines || plan.result.completeBytes < plan.result.size) {
        plan.problem = QStringLiteral("The result file %1 is not finished (%2 complete rows for %3 lines): "
                                      "finish it with --resume first.")
                           .arg(resultPath, number(plan.result.completeRows), number(plan.addressLines));
    }
}

} // namespace

bool makeRunPlan(const QString &addressPath, const QString &resultPath, ResultMode mode, bool countDuplicates,
                 RunPlan &plan, FileError &error, qsizetype lineLimit)
{
    // Starts from empty values so nothing from an earlier call stays in the plan or the error.
    plan = RunPlan();
    plan.mode = mode;
    error = FileError();
    AddressReader addresses;
    if (!addresses.open(addressPath)) {
        error = addresses.error();
        return false;
    }
    // Set before the first line is read, so that every line's cut flag follows the run's limit.
    addresses.setLineLimit(lineLimit);
    plan.unicode = addresses.hasByteOrderMark();

    // Replace never looks at the existing result file.
    if (mode != ResultMode::Replace) {
        if (!scanResultFile(resultPath, plan.result, error)) {
            plan.problem = cannotRead(error);
            // The run is refused through plan.problem, with error filled in as well; the return
            // stays true because the address file opened.
            return true;
        }
    }

    switch (mode) {
    case ResultMode::Resume:
        planResume(plan, resultPath, addresses, countDuplicates, error);
        break;
    case ResultMode::RetryRefused:
        planRetry(plan, resultPath, addresses, countDuplicates, error);
        break;
    case ResultMode::Replace: {
        QString line;
        AddressReader::Status status;
        // Replace asks every line read, so each goes through countLineToAsk.
        while ((status = addresses.readLine(line)) == AddressReader::Status::Line) {
            ++plan.addressLines;
            countLineToAsk(plan, addresses.lastLine(), countDuplicates);
        }
        plan.addressReadError = status == AddressReader::Status::Error;
        break;
    }
    }
    // Taken after the mode's reading, which stops early when a problem was found.
    plan.ctrlZ = addresses.ctrlZStop();
    return true;
}

} // namespace trajetix
