#pragma once

#include <memory>

#include "batch/RouteService.h"
#include "services/RequestPacer.h"
#include "services/ServiceChoice.h"
#include "services/ServiceOptions.h"

namespace trajetix {

// The pacing of a service at that many elements a minute (0: the service's default) on
// clock (null: the system's); null when it is not paced.
std::shared_ptr<RequestPacer> makeRequestPacer(ServiceChoice choice, int elementsPerMinute,
                                               std::shared_ptr<WaitClock> clock = {});

// The chosen service as the window and the command use it, built from the inside out:
// the service itself (one request a send), paced when a pacer applies (each request,
// retries included, waits its turn), asking again as RetryingRouteService says, and,
// with waitInEventLoop, waiting in an event loop around all of that.
std::unique_ptr<RouteService> makeRouteService(ServiceChoice choice, const ServiceOptions &options);

} // namespace trajetix
