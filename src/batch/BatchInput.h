#pragma once

#include <QString>

#include "batch/ResultMode.h"

namespace trajetix {

// What a run takes from the window (or the command line) when it starts.
struct BatchInput {
    QString key;         // the key box's text, untrimmed
    QString resultPath;  // full name of the result file
    QString addressPath; // full name of the address file
    int modeIndex = 0;   // 0 driving, 1 walking, anything else (no selection too) bicycling
    int lineCount = 0;   // the line count taken when the address file was chosen
    // The window always replaces the result file; the command may resume it, or ask again
    // only its refused rows.
    ResultMode resultMode = ResultMode::Replace;
};

} // namespace trajetix
