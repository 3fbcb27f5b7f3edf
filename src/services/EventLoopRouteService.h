#pragma once

#include <memory>

#include "services/RouteServiceDecorator.h"

namespace trajetix {

// Sends on a worker thread while the calling (UI) thread waits in a local QEventLoop, so a
// window keeps painting through the transfer and every wait around it (pacing, retries).
// Events delivered meanwhile must not use this service: a send() from inside one returns
// false at once and changes nothing (the worker owns the service's state meanwhile).
class EventLoopRouteService : public RouteServiceDecorator {
  public:
    explicit EventLoopRouteService(std::unique_ptr<RouteService> inner);

    bool send() override;

  private:
    bool m_busy = false;
};

} // namespace trajetix
