#include <QtTest>

#include "support/TestFiles.h"

#include <QStringDecoder>
#include <QTemporaryDir>

#include "cli/ClearTextEndpoint.h"
#include "cli/KeyLine.h"
#include "cli/LocaleLanguage.h"
#include "cli/ResultFileLook.h"
#include "cli/SameFile.h"
#include "i18n/CommandTexts.h"
#include "i18n/Language.h"

#include <unistd.h>

using namespace trajetix;
using namespace trajetix::cli;

Q_DECLARE_METATYPE(trajetix::cli::KeyLine::Status)
Q_DECLARE_METATYPE(trajetix::cli::ResultFileLook::Verdict)

// The checks trajetix-batch makes before a run, each on its own: the language of the user's
// locale, the first line that holds the key, whether a file is a result file, whether two
// names are one file, and whether an endpoint would carry the key in clear text.
class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void languageFromEnvironment_data();
    void languageFromEnvironment();
    void keyLine_data();
    void keyLine();
    void resultFileLook_data();
    void resultFileLook();
    void resultFileLookWithoutAFile();
    void sameFile_data();
    void sameFile();
    void clearTextEndpoint_data();
    void clearTextEndpoint();
    void commandTextsAreTranslated_data();
    void commandTextsAreTranslated();
};

void TestCommandLine::languageFromEnvironment_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<int>("language");

    const auto row = [](const char *name, std::initializer_list<const char *> variables, Language language) {
        QStringList list;
        for (const char *variable : variables)
            list.append(QString::fromUtf8(variable));
        QTest::newRow(name) << list << int(language);
    };
    row("nothing set", {}, Portuguese);
    row("LANG German", {"LANG=de_DE.UTF-8"}, German);
    row("LANG English, no codeset", {"LANG=en_US"}, English);
    row("LANG Chinese, another codeset", {"LANG=zh_CN.GB18030"}, Chinese);
    row("LANG Ukrainian", {"LANG=uk_UA.UTF-8"}, Ukrainian);
    row("LANG Spanish with a modifier", {"LANG=es_ES@euro"}, Spanish);
    row("LANG French, language alone", {"LANG=fr"}, French);
    row("LANG with a hyphen", {"LANG=en-GB"}, English);
    row("LANG of another language", {"LANG=it_IT.UTF-8"}, Portuguese);
    row("LANG C.UTF-8", {"LANG=C.UTF-8"}, Portuguese);
    row("LC_MESSAGES over LANG", {"LC_MESSAGES=fr_FR.UTF-8", "LANG=de_DE.UTF-8"}, French);
    row("LC_ALL over LC_MESSAGES", {"LC_ALL=es_ES.UTF-8", "LC_MESSAGES=fr_FR", "LANG=de_DE"}, Spanish);
    row("LC_ALL of another language hides LANG", {"LC_ALL=it_IT.UTF-8", "LANG=de_DE.UTF-8"}, Portuguese);
    row("empty LC_ALL passed over", {"LC_ALL=", "LANG=de_DE.UTF-8"}, German);
    row("LC_ALL C passed over", {"LC_ALL=C", "LANG=de_DE.UTF-8"}, German);
    row("LC_MESSAGES POSIX passed over", {"LC_MESSAGES=POSIX", "LANG=es_MX.UTF-8"}, Spanish);
    row("LANGUAGE over the locale", {"LANGUAGE=uk:de", "LANG=fr_FR.UTF-8"}, Ukrainian);
    row("LANGUAGE: the first entry of ours", {"LANGUAGE=it:nl:de_AT", "LANG=fr_FR.UTF-8"}, German);
    row("LANGUAGE: its Portuguese over LANG", {"LANGUAGE=it:pt_BR", "LANG=de_DE.UTF-8"}, Portuguese);
    row("LANGUAGE: none of ours, then the locale", {"LANGUAGE=it:nl", "LANG=fr_FR.UTF-8"}, French);
    row("LANGUAGE empty", {"LANGUAGE=", "LANG=es_ES.UTF-8"}, Spanish);
    row("LANGUAGE with empty entries", {"LANGUAGE=::zh_TW:"}, Chinese);
    row("LANGUAGE even where LC_ALL is C", {"LANGUAGE=de", "LC_ALL=C"}, German);
    row("upper-case language", {"LANG=EN_us"}, English);
}

void TestCommandLine::languageFromEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(int, language);
    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(cli::languageFromEnvironment(environment), language);
}

