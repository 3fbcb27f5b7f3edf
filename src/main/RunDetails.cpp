/*
 * Composes the details text for a run's closing box from the run's counts, using the texts and
 * locale of the given interface language. Two lines are always present, and two more appear only
 * when they have content.
 */
#include "main/RunDetails.h"

#include <QStringList>

#include "batch/RunCounts.h"
#include "i18n/Language.h"
#include "i18n/WindowTexts.h"

namespace trajetix::gui {

QString runDetails(const trajetix::RunCounts &counts, const QString &resultPath, int language)
{
    const trajetix::WindowTexts &texts = trajetix::windowTexts(language);
    // The locale groups the numbers, so a count of 12345 shows with that language's thousands
    // separator.
    const QLocale locale = trajetix::interfaceLocale(language);
    // Refused rows include those whose request got no answer.
    QStringList lines{texts.counts.arg(locale.toString(counts.lines), locale.toString(counts.found),
                                       locale.toString(counts.notFound), locale.toString(counts.refused)),
                      texts.resultFile.arg(resultPath)};
    if (!counts.firstRefusalReason.isEmpty())
        lines << texts.serviceReason.arg(counts.firstRefusalReason);
    if (counts.failedRequests > 0)
        lines << texts.noAnswer.arg(locale.toString(counts.failedRequests));
    return lines.join(u'\n');
}

} // namespace trajetix::gui
