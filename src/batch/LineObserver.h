#pragma once

#include "batch/LineAnswer.h"

namespace trajetix {

// Follows the lines of a run on the run's thread, in input order whatever the number of
// jobs, so that what it reports falls in place among the run's messages (the command
// shows from it what the service said).
class LineObserver {
  public:
    virtual ~LineObserver() = default;
    // Once, before the first line is asked.
    virtual void beforeFirstRequest() {}
    // Each line's answer when the line's turn comes, before its message and row.
    virtual void lineAnswered(const LineAnswer &) {}
};

} // namespace trajetix
