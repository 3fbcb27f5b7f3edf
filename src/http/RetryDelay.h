#pragma once

#include <QDateTime>

#include <chrono>

#include "http/HttpResponse.h"

namespace trajetix {

// The longest wait before asking again, whatever an answer asks for.
constexpr std::chrono::seconds MaxRetryDelay{30};

// The wait before retry number `retry` (0 for the first) after a passing refusal or fault
// (an empty answer for a request that got none): what the answer asks for (a Retry-After
// header in seconds or as an HTTP date, else a RetryInfo detail of a Google error
// envelope), never more than MaxRetryDelay; without either, 1 s, 2 s, 4 s...
std::chrono::milliseconds retryDelayFor(int retry, const HttpResponse &answer, const QDateTime &utcNow);

} // namespace trajetix
