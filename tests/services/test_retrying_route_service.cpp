/*
 * Tests RetryingRouteService wrapped around either the Distance Matrix or the Routes service, with
 * requests answered by a FakeDistanceMatrix server. The handler plays scripted replies in turn,
 * and a FakeWaitClock records each wait between attempts. Each test counts the attempts, checks
 * the recorded waits, and reads the final answer the way the run reads it. The rule decides what
 * is retried: three retries with doubling waits of 1000, 2000 and 4000 ms, Retry-After or
 * RetryInfo hints capped at 30 s, and an optional stop flag that ends a wait early.
 */
#include <QTest>

#include <atomic>
#include <memory>

#include "distance_matrix/DistanceMatrixService.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "routes/RoutesService.h"
#include "services/MakeRouteService.h"
#include "services/RetryingRouteService.h"
#include "support/FakeWaitClock.h"
#include "support/ServiceTestSupport.h"

using namespace trajetix;

// QTest columns and QFETCH need these types registered as metatypes, so that table rows can carry
// FakeReply lists and ServiceChoice values.
Q_DECLARE_METATYPE(trajetix::FakeReply)
Q_DECLARE_METATYPE(trajetix::ServiceChoice)

// Asking again around either service: after a passing refusal (the window's Routes API and
// the command), and after a passing fault (the command). The waits are those a clock that
// only moves when waited on records.

namespace {

const QString testKey = QStringLiteral("AIzaSECRET-retry-key");
// The string the run reads for an answer it cannot parse. Tables expect it for HTML pages that are
// not retried to the end.
const QString &unreadable = unreadableStep();
// Only an expected value in the tables. The service never returns it; passingFaults compares it
// against the row's read column when no answer came.
const QString noAnswer = QStringLiteral("<no answer>");

// The settings of the chosen service on the fake.
HttpClientSettings serviceSettings(const FakeDistanceMatrix &fake,
                                   ServiceChoice choice = ServiceChoice::DistanceMatrix)
{
    // Both services run on the same fake server and differ only in the endpoint chosen here.
    return settingsFor(fake, choice == ServiceChoice::Routes ? fake.routesEndpoint() : fake.endpoint());
}
// The chosen service with asking again around it, and nothing else.
std::unique_ptr<RetryingRouteService> retrying(ServiceChoice choice, const HttpClientSettings &settings,
                                               RetryingRouteService::Rule rule)
{
    // The inner service is handed over twice: once as the owned RouteService and once as *inner,
    // its concrete type. The decorator's ownership keeps that object alive for as long as the
    // retrying service exists.
    if (choice == ServiceChoice::Routes) {
        auto *inner = new RoutesService(settings);
        return std::make_unique<RetryingRouteService>(std::unique_ptr<RouteService>(inner), *inner,
                                                      std::move(rule));
    }
    auto *inner = new DistanceMatrixService(settings);
    return std::make_unique<RetryingRouteService>(std::unique_ptr<RouteService>(inner), *inner,
                                                  std::move(rule));
}

// Answers with the replies in turn, the last one for all that follow.
FakeHandler inTurn(QList<FakeReply> replies)
{
    // The counter is shared by every copy of the handler. fetch_add gives each call its own index
    // even when calls overlap.
    auto next = std::make_shared<std::atomic_int>(0);
    return [replies, next](const FakeRequest &) {
        // The index is clamped to the last reply. With replies {A, B}, calls 0, 1 and 2 get A, B
        // and B, so callers pass at least one reply.
        return replies.at(std::min<qsizetype>(next->fetch_add(1), replies.size() - 1));
    };
}

FakeReply withHeader(FakeReply reply, const QByteArray &name, const QByteArray &value)
{
    // The reply is taken by value, so the caller's reply keeps its own headers.
    reply.extraHeaders.append({name, value});
    return reply;
}

FakeReply refusal(const char *status)
{
    // A JSON Distance Matrix answer whose top-level status is the given word, with a message
    // asking the caller to try later.
    return FakeDistanceMatrix::refusedAnswer(QString::fromLatin1(status), QStringLiteral("try later"));
}

FakeReply page(int status)
{
    // An HTML body under the given status. No service status can be read from it, which is why
    // several rows expect an empty status or the unreadable step.
    FakeReply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.body = "<html>busy</html>";
    return reply;
}

// The Distance Matrix answer found from A to B, 1 km in 2 min. The Distance Matrix foundRead list
// below expects exactly these values.
const FakeReply Found = FakeDistanceMatrix::foundAnswer(QStringLiteral("A"), QStringLiteral("B"),
                                                        QStringLiteral("1 km"), QStringLiteral("2 min"));

FakeReply found()
{
    // A Routes answer with one element that exists, 12,300 m in 900 s, shown as 12,3 km and 15
    // min. These are the values of the Routes foundRead list.
    return FakeReply::json(
        R"([{"status":{},"condition":"ROUTE_EXISTS","distanceMeters":12300,"duration":"900s",
        "localizedValues":{"distance":{"text":"12,3 km"},"duration":{"text":"15 min"}}}])");
}

