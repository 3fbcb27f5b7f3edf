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
    // A line longer than a request can carry, when its turn comes (before lineAnswered):
    // its row is refused without a request. `length`: the bytes of its text in UTF-8.
    virtual void lineTooLong(qint64 /*lineNumber*/, qint64 /*length*/) {}
    // A Ctrl-Z ended the input on line `lineNumber`, with `bytesNotRead` bytes of the file
    // after it (-1: unknown), once every row before it is written.
    virtual void inputEndedByCtrlZ(qint64 /*lineNumber*/, qint64 /*bytesNotRead*/) {}
};

} // namespace trajetix
