#pragma once

#include <QString>

namespace trajetix {
struct RunCounts;
}

namespace trajetix::gui {

// What a run's closing box says below its message, in interface language `language`, one
// item a line: the rows written and how they came out, the result file, and, when there
// is something to say, the service's own reason for its first refusal and how many lines
// got no answer at all. Numbers are grouped as the language's locale groups them.
QString runDetails(const trajetix::RunCounts &counts, const QString &resultPath, int language);

} // namespace trajetix::gui
