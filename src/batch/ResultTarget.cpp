#include "batch/ResultTarget.h"

#include "batch/AddressReader.h"
#include "batch/LineSource.h"
#include "batch/ReadAhead.h"
#include "batch/ResultRowMatcher.h"
#include "batch/ResultRowReader.h"

#include <optional>

namespace trajetix {

namespace {

// The file is created, or emptied (the window's only way).
class ReplaceTarget : public ResultTarget {
  public:
    bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &,
              FileLock &lock) override
    {
        return m_rows.open(resultPath, addresses.identity(), &lock);
    }
};

// The complete rows stay, an incomplete last row goes, the rest is appended.
class ResumeTarget : public ResultTarget {
  public:
    bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &plan,
              FileLock &lock) override
    {
        m_kept = plan.keptRows;
        return m_rows.openToAppend(resultPath, addresses.identity(),
                                   plan.keptRows > 0 ? plan.result.completeBytes : 0, &lock);
    }
    qint64 keptLeadingLines() const override { return m_kept; }

  private:
    qint64 m_kept = 0;
};

// Only refused rows are asked again, into a new file that replaces the old one only whole.
class RetryRefusedTarget : public ResultTarget {
  public:
    // The old file exists (the plan saw to it) and was locked before the plan read it.
    bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &, FileLock &) override
    {
        m_refused.emplace(addresses.hasByteOrderMark());
        return m_oldRows.open(resultPath) && m_rows.openReplacement(resultPath, addresses.identity());
    }
    void prepare(LineSource &source) override { source.keepRowsNotRefused(m_oldRows, *m_refused); }
    FileError error() const override
    {
        return m_oldRows.error().isSet() ? m_oldRows.error() : ResultTarget::error();
    }
    BatchOutcome finish(BatchOutcome outcome, const ReadAhead &ahead, const KeptRowWriter &keep) override
    {
        // After its last line, or after a stop with the rows not asked again copied as they
        // were.
        if (outcome == BatchOutcome::Stopped && !copyRemainingRows(ahead, keep))
            outcome = BatchOutcome::Aborted;
        if (outcome != BatchOutcome::Aborted && !m_rows.commit())
            outcome = BatchOutcome::Aborted;
        return outcome;
    }

  private:
    bool copyRemainingRows(const ReadAhead &ahead, const KeptRowWriter &keep)
    {
        for (const LineEntry &entry : ahead.unwritten()) {
            if (!keep(entry.oldRow))
                return false;
        }
        QByteArray row;
        for (;;) {
            switch (m_oldRows.readRow(row)) {
            case ResultRowReader::Status::Row:
                if (!keep(row))
                    return false;
                break;
            case ResultRowReader::Status::End:
                return true;
            case ResultRowReader::Status::Incomplete:
            case ResultRowReader::Status::Error:
                return false;
            }
        }
    }

    ResultRowReader m_oldRows;
    std::optional<ResultRowMatcher> m_refused;
};

} // namespace

std::unique_ptr<ResultTarget> ResultTarget::forMode(ResultMode mode)
{
    switch (mode) {
    case ResultMode::Resume:
        return std::make_unique<ResumeTarget>();
    case ResultMode::RetryRefused:
        return std::make_unique<RetryRefusedTarget>();
    case ResultMode::Replace:
        break;
    }
    return std::make_unique<ReplaceTarget>();
}

BatchOutcome ResultTarget::finish(BatchOutcome outcome, const ReadAhead &, const KeptRowWriter &)
{
    // Every row is on disk before success is announced.
    if (outcome == BatchOutcome::Completed && !m_rows.finish())
        return BatchOutcome::Aborted;
    return outcome;
}

} // namespace trajetix
