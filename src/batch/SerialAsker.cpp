/*
 * Queues submitted lines and asks only the front one through askRoute when take() is called, so
 * each request runs on the caller's thread.
 */
#include "batch/SerialAsker.h"

#include "batch/AskRoute.h"

namespace trajetix {

SerialAsker::SerialAsker(RouteService &service, const QString &key, const QString &mode)
    : m_service(service), m_key(key), m_mode(mode)
{
}

LineAnswer SerialAsker::take()
{
    // take() needs a pending line: front() of an empty deque is undefined.
    const QString line = std::move(m_lines.front());
    m_lines.pop_front();
    return askRoute(m_service, m_key, m_mode, line);
}

qint64 SerialAsker::dropWaiting()
{
    // Nothing is in work between two takes.
    m_lines.clear();
    return 0;
}

} // namespace trajetix
