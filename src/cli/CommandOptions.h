#pragma once

#include <QString>

#include "batch/Money.h"
#include "batch/ResultMode.h"
#include "cli/KeyOptions.h"
#include "services/ServiceChoice.h"

namespace trajetix::cli {

// The most requests --jobs may keep in flight.
constexpr int MaxJobs = 32;

// What a run of trajetix-batch was asked to do, as read from its command line.
struct CommandOptions {
    KeyOptions keys;   // none given: TRAJETIX_API_KEY, then the key saved by the window
    int modeIndex = 0; // travel-mode index: 0 driving, 1 walking, 2 bicycling
    int language = -1; // interface-language index; -1: not given, the user's locale decides
    ServiceChoice service = ServiceChoice::DistanceMatrix;
    int rate = 0;     // elements a minute at most; 0: the service's default
    QString endpoint; // empty: the chosen service's own address
    QString caFile;
    bool quiet = false;
    int jobs = 1; // requests in flight at once
    // Long runs.
    bool estimate = false;                            // print the figures, send nothing
    qint64 pricePer1000 = money::DefaultPricePer1000; // in ten-thousandths of a dollar
    ResultMode resultMode = ResultMode::Replace;      // --resume, --retry-refused
    bool dedupe = false;
    bool retry = true;  // ask again after a passing refusal (--no-retry: not)
    QString reportPath; // --report: the run report as JSON
    bool force = false; // replace RESULT_FILE even when it does not look like a result file
    QString addressPath;
    QString resultPath; // may be empty with --estimate alone
};

} // namespace trajetix::cli
