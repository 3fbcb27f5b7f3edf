#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "batch/RunPlan.h"
#include "batch/RunReport.h"
#include "i18n/CodePage.h"
#include "i18n/MessageSlots.h"
#include "support/TestFiles.h"

using namespace trajetix;

// Lets ResultMode serve as a QTest data column.
Q_DECLARE_METATYPE(trajetix::ResultMode)

namespace {

// Unlike the row helpers of the result-file tests, these end with CR LF, because each case here is
// a whole result file.
QByteArray refusedRow(const QByteArray &halves, int language)
{
    const QByteArray text = codepage::encode(messageSlots(language).msgdlgbtnProcessarErroArq2);
    return halves + ';' + text + ';' + text + "\r\n";
}

// Same layout with the msgdlgbtnProcessarErroArg1 text. Like a refused row, it repeats its line's
// halves, so it can be traced to a line.
QByteArray notFoundRow(const QByteArray &halves, int language)
{
    const QByteArray text = codepage::encode(messageSlots(language).msgdlgbtnProcessarErroArg1);
    return halves + ';' + text + ';' + text + "\r\n";
}

// UTF-8 form of the refused row, for result files that start with the mark.
QByteArray refusedRowUtf8(const QByteArray &halves, int language)
{
    const QByteArray text = messageSlots(language).msgdlgbtnProcessarErroArq2.toUtf8();
    return halves + ';' + text + ';' + text + "\r\n";
}

// An answered row. Its fields are not any line's halves, and the cases use it in place of every
// line.
const QByteArray Found = "x, Brasil;y, Brasil;1 km;2 min\r\n";

} // namespace

