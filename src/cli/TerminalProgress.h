#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

#include "batch/ProgressState.h"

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

} // namespace trajetix::cli
