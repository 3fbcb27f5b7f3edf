#pragma once

#include <QByteArray>

namespace trajetix {

// Where a redirect answer sends a request, and whether the client goes there. The request
// may carry a key (in its query or a header), so a redirect is followed only where the key
// went already, or to the same host over a protected connection:
// - same scheme, host and port: followed;
// - http to https on the same host, any port: followed (the key then travels encrypted, to a
//   peer whose certificate names that host);
// - anything else (another host or port, https to http, another scheme, a Location that
//   cannot be read): refused, and the request fails.
// Host names are compared without regard to case; a port left out is the scheme's own.
class HttpRedirect {
  public:
    // Resolves location (absolute, or relative to from) and judges it against from.
    static HttpRedirect resolve(const QByteArray &from, const QByteArray &location);

    bool isAllowed() const { return m_allowed; }
    // The address to ask next (without a fragment); empty when the redirect is refused.
    const QByteArray &url() const { return m_url; }

  private:
    bool m_allowed = false;
    QByteArray m_url;
};

} // namespace trajetix
