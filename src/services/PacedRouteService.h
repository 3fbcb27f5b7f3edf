#pragma once

#include <memory>

#include "services/RequestPacer.h"
#include "services/RouteServiceDecorator.h"

namespace trajetix {

// Each request waits its turn at the pacer first, so that the service, and every other
// service sharing the pacer, keep to its rate.
class PacedRouteService : public RouteServiceDecorator {
  public:
    PacedRouteService(std::unique_ptr<RouteService> inner, std::shared_ptr<RequestPacer> pacer);

    bool send() override;

    const std::shared_ptr<RequestPacer> &pacer() const { return m_pacer; }

  private:
    std::shared_ptr<RequestPacer> m_pacer;
};

} // namespace trajetix