void TestCommandLine::keyLine_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<KeyLine::Status>("status");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("rest"); // what is still there to read after it

    using S = KeyLine::Status;
    QTest::newRow("LF") << QByteArray("key-1\nsecond\n") << S::Read << QByteArray("key-1")
                        << QByteArray("second\n");
    QTest::newRow("CR LF") << QByteArray("key-1\r\nsecond") << S::Read << QByteArray("key-1")
                           << QByteArray("second");
    QTest::newRow("no line end") << QByteArray("key-1") << S::Read << QByteArray("key-1") << QByteArray();
    QTest::newRow("blanks and tabs kept")
        << QByteArray(" key 1\t \n") << S::Read << QByteArray(" key 1\t ") << QByteArray();
    QTest::newRow("a CR inside kept")
        << QByteArray("ke\ry\n") << S::Read << QByteArray("ke\ry") << QByteArray();
    QTest::newRow("only one CR removed")
        << QByteArray("key\r\r\n") << S::Read << QByteArray("key\r") << QByteArray();
    QTest::newRow("empty input") << QByteArray() << S::Read << QByteArray() << QByteArray();
    QTest::newRow("empty first line")
        << QByteArray("\nkey\n") << S::Read << QByteArray() << QByteArray("key\n");
    QTest::newRow("UTF-8 mark dropped")
        << QByteArray("\xEF\xBB\xBFkey\r\n") << S::Read << QByteArray("key") << QByteArray();
    QTest::newRow("UTF-8 text") << QByteArray("cl\xC3\xA9\n") << S::Read << QByteArray("cl\xC3\xA9")
                                << QByteArray();
    const QByteArray longest(MaxKeyLineBytes, 'k');
    QTest::newRow("longest line") << "\xEF\xBB\xBF" + longest + "\r\nx" << S::Read << longest
                                  << QByteArray("x");
    QTest::newRow("too long") << longest + "k\n" << S::TooLong << QByteArray() << QByteArray();
}

void TestCommandLine::keyLine()
{
    QFETCH(QByteArray, input);
    QFETCH(KeyLine::Status, status);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, rest);
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    QCOMPARE(::write(fds[1], input.constData(), size_t(input.size())), ssize_t(input.size()));
    ::close(fds[1]);
    const KeyLine line = readKeyLine(fds[0]);
    QCOMPARE(line.status, status);
    QCOMPARE(line.text, key);
    if (status == KeyLine::Status::Read) {
        QByteArray left(input.size() + 1, '\0');
        const ssize_t got = ::read(fds[0], left.data(), size_t(left.size()));
        QCOMPARE(left.left(got), rest);
    }
    ::close(fds[0]);
}

