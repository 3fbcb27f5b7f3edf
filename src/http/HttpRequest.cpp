/*
 * Builds requests by moving their parts in, checks header lines before they are sent, and
 * overwrites the address and header bytes with zeros when a request is destroyed.
 */
#include "http/HttpRequest.h"

#include <utility>

namespace trajetix {

namespace {

void wipe(QByteArray &bytes)
{
    if (!bytes.isDetached())
        return; // another copy holds the same bytes: its owner wipes them
    // Written through volatile so that the zeroing stores are not dropped as dead before the
    // buffer is freed.
    volatile char *p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

} // namespace

HttpRequest::HttpRequest(Method method, QByteArray url, QByteArray body, QList<QByteArray> headers)
    : m_method(method), m_url(std::move(url)), m_body(std::move(body)), m_headers(std::move(headers))
{
}

HttpRequest HttpRequest::get(QByteArray url, QList<QByteArray> headers)
{
    return HttpRequest(Method::Get, std::move(url), {}, std::move(headers));
}

HttpRequest HttpRequest::post(QByteArray url, QByteArray body, QList<QByteArray> headers)
{
    return HttpRequest(Method::Post, std::move(url), std::move(body), std::move(headers));
}

HttpRequest::~HttpRequest()
{
    wipe(m_url);
    // A shared list shares its lines too, so only a sole owner wipes them.
    if (m_headers.isDetached()) {
        for (QByteArray &line : m_headers)
            wipe(line);
    }
}

bool HttpRequest::isSendableHeader(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    // Rejects a line with no colon, and one whose name is empty, such as ": x".
    if (colon <= 0)
        return false;
    for (const char c : line) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    for (qsizetype i = 0; i < colon; ++i) {
        const char c = line.at(i);
        if (c == ' ' || c == '\t')
            return false;
    }
    return true;
}

} // namespace trajetix
