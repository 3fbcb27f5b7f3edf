/*
 * Sends one computeRouteMatrix request per line and answers the batch run's read steps from the
 * response it holds. setKey, setMode and setPair fill the request state, and send() posts it and
 * keeps the response and the transport error. Each read method then reads the held response again
 * through readRouteMatrixAnswer, so the reads can come in any order and none of them changes
 * state. A read returns false when the held answer is of the wrong kind, which lets a caller tell
 * an element from an error envelope or an unreadable answer.
 */
#include "routes/RoutesService.h"

#include "http/ServiceMessage.h"
#include "routes/RouteMatrixAnswer.h"
#include "routes/RouteMatrixRequest.h"

namespace trajetix {

using routes::RouteMatrixAnswer;

QString RoutesService::defaultEndpoint()
{
    return QStringLiteral("https://routes.googleapis.com/distanceMatrix/v2:computeRouteMatrix");
}

QByteArray RoutesService::fieldMask()
{
    return QByteArrayLiteral(
        "originIndex,destinationIndex,status,condition,distanceMeters,duration,localizedValues");
}

RoutesService::RoutesService(const HttpClientSettings &settings)
    : m_endpoint(settings.endpoint.isEmpty() ? defaultEndpoint() : settings.endpoint), m_client(settings)
{
}

RoutesService::~RoutesService()
{
    // Blanks the held key's characters before the object goes away.
    m_key.fill(QChar(u'\0'));
}

void RoutesService::setKey(const QString &key)
{
    m_key = key;
}

void RoutesService::setMode(const QString &mode)
{
    m_travelMode = routes::travelModeFor(mode);
}

void RoutesService::setPair(const QString &origin, const QString &destination)
{
    m_origin = origin;
    m_destination = destination;
}

QByteArray RoutesService::requestBody() const
{
    return routes::requestBody(m_origin, m_destination, m_travelMode);
}

bool RoutesService::send()
{
    // Cleared first so that a failed request leaves nothing from the previous line for the read
    // methods to find.
    m_response.clear();
    const HttpRequest request = HttpRequest::post(m_endpoint.toUtf8(), requestBody(),
                                                  {QByteArrayLiteral("Content-Type: application/json"),
                                                   QByteArrayLiteral("X-Goog-Api-Key: ") + m_key.toUtf8(),
                                                   QByteArrayLiteral("X-Goog-FieldMask: ") + fieldMask()});
    const bool answered = m_client.perform(request, m_response);
    m_error = m_client.lastError();
    return answered;
}

bool RoutesService::isPassingRefusal() const
{
    return m_response.statusCode() == 429 || m_response.statusCode() == 503;
}

routes::RouteMatrixAnswer RoutesService::heldAnswer() const
{
    // Nothing held yet, or the request got no answer: unreadable.
    if (m_response.isEmpty())
        return {};
    return routes::readRouteMatrixAnswer(m_response.statusCode(), m_response.jsonValue());
}

bool RoutesService::readStatus(QString &status)
{
    const RouteMatrixAnswer a = heldAnswer();
    switch (a.kind) {
    case RouteMatrixAnswer::Kind::Unreadable:
        return false;
    case RouteMatrixAnswer::Kind::Element:
        // An element means the service accepted the request; whether a route exists is told by
        // elementStatus, not here.
        status = QStringLiteral("OK");
        return true;
    case RouteMatrixAnswer::Kind::Error:
        status = a.errorStatus;
        return true;
    }
    return false;
}

bool RoutesService::readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus)
{
    const RouteMatrixAnswer a = heldAnswer();
    if (a.kind != RouteMatrixAnswer::Kind::Element)
        return false;
    // The service returns no resolved addresses, so the pair as set is handed back.
    origin = m_origin;
    destination = m_destination;
    elementStatus = a.elementStatus;
    return true;
}

bool RoutesService::readDistanceAndDuration(QString &distance, QString &duration)
{
    const RouteMatrixAnswer a = heldAnswer();
    if (a.kind != RouteMatrixAnswer::Kind::Element || !a.hasTexts)
        return false;
    distance = a.distanceText;
    duration = a.durationText;
    return true;
}

QString RoutesService::serviceMessage() const
{
    const RouteMatrixAnswer a = heldAnswer();
    if (a.kind != RouteMatrixAnswer::Kind::Error)
        return {};
    // The key goes along so it can be masked if the service repeats it in its message.
    return printableServiceMessage(a.errorMessage, m_key);
}

} // namespace trajetix
