/*
 * Maps each HttpError to a fixed, lower-case English phrase meant to sit inside a longer message.
 * No phrase has a variable part, so no address, query or header can end up in it.
 */
#include "http/HttpError.h"

namespace trajetix {

QString httpErrorText(HttpError error)
{
    switch (error) {
    case HttpError::None:
        // None is no error, so it has no text; HttpClient::lastErrorString returns empty before it
        // ever gets here.
        return {};
    case HttpError::BadAddress:
        return QStringLiteral("the service address cannot be used");
    case HttpError::NameResolution:
        return QStringLiteral("the service's host name could not be resolved");
    case HttpError::Connection:
        return QStringLiteral("could not connect to the service");
    case HttpError::Tls:
        return QStringLiteral("the secure connection to the service failed");
    case HttpError::ConnectTimeout:
        return QStringLiteral("connecting to the service timed out");
    case HttpError::SendTimeout:
        return QStringLiteral("sending the request timed out");
    case HttpError::ResponseTimeout:
        return QStringLiteral("the service did not answer in time");
    case HttpError::TooManyRedirects:
        return QStringLiteral("too many redirects");
    case HttpError::RedirectRefused:
        // The refused targets are those HttpError names: another host, port or scheme, or a move
        // from https to http.
        return QStringLiteral("the service redirected the request to another address, which is not followed");
    case HttpError::BodyTooLarge:
        return QStringLiteral("the answer is larger than allowed");
    case HttpError::ConnectionLost:
        return QStringLiteral("the connection was lost before the answer was complete");
    case HttpError::Protocol:
        return QStringLiteral("the service's answer is not valid HTTP");
    case HttpError::BadHeader:
        return QStringLiteral("a request header holds characters that cannot be sent");
    // Other breaks out to the generic phrase after the switch, which also covers any value outside
    // the listed enumerators.
    case HttpError::Other:
        break;
    }
    return QStringLiteral("the request failed");
}

} // namespace trajetix
