/*
 * Converts dollar text to integer prices in ten-thousandths of a dollar and back, and turns a
 * request count and a price per thousand requests into a cost in cents. Each step uses integer
 * arithmetic only: parsing builds the whole and fractional parts digit by digit, and formatting
 * and the cost split values with division and remainder.
 */
#include "batch/Money.h"

namespace trajetix {

namespace money {

std::optional<qint64> parseDollars(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(t) : QStringView(t).left(point);
    const QStringView decimals = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
    // Rejects text with both halves empty ("" or "." alone), more than six whole digits, or more
    // than four decimals; ".5" and "5." pass.
    if ((whole.isEmpty() && decimals.isEmpty()) || whole.size() > 6 || decimals.size() > 4)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : whole) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    qint64 fraction = 0;
    // Decimals are padded to four digits, so "4.125" gives fraction 1250 and price 4 * 10000 +
    // 1250 = 41250.
    for (int i = 0; i < 4; ++i) {
        const QChar c = i < decimals.size() ? decimals.at(i) : QChar(u'0');
        if (c < u'0' || c > u'9')
            return std::nullopt;
        fraction = fraction * 10 + (c.unicode() - u'0');
    }
    const qint64 price = value * Unit + fraction;
    if (price > 100000 * Unit)
        return std::nullopt;
    return price;
}

QString formatPrice(qint64 price)
{
    // For 41250 the remainder 1250 is formatted as "1250" and chopped to "125", giving "4.125";
    // 50000 gives "0000", chopped to "00", so "5.00".
    QString decimals = QStringLiteral("%1").arg(price % Unit, 4, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return QString::number(price / Unit) + u'.' + decimals;
}

// Example: 2470 requests at 50000 give (123500000 + 50000) / 100000 = 1235 cents, written "12.35";
// the added 50000 rounds a half cent up.
QString costText(qint64 requests, qint64 pricePer1000)
{
    // requests * price / 1000 ten-thousandths of a dollar, i.e. / 100,000 cents.
    const qint64 cents = (requests * pricePer1000 + 50000) / 100000;
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace money

} // namespace trajetix
