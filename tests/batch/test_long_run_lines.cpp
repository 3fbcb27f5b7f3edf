#include <QtTest>

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include "batch/BatchRun.h"
#include "batch/LineCounter.h"
#include "batch/ProgressState.h"
#include "i18n/CodePage.h"
#include "i18n/MessageSlots.h"
#include "support/BatchFakes.h"

using namespace trajetix;
using namespace batchtest;

Q_DECLARE_METATYPE(trajetix::ResultMode)

// The batch run's long-run extras with scripted services: the counts of the report, a stop
// that comes while a retry is awaited, and identical lines asked once.

namespace {

QByteArray refusedRow(const QByteArray &halves)
{
    const QByteArray text = codepage::encode(messageSlots(English).msgdlgbtnProcessarErroArq2);
    return halves + ';' + text + ';' + text + "\r\n";
}

// A scripted service that also tells how many requests each send made, and which send a
// stop cut short while it waited to ask again.
class RetryingService : public ScriptedService {
  public:
    using ScriptedService::ScriptedService;
    int attempts() const override { return attemptsBySend.value(sends - 1, 1); }
    bool wasInterrupted() const override { return sends - 1 == interruptedSend; }

    QList<int> attemptsBySend;
    int interruptedSend = -1;
};

} // namespace

class TestLongRunLines : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void counts();
    void stopWhileARetryIsAwaited_data();
    void stopWhileARetryIsAwaited();
    void identicalLinesUnderJobs_data();
    void identicalLinesUnderJobs();
    void addressFileChangedSince_data();
    void addressFileChangedSince();

  private:
    BatchInput input(ResultMode mode = ResultMode::Replace) const
    {
        BatchInput in;
        in.key = QStringLiteral("k");
        in.addressPath = m_dir->filePath(QStringLiteral("a.csv"));
        in.resultPath = m_dir->filePath(QStringLiteral("r.csv"));
        in.lineCount = countAddressLines(in.addressPath).value_or(0);
        in.resultMode = mode;
        return in;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLongRunLines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLongRunLines::counts()
{
    writeFile(m_dir->filePath(QStringLiteral("a.csv")), "a;1\r\nb;2\r\nc;3\r\nd;4\r\ne;5\r\na;1\r\n");
    RetryingService service(
        {found(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1 km"), QStringLiteral("1 min")),
         notFound(), refused(QStringLiteral("OVER_QUERY_LIMIT")), failing(Answer::SendFails)});
    service.attemptsBySend = {2, 1, 4, 1, 1};
    RecordingSink sink;
    ProgressState progress;
    BatchRun run(service, sink, progress, messageSlots(English));
    LongRunOptions options;
    options.dedupe = true;
    run.setLongRunOptions(options);
    QCOMPARE(run.run(input()), BatchOutcome::Completed);
    const RunCounts &c = run.counts();
    QCOMPARE(c.lines, qint64(6));
    QCOMPARE(c.found, qint64(3)); // a, e and the copy of a
    QCOMPARE(c.notFound, qint64(1));
    QCOMPARE(c.refused, qint64(2));
    QCOMPARE(c.failedRequests, qint64(1));
    QCOMPARE(c.requests, qint64(9));
    QCOMPARE(c.retries, qint64(4));
    QCOMPARE(c.savedRequests, qint64(1));
    QCOMPARE(service.sends, 5);
}

void TestLongRunLines::stopWhileARetryIsAwaited_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray lines = "a;1\r\nb;2\r\nc;3\r\n";
    QTest::addRow("a run: no row for the line")
        << ResultMode::Replace << QByteArray() << QByteArray("A;1;1 km;1 min\r\n");
    // Only refused rows are asked: the interrupted line keeps its old row, the rest are
    // copied, the file is whole.
    const QByteArray allRefused = refusedRow("a;1") + refusedRow("b;2") + refusedRow("c;3");
    QTest::addRow("refused rows asked again: the old row stays")
        << ResultMode::RetryRefused << allRefused
        << QByteArray("A;1;1 km;1 min\r\n") + refusedRow("b;2") + refusedRow("c;3");
}

void TestLongRunLines::stopWhileARetryIsAwaited()
{
    QFETCH(ResultMode, mode);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(m_dir->filePath(QStringLiteral("a.csv")), "a;1\r\nb;2\r\nc;3\r\n");
    if (!before.isEmpty())
        writeFile(m_dir->filePath(QStringLiteral("r.csv")), before);
    RetryingService service(
        {found(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1 km"), QStringLiteral("1 min")),
         refused(QStringLiteral("OVER_QUERY_LIMIT"))});
    service.interruptedSend = 1;
    service.attemptsBySend = {1, 2};
    RecordingSink sink;
    ProgressState progress;
    BatchRun run(service, sink, progress, messageSlots(English));
    QCOMPARE(run.run(input(mode)), BatchOutcome::Stopped);
    QCOMPARE(service.sends, 2);
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("r.csv"))), after);
    QCOMPARE(run.counts().lines, qint64(1));
    QCOMPARE(run.counts().requests, qint64(3));
    QVERIFY(sink.messages.isEmpty());
}

