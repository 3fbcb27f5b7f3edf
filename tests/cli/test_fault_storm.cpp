// trajetix-batch through a storm of server errors: every request of every line fails with
// HTTP 500, 502, 503 or 504 (HTML or the service's JSON), and the run still ends with a
// complete result file of refused rows, for either service. A request that gets no answer
// is asked again the same way.
#include <QtTest>

#include <QTemporaryDir>

#include <atomic>
#include <memory>

#include "CommandExpectations.h"
#include "CommandRunner.h"
#include "support/TestFiles.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "i18n/MessageSlots.h"

using namespace trajetix;

namespace {

const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
const QString Key = QStringLiteral("SECRET-KEY-STORM-0815");
constexpr int Lines = 6;

// The storm's answers in turn: each server error in both shapes, asking to be asked again
// at once so the run takes no real waits.
FakeHandler storm(bool routes)
{
    auto next = std::make_shared<std::atomic_int>(0);
    return [routes, next](const FakeRequest &) {
        static const int statuses[] = {500, 502, 503, 504};
        const int n = next->fetch_add(1);
        const int status = statuses[n % 4];
        FakeReply reply;
        if (n % 2 == 0) {
            reply.status = status;
            reply.contentType = "text/html";
            reply.body = "<html><body>Server Error</body></html>";
        } else if (routes) {
            reply = FakeRoutes::error(status, QStringLiteral("INTERNAL"), QStringLiteral("Try again later."));
        } else {
            reply = FakeDistanceMatrix::refusedAnswer(QStringLiteral("UNKNOWN_ERROR"),
                                                      QStringLiteral("Try again later."));
            reply.status = status;
        }
        reply.extraHeaders.append({QByteArray("Retry-After"), QByteArray("0")});
        return reply;
    };
}

// A run of the address file into the result file against the fake, as the chosen service.
CommandResult runAgainst(const FakeDistanceMatrix &fake, bool routes, const QString &addresses,
                         const QString &result)
{
    QStringList arguments{QStringLiteral("--key"),      Key,
                          QStringLiteral("--language"), QStringLiteral("en"),
                          QStringLiteral("--endpoint"), routes ? fake.routesEndpoint() : fake.endpoint()};
    if (routes)
        arguments << QStringLiteral("--service") << QStringLiteral("routes");
    return runCommand(Program, arguments + QStringList{addresses, result});
}

} // namespace

class TestFaultStorm : public QObject {
    Q_OBJECT
  private slots:
    void serverErrorsBecomeRefusedRows_data();
    void serverErrorsBecomeRefusedRows();
    void noAnswerIsAskedAgain_data();
    void noAnswerIsAskedAgain();
};

void TestFaultStorm::serverErrorsBecomeRefusedRows_data()
{
    QTest::addColumn<bool>("routes");
    QTest::newRow("Distance Matrix") << false;
    QTest::newRow("Routes API") << true;
}

void TestFaultStorm::serverErrorsBecomeRefusedRows()
{
    QFETCH(bool, routes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString addresses = dir.filePath(QStringLiteral("addresses.csv"));
    const QString result = dir.filePath(QStringLiteral("result.csv"));
    QByteArray lines;
    QByteArray rows;
    for (int i = 1; i <= Lines; ++i) {
        const QByteArray pair = 'o' + QByteArray::number(i) + ";d" + QByteArray::number(i);
        lines += pair + "\r\n";
        rows += refusedRow(pair, English);
    }
    writeFile(addresses, lines);

    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(storm(routes));
    const CommandResult run = runAgainst(fake, routes, addresses, result);

    QVERIFY(!run.crashed);
    // Not ended as a failed run (1); the status of a run with refused rows is not this test's.
    QVERIFY2(run.exitCode != 1, qPrintable(run.errText()));
    QCOMPARE(readFile(result), rows);
    // Each line asked four times: the first try and three more.
    QCOMPARE(fake.requestCount(), Lines * 4);
    // The first refusal's reason names the HTTP status; the key shows nowhere.
    QVERIFY2(run.errText().contains(QStringLiteral("Warning: HTTP 50")), qPrintable(run.errText()));
    QVERIFY(!run.errText().contains(QStringLiteral("SECRET")));
    QVERIFY(!run.errText().contains(messageSlots(English).msgdlgbtnProcessarErroArg3));
}

void TestFaultStorm::noAnswerIsAskedAgain_data()
{
    QTest::addColumn<bool>("routes");
    QTest::addColumn<int>("unanswered"); // requests closed without an answer before one is answered
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("found");

    QTest::newRow("Distance Matrix, no answer once") << false << 1 << 2 << true;
    QTest::newRow("Routes API, no answer once") << true << 1 << 2 << true;
    // The first try and three more, after 1, 2 and 4 seconds: then a refused row.
    QTest::newRow("Routes API, never an answer") << true << 99 << 4 << false;
}

void TestFaultStorm::noAnswerIsAskedAgain()
{
    QFETCH(bool, routes);
    QFETCH(int, unanswered);
    QFETCH(int, requests);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString addresses = dir.filePath(QStringLiteral("addresses.csv"));
    const QString result = dir.filePath(QStringLiteral("result.csv"));
    writeFile(addresses, "a;b\r\n");
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    auto asked = std::make_shared<std::atomic_int>(0);
    fake.setHandler([routes, unanswered, asked](const FakeRequest &request) {
        FakeReply reply = routes ? FakeRoutes::answer(request) : FakeDistanceMatrix::defaultHandler(request);
        if (asked->fetch_add(1) < unanswered)
            reply.drop = FakeReply::Drop::BeforeAnswer;
        return reply;
    });
    const CommandResult run = runAgainst(fake, routes, addresses, result);

    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, found ? 0 : 3);
    QCOMPARE(fake.requestCount(), requests);
    const QByteArray answered = routes ? QByteArray("a;b;12,3 km;15 min\r\n") : foundRow("a", "b");
    QCOMPARE(readFile(result), found ? answered : refusedRow("a;b", English));
}

QTEST_GUILESS_MAIN(TestFaultStorm)
#include "test_fault_storm.moc"
