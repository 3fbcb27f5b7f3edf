/*
 * Builds the chosen route service as a chain of decorators, together with the pacer that spaces
 * its requests.
 */
#include "services/MakeRouteService.h"

#include "distance_matrix/DistanceMatrixService.h"
#include "routes/RoutesService.h"
#include "services/EventLoopRouteService.h"
#include "services/PacedRouteService.h"
#include "services/RetryingRouteService.h"

namespace trajetix {

std::shared_ptr<RequestPacer> makeRequestPacer(ServiceChoice choice, int elementsPerMinute,
                                               std::shared_ptr<WaitClock> clock)
{
    // A rate of 0 or less takes the service's default; for Distance Matrix that default is 0, so
    // the service is left unpaced.
    const int rate = elementsPerMinute > 0 ? elementsPerMinute : defaultElementsPerMinute(choice);
    if (rate <= 0)
        return nullptr;
    return std::make_shared<RequestPacer>(rate, clock ? std::move(clock) : systemWaitClock());
}

std::unique_ptr<RouteService> makeRouteService(ServiceChoice choice, const ServiceOptions &options)
{
    std::unique_ptr<RouteService> service;
    // The concrete service seen as an HttpExchange, so the retry layer can read the innermost
    // request's outcome through every wrapper; it stays valid because the chain owns that service.
    const HttpExchange *exchange = nullptr;
    if (choice == ServiceChoice::Routes) {
        auto routes = std::make_unique<RoutesService>(options.settings);
        exchange = routes.get();
        service = std::move(routes);
    } else {
        auto distanceMatrix = std::make_unique<DistanceMatrixService>(options.settings);
        exchange = distanceMatrix.get();
        service = std::move(distanceMatrix);
    }

    // A pacer given in options is used as it is, so several services can share one rate.
    std::shared_ptr<RequestPacer> pacer =
        options.pacer ? options.pacer : makeRequestPacer(choice, options.elementsPerMinute, options.clock);
    if (pacer)
        service = std::make_unique<PacedRouteService>(std::move(service), std::move(pacer));

    RetryingRouteService::Rule rule;
    rule.retries = options.retries.value_or(defaultRetries(choice));
    rule.passingFaults = options.retryPassingFaults;
    rule.clock = options.clock;
    rule.stop = options.stop;
    // Wrapped outside the pacer, so each repeated request waits its turn again.
    service = std::make_unique<RetryingRouteService>(std::move(service), *exchange, std::move(rule));

    if (options.waitInEventLoop)
        service = std::make_unique<EventLoopRouteService>(std::move(service));
    return service;
}

} // namespace trajetix
