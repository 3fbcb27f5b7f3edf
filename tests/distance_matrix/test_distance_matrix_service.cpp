/*
 * Drives DistanceMatrixService against a local FakeDistanceMatrix server. Each test starts the
 * fake, builds the service from settingsFor(fake, endpoint), sets key, mode and pair, and calls
 * send(). It then inspects either the request the fake recorded or the answer, read through the
 * stepwise readers. The readers run in order (readStatus, then readAddressesAndElement, then
 * readDistanceAndDuration), each only when the status before it is OK. The later tests wrap the
 * service in EventLoopRouteService to check three things: waiting runs this thread's event loop, a
 * nested send during that wait is refused, and repeated sends reuse one connection.
 */
#include <QTest>
#include <QTimer>

#include "distance_matrix/DistanceMatrixService.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "services/EventLoopRouteService.h"
#include "support/ServiceTestSupport.h"

using namespace trajetix;

// Registers FakeReply with the meta-type system so that serviceMessage_data can use it as a QTest
// data column.
Q_DECLARE_METATYPE(trajetix::FakeReply)

namespace {

// failedSendKeepsAnswerAndHidesKey checks that error text never contains this key, and
// serviceMessage_data embeds it in a refusal reason that must come back masked as ***.
const QString testKey = QStringLiteral("AIzaSECRET-service-key");

} // namespace

class TestDistanceMatrixService : public QObject {
    Q_OBJECT

  private slots:
    void sendsQueryInFixedOrder_data();
    void sendsQueryInFixedOrder();
    void readsTheThreeRowShapes_data();
    void readsTheThreeRowShapes();
    void sendsWhatWasSet();
    void failedSendKeepsAnswerAndHidesKey();
    void waitingInEventLoopKeepsEventsFlowing_data();
    void waitingInEventLoopKeepsEventsFlowing();
    void sendFromInsideTheWaitIsRefused();
    void oneConnectionForManyLines();
    void serviceMessage_data();
    void serviceMessage();
};

// The rows cover form-encoding edge cases. Reserved characters are percent-escaped while '*', '-',
// '.' and '_' pass unchanged. '~' is escaped as %7E. Spaces turn into '+', including inside the
// key, which is not trimmed. Tab, CR, DEL and '#' are escaped, and non-Latin text is sent as
// escaped UTF-8 bytes.
void TestDistanceMatrixService::sendsQueryInFixedOrder_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("query");

    QTest::newRow("walking example")
        << QStringLiteral("Rua A 10") << QStringLiteral("São Paulo") << QStringLiteral("k")
        << QByteArray("origins=Rua+A+10&destinations=S%C3%A3o+Paulo&key=k&language=PT&mode=walking");
    QTest::newRow("reserved characters")
        << QStringLiteral("a,b;c/d") << QStringLiteral("~%+*-._") << QStringLiteral("k")
        << QByteArray("origins=a%2Cb%3Bc%2Fd&destinations=%7E%25%2B*-._&key=k&language=PT&mode=walking");
    // A null QString origin yields 'origins=' with an empty value; the parameter is never dropped.
    QTest::newRow("empty origin") << QString() << QStringLiteral("B") << QStringLiteral("k")
                                  << QByteArray("origins=&destinations=B&key=k&language=PT&mode=walking");
    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("k")
                                << QByteArray("origins=&destinations=&key=k&language=PT&mode=walking");
    QTest::newRow("key with blanks around")
        << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral(" k y ")
        << QByteArray("origins=A&destinations=B&key=+k+y+&language=PT&mode=walking");
    QTest::newRow("control characters and hash")
        << QStringLiteral("a\tb#c") << QStringLiteral("x\ry\x7F") << QStringLiteral("k")
        << QByteArray("origins=a%09b%23c&destinations=x%0Dy%7F&key=k&language=PT&mode=walking");
    QTest::newRow("non-Latin") << QStringLiteral("Київ") << QStringLiteral("北京") << QStringLiteral("k")
                               << QByteArray("origins=%D0%9A%D0%B8%D1%97%D0%B2&destinations=%E5%8C%97%E4%BA%"
                                             "AC&key=k&language=PT&mode=walking");
}

