#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "batch/BatchOutcome.h"
#include "batch/ResultWriter.h"
#include "batch/RunPlan.h"

namespace trajetix {

class AddressReader;
class FileLock;
class LineSource;
class ReadAhead;

// Where a run's rows go, one kind for each result mode: the file replaced, resumed after
// its kept rows, or rebuilt beside the old one with only its refused rows asked again.
class ResultTarget {
  public:
    // Writes one of the rows a target copies as they were when it finishes.
    using KeptRowWriter = std::function<bool(const QByteArray &row)>;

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
    ResultWriter m_rows;
};

} // namespace trajetix
