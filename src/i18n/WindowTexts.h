#pragma once

#include <QString>

#include "i18n/Language.h"

namespace trajetix {

// Texts the window gained for stopping a run and for saying how a run ended. The counts
// and the file's path go in the placeholders %1.. in the order given.
struct WindowTexts {
    QString stopButton;     // the caption of btbtnParar
    QString stoppedMessage; // the information box after a run was stopped
    QString closeQuestion;  // asked when the window is closed during a run
    QString yes;            // the question's two answers
    QString no;
    QString counts;        // %1 rows, %2 found, %3 not found, %4 refused
    QString resultFile;    // %1 the result file's full path
    QString serviceReason; // %1 the service's own reason for refusing
    QString noAnswer;      // %1 lines whose request got no answer
};

// The texts in the language of that index (0..6).
const WindowTexts &windowTexts(int language);

} // namespace trajetix
