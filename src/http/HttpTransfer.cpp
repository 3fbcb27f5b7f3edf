#include "http/HttpTransfer.h"

#include <algorithm>

namespace trajetix {

HttpTransfer::HttpTransfer(CURL *easy, CURLM *multi, const HttpClientSettings &settings,
                           qint64 requestBodyBytes)
    : m_easy(easy), m_multi(multi), m_settings(settings), m_requestBodyBytes(requestBodyBytes)
{
}

QByteArray HttpTransfer::header(QByteArrayView name) const
{
    for (auto it = m_headers.crbegin(); it != m_headers.crend(); ++it) {
        if (name.compare(it->first, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return {};
}

void HttpTransfer::startPhase(Phase phase)
{
    if (phase == Phase::Receiving)
        m_requestWritten = true;
    m_phase = phase;
    m_phaseStart = Clock::now();
}

size_t HttpTransfer::onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<HttpTransfer *>(user);
    const size_t len = size * count;
    if (t->m_body.size() + qint64(len) > t->m_settings.maxBodyBytes) {
        t->m_bodyTooLarge = true;
        return 0; // anything but len stops the transfer
    }
    t->m_body.append(data, qsizetype(len));
    return len;
}

size_t HttpTransfer::onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<HttpTransfer *>(user);
    const size_t len = size * count;
    QByteArray line(data, qsizetype(len));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    if (line.startsWith("HTTP/")) {
        // A new answer begins (the first, or the final one after an interim answer): what an
        // earlier one left is not part of it.
        t->m_headers.clear();
        t->m_body.clear();
        t->m_statusCode = 0;
        t->m_reason.clear();
        const qsizetype sp1 = line.indexOf(' ');
        if (sp1 > 0) {
            const qsizetype sp2 = line.indexOf(' ', sp1 + 1);
            t->m_statusCode = line.mid(sp1 + 1, sp2 < 0 ? -1 : sp2 - sp1 - 1).toInt();
            if (sp2 > 0)
                t->m_reason = line.mid(sp2 + 1).trimmed();
        }
    } else if ((line.startsWith(' ') || line.startsWith('\t')) && !t->m_headers.isEmpty()) {
        t->m_headers.last().second += ' ' + line.trimmed();
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            t->m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return len;
}

bool HttpTransfer::headerBlockEnds(const char *data, size_t size)
{
    m_writtenTail += QByteArray::fromRawData(data, qsizetype(size)).right(4);
    m_writtenTail = m_writtenTail.right(4);
    if (m_writtenTail != "\r\n\r\n")
        return false;
    m_writtenTail.clear();
    return true;
}

int HttpTransfer::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only the moment a request has been written in full matters: a GET ends with its first
    // empty line, and a large one may go out in several pieces. Everything else (which may
    // name the address, key included) is dropped.
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_DATA_OUT)
        return 0;
    auto *t = static_cast<HttpTransfer *>(user);
    if (t->m_requestBodyBytes > 0) {
        // With a body, the request is written once its header block and then all of the
        // body's bytes have gone out. A resend on a fresh connection starts over.
        if (type == CURLINFO_HEADER_OUT) {
            if (t->headerBlockEnds(data, size))
                t->m_requestBodyWritten = 0;
        } else {
            t->m_requestBodyWritten += qint64(size);
            if (t->m_requestBodyWritten >= t->m_requestBodyBytes && t->m_phase == Phase::Sending)
                t->startPhase(Phase::Receiving);
        }
        return 0;
    }
    if (t->headerBlockEnds(data, size))
        t->startPhase(Phase::Receiving);
    return 0;
}

HttpError HttpTransfer::errorOf(CURLcode code) const
{
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_WRITE_ERROR:
        return m_bodyTooLarge ? HttpError::BodyTooLarge : HttpError::Other;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // After the request went out: an answer without an HTTP status line.
        return m_requestWritten ? HttpError::Protocol : HttpError::BadAddress;
    case CURLE_URL_MALFORMAT:
        return HttpError::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::NameResolution;
    case CURLE_COULDNT_CONNECT:
        return HttpError::Connection;
    case CURLE_OPERATION_TIMEDOUT: // only the connect time-out is left to libcurl
        return HttpError::ConnectTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpError::Tls;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpError::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::BodyTooLarge;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return HttpError::ConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpError::Protocol;
    default:
        return HttpError::Other;
    }
}

bool HttpTransfer::run()
{
    CURL *e = m_easy;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    // The debug callback only runs in verbose mode; it prints nothing.
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &HttpTransfer::onDebug);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    startPhase(Phase::Sending);

    // Driven through the multi handle so the send and response time-outs can be checked
    // between rounds; its connection cache keeps the connection for the next request.
    curl_multi_add_handle(m_multi, e);
    HttpError timedOut = HttpError::None;
    bool multiFailed = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            multiFailed = true;
            break;
        }
        if (running == 0)
            break;
        const bool sending = m_phase == Phase::Sending;
        const qint64 limitMs = sending ? qint64(m_settings.connectTimeoutMs) + m_settings.sendTimeoutMs
                                       : qint64(m_settings.responseTimeoutMs);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              m_phaseStart + std::chrono::milliseconds(limitMs) - Clock::now())
                              .count();
        if (left <= 0) {
            timedOut = sending ? HttpError::SendTimeout : HttpError::ResponseTimeout;
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, int(std::min<qint64>(left, 1000)), nullptr);
    }

    CURLcode code = CURLE_OK;
    int queued = 0;
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e)
            code = msg->data.result;
    }
    // Taking the handle out mid-transfer closes that connection: nothing half-read is
    // left on it for the next request.
    curl_multi_remove_handle(m_multi, e);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, nullptr);

    m_curlCode = int(code);
    if (timedOut != HttpError::None)
        m_error = timedOut;
    else if (multiFailed)
        m_error = HttpError::Other;
    else if (code != CURLE_OK)
        m_error = errorOf(code);
    else if (m_statusCode <= 0)
        m_error = HttpError::Protocol;
    return m_error == HttpError::None;
}

} // namespace trajetix
