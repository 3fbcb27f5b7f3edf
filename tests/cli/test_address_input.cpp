/*
 * Checks how trajetix-batch reads its address input by running it as a child process against a
 * fake distance-matrix service that init() starts afresh for each test, together with a new
 * folder. Each test slot reads its rows from a matching _data table of input bytes, options and
 * the expected rows, messages, exit code and requests. run() adds the key, English, the fake's
 * endpoint and the input and result paths to the table's options. For pipe cases the input goes to
 * standard input and the command is told to read /dev/stdin.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include "CommandExpectations.h"
#include "CommandRunner.h"
#include "CommandTest.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "i18n/CodePage.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSlots.h"

using namespace trajetix;

// trajetix-batch over address files that end early at a Ctrl-Z, hold lines too long to be
// sent, or come through a pipe that can be read only once.

namespace {

const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
const QString Key = QStringLiteral("SECRET-KEY-4711");

// Expected messages are built from the same English text tables the command uses, so a change of
// wording does not break these comparisons.
QString success()
{
    return information(messageSlots(English).msgdlgbtnProcessarSucesso);
}
// Expected whenever rows end as refused rows; those runs also expect exit code 3, while runs with
// no refused rows expect 0.
QString refusedRowsLeft(int rows)
{
    return warning(commandTexts(English).refusedRowsLeft.arg(rows));
}
QString tooLong(int line, int bytes)
{
    return warning(commandTexts(English).lineTooLong.arg(line).arg(bytes));
}

// Prepends the little-endian UTF-16 byte order mark to the string's raw 16-bit units, two bytes
// per character, so the file starts as UTF-16 text.
QByteArray utf16(const QString &text)
{
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

class TestAddressInput : public CommandTest {
    Q_OBJECT
  private slots:
    void init();
    void ctrlZ_data();
    void ctrlZ();
    void linesTooLong_data();
    void linesTooLong();
    void estimate_data();
    void estimate();
    void inputReadOnce_data();
    void inputReadOnce();

  private:
    // Runs on the address file, or with `input` on standard input and /dev/stdin as the
    // address file.
    CommandResult run(const QStringList &options, const QByteArray &input = QByteArray())
    {
        // TMPDIR points into the test's own folder, so inputReadOnce can check that any temporary
        // copy of standard input is gone after the run.
        QProcessEnvironment environment = commandEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        // A null `input` picks the address file; ctrlZ passes QByteArray() rather than an empty
        // array for the file cases so this test stays true.
        return runCommandIn(
            environment, Program,
            options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                  QStringLiteral("en"), QStringLiteral("--endpoint"), m_fake->endpoint(),
                                  input.isNull() ? addresses() : QStringLiteral("/dev/stdin"), result()},
            input);
    }
    std::unique_ptr<FakeDistanceMatrix> m_fake;
};

void TestAddressInput::init()
{
    // A fresh folder per test keeps result.csv and tmp from carrying over between data rows.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tmp")));
    m_fake = std::make_unique<FakeDistanceMatrix>();
    QVERIFY2(m_fake->start(), qPrintable(m_fake->errorString()));
    // The handler lets the first word of each origin choose the answer, so a line such as
    // "refused;b" yields a REQUEST_DENIED reply.
    m_fake->setHandler(answerByOrigin);
}

void TestAddressInput::ctrlZ_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("messages");

    const CommandTexts &texts = commandTexts(English);
    const QByteArray midFile = "o1;d1\r\no2;d2\x1Ao3;d3\r\n";
    const QByteArray twoRows = foundRow("o1", "d1") + foundRow("o2", "d2");
    const QString sevenBytes = warning(texts.ctrlZEndsFile.arg(2).arg(7));

    QTest::newRow("in the middle of a line")
        << midFile << false << QStringList() << twoRows << sevenBytes + success();
    QTest::newRow("the file's last byte: nothing left out")
        << QByteArray("o1;d1\r\no2;d2\r\n\x1A") << false << QStringList() << twoRows << success();
    QTest::newRow("only a line break after it")
        << QByteArray("o1;d1\x1A\r\n") << false << QStringList() << foundRow("o1", "d1")
        << warning(texts.ctrlZEndsFile.arg(1).arg(2)) + success();
    // After the Ctrl-Z come the 7 characters "o2;d2\r\n", 14 bytes in UTF-16, so the count is of
    // bytes; the expected result starts with the UTF-8 byte order mark.
    QTest::newRow("UTF-16: bytes, not characters")
        << utf16(QStringLiteral("o1;d1\r\n\x1Ao2;d2\r\n")) << false << QStringList()
        << "\xEF\xBB\xBF" + foundRow("o1", "d1") << warning(texts.ctrlZEndsFile.arg(2).arg(14)) + success();
    // --quiet drops the success message but the Ctrl-Z warning still appears.
    QTest::newRow("--quiet keeps it")
        << midFile << false << QStringList{QStringLiteral("--quiet")} << twoRows << sevenBytes;
    QTest::newRow("after the last row with four jobs")
        << midFile << false << QStringList{QStringLiteral("--jobs"), QStringLiteral("4")} << twoRows
        << sevenBytes + success();
    QTest::newRow("through a pipe") << midFile << true << QStringList() << twoRows << sevenBytes + success();
}

void TestAddressInput::ctrlZ()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pipe);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, rows);
    QFETCH(QString, messages);
    if (!pipe)
        writeFile(addresses(), bytes);
    // With pipe the bytes go to standard input and no address file is written.
    const CommandResult done = run(options, pipe ? bytes : QByteArray());
    // A run that timed out, failed to start or ended abnormally is marked as crashed.
    QVERIFY(!done.crashed);
    QCOMPARE(done.exitCode, 0);
    QCOMPARE(done.messageText(), messages);
    QCOMPARE(readFile(result()), rows);
    // Nothing after the Ctrl-Z is asked.
    QCOMPARE(m_fake->requestCount(), int(rows.count('\n')));
}

void TestAddressInput::linesTooLong_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("exitCode");

    const QByteArray y7998(7998, 'y');
    // 2 + 7998 + 2 = 8,002 bytes, two over the 8,000 that can be sent.
    const QByteArray longLine = "x;" + y7998 + "zz"; // 8,002 bytes
    // The refused row keeps only the first 8,000 bytes of the long line, "x;" and the 7,998 y's,
    // and repeats the refused text in both result columns.
    const QByteArray cut = refusedRow("x;" + y7998, English);
    QTest::newRow("8,002 bytes between two lines")
        << "a;b\r\n" + longLine + "\r\nc;d\r\n"
        << QStringList() << names({"a", "c"}) << foundRow("a", "b") + cut + foundRow("c", "d")
        << tooLong(2, 8002) + success() + refusedRowsLeft(1) << 3;
    // "x;" plus 7,998 y's is exactly 8,000 bytes, the largest line still asked.
    QTest::newRow("8,000 bytes are sent")
        << "a;b\r\nx;" + y7998 + "\r\n"
        << QStringList() << names({"a", "x"}) << foundRow("a", "b") + foundRow("x", y7998) << success() << 0;
    QTest::newRow("8,001 bytes") << "x;" + y7998 + "z\r\n"
                                 << QStringList() << QStringList() << cut
                                 << tooLong(1, 8001) + success() + refusedRowsLeft(1) << 3;
    // Counted in UTF-8: é is one byte in the file and two in a request.
    const QByteArray e3999(3999, '\xE9');
    // "x;" is 2 bytes and each of the 3,999 accents is 2 bytes in UTF-8: 2 + 7998 = 8,000, so it
    // is sent.
    QTest::newRow("Windows-1252, 3,999 accents: 8,000 bytes in UTF-8")
        << "x;" + e3999 + "\r\n"
        << QStringList() << names({"x"}) << foundRow("x", e3999) << success() << 0;
    // 4,000 accents make 8,002 UTF-8 bytes; the cut keeps 3,999 whole accents (8,000 bytes) rather
    // than splitting the last one.
    QTest::newRow("Windows-1252, 4,000 accents: cut at a character")
        << "x;" + e3999 + "\xE9\r\n"
        << QStringList() << QStringList() << refusedRow("x;" + e3999, English)
        << tooLong(1, 8002) + success() + refusedRowsLeft(1) << 3;
    // A long last line without a line break is still measured and cut.
    QTest::newRow("no line break after it")
        << "a;b\r\n" + longLine << QStringList() << names({"a"}) << foundRow("a", "b") + cut
        << tooLong(2, 8002) + success() + refusedRowsLeft(1) << 3;
    QTest::newRow("--quiet keeps the warning")
        << "a;b\r\n" + longLine + "\r\n"
        << QStringList{QStringLiteral("--quiet")} << names({"a"}) << foundRow("a", "b") + cut
        << tooLong(2, 8002) + refusedRowsLeft(1) << 3;
    // In its turn: after the service's reason for line 1, before the row of line 3.
    QTest::newRow("four jobs: in its turn")
        << "refused;b\r\n" + longLine + "\r\nc;d\r\n"
        << QStringList{QStringLiteral("--jobs"), QStringLiteral("4")} << names({"refused", "c"})
        << refusedRow("refused;b", English) + cut + foundRow("c", "d")
        << warning(QStringLiteral("The provided API key is invalid.")) + tooLong(2, 8002) + success() +
               refusedRowsLeft(2)
        << 3;
    QTest::newRow("--dedupe: each of two identical lines")
        << "a;b\r\n" + longLine + "\r\n" + longLine + "\r\na;b\r\n"
        << QStringList{QStringLiteral("--dedupe")} << names({"a"})
        << foundRow("a", "b") + cut + cut + foundRow("a", "b")
        << tooLong(2, 8002) + tooLong(3, 8002) + success() + refusedRowsLeft(2) << 3;
}

void TestAddressInput::linesTooLong()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, rows);
    QFETCH(QString, messages);
    QFETCH(int, exitCode);
    writeFile(addresses(), bytes);
    const CommandResult done = run(options);
    QVERIFY(!done.crashed);
    QCOMPARE(done.exitCode, exitCode);
    QCOMPARE(done.messageText(), messages);
    // Which lines were asked; with several jobs, in any order.
    QStringList origins = originsAsked(*m_fake);
    // Both lists are sorted because, with several jobs, the order of requests is not fixed.
    origins.sort();
    asked.sort();
    QCOMPARE(origins, asked);
    QCOMPARE(readFile(result()), rows);
}

void TestAddressInput::estimate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("figures"); // lines and requests
    QTest::addColumn<QString>("messages");

    const CommandTexts &texts = commandTexts(English);
    // "x;" plus 8,000 y's is 8,002 bytes, too long to be a request.
    const QByteArray longLine = "x;" + QByteArray(8000, 'y');
    QTest::newRow("lines too long are not requests")
        << "a;b\r\n" + longLine + "\r\nc;d\r\n" + longLine + "\r\n"
        << false << QStringList() << QStringLiteral("lines: 4\nrequests: 2\n")
        << warning(texts.tooLongLinesEstimated.arg(2));
    QTest::newRow("--dedupe") << "a;b\r\n" + longLine + "\r\na;b\r\n"
                              << false << QStringList{QStringLiteral("--dedupe")}
                              << QStringLiteral("lines: 3\nrequests: 1\n")
                              << warning(texts.tooLongLinesEstimated.arg(1));
    QTest::newRow("--resume: only the lines left")
        << longLine + "\r\na;b\r\n" + longLine + "\r\n"
        << false << QStringList{QStringLiteral("--resume")} << QStringLiteral("lines: 2\nrequests: 1\n")
        << warning(texts.tooLongLinesEstimated.arg(1));
    QTest::newRow("Ctrl-Z in a file")
        << QByteArray("a;b\r\nc;d\x1A\r\ne;f\r\n") << false << QStringList()
        << QStringLiteral("lines: 2\nrequests: 2\n") << warning(texts.ctrlZEndsFile.arg(2).arg(7));
    // Read once, as the estimate reads it: how much is left is not known.
    QTest::newRow("Ctrl-Z in a pipe")
        << QByteArray("a;b\r\nc;d\x1A\r\ne;f\r\n") << true << QStringList()
        << QStringLiteral("lines: 2\nrequests: 2\n") << warning(texts.ctrlZEndsInput.arg(2));
}

void TestAddressInput::estimate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pipe);
    QFETCH(QStringList, options);
    QFETCH(QString, figures);
    QFETCH(QString, messages);
    if (!pipe)
        writeFile(addresses(), bytes);
    // For --resume: the first line's row is there already.
    writeFile(result(), refusedRow("x;" + QByteArray(7998, 'y'), English));
    // An estimate must ask the fake nothing and must print the line and request counts at the
    // start of standard output.
    const CommandResult estimate =
        run(options + QStringList{QStringLiteral("--estimate")}, pipe ? bytes : QByteArray());
    QVERIFY(!estimate.crashed);
    QCOMPARE(estimate.exitCode, 0);
    QVERIFY2(QString::fromUtf8(estimate.out).startsWith(figures), estimate.out.constData());
    // The whole of standard error is compared, not messageText(), so an estimate prints no
    // "Report: " line.
    QCOMPARE(estimate.errText(), messages);
    QCOMPARE(m_fake->requestCount(), 0);
}

void TestAddressInput::inputReadOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("before"); // the result file before the run
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("exitCode");

    // The duplicate "a;b" makes --dedupe meaningful while the expected rows stay the same as
    // without it.
    const QByteArray lines = "a;b\r\nc;d\r\na;b\r\n";
    const QByteArray rows = foundRow("a", "b") + foundRow("c", "d") + foundRow("a", "b");
    QTest::newRow("plain") << lines << QStringList() << QByteArray() << rows << success() << 0;
    QTest::newRow("--dedupe") << lines << QStringList{QStringLiteral("--dedupe")} << QByteArray() << rows
                              << success() << 0;
    QTest::newRow("--resume") << lines << QStringList{QStringLiteral("--resume")} << foundRow("a", "b")
                              << rows << success() << 0;
    // The refused row for "c;d" is asked again and replaced by a found row.
    QTest::newRow("--retry-refused") << lines << QStringList{QStringLiteral("--retry-refused")}
                                     << foundRow("a", "b") + refusedRow("c;d", English) + foundRow("a", "b")
                                     << rows << success() << 0;
    // The message names the input as given, not the copy it is read from.
    QTest::newRow("text that cannot be decoded")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\r\n\xFF;c\r\n")
        << QStringList() << QByteArray() << QByteArray()
        << QStringLiteral("Error: ") + messageSlots(English).msgdlgbtnArquivoEnderecosErro +
               QStringLiteral("\n/dev/stdin: Invalid or incomplete multibyte or wide character\n")
        << 1;
}

void TestAddressInput::inputReadOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, messages);
    QFETCH(int, exitCode);
    // An empty result file is written first even for cases with no existing rows, so every case
    // starts from a file that exists.
    writeFile(result(), before);
    const CommandResult done = run(options, bytes);
    QVERIFY(!done.crashed);
    QCOMPARE(done.exitCode, exitCode);
    QCOMPARE(done.messageText(), messages);
    // The decoding failure case expects the result file to remain empty, with exit code 1.
    QCOMPARE(readFile(result()), after);
    // The copy it was read from has gone.
    QCOMPARE(
        QDir(path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

QTEST_GUILESS_MAIN(TestAddressInput)
#include "test_address_input.moc"
