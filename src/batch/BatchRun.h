#pragma once

#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>

#include "batch/BatchInput.h"
#include "batch/BatchOutcome.h"
#include "batch/LineAnswer.h"
#include "batch/LineObserver.h"
#include "batch/LongRunOptions.h"
#include "batch/RouteService.h"
#include "batch/RunPlan.h"
#include "batch/RunProgress.h"
#include "batch/RunCounts.h"
#include "batch/StopState.h"
#include "files/FileError.h"
#include "i18n/MessageSink.h"
#include "i18n/MessageSlots.h"

namespace trajetix {

class ResultWriter;

struct LineEntry;
class LineAsker;
class ReadAhead;
class ResultTarget;
class SharedAnswers;

class BatchRun {
  public:
    // texts is read at the moment each message or row text is used, so it may be
    // the window's live message slots.
    BatchRun(RouteService &service, MessageSink &messages, RunProgress &progress, const MessageSlots &texts);
    ~BatchRun();

    // Checked between lines; when set, the run finishes the lines in work and writes their
    // rows, asks no further line, closes both files and returns Stopped without a box (the
    // caller shows its own). Choosing Stop in a failed request's box stops it the same way.
    void setStopFlag(const std::atomic_bool *stop) { m_stop.setFlag(stop); }
    // Composes the informative text of the closing box (success, or the abort after the files
    // were opened) from the run's final counts. Without it the box has none.
    void setClosingDetails(std::function<QString(const RunCounts &)> compose)
    {
        m_closingDetails = std::move(compose);
    }
    // Composes the error shown when the plan refuses a resumed or retried run (its rows
    // belong to other lines, the result file cannot be read...). Without it the plan's own.
    void setRefusalText(std::function<QString(const RunPlan &)> compose)
    {
        m_refusalText = std::move(compose);
    }

    // Up to `jobs` requests in flight, each on a route service of its own made by
    // `factory` (the service given to the constructor is then not used). Rows, messages
    // and progress still follow the input order, and the result file is the same as
    // with one job for the same answers. 1 (the default) asks one line at a time on
    // the calling thread with the constructor's service.
    void setJobs(int jobs, RouteServiceFactory factory);
    void setObserver(LineObserver *observer) { m_observer = observer; }
    int jobs() const { return m_jobs; }

    void setLongRunOptions(const LongRunOptions &options) { m_options = options; }
    // What the last run did: its rows, requests and retries.
    const RunCounts &counts() const { return m_counts; }
    // The first file that could not be opened, read or written in the last run (OpenFailed,
    // Aborted, and Refused when the result file could not be read); not set otherwise.
    const FileError &fileError() const { return m_fileError; }

    BatchOutcome run(const BatchInput &input);

    // The error shown after the closing message when the result file could not be
    // completed at close (the message slots have no text for it).
    static QString resultFileErrorText(const QString &resultPath, int errorNumber);

  private:
    // Turns a line's answer into its row, with the message and progress it brings; false
    // when the answer could not be read for a row.
    bool rowOfAnswer(const LineAnswer &answer, QString &row);
    // The lines from the address file's current place to its end: take an entry, get its
    // answer, write its row. Completed, Stopped or Aborted.
    BatchOutcome runLines(ReadAhead &ahead, ResultTarget &target, const BatchInput &input);
    // The entry's answer; none when the run stops before the line has one.
    std::optional<LineAnswer> answerOf(const LineEntry &entry, ReadAhead &ahead, const BatchInput &input);
    // Writes a line's row, counts it and advances the bars; false when the run must end.
    bool writeRow(const LineEntry &entry, const LineAnswer &answer, ResultTarget &target);
    bool writeKeptRow(const LineEntry &entry, ResultTarget &target);
    // Asks one line at a time, or ahead on `jobs` services of their own.
    std::unique_ptr<LineAsker> makeAsker(const BatchInput &input);
    void nextLine();
    // Forgets the rows the file holds by now; a failed write then takes back the counts of
    // the rows that were still waiting in the buffer, so that no report counts a lost row.
    void confirmWrittenRows(const ResultWriter &rows);
    void takeBackUnwrittenRows(const ResultWriter &rows);
    void showClosingMessage(MessageKind kind, const QString &text);
    // Keeps the first failure of the run.
    void noteFileError(const FileError &error);

    RouteService &m_service;
    MessageSink &m_messages;
    RunProgress &m_progress;
    const MessageSlots &m_texts;
    StopState m_stop;
    LineObserver *m_observer = nullptr;
    int m_jobs = 1;
    RouteServiceFactory m_factory;
    LongRunOptions m_options;
    std::function<QString(const RunCounts &)> m_closingDetails;
    std::function<QString(const RunPlan &)> m_refusalText;
    RunCounts m_counts;
    FileError m_fileError;

    // The run in progress.
    SharedAnswers *m_shared = nullptr; // identical lines asked once
    int m_lineNumber = 1;
    int m_rowsSinceFlush = 0;
    std::deque<quint8> m_unconfirmedRows; // the counters each row not yet in the file added to
    quint64 m_confirmedRows = 0;
};

} // namespace trajetix