namespace {

QByteArray repeated(const QByteArray &line, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += line;
    return bytes;
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

void TestCommandLine::resultFileLook_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ResultFileLook::Verdict>("verdict");
    QTest::addColumn<qint64>("line");

    using V = ResultFileLook::Verdict;
    const QByteArray row = "Rua A, Brasil;Rua B, Brasil;12,3 km;15 minutos\r\n";
    const QByteArray refused = "a;b;ERRO;ERRO\r\n";
    QTest::newRow("no bytes") << QByteArray() << V::Empty << qint64(0);
    QTest::newRow("rows") << row + refused + row << V::Result << qint64(0);
    QTest::newRow("more fields than four")
        << QByteArray("a;b;Rua C;SP;1 km;2 min\r\n") << V::Result << qint64(0);
    QTest::newRow("rows ended by LF alone") << QByteArray("a;b;c;d\na;b;c;d\n") << V::Result << qint64(0);
    QTest::newRow("address lines") << QByteArray("Rua A;Rua B\r\nRua C;Rua D\r\n") << V::NotResult
                                   << qint64(1);
    QTest::newRow("three fields") << QByteArray("a;b;c\r\n") << V::NotResult << qint64(1);
    QTest::newRow("a line that is no row after rows")
        << row + row + "a;b\r\n" + row << V::NotResult << qint64(3);
    QTest::newRow("empty lines are no evidence") << "\r\n\n" + row + "\r\n" << V::Result << qint64(0);
    QTest::newRow("the line after empty lines") << QByteArray("\r\n\r\na;b\r\n") << V::NotResult << qint64(3);
    QTest::newRow("100 rows, then a line that is no row") << repeated(row, 100) + "a;b\r\n"
                                                          << V::Result << qint64(0);
    QTest::newRow("line 100 is no row") << repeated(row, 99) + "a;b\r\n" << V::NotResult << qint64(100);
    QTest::newRow("a cut row after complete rows") << row + "Rua A, Bra" << V::Result << qint64(0);
    QTest::newRow("no complete line: a cut row") << QByteArray("Rua A, Bra") << V::NotResult << qint64(1);
    QTest::newRow("no complete line: one address line")
        << QByteArray("Rua A;Rua B") << V::NotResult << qint64(1);
    QTest::newRow("no complete line: a whole row") << QByteArray("a;b;c;d\r") << V::Result << qint64(0);
    QTest::newRow("no complete line: a CR alone") << QByteArray("\r") << V::Result << qint64(0);
    QTest::newRow("Windows-1252 row")
        << QByteArray("S\xe3o Paulo;Santos;N\xc3O ENCONTRADO;N\xc3O ENCONTRADO\r\n") << V::Result
        << qint64(0);
    QTest::newRow("UTF-8 rows after their mark")
        << "\xEF\xBB\xBF" + QStringLiteral("北京;上海;未找到;未找到\r\n").toUtf8() << V::Result << qint64(0);
    QTest::newRow("UTF-8 address line after its mark") << QByteArray("\xEF\xBB\xBF"
                                                                     "a;b\r\n")
                                                       << V::NotResult << qint64(1);
    // U+3B3B, U+023B and U+010A hold the bytes of ";" and LF: only whole units count.
    QTest::newRow("UTF-16LE address file")
        << utf16(QStringLiteral("\u3B3B\u3B3B;x\r\n"), QStringConverter::Utf16LE) << V::NotResult
        << qint64(1);
    QTest::newRow("UTF-16BE address file")
        << utf16(QStringLiteral("\u3B3B\u3B3B;x\r\nc;d\r\n"), QStringConverter::Utf16BE) << V::NotResult
        << qint64(1);
    QTest::newRow("UTF-16LE rows") << utf16(QStringLiteral("\u023B;b;c;d\r\n\u010A;b;c;d\r\n"),
                                            QStringConverter::Utf16LE)
                                   << V::Result << qint64(0);
}

void TestCommandLine::resultFileLook()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ResultFileLook::Verdict, verdict);
    QFETCH(qint64, line);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("result.csv"));
    writeFile(name, bytes);
    const ResultFileLook look = lookAtResultFile(name);
    QCOMPARE(look.verdict, verdict);
    QCOMPARE(look.line, line);
}

void TestCommandLine::resultFileLookWithoutAFile()
{
    // Nothing a run could lose: a missing file, a folder, a device.
    QTemporaryDir dir;
    QCOMPARE(lookAtResultFile(dir.filePath(QStringLiteral("none.csv"))).verdict,
             ResultFileLook::Verdict::NoFile);
    QCOMPARE(lookAtResultFile(dir.path()).verdict, ResultFileLook::Verdict::NoFile);
    QCOMPARE(lookAtResultFile(QStringLiteral("/dev/null")).verdict, ResultFileLook::Verdict::NoFile);
}

void TestCommandLine::sameFile_data()
{
    // %D: a folder with files a and b, h a hard link to a, s a symbolic link to a, d a folder,
    // ld a symbolic link to d, and dangling a symbolic link to "new", which does not exist.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    const auto row = [](const char *name, const char *first, const char *second, bool same) {
        QTest::newRow(name) << QString::fromUtf8(first) << QString::fromUtf8(second) << same;
    };
    row("same spelling", "%D/a", "%D/a", true);
    row("with ./", "%D/./a", "%D/a", true);
    row("through ..", "%D/d/../a", "%D/a", true);
    row("hard link", "%D/h", "%D/a", true);
    row("symbolic link", "%D/s", "%D/a", true);
    row("two files", "%D/a", "%D/b", false);
    row("a file and a name of none", "%D/a", "%D/new", false);
    row("two spellings of a file to be made", "%D/d/../new", "%D/new", true);
    row("through a linked folder, to be made", "%D/ld/x.csv", "%D/d/x.csv", true);
    row("two files to be made", "%D/new", "%D/other", false);
    row("a dangling link and where it points", "%D/dangling", "%D/new", true);
    row("a dangling link and a file", "%D/dangling", "%D/a", false);
    row("in a folder that does not exist", "%D/none/x", "%D/none/x", false);
    row("no name", "", "%D/a", false);
}