// The found answer of either service.
FakeReply foundFor(ServiceChoice choice)
{
    // The reply that ends a retry row successfully, shaped to match the chosen service.
    return choice == ServiceChoice::Routes ? found() : Found;
}

// How a caller asks: the command's --no-retry and the window's Distance Matrix (once), the
// window's Routes API (passing refusals), the command (passing refusals and faults).
enum class Asking { Once, PassingRefusals, PassingFaults };

// Once means no retries. Both other ways allow three retries, and only PassingFaults also retries
// server errors and dropped connections. The clock given here records every wait the service
// makes.
RetryingRouteService::Rule ruleFor(Asking asking, std::shared_ptr<WaitClock> clock)
{
    RetryingRouteService::Rule rule;
    rule.retries = asking == Asking::Once ? 0 : 3;
    rule.passingFaults = asking == Asking::PassingFaults;
    rule.clock = std::move(clock);
    return rule;
}

} // namespace

// Each slot checks the decorator through what the fake server receives and what the clock records,
// never through the service's internals.
class TestRetryingRouteService : public QObject {
    Q_OBJECT

  private slots:
    void distanceMatrixRetries_data();
    void distanceMatrixRetries();
    void routesRetries_data();
    void routesRetries();
    void noAnswerOnARetryFailsTheSend_data();
    void noAnswerOnARetryFailsTheSend();
    void passingRefusals_data();
    void passingRefusals();
    void passingFaults_data();
    void passingFaults();
    void retriesWaitTheirTurnAtThePacer();
};

