/*
 * Drives trajetix-batch through long-run work against a fake service, each test in a fresh
 * temporary folder: estimating cost and time without asking, resuming a cut result file, asking
 * refused rows again, refusing to go on when the address file no longer matches the rows, retrying
 * failures that pass, asking identical lines once, stopping by signal or kill, and the JSON run
 * report. A test writes the address file, sets how the fake answers, and runs the program through
 * run() or a QProcess. It then checks the exit code, stderr, the requests the fake recorded and
 * the result file byte for byte. The exit codes seen are 0 when all is found, 3 when a row stays
 * refused, 1 for a failed run, 2 for bad options, and 130 or 143 after a signal.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CommandExpectations.h"
#include "CommandRunner.h"
#include "CommandTest.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "i18n/CodePage.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSlots.h"

#include <atomic>
#include <csignal>
#include <memory>

using namespace trajetix;

// Lets FakeReply values travel in a QList column of test data, as retries_data needs.
Q_DECLARE_METATYPE(trajetix::FakeReply)

// trajetix-batch on long runs: estimate, resume, retry of refused rows, retries of passing
// refusals, identical lines asked once, the run report, and stopping by signal.

namespace {

const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
const QString Key = QStringLiteral("SECRET-KEY-4711");

// The language's not-found text in the bytes codepage::encode gives it, which is the form the
// expected rows are compared in.
QByteArray notFoundText(int language)
{
    return codepage::encode(messageSlots(language).msgdlgbtnProcessarErroArg1);
}

// n lines "o<i>;d<i>" and the rows the default answer gives them.
QByteArray numberedLines(int n)
{
    QByteArray bytes;
    for (int i = 1; i <= n; ++i)
        bytes += 'o' + QByteArray::number(i) + ";d" + QByteArray::number(i) + "\r\n";
    return bytes;
}
// Found rows for lines from to to, both ends included; empty when from is greater than to.
QByteArray numberedRows(int from, int to)
{
    QByteArray bytes;
    for (int i = from; i <= to; ++i)
        bytes += foundRow('o' + QByteArray::number(i), 'd' + QByteArray::number(i));
    return bytes;
}

} // namespace

// m_dir, addresses(), result(), path() and commandEnvironment() come from CommandTest; init only
// makes the folder, and each test writes its own address file.
class TestLongRuns : public CommandTest {
    Q_OBJECT
  private slots:
    void init();
    void estimate_data();
    void estimate();
    void estimateRefusals_data();
    void estimateRefusals();
    void resume_data();
    void resume();
    void resumeRefusals_data();
    void resumeRefusals();
    void retryRefused_data();
    void retryRefused();
    void retryRefusedRefusals_data();
    void retryRefusedRefusals();
    void editedAddressFile_data();
    void editedAddressFile();
    void killedRetryRefusedLeavesTheOldFile();
    void stoppedRetryRefusedKeepsAWholeFile();
    void retries_data();
    void retries();
    void dedupe_data();
    void dedupe();
    void stopBySignalThenResume_data();
    void stopBySignalThenResume();
    void rowsReachTheDiskWhileAnAnswerIsAwaited();
    void report_data();
    void report();

  private:
    // The test's options come first, then the key, the language and the fake's endpoint, and last
    // the address and result files as the positional arguments.
    CommandResult run(const FakeDistanceMatrix &fake, const QStringList &options,
                      const QString &language = QStringLiteral("en"))
    {
        return runCommand(Program,
                          options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                                language, QStringLiteral("--endpoint"), fake.endpoint(),
                                                addresses(), result()});
    }
};

// Runs before every test function and data row, so no case sees the files of another.
void TestLongRuns::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Figures come one per line. Cost is requests times the price per 1000, rounded to cents, and
// minimum_minutes is rounded up to hundredths.
void TestLongRuns::estimate_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("existing"); // the result file before; "<none>": missing
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("figures");

    const QByteArray none = "<none>";
    const QByteArray threeDuplicates = "a;b\r\nc;d\r\na;b\r\na;b\r\ne;f\r\n";
    // 3 requests × 5.00 / 1000 = 0.015, shown as 0.02; the minutes for so few requests still show
    // as 0.01, the least that rounding up gives.
    QTest::addRow("three lines") << numberedLines(3) << none << QStringList()
                                 << QStringLiteral("lines: 3\nrequests: 3\nprice_per_1000_usd: 5.00\n"
                                                   "cost_usd: 0.02\nminimum_minutes: 0.01\n");
    // The figures fit a default of 60,000 requests a minute: 100000 / 60000 = 1.666…, shown as
    // 1.67, and 2000 lines give 0.0333…, shown as 0.04.
    QTest::addRow("100,000 lines")
        << numberedLines(100000) << none << QStringList()
        << QStringLiteral("lines: 100000\nrequests: 100000\nprice_per_1000_usd: 5.00\ncost_usd: 500.00\n"
                          "minimum_minutes: 1.67\n");
    QTest::addRow("another price")
        << numberedLines(2000) << none << QStringList{QStringLiteral("--price-per-1000"), QStringLiteral("4")}
        << QStringLiteral("lines: 2000\nrequests: 2000\nprice_per_1000_usd: 4.00\ncost_usd: 8.00\n"
                          "minimum_minutes: 0.04\n");
    // 10000 requests at 3,000 a minute is 3.333…, rounded up to 3.34.
    QTest::addRow("Routes quota: 3,000 a minute")
        << numberedLines(10000) << none << QStringList{QStringLiteral("--service"), QStringLiteral("routes")}
        << QStringLiteral("lines: 10000\nrequests: 10000\nprice_per_1000_usd: 5.00\ncost_usd: 50.00\n"
                          "minimum_minutes: 3.34\n");
    // 10 lines at --rate 120 give 10 / 120 = 0.0833…, shown as 0.09; the cost is 10 × 5.00 / 1000
    // = 0.05.
    QTest::addRow("a rate of one's own")
        << numberedLines(10) << none << QStringList{QStringLiteral("--rate"), QStringLiteral("120")}
        << QStringLiteral("lines: 10\nrequests: 10\nprice_per_1000_usd: 5.00\ncost_usd: 0.05\n"
                          "minimum_minutes: 0.09\n");
    // Five lines hold three distinct pairs (a;b three times), so --dedupe counts 3 requests
    // costing 0.015 → 0.02, while without it 5 requests cost 0.025 → 0.03.
    QTest::addRow("dedupe") << threeDuplicates << none << QStringList{QStringLiteral("--dedupe")}
                            << QStringLiteral("lines: 5\nrequests: 3\nprice_per_1000_usd: 5.00\n"
                                              "cost_usd: 0.02\nminimum_minutes: 0.01\n");
    QTest::addRow("without dedupe") << threeDuplicates << none << QStringList()
                                    << QStringLiteral("lines: 5\nrequests: 5\nprice_per_1000_usd: 5.00\n"
                                                      "cost_usd: 0.03\nminimum_minutes: 0.01\n");
    QTest::addRow("resume: the lines left")
        << numberedLines(10) << numberedRows(1, 4) + "o5, Bra" << QStringList{QStringLiteral("--resume")}
        << QStringLiteral("lines: 6\nrequests: 6\nprice_per_1000_usd: 5.00\ncost_usd: 0.03\n"
                          "minimum_minutes: 0.01\n");
    // Only the two refused rows count, whether their text is German or Portuguese; the found row
    // is not asked again.
    QTest::addRow("retry-refused: the refused rows")
        << QByteArray("a;b\r\nc;d\r\ne;f\r\n")
        << foundRow("a", "b") + refusedRow("c;d", German) + refusedRow("e;f", Portuguese)
        << QStringList{QStringLiteral("--retry-refused")}
        << QStringLiteral("lines: 2\nrequests: 2\nprice_per_1000_usd: 5.00\ncost_usd: 0.01\n"
                          "minimum_minutes: 0.01\n");
}

// --estimate is appended to the row's options; the figures must be the whole of standard output,
// with stderr empty and no request sent.
void TestLongRuns::estimate()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, existing);
    QFETCH(QStringList, options);
    QFETCH(QString, figures);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    writeFile(addresses(), lines);
    if (existing != "<none>")
        writeFile(result(), existing);
    const CommandResult estimate = run(fake, options + QStringList{QStringLiteral("--estimate")});
    QVERIFY(!estimate.crashed);
    QCOMPARE(estimate.exitCode, 0);
    QCOMPARE(QString::fromUtf8(estimate.out), figures);
    QCOMPARE(estimate.errText(), QString());
    QCOMPARE(fake.requestCount(), 0);
    // When no result file was written beforehand it is compared with <missing>, so the estimate
    // must not create one.
    QCOMPARE(readFile(result()), existing == "<none>" ? QByteArray("<missing>") : existing);
}

// says is a piece of text the error must contain; bad option values and conflicting modes end with
// 2, while --retry-refused with no result file to retry ends with 1.
void TestLongRuns::estimateRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    QTest::addRow("price not a number")
        << QStringList{QStringLiteral("--price-per-1000"), QStringLiteral("5,00")} << 2
        << QStringLiteral("price");
    // The value is joined with = so that -1 is not taken for an option of its own.
    QTest::addRow("negative price") << QStringList{QStringLiteral("--price-per-1000=-1")} << 2
                                    << QStringLiteral("price");
    QTest::addRow("resume and retry-refused together")
        << QStringList{QStringLiteral("--resume"), QStringLiteral("--retry-refused")} << 2
        << QStringLiteral("--retry-refused");
    QTest::addRow("retry-refused without a result file")
        << QStringList{QStringLiteral("--retry-refused")} << 1 << QStringLiteral("does not exist");
}

// These refusals hold under --estimate too: "Error: " first, the expected text, nothing on
// standard output and no request sent.
void TestLongRuns::estimateRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    writeFile(addresses(), numberedLines(3));
    const CommandResult estimate = run(fake, options + QStringList{QStringLiteral("--estimate")});
    QCOMPARE(estimate.exitCode, exitCode);
    QVERIFY2(estimate.errText().startsWith(QStringLiteral("Error: ")), estimate.err.constData());
    QVERIFY2(estimate.errText().contains(says), estimate.err.constData());
    QVERIFY(estimate.out.isEmpty());
    QCOMPARE(fake.requestCount(), 0);
}

// asked lists the origins the resumed run must request, in order.
void TestLongRuns::resume_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("existing"); // "<none>": no result file yet
    QTest::addColumn<QStringList>("asked");

    QTest::addRow("cut in the middle of a row")
        << numberedLines(5) << numberedRows(1, 2) + "o3, Brasil;d3, Br" << names({"o3", "o4", "o5"});
    // chopped(1) drops the final LF, so row 3 ends in a lone CR and counts as incomplete.
    QTest::addRow("cut between CR and LF")
        << numberedLines(5) << numberedRows(1, 3).chopped(1) << names({"o3", "o4", "o5"});
    QTest::addRow("clean stop") << numberedLines(5) << numberedRows(1, 4) << names({"o5"});
    QTest::addRow("nothing left") << numberedLines(5) << numberedRows(1, 5) << QStringList();
    QTest::addRow("no result file yet") << numberedLines(2) << QByteArray("<none>") << names({"o1", "o2"});
    QTest::addRow("empty result file") << numberedLines(2) << QByteArray() << names({"o1", "o2"});
    // Kept rows stay byte for byte, even ones a run today would write otherwise.
    QTest::addRow("kept rows are not rewritten")
        << numberedLines(3) << QByteArray("written by hand\r\n") << names({"o2", "o3"});
}

// Whatever was cut, the finished file must hold every row once, with the cut tail replaced by the
// full row.
void TestLongRuns::resume()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, existing);
    QFETCH(QStringList, asked);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    writeFile(addresses(), lines);
    if (existing != "<none>")
        writeFile(result(), existing);
    const CommandResult resumed = run(fake, {QStringLiteral("--resume")});
    QVERIFY(!resumed.crashed);
    QCOMPARE(resumed.exitCode, 0);
    QVERIFY2(resumed.errText().startsWith(QStringLiteral("Information: ") +
                                          messageSlots(English).msgdlgbtnProcessarSucesso),
             resumed.err.constData());
    QCOMPARE(originsAsked(fake), asked);

    // One row per LF in the address file, e.g. 5 for numberedLines(5).
    const int total = int(lines.count('\n'));
    QByteArray expected = numberedRows(1, total);
    if (existing == "written by hand\r\n")
        expected = existing + numberedRows(2, total);
    QCOMPARE(readFile(result()), expected);
}

// Two lines cannot be resumed with three complete rows, and neither can a file whose byte-order
// mark at the start does not match the address file's.
void TestLongRuns::resumeRefusals_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QString>("says");

    QTest::addRow("more rows than lines") << numberedLines(2) << numberedRows(1, 3)
                                          << QStringLiteral("has 3 complete rows, more than the 2 lines");
    QTest::addRow("mark where the address file has none")
        << numberedLines(3) << "\xEF\xBB\xBF" + numberedRows(1, 1) << QStringLiteral("byte-order mark");
    QTest::addRow("no mark where the address file has one")
        << "\xEF\xBB\xBF" + numberedLines(3) << numberedRows(1, 1) << QStringLiteral("byte-order mark");
}

// A refused resume ends with 1, names the result file, asks nothing and leaves every byte in
// place.
void TestLongRuns::resumeRefusals()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, existing);
    QFETCH(QString, says);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    writeFile(addresses(), lines);
    // A cut last row too: a refused resume must not even cut that.
    writeFile(result(), existing + "o9, Bra");
    const CommandResult refused = run(fake, {QStringLiteral("--resume")});
    QVERIFY(!refused.crashed);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.errText().startsWith(QStringLiteral("Error: ")), refused.err.constData());
    QVERIFY2(refused.errText().contains(says), refused.err.constData());
    QVERIFY2(refused.errText().contains(result()), refused.err.constData());
    QCOMPARE(fake.requestCount(), 0);
    QCOMPARE(readFile(result()), existing + "o9, Bra");
}

void TestLongRuns::retryRefused_data()
{
    QTest::addColumn<QString>("language"); // of the new rows
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("exitCode"); // 3: a row is still refused

    const QByteArray lines = "a;b\r\nrefused x;y\r\nc;d\r\nnotfound e;f\r\nnotfound g;h\r\n";
    // Rows of earlier runs in Portuguese and German; one not found, one found row by hand.
    const QByteArray before = refusedRow("a;b", Portuguese) + refusedRow("refused x;y", German) +
                              "kept exactly;as it was;1 km;1 min\r\n" + refusedRow("notfound e;f", German) +
                              "notfound g;h;" + notFoundText(French) + ';' + notFoundText(French) + "\r\n";
    QTest::addRow("two languages") << QStringLiteral("en") << lines << before
                                   << names({"a", "refused x", "notfound e"})
                                   << foundRow("a", "b") + refusedRow("refused x;y", English) +
                                          "kept exactly;as it was;1 km;1 min\r\n" + "notfound e;f;" +
                                          notFoundText(English) + ';' + notFoundText(English) + "\r\n" +
                                          "notfound g;h;" + notFoundText(French) + ';' +
                                          notFoundText(French) + "\r\n"
                                   << 3;

    // The address file and the result file both start with the UTF-8 byte-order mark; refused rows
    // in Chinese and in Ukrainian are both recognized and replaced.
    const QString zh = QStringLiteral("北京;上海");
    const QByteArray utf8Refused = messageSlots(Chinese).msgdlgbtnProcessarErroArq2.toUtf8();
    const QByteArray utf8RefusedUk = messageSlots(Ukrainian).msgdlgbtnProcessarErroArq2.toUtf8();
    QTest::addRow("UTF-8, Chinese and Ukrainian rows")
        << QStringLiteral("zh") << "\xEF\xBB\xBF" + zh.toUtf8() + "\r\nx;y\r\n"
        << "\xEF\xBB\xBF" + zh.toUtf8() + ';' + utf8Refused + ';' + utf8Refused + "\r\nx;y;" + utf8RefusedUk +
               ';' + utf8RefusedUk + "\r\n"
        << QStringList{QStringLiteral("北京"), QStringLiteral("x")}
        << "\xEF\xBB\xBF" + QStringLiteral("北京, Brasil;上海, Brasil;12,3 km;15 minutos\r\n").toUtf8() +
               foundRow("x", "y")
        << 0;
    // With no refused row nothing is asked, the file stays as it is and the run ends with 0.
    QTest::addRow("nothing refused") << QStringLiteral("en") << QByteArray("a;b\r\n") << foundRow("a", "b")
                                     << QStringList() << foundRow("a", "b") << 0;
}

void TestLongRuns::retryRefused()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, after);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(answerByOrigin);
    writeFile(addresses(), lines);
    writeFile(result(), before);
    const CommandResult retried = run(fake, {QStringLiteral("--retry-refused")}, language);
    QVERIFY(!retried.crashed);
    QCOMPARE(retried.exitCode, exitCode);
    QCOMPARE(originsAsked(fake), asked);
    QCOMPARE(readFile(result()), after);
    // Nothing is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("addresses.csv"), QStringLiteral("result.csv")}));
}

// Each file stops --retry-refused on three lines: a lone row is unfinished, a cut last row also
// points to --resume, four rows are more than three lines, and a byte-order mark the address file
// lacks is a mismatch.
void TestLongRuns::retryRefusedRefusals_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("says");

    QTest::addRow("unfinished") << refusedRow("o1;d1", English) << QStringLiteral("--resume");
    QTest::addRow("incomplete last row")
        << refusedRow("o1;d1", English) + numberedRows(2, 3) + "x" << QStringLiteral("--resume");
    QTest::addRow("more rows than lines")
        << refusedRow("o1;d1", English) + numberedRows(2, 4) << QStringLiteral("more than the 3 lines");
    QTest::addRow("mark mismatch") << "\xEF\xBB\xBF" + refusedRow("o1;d1", English) + numberedRows(2, 3)
                                   << QStringLiteral("byte-order mark");
}

// The refusal comes before any request and leaves the file byte for byte.
void TestLongRuns::retryRefusedRefusals()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, says);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    writeFile(addresses(), numberedLines(3));
    writeFile(result(), before);
    const CommandResult refused = run(fake, {QStringLiteral("--retry-refused")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.errText().startsWith(QStringLiteral("Error: ")), refused.err.constData());
    QVERIFY2(refused.errText().contains(says), refused.err.constData());
    QCOMPARE(fake.requestCount(), 0);
    QCOMPARE(readFile(result()), before);
}

void TestLongRuns::editedAddressFile_data()
{
    QTest::addColumn<QString>("mode");       // --resume or --retry-refused
    QTest::addColumn<QByteArray>("edited");  // the address file after the first run
    QTest::addColumn<bool>("journal");       // kept beside the result file, or deleted
    QTest::addColumn<int>("firstDifferent"); // the line named; 0: the run goes on
    QTest::addColumn<QString>("says");       // when no line is named: the reason given

    // The first run answered these lines (--resume: the first four of them): 1 and 3 found,
    // 2 not found and 4 refused, each of those holding its line's halves.
    const QList<QByteArray> lines{"o1;d1", "notfound2;d2", "o3;d3", "refused4;d4", "o5;d5", "o6;d6"};
    // Copies the six lines, removes remove of them at index at and, unless insert is null, puts
    // insert there; edit(0, 1, QByteArray()) gives a file that begins with notfound2;d2. The
    // result ends in CRLF like the other address files.
    const auto edit = [&](int at, int remove, const QByteArray &insert) -> QByteArray {
        QList<QByteArray> changed = lines;
        changed.remove(at, remove);
        if (!insert.isNull())
            changed.insert(at, insert);
        return changed.join("\r\n") + "\r\n";
    };
    const QString resume = QStringLiteral("--resume");
    const QString retry = QStringLiteral("--retry-refused");
    // Every case runs twice, once with the first run's journal kept and once with it deleted.
    for (const bool journal : {true, false}) {
        const char *with = journal ? "journal" : "no journal";
        // A journal names the first line that differs; without one, the first not-found or
        // refused row that does not hold its line's halves (a found row cannot tell).
        QTest::addRow("--resume, line inserted at 1, %s", with)
            << resume << edit(0, 0, "new;line") << journal << (journal ? 1 : 2) << QString();
        QTest::addRow("--resume, line 1 removed, %s", with)
            << resume << edit(0, 1, QByteArray()) << journal << (journal ? 1 : 2) << QString();
        QTest::addRow("--resume, not-found line 2 changed, %s", with)
            << resume << edit(1, 1, "notfound2;D2") << journal << 2 << QString();
        // Row 3 is found and holds nothing that can be checked against the line, so without a
        // journal the changed line passes and the run goes on; a journal names 3.
        QTest::addRow("--resume, found line 3 changed, %s", with)
            << resume << edit(2, 1, "o3;D3") << journal << (journal ? 3 : 0) << QString();
        QTest::addRow("--retry-refused, line inserted at 4, %s", with)
            << retry << edit(3, 0, "new;line") << journal << 4 << QString();
        QTest::addRow("--retry-refused, refused line 4 changed, %s", with)
            << retry << edit(3, 1, "refused4;D4") << journal << 4 << QString();
        QTest::addRow("--retry-refused, found line 5 removed, %s", with)
            << retry << edit(4, 1, QByteArray()) << journal << (journal ? 5 : 0)
            << QStringLiteral("has 6 complete rows, more than the 5 lines");
    }
}

// The first run answers four lines for --resume and six for --retry-refused; the second run, in
// German, must either go on or stop with rowForAnotherLine and touch nothing.
void TestLongRuns::editedAddressFile()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, edited);
    QFETCH(bool, journal);
    QFETCH(int, firstDifferent);
    QFETCH(QString, says);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(answerByOrigin);
    QByteArray lines = "o1;d1\r\nnotfound2;d2\r\no3;d3\r\nrefused4;d4\r\n";
    if (mode == u"--retry-refused")
        lines += "o5;d5\r\no6;d6\r\n";
    writeFile(addresses(), lines);
    // Ends with 3 because refused4;d4 is refused.
    QCOMPARE(run(fake, {QStringLiteral("--quiet")}).exitCode, 3);
    const QString journalName = path(QStringLiteral(".result.csv.trajetix"));
    // The first run leaves its journal beside the result file; it is deleted here for the
    // no-journal rows.
    QVERIFY(QFile::exists(journalName));
    if (!journal)
        QVERIFY(QFile::remove(journalName));
    // Both files are kept as they are now so the refusal can be shown to leave them alone;
    // clearRecords makes the second run's requests count from zero.
    const QByteArray rows = readFile(result());
    const QByteArray journalBytes = readFile(journalName);
    fake.clearRecords();

    writeFile(addresses(), edited);
    const CommandResult second = run(fake, {mode}, QStringLiteral("de"));
    QVERIFY(!second.crashed);
    // firstDifferent 0 with no reason text marks the case in which the run must go on.
    if (firstDifferent == 0 && says.isEmpty()) {
        // Without a journal a changed line whose row was found cannot be told: the run goes on.
        QCOMPARE(second.exitCode, 3);
        // Only the two lines the first --resume run never saw are asked.
        QCOMPARE(originsAsked(fake), names({"o5", "o6"}));
        return;
    }
    QCOMPARE(second.exitCode, 1);
    // The message gives the line number and the result file, e.g. 3 for the changed found line
    // with a journal.
    if (firstDifferent > 0)
        QCOMPARE(second.errText(),
                 QStringLiteral("Error: ") +
                     commandTexts(German).rowForAnotherLine.arg(QString::number(firstDifferent), result()) +
                     u'\n');
    else
        QVERIFY2(second.errText().startsWith(QStringLiteral("Error: ")) && second.errText().contains(says),
                 second.err.constData());
    // Nothing sent, nothing touched.
    QCOMPARE(fake.requestCount(), 0);
    QCOMPARE(readFile(result()), rows);
    QCOMPARE(readFile(journalName), journalBytes);
}

void TestLongRuns::killedRetryRefusedLeavesTheOldFile()
{
    // 30 refused rows; the service answers slowly, so the run is killed in the middle.
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // Each answer is held back 50 ms, so the run is still busy when it is killed.
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        reply.delayMs = 50;
        return reply;
    });
    QByteArray before;
    for (int i = 1; i <= 30; ++i)
        before += refusedRow('o' + QByteArray::number(i) + ";d" + QByteArray::number(i), English);
    writeFile(addresses(), numberedLines(30));
    writeFile(result(), before);

    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, {QStringLiteral("--key"), Key, QStringLiteral("--endpoint"), fake.endpoint(),
                            QStringLiteral("--retry-refused"), addresses(), result()});
    QVERIFY(process.waitForStarted());
    // kill() sends SIGKILL, which the program cannot catch, once ten or more requests have gone
    // out.
    QTRY_VERIFY_WITH_TIMEOUT(fake.requestCount() >= 10, 20000);
    process.kill();
    QVERIFY(process.waitForFinished(20000));
    // Though ten or more rows have been asked again, the kill must leave the 30 refused rows
    // exactly as they were.
    QCOMPARE(readFile(result()), before);

    // The next try starts afresh and replaces the file as a whole.
    fake.setHandler(&FakeDistanceMatrix::defaultHandler);
    const CommandResult again = run(fake, {QStringLiteral("--retry-refused"), QStringLiteral("--quiet")});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(readFile(result()), numberedRows(1, 30));
}

void TestLongRuns::stoppedRetryRefusedKeepsAWholeFile()
{
    // Stopped by SIGTERM: the rows asked again so far are kept, every other row stays as
    // it was, and the file is whole (one row per line).
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        reply.delayMs = 50;
        return reply;
    });
    QByteArray before;
    for (int i = 1; i <= 40; ++i)
        before += refusedRow('o' + QByteArray::number(i) + ";d" + QByteArray::number(i), English);
    writeFile(addresses(), numberedLines(40));
    writeFile(result(), before);

    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, {QStringLiteral("--key"), Key, QStringLiteral("--language"), QStringLiteral("en"),
                            QStringLiteral("--endpoint"), fake.endpoint(), QStringLiteral("--retry-refused"),
                            QStringLiteral("--quiet"), addresses(), result()});
    QVERIFY(process.waitForStarted());
    // SIGTERM, unlike SIGKILL, can be caught, and the rows asked so far are expected to be kept.
    QTRY_VERIFY_WITH_TIMEOUT(fake.requestCount() >= 5, 20000);
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    // NormalExit with code 143, which is 128 plus SIGTERM's 15, shows the program ended itself
    // instead of being ended by the signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 143);
    // Quiet, but not about how to go on.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("Warning: ") + commandTexts(English).stoppedRetryRefusedAgain + u'\n');

    // The expected file is built from the fake's request count, so every request sent needs its
    // found row, even one in flight when the signal came; the lines after it stay refused as
    // before.
    const int asked = fake.requestCount();
    QVERIFY(asked < 40);
    QByteArray expected = numberedRows(1, asked);
    for (int i = asked + 1; i <= 40; ++i)
        expected += refusedRow('o' + QByteArray::number(i) + ";d" + QByteArray::number(i), English);
    QCOMPARE(readFile(result()), expected);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("addresses.csv"), QStringLiteral("result.csv")}));
}

void TestLongRuns::retries_data()
{
    QTest::addColumn<QList<FakeReply>>("replies"); // in turn, the last one for all that follow
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("exitCode");

    // Adds one header to a copy of the reply, leaving the original free for other rows.
    const auto withHeader = [](FakeReply reply, const QByteArray &name, const QByteArray &value) {
        reply.extraHeaders.append({name, value});
        return reply;
    };
    // The 503 HTML page is also the base of tooMany, which differs only in status and body.
    FakeReply unavailable;
    unavailable.status = 503;
    unavailable.contentType = "text/html";
    unavailable.body = "<html>Service Unavailable</html>";
    FakeReply tooMany = unavailable;
    tooMany.status = 429;
    tooMany.body = "<html>Too Many Requests</html>";
    const FakeReply found = FakeDistanceMatrix::foundAnswer(QStringLiteral("A"), QStringLiteral("B"),
                                                            QStringLiteral("1 km"), QStringLiteral("2 min"));
    // What foundAnswer("A", "B", "1 km", "2 min") becomes in the result file.
    const QByteArray foundAB = "A;B;1 km;2 min\r\n";
    const QByteArray refused = refusedRow("a;b", English);

    // OVER_QUERY_LIMIT is asked again even without a Retry-After header: two requests, one retry,
    // and the pair is found.
    QTest::addRow("OVER_QUERY_LIMIT once, then OK")
        << QList<FakeReply>{FakeDistanceMatrix::refusedAnswer(QStringLiteral("OVER_QUERY_LIMIT")), found}
        << QStringList() << foundAB << 2 << 0;
    QTest::addRow("UNKNOWN_ERROR twice, then OK")
        << QList<FakeReply>{withHeader(FakeDistanceMatrix::refusedAnswer(QStringLiteral("UNKNOWN_ERROR")),
                                       "Retry-After", "0"),
                            withHeader(FakeDistanceMatrix::refusedAnswer(QStringLiteral("UNKNOWN_ERROR")),
                                       "Retry-After", "0"),
                            found}
        << QStringList() << foundAB << 3 << 0;
    // A server error that stays is written as refused, whatever its body, and the run goes on.
    QTest::addRow("503 every time: three more tries, then a refused row")
        << QList<FakeReply>{withHeader(unavailable, "Retry-After", "0")} << QStringList() << refused << 4
        << 3;
    // A 503 on every request gives the first try and three more, 4 requests, then a refused row
    // and exit code 3. Under --no-retry the HTML page instead fails the whole run with 1 after one
    // request, and the result file is left empty though a found answer would have come next.
    QTest::addRow("--no-retry: an HTML page ends the run")
        << QList<FakeReply>{unavailable, found} << QStringList{QStringLiteral("--no-retry")} << QByteArray()
        << 1 << 1;
    // A JSON refusal sent with status 503 ends like the HTML page: four requests and a refused
    // row.
    QTest::addRow("503 with a JSON refusal every time: a refused row")
        << QList<FakeReply>{withHeader(FakeDistanceMatrix::refusedAnswer(QStringLiteral("UNKNOWN_ERROR")),
                                       "Retry-After", "0")}
        << QStringList() << refused << 4 << 3;
    // With Retry-After 1 the second request follows and finds the pair, 2 requests in all.
    QTest::addRow("429 with Retry-After, then OK")
        << QList<FakeReply>{withHeader(tooMany, "Retry-After", "1"), found} << QStringList() << foundAB << 2
        << 0;
    // REQUEST_DENIED is final: one request, a refused row and exit code 3, and the found reply
    // behind it is never fetched.
    QTest::addRow("REQUEST_DENIED is not asked again")
        << QList<FakeReply>{FakeDistanceMatrix::refusedAnswer(), found} << QStringList() << refused << 1 << 3;
    // With --no-retry a passing OVER_QUERY_LIMIT is written as refused at once, while the
    // --no-retry HTML page ends the run.
    QTest::addRow("--no-retry")
        << QList<FakeReply>{FakeDistanceMatrix::refusedAnswer(QStringLiteral("OVER_QUERY_LIMIT")), found}
        << QStringList{QStringLiteral("--no-retry")} << refused << 1 << 3;
}

// The report is read for every row, even the run that ends with 1; each request counts, so retries
// are requests - 1, and 4 requests give 3 retries.
void TestLongRuns::retries()
{
    QFETCH(QList<FakeReply>, replies);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, row);
    QFETCH(int, requests);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // One counter is shared by every copy of the handler, and fetch_add gives each request its own
    // index.
    auto next = std::make_shared<std::atomic_int>(0);
    fake.setHandler([replies, next](const FakeRequest &) {
        // The index stops at the last reply, so with one reply every request gets it; qsizetype
        // lets std::min take the int index and the list size alike.
        return replies.at(std::min<qsizetype>(next->fetch_add(1), replies.size() - 1));
    });
    writeFile(addresses(), "a;b\r\n");
    const QString report = path(QStringLiteral("report.json"));
    const CommandResult retried = run(fake, options + QStringList{QStringLiteral("--report"), report});
    QVERIFY(!retried.crashed);
    QCOMPARE(retried.exitCode, exitCode);
    QCOMPARE(fake.requestCount(), requests);
    QCOMPARE(readFile(result()), row);
    const QJsonObject json = QJsonDocument::fromJson(readFile(report)).object();
    QCOMPARE(json.value(QStringLiteral("requests")).toInt(), requests);
    QCOMPARE(json.value(QStringLiteral("retries")).toInt(), requests - 1);
}

void TestLongRuns::dedupe_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("exitCode");

    // Eight lines but four distinct pairs, a;b, c;d, a;B and notfound x;y: a;B differs from a;b
    // only in case and is asked on its own, so there are 4 requests.
    const QByteArray repeated = "a;b\r\nc;d\r\na;b\r\na;B\r\nc;d\r\na;b\r\nnotfound x;y\r\nnotfound x;y\r\n";
    QTest::addRow("one job") << repeated << 1 << 4 << 0;
    // Four jobs must reach the same count of 4 as one job.
    QTest::addRow("four jobs") << repeated << 4 << 4 << 0;
    // A refused answer is not handed on: the next identical line is asked again.
    QTest::addRow("refused lines are asked again")
        << QByteArray("refused;1\r\nrefused;1\r\nz;1\r\nz;1\r\n") << 1 << 3 << 3;
    // With nothing repeated, requests equal lines; in the row before, refused;1 is asked twice and
    // z;1 once, 3 in all, and exit code 3 comes from the refusals.
    QTest::addRow("nothing repeated") << numberedLines(6) << 2 << 6 << 0;
}

// Runs the same lines twice, plainly and with --dedupe; the second run's result file must match
// the first byte for byte while fewer requests go out.
void TestLongRuns::dedupe()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, jobs);
    QFETCH(int, requests);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(answerByOrigin);
    writeFile(addresses(), lines);
    const QStringList jobsOption{QStringLiteral("--jobs"), QString::number(jobs)};

    const CommandResult plain = run(fake, jobsOption);
    QCOMPARE(plain.exitCode, exitCode);
    const QByteArray plainRows = readFile(result());
    const int lineCount = int(lines.count('\n'));
    // Without --dedupe each line is one request, repeated or not.
    QCOMPARE(fake.requestCount(), lineCount);

    // Clears the fake's record so the deduplicated run counts from zero.
    fake.clearRecords();
    const QString report = path(QStringLiteral("report.json"));
    const CommandResult deduped =
        run(fake, jobsOption + QStringList{QStringLiteral("--dedupe"), QStringLiteral("--report"), report});
    QCOMPARE(deduped.exitCode, exitCode);
    QCOMPARE(readFile(result()), plainRows);
    QCOMPARE(fake.requestCount(), requests);
    const QJsonObject json = QJsonDocument::fromJson(readFile(report)).object();
    QCOMPARE(json.value(QStringLiteral("lines")).toInt(), lineCount);
    QCOMPARE(json.value(QStringLiteral("requests")).toInt(), requests);
    // saved_requests is lines minus requests, 8 - 4 = 4 in the repeated rows, and stderr must then
    // say "4 saved by --dedupe"; that line is only checked when something was saved.
    QCOMPARE(json.value(QStringLiteral("saved_requests")).toInt(), lineCount - requests);
    if (lineCount > requests)
        QVERIFY2(deduped.errText().contains(QStringLiteral("%1 saved by --dedupe").arg(lineCount - requests)),
                 deduped.err.constData());
}

void TestLongRuns::stopBySignalThenResume_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("exitCode");

    // 128 plus the signal number: 143 for SIGTERM (15) and 130 for SIGINT (2).
    QTest::addRow("SIGTERM") << int(SIGTERM) << 1 << 143;
    QTest::addRow("SIGINT") << int(SIGINT) << 1 << 130;
    QTest::addRow("SIGTERM, four jobs") << int(SIGTERM) << 4 << 143;
}

// Stops a run of 60 lines by signal after ten requests, then resumes it and checks that no line
// was lost or asked twice.
void TestLongRuns::stopBySignalThenResume()
{
    QFETCH(int, signal);
    QFETCH(int, jobs);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // 20 ms per answer keeps the run going long enough to be stopped midway.
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = answerByOrigin(request);
        reply.delayMs = 20;
        return reply;
    });
    const int total = 60;
    writeFile(addresses(), numberedLines(total));
    // The same options serve the stopped run and the resume; no --language is given, and the
    // warning expected below is the Portuguese one.
    const QStringList options{QStringLiteral("--key"),
                              Key,
                              QStringLiteral("--endpoint"),
                              fake.endpoint(),
                              QStringLiteral("--jobs"),
                              QString::number(jobs),
                              QStringLiteral("--quiet"),
                              addresses(),
                              result()};

    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, options);
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fake.requestCount() >= 10, 20000);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("Warning: ") + commandTexts(Portuguese).stoppedResumeGoesOn + u'\n');
    const int askedBeforeStop = fake.requestCount();
    QVERIFY(askedBeforeStop < total);
    // Every line asked got its row on disk: nothing was lost with the stop.
    QCOMPARE(readFile(result()), numberedRows(1, askedBeforeStop));

    // --resume is put in front of the same options; the run must end with 0 and all 60 rows.
    const CommandResult resumed = runCommand(Program, QStringList{QStringLiteral("--resume")} + options);
    QCOMPARE(resumed.exitCode, 0);
    QCOMPARE(readFile(result()), numberedRows(1, total));
    // Each line asked exactly once over both runs.
    QStringList expected;
    for (int i = 1; i <= total; ++i)
        expected.append(QStringLiteral("o%1").arg(i));
    // The fake's record was not cleared, so it holds both runs: 60 entries with each origin once
    // means none was lost or asked twice. Both lists are sorted because with four jobs the order
    // is not fixed.
    QStringList asked = originsAsked(fake);
    QCOMPARE(asked.size(), total);
    asked.sort();
    expected.sort();
    QCOMPARE(asked, expected);
}

void TestLongRuns::rowsReachTheDiskWhileAnAnswerIsAwaited()
{
    // The fourth line's answer never comes; the rows before it must not wait in a buffer,
    // or a kill (or a power loss) now would lose them.
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // Only o4 is held back, for 60000 ms.
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        if (request.queryValue(QStringLiteral("origins")) == QLatin1String("o4"))
            reply.delayMs = 60000;
        return reply;
    });
    writeFile(addresses(), numberedLines(6));
    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, {QStringLiteral("--key"), Key, QStringLiteral("--endpoint"), fake.endpoint(),
                            QStringLiteral("--quiet"), addresses(), result()});
    QVERIFY(process.waitForStarted());
    // Waits until rows 1 to 3 are on disk, then kills; after the kill the file must still hold
    // exactly those rows and nothing past the waiting line.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(result()), numberedRows(1, 3), 20000);
    process.kill();
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(readFile(result()), numberedRows(1, 3));
}

void TestLongRuns::report_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("line");

    QTest::addRow("line and file") << QStringList() << true;
    QTest::addRow("quiet: file only") << QStringList{QStringLiteral("--quiet")} << false;
}

// a;b and e;f are found, notfound;c is not found, and refused;d and refused;g are refused, so the
// run ends with 3.
void TestLongRuns::report()
{
    QFETCH(QStringList, options);
    QFETCH(bool, line);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(answerByOrigin);
    writeFile(addresses(), "a;b\r\nnotfound;c\r\nrefused;d\r\ne;f\r\nrefused;g\r\n");
    const QString report = path(QStringLiteral("report.json"));
    const CommandResult done =
        run(fake, options + QStringList{QStringLiteral("--report"), report,
                                        QStringLiteral("--price-per-1000"), QStringLiteral("4.00")});
    QCOMPARE(done.exitCode, 3);
    const QJsonObject json = QJsonDocument::fromJson(readFile(report)).object();
    // 5 requests at 4.00 per 1000 cost 0.02; there are no repeats, retries or failed requests
    // here.
    const QJsonObject counts{{QStringLiteral("lines"), 5},           {QStringLiteral("found"), 2},
                             {QStringLiteral("not_found"), 1},       {QStringLiteral("refused"), 2},
                             {QStringLiteral("failed_requests"), 0}, {QStringLiteral("retries"), 0},
                             {QStringLiteral("requests"), 5},        {QStringLiteral("saved_requests"), 0},
                             {QStringLiteral("cost_usd"), 0.02}};
    // Each expected key is compared as a JSON value, numbers included.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        QCOMPARE(json.value(it.key()), it.value());
    // Only the sign of seconds is checked, since the time taken varies.
    QVERIFY(json.value(QStringLiteral("seconds")).toDouble() >= 0);

    const QStringList errLines = done.errText().split(u'\n', Qt::SkipEmptyParts);
    const QString success = QStringLiteral("Information: ") + messageSlots(English).msgdlgbtnProcessarSucesso;
    QCOMPARE(errLines.contains(success), line); // information is not printed with --quiet
    // The one-line report starts with "Report: " and is printed only without --quiet.
    const QStringList reportLines = errLines.filter(QStringLiteral("Report: "));
    // Last, whether quiet or not: what to do with the refused rows.
    QCOMPARE(errLines.last(), QStringLiteral("Warning: ") + commandTexts(English).refusedRowsLeft.arg(2));
    if (line) {
        QCOMPARE(reportLines.size(), 1);
        // After the closing message.
        QCOMPARE(errLines.at(errLines.size() - 2), reportLines.first());
        QVERIFY2(reportLines.first().startsWith(
                     QStringLiteral("Report: 5 lines: 2 found, 1 not found, 2 refused")),
                 qPrintable(reportLines.first()));
        QVERIFY(reportLines.first().contains(QStringLiteral("0.02 USD")));
    } else {
        QVERIFY(reportLines.isEmpty());
    }
    // The key appears neither on stderr nor in the report file.
    QVERIFY(!done.err.contains(Key.toUtf8()));
    QVERIFY(!readFile(report).contains(Key.toUtf8()));
}

QTEST_GUILESS_MAIN(TestLongRuns)
#include "test_long_runs.moc"
