/*
 * Checks the single-byte code page conversion in both directions against its own data file.
 * Decoding must give one character per byte, so all 256 bytes survive a round trip. Encoding must
 * map each character the table lists to its byte, turn close equivalents into a nearby byte, and
 * write a question mark for anything else. The table-driven rows come from readTable, which drops
 * the whole table on any malformed line, so those rows then fail on the count of 256 rather than
 * running on partial data.
 */
#include <QtTest>

#include "i18n/CodePage.h"

#include <QFile>
#include <QSet>

using namespace trajetix;

namespace {

// One line of the code page's data file: a byte and the code points written as it,
// the byte's own character first.
struct TableLine {
    uchar byte = 0;
    QList<char16_t> codePoints;
};

// Read here on its own, not through the build's generator, so a fault in either
// shows as a difference.
QList<TableLine> readTable()
{
    QList<TableLine> lines;
    QFile file(QStringLiteral(TRAJETIX_CODEPAGE_TABLE));
    // A file that cannot be opened gives an empty list, which the callers' size or emptiness
    // checks then catch.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // simplified folds runs of blanks and tabs into single spaces, so split(' ') yields no
        // empty fields: "80  20AC" gives the two fields "80" and "20AC".
        const QList<QByteArray> fields = line.simplified().split(' ');
        TableLine entry;
        bool ok = false;
        // The first field is the byte, in hexadecimal without a prefix; its ok flag also gates the
        // loop below.
        entry.byte = uchar(fields.first().toUInt(&ok, 16));
        // The loop stops at the first field that fails to parse, with ok left false.
        for (qsizetype i = 1; ok && i < fields.size(); ++i)
            entry.codePoints.append(char16_t(fields.at(i).toUInt(&ok, 16)));
        // A bad field, or a byte with no code point after it, discards the whole table rather than
        // keeping part of it.
        if (!ok || entry.codePoints.isEmpty())
            return {};
        lines.append(entry);
    }
    return lines;
}

// Builds the string one UTF-16 unit per code point; the table's values are held as char16_t, so
// each is a single unit.
QString characters(const QList<char16_t> &codePoints)
{
    QString text;
    for (const char16_t c : codePoints)
        text.append(QChar(c));
    return text;
}

} // namespace

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips();
    void decodesWindows1252_data();
    void decodesWindows1252();
    void encodesWithCloseEquivalents_data();
    void encodesWithCloseEquivalents();
    void encodesEveryMappingOfTheTable_data();
    void encodesEveryMappingOfTheTable();
    void writesQuestionMarkWithoutMapping_data();
    void writesQuestionMarkWithoutMapping();
};

void TestCodePage::everyByteRoundTrips()
{
    // Every byte value from 0 to 255 in order, so a byte the decoder dropped or merged would
    // change the size or break the round trip.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = codepage::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(codepage::encode(text), all);
}

void TestCodePage::decodesWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addRow("latin") << QByteArray("S\xe3o Jos\xe9") << QStringLiteral("São José");
    QTest::addRow("euro and quotes") << QByteArray("\x80 \x93x\x94") << QStringLiteral("€ “x”");
    // Bytes the code page leaves undefined decode to the C1 control with the same number, which
    // keeps the 256-byte round trip lossless.
    QTest::addRow("undefined bytes become C1") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                               << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    // A UTF-8 byte-order mark gets no special handling: its three bytes come back as three
    // characters.
    QTest::addRow("utf-8 mark read as characters") << QByteArray("\xef\xbb\xbf" "A") << QStringLiteral("ï»¿A");
}

void TestCodePage::decodesWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(codepage::decode(bytes), text);
}

void TestCodePage::encodesWithCloseEquivalents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("code page text") << QStringLiteral("Avenida São João, 100 – €") << QByteArray("Avenida S\xe3o Jo\xe3o, 100 \x96 \x80");
    QTest::addRow("polish") << QStringLiteral("Łódź") << QByteArray("L\xf3" "dz");
    QTest::addRow("chinese") << QStringLiteral("北京") << QByteArray("??");
    QTest::addRow("cyrillic") << QStringLiteral("НЕ") << QByteArray("??");
    // A character beyond the basic plane is two UTF-16 units yet yields a single question mark.
    QTest::addRow("emoji is one character") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    // Where the platform's table and a transliteration part ways.
    QTest::addRow("greek letters") << QStringLiteral("αΣβ") << QByteArray("aS\xdf");
    // The combining accent after e is encoded as a byte of its own rather than merged into a
    // composed letter.
    QTest::addRow("combining accent") << QStringLiteral("e\u0301") << QByteArray("e\xb4");
    // A character with no byte of its own can take a nearby one: here "≤" becomes "=".
    QTest::addRow("one byte for less-or-equal") << QStringLiteral("1≤2") << QByteArray("1=2");
    QTest::addRow("angstrom sign and micro") << QStringLiteral("\u212B\u03BC") << QByteArray("\xc5\xb5");
    QTest::addRow("no best fit") << QStringLiteral("Ĳŋ\u202FǴ") << QByteArray("????");
}

void TestCodePage::encodesWithCloseEquivalents()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
}

void TestCodePage::encodesEveryMappingOfTheTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uchar>("byte");

    const QList<TableLine> table = readTable();
    // 256 lines means one per byte; a missing file or a malformed line yields 0 here.
    QCOMPARE(table.size(), 256);
    for (const TableLine &line : table)
        QTest::addRow("byte %02X", line.byte) << characters(line.codePoints) << line.byte;
}

void TestCodePage::encodesEveryMappingOfTheTable()
{
    QFETCH(QString, text);
    QFETCH(uchar, byte);
    // Each of a line's characters encodes to the same byte, so a line with three code points gives
    // three copies of it.
    QCOMPARE(codepage::encode(text), QByteArray(text.size(), char(byte)));
    // The first is the byte's own character.
    QCOMPARE(codepage::decode(QByteArray(1, char(byte))), text.left(1));
}

void TestCodePage::writesQuestionMarkWithoutMapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Every code point that any table line names; every other character of the plane must then
    // fall back to a question mark.
    QSet<char16_t> mapped;
    for (const TableLine &line : readTable())
        for (const char16_t c : line.codePoints)
            mapped.insert(c);
    QVERIFY(!mapped.isEmpty());
    QString unmapped;
    // char32_t lets the loop end after 0xFFFF; a char16_t counter would wrap to 0 and never stop.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (!QChar::isSurrogate(c) && !mapped.contains(char16_t(c)))
            unmapped.append(QChar(char16_t(c)));
    QTest::addRow("every other character of the plane") << unmapped << QByteArray(unmapped.size(), '?');

    QTest::addRow("characters beyond the plane, one each")
        << QStringLiteral("\U00010000\U0001F600\U00020000\U000E0001\U0010FFFF") << QByteArray("?????");
    // Unpaired surrogates, high or low, each give one question mark while the letters between them
    // pass through.
    QTest::addRow("unpaired surrogates")
        << QString::fromUtf16(u"\xDC00" "a" u"\xD800" "b" u"\xDBFF") << QByteArray("?a?b?");
    // A low surrogate followed by a high one is not a pair, so each counts as a character of its
    // own.
    QTest::addRow("low before high") << QString::fromUtf16(u"\xDC00\xD800") << QByteArray("??");
}

void TestCodePage::writesQuestionMarkWithoutMapping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "test_codepage.moc"
