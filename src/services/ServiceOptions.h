#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "http/HttpClientSettings.h"
#include "http/WaitClock.h"
#include "services/RequestPacer.h"

namespace trajetix {

// How makeRouteService sets a service up.
struct ServiceOptions {
    HttpClientSettings settings; // an empty endpoint: the service's own address
    // Elements a minute at most: 0 gives the service's default (defaultElementsPerMinute).
    int elementsPerMinute = 0;
    // Shared by the services of one run that asks on several at once, so that together they
    // keep to the rate; null: each service gets one of its own from elementsPerMinute.
    std::shared_ptr<RequestPacer> pacer;
    const std::atomic_bool *stop = nullptr; // ends a wait before a retry
    // More tries after a passing refusal; nullopt: the service's own way (defaultRetries).
    std::optional<int> retries;
    // Also ask again after a server error (HTTP 500, 502, 503, 504) and after a request that
    // got no answer for a passing reason; a server error that stays reads as a refusal
    // naming its HTTP status. The command's way; the window keeps its single try.
    bool retryPassingFaults = false;
    // The clock of the retry waits and of a pacer made here; null: the system's.
    std::shared_ptr<WaitClock> clock;
    // Send on a worker thread while the calling thread waits in a local event loop (see
    // EventLoopRouteService): the window's way.
    bool waitInEventLoop = false;
};

} // namespace trajetix