// attempts is the number of requests the server sees. waits double from 1 s unless a Retry-After
// header gives a wait; those are seconds, capped at 30 s.
void TestRetryingRouteService::distanceMatrixRetries_data()
{
    QTest::addColumn<QList<FakeReply>>("replies");
    QTest::addColumn<int>("retries"); // allowed
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::addColumn<QString>("status"); // the top-level status read at the end; empty: none
    QTest::addColumn<bool>("interrupted");
    using Waits = QList<qint64>;

    // One passing refusal costs one 1 s wait, and the second attempt's OK stands.
    QTest::newRow("OVER_QUERY_LIMIT once, then OK")
        << QList<FakeReply>{refusal("OVER_QUERY_LIMIT"), Found} << 3 << false << 2 << Waits{1000}
        << QStringLiteral("OK") << false;
    QTest::newRow("UNKNOWN_ERROR twice, then OK")
        << QList<FakeReply>{refusal("UNKNOWN_ERROR"), refusal("UNKNOWN_ERROR"), Found} << 3 << false << 3
        << Waits{1000, 2000} << QStringLiteral("OK") << false;
    // Every attempt is refused: the first try plus three retries makes four attempts and waits of
    // 1, 2 and 4 s. The last refusal is the answer that is read.
    QTest::newRow("OVER_QUERY_LIMIT every time: the last answer stands")
        << QList<FakeReply>{refusal("OVER_QUERY_LIMIT")} << 3 << false << 4 << Waits{1000, 2000, 4000}
        << QStringLiteral("OVER_QUERY_LIMIT") << false;
    // An HTML page carries no top-level status, so the empty expected status means readStatus
    // reports none.
    QTest::newRow("503 every time") << QList<FakeReply>{page(503)} << 3 << false << 4
                                    << Waits{1000, 2000, 4000} << QString() << false;
    QTest::newRow("429, then OK") << QList<FakeReply>{page(429), Found} << 3 << false << 2 << Waits{1000}
                                  << QStringLiteral("OK") << false;
    // A Retry-After of 7 s replaces the usual 1 s wait.
    QTest::newRow("Retry-After in seconds")
        << QList<FakeReply>{withHeader(page(503), "Retry-After", "7"), Found} << 3 << false << 2
        << Waits{7000} << QStringLiteral("OK") << false;
    // A Retry-After header counts on a JSON refusal too, not only on an HTTP error.
    QTest::newRow("Retry-After on a JSON refusal")
        << QList<FakeReply>{withHeader(refusal("OVER_QUERY_LIMIT"), "Retry-After", "3"), Found} << 3 << false
        << 2 << Waits{3000} << QStringLiteral("OK") << false;
    // A Retry-After of 3600 s is cut to the 30 s cap.
    QTest::newRow("Retry-After capped at 30 s")
        << QList<FakeReply>{withHeader(page(429), "Retry-After", "3600"), Found} << 3 << false << 2
        << Waits{30000} << QStringLiteral("OK") << false;
    // REQUEST_DENIED is not a passing refusal, so the first answer stands and the scripted OK is
    // never asked for.
    QTest::newRow("REQUEST_DENIED is not asked again")
        << QList<FakeReply>{refusal("REQUEST_DENIED"), Found} << 3 << false << 1 << Waits{}
        << QStringLiteral("REQUEST_DENIED") << false;
    // With this rule a 500 is not asked again, and its HTML body leaves no status to read.
    QTest::newRow("500 is not asked again")
        << QList<FakeReply>{page(500), Found} << 3 << false << 1 << Waits{} << QString() << false;
    // A ZERO_RESULTS element comes under a top-level OK, so it counts as an answer and is not
    // retried.
    QTest::newRow("ZERO_RESULTS element is an answer")
        << QList<FakeReply>{FakeDistanceMatrix::elementAnswer(QStringLiteral("A"), QStringLiteral("B"),
                                                              QStringLiteral("ZERO_RESULTS")),
                            Found}
        << 3 << false << 1 << Waits{} << QStringLiteral("OK") << false;
    // With no retries allowed, the refusal stands after one attempt.
    QTest::newRow("no retries: the window's single try")
        << QList<FakeReply>{refusal("OVER_QUERY_LIMIT"), Found} << 0 << false << 1 << Waits{}
        << QStringLiteral("OVER_QUERY_LIMIT") << false;
    // The stop flag is set before sending. The first wait of 1 s is recorded and then cut short,
    // so no second request goes out, the refusal stands and the send reports interrupted.
    QTest::newRow("a stop ends the wait: no answer of its own")
        << QList<FakeReply>{refusal("OVER_QUERY_LIMIT"), Found} << 3 << true << 1 << Waits{1000}
        << QStringLiteral("OVER_QUERY_LIMIT") << true;
}

void TestRetryingRouteService::distanceMatrixRetries()
{
    QFETCH(QList<FakeReply>, replies);
    QFETCH(int, retries);
    QFETCH(bool, stop);
    QFETCH(int, attempts);
    QFETCH(QList<qint64>, waits);
    QFETCH(QString, status);
    QFETCH(bool, interrupted);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setHandler(inTurn(replies));
    auto clock = std::make_shared<FakeWaitClock>();
    // rule.stop points at this flag. The service is declared after it, so the service is destroyed
    // first and never reads a dead flag.
    std::atomic_bool stopFlag{stop};
    RetryingRouteService::Rule rule;
    rule.retries = retries;
    rule.clock = clock;
    rule.stop = &stopFlag;
    const auto service = retrying(ServiceChoice::DistanceMatrix, serviceSettings(fake), rule);
    service->setKey(QStringLiteral("key"));
    service->setMode(QStringLiteral("driving"));
    service->setPair(QStringLiteral("a"), QStringLiteral("b"));

    // Each row ends with some answer in hand, so send() succeeds even when that answer is a
    // refusal.
    QVERIFY(service->send());
    QCOMPARE(service->attempts(), attempts);
    QCOMPARE(fake.requestCount(), attempts);
    QCOMPARE(clock->waits(), waits);
    QCOMPARE(service->wasInterrupted(), interrupted);
    QString read;
    // readStatus returns false and leaves read empty when the final answer has no top-level
    // status, which the empty expected status stands for.
    QCOMPARE(service->readStatus(read), !status.isEmpty());
    QCOMPARE(read, status);
    // Every attempt asks the same question.
    for (const FakeRequest &request : fake.requests())
        QCOMPARE(request.rawQuery, fake.requests().first().rawQuery);
}

