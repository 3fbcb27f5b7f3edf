/*
 * Makes each send wait at the pacer, when there is one, for its booked start before the inner
 * service sends.
 */
#include "services/PacedRouteService.h"

namespace trajetix {

PacedRouteService::PacedRouteService(std::unique_ptr<RouteService> inner, std::shared_ptr<RequestPacer> pacer)
    : RouteServiceDecorator(std::move(inner)), m_pacer(std::move(pacer))
{
}

bool PacedRouteService::send()
{
    if (m_pacer)
        m_pacer->acquire();
    return RouteServiceDecorator::send();
}

} // namespace trajetix