void TestLongRunLines::identicalLinesUnderJobs_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("firstRefused");
    QTest::addRow("4 jobs") << 4 << false;
    QTest::addRow("4 jobs, the first answer refused") << 4 << true;
    QTest::addRow("1 job, the first answer refused") << 1 << true;
}

void TestLongRunLines::identicalLinesUnderJobs()
{
    // Copies of a line come right after it, so under several jobs they are read while its
    // answer is still awaited.
    QFETCH(int, jobs);
    QFETCH(bool, firstRefused);
    QByteArray lines;
    for (int i = 0; i < 6; ++i)
        lines += "x;y\r\nu" + QByteArray::number(i) + ";v\r\n";
    writeFile(m_dir->filePath(QStringLiteral("a.csv")), lines);

    auto answers = std::make_shared<KeyedAnswers>();
    answers->delayMs = [](const QString &origin) { return origin == QLatin1String("x") ? 50 : 0; };
    if (firstRefused)
        answers->byOrigin.insert(QStringLiteral("x"), refused(QStringLiteral("OVER_QUERY_LIMIT")));
    KeyedService own(answers); // asks on the run's own thread
    RecordingSink sink;
    ProgressState progress;
    BatchRun run(own, sink, progress, messageSlots(English));
    if (jobs > 1)
        run.setJobs(jobs, [answers] { return std::make_unique<KeyedService>(answers); });
    LongRunOptions options;
    options.dedupe = true;
    run.setLongRunOptions(options);
    QCOMPARE(run.run(input()), BatchOutcome::Completed);

    QByteArray expected;
    for (int i = 0; i < 6; ++i) {
        expected += firstRefused ? refusedRow("x;y") : QByteArray("x!;y!;1 km;2 mins\r\n");
        expected += "u" + QByteArray::number(i) + "!;v!;1 km;2 mins\r\n";
    }
    QCOMPARE(readFile(m_dir->filePath(QStringLiteral("r.csv"))), expected);
    // A found answer is handed on to the five copies; a refused one is not: each copy is
    // asked itself.
    QCOMPARE(answers->sends.load(), firstRefused ? 12 : 7);
    QCOMPARE(run.counts().savedRequests, qint64(firstRefused ? 0 : 5));
}

void TestLongRunLines::addressFileChangedSince_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("journal"); // the first run's journal is still beside the result
    QTest::addColumn<int>("differs");  // the line named in the refusal; 0: the run goes on

    // The first run's rows: line 1 found, 2 not found, 3 refused, 4 to 6 found; a resumed
    // run keeps four of them, a retried one all six.
    for (const ResultMode mode : {ResultMode::Resume, ResultMode::RetryRefused}) {
        const char *name = mode == ResultMode::Resume ? "resume" : "retry";
        QTest::addRow("%s: unchanged", name) << mode << QStringLiteral("none") << true << 0;
        QTest::addRow("%s: line 2 changed", name) << mode << QStringLiteral("change 2") << true << 2;
        QTest::addRow("%s: a line inserted before line 3", name)
            << mode << QStringLiteral("insert 3") << true << 3;
        QTest::addRow("%s: line 1 removed", name) << mode << QStringLiteral("remove 1") << true << 1;
        QTest::addRow("%s: found line 1 changed", name) << mode << QStringLiteral("change 1") << true << 1;
        // Without a journal (the window's file of an older version) the not-found and
        // refused rows tell; a found row cannot.
        QTest::addRow("%s, no journal: unchanged", name) << mode << QStringLiteral("none") << false << 0;
        QTest::addRow("%s, no journal: line 2 changed", name)
            << mode << QStringLiteral("change 2") << false << 2;
        QTest::addRow("%s, no journal: a line inserted before line 3", name)
            << mode << QStringLiteral("insert 3") << false << 3;
        QTest::addRow("%s, no journal: line 1 removed", name)
            << mode << QStringLiteral("remove 1") << false << 2;
        QTest::addRow("%s, no journal: found line 1 changed", name)
            << mode << QStringLiteral("change 1") << false << 0;
        // Rows written again by a program that keeps no journal: the old records say nothing
        // of rows that are no longer there.
        QTest::addRow("%s: rows rewritten for a changed line 2", name)
            << mode << QStringLiteral("rewrite 2") << true << 0;
    }
    QTest::addRow("resume: line 6 changed, after the kept rows")
        << ResultMode::Resume << QStringLiteral("change 6") << true << 0;
}