void TestDistanceMatrixService::sendsQueryInFixedOrder()
{
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(QString, key);
    QFETCH(QByteArray, query);

    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    DistanceMatrixService service(settingsFor(fake, fake.endpoint()));
    // Set in the batch run's order, which is not the query's.
    service.setKey(key);
    service.setMode(QStringLiteral("walking"));
    service.setPair(origin, destination);
    // On failure send() returns false, and lastErrorString() supplies the reason that appears in
    // the test log.
    QVERIFY2(service.send(), qPrintable(service.lastErrorString()));

    // lastRequest() is the fake's record of the most recent request, with the raw query kept byte
    // for byte as it arrived.
    const FakeRequest seen = fake.lastRequest();
    QCOMPARE(seen.method, QByteArray("GET"));
    QCOMPARE(seen.path, QByteArray("/maps/api/distancematrix/json"));
    QCOMPARE(seen.rawQuery, query);
    // And the service reads back exactly what was set.
    QCOMPARE(seen.queryValue(QStringLiteral("origins")), origin);
    QCOMPARE(seen.queryValue(QStringLiteral("destinations")), destination);
    QCOMPARE(seen.queryValue(QStringLiteral("key")), key);
}

// expected holds the top status, then origin, destination and element status only if the top
// status is OK, then distance and duration only if the element status is OK. The three rows
// therefore have 6, 4 and 1 entries.
void TestDistanceMatrixService::readsTheThreeRowShapes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expected"); // status, then what steps 2 and 3 give

    QTest::newRow("route found") << QStringLiteral("found")
                                 << QStringList{QStringLiteral("OK"),
                                                QStringLiteral("Rua A 10, Brasil"),
                                                QStringLiteral("São Paulo, Brasil"),
                                                QStringLiteral("OK"),
                                                QStringLiteral("12,3 km"),
                                                QStringLiteral("15 minutos")};
    QTest::newRow("pair not found") << QStringLiteral("not-found")
                                    << QStringList{QStringLiteral("OK"), QStringLiteral("R"),
                                                   QStringLiteral("S"), QStringLiteral("NOT_FOUND")};
    QTest::newRow("service refused") << QStringLiteral("refused")
                                     << QStringList{QStringLiteral("REQUEST_DENIED")};
}

void TestDistanceMatrixService::readsTheThreeRowShapes()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, expected);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // Without setReply the fake sends its default answer, as in the 'route found' row: the
    // request's addresses with ', Brasil' appended, plus distance and duration.
    if (answer == QLatin1String("not-found"))
        fake.setReply(FakeDistanceMatrix::elementAnswer(QStringLiteral("R"), QStringLiteral("S")));
    else if (answer == QLatin1String("refused"))
        fake.setReply(FakeDistanceMatrix::refusedAnswer());
    DistanceMatrixService service(settingsFor(fake, fake.endpoint()));
    service.setKey(testKey);
    service.setMode(QStringLiteral("driving"));
    service.setPair(QStringLiteral("Rua A 10"), QStringLiteral("São Paulo"));
    QVERIFY2(service.send(), qPrintable(service.lastErrorString()));

    // Read as the batch run does: later steps only when the earlier status allows.
    QStringList got;
    QString status;
    // A refused answer still reads successfully; REQUEST_DENIED comes back as the status and ends
    // the reading.
    QVERIFY(service.readStatus(status));
    got << status;
    // A NOT_FOUND element status stops the reading before distance and duration, as in the 'pair
    // not found' row.
    if (status == QLatin1String("OK")) {
        QString origin, destination, elementStatus;
        QVERIFY(service.readAddressesAndElement(origin, destination, elementStatus));
        got << origin << destination << elementStatus;
        if (elementStatus == QLatin1String("OK")) {
            QString distance, duration;
            QVERIFY(service.readDistanceAndDuration(distance, duration));
            got << distance << duration;
        }
    }
    QCOMPARE(got, expected);
}

void TestDistanceMatrixService::sendsWhatWasSet()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    DistanceMatrixService service(settingsFor(fake, fake.endpoint()));
    // The blanks around the key are sent as '+k+', so setKey keeps the value exactly as given.
    service.setKey(QStringLiteral(" k "));
    service.setMode(QStringLiteral("bicycling"));
    // A null origin goes out as an empty 'origins=', while ';' in the destination is escaped as
    // %3B.
    service.setPair(QString(), QStringLiteral("B;C"));
    QVERIFY(service.send());
    QCOMPARE(fake.lastRequest().rawQuery,
             QByteArray("origins=&destinations=B%3BC&key=+k+&language=PT&mode=bicycling"));

    // Values stay until set again.
    service.setPair(QStringLiteral("X"), QStringLiteral("Y"));
    // Only the pair changed, yet the second send still carries the key and mode from the first.
    QVERIFY(service.send());
    QCOMPARE(fake.lastRequest().rawQuery,
             QByteArray("origins=X&destinations=Y&key=+k+&language=PT&mode=bicycling"));
}

