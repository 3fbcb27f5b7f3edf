/*
 * Repeats the inner send while the innermost exchange reports a refusal or fault that may pass.
 * When a server error is the final outcome, the read steps report it as a refusal instead. send()
 * resets the per-line state and loops; the read methods then consult m_serverFault as the last
 * attempt left it.
 */
#include "services/RetryingRouteService.h"

#include "http/RetryDelay.h"

namespace trajetix {

namespace {

QString reasonPhrase(int httpStatus)
{
    switch (httpStatus) {
    case 500:
        return QStringLiteral("Internal Server Error");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    default:
        return {};
    }
}

} // namespace

RetryingRouteService::RetryingRouteService(std::unique_ptr<RouteService> inner, const HttpExchange &exchange,
                                           Rule rule)
    : RouteServiceDecorator(std::move(inner)), m_exchange(exchange), m_rule(std::move(rule))
{
    if (!m_rule.clock)
        m_rule.clock = systemWaitClock();
    // A negative retry count becomes none, so the loop makes exactly one attempt.
    m_rule.retries = qMax(0, m_rule.retries);
}

bool RetryingRouteService::isServerFault(int httpStatus)
{
    return httpStatus == 500 || httpStatus == 502 || httpStatus == 503 || httpStatus == 504;
}

bool RetryingRouteService::isPassingFault(HttpError error)
{
    switch (error) {
    case HttpError::NameResolution:
    case HttpError::Connection:
    case HttpError::ConnectTimeout:
    case HttpError::SendTimeout:
    case HttpError::ResponseTimeout:
    case HttpError::ConnectionLost:
        return true;
    default:
        return false;
    }
}

bool RetryingRouteService::send()
{
    m_attempts = 0;
    m_interrupted = false;
    m_serverFault = 0;
    // Passed to retryDelayFor when no answer came, so the delay is worked out from an empty
    // response.
    const HttpResponse noAnswer;
    for (int retry = 0;; ++retry) {
        ++m_attempts;
        const bool answered = RouteServiceDecorator::send();
        const int status = answered ? m_exchange.lastResponse().statusCode() : 0;
        // A server error counts only with passingFaults; the exchange's own passing refusals are
        // asked again either way.
        const bool serverFault = m_rule.passingFaults && isServerFault(status);
        m_serverFault = serverFault ? status : 0;
        const bool askAgain = answered ? serverFault || m_exchange.isPassingRefusal()
                                       : m_rule.passingFaults && isPassingFault(m_exchange.lastError());
        // retry counts the requests already repeated: with retries 2, three attempts run and the
        // third outcome stands whatever it is.
        if (!askAgain || retry >= m_rule.retries)
            return answered;
        const auto delay =
            retryDelayFor(retry, answered ? m_exchange.lastResponse() : noAnswer, m_rule.clock->currentUtc());
        // A false wait ends the send with the outcome of the last attempt and no further request.
        if (!m_rule.clock->waitUntil(m_rule.clock->now() + delay, m_rule.stop)) {
            m_interrupted = true;
            return answered;
        }
    }
}

bool RetryingRouteService::readStatus(QString &status)
{
    if (!m_serverFault)
        return RouteServiceDecorator::readStatus(status);
    QString own;
    // The service's own non-OK status wins; an OK or unreadable status is replaced, so a 502
    // without an envelope reads HTTP_502.
    if (RouteServiceDecorator::readStatus(own) && own != u"OK")
        status = own;
    else
        status = QStringLiteral("HTTP_%1").arg(m_serverFault);
    return true;
}

bool RetryingRouteService::readAddressesAndElement(QString &origin, QString &destination,
                                                   QString &elementStatus)
{
    // A server error is a refusal: there is no element to read.
    return !m_serverFault &&
           RouteServiceDecorator::readAddressesAndElement(origin, destination, elementStatus);
}

bool RetryingRouteService::readDistanceAndDuration(QString &distance, QString &duration)
{
    return !m_serverFault && RouteServiceDecorator::readDistanceAndDuration(distance, duration);
}

QString RetryingRouteService::serviceMessage() const
{
    const QString own = RouteServiceDecorator::serviceMessage();
    if (!m_serverFault)
        return own;
    // For example, a 503 whose envelope message is "overloaded" gives "HTTP 503 Service
    // Unavailable: overloaded".
    const QString http = QStringLiteral("HTTP %1 %2").arg(m_serverFault).arg(reasonPhrase(m_serverFault));
    return own.isEmpty() ? http : http + QStringLiteral(": ") + own;
}

} // namespace trajetix
