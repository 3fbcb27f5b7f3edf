#include "batch/ReadAhead.h"

#include "batch/LineObserver.h"

namespace trajetix {

namespace {
// Rows of an old file kept as they are, read ahead of the lines asked at most this far.
constexpr size_t MaxReadAhead = 4096;
} // namespace

void ReadAhead::fill()
{
    while (!m_end && m_asker.pending() < m_asker.capacity() && m_entries.size() < MaxReadAhead) {
        if (m_stop.requested()) {
            m_end = BatchOutcome::Stopped;
            return;
        }
        LineEntry entry;
        switch (m_source.next(entry)) {
        case LineSource::Status::End:
            m_end = BatchOutcome::Completed;
            return;
        case LineSource::Status::Error:
            m_end = BatchOutcome::Aborted;
            return;
        case LineSource::Status::Entry:
            break;
        }
        if (entry.kind == LineEntry::Kind::Ask) {
            if (!m_asked && m_observer)
                m_observer->beforeFirstRequest();
            m_asked = true;
            m_asker.submit(entry.line);
        }
        m_entries.push_back(std::move(entry));
    }
}

LineEntry *ReadAhead::next()
{
    for (;;) {
        fill();
        if (m_end == BatchOutcome::Stopped && m_inWork < 0)
            // The lines already in work are finished and written; those waiting are not.
            m_inWork = m_asker.dropWaiting();
        if (m_entries.empty())
            return nullptr;
        if (!m_end && m_stop.requested()) {
            m_end = BatchOutcome::Stopped;
            continue;
        }
        LineEntry &entry = m_entries.front();
        if (entry.kind == LineEntry::Kind::Ask && m_inWork == 0)
            return nullptr; // dropped before its request started
        return &entry;
    }
}

LineAnswer ReadAhead::take()
{
    if (m_inWork > 0)
        --m_inWork;
    return m_asker.take();
}

} // namespace trajetix