// Routes errors come in Google's JSON error form. quota is a 429 and unavailable a 503, and both
// are retried under PassingRefusals.
void TestRetryingRouteService::routesRetries_data()
{
    QTest::addColumn<QList<FakeReply>>("replies");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::addColumn<QString>("status");

    const FakeReply quota = FakeRoutes::quotaExceeded();
    const FakeReply unavailable = FakeRoutes::unavailable();
    using Waits = QList<qint64>;

    QTest::newRow("429 once, then found")
        << QList<FakeReply>{quota, found()} << false << 2 << Waits{1000} << QStringLiteral("OK");
    QTest::newRow("503 every time: refused after three retries")
        << QList<FakeReply>{unavailable} << false << 4 << Waits{1000, 2000, 4000}
        << QStringLiteral("UNAVAILABLE");
    QTest::newRow("429 three times, then found") << QList<FakeReply>{quota, quota, quota, found()} << false
                                                 << 4 << Waits{1000, 2000, 4000} << QStringLiteral("OK");
    QTest::newRow("Retry-After in seconds")
        << QList<FakeReply>{withHeader(quota, "Retry-After", "5"), found()} << false << 2 << Waits{5000}
        << QStringLiteral("OK");
    // A Retry-After of 0 is honoured as a zero wait, which is still recorded, rather than falling
    // back to the usual 1 s.
    QTest::newRow("Retry-After 0") << QList<FakeReply>{withHeader(unavailable, "Retry-After", "0"), found()}
                                   << false << 2 << Waits{0} << QStringLiteral("OK");
    QTest::newRow("Retry-After capped at 30 s")
        << QList<FakeReply>{withHeader(unavailable, "Retry-After", "120"), found()} << false << 2
        << Waits{30000} << QStringLiteral("OK");
    // An HTTP date in Retry-After gives a wait equal to the time from the fake clock's current
    // time to that date. A date already past gives 0, and an unreadable value falls back to the
    // usual 1 s.
    QTest::newRow("Retry-After as a date")
        << QList<FakeReply>{withHeader(quota, "Retry-After", "Mon, 02 Mar 2026 12:00:07 GMT"), found()}
        << false << 2 << Waits{7000} << QStringLiteral("OK");
    QTest::newRow("Retry-After as an asctime date")
        << QList<FakeReply>{withHeader(quota, "Retry-After", "Mon Mar  2 12:00:12 2026"), found()} << false
        << 2 << Waits{12000} << QStringLiteral("OK");
    QTest::newRow("Retry-After date in the past")
        << QList<FakeReply>{withHeader(quota, "Retry-After", "Mon, 02 Mar 2026 11:00:00 GMT"), found()}
        << false << 2 << Waits{0} << QStringLiteral("OK");
    QTest::newRow("Retry-After unreadable: the usual wait")
        << QList<FakeReply>{withHeader(quota, "Retry-After", "soon"), found()} << false << 2 << Waits{1000}
        << QStringLiteral("OK");
    // A RetryInfo detail in the error body sets the wait from its retryDelay: 2.5s becomes 2500
    // ms.
    FakeReply retryInfo = FakeReply::json(R"({"error":{"code":429,"status":"RESOURCE_EXHAUSTED","details":[
        {"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay":"2.5s"}]}})",
                                          429);
    QTest::newRow("RetryInfo detail")
        << QList<FakeReply>{retryInfo, found()} << false << 2 << Waits{2500} << QStringLiteral("OK");
    // A 400 and a 500 are not passing refusals. The status read is the one the Routes error body
    // names.
    QTest::newRow("400 is not retried") << QList<FakeReply>{FakeRoutes::invalidKey(), found()} << false << 1
                                        << Waits{} << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("500 is not retried")
        << QList<FakeReply>{FakeRoutes::error(500, QStringLiteral("INTERNAL"), QStringLiteral("x")), found()}
        << false << 1 << Waits{} << QStringLiteral("INTERNAL");
    // Stopped during the first wait, the service keeps the 503 it already has and does not ask for
    // the found reply.
    QTest::newRow("a stop ends the wait: the answer in hand stands")
        << QList<FakeReply>{unavailable, found()} << true << 1 << Waits{1000}
        << QStringLiteral("UNAVAILABLE");
}

