/*
 * Tests ProfileFile, which reads and writes key=value lines under [section] headers in one
 * settings file, by comparing exact file bytes. init gives each test a fresh temporary folder,
 * where config.ini is set up and inspected through the writeFile and readFile helpers. Reading
 * covers case-insensitive names, blank trimming, quote removal, line-ending variants, encoding
 * chosen by byte-order mark and a length cut. Writing covers where new lines go, which bytes stay
 * untouched and which encoding is kept. The remaining tests check error messages, file modes,
 * links and rewriting the file in place when its folder is read-only.
 */
#include <QtTest>

#include "settings/ProfileFile.h"

#include "support/FileModes.h"
#include "support/PermissionScope.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace trajetix;

namespace {

// Writes each UTF-16 code unit of text as two bytes, low byte first when littleEndian, so 'A'
// (0x0041) gives 41 00 or 00 41. A character outside the basic plane is two code units, so it
// comes out as its surrogate pair.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        if (littleEndian)
            bytes.append(low).append(high);
        else
            bytes.append(high).append(low);
    }
    return bytes;
}

QByteArray utf16le(const QString &text)
{
    // FF FE at the start marks the bytes as UTF-16 little-endian.
    return QByteArray("\xFF\xFE") + utf16(text, true);
}

QByteArray utf16be(const QString &text)
{
    // FE FF at the start marks the bytes as UTF-16 big-endian.
    return QByteArray("\xFE\xFF") + utf16(text, false);
}

