#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "batch/BatchOutcome.h"
#include "batch/JournalWriter.h"
#include "batch/ResultWriter.h"
#include "batch/RunPlan.h"

namespace trajetix {

class AddressReader;
class FileLock;
class LineSource;
class ReadAhead;
struct LineEntry;

// Where a run's rows go, one kind for each result mode: the file replaced, resumed after
// its kept rows, or rebuilt beside the old one with only its refused rows asked again. Each
// keeps the file's journal along with its rows.
class ResultTarget {
  public:
    // Writes the old row of an entry that a target copies as it was when it finishes.
    using KeptRowWriter = std::function<bool(const LineEntry &entry)>;

    static std::unique_ptr<ResultTarget> forMode(ResultMode mode);
    virtual ~ResultTarget() = default;

    // Opens the result file for a run of `addresses`, as `plan` found it, locked by `lock`
    // before anything in it changes.
    virtual bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &plan,
                      FileLock &lock) = 0;
    // The lines at the start of the address file whose rows stay: read past, not asked.
    virtual qint64 keptLeadingLines() const { return 0; }
    // Tells the source which lines keep the row they have.
    virtual void prepare(LineSource &) {}
    // After the lines the run handled: makes the file what the outcome calls for. Returns
    // the outcome, or Aborted when the file could not be completed.
    virtual BatchOutcome finish(BatchOutcome outcome, const ReadAhead &ahead, const KeptRowWriter &keep);

    ResultWriter &rows() { return m_rows; }
    // Why open() or finish() failed.
    virtual FileError error() const { return m_rows.error(); }

  protected:
    // Starts the journal of a regular result file: the existing one keeping `keep` records
    // when given and possible, else a new one whose records start at `firstRow`. A result
    // file that cannot have one goes without (and without a stale one beside it).
    void startJournal(const QString &resultPath, const FileIdentity &address, quint64 firstRow,
                      std::optional<qint64> keep, JournalWriter::Placement placement);

    ResultWriter m_rows;
};

} // namespace trajetix
