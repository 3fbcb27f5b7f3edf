#include "batch/ResultTarget.h"

#include "batch/AddressReader.h"
#include "batch/LineSource.h"
#include "batch/ReadAhead.h"
#include "batch/ResultRowMatcher.h"
#include "batch/ResultRowReader.h"

#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace trajetix {

namespace {

// The file is created, or emptied (the window's only way).
class ReplaceTarget : public ResultTarget {
  public:
    bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &,
              FileLock &lock) override
    {
        if (!m_rows.open(resultPath, addresses.identity(), &lock))
            return false;
        startJournal(resultPath, addresses.identity(), 0, std::nullopt, JournalWriter::Placement::AtOnce);
        return true;
    }
};

// The complete rows stay, an incomplete last row goes, the rest is appended.
class ResumeTarget : public ResultTarget {
  public:
    bool open(const QString &resultPath, const AddressReader &addresses, const RunPlan &plan,
              FileLock &lock) override
    {
        m_kept = plan.keptRows;
        if (!m_rows.openToAppend(resultPath, addresses.identity(),
                                 plan.keptRows > 0 ? plan.result.completeBytes : 0, &lock))
            return false;
        // The journal goes on after the kept rows' records when it has them all; else a new
        // one starts at the first row this run writes.
        const RunPlan::Journal &journal = plan.journal;
        std::optional<qint64> keep;
        if (journal.present && journal.firstRow <= m_kept && m_kept <= journal.firstRow + journal.records)
            keep = m_kept - journal.firstRow;
        startJournal(resultPath, addresses.identity(), quint64(m_kept), keep,
                     JournalWriter::Placement::AtOnce);
        return true;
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
        if (!m_oldRows.open(resultPath) || !m_rows.openReplacement(resultPath, addresses.identity()))
            return false;
        startJournal(resultPath, addresses.identity(), 0, std::nullopt, JournalWriter::Placement::AtCommit);
        return true;
    }
    void prepare(LineSource &source) override
    {
        source.keepRowsNotRefused(m_oldRows, *m_refused);
        m_source = &source;
    }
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
    // The source reads each line with its old row, so the copies keep their journal records.
    bool copyRemainingRows(const ReadAhead &ahead, const KeptRowWriter &keep)
    {
        for (const LineEntry &entry : ahead.unwritten()) {
            if (!keep(entry))
                return false;
        }
        LineEntry entry;
        for (;;) {
            switch (m_source->next(entry)) {
            case LineSource::Status::Entry:
                if (!keep(entry))
                    return false;
                break;
            case LineSource::Status::End:
                return true;
            case LineSource::Status::Error:
                return false;
            }
        }
    }

    ResultRowReader m_oldRows;
    LineSource *m_source = nullptr;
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

void ResultTarget::startJournal(const QString &resultPath, const FileIdentity &address, quint64 firstRow,
                                std::optional<qint64> keep, JournalWriter::Placement placement)
{
    struct stat st;
    if (::stat(QFile::encodeName(resultPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const QString path = journalPathFor(resultPath);
    auto journal = std::make_unique<JournalWriter>();
    if ((keep && journal->reopen(path, *keep, address)) ||
        journal->create(path, JournalHeader{firstRow, address}, st.st_mode, placement)) {
        m_rows.setJournal(std::move(journal));
        return;
    }
    // A journal that no longer describes the file goes (its row fingerprints would tell so,
    // but a file without one is plainer).
    if (placement == JournalWriter::Placement::AtOnce && !keep)
        ::unlink(QFile::encodeName(path).constData());
}

BatchOutcome ResultTarget::finish(BatchOutcome outcome, const ReadAhead &, const KeptRowWriter &)
{
    // Every row is on disk before success is announced.
    if (outcome == BatchOutcome::Completed && !m_rows.finish())
        return BatchOutcome::Aborted;
    return outcome;
}

} // namespace trajetix
