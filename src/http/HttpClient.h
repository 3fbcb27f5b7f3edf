#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

#include "http/HttpClientSettings.h"
#include "http/HttpError.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

namespace trajetix {

// An HTTP client over libcurl: the headers every request carries, the time-outs, redirects,
// an in-memory cookie store and one connection cache, kept for the life of the client, so
// consecutive requests to the same host reuse one connection.
//
// Headers sent: Host, User-Agent, Accept, Accept-Charset, Cookie when cookies are held, then
// the request's own lines; never Accept-Encoding, yet gzip and deflate bodies are unpacked.
// Time-outs: see HttpTransfer; each request that follows a redirect has time-outs of its own.
// Redirects: followed at most maxRedirects times in a row, and only as HttpRedirect allows;
// a 301, 302 or 303 turns a POST into a GET without a body, as browsers do.
//
// perform() may be called from any one thread at a time.
class HttpClient {
  public:
    explicit HttpClient(const HttpClientSettings &settings = {});
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpClientSettings &settings() const;
    // The header lines set on every request (User-Agent apart).
    static QList<QByteArray> commonHeaders();
    static QByteArray userAgent();

    // Sends the request and waits. When an answer arrives, whatever its HTTP status, it
    // replaces response and the result is true. When none does, response keeps what it
    // held and the result is false; lastError() tells why. A request with a header line
    // that cannot be sent goes nowhere (HttpError::BadHeader).
    bool perform(const HttpRequest &request, HttpResponse &response);

    HttpError lastError() const;
    // A short English description of lastError(); never contains the address or the query.
    QString lastErrorString() const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace trajetix
