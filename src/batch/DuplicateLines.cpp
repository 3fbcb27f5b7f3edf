/*
 * Counts occurrences per fingerprint before a run; use() spends one and returns those still to
 * come, so a count of 3 yields 2, 1, then 0.
 */
#include "batch/DuplicateLines.h"

namespace trajetix {

void DuplicateLines::add(quint64 fingerprint)
{
    ++m_counts[fingerprint];
    ++m_lines;
}

quint32 DuplicateLines::use(quint64 fingerprint)
{
    const auto it = m_counts.find(fingerprint);
    if (it == m_counts.end())
        return 0;
    if (*it <= 1) {
        m_counts.erase(it);
        return 0;
    }
    return --*it;
}

} // namespace trajetix
