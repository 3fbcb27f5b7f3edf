#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include "batch/DuplicateLines.h"
#include "batch/LineAnswer.h"
#include "batch/LineEntry.h"

namespace trajetix {

// Identical lines asked once: the answer of the first is kept for the identical lines that
// follow it, as long as one is still to come. Only answers that another request would give
// again are handed on (a route found or not found); after a refused one the next identical
// line is asked itself.
class SharedAnswers {
  public:
    // `lines` counts each line's occurrences among the lines the run asks about.
    explicit SharedAnswers(DuplicateLines &lines) : m_lines(lines) {}

    // When a line is read: true when an identical line before it has been asked (its answer
    // is kept or still awaited), so that this one waits for it. Sets entry.laterCopies.
    bool isCopy(LineEntry &entry);
    // The answer kept for a copy; null when the line before it got none worth handing on.
    const LineAnswer *answerFor(const QString &line) const;
    // A line's answer has come, asked or copied.
    void answered(const LineEntry &entry, const LineAnswer &answer);

  private:
    DuplicateLines &m_lines;
    QHash<QString, LineAnswer> m_answers; // for the copies still to come
    QSet<QString> m_awaited;              // asked, with copies after them, not yet answered
};

} // namespace trajetix
