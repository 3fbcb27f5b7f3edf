#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

#include "batch/ProgressState.h"
#include "i18n/MessageSink.h"

namespace trajetix::cli {

// The progress of a run on a terminal: one line redrawn in place with the lines
// done out of the count, the rate and the time left. Draws nothing when disabled
// (quiet, or standard error is not a terminal).
class TerminalProgress : public ProgressState {
  public:
    TerminalProgress(std::FILE *out, bool enabled);

    bool setMaximum(Bar bar, int maximum) override;
    void setPosition(Bar bar, int position) override;

    // Removes the drawn line, so a message can take its place.
    void clear();

  private:
    void draw(bool force);

    std::FILE *m_out;
    bool m_enabled;
    bool m_drawn = false;
    QElapsedTimer m_started;
    qint64 m_lastDraw = -1;
    // Lines done before this run when the bar was first placed (a resumed run starts
    // past the rows it keeps): the rate counts only the lines of this run.
    qint64 m_doneAtStart = -1;
};

// Messages as "<Kind>: <text>" lines on standard error. Quiet: information is not printed,
// only warnings and errors.
class ConsoleSink : public MessageSink {
  public:
    ConsoleSink(std::FILE *out, TerminalProgress *progress, bool quiet = false)
        : m_out(out), m_progress(progress), m_quiet(quiet)
    {
    }
    void showMessage(MessageKind kind, const QString &text) override;
    // The message's line, then each line of details as it is (a file's path and the system's
    // reason, from pathAndReason).
    void showMessageWithDetails(MessageKind kind, const QString &text, const QString &details) override;

  private:
    std::FILE *m_out;
    TerminalProgress *m_progress;
    bool m_quiet;
};

void printLine(std::FILE *out, const QString &text);

// "PATH: reason" for the line below a message about a file: the system's own text for
// errorNumber ("No such file or directory", "No space left on device").
QString pathAndReason(const QString &path, int errorNumber);

} // namespace trajetix::cli
