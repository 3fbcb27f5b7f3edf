// The settings file's integer rule against a reference model built on a regular
// expression and plain 64-bit arithmetic.
#include "FuzzSupport.h"

#include "settings/IntegerText.h"

#include <QRegularExpression>

#include <optional>

namespace trajetix::fuzz {

namespace {

// Gives what the integer rule should return for the text, or nullopt where the rule must refuse
// it.
std::optional<int> referenceValue(const QString &text)
{
    // The pattern is anchored, so the whole text must match. It allows leading spaces only, then
    // an optional sign, then either decimal digits or hex digits after $, 0x, 0X, x or X.
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(
        QStringLiteral(" *([+-]?)(?:([0-9]+)|(?:\\$|0[xX]|[xX])([0-9A-Fa-f]+))")));
    const QRegularExpressionMatch match = rule.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const bool hex = match.capturedLength(3) > 0;
    QString digits = match.captured(hex ? 3 : 2);
    // Leading zeros are dropped but one digit is kept. So "0000000042" passes the length test
    // below, and "000" stays "0".
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // At most ten decimal or eight hex digits are allowed, so the 64-bit conversion below cannot
    // overflow.
    if (digits.size() > (hex ? 8 : 10))
        return std::nullopt;
    const qint64 magnitude = digits.toLongLong(nullptr, hex ? 16 : 10);
    if (hex) {
        // Hex is taken as a 32-bit pattern that wraps instead of being range-checked. "$FFFFFFFF"
        // gives -1, and "-$1" also gives -1.
        const quint32 pattern = quint32(magnitude);
        return qint32(negative ? 0u - pattern : pattern);
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // A decimal value must fit int32: "-2147483648" is accepted and "2147483648" is refused.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

} // namespace

FUZZ_TARGET(integer_text, data)
{
    Input input(data);
    const quint8 how = input.byte();
    const QString text = textFromBytes(input.rest(), how);

    const std::optional<int> expected = referenceValue(text);
    try {
        const int value = strToInt(text);
        FUZZ_CHECK(expected.has_value(), u"accepted " + show(text) + u" as " + QString::number(value));
        FUZZ_CHECK(value == *expected, show(text) + u" gave " + QString::number(value) + u" expected " +
                                           QString::number(*expected));
    } catch (const SettingsError &error) {
        FUZZ_CHECK(!expected.has_value(),
                   u"refused " + show(text) + u" expected " + QString::number(expected.value_or(0)));
        // A refusal must carry exactly this message, which quotes the text as given.
        const QString message = u'\'' + text + u"' is not a valid integer value for Integer type";
        FUZZ_CHECK(error.message() == message, u"message " + show(error.message()));
    }
}

} // namespace trajetix::fuzz