void TestRetryingRouteService::routesRetries()
{
    QFETCH(QList<FakeReply>, replies);
    QFETCH(bool, stop);
    QFETCH(int, attempts);
    QFETCH(QList<qint64>, waits);
    QFETCH(QString, status);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setHandler(inTurn(replies));
    auto clock = std::make_shared<FakeWaitClock>();
    std::atomic_bool stopFlag{stop};
    // The window's way with the Routes API.
    RetryingRouteService::Rule rule = ruleFor(Asking::PassingRefusals, clock);
    rule.stop = &stopFlag;
    const auto service = retrying(ServiceChoice::Routes, serviceSettings(fake, ServiceChoice::Routes), rule);
    service->setKey(testKey);
    service->setMode(QStringLiteral("driving"));
    service->setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(service->send());
    QCOMPARE(service->attempts(), attempts);
    QCOMPARE(fake.requestCount(), attempts);
    QCOMPARE(clock->waits(), waits);
    // The first field the run reads is the answer's status.
    QCOMPARE(readAsTheRunDoes(*service).first(), status);
}

void TestRetryingRouteService::noAnswerOnARetryFailsTheSend_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    QTest::newRow("Distance Matrix") << ServiceChoice::DistanceMatrix;
    QTest::newRow("Routes") << ServiceChoice::Routes;
}

// The first 503 is retried after 1 s, but the retry's connection drops before any answer. send()
// then fails, and the earlier 503 is not kept as the line's answer, so readStatus finds nothing.
void TestRetryingRouteService::noAnswerOnARetryFailsTheSend()
{
    // The first answer asks for a retry; the service is gone when it comes. The line has no
    // answer, and nothing of the first one is read for it.
    QFETCH(ServiceChoice, choice);
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply gone = page(503);
    gone.drop = FakeReply::Drop::BeforeAnswer;
    fake.setHandler(inTurn({page(503), gone}));
    auto clock = std::make_shared<FakeWaitClock>();
    const auto service =
        retrying(choice, serviceSettings(fake, choice), ruleFor(Asking::PassingRefusals, clock));
    service->setKey(testKey);
    service->setPair(QStringLiteral("a"), QStringLiteral("b"));
    QVERIFY(!service->send());
    // Only a lower bound is checked here. The exact count is not what this test is about.
    QVERIFY(service->attempts() >= 2);
    QVERIFY(!service->wasInterrupted());
    QCOMPARE(clock->waits().first(), qint64(1000));
    QString status;
    QVERIFY(!service->readStatus(status));
}

// Distance Matrix's own test of a passing refusal, run on a bare HttpResponse without any sending.
void TestRetryingRouteService::passingRefusals_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("passing");

    QTest::newRow("OVER_QUERY_LIMIT") << 200 << QByteArray(R"({"status":"OVER_QUERY_LIMIT"})") << true;
    QTest::newRow("UNKNOWN_ERROR") << 200 << QByteArray(R"({"status":"UNKNOWN_ERROR"})") << true;
    QTest::newRow("429, any body") << 429 << QByteArray("<html/>") << true;
    QTest::newRow("503, any body") << 503 << QByteArray() << true;
    QTest::newRow("OK") << 200 << QByteArray(R"({"status":"OK"})") << false;
    QTest::newRow("REQUEST_DENIED") << 200 << QByteArray(R"({"status":"REQUEST_DENIED"})") << false;
    QTest::newRow("MAX_ELEMENTS_EXCEEDED")
        << 200 << QByteArray(R"({"status":"MAX_ELEMENTS_EXCEEDED"})") << false;
    // Status words are matched exactly, so a lower-case OVER_QUERY_LIMIT is not a passing refusal.
    QTest::newRow("lower case") << 200 << QByteArray(R"({"status":"over_query_limit"})") << false;
    // A 500 is not a passing refusal even with an OK body.
    QTest::newRow("500") << 500 << QByteArray(R"({"status":"OK"})") << false;
    // A 403 whose body says OVER_QUERY_LIMIT is a passing refusal: the body's status counts here,
    // not only the HTTP code.
    QTest::newRow("403 OVER_QUERY_LIMIT") << 403 << QByteArray(R"({"status":"OVER_QUERY_LIMIT"})") << true;
}