void TestCommandLine::sameFile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QString d = dir.path();
    writeFile(d + QStringLiteral("/a"), "a;b\r\n");
    writeFile(d + QStringLiteral("/b"), "a;b\r\n");
    QVERIFY(QDir(d).mkdir(QStringLiteral("d")));
    QCOMPARE(::link(qPrintable(d + QStringLiteral("/a")), qPrintable(d + QStringLiteral("/h"))), 0);
    QVERIFY(QFile::link(QStringLiteral("a"), d + QStringLiteral("/s")));
    QVERIFY(QFile::link(QStringLiteral("d"), d + QStringLiteral("/ld")));
    QVERIFY(QFile::link(QStringLiteral("new"), d + QStringLiteral("/dangling")));
    first.replace(QStringLiteral("%D"), d);
    second.replace(QStringLiteral("%D"), d);
    QCOMPARE(namesSameFile(first, second), same);
    QCOMPARE(namesSameFile(second, first), same);
}

void TestCommandLine::clearTextEndpoint_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("warned"); // empty: no warning

    const auto row = [](const char *endpoint, const char *warned) {
        QTest::newRow(endpoint) << QString::fromUtf8(endpoint) << QString::fromUtf8(warned);
    };
    row("http://127.0.0.1:8080/maps/api/distancematrix/json", "");
    row("http://127.200.3.4/x", "");
    row("http://localhost/x", "");
    row("http://LOCALHOST.:81/x", "");
    row("http://[::1]:8080/x", "");
    row("http://[::ffff:127.0.0.1]/x", "");
    row("https://maps.example.com/x", "");
    row("http://maps.example.com/x", "http://maps.example.com");
    row("HTTP://maps.example.com/x", "http://maps.example.com");
    row("http://user:secret@proxy.example.com:8080/x", "http://proxy.example.com:8080");
    row("http://10.0.0.1/x", "http://10.0.0.1");
    row("http://128.0.0.1/x", "http://128.0.0.1");
    row("http://[::2]/x", "http://[::2]");
    row("http://localhost.example.com/x", "http://localhost.example.com");
}

void TestCommandLine::clearTextEndpoint()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, warned);
    QCOMPARE(cli::clearTextEndpoint(endpoint), warned);
}

void TestCommandLine::commandTextsAreTranslated_data()
{
    QTest::addColumn<int>("language");
    for (const int language : {Portuguese, Spanish, German, French, Ukrainian, Chinese})
        QTest::addRow("%d", language) << language;
}

void TestCommandLine::commandTextsAreTranslated()
{
    // Each text is there, is not the English one, and keeps English's %1 and %2 (a lost one
    // would drop a file's name from the message).
    QFETCH(int, language);
    const QList<QString CommandTexts::*> fields{&CommandTexts::keyFileUnreadable,
                                                &CommandTexts::keyFileLineTooLong,
                                                &CommandTexts::keyFileOpenToOthers,
                                                &CommandTexts::keyPrompt,
                                                &CommandTexts::keyInClear,
                                                &CommandTexts::reportIsAddressFile,
                                                &CommandTexts::reportIsResultFile,
                                                &CommandTexts::notAResultFile,
                                                &CommandTexts::refusedRowsLeft,
                                                &CommandTexts::stoppedResumeGoesOn,
                                                &CommandTexts::stoppedRetryRefusedAgain,
                                                &CommandTexts::heldByAnotherRun,
                                                &CommandTexts::isTheAddressFile,
                                                &CommandTexts::lineTooLong,
                                                &CommandTexts::ctrlZEndsFile,
                                                &CommandTexts::ctrlZEndsInput,
                                                &CommandTexts::tooLongLinesEstimated,
                                                &CommandTexts::rowForAnotherLine,
                                                &CommandTexts::resultFileUnreadable,
                                                &CommandTexts::estimateReadStops,
                                                &CommandTexts::reportNotWritten};
    const CommandTexts &english = commandTexts(English);
    const CommandTexts &texts = commandTexts(language);
    const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
    const auto placeholders = [&](const QString &text) {
        QStringList found;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            found.append(match.captured());
        found.sort();
        return found;
    };
    for (const auto field : fields) {
        const QString &text = texts.*field;
        QVERIFY2(!text.trimmed().isEmpty() && text != english.*field, qPrintable(english.*field));
        QCOMPARE(placeholders(text), placeholders(english.*field));
        QVERIFY2(!text.contains(u'\n'), qPrintable(text));
    }
    // The prompt leaves room for the key after it.
    QVERIFY(texts.keyPrompt.endsWith(u' ') || texts.keyPrompt.endsWith(u'：'));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
