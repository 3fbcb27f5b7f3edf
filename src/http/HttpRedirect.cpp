/*
 * Judges a redirect with libcurl's URL parser: one handle takes the asked address and its origin
 * is noted, then the Location is set on top so that a relative one resolves against that address,
 * and the resulting origin decides whether the redirect is followed.
 */
#include "http/HttpRedirect.h"

#include <curl/curl.h>

#include <memory>

namespace trajetix {

namespace {

struct UrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// Returns one part of the parsed address as an owned copy, freeing libcurl's string; empty when
// the part is absent or cannot be read.
QByteArray part(CURLU *url, CURLUPart which, unsigned flags = 0)
{
    char *text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text)
        return {};
    QByteArray value(text);
    curl_free(text);
    return value;
}

struct Origin {
    QByteArray scheme;
    QByteArray host;
    QByteArray port;
};

Origin originOf(CURLU *url)
{
    return {part(url, CURLUPART_SCHEME).toLower(), part(url, CURLUPART_HOST).toLower(),
            part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

bool isWebScheme(const QByteArray &scheme)
{
    return scheme == "http" || scheme == "https";
}

} // namespace

HttpRedirect HttpRedirect::resolve(const QByteArray &from, const QByteArray &location)
{
    HttpRedirect redirect;
    Url url(curl_url());
    // A NUL would cut short the C string libcurl reads, so such input is refused outright.
    if (!url || from.contains('\0') || location.contains('\0') ||
        curl_url_set(url.get(), CURLUPART_URL, from.constData(), 0) != CURLUE_OK)
        return redirect;
    const Origin before = originOf(url.get());
    // As libcurl itself reads a Location: relative to the address it answers, blanks and
    // bytes beyond ASCII percent-encoded.
    if (curl_url_set(url.get(), CURLUPART_URL, location.constData(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) !=
        CURLUE_OK)
        return redirect;
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    const Origin after = originOf(url.get());
    if (!isWebScheme(before.scheme) || !isWebScheme(after.scheme) || after.host.isEmpty() ||
        after.host != before.host)
        return redirect;
    const bool sameOrigin = after.scheme == before.scheme && after.port == before.port;
    const bool upgrade = before.scheme == "http" && after.scheme == "https";
    if (!sameOrigin && !upgrade)
        return redirect;
    redirect.m_url = part(url.get(), CURLUPART_URL);
    redirect.m_allowed = !redirect.m_url.isEmpty();
    return redirect;
}

} // namespace trajetix