void TestRetryingRouteService::passingRefusals()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(bool, passing);
    HttpResponse answer;
    // Every row is labelled JSON, even the HTML and empty bodies, so only the status code and the
    // body decide the result.
    answer.assign(httpStatus, QString(), {{"Content-Type", "application/json"}}, body);
    QCOMPARE(DistanceMatrixService::isPassingRefusal(answer), passing);
}

void TestRetryingRouteService::passingFaults_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    // Asking and Peer are stored as ints. passingFaults casts asking back and compares peer with 1
    // and 2, so the enum orders here and there must agree.
    QTest::addColumn<int>("asking");
    QTest::addColumn<int>("peer");
    QTest::addColumn<QList<FakeReply>>("replies"); // in turn, the last one for all that follow
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QList<qint64>>("waits");
    QTest::addColumn<QStringList>("read"); // as the run reads it
    QTest::addColumn<QString>("message");

    // Fake answers with the scripted replies. NobodyListening points the endpoint at a closed
    // port. UntrustedHttps serves HTTPS whose certificate the client is not told to trust.
    enum Peer { Fake, NobodyListening, UntrustedHttps };
    using Waits = QList<qint64>;
    using Replies = QList<FakeReply>;
    const int once = int(Asking::Once);
    const int refusals = int(Asking::PassingRefusals);
    const int faults = int(Asking::PassingFaults);
    const Waits none;
    const Waits threeWaits{1000, 2000, 4000};
    const QString busy = QStringLiteral("The service is busy.");

    FakeReply reset;
    reset.drop = FakeReply::Drop::BeforeAnswer;
    FakeReply late = FakeReply::json(R"({"status": "LATE"})");
    // The delay passes the 300 ms response time-out set in passingFaults, so this reply counts as
    // a time-out rather than an answer.
    late.delayMs = 1500; // past the 300 ms time-out of this table

    // Every row is added once for each service, and the service's name is put in front of the
    // row's name.
    for (const ServiceChoice choice : {ServiceChoice::DistanceMatrix, ServiceChoice::Routes}) {
        const bool routes = choice == ServiceChoice::Routes;
        const char *name = routes ? "Routes" : "Distance Matrix";
        const QStringList foundRead =
            routes ? QStringList{QStringLiteral("OK"), QStringLiteral("a"),       QStringLiteral("b"),
                                 QStringLiteral("OK"), QStringLiteral("12,3 km"), QStringLiteral("15 min")}
                   : QStringList{QStringLiteral("OK"), QStringLiteral("A"),    QStringLiteral("B"),
                                 QStringLiteral("OK"), QStringLiteral("1 km"), QStringLiteral("2 min")};
        // A refusal in the service's own words on a server error.
        FakeReply jsonRefusal =
            routes ? FakeRoutes::error(500, QStringLiteral("INTERNAL"), busy)
                   : FakeDistanceMatrix::refusedAnswer(QStringLiteral("REQUEST_DENIED"), busy);
        // Forced to 500, so a body in the service's own words arrives under a server error.
        jsonRefusal.status = 500;
        const QString ownStatus = routes ? QStringLiteral("INTERNAL") : QStringLiteral("REQUEST_DENIED");
        // A found answer under a 504. Retried with faults it is dropped; taken once, only Distance
        // Matrix reads it as found.
        FakeReply foundOn504 = foundFor(choice);
        foundOn504.status = 504;
        // addRow builds a name such as "Routes: 502 once, then found".
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };

        // Asked again, then read as a refusal that names the HTTP status.
        row("500 HTML page, asked again")
            << choice << faults << int(Fake) << Replies{page(500)} << true << 4 << threeWaits
            << QStringList{QStringLiteral("HTTP_500")} << QStringLiteral("HTTP 500 Internal Server Error");
        row("502 HTML page, asked again")
            << choice << faults << int(Fake) << Replies{page(502)} << true << 4 << threeWaits
            << QStringList{QStringLiteral("HTTP_502")} << QStringLiteral("HTTP 502 Bad Gateway");
        row("503 HTML page, asked again")
            << choice << faults << int(Fake) << Replies{page(503)} << true << 4 << threeWaits
            << QStringList{QStringLiteral("HTTP_503")} << QStringLiteral("HTTP 503 Service Unavailable");
        row("504 HTML page, asked again")
            << choice << faults << int(Fake) << Replies{page(504)} << true << 4 << threeWaits
            << QStringList{QStringLiteral("HTTP_504")} << QStringLiteral("HTTP 504 Gateway Timeout");
        // With a body in the service's own words, that status is read, and the message adds the
        // service's text after the HTTP reason.
        row("500 with the service's refusal, asked again")
            << choice << faults << int(Fake) << Replies{jsonRefusal} << true << 4 << threeWaits
            << QStringList{ownStatus} << QStringLiteral("HTTP 500 Internal Server Error: ") + busy;
        row("504 with a found answer, asked again")
            << choice << faults << int(Fake) << Replies{foundOn504} << true << 4 << threeWaits
            << QStringList{QStringLiteral("HTTP_504")} << QStringLiteral("HTTP 504 Gateway Timeout");
        row("502 once, then found") << choice << faults << int(Fake) << Replies{page(502), foundFor(choice)}
                                    << true << 2 << Waits{1000} << foundRead << QString();
        row("503 with Retry-After, then found")
            << choice << faults << int(Fake)
            << Replies{withHeader(page(503), "Retry-After", "5"), foundFor(choice)} << true << 2
            << Waits{5000} << foundRead << QString();
        // 501 is not among the server errors that are asked again, so its page is read as
        // unreadable after one attempt.
        row("501 is not asked again") << choice << faults << int(Fake) << Replies{page(501), foundFor(choice)}
                                      << true << 1 << none << QStringList{unreadable} << QString();

        // The single try: an HTML page is an answer the run cannot read.
        row("500 HTML page, once") << choice << once << int(Fake) << Replies{page(500), foundFor(choice)}
                                   << true << 1 << none << QStringList{unreadable} << QString();
        row("503 HTML page, once") << choice << once << int(Fake) << Replies{page(503), foundFor(choice)}
                                   << true << 1 << none << QStringList{unreadable} << QString();
        row("500 with the service's refusal, once") << choice << once << int(Fake) << Replies{jsonRefusal}
                                                    << true << 1 << none << QStringList{ownStatus} << busy;
        row("504 with a found answer, once")
            << choice << once << int(Fake) << Replies{foundOn504} << true << 1 << none
            << (routes ? QStringList{unreadable} : foundRead) << QString();
        // Passing refusals only: 503 is one, other server errors are not.
        row("500 HTML page, passing refusals only")
            << choice << refusals << int(Fake) << Replies{page(500)} << true << 1 << none
            << QStringList{unreadable} << QString();
        // Under PassingRefusals a 503 is retried, but when the retries run out the page reads as
        // unreadable, not as HTTP_503.
        row("503 HTML page, passing refusals only")
            << choice << refusals << int(Fake) << Replies{page(503)} << true << 4 << threeWaits
            << QStringList{unreadable} << QString();

        // No answer.
        row("connection refused, asked again")
            << choice << faults << int(NobodyListening) << Replies{} << false << 4 << threeWaits
            << QStringList{noAnswer} << QString();
        row("connection refused, once") << choice << once << int(NobodyListening) << Replies{} << false << 1
                                        << none << QStringList{noAnswer} << QString();
        row("connection refused, passing refusals only")
            << choice << refusals << int(NobodyListening) << Replies{} << false << 1 << none
            << QStringList{noAnswer} << QString();
        row("reset every time, asked again") << choice << faults << int(Fake) << Replies{reset} << false << 4
                                             << threeWaits << QStringList{noAnswer} << QString();
        row("reset once, then found") << choice << faults << int(Fake) << Replies{reset, foundFor(choice)}
                                      << true << 2 << Waits{1000} << foundRead << QString();
        row("reset, once") << choice << once << int(Fake) << Replies{reset, foundFor(choice)} << false << 1
                           << none << QStringList{noAnswer} << QString();
        row("time-out every time, asked again") << choice << faults << int(Fake) << Replies{late} << false
                                                << 4 << threeWaits << QStringList{noAnswer} << QString();
        row("time-out once, then found") << choice << faults << int(Fake) << Replies{late, foundFor(choice)}
                                         << true << 2 << Waits{1000} << foundRead << QString();
        row("time-out, once") << choice << once << int(Fake) << Replies{late} << false << 1 << none
                              << QStringList{noAnswer} << QString();
        // A rejected certificate and a redirect to another host are not asked again, even when
        // faults are retried.
        row("untrusted certificate is not asked again")
            << choice << faults << int(UntrustedHttps) << Replies{} << false << 1 << none
            << QStringList{noAnswer} << QString();
        row("redirect elsewhere is not asked again")
            << choice << faults << int(Fake)
            << Replies{FakeReply::redirect("http://localhost:1/elsewhere", 307)} << false << 1 << none
            << QStringList{noAnswer} << QString();
    }
}

