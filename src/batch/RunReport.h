#pragma once

#include <QByteArray>
#include <QString>

#include "batch/Money.h"
#include "batch/RunCounts.h"

namespace trajetix {

// What the command reports after a run: its counts, its time and what its requests cost.
struct RunReport {
    RunCounts counts;
    double seconds = 0;
    qint64 pricePer1000 = money::DefaultPricePer1000;

    // The cost of the requests sent, at the price per 1,000.
    QString costText() const { return money::costText(counts.requests, pricePer1000); }
    // One line for a terminal, without a line break.
    QString line() const;
    // A JSON object with the keys lines, found, not_found, refused, failed_requests, retries,
    // requests, saved_requests, seconds and cost_usd, and a line break after it.
    QByteArray json() const;
};

} // namespace trajetix
