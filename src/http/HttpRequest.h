#pragma once

#include <QByteArray>
#include <QList>

namespace trajetix {

// One request for the HTTP client: its method, the whole address (query included), the
// header lines it adds to the client's own ("Name: value") and, for a POST, its body. The
// address or a header may carry a key: they are wiped from memory with the request.
class HttpRequest {
  public:
    enum class Method { Get, Post };

    static HttpRequest get(QByteArray url, QList<QByteArray> headers = {});
    static HttpRequest post(QByteArray url, QByteArray body, QList<QByteArray> headers = {});

    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;
    HttpRequest(HttpRequest &&) = default;
    HttpRequest &operator=(HttpRequest &&) = default;
    ~HttpRequest();

    Method method() const { return m_method; }
    const QByteArray &url() const { return m_url; }
    const QList<QByteArray> &headers() const { return m_headers; }
    const QByteArray &body() const { return m_body; }

    // A header line that can go out as it is: a name without blanks before a colon, and no
    // byte that would end the line early or start another one (CR, LF, NUL).
    static bool isSendableHeader(const QByteArray &line);

  private:
    HttpRequest(Method method, QByteArray url, QByteArray body, QList<QByteArray> headers);

    Method m_method;
    QByteArray m_url;
    QByteArray m_body;
    QList<QByteArray> m_headers;
};

} // namespace trajetix
