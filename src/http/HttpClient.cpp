#include "http/HttpClient.h"

#include "http/HttpRedirect.h"
#include "http/HttpTransfer.h"
#include "http/TrustStore.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <mutex>

namespace trajetix {

namespace {

void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Every new secure connection checks the peer against the store the clients share, made
// at the first one (a client that only speaks plain HTTP never loads certificates). When
// the CA file cannot be read the connection fails: nothing goes unchecked.
CURLcode onSslContext(CURL *, void *context, void *caFile)
{
    X509_STORE *store = truststore::shared(*static_cast<const QByteArray *>(caFile));
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(context), store);
    return CURLE_OK;
}

void wipe(QByteArray &bytes)
{
    if (bytes.isDetached())
        bytes.fill('\0');
    bytes.clear();
}

// The header lines of one request; the request's own may carry a key, so they are wiped
// from memory with the list.
class HeaderList {
  public:
    explicit HeaderList(const QList<QByteArray> &own)
    {
        for (const QByteArray &h : HttpClient::commonHeaders())
            m_list = curl_slist_append(m_list, h.constData());
        // Decoding on, and the Accept-Encoding header libcurl would then add taken out again;
        // no "Expect: 100-continue" round trip before a larger body.
        m_list = curl_slist_append(m_list, "Accept-Encoding:");
        m_list = curl_slist_append(m_list, "Expect:");
        for (const QByteArray &h : own)
            m_list = curl_slist_append(m_list, h.constData());
    }
    ~HeaderList()
    {
        for (curl_slist *node = m_list; node; node = node->next) {
            volatile char *p = node->data;
            while (p && *p)
                *p++ = 0;
        }
        curl_slist_free_all(m_list);
    }
    HeaderList(const HeaderList &) = delete;
    HeaderList &operator=(const HeaderList &) = delete;

    curl_slist *list() const { return m_list; }

  private:
    curl_slist *m_list = nullptr;
};

// An answer that sends the request elsewhere (304 Not Modified is an answer of its own).
bool isRedirect(int statusCode)
{
    return statusCode >= 300 && statusCode < 400 && statusCode != 304;
}

} // namespace

struct HttpClient::Private {
    HttpClientSettings settings;
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
    QByteArray caFile;
    HttpError error = HttpError::None;
    int curlCode = 0;

    // Sets the handle up for one request: its address, header lines and method. Nothing of
    // the request before it (a body, header lines) stays in use.
    void setUp(const QByteArray &url, bool post, const QByteArray &body, const HeaderList &headers);
    // Takes the request out of the handle again: the address and header lines may hold the
    // key, and the body is about to go away.
    void clearRequest();
    void clearBody();
};

HttpClient::HttpClient(const HttpClientSettings &settings) : d(std::make_unique<Private>())
{
    ensureCurlInitialised();
    d->settings = settings;
    d->caFile = settings.caFile.toLocal8Bit();
    d->easy = curl_easy_init();
    d->multi = curl_multi_init();
    if (!d->easy || !d->multi)
        return;

    CURL *e = d->easy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed in perform(), one request at a time, so each target is judged.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent().constData());
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // cookie engine on, in memory only
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, settings.connectTimeoutMs)));
    // An extra CA file replaces the default bundle file; the system's certificate folder
    // stays in use. Peers are always checked (CURLOPT_SSL_VERIFYPEER keeps its default).
    if (truststore::available()) {
        // libcurl loads nothing itself; each connection gets the shared store instead.
        curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &d->caFile);
    } else if (!d->caFile.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, d->caFile.constData());
    }
}

HttpClient::~HttpClient()
{
    if (d->multi)
        curl_multi_cleanup(d->multi);
    if (d->easy)
        curl_easy_cleanup(d->easy);
}

void HttpClient::Private::setUp(const QByteArray &url, bool post, const QByteArray &body,
                                const HeaderList &headers)
{
    CURL *e = easy;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.list());
    if (post) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.constData());
    } else {
        clearBody();
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
}

void HttpClient::Private::clearBody()
{
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(-1));
}

void HttpClient::Private::clearRequest()
{
    curl_easy_setopt(easy, CURLOPT_URL, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    clearBody();
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
}

const HttpClientSettings &HttpClient::settings() const
{
    return d->settings;
}

QList<QByteArray> HttpClient::commonHeaders()
{
    return {QByteArrayLiteral("Accept: application/json, text/plain; q=0.9, text/html;q=0.8,"),
            QByteArrayLiteral("Accept-Charset: utf-8, *;q=0.8")};
}

QByteArray HttpClient::userAgent()
{
    return QByteArrayLiteral("Trajetix/1.0");
}

bool HttpClient::perform(const HttpRequest &request, HttpResponse &response)
{
    d->error = HttpError::None;
    d->curlCode = 0;
    if (!d->easy || !d->multi) {
        d->error = HttpError::Other;
        return false;
    }
    for (const QByteArray &h : request.headers()) {
        if (!HttpRequest::isSendableHeader(h)) {
            d->error = HttpError::BadHeader;
            return false;
        }
    }

    const HeaderList headers(request.headers());
    QByteArray url = request.url();
    bool post = request.method() == HttpRequest::Method::Post;
    bool answered = false;
    for (int redirects = 0;; ++redirects) {
        d->setUp(url, post, request.body(), headers);
        HttpTransfer transfer(d->easy, d->multi, d->settings, post ? request.body().size() : 0);
        if (!transfer.run()) {
            d->error = transfer.error();
            d->curlCode = transfer.curlCode();
            break;
        }
        const QByteArray location = transfer.header("Location");
        if (!isRedirect(transfer.statusCode()) || location.isEmpty()) {
            response.assign(transfer.statusCode(), QString::fromLatin1(transfer.reason()),
                            std::move(transfer.headers()), std::move(transfer.body()));
            answered = true;
            break;
        }
        if (redirects >= d->settings.maxRedirects) {
            d->error = HttpError::TooManyRedirects;
            break;
        }
        const HttpRedirect next = HttpRedirect::resolve(url, location);
        if (!next.isAllowed()) {
            d->error = HttpError::RedirectRefused;
            break;
        }
        const int status = transfer.statusCode();
        if (post && (status == 301 || status == 302 || status == 303))
            post = false;
        wipe(url);
        url = next.url();
    }
    d->clearRequest();
    wipe(url);
    return answered;
}

HttpError HttpClient::lastError() const
{
    return d->error;
}

QString HttpClient::lastErrorString() const
{
    if (d->error == HttpError::None)
        return {};
    QString text = httpErrorText(d->error);
    if (d->curlCode != 0)
        text += QStringLiteral(" (libcurl code %1)").arg(d->curlCode);
    return text;
}

} // namespace trajetix