class TestRunPlan : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void plan_data();
    void plan();
    void duplicatesAmongTheLinesToAsk_data();
    void duplicatesAmongTheLinesToAsk();
    void prices_data();
    void prices();
    void costs_data();
    void costs();
    void reportJsonHasEveryCount();
    void keptRefusedRowsCounted();
    void linesTooLongAndCtrlZ_data();
    void linesTooLongAndCtrlZ();

  private:
    // Every file a case touches lives under m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRunPlan::init()
{
    // A new folder before each test, so a.csv and r.csv never carry over from an earlier case.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRunPlan::plan_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QByteArray>("result"); // "<none>": no result file
    QTest::addColumn<QString>("problem");   // a word of the refusal; empty when the run may go on
    QTest::addColumn<qint64>("keptRows");
    QTest::addColumn<qint64>("linesToAsk");

    // Three lines, each ending in CR LF.
    const QByteArray abc = "a;1\r\nb;2\r\nc;3\r\n";
    const QByteArray none = "<none>";
    const auto resume = ResultMode::Resume;
    const auto retry = ResultMode::RetryRefused;

    // Replace ignores any result file and asks all three lines.
    QTest::addRow("replace: every line")
        << ResultMode::Replace << abc << none << QString() << qint64(0) << qint64(3);
    QTest::addRow("resume: no result file yet")
        << resume << abc << none << QString() << qint64(0) << qint64(3);
    QTest::addRow("resume: cut in a row")
        << resume << abc << Found + "b, Bra" << QString() << qint64(1) << qint64(2);
    QTest::addRow("resume: clean stop")
        << resume << abc << Found + Found << QString() << qint64(2) << qint64(1);
    QTest::addRow("resume: nothing left")
        << resume << abc << Found + Found + Found << QString() << qint64(3) << qint64(0);
    // Four complete rows for three lines cannot belong to this address file.
    QTest::addRow("resume: more rows than lines")
        << resume << abc << Found + Found + Found + Found << QStringLiteral("more than the 3 lines")
        << qint64(0) << qint64(0);
    // The result file's mark has to follow the address file's: a mark on one side only is refused
    // either way.
    QTest::addRow("resume: a mark the address file does not call for")
        << resume << abc << "\xEF\xBB\xBF" + Found << QStringLiteral("byte-order mark") << qint64(0)
        << qint64(0);
    QTest::addRow("resume: no mark where the address file calls for one")
        << resume << "\xEF\xBB\xBF" + abc << Found << QStringLiteral("byte-order mark") << qint64(0)
        << qint64(0);
    QTest::addRow("resume: marks match")
        << resume << "\xEF\xBB\xBF" + abc << "\xEF\xBB\xBF" + Found << QString() << qint64(1) << qint64(2);
    // The explicit length 16 is needed because the literal holds NUL bytes: a 2-byte mark, then
    // two lines, the second with no line end. The UTF-8 mark on the result is accepted, one row is
    // kept and one line is left.
    QTest::addRow("resume: UTF-16 address file, UTF-8 result")
        << resume
        << QByteArray("\xFF\xFE"
                      "a\0;\0"
                      "1\0\n\0"
                      "b\0;\0"
                      "2\0",
                      16)
        << "\xEF\xBB\xBF" + Found << QString() << qint64(1) << qint64(1);
    // With no complete row, nothing is kept, the mark is not checked, and all three lines are
    // asked.
    QTest::addRow("resume: nothing complete, any mark")
        << resume << abc << QByteArray("\xEF\xBB\xBFx, Br") << QString() << qint64(0) << qint64(3);
    QTest::addRow("resume: unreadable line before the kept rows end")
        << resume
        << QByteArray("\xEF\xBB\xBF"
                      "a;1\r\n\xFF;2\r\nc;3\r\n")
        << "\xEF\xBB\xBF" + Found + Found << QStringLiteral("cannot be read") << qint64(0) << qint64(0);
    // Without a journal, the rows built from the line itself tell whose they are.
    QTest::addRow("resume: a not-found row of another line")
        << resume << abc << Found + notFoundRow("c;3", French) << QStringLiteral("line 2 of the address file")
        << qint64(0) << qint64(0);
    QTest::addRow("resume: a refused row of another line")
        << resume << abc << refusedRow("a;2", English) << QStringLiteral("line 1 of the address file")
        << qint64(0) << qint64(0);
    // Rows whose halves match their own lines are kept, whatever language their text is in.
    QTest::addRow("resume: rows of their own lines")
        << resume << abc << notFoundRow("a;1", German) + refusedRow("b;2", Spanish) << QString() << qint64(2)
        << qint64(1);
    QTest::addRow("resume: unreadable line after them")
        << resume
        << QByteArray("\xEF\xBB\xBF"
                      "a;1\r\nb;2\r\n\xFF;3\r\n")
        << "\xEF\xBB\xBF" + Found << QString() << qint64(1) << qint64(1);

    // A finished file: one row for each line, two of them refused.
    const QByteArray finished = Found + refusedRow("b;2", Portuguese) + refusedRow("c;3", German);
    // Retry keeps the answered row and asks again the two refused lines, each recognised in its
    // own language.
    QTest::addRow("retry: two refused rows, two languages")
        << retry << abc << finished << QString() << qint64(1) << qint64(2);
    QTest::addRow("retry: none refused")
        << retry << abc << Found + Found + Found << QString() << qint64(3) << qint64(0);
    QTest::addRow("retry: refused row of another line: the address file has changed")
        << retry << abc << Found + refusedRow("c;3", English) + Found
        << QStringLiteral("line 2 of the address file") << qint64(0) << qint64(0);
    QTest::addRow("retry: UTF-8 Chinese")
        << retry << "\xEF\xBB\xBF" + abc << "\xEF\xBB\xBF" + refusedRowUtf8("a;1", Chinese) + Found + Found
        << QString() << qint64(2) << qint64(1);
    // Retry needs an existing result file to read.
    QTest::addRow("retry: no result file")
        << retry << abc << none << QStringLiteral("does not exist") << qint64(0) << qint64(0);
    // Retry needs a finished file. Fewer rows than lines points the user to --resume.
    QTest::addRow("retry: unfinished")
        << retry << abc << Found + Found << QStringLiteral("--resume") << qint64(0) << qint64(0);
    // An incomplete tail also makes the file unfinished, even after three full rows.
    QTest::addRow("retry: incomplete last row")
        << retry << abc << finished + "d;4;ERR" << QStringLiteral("--resume") << qint64(0) << qint64(0);
    QTest::addRow("retry: more rows than lines")
        << retry << abc << finished + Found << QStringLiteral("more than the 3 lines") << qint64(0)
        << qint64(0);
    QTest::addRow("retry: mark mismatch") << retry << abc << "\xEF\xBB\xBF" + finished
                                          << QStringLiteral("byte-order mark") << qint64(0) << qint64(0);
}

