#pragma once

#include <QtGlobal>

namespace trajetix {

// What the command adds for long runs; the window keeps the defaults.
struct LongRunOptions {
    // Identical lines are asked once; each line still gets its own row, the same as
    // asking again would give (a refused answer is not handed on: the next identical line
    // is asked).
    bool dedupe = false;
    // Rows reach the system after every `jobs` rows too (every run's rows reach the system
    // and the disk at least once a second).
    bool durable = false;
    // A line whose text is longer than this in UTF-8 (its CRs dropped) is not sent: its row
    // is refused without a request (holding the line's first characters within the limit)
    // and the observer hears of it. 0: every line is sent, however long.
    qsizetype lineLimit = 0;
};

// The longest line a request can carry: the service takes 8,192 characters of address,
// and the rest of the request needs some of them.
constexpr qsizetype LongestSentLine = 8000;

} // namespace trajetix
