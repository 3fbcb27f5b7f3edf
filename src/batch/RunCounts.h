#pragma once

#include <QString>

namespace trajetix {

// What a run did, counted as its rows are written.
struct RunCounts {
    qint64 lines = 0;          // rows this run wrote for lines it answered (kept rows not counted)
    qint64 found = 0;          // route-found rows
    qint64 notFound = 0;       // pair-not-found rows
    qint64 refused = 0;        // refused rows, those of failed requests and too long lines included
    qint64 failedRequests = 0; // lines whose last request got no answer at all
    qint64 requests = 0;       // requests sent, retries included
    qint64 retries = 0;        // requests sent again after a passing refusal
    qint64 savedRequests = 0;  // lines answered with an identical earlier line's answer
    qint64 keptRefused = 0;    // refused rows a resumed run kept from before it (not in `refused`)
    qint64 tooLong = 0;        // lines too long to be sent, refused without a request (in `refused`)
    // The service's own reason for the first refused answer that gave one, as the services
    // give it (the key masked); empty when none did.
    QString firstRefusalReason;
};

} // namespace trajetix