void TestRunPlan::plan()
{
    QFETCH(ResultMode, mode);
    QFETCH(QByteArray, addresses);
    QFETCH(QByteArray, result);
    QFETCH(QString, problem);
    QFETCH(qint64, keptRows);
    QFETCH(qint64, linesToAsk);
    writeFile(path(QStringLiteral("a.csv")), addresses);
    if (result != "<none>")
        writeFile(path(QStringLiteral("r.csv")), result);
    RunPlan plan;
    FileError error;
    QVERIFY(
        makeRunPlan(path(QStringLiteral("a.csv")), path(QStringLiteral("r.csv")), mode, false, plan, error));
    if (problem.isEmpty()) {
        // QVERIFY2 prints the unexpected problem text when the check fails.
        QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
        QCOMPARE(plan.keptRows, keptRows);
        QCOMPARE(plan.linesToAsk, linesToAsk);
    } else {
        // Only a word of the refusal is checked, plus that it names the result path or the address
        // file.
        QVERIFY2(plan.problem.contains(problem), qPrintable(plan.problem));
        QVERIFY(plan.problem.contains(path(QStringLiteral("r.csv"))) ||
                plan.problem.contains(QStringLiteral("address file")));
    }
}

void TestRunPlan::duplicatesAmongTheLinesToAsk_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("distinct");

    const QByteArray refusedA = refusedRow("a;1", English);
    QTest::addRow("replace") << ResultMode::Replace << QByteArray() << qint64(6) << qint64(3);
    // Kept rows are not asked again, so their lines are not counted.
    QTest::addRow("resume after three rows")
        << ResultMode::Resume << Found + Found + Found << qint64(3) << qint64(2);
    // Rows 1, 4 and 6 are refused, all for a;1: three lines to ask, one distinct.
    QTest::addRow("retry: only refused lines")
        << ResultMode::RetryRefused << refusedA + Found + Found + refusedA + Found + refusedA << qint64(3)
        << qint64(1);
}

void TestRunPlan::duplicatesAmongTheLinesToAsk()
{
    QFETCH(ResultMode, mode);
    QFETCH(QByteArray, result);
    QFETCH(qint64, lines);
    QFETCH(qint64, distinct);
    // "a;1" three times, "b;2" twice: identical bytes; "A;1" differs in case.
    writeFile(path(QStringLiteral("a.csv")), "a;1\r\nb;2\r\nA;1\r\na;1\r\nb;2\r\na;1");
    writeFile(path(QStringLiteral("r.csv")), result);
    RunPlan plan;
    FileError error;
    QVERIFY(
        makeRunPlan(path(QStringLiteral("a.csv")), path(QStringLiteral("r.csv")), mode, true, plan, error));
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // lines counts every line to ask, and distinct counts the different byte strings among them; a
    // difference in case is a difference.
    QCOMPARE(plan.duplicates.lines(), lines);
    QCOMPARE(plan.duplicates.distinct(), distinct);
}