void TestLongRunLines::addressFileChangedSince()
{
    QFETCH(ResultMode, mode);
    QFETCH(QString, edit);
    QFETCH(bool, journal);
    QFETCH(int, differs);
    QStringList lines;
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("o%1;d%1").arg(i);
    const auto addressBytes = [](const QStringList &list) {
        return (list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    };
    writeFile(m_dir->filePath(QStringLiteral("a.csv")), addressBytes(lines));

    // The first run: stopped after line 4 when it is to be resumed.
    {
        ScriptedService service({found(QStringLiteral("O1"), QStringLiteral("D1"), QStringLiteral("1 km"),
                                       QStringLiteral("1 min")),
                                 notFound(), refused()});
        std::atomic_bool stop{false};
        if (mode == ResultMode::Resume)
            service.onSend = [&stop](int n) { stop = n == 3; };
        RecordingSink sink;
        ProgressState progress;
        BatchRun run(service, sink, progress, messageSlots(English));
        run.setStopFlag(&stop);
        QCOMPARE(run.run(input()),
                 mode == ResultMode::Resume ? BatchOutcome::Stopped : BatchOutcome::Completed);
    }
    const QString result = m_dir->filePath(QStringLiteral("r.csv"));
    const QString journalPath = m_dir->filePath(QStringLiteral(".r.csv.trajetix"));
    QVERIFY(QFile::exists(journalPath));
    if (!journal)
        QVERIFY(QFile::remove(journalPath));

    const QStringList words = edit.split(u' ');
    const int at = words.value(1).toInt();
    if (words.first() == QLatin1String("change") || words.first() == QLatin1String("rewrite"))
        lines[at - 1] = QStringLiteral("o%1;d%1 changed").arg(at);
    else if (words.first() == QLatin1String("insert"))
        lines.insert(at - 1, QStringLiteral("new;line"));
    else if (words.first() == QLatin1String("remove"))
        lines.removeAt(at - 1);
    writeFile(m_dir->filePath(QStringLiteral("a.csv")), addressBytes(lines));
    if (words.first() == QLatin1String("rewrite")) {
        QByteArray rows = readFile(result);
        rows.replace("o2;d2;", "o2;d2 changed;");
        writeFile(result, rows);
    }

    const QByteArray rowsBefore = readFile(result);
    const QByteArray journalBefore = readFile(journalPath);
    ScriptedService service;
    RecordingSink sink;
    ProgressState progress;
    BatchRun run(service, sink, progress, messageSlots(English));
    const BatchOutcome outcome = run.run(input(mode));
    if (differs == 0) {
        QCOMPARE(outcome, BatchOutcome::Completed);
        QCOMPARE(readFile(result).count("\r\n"), lines.size());
        // A journal again beside the file: the next run is checked as well.
        QVERIFY(QFile::exists(journalPath));
        return;
    }
    QCOMPARE(outcome, BatchOutcome::Refused);
    QCOMPARE(sink.messages.size(), 1);
    QVERIFY2(sink.messages.first().contains(
                 QStringLiteral("Row %1 of the result file %2 was written for another line than line %1 of")
                     .arg(differs)
                     .arg(result)),
             qPrintable(sink.messages.first()));
    QCOMPARE(service.sends, 0);
    QCOMPARE(readFile(result), rowsBefore);
    QCOMPARE(readFile(journalPath), journalBefore);
}

QTEST_GUILESS_MAIN(TestLongRunLines)
#include "test_long_run_lines.moc"
