/*
 * Joins DistanceMatrixRequest, HttpClient and the answer readers. The setters write into the one
 * held request, send() turns it into a GET to the endpoint and stores any answer in m_response,
 * and each read call parses that held answer anew through the answer namespace. After a send()
 * that got no answer, the read calls see the answer held before it.
 */
#include "distance_matrix/DistanceMatrixService.h"

#include "distance_matrix/AnswerReading.h"
#include "http/ServiceMessage.h"

namespace trajetix {

QString DistanceMatrixService::defaultEndpoint()
{
    return QStringLiteral("https://maps.googleapis.com/maps/api/distancematrix/json");
}

// The client gets the same settings, time-outs and CA file included.
DistanceMatrixService::DistanceMatrixService(const HttpClientSettings &settings)
    : m_endpoint(settings.endpoint.isEmpty() ? defaultEndpoint() : settings.endpoint), m_client(settings)
{
}

DistanceMatrixService::~DistanceMatrixService() = default;

void DistanceMatrixService::setKey(const QString &key)
{
    m_request.setParameter(u"key", key);
}

void DistanceMatrixService::setMode(const QString &mode)
{
    m_request.setParameter(u"mode", mode);
}

void DistanceMatrixService::setPair(const QString &origin, const QString &destination)
{
    m_request.setParameter(u"origins", origin);
    m_request.setParameter(u"destinations", destination);
}

bool DistanceMatrixService::isPassingRefusal(const HttpResponse &answer)
{
    // These statuses count before the body is looked at, so a 503 with an unreadable body is still
    // a passing refusal.
    if (answer.statusCode() == 429 || answer.statusCode() == 503)
        return true;
    QString status;
    // A status that cannot be read is no refusal, and neither is any other status, such as
    // "REQUEST_DENIED".
    return answer::readStatus(answer.jsonValue(), status) &&
           (status == u"OVER_QUERY_LIMIT" || status == u"UNKNOWN_ERROR");
}

bool DistanceMatrixService::send()
{
    // The query goes after '?' with its values already form-encoded; the endpoint itself is sent
    // as its UTF-8 bytes.
    const HttpRequest request = HttpRequest::get(m_endpoint.toUtf8() + '?' + m_request.query());
    const bool answered = m_client.perform(request, m_response);
    // Copied on success too, where perform() leaves it at None, so lastError() always describes
    // the latest send().
    m_error = m_client.lastError();
    return answered;
}

bool DistanceMatrixService::readStatus(QString &status)
{
    return answer::readStatus(m_response.jsonValue(), status);
}

bool DistanceMatrixService::readAddressesAndElement(QString &origin, QString &destination,
                                                    QString &elementStatus)
{
    return answer::readAddressesAndElement(m_response.jsonValue(), origin, destination, elementStatus);
}

bool DistanceMatrixService::readDistanceAndDuration(QString &distance, QString &duration)
{
    return answer::readDistanceAndDuration(m_response.jsonValue(), distance, duration);
}

QString DistanceMatrixService::serviceMessage() const
{
    const JsonValue *json = m_response.jsonValue();
    QString message;
    // Each check guards the next. A missing or non-object root, or an "error_message" with no
    // text, gives an empty result.
    if (!json || !json->isObject() || !answer::readText(json->member(u"error_message"), message))
        return {};
    // The current key is handed to printableServiceMessage together with the message.
    return printableServiceMessage(message, m_request.parameter(u"key"));
}

} // namespace trajetix
