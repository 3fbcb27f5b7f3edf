#pragma once

#include <QString>

namespace trajetix {

// Removes what a killed run of this result file left beside it: the new file of a retry
// of refused rows (`<file>.trajetix-XXXXXX`) and a journal not yet put in place
// (`.<file>.trajetix-XXXXXX`). Call it only while holding the result file's lock: no
// other run can then be writing them. Only regular files of this user with exactly that
// name are removed, and never a file some process still holds locked.
void removeLeftoverFiles(const QString &resultPath);

} // namespace trajetix
