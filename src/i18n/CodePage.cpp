#include "i18n/CodePage.h"

#include <array>

namespace trajetix::codepage {

namespace {

struct Mapping {
    char16_t codePoint;
    uchar byte;
};

#include "CodePage1252.inc"

// The whole Basic Multilingual Plane at one byte per code point: encoding long
// texts is a lookup per character.
const std::array<uchar, 0x10000> &byteOf()
{
    static const std::array<uchar, 0x10000> table = [] {
        std::array<uchar, 0x10000> result;
        result.fill(uchar('?'));
        for (const Mapping &mapping : bestFit)
            result[mapping.codePoint] = mapping.byte;
        return result;
    }();
    return table;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = QChar(byteCharacters[uchar(b)]);
    return text;
}

QByteArray encode(QStringView text)
{
    const auto &table = byteOf();
    QByteArray out(text.size(), Qt::Uninitialized);
    char *next = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Surrogates are not in the table, so either half alone gives '?' too.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        *next++ = char(table[c.unicode()]);
    }
    out.truncate(next - out.data());
    return out;
}

} // namespace trajetix::codepage
