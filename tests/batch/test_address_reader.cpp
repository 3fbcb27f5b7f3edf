/*
 * Tests AddressReader with byte fixtures written to a temporary folder. Each case writes its bytes
 * with write, opens a reader on them and collects the lines with readAll. readAll turns an Error
 * status into the Failed entry and checks that the reader keeps answering End afterwards. The
 * tables cover encoding choice by byte order mark, line breaks, Ctrl-Z, chunk borders at 64 KiB, a
 * file shortened while read, the per-line length limit and the Ctrl-Z stop report.
 * splitAddressLine is tested on its own.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "batch/AddressReader.h"
#include "batch/Fingerprint.h"

using namespace trajetix;

namespace {

// Builds a UTF-16 fixture behind its byte order mark, FE FF for big-endian and FF FE for
// little-endian. Each 16-bit unit is split high byte first for BE: 'a' (0x0061) gives 00 61 in BE
// and 61 00 in LE. Characters above U+FFFF are already two units in QString, so surrogate pairs
// pass through as pairs.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(bigEndian ? u >> 8 : u & 0xFF));
        bytes.append(char(bigEndian ? u & 0xFF : u >> 8));
    }
    return bytes;
}

// Stands for an Error status in the collected lines; no expected line in the tables equals it.
const QString Failed = QStringLiteral("<read error>");

} // namespace

class TestAddressReader : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readsLines_data();
    void readsLines();
    void longLinesAndChunkBoundaries_data();
    void longLinesAndChunkBoundaries();
    void splitsAtFirstSemicolon_data();
    void splitsAtFirstSemicolon();
    void refusesMissingFileAndFolder();
    void fileCutShortWhileRead_data();
    void fileCutShortWhileRead();
    void lineLimit_data();
    void lineLimit();
    void ctrlZStop_data();
    void ctrlZStop();

  private:
    QString write(const QByteArray &bytes)
    {
        // Each call gets a new name (a0.csv, a1.csv, ...), so no two rows ever share a file.
        const QString name = m_dir.filePath(QStringLiteral("a%1.csv").arg(m_files++));
        QFile f(name);
        // qFatal ends the whole run, since a short write would give every later check the wrong
        // bytes.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write a fixture");
        return name;
    }
    // Every line until the end; a read error is the last entry, shown as Failed.
    static QStringList readAll(AddressReader &reader)
    {
        QStringList lines;
        for (;;) {
            QString line;
            const AddressReader::Status status = reader.readLine(line);
            if (status == AddressReader::Status::End)
                break;
            if (status == AddressReader::Status::Error) {
                lines << Failed;
                break;
            }
            lines << line;
        }
        // After End or Error, one more readLine must give End; anything else adds an entry so the
        // comparison fails.
        QString after;
        if (reader.readLine(after) != AddressReader::Status::End)
            lines << QStringLiteral("<more after the end>");
        return lines;
    }
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestAddressReader::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("encoding");

    // Files without a byte order mark are expected as Windows-1252, and readsLines ties
    // hasByteOrderMark to that.
    const int ansi = int(TextEncoding::Windows1252);
    const int utf8 = int(TextEncoding::Utf8);
    const QStringList abc{QStringLiteral("a;1"), QStringLiteral("b;2"), QStringLiteral("c;3")};

    QTest::addRow("empty file") << QByteArray() << QStringList() << ansi;
    QTest::addRow("three lines, CR LF") << QByteArray("a;1\r\nb;2\r\nc;3\r\n") << abc << ansi;
    QTest::addRow("three lines, last without break") << QByteArray("a;1\r\nb;2\r\nc;3") << abc << ansi;
    QTest::addRow("three lines, LF") << QByteArray("a;1\nb;2\nc;3\n") << abc << ansi;
    // The first of the two final breaks ends c;3 and the second ends an empty line. A single final
    // break adds no line.
    QTest::addRow("two breaks at the end give an empty fourth line")
        << QByteArray("a;1\r\nb;2\r\nc;3\r\n\r\n") << abc + QStringList{QString()} << ansi;
    QTest::addRow("empty lines are lines")
        << QByteArray("\n\na\n") << QStringList{QString(), QString(), QStringLiteral("a")} << ansi;
    QTest::addRow("only a break") << QByteArray("\r\n") << QStringList{QString()} << ansi;
    // A CR not followed by LF is dropped rather than ending the line, so "Rua A\r10" reads as "Rua
    // A10".
    QTest::addRow("lone CR joins the texts")
        << QByteArray("Rua A\r10;B\r\n") << QStringList{QStringLiteral("Rua A10;B")} << ansi;
    QTest::addRow("CR at the end of the file dropped")
        << QByteArray("a;1\r") << QStringList{QStringLiteral("a;1")} << ansi;
    QTest::addRow("CR alone after the last break")
        << QByteArray("a;1\n\r") << QStringList{QStringLiteral("a;1")} << ansi;
    // The LF ends line a, the following CR is dropped as a lone CR, and b makes the second line.
    QTest::addRow("LF CR: the CR opens the next line")
        << QByteArray("a\n\rb") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << ansi;
    QTest::addRow("CR CR LF") << QByteArray("a\r\r\nb")
                              << QStringList{QStringLiteral("a"), QStringLiteral("b")} << ansi;
    // 0x1A ends the whole input at once: the rest of its line and every later line are never
    // returned.
    QTest::addRow("Ctrl-Z ends the input inside a line")
        << QByteArray("a;1\r\nb;2\x1A;junk\r\nc;3\r\n")
        << QStringList{QStringLiteral("a;1"), QStringLiteral("b;2")} << ansi;
    QTest::addRow("Ctrl-Z at the start of a line") << QByteArray("a;1\r\n\x1A"
                                                                 "b;2\r\n")
                                                   << QStringList{QStringLiteral("a;1")} << ansi;
    QTest::addRow("Ctrl-Z first") << QByteArray("\x1A"
                                                "a;1")
                                  << QStringList() << ansi;
    QTest::addRow("NUL is kept") << QByteArray("a\0b\n", 4)
                                 << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b")} << ansi;
    QTest::addRow("nothing trimmed") << QByteArray(" a ; b \t\n") << QStringList{QStringLiteral(" a ; b \t")}
                                     << ansi;
    // 0x80 reads as the euro sign, while 0x81, which Windows-1252 leaves undefined, comes out as
    // U+0081.
    QTest::addRow("Windows-1252 text") << QByteArray("S\xe3o Paulo;\x80 \x81\n")
                                       << QStringList{QStringLiteral("São Paulo;€ \u0081")} << ansi;
    // Without a mark, the UTF-8 bytes C3 A3 read as the two Windows-1252 letters Ã and £.
    QTest::addRow("UTF-8 without mark is Windows-1252")
        << QByteArray("S\xc3\xa3o") << QStringList{QStringLiteral("SÃ£o")} << ansi;
    // EF BB without BF is no mark, so those two bytes are text.
    QTest::addRow("partial mark is Windows-1252")
        << QByteArray("\xEF\xBB;x") << QStringList{QStringLiteral("ï»;x")} << ansi;

    QTest::addRow("UTF-8 mark is not text")
        << QByteArray("\xEF\xBB\xBFS\xc3\xa3o;\xe5\x8c\x97\xe4\xba\xac\r\n\xc5\x81\xc3\xb3"
                      "d\xc5\xba")
        << QStringList{QStringLiteral("São;北京"), QStringLiteral("Łódź")} << utf8;
    QTest::addRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << QStringList() << utf8;
    QTest::addRow("UTF-8 four-byte character") << QByteArray("\xEF\xBB\xBF\xf0\x9f\x98\x80;x")
                                               << QStringList{QStringLiteral("\U0001F600;x")} << utf8;
    // Invalid UTF-8 stops the reading at the line that holds it: a;1 comes back, then Error, and
    // c;3 is never reached.
    QTest::addRow("invalid UTF-8 after the mark ends the reading")
        << QByteArray("\xEF\xBB\xBF"
                      "a;1\n\xff;2\nc;3\n")
        << QStringList{QStringLiteral("a;1"), Failed} << utf8;
    QTest::addRow("UTF-8 cut at the end") << QByteArray("\xEF\xBB\xBF"
                                                        "a;1\n\xe5\x8c")
                                          << QStringList{QStringLiteral("a;1"), Failed} << utf8;
    // C3 opens a two-byte sequence, and the CR between it and A9 breaks it even though lone CRs
    // are dropped. The line fails rather than giving é.
    QTest::addRow("a CR cannot mend a broken sequence")
        << QByteArray("\xEF\xBB\xBF\xc3\r\xa9") << QStringList{Failed} << utf8;
    // Only the leading mark is consumed; a further EF BB BF, at the start or later, reads as
    // U+FEFF.
    QTest::addRow("UTF-8 mark twice: the second is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a;1\n\xEF\xBB\xBF"
                      "b;2")
        << QStringList{QStringLiteral("\uFEFFa;1"), QStringLiteral("\uFEFFb;2")} << utf8;
    // Ctrl-Z stops the input before the FF byte is decoded, so no error is reported.
    QTest::addRow("invalid UTF-8 after Ctrl-Z is never read") << QByteArray("\xEF\xBB\xBF"
                                                                            "a\x1A\xff")
                                                              << QStringList{QStringLiteral("a")} << utf8;

    // The same text in both byte orders, with a lone CR dropped, an empty line, and a surrogate
    // pair in the last line.
    const QString text = QStringLiteral("Łódź;北京\r\nRua\rA;B\n\n\U0001F600;x");
    const QStringList textLines{QStringLiteral("Łódź;北京"), QStringLiteral("RuaA;B"), QString(),
                                QStringLiteral("\U0001F600;x")};
    QTest::addRow("UTF-16 LE") << utf16(text, false) << textLines << int(TextEncoding::Utf16LE);
    QTest::addRow("UTF-16 BE") << utf16(text, true) << textLines << int(TextEncoding::Utf16BE);
    QTest::addRow("UTF-16 Ctrl-Z") << utf16(QStringLiteral("a;1\r\nb\x1A\r\nc"), false)
                                   << QStringList{QStringLiteral("a;1"), QStringLiteral("b")}
                                   << int(TextEncoding::Utf16LE);
    // Breaks are found in 16-bit units, not bytes: U+0A0D holds the bytes 0D 0A but is one
    // character.
    QTest::addRow("UTF-16 units holding break bytes are text")
        << utf16(QStringLiteral("\u0a0d;\u0d0a"), false) << QStringList{QStringLiteral("\u0a0d;\u0d0a")}
        << int(TextEncoding::Utf16LE);
    QTest::addRow("UTF-16 unpaired surrogate")
        << utf16(QStringLiteral("a\n") + QChar(0xD800) + QStringLiteral("b\n"), false)
        << QStringList{QStringLiteral("a"), Failed} << int(TextEncoding::Utf16LE);
    // The odd byte leaves half a unit at the end, so the reading fails after line a and b is not
    // returned.
    QTest::addRow("UTF-16 lone byte at the end")
        << utf16(QStringLiteral("a\nb"), true) + 'x' << QStringList{QStringLiteral("a"), Failed}
        << int(TextEncoding::Utf16BE);
    QTest::addRow("UTF-16 mark twice: the second is text")
        << utf16(QStringLiteral("\uFEFFa;1\n\uFEFFb;2"), false)
        << QStringList{QStringLiteral("\uFEFFa;1"), QStringLiteral("\uFEFFb;2")}
        << int(TextEncoding::Utf16LE);
    // A file of only FF FE is UTF-16 LE with no lines.
    QTest::addRow("UTF-16 mark only")
        << QByteArray("\xFF\xFE") << QStringList() << int(TextEncoding::Utf16LE);
}

void TestAddressReader::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, encoding);
    AddressReader reader;
    QVERIFY(reader.open(write(bytes)));
    QCOMPARE(int(reader.encoding()), encoding);
    QCOMPARE(reader.hasByteOrderMark(), encoding != int(TextEncoding::Windows1252));
    QCOMPARE(readAll(reader), lines);
}

void TestAddressReader::longLinesAndChunkBoundaries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The rows assume the reader takes 64 KiB at a time, and put breaks, characters and Ctrl-Z on
    // those borders.
    constexpr int Chunk = 64 * 1024;

    const QByteArray longText(5 * Chunk + 17, 'x');
    QTest::addRow("a line longer than several chunks")
        << QByteArray("o;" + longText + "\r\nlast")
        << QStringList{QStringLiteral("o;") + QString::fromLatin1(longText), QStringLiteral("last")};
    // Chunk - 1 letters make the CR the last byte of the first chunk and the LF the first byte of
    // the second.
    QByteArray crlf(Chunk - 1, 'a');
    crlf += "\r\nb";
    QTest::addRow("CR LF across a chunk boundary")
        << crlf << QStringList{QString(Chunk - 1, u'a'), QStringLiteral("b")};
    // Chunk letters fill the first chunk exactly, so Ctrl-Z is the second chunk's first byte.
    QByteArray ctrlZ(Chunk, 'a');
    ctrlZ += "\x1A\nb";
    QTest::addRow("Ctrl-Z opening the second chunk") << ctrlZ << QStringList{QString(Chunk, u'a')};
    // 3 mark bytes plus Chunk - 4 letters are Chunk - 1 bytes. E5 is therefore the first chunk's
    // last byte, and 8C 97 open the next.
    QByteArray utf8("\xEF\xBB\xBF");
    utf8 += QByteArray(Chunk - 4, 'a');
    utf8 += "\xe5\x8c\x97\nb";
    QTest::addRow("UTF-8 character across a chunk boundary")
        << utf8 << QStringList{QString(Chunk - 4, u'a') + QStringLiteral("北"), QStringLiteral("b")};
    // 2 mark bytes plus Chunk units of 2 bytes each put the line's surrogate pair past two chunk
    // borders.
    QByteArray units("\xFF\xFE");
    for (int i = 0; i < Chunk; ++i)
        units += QByteArray("a\0", 2);
    units += QByteArray("\x3d\xd8\x00\xde\n\0z\0", 8); // U+1F600 as a surrogate pair
    QTest::addRow("UTF-16 line over chunks")
        << units << QStringList{QString(Chunk, u'a') + QStringLiteral("\U0001F600"), QStringLiteral("z")};
}

void TestAddressReader::longLinesAndChunkBoundaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    AddressReader reader;
    QVERIFY(reader.open(write(bytes)));
    QCOMPARE(readAll(reader), lines);
}

void TestAddressReader::splitsAtFirstSemicolon_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addRow("A;B") << QStringLiteral("A;B") << QStringLiteral("A") << QStringLiteral("B");
    QTest::addRow("A;B;C") << QStringLiteral("A;B;C") << QStringLiteral("A") << QStringLiteral("B;C");
    // Without a semicolon, the whole line is the destination and the origin is empty.
    QTest::addRow("no semicolon") << QStringLiteral("AB") << QString() << QStringLiteral("AB");
    QTest::addRow(";B") << QStringLiteral(";B") << QString() << QStringLiteral("B");
    QTest::addRow("A;") << QStringLiteral("A;") << QStringLiteral("A") << QString();
    QTest::addRow("empty line") << QString() << QString() << QString();
    QTest::addRow("blanks kept") << QStringLiteral(" A ; B ") << QStringLiteral(" A ")
                                 << QStringLiteral(" B ");
    // No quoting is understood: the first semicolon splits the line even inside quotes.
    QTest::addRow("quotes kept") << QStringLiteral("\"A;x\";B") << QStringLiteral("\"A")
                                 << QStringLiteral("x\";B");
}

void TestAddressReader::splitsAtFirstSemicolon()
{
    QFETCH(QString, line);
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    const AddressPair pair = splitAddressLine(line);
    QCOMPARE(pair.origin, origin);
    QCOMPARE(pair.destination, destination);
}

void TestAddressReader::refusesMissingFileAndFolder()
{
    AddressReader reader;
    // open refuses a missing file, a folder and the empty name, and leaves the reader closed.
    QVERIFY(!reader.open(m_dir.filePath(QStringLiteral("missing.csv"))));
    QVERIFY(!reader.isOpen());
    QVERIFY(!reader.open(m_dir.path()));
    QVERIFY(!reader.isOpen());
    QVERIFY(!reader.open(QString()));
}

void TestAddressReader::fileCutShortWhileRead_data()
{
    QTest::addColumn<qint64>("keep");
    QTest::addColumn<QStringList>("lines");
    constexpr int Chunk = 64 * 1024;
    // A first line that fills the first chunk, then lines of 9 bytes ("l000001\r\n" ...).
    QTest::addRow("emptied") << qint64(0) << QStringList{QString(Chunk - 2, u'a'), Failed};
    // Chunk + 9 * 2 + 4 keeps the first chunk, l000001 and l000002 (9 bytes each), and 4 bytes of
    // l000003. The partial line is not returned.
    QTest::addRow("cut in the middle of a line")
        << qint64(Chunk + 9 * 2 + 4)
        << QStringList{QString(Chunk - 2, u'a'), QStringLiteral("l000001"), QStringLiteral("l000002"),
                       Failed};
    // Cut exactly after l000002's break, the reading still ends in Error, since the file is
    // shorter than it was at open.
    QTest::addRow("cut after a line break")
        << qint64(Chunk + 9 * 2)
        << QStringList{QString(Chunk - 2, u'a'), QStringLiteral("l000001"), QStringLiteral("l000002"),
                       Failed};
}

void TestAddressReader::fileCutShortWhileRead()
{
    QFETCH(qint64, keep);
    QFETCH(QStringList, lines);
    // Chunk - 2 letters plus CR LF make the first line exactly one chunk.
    QByteArray bytes(64 * 1024 - 2, 'a');
    bytes += "\r\n";
    // 100 lines of 9 bytes follow, numbered l000001 to l000100.
    for (int i = 1; i <= 100; ++i)
        bytes += QByteArray("l") + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    const QString name = write(bytes);
    AddressReader reader;
    QVERIFY(reader.open(name));
    // The first chunk is in hand; the rest of the file goes.
    QVERIFY(QFile::resize(name, keep));
    QCOMPARE(readAll(reader), lines);
}

void TestAddressReader::lineLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit"); // bytes of a line's text in UTF-8
    QTest::addColumn<int>("cut");   // lines over it

    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray ascii("a;1\r\nbb;22\r\nccc;333\r\n");
    // The UTF-8 line lengths are 3, 5 and 7, so limit 3 cuts two lines and limit 5 cuts one.
    QTest::addRow("ASCII, limit 3") << ascii << 3 << 2;
    QTest::addRow("ASCII, limit 5") << ascii << 5 << 1;
    QTest::addRow("ASCII, limit 7: none") << ascii << 7 << 0;
    // Lone CRs are dropped before the length is taken: "ab;c" is 4 bytes, "ab;cd" is 5.
    QTest::addRow("CRs do not count") << QByteArray("a\r\r\r\r\rb;c\r\n") << 4 << 0;
    QTest::addRow("CRs do not count, the rest does") << QByteArray("a\r\r\r\r\rb;cd\r\n") << 4 << 1;
    // E3 is ã (2 bytes in UTF-8) and 80 is € (3 bytes), so the first line is 3 * 2 + 1 + 2 * 3 =
    // 13 bytes, over 8. x;y is 3.
    QTest::addRow("Windows-1252 letters of two and three bytes")
        << QByteArray("\xe3\xe3\xe3;\x80\x80\r\nx;y") << 8 << 1;
    // Two 4-byte characters and ";x" make 10 bytes. A limit of 5 keeps one emoji, since a
    // character is never split.
    QTest::addRow("UTF-8 four-byte characters") << mark + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80;x\r\n" << 5 << 1;
    // E9 is é, 2 bytes in UTF-8, so 70000 of them make 140000 bytes. Both long lines are cut and
    // short;line is not.
    QTest::addRow("long lines over several chunks")
        << QByteArray(200000, 'a') + ";b\r\nshort;line\r\n" + QByteArray(70000, '\xe9') + "\r\n"
        << 8000 << 2;
    // 30000 euro signs of 3 bytes each (90000 bytes) run over a chunk border that falls inside one
    // of their sequences.
    QTest::addRow("UTF-8 sequences across chunk borders")
        << mark + QByteArray(65534, 'a') + QString(30000, QChar(0x20AC)).toUtf8() + "\r\nend" << 8000 << 1;
    // 40000 letters and 20000 pairs make 240000 bytes of UTF-16, so pairs cross chunk borders. In
    // UTF-8 the line is 40000 + 4 * 20000 = 120000 bytes.
    QString pairs(40000, u'a');
    for (int i = 0; i < 20000; ++i)
        pairs += QStringLiteral("\U0001F600");
    QTest::addRow("UTF-16 pairs over chunks") << utf16(pairs + QStringLiteral("\nz"), false) << 8000 << 1;
    // The 9000 CRs and the later lone CR are all dropped, leaving "abc", which fits the limit of 3
    // exactly.
    QTest::addRow("UTF-16 BE, CRs inside")
        << utf16(QString(9000, u'\r') + QStringLiteral("ab\rc"), true) << 3 << 0;
    // Ctrl-Z ends the 100000-letter line, which is still cut at the limit, and "rest" is never
    // read.
    QTest::addRow("Ctrl-Z in a long line") << QByteArray(100000, 'a') + "\x1Arest\r\n" << 8000 << 1;
    QTest::addRow("long last line without a break")
        << QByteArray("x;y\n") + QByteArray(100000, 'z') << 8000 << 1;
    // What a line held whole would fail on, a long one fails on too.
    QTest::addRow("invalid UTF-8 far into a long line")
        << mark + QByteArray(100000, 'a') + "\xff\r\nx" << 8000 << 0;
    // As in the row above, the first readLine already gives Error for both readers, so no line is
    // counted as cut.
    QTest::addRow("UTF-8 cut at the end of a long line")
        << mark + QByteArray(100000, 'a') + "\xe2\x82" << 8000 << 0;
    QTest::addRow("a CR inside a sequence of a long line")
        << mark + QByteArray(100000, 'a') + "\xc3\r\xa9" << 8000 << 0;
    QTest::addRow("UTF-16 unpaired surrogate far into a long line")
        << utf16(QString(50000, u'a') + QChar(0xDC00) + QStringLiteral("\nz"), false) << 8000 << 0;
    QTest::addRow("UTF-16 pair split by a CR in a long line")
        << utf16(QString(50000, u'a') + QChar(0xD83D) + u'\r' + QChar(0xDE00), false) << 8000 << 0;
}

void TestAddressReader::lineLimit()
{
    // Each line reads as it would whole, unless its text is longer than the limit in UTF-8:
    // then the longest run of whole characters that fits, with the whole line's fingerprint
    // and length.
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(int, cut);
    const QString name = write(bytes);
    // whole reads without a limit and gives the reference text. limited must match it line by line
    // in status, number and fingerprint.
    AddressReader whole;
    QVERIFY(whole.open(name));
    AddressReader limited;
    QVERIFY(limited.open(name));
    limited.setLineLimit(limit);
    int cutLines = 0;
    for (;;) {
        QString full;
        QString line;
        const AddressReader::Status status = whole.readLine(full);
        QCOMPARE(limited.readLine(line), status);
        if (status != AddressReader::Status::Line)
            break;
        const AddressReader::LineInfo &info = limited.lastLine();
        QCOMPARE(info.number, whole.lastLine().number);
        // The fingerprint is of the whole line even when the returned text was cut.
        QCOMPARE(info.fingerprint, Fingerprint::ofText(full));
        const qsizetype length = full.toUtf8().size();
        QCOMPARE(info.cut, length > limit);
        if (!info.cut) {
            QCOMPARE(line, full);
            continue;
        }
        ++cutLines;
        QCOMPARE(info.length, qint64(length));
        QString fits;
        // Builds the expected prefix from whole characters, a surrogate pair taken as one, while
        // the UTF-8 size stays within limit.
        for (qsizetype i = 0; i < full.size();) {
            const qsizetype width = full.at(i).isHighSurrogate() ? 2 : 1;
            if ((fits + full.mid(i, width)).toUtf8().size() > limit)
                break;
            fits += full.mid(i, width);
            i += width;
        }
        QVERIFY2(line == fits,
                 qPrintable(QStringLiteral("%1 characters, expected %2").arg(line.size()).arg(fits.size())));
    }
    QCOMPARE(cutLines, cut);
    // A Ctrl-Z stop is reported alike with and without a limit.
    QCOMPARE(limited.ctrlZStop().has_value(), whole.ctrlZStop().has_value());
}

void TestAddressReader::ctrlZStop_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("line"); // 0: no Ctrl-Z
    QTest::addColumn<qint64>("bytesNotRead");

    QTest::addRow("none") << QByteArray("a;1\r\nb;2\r\n") << 0 << qint64(0) << qint64(0);
    // bytesNotRead counts the bytes after the Ctrl-Z: ";c\r\n" plus "d;4\r\n" is 9.
    QTest::addRow("inside line 2") << QByteArray("a;1\r\nb;2\x1A;c\r\nd;4\r\n") << 0 << qint64(2)
                                   << qint64(9);
    QTest::addRow("opening line 2") << QByteArray("a;1\r\n\x1A"
                                                  "b")
                                    << 0 << qint64(2) << qint64(1);
    QTest::addRow("the last byte") << QByteArray("a;1\x1A") << 0 << qint64(1) << qint64(0);
    QTest::addRow("after a line of CRs") << QByteArray("a\n\r\r\x1Axy") << 0 << qint64(2) << qint64(2);
    QTest::addRow("in the second chunk")
        << QByteArray(70000, 'a') + "\n\x1A" + QByteArray(10, 'z') << 0 << qint64(2) << qint64(10);
    QTest::addRow("in a long line") << QByteArray("x\n") + QByteArray(100000, 'a') + "\x1A" +
                                           QByteArray(7, 'z')
                                    << 8000 << qint64(2) << qint64(7);
    // bytesNotRead counts bytes, not characters: "xy" in UTF-16 is 4 bytes.
    QTest::addRow("UTF-16") << utf16(QStringLiteral("a;1\n\x1Axy"), false) << 0 << qint64(2) << qint64(4);
    QTest::addRow("UTF-16 in the second chunk, odd border")
        << utf16(QString(40000, u'a') + QStringLiteral("\x1Axyz"), true) + 'q' << 0 << qint64(1) << qint64(7);
}

void TestAddressReader::ctrlZStop()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(qint64, line);
    QFETCH(qint64, bytesNotRead);
    AddressReader reader;
    QVERIFY(reader.open(write(bytes)));
    reader.setLineLimit(limit);
    // The lines themselves are checked by other tests; here only the stop is examined, after
    // reading to the end.
    readAll(reader);
    QCOMPARE(reader.ctrlZStop().has_value(), line > 0);
    if (line == 0)
        return;
    QCOMPARE(reader.ctrlZStop()->line, line);
    QCOMPARE(reader.ctrlZStop()->bytesNotRead, bytesNotRead);
}

QTEST_GUILESS_MAIN(TestAddressReader)
#include "test_address_reader.moc"