void TestDistanceMatrixService::failedSendKeepsAnswerAndHidesKey()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    HttpClientSettings settings = settingsFor(fake, fake.endpoint());
    // A 300 ms time-out against the 2000 ms delay set further down, so the second send is sure to
    // time out.
    settings.responseTimeoutMs = 300;
    DistanceMatrixService service(settings);
    service.setKey(testKey);
    service.setMode(QStringLiteral("walking"));

    // Before any answer there is nothing to read.
    QString status;
    QVERIFY(!service.readStatus(status));

    service.setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(service.send());
    // A successful send leaves the error at None with an empty message.
    QCOMPARE(service.lastError(), HttpError::None);
    QVERIFY(service.lastErrorString().isEmpty());

    FakeReply late = FakeDistanceMatrix::refusedAnswer();
    late.delayMs = 2000;
    // The delayed refusal applies to the next request; the first answer was the default found
    // answer.
    fake.setReply(late);
    service.setPair(QStringLiteral("C"), QStringLiteral("D"));
    // The time-out makes send() return false with ResponseTimeout. The error text must not contain
    // the key, even though the key travelled in the request's query.
    QVERIFY(!service.send());
    QCOMPARE(service.lastError(), HttpError::ResponseTimeout);
    QVERIFY(!service.lastErrorString().contains(QStringLiteral("SECRET")));
    // The failed send keeps the answer of the earlier successful one, so the readers still report
    // status OK and origin 'A, Brasil' rather than nothing.
    QVERIFY(service.readStatus(status));
    QCOMPARE(status, QStringLiteral("OK"));
    QString origin, destination, elementStatus;
    QVERIFY(service.readAddressesAndElement(origin, destination, elementStatus));
    QCOMPARE(origin, QStringLiteral("A, Brasil"));
}

void TestDistanceMatrixService::waitingInEventLoopKeepsEventsFlowing_data()
{
    // Both rows use a refusal delayed by 600 ms. 'answered' allows 10 s, so send succeeds late;
    // 'time-out' allows 400 ms, so send gives up while still waiting.
    QTest::addColumn<bool>("answered");
    QTest::newRow("answer after a delay") << true;
    QTest::newRow("time-out") << false;
}

void TestDistanceMatrixService::waitingInEventLoopKeepsEventsFlowing()
{
    QFETCH(bool, answered);
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply reply = FakeDistanceMatrix::refusedAnswer(QStringLiteral("LATE_BUT_HERE"));
    reply.delayMs = 600;
    fake.setReply(reply);
    HttpClientSettings settings = settingsFor(fake, fake.endpoint());
    settings.responseTimeoutMs = answered ? 10000 : 400;
    // inner is kept as a raw pointer so that lastError() can be read after the unique_ptr hands
    // ownership to the wrapper; it stays valid for as long as service lives.
    auto *inner = new DistanceMatrixService(settings);
    EventLoopRouteService service{std::unique_ptr<RouteService>(inner)};
    service.setKey(testKey);
    service.setPair(QStringLiteral("A"), QStringLiteral("B"));

    int ticks = 0;
    QTimer timer;
    // A 20 ms timer in this thread ticks many times during a 400 to 600 ms wait if send() runs the
    // event loop, and never if send() blocks the thread.
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    const bool ok = service.send();
    timer.stop();

    QCOMPARE(ok, answered);
    // The timer only fires when this thread's event loop runs during send().
    QVERIFY2(ticks > 0, "no event was handled while waiting");
    QString status;
    // readStatus succeeds only after a successful send; with the time-out there is no earlier
    // answer, so it returns false.
    QCOMPARE(service.readStatus(status), answered);
    if (answered)
        QCOMPARE(status, QStringLiteral("LATE_BUT_HERE"));
    else
        QCOMPARE(inner->lastError(), HttpError::ResponseTimeout);
}