void TestRetryingRouteService::passingFaults()
{
    QFETCH(ServiceChoice, choice);
    QFETCH(int, asking);
    QFETCH(int, peer);
    QFETCH(QList<FakeReply>, replies);
    QFETCH(bool, answered);
    QFETCH(int, attempts);
    QFETCH(QList<qint64>, waits);
    QFETCH(QStringList, read);
    QFETCH(QString, message);

    FakeDistanceMatrix fake;
    // 2 is UntrustedHttps in the data function's Peer enum.
    const bool untrusted = peer == 2;
    QVERIFY2(fake.start(untrusted ? FakeDistanceMatrix::Scheme::Https : FakeDistanceMatrix::Scheme::Http),
             qPrintable(fake.errorString()));
    if (!replies.isEmpty())
        fake.setHandler(inTurn(replies));
    HttpClientSettings settings = serviceSettings(fake, choice);
    // A short time-out lets the late reply expire quickly.
    settings.responseTimeoutMs = 300;
    // With no CA file, the HTTPS fake's certificate cannot be verified, so the connection fails
    // before any request reaches the handler.
    if (untrusted)
        settings.caFile.clear();
    if (peer == 1) {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        // The port is swapped as text inside the endpoint URL, so the same path is sent to a port
        // that nothing listens on.
        settings.endpoint.replace(QString::number(fake.port()), QString::number(port));
    }

    auto clock = std::make_shared<FakeWaitClock>();
    const auto service = retrying(choice, settings, ruleFor(Asking(asking), clock));
    service->setKey(testKey);
    service->setMode(QStringLiteral("driving"));
    service->setPair(QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(service->send(), answered);
    QCOMPARE(service->attempts(), attempts);
    QCOMPARE(clock->waits(), waits);
    QVERIFY(!service->wasInterrupted());
    // A failed handshake leaves the handler untouched.
    if (untrusted)
        QCOMPARE(fake.requestCount(), 0);
    // Without an answer there is nothing to read, and the row only carries the noAnswer marker.
    if (!answered) {
        QCOMPARE(QStringList{noAnswer}, read);
        return;
    }
    QCOMPARE(fake.requestCount(), attempts);
    QCOMPARE(readAsTheRunDoes(*service), read);
    QCOMPARE(service->serviceMessage(), message);
}

// Checks that a retry passes through the pacer too: the chain from makeRouteService waits for the
// retry delay and then for the pacer's slot.
void TestRetryingRouteService::retriesWaitTheirTurnAtThePacer()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setHandler(inTurn({FakeRoutes::quotaExceeded(), found()}));
    auto clock = std::make_shared<FakeWaitClock>();
    ServiceOptions options;
    options.settings = serviceSettings(fake, ServiceChoice::Routes);
    options.clock = clock;
    // Six a minute sets a 10 s interval between starts.
    options.pacer = std::make_shared<RequestPacer>(6, clock);
    const std::unique_ptr<RouteService> service = makeRouteService(ServiceChoice::Routes, options);
    service->setKey(testKey);
    service->setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(service->send());
    // 6 a minute: after the retry's own 1 s, the rest of the 10 s interval.
    QCOMPARE(clock->waits(), (QList<qint64>{1000, 9000}));
    QCOMPARE(clock->elapsedMs(), qint64(10000));
}

QTEST_GUILESS_MAIN(TestRetryingRouteService)
#include "test_retrying_route_service.moc"
