#pragma once

#include "http/HttpError.h"
#include "http/HttpResponse.h"

namespace trajetix {

// What the last request of a service that asks over HTTP came to, as the behaviours composed
// around the service see it (asking again after a passing refusal or fault, reading a server
// error as a refusal).
class HttpExchange {
  public:
    virtual ~HttpExchange() = default;

    // Why the last request got no answer; HttpError::None when it got one.
    virtual HttpError lastError() const = 0;
    // The answer the last request got; read it only when lastError() is None.
    virtual const HttpResponse &lastResponse() const = 0;
    // True when that answer asks to be asked again later: HTTP 429 or 503, or the service's
    // own way of saying so.
    virtual bool isPassingRefusal() const = 0;
};

} // namespace trajetix
