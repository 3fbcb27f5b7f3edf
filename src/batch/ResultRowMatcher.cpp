/*
 * Builds, for every interface language, the byte tail that refused rows and not-found rows end
 * with, encoded as the result file is, and compares rows against those tails. match() checks each
 * tail and, when one ends the row, compares the bytes before it with the line's own halves encoded
 * the same way. That comparison separates a row written for this line from one that holds another
 * line's halves. The public tests are built on match() or on the tails alone.
 */
#include "batch/ResultRowMatcher.h"

#include "batch/AddressPair.h"
#include "i18n/CodePage.h"
#include "i18n/MessageSlots.h"

namespace trajetix {

ResultRowMatcher::ResultRowMatcher(bool unicode) : m_unicode(unicode)
{
    const auto addTail = [this](QList<QByteArray> &tails, const QString &text) {
        const QByteArray encoded = encode(text);
        // Languages that share a text give the same tail, and it is kept once.
        const QByteArray tail = ';' + encoded + ';' + encoded;
        if (!tails.contains(tail))
            tails.append(tail);
    };
    for (int language = 0; language < LanguageCount; ++language) {
        addTail(m_refusedTails, messageSlots(language).msgdlgbtnProcessarErroArq2);
        addTail(m_notFoundTails, messageSlots(language).msgdlgbtnProcessarErroArg1);
    }
}

QByteArray ResultRowMatcher::encode(const QString &text) const
{
    return m_unicode ? text.toUtf8() : codepage::encode(text);
}

ResultRowMatcher::Match ResultRowMatcher::match(const QByteArray &row, const QList<QByteArray> &tails,
                                                const QString &line) const
{
    Match found = Match::None;
    QByteArray halves;
    for (const QByteArray &tail : tails) {
        if (!row.endsWith(tail))
            continue;
        // The halves are encoded only once a tail matches, then reused for the remaining tails.
        if (halves.isNull()) {
            // The halves as the run wrote them: a line without ';' has an empty origin.
            const AddressPair pair = splitAddressLine(line);
            halves = encode(pair.origin + u';' + pair.destination);
        }
        // The row must be exactly the halves followed by the tail: for line "A;B" and tail ";T;T",
        // only "A;B;T;T" gives Halves.
        if (QByteArrayView(row).chopped(tail.size()) == halves)
            return Match::Halves;
        // The scan goes on, since another language's tail may still match with this line's halves.
        found = Match::OtherHalves;
    }
    return found;
}

bool ResultRowMatcher::isRefused(const QByteArray &row, const QString &line) const
{
    return match(row, m_refusedTails, line) == Match::Halves;
}

bool ResultRowMatcher::hasRefusedShape(const QByteArray &row) const
{
    for (const QByteArray &tail : m_refusedTails) {
        if (row.endsWith(tail))
            return true;
    }
    return false;
}

bool ResultRowMatcher::mayBelongTo(const QByteArray &row, const QString &line) const
{
    const Match refused = match(row, m_refusedTails, line);
    if (refused == Match::Halves)
        return true;
    const Match notFound = match(row, m_notFoundTails, line);
    if (notFound == Match::Halves)
        return true;
    // A row that ends in neither kind of tail, such as a route-found row, may belong to any line;
    // a row whose tail matched only with other halves does not.
    return refused == Match::None && notFound == Match::None;
}

} // namespace trajetix
