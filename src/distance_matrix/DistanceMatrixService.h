#pragma once

#include "batch/RouteService.h"
#include "distance_matrix/DistanceMatrixRequest.h"
#include "http/HttpClient.h"
#include "http/HttpClientSettings.h"
#include "http/HttpExchange.h"
#include "http/HttpResponse.h"

namespace trajetix {

// The route service of the batch run over the Distance Matrix web service: the client, the
// request and the held answer, kept together for the life of the owner (one connection and
// one cookie store for every line of every run). One send() is one request; asking again,
// pacing and waiting in an event loop are composed around it.
class DistanceMatrixService : public RouteService, public HttpExchange {
  public:
    // Google's address of the service.
    static QString defaultEndpoint();

    // An empty endpoint in settings: defaultEndpoint().
    explicit DistanceMatrixService(const HttpClientSettings &settings = {});
    ~DistanceMatrixService() override;

    void setKey(const QString &key) override;
    void setMode(const QString &mode) override;
    void setPair(const QString &origin, const QString &destination) override;

    // When no answer arrives, the answer held before stays (see HttpClient::perform).
    bool send() override;

    bool readStatus(QString &status) override;
    bool readAddressesAndElement(QString &origin, QString &destination, QString &elementStatus) override;
    bool readDistanceAndDuration(QString &distance, QString &duration) override;

    // The "error_message" the held answer carries beside a status other than "OK", fit to
    // print (see printableServiceMessage); empty when there is none. Reading it changes
    // nothing about how the answer is read.
    QString serviceMessage() const override;

    // A passing refusal: HTTP 429 or 503, or a top-level status OVER_QUERY_LIMIT or
    // UNKNOWN_ERROR.
    static bool isPassingRefusal(const HttpResponse &answer);

    HttpError lastError() const override { return m_error; }
    const HttpResponse &lastResponse() const override { return m_response; }
    bool isPassingRefusal() const override { return isPassingRefusal(m_response); }

    const QString &endpoint() const { return m_endpoint; }
    const DistanceMatrixRequest &request() const { return m_request; }
    const HttpResponse &response() const { return m_response; }
    // Why the last send() failed; the text never holds the address or the key.
    QString lastErrorString() const { return m_client.lastErrorString(); }

  private:
    QString m_endpoint;
    HttpClient m_client;
    DistanceMatrixRequest m_request;
    HttpResponse m_response;
    HttpError m_error = HttpError::None;
};

} // namespace trajetix
