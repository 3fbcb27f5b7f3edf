#include "services/EventLoopRouteService.h"

#include "http/EventLoopWait.h"

namespace trajetix {

EventLoopRouteService::EventLoopRouteService(std::unique_ptr<RouteService> inner)
    : RouteServiceDecorator(std::move(inner))
{
}

bool EventLoopRouteService::send()
{
    if (m_busy)
        return false; // reached only from an event handled while an earlier send() waits
    m_busy = true;
    const bool answered = runWaitingInEventLoop(true, [this] { return RouteServiceDecorator::send(); });
    m_busy = false;
    return answered;
}

} // namespace trajetix