// Returns the SettingsError message of a failed write, or "(no error)" so that a write expected to
// fail but succeeding shows up in the comparison.
QString writeError(ProfileFile &file, const QString &section, const QString &key, const QString &value)
{
    try {
        file.writeString(section, key, value);
    } catch (const SettingsError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class TestProfileFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readsValues_data();
    void readsValues();
    void readsDefaultWithoutFile();

    void writesValues_data();
    void writesValues();
    void writesFiveKeysInOrder();
    void rejectsInvalidNames_data();
    void rejectsInvalidNames();

    void readOnlyFileIsReportedAndKept();
    void missingFolderIsReported();
    void folderNameIsReported();
    void relativeNameIsReportedInFull();

    void createdFileIsOwnerOnly();
    void keepsPermissionsAndLeavesNoTempFile();
    void symbolicLinkStaysLink();
    void hardLinksStayLinked();
    void rewritesInPlaceWhenFolderIsReadOnly();
    void unwritableFolderWithoutFileIsReported();

private:
    // Replaced by init before every test, so each test starts in an empty folder; the
    // QTemporaryDir being replaced removes its folder and contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestProfileFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestProfileFile::readsValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString dados = QStringLiteral("DADOS");
    const QString idioma = QStringLiteral("idioma");
    const QString chave = QStringLiteral("chaveapigoogle");
    const QString none = QStringLiteral("<default>");

    // Section and key names match without regard to case, whether the difference is in the file or
    // in the names the caller passes.
    QTest::addRow("plain") << QByteArray("[DADOS]\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("section in other case") << QByteArray("[dados]\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("key in other case") << QByteArray("[DADOS]\r\nIdIoMa=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("caller asks in other case") << QByteArray("[DADOS]\r\nidioma=1\r\n") << QStringLiteral("Dados") << QStringLiteral("IDIOMA") << QStringLiteral("1");
    // Blanks and tabs around the key, the equals sign and the value are trimmed, but blanks inside
    // the value are kept.
    QTest::addRow("blanks and tabs around value") << QByteArray("[DADOS]\r\nidioma= \t 1 \t \r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("blanks around key and equals") << QByteArray("[DADOS]\r\n \t idioma \t= 1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("inner blanks kept") << QByteArray("[DADOS]\r\nchaveapigoogle= a \t b \r\n") << dados << chave << QStringLiteral("a \t b");
    QTest::addRow("blanks around section line") << QByteArray("  [DADOS]  \r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("blanks inside brackets") << QByteArray("[ DADOS ]\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("text after bracket") << QByteArray("[DADOS] ; mine\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    // One matching pair of single or double quotes around the trimmed value is removed. Unmatched,
    // mixed and inner quotes stay, and stripping only the outer pair of ""a"" leaves "a".
    QTest::addRow("double quotes removed") << QByteArray("[DADOS]\r\nchaveapigoogle=\"a b\"\r\n") << dados << chave << QStringLiteral("a b");
    QTest::addRow("single quotes removed") << QByteArray("[DADOS]\r\nchaveapigoogle='a b'\r\n") << dados << chave << QStringLiteral("a b");
    QTest::addRow("quotes inside blanks") << QByteArray("[DADOS]\r\nchaveapigoogle=  \" a \"  \r\n") << dados << chave << QStringLiteral(" a ");
    QTest::addRow("only one pair removed") << QByteArray("[DADOS]\r\nchaveapigoogle=\"\"a\"\"\r\n") << dados << chave << QStringLiteral("\"a\"");
    QTest::addRow("quote pair alone") << QByteArray("[DADOS]\r\nchaveapigoogle=''\r\n") << dados << chave << QString();
    QTest::addRow("mixed quotes kept") << QByteArray("[DADOS]\r\nchaveapigoogle=\"a'\r\n") << dados << chave << QStringLiteral("\"a'");
    QTest::addRow("opening quote only kept") << QByteArray("[DADOS]\r\nchaveapigoogle=\"a\r\n") << dados << chave << QStringLiteral("\"a");
    QTest::addRow("single quote character kept") << QByteArray("[DADOS]\r\nchaveapigoogle=\"\r\n") << dados << chave << QStringLiteral("\"");
    QTest::addRow("inner quotes kept") << QByteArray("[DADOS]\r\nchaveapigoogle=a\"b\"\r\n") << dados << chave << QStringLiteral("a\"b\"");
    QTest::addRow("empty value") << QByteArray("[DADOS]\r\nidioma=\r\n") << dados << idioma << QString();
    QTest::addRow("equals in value") << QByteArray("[DADOS]\r\nchaveapigoogle=a=b\r\n") << dados << chave << QStringLiteral("a=b");
    QTest::addRow("semicolon in value") << QByteArray("[DADOS]\r\nchaveapigoogle=a ; b\r\n") << dados << chave << QStringLiteral("a ; b");
    QTest::addRow("backslashes and commas") << QByteArray("[DADOS]\r\ncaminhoenderecos=C:\\a,b\\\r\n") << dados << QStringLiteral("caminhoenderecos") << QStringLiteral("C:\\a,b\\");
    // A key counts only inside the first section with that name, before the next header. A line
    // before any header, a line starting with ;, or a line without = is never a key, and the first
    // of two equal keys wins.
    QTest::addRow("missing key") << QByteArray("[DADOS]\r\nidioma=1\r\n") << dados << chave << none;
    QTest::addRow("missing section") << QByteArray("[OUTRO]\r\nidioma=1\r\n") << dados << idioma << none;
    QTest::addRow("key of next section") << QByteArray("[DADOS]\r\n[OUTRO]\r\nidioma=1\r\n") << dados << idioma << none;
    QTest::addRow("key before any section") << QByteArray("idioma=1\r\n[DADOS]\r\n") << dados << idioma << none;
    QTest::addRow("other section first") << QByteArray("[OUTRO]\r\nidioma=9\r\n[DADOS]\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("first of two keys") << QByteArray("[DADOS]\r\nidioma=1\r\nidioma=2\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("first of two sections") << QByteArray("[DADOS]\r\nidioma=1\r\n[DADOS]\r\nidioma=2\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("comment is no key") << QByteArray("[DADOS]\r\n;idioma=5\r\n  ; idioma=6\r\n") << dados << idioma << none;
    QTest::addRow("comment before key") << QByteArray("[DADOS]\r\n;idioma=5\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("line without equals") << QByteArray("[DADOS]\r\nidioma\r\n") << dados << idioma << none;
    // Lines may end in CR LF, in LF alone or in CR alone, and the last line may have no ending at
    // all.
    QTest::addRow("bare line feeds") << QByteArray("[DADOS]\nidioma=1\nchaveapigoogle=k\n") << dados << chave << QStringLiteral("k");
    QTest::addRow("carriage returns alone end lines") << QByteArray("[DADOS]\ridioma=1\rchaveapigoogle=k\r") << dados << chave << QStringLiteral("k");
    // A lone CR also ends a header line, so [OUTRO] starts a new section and its idioma=2 is not
    // read.
    QTest::addRow("carriage return alone before the next section") << QByteArray("[DADOS]\ridioma=1\r[OUTRO]\ridioma=2") << dados << idioma << QStringLiteral("1");
    QTest::addRow("utf-16 carriage returns alone") << utf16le(QStringLiteral("[OUTRO]\ridioma=2\r[DADOS]\ridioma=1")) << dados << idioma << QStringLiteral("1");
    // A header's name runs from [ to the first ] or, when there is none, to the end of the line;
    // anything after that ] is ignored.
    QTest::addRow("section name ends at the first bracket") << QByteArray("[DADOS]x]\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("section line without closing bracket") << QByteArray("[DADOS\r\nidioma=1\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("vertical tabs around key and value") << QByteArray("[DADOS]\r\n\vidioma \v=\v\t1\v\r\n") << dados << idioma << QStringLiteral("1");
    QTest::addRow("no final line break") << QByteArray("[DADOS]\r\nidioma=1") << dados << idioma << QStringLiteral("1");
    QTest::addRow("final carriage return alone") << QByteArray("[DADOS]\r\nidioma=1\r") << dados << idioma << QStringLiteral("1");
    QTest::addRow("utf-16 final carriage return alone") << utf16le(QStringLiteral("[DADOS]\r\nidioma=1\r")) << dados << idioma << QStringLiteral("1");
    // Without a byte-order mark the bytes are read as Windows-1252. UTF-8 text without its mark
    // therefore comes back as several code-page characters for each non-ASCII letter, as the last
    // row here expects.
    QTest::addRow("windows-1252 bytes") << QByteArray("[DADOS]\r\naparencia=S\xe3o \x80\r\n") << dados << QStringLiteral("aparencia") << QStringLiteral("São €");
    // A FF FE, FE FF or EF BB BF mark at the start selects UTF-16 LE, UTF-16 BE or UTF-8.
    QTest::addRow("utf-16 le") << utf16le(QStringLiteral("[DADOS]\r\naparencia=São 北京\r\n")) << dados << QStringLiteral("aparencia") << QStringLiteral("São 北京");
    QTest::addRow("utf-16 le quotes and blanks") << utf16le(QStringLiteral("[dados]\r\n  Idioma = \"2\" \r\n")) << dados << idioma << QStringLiteral("2");
    QTest::addRow("utf-16 be") << utf16be(QStringLiteral("[DADOS]\r\naparencia=São\r\n")) << dados << QStringLiteral("aparencia") << QStringLiteral("São");
    QTest::addRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF[DADOS]\r\naparencia=S\xC3\xA3o\r\n") << dados << QStringLiteral("aparencia") << QStringLiteral("São");
    QTest::addRow("utf-8 without mark is code page") << QByteArray("[DADOS]\r\naparencia=S\xC3\xA3o\r\n") << dados << QStringLiteral("aparencia") << QStringLiteral("SÃ£o");

    // Values are cut to 2047 UTF-16 code units after quote removal. Values of 2048 or 7047
    // characters keep their first 2047, and a quoted 2047-character value keeps all 2047.
    const QString longest(2047, u'a');
    QTest::addRow("2047 characters kept") << QByteArray("[DADOS]\r\nchaveapigoogle=" + longest.toLatin1() + "\r\n") << dados << chave << longest;
    QTest::addRow("2048 characters cut") << QByteArray("[DADOS]\r\nchaveapigoogle=" + longest.toLatin1() + "b\r\n") << dados << chave << longest;
    QTest::addRow("far longer cut") << QByteArray("[DADOS]\r\nchaveapigoogle=" + longest.toLatin1() + QByteArray(5000, 'b') + "\r\n") << dados << chave << longest;
    QTest::addRow("quotes removed before cut") << QByteArray("[DADOS]\r\nchaveapigoogle=\"" + longest.toLatin1() + "\"\r\n") << dados << chave << longest;
    QTest::addRow("cut in utf-16 file") << utf16le(QStringLiteral("[DADOS]\r\nchaveapigoogle=") + longest + QStringLiteral("北\r\n")) << dados << chave << longest;
    // 2046 a's plus one emoji make 2048 code units, so a cut at 2047 would keep half of the
    // surrogate pair. The expected value is therefore only the 2046 a's.
    QTest::addRow("cut never splits a surrogate pair") << utf16le(QStringLiteral("[DADOS]\r\nchaveapigoogle=") + QString(2046, u'a') + QStringLiteral("\U0001F600\r\n")) << dados << chave << QString(2046, u'a');
}

void TestProfileFile::readsValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QString name = path(QStringLiteral("config.ini"));
    writeFile(name, file);
    // Reading must return the expected value and leave the file byte-for-byte as it was.
    QCOMPARE(ProfileFile(name).readString(section, key, QStringLiteral("<default>")), value);
    QCOMPARE(readFile(name), file);
}

void TestProfileFile::readsDefaultWithoutFile()
{
    const ProfileFile file(path(QStringLiteral("config.ini")));
    QCOMPARE(file.readString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(file.readString(QStringLiteral("DADOS"), QStringLiteral("idioma")), QString());
    // Reading a missing file gives the default, or an empty string when none is passed, and must
    // not create the file.
    QVERIFY(!QFile::exists(file.fileName()));
}

void TestProfileFile::writesValues_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString idioma = QStringLiteral("idioma");
    const QString chave = QStringLiteral("chaveapigoogle");

    // A new file, or an empty one, gets the header and the key line, each ended with CR LF.
    QTest::addRow("new file") << QByteArray() << idioma << QStringLiteral("1")
                              << QByteArray("[DADOS]\r\nidioma=1\r\n");
    QTest::addRow("empty file") << QByteArray("") << idioma << QStringLiteral("1")
                                << QByteArray("[DADOS]\r\nidioma=1\r\n");
    // A missing section is appended after all existing text. An unterminated last line is first
    // ended with CR LF, while a line already ended by LF alone keeps that ending.
    QTest::addRow("missing section added at end")
        << QByteArray("; mine\r\n[OUTRO]\r\nx = 1\r\n") << idioma << QStringLiteral("1")
        << QByteArray("; mine\r\n[OUTRO]\r\nx = 1\r\n[DADOS]\r\nidioma=1\r\n");
    QTest::addRow("missing section after unterminated line")
        << QByteArray("[OUTRO]\r\nx=1") << idioma << QStringLiteral("1")
        << QByteArray("[OUTRO]\r\nx=1\r\n[DADOS]\r\nidioma=1\r\n");
    QTest::addRow("missing section after bare line feed")
        << QByteArray("[OUTRO]\nx=1\n") << idioma << QStringLiteral("1")
        << QByteArray("[OUTRO]\nx=1\n[DADOS]\r\nidioma=1\r\n");
    QTest::addRow("lines before first section kept")
        << QByteArray("stray=1\r\n\r\n") << idioma << QStringLiteral("1")
        << QByteArray("stray=1\r\n\r\n[DADOS]\r\nidioma=1\r\n");
    // A missing key goes right after the section's last key line, or right after the header when
    // there is none. Blank lines and comments before the next header therefore stay after the new
    // key.
    QTest::addRow("missing key after last key")
        << QByteArray("[DADOS]\r\nmododeslocamento=0\r\n\r\n[OUTRO]\r\nb=2\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\nmododeslocamento=0\r\nidioma=1\r\n\r\n[OUTRO]\r\nb=2\r\n");
    QTest::addRow("missing key before closing comment")
        << QByteArray("[DADOS]\r\na=0\r\n; the next section\r\n[OUTRO]\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\na=0\r\nidioma=1\r\n; the next section\r\n[OUTRO]\r\n");
    QTest::addRow("missing key in section line only")
        << QByteArray("[DADOS]\r\n[OUTRO]\r\nidioma=9\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\nidioma=1\r\n[OUTRO]\r\nidioma=9\r\n");
    QTest::addRow("missing key, section line unterminated")
        << QByteArray("[DADOS]") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\nidioma=1\r\n");
    // A lone CR at the very end of the file is completed to CR LF before the new key line, while
    // lone CRs between lines stay as they are.
    QTest::addRow("missing key, last line ends in carriage return")
        << QByteArray("[DADOS]\r\na=0\r") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\na=0\r\nidioma=1\r\n");
    QTest::addRow("utf-16 le missing key, last line ends in carriage return")
        << utf16le(QStringLiteral("[DADOS]\r\na=0\r")) << idioma << QStringLiteral("1")
        << utf16le(QStringLiteral("[DADOS]\r\na=0\r\nidioma=1\r\n"));
    QTest::addRow("missing key, last line unterminated")
        << QByteArray("[DADOS]\r\na=0") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\na=0\r\nidioma=1\r\n");
    QTest::addRow("missing key, comment looking like it")
        << QByteArray("[DADOS]\r\n;idioma=9\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\r\nidioma=1\r\n;idioma=9\r\n");
    QTest::addRow("section found in other case")
        << QByteArray("[dados]\r\na=0\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[dados]\r\na=0\r\nidioma=1\r\n");
    QTest::addRow("value replaced, other lines kept")
        << QByteArray("; top\r\n[OUTRO]\r\nidioma=9\r\n\r\n[DADOS]\r\nmododeslocamento=2\r\nidioma=0\r\naparencia=Windows\r\n")
        << idioma << QStringLiteral("3")
        << QByteArray("; top\r\n[OUTRO]\r\nidioma=9\r\n\r\n[DADOS]\r\nmododeslocamento=2\r\nidioma=3\r\naparencia=Windows\r\n");
    // A replaced line is rewritten as the key in its existing spelling, =, the new value and CR
    // LF, so its old blanks are dropped; every other line keeps its own ending.
    QTest::addRow("replaced key keeps its spelling")
        << QByteArray("[DADOS]\r\n  IDIOMA \t= 0 \r\n") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\r\nIDIOMA=3\r\n");
    QTest::addRow("replaced line gets CR LF, others keep CR alone")
        << QByteArray("[DADOS]\ridioma=0\rx=1\r") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\ridioma=3\r\nx=1\r");
    QTest::addRow("missing key after lines ending in CR alone")
        << QByteArray("[DADOS]\ra=0\r[OUTRO]\rb=1\r") << idioma << QStringLiteral("1")
        << QByteArray("[DADOS]\ra=0\ridioma=1\r\n[OUTRO]\rb=1\r");
    QTest::addRow("section without closing bracket found")
        << QByteArray("[dados\r\na=0\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[dados\r\na=0\r\nidioma=1\r\n");
    QTest::addRow("replaced line gets CR LF, others keep LF")
        << QByteArray("[DADOS]\nidioma=0\nx=1\n") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\nidioma=3\r\nx=1\n");
    QTest::addRow("unterminated key line replaced")
        << QByteArray("[DADOS]\r\nidioma=0") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\r\nidioma=3\r\n");
    // Only the first matching key in the first matching section is changed or extended; later
    // duplicates stay as they were.
    QTest::addRow("first of two keys replaced")
        << QByteArray("[DADOS]\r\nidioma=0\r\nidioma=5\r\n") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\r\nidioma=3\r\nidioma=5\r\n");
    QTest::addRow("first of two sections used")
        << QByteArray("[DADOS]\r\na=1\r\n[DADOS]\r\nb=2\r\n") << idioma << QStringLiteral("3")
        << QByteArray("[DADOS]\r\na=1\r\nidioma=3\r\n[DADOS]\r\nb=2\r\n");
    QTest::addRow("empty value") << QByteArray("[DADOS]\r\nidioma=0\r\n") << idioma << QString()
                                 << QByteArray("[DADOS]\r\nidioma=\r\n");
    QTest::addRow("empty value, new key") << QByteArray() << chave << QString()
                                          << QByteArray("[DADOS]\r\nchaveapigoogle=\r\n");
    // The value is written as given, with no trimming and no quotes added or removed.
    QTest::addRow("value written unchanged") << QByteArray() << chave << QStringLiteral("  \"a b\"\t")
                                             << QByteArray("[DADOS]\r\nchaveapigoogle=  \"a b\"\t\r\n");
    // Each CR and each LF in the value becomes one blank, so a\r\nb\nc\r[X] is written as a, two
    // blanks, b, a blank, c, a blank and [X]. The value therefore never starts a new line.
    QTest::addRow("line breaks in value become blanks") << QByteArray() << chave << QStringLiteral("a\r\nb\nc\r[X]")
                                                        << QByteArray("[DADOS]\r\nchaveapigoogle=a  b c [X]\r\n");
    // Files without a mark are written in Windows-1252. Characters it lacks come out as the
    // expected bytes show: Ł as L, and each CJK character as ?.
    QTest::addRow("windows-1252 value") << QByteArray() << QStringLiteral("caminhoenderecos") << QStringLiteral("C:\\São João €")
                                        << QByteArray("[DADOS]\r\ncaminhoenderecos=C:\\S\xe3o Jo\xe3o \x80\r\n");
    QTest::addRow("characters outside windows-1252") << QByteArray() << chave << QStringLiteral("Łódź 北京")
                                                     << QByteArray("[DADOS]\r\nchaveapigoogle=L\xf3" "dz ??\r\n");
    // Bytes in lines that are not rewritten are copied unchanged.
    QTest::addRow("code page bytes elsewhere kept")
        << QByteArray("[X]\r\nk=\xe3\x81\x8d\xff\r\n[DADOS]\r\nidioma=0\r\n") << idioma << QStringLiteral("1")
        << QByteArray("[X]\r\nk=\xe3\x81\x8d\xff\r\n[DADOS]\r\nidioma=1\r\n");
    QTest::addRow("utf-16 le missing key")
        << utf16le(QStringLiteral("[DADOS]\r\nidioma=0\r\n")) << QStringLiteral("aparencia") << QStringLiteral("北京 São")
        << utf16le(QStringLiteral("[DADOS]\r\nidioma=0\r\naparencia=北京 São\r\n"));
    QTest::addRow("utf-16 le replaced")
        << utf16le(QStringLiteral("; €\r\n[DADOS]\nidioma=0\n")) << idioma << QStringLiteral("6")
        << utf16le(QStringLiteral("; €\r\n[DADOS]\nidioma=6\r\n"));
    QTest::addRow("utf-16 le missing section")
        << utf16le(QStringLiteral("[OUTRO]\r\nx=1")) << idioma << QStringLiteral("1")
        << utf16le(QStringLiteral("[OUTRO]\r\nx=1\r\n[DADOS]\r\nidioma=1\r\n"));
    // A trailing odd byte after UTF-16 text is not a whole code unit; the rewritten file drops it
    // and ends with the appended section.
    QTest::addRow("utf-16 le missing section after half a character")
        << utf16le(QStringLiteral("[OUTRO]\r\nx=1")) + 'A' << idioma << QStringLiteral("1")
        << utf16le(QStringLiteral("[OUTRO]\r\nx=1\r\n[DADOS]\r\nidioma=1\r\n"));
    QTest::addRow("utf-16 be missing key after half a character")
        << utf16be(QStringLiteral("[DADOS]\r\na=0\r")) + 'A' << idioma << QStringLiteral("1")
        << utf16be(QStringLiteral("[DADOS]\r\na=0\r\nidioma=1\r\n"));
    // A file holding only a byte-order mark keeps that encoding when the first section is added.
    QTest::addRow("utf-16 le mark only")
        << utf16le(QString()) << idioma << QStringLiteral("1")
        << utf16le(QStringLiteral("[DADOS]\r\nidioma=1\r\n"));
    QTest::addRow("utf-16 le emoji value")
        << utf16le(QStringLiteral("[DADOS]\r\n")) << chave << QStringLiteral("a\U0001F600")
        << utf16le(QStringLiteral("[DADOS]\r\nchaveapigoogle=a\U0001F600\r\n"));
    // The encoding found when reading is also the one written: UTF-16 BE stays big-endian, and a
    // UTF-8 file keeps its mark and gets UTF-8 bytes for the new value.
    QTest::addRow("utf-16 be stays utf-16 be")
        << utf16be(QStringLiteral("[DADOS]\r\nidioma=0\r\n")) << idioma << QStringLiteral("北")
        << utf16be(QStringLiteral("[DADOS]\r\nidioma=北\r\n"));
    QTest::addRow("utf-8 mark stays utf-8")
        << QByteArray("\xEF\xBB\xBF[DADOS]\r\nidioma=0\r\n") << QStringLiteral("aparencia") << QStringLiteral("São 北")
        << QByteArray("\xEF\xBB\xBF[DADOS]\r\nidioma=0\r\naparencia=S\xC3\xA3o \xE5\x8C\x97\r\n");
}

// Writes one key into section DADOS and compares the whole file with the expected bytes.
void TestProfileFile::writesValues()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    const QString name = path(QStringLiteral("config.ini"));
    if (!before.isNull())
        writeFile(name, before);
    ProfileFile file(name);
    file.writeString(QStringLiteral("DADOS"), key, value);
    QCOMPARE(readFile(name), after);
}

void TestProfileFile::writesFiveKeysInOrder()
{
    const QString name = path(QStringLiteral("config.ini"));
    ProfileFile file(name);
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("caminhoenderecos"), QStringLiteral("/home/ana/endereços")},
        {QStringLiteral("mododeslocamento"), QStringLiteral("2")},
        {QStringLiteral("chaveapigoogle"), QStringLiteral("AIzaFakeKey-for-tests")},
        {QStringLiteral("idioma"), QStringLiteral("0")},
        {QStringLiteral("aparencia"), QStringLiteral("Windows")},
    };
    // Starting from no file, each write appends one key line after the lines written before it.
    QByteArray expected("[DADOS]\r\n");
    for (const auto &[key, value] : keys) {
        file.writeString(QStringLiteral("DADOS"), key, value);
        // Each write is in the file when the call returns.
        expected += (key + u'=' + value).toLatin1() + "\r\n";
        QCOMPARE(readFile(name), expected);
    }
    QCOMPARE(expected, QByteArray("[DADOS]\r\ncaminhoenderecos=/home/ana/endere\xe7os\r\nmododeslocamento=2\r\n"
                                  "chaveapigoogle=AIzaFakeKey-for-tests\r\nidioma=0\r\naparencia=Windows\r\n"));

    // A second close writes the same keys again: same file.
    for (const auto &[key, value] : keys)
        file.writeString(QStringLiteral("DADOS"), key, value);
    // Writing the same values again must leave the file byte-identical, and each key must read
    // back as written.
    QCOMPARE(readFile(name), expected);
    for (const auto &[key, value] : keys)
        QCOMPARE(file.readString(QStringLiteral("DADOS"), key), value);
}

// Each name here clashes with a reading rule above: it is empty, holds a line break, = or ],
// starts like a comment or header, or has blanks that reading would trim.
void TestProfileFile::rejectsInvalidNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    const QString dados = QStringLiteral("DADOS");
    const QString idioma = QStringLiteral("idioma");
    QTest::addRow("empty section") << QString() << idioma;
    QTest::addRow("empty key") << dados << QString();
    QTest::addRow("line break in section") << QStringLiteral("A\r\nB") << idioma;
    QTest::addRow("line break in key") << dados << QStringLiteral("a\nb");
    QTest::addRow("equals in key") << dados << QStringLiteral("a=b");
    QTest::addRow("key as comment") << dados << QStringLiteral(";a");
    QTest::addRow("key as section") << dados << QStringLiteral("[a]");
    QTest::addRow("blank around key") << dados << QStringLiteral(" a");
    QTest::addRow("blank around section") << QStringLiteral("DADOS\t") << idioma;
    QTest::addRow("vertical tab around key") << dados << QStringLiteral("a\v");
    QTest::addRow("closing bracket in section") << QStringLiteral("DADOS]x") << idioma;
}

void TestProfileFile::rejectsInvalidNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QString name = path(QStringLiteral("config.ini"));
    const QByteArray before("[DADOS]\r\nidioma=0\r\n");
    writeFile(name, before);
    ProfileFile file(name);
    // An invalid name raises std::invalid_argument rather than SettingsError, and the file is left
    // untouched.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, file.writeString(section, key, QStringLiteral("1")));
    QCOMPARE(readFile(name), before);
}

void TestProfileFile::readOnlyFileIsReportedAndKept()
{
    const QString name = path(QStringLiteral("config.ini"));
    const QByteArray before("[DADOS]\r\nchaveapigoogle=old\r\n");
    writeFile(name, before);
    // 0444 leaves only read permission for owner, group and others.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // Refused as marked read-only whoever runs it, root included.
    ProfileFile file(name);
    const QString secret = QStringLiteral("AIzaNewFakeKey");
    const QString message = writeError(file, QStringLiteral("DADOS"), QStringLiteral("chaveapigoogle"), secret);
    // The message names the full path but never the value, so a key being written does not appear
    // in it.
    QCOMPARE(message, QStringLiteral("Unable to write to ") + name);
    QVERIFY(!message.contains(secret));
    QCOMPARE(readFile(name), before);
    // The refused write must change neither the mode nor the folder: the listing includes hidden
    // files, so a leftover temporary file would show.
    QCOMPARE(modeOf(name), mode_t(0444));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("config.ini")});

    // Every later attempt fails the same way.
    QCOMPARE(writeError(file, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")), message);
    QCOMPARE(readFile(name), before);
}

void TestProfileFile::missingFolderIsReported()
{
    // The missing folder is not created, and the message gives the path as passed.
    const QString name = path(QStringLiteral("missing/config.ini"));
    ProfileFile file(name);
    QCOMPARE(writeError(file, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")),
             QStringLiteral("Unable to write to ") + name);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));

    // A "folder" that is a file.
    writeFile(path(QStringLiteral("plain")), "x");
    // A path that runs through a regular file also fails, and that file keeps its content.
    ProfileFile underFile(path(QStringLiteral("plain/config.ini")));
    QCOMPARE(writeError(underFile, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")),
             QStringLiteral("Unable to write to ") + path(QStringLiteral("plain/config.ini")));
    QCOMPARE(readFile(path(QStringLiteral("plain"))), QByteArray("x"));
}

void TestProfileFile::folderNameIsReported()
{
    // config.ini is made a folder: the write is refused, the folder stays, and reading falls back
    // to the default.
    const QString name = path(QStringLiteral("config.ini"));
    QVERIFY(QDir().mkdir(name));
    ProfileFile file(name);
    QCOMPARE(writeError(file, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")),
             QStringLiteral("Unable to write to ") + name);
    QVERIFY(QFileInfo(name).isDir());
    QCOMPARE(file.readString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("d")), QStringLiteral("d"));
}

void TestProfileFile::relativeNameIsReportedInFull()
{
    const QString previous = QDir::currentPath();
    // The guard restores the working directory even when a failed check returns early from the
    // test.
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(m_dir->path()));

    ProfileFile file(QStringLiteral("missing/config.ini"));
    // For a relative name, the message shows the absolute path resolved against the current
    // working directory.
    QCOMPARE(writeError(file, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")),
             QStringLiteral("Unable to write to ") + QDir(m_dir->path()).absoluteFilePath(QStringLiteral("missing/config.ini")));

    // A relative name that can be written lands in the working directory.
    ProfileFile here(QStringLiteral("config.ini"));
    here.writeString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1"));
    QCOMPARE(readFile(path(QStringLiteral("config.ini"))), QByteArray("[DADOS]\r\nidioma=1\r\n"));
}

void TestProfileFile::createdFileIsOwnerOnly()
{
    // With umask 0 the process masks no permission bits, so the 0600 seen below comes from
    // ProfileFile itself.
    const mode_t previous = ::umask(0);
    auto restore = qScopeGuard([&] { ::umask(previous); });

    const QString name = path(QStringLiteral("config.ini"));
    ProfileFile file(name);
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("chaveapigoogle"), QStringLiteral("AIzaFake"));
    QCOMPARE(modeOf(name), mode_t(0600));
    // A later write keeps the owner-only mode.
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1"));
    QCOMPARE(modeOf(name), mode_t(0600));
}

void TestProfileFile::keepsPermissionsAndLeavesNoTempFile()
{
    const QString name = path(QStringLiteral("config.ini"));
    writeFile(name, "[DADOS]\r\nidioma=0\r\n");
    // A mode chosen by the user, here 0640, must survive the rewrites.
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);

    ProfileFile file(name);
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1"));
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("aparencia"), QStringLiteral("Windows"));
    QCOMPARE(readFile(name), QByteArray("[DADOS]\r\nidioma=1\r\naparencia=Windows\r\n"));
    QCOMPARE(modeOf(name), mode_t(0640));
    // The listing includes hidden entries, so a leftover temporary file would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.ini")});
}

void TestProfileFile::symbolicLinkStaysLink()
{
    QVERIFY(QDir().mkdir(path(QStringLiteral("real"))));
    const QString target = path(QStringLiteral("real/settings.ini"));
    const QString link = path(QStringLiteral("config.ini"));
    writeFile(target, "[DADOS]\r\nidioma=0\r\n");
    // config.ini is a symbolic link to real/settings.ini.
    QVERIFY(QFile::link(target, link));

    ProfileFile file(link);
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("2"));
    // After the write the name is still a link, and the new content is in the target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("[DADOS]\r\nidioma=2\r\n"));
    QCOMPARE(file.readString(QStringLiteral("DADOS"), QStringLiteral("idioma")), QStringLiteral("2"));
}

void TestProfileFile::hardLinksStayLinked()
{
    const QString name = path(QStringLiteral("config.ini"));
    const QString other = path(QStringLiteral("other.ini"));
    writeFile(name, "[DADOS]\r\nidioma=0\r\n");
    // other.ini is a second hard link to the same inode. Both names must show the new content, so
    // the write has to reach that inode rather than put a new file under one of the names.
    QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()) == 0);

    ProfileFile file(name);
    file.writeString(QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("2"));
    QCOMPARE(readFile(name), QByteArray("[DADOS]\r\nidioma=2\r\n"));
    QCOMPARE(readFile(other), QByteArray("[DADOS]\r\nidioma=2\r\n"));
}