void TestRunPlan::prices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("price"); // -1: refused
    QTest::addColumn<QString>("shown");

    // Prices parse to ten-thousandths of a dollar: 5 gives 50,000, and 4.125 gives 41,250.
    QTest::addRow("whole") << QStringLiteral("5") << qint64(50000) << QStringLiteral("5.00");
    QTest::addRow("cents") << QStringLiteral("4.00") << qint64(40000) << QStringLiteral("4.00");
    QTest::addRow("mills") << QStringLiteral("4.125") << qint64(41250) << QStringLiteral("4.125");
    QTest::addRow("no whole part") << QStringLiteral(".5") << qint64(5000) << QStringLiteral("0.50");
    QTest::addRow("zero") << QStringLiteral("0") << qint64(0) << QStringLiteral("0.00");
    // A fifth decimal cannot be held in ten-thousandths, so the text is refused.
    QTest::addRow("five decimals") << QStringLiteral("1.00001") << qint64(-1) << QString();
    QTest::addRow("negative") << QStringLiteral("-5") << qint64(-1) << QString();
    QTest::addRow("comma") << QStringLiteral("5,00") << qint64(-1) << QString();
    QTest::addRow("exponent") << QStringLiteral("5e2") << qint64(-1) << QString();
    QTest::addRow("point alone") << QStringLiteral(".") << qint64(-1) << QString();
    // 100001 is over the highest price accepted.
    QTest::addRow("too dear") << QStringLiteral("100001") << qint64(-1) << QString();
}

void TestRunPlan::prices()
{
    QFETCH(QString, text);
    QFETCH(qint64, price);
    QFETCH(QString, shown);
    const std::optional<qint64> parsed = money::parseDollars(text);
    QCOMPARE(parsed.value_or(-1), price);
    // The shown text has at least two decimals and keeps more only when they are not zero: 4.125
    // stays, 5 becomes 5.00.
    if (parsed)
        QCOMPARE(money::formatPrice(*parsed), shown);
}

void TestRunPlan::costs_data()
{
    QTest::addColumn<qint64>("requests");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<QString>("cost");

    // The price is per thousand requests: 100,000 requests at 5.00 cost 100 × 5.00 = 500.00.
    QTest::addRow("100,000 at 5.00") << qint64(100000) << qint64(50000) << QStringLiteral("500.00");
    QTest::addRow("one at 5.00") << qint64(1) << qint64(50000) << QStringLiteral("0.01"); // 0.005 up
    // 0.004 rounds down to 0.00, while the 0.005 of the case above rounds up.
    QTest::addRow("one at 4.00") << qint64(1) << qint64(40000) << QStringLiteral("0.00");
    QTest::addRow("2.6 million at 4.00") << qint64(2600000) << qint64(40000) << QStringLiteral("10400.00");
    // 333 × 4.125 / 1000 = 1.373625, shown as 1.37.
    QTest::addRow("333 at 4.125") << qint64(333) << qint64(41250) << QStringLiteral("1.37");
    QTest::addRow("none") << qint64(0) << qint64(50000) << QStringLiteral("0.00");
}

void TestRunPlan::costs()
{
    QFETCH(qint64, requests);
    QFETCH(qint64, price);
    QFETCH(QString, cost);
    QCOMPARE(money::costText(requests, price), cost);
}

void TestRunPlan::reportJsonHasEveryCount()
{
    RunReport report;
    // The first eight counts map in order to lines, found, not_found, refused, failed_requests,
    // requests, retries and saved_requests, as the expected object shows.
    report.counts = {10, 6, 2, 2, 1, 13, 3, 4, 0, 0, QString()};
    report.seconds = 2.5;
    const QJsonObject json = QJsonDocument::fromJson(report.json()).object();
    const QJsonObject expected{{QStringLiteral("lines"), 10},          {QStringLiteral("found"), 6},
                               {QStringLiteral("not_found"), 2},       {QStringLiteral("refused"), 2},
                               {QStringLiteral("failed_requests"), 1}, {QStringLiteral("requests"), 13},
                               {QStringLiteral("retries"), 3},         {QStringLiteral("saved_requests"), 4},
                               {QStringLiteral("seconds"), 2.5},       {QStringLiteral("cost_usd"), 0.07}};
    // Comparing whole objects means json() must have exactly these keys, no extra field.
    QCOMPARE(json, expected);
    // The line shows the rate as lines over seconds: 10 / 2.5 = 4.0 lines/s.
    const QString line = report.line();
    for (const char *part : {"10 lines", "6 found", "2 not found", "2 refused", "1 without an answer",
                             "13 requests", "3 retries", "4 saved", "2.5 s", "4.0 lines/s", "0.07 USD"})
        QVERIFY2(line.contains(QLatin1String(part)), part);
}

