#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace trajetix {

// The program's 8-bit code page for text files without a byte-order mark (the
// address file, the result file, the settings file): Windows-1252, written with the
// platform's best-fit table (CodePage1252.txt).
namespace codepage {

// Never fails: the five bytes Windows-1252 leaves undefined become the C1 control
// characters of the same value, so every byte survives a decode/encode round trip.
QString decode(QByteArrayView bytes);

// One byte per character: a character of the code page as itself, another one as
// its best fit where the table has one (Ł as L, α as a, ∞ as 8), else '?'. A
// character outside the Basic Multilingual Plane (a surrogate pair) is one '?', and
// so is an unpaired surrogate.
QByteArray encode(QStringView text);

} // namespace codepage
} // namespace trajetix
