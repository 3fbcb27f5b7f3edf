#pragma once

#include <QString>

namespace trajetix {

// Why a request got no answer.
enum class HttpError {
    None,
    BadAddress, // the address cannot be used as an http(s) address
    NameResolution,
    Connection, // refused or unreachable
    Tls,        // handshake or certificate check failed
    ConnectTimeout,
    SendTimeout,
    ResponseTimeout,
    TooManyRedirects,
    RedirectRefused, // to another host, port or scheme, or from https to http
    BodyTooLarge,
    ConnectionLost, // closed before a complete answer
    Protocol,       // not a valid HTTP answer, or a body that cannot be unpacked
    BadHeader,      // a header line that cannot be sent (line breaks, NUL, no name)
    Other,
};

// A short English description; never holds an address, a query or a header.
QString httpErrorText(HttpError error);

} // namespace trajetix