void TestRunPlan::keptRefusedRowsCounted()
{
    // A resumed file keeps refused rows: the run that finishes it is not clean.
    writeFile(path(QStringLiteral("a.csv")), "a;1\r\nb;2\r\nc;3\r\nd;4\r\n");
    writeFile(path(QStringLiteral("r.csv")),
              refusedRow("a;1", English) + Found + refusedRow("c;3", Portuguese));
    RunPlan plan;
    FileError error;
    QVERIFY(makeRunPlan(path(QStringLiteral("a.csv")), path(QStringLiteral("r.csv")), ResultMode::Resume,
                        false, plan, error));
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    // All three rows are kept, and the two refused ones, in English and Portuguese, are counted
    // apart.
    QCOMPARE(plan.keptRows, qint64(3));
    QCOMPARE(plan.keptRefusedRows, qint64(2));
}

void TestRunPlan::linesTooLongAndCtrlZ_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<qint64>("linesToAsk");
    QTest::addColumn<qint64>("tooLong");

    QTest::addRow("replace") << ResultMode::Replace << QByteArray() << qint64(3) << qint64(2);
    QTest::addRow("resume after line 2") << ResultMode::Resume << Found + Found << qint64(2) << qint64(1);
    // The row of a line too long holds the first bytes of it, as the run wrote them.
    QTest::addRow("retry: refused rows, one too long")
        << ResultMode::RetryRefused
        << refusedRow("a;1", English) + refusedRow(";bbbbb", English) + Found + Found + Found << qint64(1)
        << qint64(1);
}

void TestRunPlan::linesTooLongAndCtrlZ()
{
    // Lines over the limit are not asked (so not counted among the lines to ask, nor among
    // identical lines); the Ctrl-Z is found where the run will find it.
    QFETCH(ResultMode, mode);
    QFETCH(QByteArray, result);
    QFETCH(qint64, linesToAsk);
    QFETCH(qint64, tooLong);
    // Five lines: the last is a;1, followed by a Ctrl-Z and three bytes, xyz.
    writeFile(path(QStringLiteral("a.csv")), "a;1\r\nbbbbbbbb;2\r\nc;3\r\ndddddddd;4\r\na;1\x1Axyz");
    if (mode != ResultMode::Replace)
        writeFile(path(QStringLiteral("r.csv")), result);
    RunPlan plan;
    FileError error;
    // The trailing 5 is the line-length limit these cases rely on.
    QVERIFY(makeRunPlan(path(QStringLiteral("a.csv")), path(QStringLiteral("r.csv")), mode, true, plan, error,
                        5));
    QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    QCOMPARE(plan.addressLines, qint64(5));
    QCOMPARE(plan.linesToAsk, linesToAsk);
    QCOMPARE(plan.tooLongLines, tooLong);
    // Too-long lines are left out of the identical-line count as well, so it equals linesToAsk.
    QCOMPARE(plan.duplicates.lines(), linesToAsk);
    QVERIFY(plan.ctrlZ.has_value());
    QCOMPARE(plan.ctrlZ->line, qint64(5));
    QCOMPARE(plan.ctrlZ->bytesNotRead, qint64(3));
}

QTEST_GUILESS_MAIN(TestRunPlan)
#include "test_run_plan.moc"
