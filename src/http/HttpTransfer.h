#pragma once

#include <QByteArray>
#include <QList>

#include <curl/curl.h>

#include <chrono>

#include "http/HttpClientSettings.h"
#include "http/HttpError.h"
#include "http/HttpResponse.h"

namespace trajetix {

// One request on a client's libcurl handles and the one answer it gets: the client sets the
// easy handle up; the transfer adds its callbacks, drives it through the multi handle and
// times its two phases.
// Sending: from the start until the request has been written in full (a connection made,
// TLS, the header block, then every byte of a body): connectTimeoutMs + sendTimeoutMs.
// Receiving: from then until the whole answer has arrived: responseTimeoutMs.
// The answer's body is collected up to maxBodyBytes (after unpacking); a larger one fails.
class HttpTransfer {
  public:
    HttpTransfer(CURL *easy, CURLM *multi, const HttpClientSettings &settings, qint64 requestBodyBytes);
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // True when a whole answer with an HTTP status arrived; otherwise error() says why.
    bool run();
    HttpError error() const { return m_error; }
    // libcurl's own code of the failure; 0 when libcurl reported none.
    int curlCode() const { return m_curlCode; }

    int statusCode() const { return m_statusCode; }
    const QByteArray &reason() const { return m_reason; }
    QList<HttpResponse::Header> &headers() { return m_headers; }
    QByteArray &body() { return m_body; }
    // The value of the answer's last header of that name (case ignored); empty when none.
    QByteArray header(QByteArrayView name) const;

  private:
    enum class Phase { Sending, Receiving };
    using Clock = std::chrono::steady_clock;

    static size_t onBody(char *data, size_t size, size_t count, void *user);
    static size_t onHeader(char *data, size_t size, size_t count, void *user);
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user);

    void startPhase(Phase phase);
    // Keeps the last four bytes written; true when they end a header block.
    bool headerBlockEnds(const char *data, size_t size);
    HttpError errorOf(CURLcode code) const;

    CURL *m_easy;
    CURLM *m_multi;
    const HttpClientSettings &m_settings;

    Phase m_phase = Phase::Sending;
    Clock::time_point m_phaseStart = Clock::now();
    bool m_requestWritten = false;
    QByteArray m_writtenTail;        // the last bytes of the request written so far
    const qint64 m_requestBodyBytes; // of a request with a body: its size, and how much of it
    qint64 m_requestBodyWritten = 0; // has gone out since its header block was written

    int m_statusCode = 0;
    QByteArray m_reason;
    QList<HttpResponse::Header> m_headers;
    QByteArray m_body;
    bool m_bodyTooLarge = false;

    HttpError m_error = HttpError::None;
    int m_curlCode = 0;
};

} // namespace trajetix
