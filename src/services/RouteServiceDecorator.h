/*
 * Forwards every RouteService call to an owned inner service, so a subclass overrides only what it
 * changes and the rest of the chain still sees each call.
 */
#pragma once

#include <memory>

#include "batch/RouteService.h"

namespace trajetix {

// A route service that adds one behaviour around another: everything it does not change
// goes to the service inside.
class RouteServiceDecorator : public RouteService {
  public:
    // The decorator owns inner, so a chain built by makeRouteService is destroyed from the outside
    // in.
    explicit RouteServiceDecorator(std::unique_ptr<RouteService> inner) : m_inner(std::move(inner)) {}

    void setKey(const QString &key) override { m_inner->setKey(key); }
    void setMode(const QString &mode) override { m_inner->setMode(mode); }
    void setPair(const QString &origin, const QString &destination) override
    {
        m_inner->setPair(origin, destination);
    }
    bool send() override { return m_inner->send(); }
    bool readStatus(QString &status) override { return m_inner->readStatus(status); }
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override
    {
        return m_inner->readAddressesAndElement(origin, destination, elementStatus);
    }
    bool readDistanceAndDuration(QString &distance, QString &duration) override
    {
        return m_inner->readDistanceAndDuration(distance, duration);
    }
    QString serviceMessage() const override { return m_inner->serviceMessage(); }
    // attempts and wasInterrupted pass through, so the counts kept by a retry layer stay readable
    // from any wrapper put around it.
    int attempts() const override { return m_inner->attempts(); }
    bool wasInterrupted() const override { return m_inner->wasInterrupted(); }

    RouteService &inner() { return *m_inner; }
    const RouteService &inner() const { return *m_inner; }

  private:
    std::unique_ptr<RouteService> m_inner;
};

} // namespace trajetix
