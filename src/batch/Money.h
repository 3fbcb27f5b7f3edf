#pragma once

#include <QString>

#include <optional>

namespace trajetix {

// Prices in ten-thousandths of a US dollar, so sums and roundings are exact.
namespace money {

constexpr qint64 Unit = 10000; // one dollar
constexpr qint64 DefaultPricePer1000 = 5 * Unit;

// "5", "5.00", "4.125": at most four decimals, 0 to 100,000 dollars; nullopt otherwise.
std::optional<qint64> parseDollars(const QString &text);
// At least two decimals, more only when the price has them: "5.00", "4.125".
QString formatPrice(qint64 price);
// requests at pricePer1000, rounded to the cent (halves up), as "12.35".
QString costText(qint64 requests, qint64 pricePer1000);

} // namespace money

} // namespace trajetix
