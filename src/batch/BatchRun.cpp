#include "batch/BatchRun.h"

#include "batch/AddressReader.h"
#include "batch/AskRoute.h"
#include "batch/FileLock.h"
#include "batch/LeftoverFiles.h"
#include "batch/LineSource.h"
#include "batch/LookAheadAsker.h"
#include "batch/ReadAhead.h"
#include "batch/ResultTarget.h"
#include "batch/ResultWriter.h"
#include "batch/SerialAsker.h"
#include "batch/SharedAnswers.h"
#include "batch/TravelModeWord.h"

#include <memory>

namespace trajetix {

namespace {

using Bar = RunProgress::Bar;

// Blank: nothing left once spaces and control characters are cut from both ends.
bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

QString rowOf(const QString &a, const QString &b, const QString &c, const QString &d)
{
    return a + u';' + b + u';' + c + u';' + d;
}

// A text of the service on one line: a line break in it would split the row in two, and
// every later row would then stand one place off its line.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// The counters of RunCounts a row adds to.
namespace Counted {
enum : quint8 { Line = 1, Found = 2, NotFound = 4, Refused = 8, FailedRequest = 16, TooLong = 32 };
}

void count(RunCounts &counts, quint8 counted, int by)
{
    const auto add = [&](quint8 bit, qint64 &counter) {
        if (counted & bit)
            counter += by;
    };
    add(Counted::Line, counts.lines);
    add(Counted::Found, counts.found);
    add(Counted::NotFound, counts.notFound);
    add(Counted::Refused, counts.refused);
    add(Counted::FailedRequest, counts.failedRequests);
    add(Counted::TooLong, counts.tooLong);
}

} // namespace

BatchRun::BatchRun(RouteService &service, MessageSink &messages, RunProgress &progress,
                   const MessageSlots &texts)
    : m_service(service), m_messages(messages), m_progress(progress), m_texts(texts)
{
}

BatchRun::~BatchRun() = default;

void BatchRun::setJobs(int jobs, RouteServiceFactory factory)
{
    m_jobs = qMax(1, jobs);
    m_factory = std::move(factory);
}

bool BatchRun::rowOfAnswer(const LineAnswer &answer, QString &row)
{
    using Kind = LineAnswer::Kind;
    const AddressPair &pair = answer.pair;
    switch (answer.kind) {
    case Kind::RequestFailed: {
        // No answer for this line: it is written as refused by the service. Stop in the box
        // ends the run after this row, as a stop from outside would.
        if (m_messages.showFailedRequest(m_texts.msgdlgbtnProcessarErro2))
            m_stop.request();
        m_progress.setPosition(Bar::Current, 2);
        const QString text = m_texts.msgdlgbtnProcessarErroArq2;
        row = rowOf(pair.origin, pair.destination, text, text);
        return true;
    }
    case Kind::Interrupted: // no row: the run stops before it
    case Kind::Unreadable:
        if (answer.statusRead)
            m_progress.setPosition(Bar::Current, 2);
        return false;
    case Kind::Refused: {
        if (m_counts.firstRefusalReason.isEmpty())
            m_counts.firstRefusalReason = answer.serviceMessage;
        m_progress.setPosition(Bar::Current, 2);
        const QString text = m_texts.msgdlgbtnProcessarErroArq2;
        row = rowOf(pair.origin, pair.destination, text, text);
        return true;
    }
    case Kind::NotFound: {
        m_progress.setPosition(Bar::Current, 2);
        const QString text = m_texts.msgdlgbtnProcessarErroArg1;
        row = rowOf(pair.origin, pair.destination, text, text);
        return true;
    }
    case Kind::Found:
        m_progress.setPosition(Bar::Current, 2);
        row = rowOf(oneLine(answer.origin), oneLine(answer.destination), oneLine(answer.distance),
                    oneLine(answer.duration));
        return true;
    }
    return false;
}

void BatchRun::noteFileError(const FileError &error)
{
    if (!m_fileError.isSet())
        m_fileError = error;
}

void BatchRun::showClosingMessage(MessageKind kind, const QString &text)
{
    m_messages.showMessageWithDetails(kind, text, m_closingDetails ? m_closingDetails(m_counts) : QString());
}

void BatchRun::confirmWrittenRows(const ResultWriter &rows)
{
    const quint64 written = rows.rowsWritten();
    while (m_confirmedRows < written && !m_unconfirmedRows.empty()) {
        m_unconfirmedRows.pop_front();
        ++m_confirmedRows;
    }
}

void BatchRun::takeBackUnwrittenRows(const ResultWriter &rows)
{
    confirmWrittenRows(rows);
    for (const quint8 counted : m_unconfirmedRows)
        count(m_counts, counted, -1);
    m_unconfirmedRows.clear();
}

void BatchRun::nextLine()
{
    ++m_lineNumber;
    m_progress.setPosition(Bar::General, m_lineNumber);
}

bool BatchRun::writeRow(const LineEntry &entry, const LineAnswer &answer, ResultTarget &target)
{
    if (m_observer)
        m_observer->lineAnswered(answer);
    QString row;
    if (!rowOfAnswer(answer, row) || !target.rows().writeRow(row, entry.fingerprint))
        return false;
    quint8 counted = Counted::Line;
    switch (answer.kind) {
    case LineAnswer::Kind::Found:
        counted |= Counted::Found;
        break;
    case LineAnswer::Kind::NotFound:
        counted |= Counted::NotFound;
        break;
    case LineAnswer::Kind::RequestFailed:
        counted |= Counted::FailedRequest | Counted::Refused;
        break;
    default:
        counted |= Counted::Refused;
        break;
    }
    if (entry.kind == LineEntry::Kind::TooLong)
        counted |= Counted::TooLong;
    count(m_counts, counted, 1);
    m_unconfirmedRows.push_back(counted);
    confirmWrittenRows(target.rows());
    if (m_options.durable && ++m_rowsSinceFlush >= m_jobs) {
        // The end of a window of `jobs` lines: its rows go to the system at once.
        m_rowsSinceFlush = 0;
        if (!target.rows().flush())
            return false;
    }
    m_progress.setPosition(Bar::Current, 3);
    nextLine();
    return true;
}

bool BatchRun::writeKeptRow(const LineEntry &entry, ResultTarget &target)
{
    if (!target.rows().writeEncodedRow(entry.oldRow, entry.fingerprint))
        return false;
    m_unconfirmedRows.push_back(0); // kept rows are not counted
    confirmWrittenRows(target.rows());
    nextLine();
    return true;
}

std::optional<LineAnswer> BatchRun::answerOf(const LineEntry &entry, ReadAhead &ahead,
                                             const BatchInput &input)
{
    LineAnswer answer;
    switch (entry.kind) {
    case LineEntry::Kind::Keep:
        return std::nullopt; // not asked: its row stays
    case LineEntry::Kind::TooLong:
        // A request could not carry it: refused without one, with its warning in its turn.
        m_progress.setPosition(Bar::Current, 1);
        answer.kind = LineAnswer::Kind::Refused;
        answer.pair = splitAddressLine(entry.line);
        if (m_observer)
            m_observer->lineTooLong(entry.number, entry.length);
        return answer;
    case LineEntry::Kind::Ask:
        m_progress.setPosition(Bar::Current, 1);
        answer = ahead.take();
        break;
    case LineEntry::Kind::Copy:
        if (const LineAnswer *kept = m_shared->answerFor(entry.line)) {
            m_progress.setPosition(Bar::Current, 1);
            answer = *kept;
            answer.attempts = 0;
            ++m_counts.savedRequests;
            break;
        }
        // The identical line before it got no answer worth handing on: it is asked
        // itself, unless the run is stopping.
        if (ahead.stopping())
            return std::nullopt;
        m_progress.setPosition(Bar::Current, 1);
        answer = askRoute(m_service, input.key, travelModeWord(input.modeIndex), entry.line);
        break;
    }
    m_counts.requests += answer.attempts;
    m_counts.retries += qMax(0, answer.attempts - 1);
    if (answer.kind == LineAnswer::Kind::Interrupted)
        // The stop came while a retry was awaited: the line has no row, and a resumed run
        // asks it again.
        return std::nullopt;
    if (m_shared)
        m_shared->answered(entry, answer);
    return answer;
}

BatchOutcome BatchRun::runLines(ReadAhead &ahead, ResultTarget &target, const BatchInput &input)
{
    while (const LineEntry *entry = ahead.next()) {
        if (entry->kind == LineEntry::Kind::Keep) {
            if (!writeKeptRow(*entry, target)) {
                ahead.abandon();
                return BatchOutcome::Aborted;
            }
        } else {
            const std::optional<LineAnswer> answer = answerOf(*entry, ahead, input);
            if (!answer)
                return BatchOutcome::Stopped;
            if (!writeRow(*entry, *answer, target)) {
                // The lines asked ahead are not written; those not yet started are not asked.
                ahead.abandon();
                return BatchOutcome::Aborted;
            }
        }
        ahead.pop();
    }
    return ahead.end();
}

std::unique_ptr<LineAsker> BatchRun::makeAsker(const BatchInput &input)
{
    const QString mode = travelModeWord(input.modeIndex);
    if (m_jobs > 1 && m_factory) {
        auto lookAhead = std::make_unique<LookAheadAsker>(m_jobs, m_factory, input.key, mode);
        // A factory that made no service leaves the constructor's.
        if (lookAhead->jobs() > 0)
            return lookAhead;
    }
    return std::make_unique<SerialAsker>(m_service, input.key, mode);
}

BatchOutcome BatchRun::run(const BatchInput &input)
{
    m_counts = RunCounts();
    m_fileError = FileError();
    m_stop.reset();
    m_lineNumber = 1;
    m_rowsSinceFlush = 0;
    m_unconfirmedRows.clear();
    m_confirmedRows = 0;
    m_shared = nullptr;
    // Key first: with both blank only the key warning appears.
    if (isBlank(input.key)) {
        m_messages.showMessage(MessageKind::Warning, m_texts.msglblKeyApi);
        return BatchOutcome::NotStarted;
    }
    if (isBlank(input.resultPath)) {
        m_messages.showMessage(MessageKind::Warning, m_texts.msgdlgbtnProcessar);
        return BatchOutcome::NotStarted;
    }

    AddressReader addresses;
    const std::unique_ptr<ResultTarget> target = ResultTarget::forMode(input.resultMode);
    const auto openFailed = [&] {
        m_messages.showMessage(MessageKind::Error, m_texts.msgdlgbtnProcessarErro1);
        m_progress.setPosition(Bar::General, 0);
        m_progress.setPosition(Bar::Current, 0);
        addresses.close();
        return BatchOutcome::OpenFailed;
    };

    // One run per result file, from before the plan reads it to the end: a second run is
    // refused at once, touching nothing. A file that does not exist yet is locked when made.
    FileLock lock;
    if (!lock.lockExisting(input.resultPath)) {
        noteFileError(lock.error());
        return openFailed();
    }
    if (lock.isLocked())
        removeLeftoverFiles(input.resultPath);

    // A resumed or retried run, or one that asks identical lines once, reads the files once
    // beforehand: what does not fit is refused before anything is sent or touched.
    RunPlan plan;
    if (input.resultMode != ResultMode::Replace || m_options.dedupe) {
        FileError error;
        const bool planned = makeRunPlan(input.addressPath, input.resultPath, input.resultMode,
                                         m_options.dedupe, plan, error, m_options.lineLimit);
        noteFileError(error);
        if (!planned)
            return openFailed();
        if (!plan.problem.isEmpty()) {
            m_messages.showMessage(MessageKind::Error, m_refusalText ? m_refusalText(plan) : plan.problem);
            return BatchOutcome::Refused;
        }
    }
    m_counts.keptRefused = plan.keptRefusedRows;

    // The address file first: when it fails the result file is not touched.
    if (!addresses.open(input.addressPath)) {
        noteFileError(addresses.error());
        return openFailed();
    }
    addresses.setLineLimit(m_options.lineLimit);
    if (!target->open(input.resultPath, addresses, plan, lock)) {
        noteFileError(target->error());
        return openFailed();
    }
    // Unicode text would lose characters in Windows-1252, so it stays Unicode.
    target->rows().setUnicode(addresses.hasByteOrderMark());
    target->rows().setDurable(true);

    LineSource source(addresses);
    target->prepare(source);
    std::optional<SharedAnswers> shared;
    if (m_options.dedupe) {
        shared.emplace(plan.duplicates);
        m_shared = &*shared;
        source.shareAnswers(*shared);
    }

    // Made before the lines are asked and ended only once the run is over, so that the
    // closing message does not wait for requests asked ahead whose rows are not wanted.
    std::unique_ptr<LineAsker> asker;
    std::optional<ReadAhead> ahead;
    BatchOutcome outcome = BatchOutcome::Aborted;
    if (m_progress.setMaximum(Bar::General, input.lineCount) && m_progress.setMaximum(Bar::Current, 3)) {
        // The lines whose rows a resumed run keeps are read past, not asked.
        const qint64 kept = target->keptLeadingLines();
        bool skipped = true;
        QString line;
        for (qint64 i = 0; i < kept && skipped; ++i)
            skipped = addresses.readLine(line) == AddressReader::Status::Line;
        if (skipped) {
            if (kept > 0) {
                m_lineNumber = int(kept) + 1;
                m_progress.setPosition(Bar::General, m_lineNumber);
            }
            asker = makeAsker(input);
            ahead.emplace(source, *asker, m_stop, m_observer);
            outcome = runLines(*ahead, *target, input);
            // Told once every row before it is written, before the closing box.
            const std::optional<AddressReader::CtrlZStop> &ctrlZ = addresses.ctrlZStop();
            if (outcome == BatchOutcome::Completed && ctrlZ && m_observer)
                m_observer->inputEndedByCtrlZ(ctrlZ->line, ctrlZ->bytesNotRead);
        }
    }
    if (ahead)
        outcome = target->finish(outcome, *ahead, [this, &target](const LineEntry &entry) {
            return writeKeptRow(entry, *target);
        });
    if (outcome == BatchOutcome::Aborted) {
        // A failed write ends the run where it happens; otherwise a file could not be read.
        if (target->rows().hasFailed()) {
            noteFileError(target->rows().error());
            takeBackUnwrittenRows(target->rows());
        }
        noteFileError(target->error());
        noteFileError(source.error());
    }

    if (outcome == BatchOutcome::Completed)
        showClosingMessage(MessageKind::Information, m_texts.msgdlgbtnProcessarSucesso);
    else if (outcome == BatchOutcome::Aborted)
        showClosingMessage(MessageKind::Error, m_texts.msgdlgbtnProcessarErroArg3);

    m_progress.setPosition(Bar::General, 0);
    m_progress.setPosition(Bar::Current, 0);
    addresses.close();
    ResultWriter &rows = target->rows();
    const bool alreadyFailed = rows.hasFailed();
    if (!rows.close() && !alreadyFailed) {
        // The rows did not all reach the file although the run got to its end.
        noteFileError(rows.error());
        takeBackUnwrittenRows(rows);
        m_messages.showMessage(MessageKind::Error, resultFileErrorText(input.resultPath, rows.error().code));
        outcome = BatchOutcome::Aborted;
    }
    return outcome;
}

QString BatchRun::resultFileErrorText(const QString &resultPath, int errorNumber)
{
    return QStringLiteral("The result file could not be written completely: ") + resultPath +
           QStringLiteral(" (") + FileError::of(FileError::Action::Write, resultPath, errorNumber).reason() +
           u')';
}

} // namespace trajetix
