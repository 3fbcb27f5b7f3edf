/*
 * Remembers, per line text, whether an identical earlier line was asked and what answer it got, so
 * later copies reuse that answer instead of asking again; answered() keeps or drops entries as
 * copies run out.
 */
#include "batch/SharedAnswers.h"

namespace trajetix {

namespace {

bool canBeHandedOn(const LineAnswer &answer)
{
    return answer.kind == LineAnswer::Kind::Found || answer.kind == LineAnswer::Kind::NotFound;
}

} // namespace

bool SharedAnswers::isCopy(LineEntry &entry)
{
    // Called for every line read, copy or not, and before the checks below, so laterCopies is
    // always set when this returns.
    entry.laterCopies = m_lines.use(entry.fingerprint);
    if (m_answers.contains(entry.line) || m_awaited.contains(entry.line))
        return true;
    if (entry.laterCopies > 0)
        m_awaited.insert(entry.line);
    return false;
}

const LineAnswer *SharedAnswers::answerFor(const QString &line) const
{
    const auto kept = m_answers.constFind(line);
    return kept == m_answers.cend() ? nullptr : &*kept;
}

void SharedAnswers::answered(const LineEntry &entry, const LineAnswer &answer)
{
    if (entry.kind == LineEntry::Kind::Ask)
        m_awaited.remove(entry.line);
    // When no copy follows, any kept answer is dropped. A refused answer stores nothing, so the
    // next copy finds neither a kept answer nor an awaited line and is asked itself.
    if (entry.laterCopies == 0)
        m_answers.remove(entry.line);
    else if (canBeHandedOn(answer))
        m_answers.insert(entry.line, answer);
}

} // namespace trajetix