void TestDistanceMatrixService::sendFromInsideTheWaitIsRefused()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply reply = FakeDistanceMatrix::refusedAnswer(QStringLiteral("FIRST"));
    reply.delayMs = 300;
    fake.setReply(reply);
    EventLoopRouteService service{
        std::make_unique<DistanceMatrixService>(settingsFor(fake, fake.endpoint()))};

    bool nestedResult = true;
    bool nestedRan = false;
    // Fires about 50 ms into the outer send's 300 ms wait, while the wrapper runs the event loop,
    // and calls send() again on the same object.
    QTimer::singleShot(50, [&] {
        nestedRan = true;
        nestedResult = service.send();
    });
    QVERIFY(service.send());
    QVERIFY(nestedRan);
    // The nested send returns false and the outer one still succeeds. The fake counts exactly one
    // request, so the refusal happens before anything is sent.
    QVERIFY(!nestedResult);
    QCOMPARE(fake.requestCount(), 1);
    QString status;
    QVERIFY(service.readStatus(status));
    // The answer that can be read is the outer send's, carrying FIRST.
    QCOMPARE(status, QStringLiteral("FIRST"));
}

void TestDistanceMatrixService::oneConnectionForManyLines()
{
    FakeDistanceMatrix fake;
    // Over HTTPS, the connection that must be reused is an encrypted one.
    QVERIFY(fake.start(FakeDistanceMatrix::Scheme::Https));
    // A new worker thread each time, the same connection.
    EventLoopRouteService service{
        std::make_unique<DistanceMatrixService>(settingsFor(fake, fake.endpoint()))};
    service.setKey(testKey);
    service.setMode(QStringLiteral("driving"));
    // Twenty sends with a different pair each time; each answer must name its own origin, so a
    // stale answer from an earlier send would fail the check.
    for (int i = 0; i < 20; ++i) {
        service.setPair(QStringLiteral("O%1").arg(i), QStringLiteral("D%1").arg(i));
        QVERIFY(service.send());
        QString origin, destination, elementStatus;
        QVERIFY(service.readAddressesAndElement(origin, destination, elementStatus));
        QCOMPARE(origin, QStringLiteral("O%1, Brasil").arg(i));
    }
    QCOMPARE(fake.requestCount(), 20);
    // One connection for twenty requests shows that every send after the first reused the
    // connection opened first.
    QCOMPARE(fake.connectionCount(), 1);
}

void TestDistanceMatrixService::serviceMessage_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused with a reason")
        << FakeDistanceMatrix::refusedAnswer() << QStringLiteral("REQUEST_DENIED")
        << QStringLiteral("The provided API key is invalid.");
    // The refusal reason holds the key, then CR, LF and ESC. The key is masked as ***, and each of
    // the three control characters becomes a space, leaving three spaces before '[1mdenied'.
    QTest::newRow("key and control characters in the reason")
        << FakeDistanceMatrix::refusedAnswer(QStringLiteral("REQUEST_DENIED"),
                                             QStringLiteral("Key ") + testKey +
                                                 QStringLiteral("\r\n\u001b[1mdenied"))
        << QStringLiteral("REQUEST_DENIED") << QStringLiteral("Key ***   [1mdenied");
    // defaultHandler({}) gives the found answer, which carries no reason, so serviceMessage() is
    // empty.
    QTest::newRow("found: no reason")
        << FakeDistanceMatrix::defaultHandler({}) << QStringLiteral("OK") << QString();
    // An HTML body with HTTP 500 still makes send() return true, as the test asserts, but it
    // yields neither a status nor a message.
    QTest::newRow("not JSON") << FakeReply::json("<html></html>", 500) << QString() << QString();
}

void TestDistanceMatrixService::serviceMessage()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, status);
    QFETCH(QString, message);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setReply(reply);
    DistanceMatrixService service(settingsFor(fake, fake.endpoint()));
    service.setKey(testKey);
    QVERIFY(service.send());
    QCOMPARE(service.serviceMessage(), message);
    // Reading the reason leaves the reading steps as they were.
    QString got;
    // readStatus returns true exactly when a status is expected. For the non-JSON row it returns
    // false, and got must equal an empty QString.
    QCOMPARE(service.readStatus(got), !status.isEmpty());
    QCOMPARE(got, status);
}

QTEST_GUILESS_MAIN(TestDistanceMatrixService)
#include "test_distance_matrix_service.moc"
