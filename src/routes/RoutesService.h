#pragma once

#include <QByteArray>
#include <QString>

#include "batch/RouteService.h"
#include "http/HttpClient.h"
#include "http/HttpClientSettings.h"
#include "http/HttpExchange.h"
#include "http/HttpResponse.h"
#include "routes/RouteMatrixAnswer.h"

namespace trajetix {

// The route service of the batch run over Google's Routes API (computeRouteMatrix), for
// Cloud projects that cannot enable the Distance Matrix service. One request per line, one
// origin and one destination, so each line costs one element, as with Distance Matrix.
//
// Request: POST of the JSON body of routes::requestBody to the endpoint, with the headers
// Content-Type: application/json, X-Goog-Api-Key (the key goes there and nowhere else) and
// X-Goog-FieldMask (fieldMask()), on the same transport as the Distance Matrix service.
//
// The answer is read into the batch run's three steps (see routes::readRouteMatrixAnswer):
// - an element: status "OK"; the line's own origin and destination (the service returns no
//   resolved address) and an element status that is "OK" only for a route that exists;
//   then the distance and duration display texts;
// - an error envelope: a status other than "OK" (the envelope's own, as PERMISSION_DENIED),
//   so the line is written as refused by the service;
// - anything else: every step reports the answer unreadable.
//
// One send() is one request; asking again after a 429 or 503, keeping to the quota and
// waiting in an event loop are composed around it.
class RoutesService : public RouteService, public HttpExchange {
  public:
    static constexpr int defaultElementsPerMinute = 3000; // the service's default quota

    // Google's address of the service.
    static QString defaultEndpoint();
    // The answer fields asked for; the service refuses a request without a field mask.
    static QByteArray fieldMask();

    // An empty endpoint in settings: defaultEndpoint().
    explicit RoutesService(const HttpClientSettings &settings = {});
    ~RoutesService() override;

    void setKey(const QString &key) override;
    void setMode(const QString &mode) override;
    void setPair(const QString &origin, const QString &destination) override;

    // False when the request got no answer (or the key cannot go in a header); the held
    // answer is then empty, so nothing from an earlier line can be read for this one.
    bool send() override;

    bool readStatus(QString &status) override;
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override;
    bool readDistanceAndDuration(QString &distance, QString &duration) override;

    // The service's own reason for refusing the held answer (the envelope's message), fit
    // to print: the key masked, control characters made blanks. Empty when there is none.
    QString serviceMessage() const override;

    HttpError lastError() const override { return m_error; }
    const HttpResponse &lastResponse() const override { return m_response; }
    // HTTP 429 or 503.
    bool isPassingRefusal() const override;

    const QString &endpoint() const { return m_endpoint; }
    QString travelMode() const { return m_travelMode; }
    // The body the next send() posts.
    QByteArray requestBody() const;
    const HttpResponse &response() const { return m_response; }
    // Never holds the address or the key.
    QString lastErrorString() const { return m_client.lastErrorString(); }

  private:
    // The held answer as read (unreadable while none is held).
    routes::RouteMatrixAnswer heldAnswer() const;

    QString m_endpoint;
    HttpClient m_client;
    QString m_key;
    QString m_travelMode = QStringLiteral("DRIVE");
    QString m_origin;
    QString m_destination;
    HttpResponse m_response;
    HttpError m_error = HttpError::None;
};

} // namespace trajetix
