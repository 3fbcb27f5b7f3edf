/*
 * Renders a RunReport as one terminal line or as a JSON object, both from the same counts and
 * time. line() adds its optional parts only when their counts are above zero, while json() lists
 * every key each time.
 */
#include "batch/RunReport.h"

#include <QLocale>

namespace trajetix {

QString RunReport::line() const
{
    const RunCounts &c = counts;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto n = [&english](qint64 v) { return english.toString(v); };
    QString text = QStringLiteral("Report: %1 lines: %2 found, %3 not found, %4 refused")
                       .arg(n(c.lines), n(c.found), n(c.notFound), n(c.refused));
    if (c.failedRequests > 0)
        text += QStringLiteral(" (%1 without an answer)").arg(n(c.failedRequests));
    text += QStringLiteral("; %1 requests, %2 retries").arg(n(c.requests), n(c.retries));
    if (c.savedRequests > 0)
        text += QStringLiteral(", %1 saved by --dedupe").arg(n(c.savedRequests));
    // Guards against a zero time; under 10 lines/s one decimal shows (2.5), otherwise a whole
    // number (37).
    const double rate = seconds > 0 ? double(c.lines) / seconds : 0;
    text += QStringLiteral("; %1 s, %2 lines/s; %3 USD at %4 per 1,000 requests")
                .arg(QString::number(seconds, 'f', 1), QString::number(rate, 'f', rate < 10 ? 1 : 0),
                     costText(), money::formatPrice(pricePer1000));
    return text;
}

QByteArray RunReport::json() const
{
    const RunCounts &c = counts;
    const auto item = [](const char *key, const QByteArray &value) -> QByteArray {
        return QByteArray("  \"") + key + "\": " + value;
    };
    // JSON numbers are plain digits, without the grouping line() uses.
    const auto number = [](qint64 v) { return QByteArray::number(v); };
    const QList<QByteArray> items{
        item("lines", number(c.lines)),
        item("found", number(c.found)),
        item("not_found", number(c.notFound)),
        item("refused", number(c.refused)),
        item("failed_requests", number(c.failedRequests)),
        item("retries", number(c.retries)),
        item("requests", number(c.requests)),
        item("saved_requests", number(c.savedRequests)),
        item("seconds", QByteArray::number(seconds, 'f', 3)),
        item("cost_usd", costText().toLatin1()),
    };
    // Each item on its own line, indented two spaces, with a line break after the closing brace.
    return "{\n" + items.join(",\n") + "\n}\n";
}

} // namespace trajetix
