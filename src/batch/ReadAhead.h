#pragma once

#include <deque>
#include <optional>

#include "batch/BatchOutcome.h"
#include "batch/LineAsker.h"
#include "batch/LineEntry.h"
#include "batch/LineSource.h"
#include "batch/StopState.h"

namespace trajetix {

class LineObserver;

// The entries read ahead of the row being written, their lines submitted to the asker as
// far as it takes them. What ends the input (its end, a read error or a stop) takes effect
// when its place is reached, so every line before it is written exactly as one line at a
// time would write it. After a stop the lines already in work are finished; those waiting
// are not asked.
class ReadAhead {
  public:
    ReadAhead(LineSource &source, LineAsker &asker, const StopState &stop, LineObserver *observer)
        : m_source(source), m_asker(asker), m_stop(stop), m_observer(observer)
    {
    }

    // The oldest entry whose row is not written yet; null once the input has ended at this
    // place (end() tells how), or when a stop leaves the entry's line unasked.
    LineEntry *next();
    // The answer to the entry next() gave, an Ask entry.
    LineAnswer take();
    // The entry next() gave has its row.
    void pop() { m_entries.pop_front(); }

    // A stop has been seen: lines not yet in work are not to be asked.
    bool stopping() const { return m_end == BatchOutcome::Stopped; }
    // Completed, Aborted (the input could not be read) or Stopped.
    BatchOutcome end() const { return m_end.value_or(BatchOutcome::Aborted); }
    // The run ends here: the lines no request has started for are not asked.
    void abandon() { m_asker.dropWaiting(); }
    // The entries read whose rows were not written, oldest first.
    const std::deque<LineEntry> &unwritten() const { return m_entries; }

  private:
    void fill();

    LineSource &m_source;
    LineAsker &m_asker;
    const StopState &m_stop;
    LineObserver *m_observer;
    std::deque<LineEntry> m_entries;
    std::optional<BatchOutcome> m_end;
    qint64 m_inWork = -1; // after a stop: the lines asked that are still to be taken
    bool m_asked = false;
};

} // namespace trajetix
