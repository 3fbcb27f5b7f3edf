#pragma once

namespace trajetix {

// How a batch run ended.
enum class BatchOutcome {
    NotStarted, // key or destination blank: a warning, nothing opened
    OpenFailed, // address or result file could not be opened
    Completed,  // the last line was processed (the success message was shown)
    Aborted,    // a failure after both files were opened
    Stopped,    // a stop was requested between lines (the command's Ctrl-C)
    Refused,    // the result file does not fit a resumed or retried run: an error, nothing touched
};

} // namespace trajetix