void TestProfileFile::rewritesInPlaceWhenFolderIsReadOnly()
{
    QVERIFY(QDir().mkdir(path(QStringLiteral("locked"))));
    const QString folder = path(QStringLiteral("locked"));
    const QString name = path(QStringLiteral("locked/config.ini"));
    const QByteArray longValue(300, 'k');
    writeFile(name, "; kept\r\n[DADOS]\r\nchaveapigoogle=" + longValue + "\r\nidioma=0\r\n");
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0644) == 0);
    // At 0555 the folder loses its write permission, so no new file can be created beside
    // config.ini; the write has to rewrite config.ini itself.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    // The guard gives the folder its write bit back so the temporary folder can be removed after
    // the test.
    auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });

    const ino_t inode = statOf(name).st_ino;
    {
        // The test goes on only if permissionsBind() reports true.
        PermissionScope scope;
        QVERIFY(scope.permissionsBind());
        ProfileFile file(name);
        // Shorter: the rest of the old content must not remain.
        file.writeString(QStringLiteral("DADOS"), QStringLiteral("chaveapigoogle"), QStringLiteral("short"));
        QCOMPARE(readFile(name), QByteArray("; kept\r\n[DADOS]\r\nchaveapigoogle=short\r\nidioma=0\r\n"));
        // Longer.
        file.writeString(QStringLiteral("DADOS"), QStringLiteral("aparencia"), QStringLiteral("Amethyst Kamri"));
        QCOMPARE(readFile(name), QByteArray("; kept\r\n[DADOS]\r\nchaveapigoogle=short\r\nidioma=0\r\naparencia=Amethyst Kamri\r\n"));
    }
    // Afterwards the mode, the inode and the folder listing must all be as they were before the
    // writes.
    QCOMPARE(modeOf(name), mode_t(0644));
    QCOMPARE(statOf(name).st_ino, inode); // rewritten, not replaced
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.ini")});
}

void TestProfileFile::unwritableFolderWithoutFileIsReported()
{
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });

    // The folder exists but cannot be written to and holds no config.ini, so there is no file to
    // rewrite in place.
    const QString name = folder + QStringLiteral("/config.ini");
    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    ProfileFile file(name);
    QCOMPARE(writeError(file, QStringLiteral("DADOS"), QStringLiteral("idioma"), QStringLiteral("1")),
             QStringLiteral("Unable to write to ") + name);
    // The failed write leaves the folder empty, hidden entries included.
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "test_profilefile.moc"
