#pragma once

#include <atomic>
#include <memory>

#include "http/HttpExchange.h"
#include "http/WaitClock.h"
#include "services/RouteServiceDecorator.h"

namespace trajetix {

// Asks again, on the retry delay rule (retryDelayFor), when the service's answer is a
// passing refusal, and with passingFaults also when the request met a passing fault:
// - an answer with HTTP status 500, 502, 503 or 504, whatever its body;
// - no answer for a reason that may pass (connection refused or reset, name resolution, a
//   time-out); a TLS failure, a refused redirect or an unusable address stay final.
// At most `retries` more requests; then the last outcome stands, except that with
// passingFaults a server error still in hand reads as a refusal: a top-level status that is
// not "OK" (the service's own when it gave one) and a reason that names the HTTP status
// ("HTTP 502 Bad Gateway", then the service's own reason when it gave one).
// A stop while waiting to ask again ends the send at once: wasInterrupted() tells so and the
// outcome in hand stands.
class RetryingRouteService : public RouteServiceDecorator {
  public:
    struct Rule {
        int retries = 0;
        bool passingFaults = false;
        std::shared_ptr<WaitClock> clock; // null: the system's
        const std::atomic_bool *stop = nullptr;
    };

    // exchange tells what the innermost service's last request came to; it lives as long
    // as inner.
    RetryingRouteService(std::unique_ptr<RouteService> inner, const HttpExchange &exchange, Rule rule);

    bool send() override;
    int attempts() const override { return m_attempts; }
    bool wasInterrupted() const override { return m_interrupted; }

    bool readStatus(QString &status) override;
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override;
    bool readDistanceAndDuration(QString &distance, QString &duration) override;
    QString serviceMessage() const override;

    // A server error asked again with passingFaults: 500, 502, 503 or 504.
    static bool isServerFault(int httpStatus);
    // No answer, for a reason that may pass.
    static bool isPassingFault(HttpError error);

  private:
    const HttpExchange &m_exchange;
    Rule m_rule;
    int m_attempts = 0;
    bool m_interrupted = false;
    int m_serverFault = 0; // the HTTP status of a server error read as a refusal; 0: none
};

} // namespace trajetix
