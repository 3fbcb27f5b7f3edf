#pragma once

#include <QString>

#include "batch/LineAnswer.h"

namespace trajetix {

// Asks the route service about the lines a run hands it, and gives the answers back in the
// same order.
class LineAsker {
  public:
    virtual ~LineAsker() = default;
    // How many lines may be submitted and not yet taken.
    virtual qint64 capacity() const = 0;
    // Lines submitted and not yet taken.
    virtual qint64 pending() const = 0;
    // The next line of the file. Only while pending() < capacity().
    virtual void submit(QString line) = 0;
    // The answer to the oldest line not yet taken. Only while pending() > 0.
    virtual LineAnswer take() = 0;
    // Forgets the submitted lines that no request has started for; the answers of the lines
    // in work can still be taken. Returns how many lines that leaves pending.
    virtual qint64 dropWaiting() = 0;
};

} // namespace trajetix
