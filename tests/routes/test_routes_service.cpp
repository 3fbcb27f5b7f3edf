/*
 * Runs RoutesService end to end against a local fake HTTP server answering with FakeRoutes
 * handlers or fixed replies. Each test starts the fake and builds the service from settingsFor the
 * fake's routes endpoint. It then sets the key, mode and address pair, calls send, reads the rows
 * the way a run does, and inspects the request the fake recorded. The tests cover the body and
 * header shape, how answers become rows, connection failures, header injection, redirects,
 * sanitised service messages, connection reuse and TLS. They also cover the event-loop wrapper,
 * which keeps events flowing during waits and refuses a send made from inside one.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "routes/RouteMatrixRequest.h"
#include "routes/RoutesService.h"
#include "services/EventLoopRouteService.h"
#include "services/MakeRouteService.h"
#include "support/ServiceTestSupport.h"

using namespace trajetix;

Q_DECLARE_METATYPE(trajetix::FakeReply)

namespace {

// The key contains a marker substring, so tests can check that the key never shows up in the body
// or in error strings.
const QString testKey = QStringLiteral("AIzaSECRET-routes-key");
// This is the single row a run produces when an answer cannot be read.
const QString &unreadable = unreadableStep();

// Answers the requests with the replies in turn, the last one for all that follow.
FakeHandler inTurn(QList<FakeReply> replies)
{
    // The counter sits in a shared_ptr so every copy of the handler advances the same count. It is
    // atomic so concurrent calls each get their own index.
    auto next = std::make_shared<std::atomic_int>(0);
    return [replies, next](const FakeRequest &) {
        const int i = next->fetch_add(1);
        // With {slow, found()}, call 0 gets slow, and call 1 and every later call get found(),
        // because the index is clamped to size - 1.
        return replies.at(std::min<qsizetype>(i, replies.size() - 1));
    };
}

// A 200 stream with one found 0/0 element, whose texts "12,3 km" and "15 min" become the last two
// fields of a found row.
FakeReply found()
{
    return FakeReply::json(
        R"([{"status":{},"condition":"ROUTE_EXISTS","distanceMeters":12300,"duration":"900s",
        "localizedValues":{"distance":{"text":"12,3 km"},"duration":{"text":"15 min"}}}])");
}

FakeRouteDecider every(FakeRouteElement::Outcome outcome)
{
    // Indexes, addresses and mode are ignored, so every element gets the same outcome.
    return [outcome](int, int, const QString &, const QString &, const QString &) {
        FakeRouteElement e;
        e.outcome = outcome;
        return e;
    };
}

} // namespace

class TestRoutesService : public QObject {
    Q_OBJECT

  private slots:
    void sendsBodyAndHeaders_data();
    void sendsBodyAndHeaders();
    void rowShapes_data();
    void rowShapes();
    void noAnswer();
    void keyThatCannotGoInAHeader();
    void redirectElsewhereIsRefused();
    void serviceMessageIsFitToPrint();
    void oneConnectionForManyLines();
    void https();
    void waitingInEventLoopKeepsEventsFlowing();
    void sendFromInsideTheWaitIsRefused();
};

void TestRoutesService::sendsBodyAndHeaders_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("travelMode");

    QTest::newRow("plain, driving") << QStringLiteral("Rua A 10") << QStringLiteral("Rua B 20")
                                    << QStringLiteral("driving") << QStringLiteral("DRIVE");
    QTest::newRow("quotes and backslashes, walking")
        << QStringLiteral("Av. \"Brasil\" 5") << QStringLiteral("Sala 3\\B") << QStringLiteral("walking")
        << QStringLiteral("WALK");
    QTest::newRow("control characters, bicycling")
        << (QStringLiteral("A") + QChar(0x01) + QStringLiteral("\tB")) << QStringLiteral("C\r\nD")
        << QStringLiteral("bicycling") << QStringLiteral("BICYCLE");
    QTest::newRow("non-ASCII") << QStringLiteral("São Paulo") << QStringLiteral("Київ; 北京")
                               << QStringLiteral("driving") << QStringLiteral("DRIVE");
}

void TestRoutesService::sendsBodyAndHeaders()
{
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(QString, mode);
    QFETCH(QString, travelMode);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    service.setMode(mode);
    service.setPair(origin, destination);
    // send succeeds whenever an HTTP answer arrived, and the row content is checked separately
    // below.
    QVERIFY2(service.send(), qPrintable(service.lastErrorString()));
    // The fake checks the request as the service does (key header, field mask, JSON body,
    // no routing preference with WALK or BICYCLE), so a found route means it passed.
    QCOMPARE(readAsTheRunDoes(service).first(), QStringLiteral("OK"));

    const FakeRequest seen = fake.lastRequest();
    QCOMPARE(seen.method, QByteArray("POST"));
    // The target is the bare path, with no query string.
    QCOMPARE(seen.target, FakeRoutes::path()); // no query: the key is not in the address
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(seen.header("X-Goog-Api-Key"), testKey.toUtf8());
    QCOMPARE(
        seen.header("X-Goog-FieldMask"),
        QByteArray("originIndex,destinationIndex,status,condition,distanceMeters,duration,localizedValues"));
    // The key must not leak into the body.
    QVERIFY(!seen.body.contains("SECRET"));

    const QJsonObject body = QJsonDocument::fromJson(seen.body).object();
    const auto addressOf = [&body](const QString &list) {
        return body.value(list)
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("waypoint"))
            .toObject()
            .value(QStringLiteral("address"));
    };
    QCOMPARE(addressOf(QStringLiteral("origins")).toString(), origin);
    QCOMPARE(addressOf(QStringLiteral("destinations")).toString(), destination);
    QCOMPARE(body.value(QStringLiteral("origins")).toArray().size(), 1);
    QCOMPARE(body.value(QStringLiteral("destinations")).toArray().size(), 1);
    QCOMPARE(body.value(QStringLiteral("travelMode")).toString(), travelMode);
    QCOMPARE(body.value(QStringLiteral("languageCode")).toString(), QStringLiteral("pt"));
    QCOMPARE(body.value(QStringLiteral("units")).toString(), QStringLiteral("METRIC"));
    // routingPreference is absent in every row, DRIVE included.
    QVERIFY(!body.contains(QStringLiteral("routingPreference")));
}

void TestRoutesService::rowShapes_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");

    // The switch below uses raw numbers (1 NotFound, 2 ElementError, 3 KeyNotValid, 4 to 7 fixed
    // replies), so reordering this enum would change which answer each row gets.
    enum { Found, NotFound, ElementError, KeyNotValid, Disabled, Garbage, HtmlPage, ObjectOn200 };
    const QString dest = QStringLiteral("São Paulo");
    // Found: the line's own addresses (the service resolves none), then the two texts.
    QTest::newRow("found")
        << QStringLiteral("Rua A 10") << QStringLiteral("driving") << int(Found)
        << QStringList{QStringLiteral("OK"), QStringLiteral("Rua A 10"), dest,
                       QStringLiteral("OK"), QStringLiteral("12,3 km"),  QStringLiteral("15 min")}
        << QString();
    // Surrounding spaces are kept in the row, so the origin is passed on untrimmed.
    QTest::newRow("found, walking")
        << QStringLiteral(" Rua A 10 ") << QStringLiteral("walking") << int(Found)
        << QStringList{QStringLiteral("OK"), QStringLiteral(" Rua A 10 "), dest,
                       QStringLiteral("OK"), QStringLiteral("12,3 km"),    QStringLiteral("15 min")}
        << QString();
    QTest::newRow("route not found") << QStringLiteral("Rua A 10") << QStringLiteral("bicycling")
                                     << int(NotFound)
                                     << QStringList{QStringLiteral("OK"), QStringLiteral("Rua A 10"), dest,
                                                    QStringLiteral("ROUTE_NOT_FOUND")}
                                     << QString();
    QTest::newRow("element error") << QStringLiteral("Rua A 10") << QStringLiteral("driving")
                                   << int(ElementError)
                                   << QStringList{QStringLiteral("OK"), QStringLiteral("Rua A 10"), dest,
                                                  QStringLiteral("NOT_FOUND")}
                                   << QString();
    // The default handler answers an empty origin with element status INVALID_ARGUMENT, after the
    // same three leading fields as a found row.
    QTest::newRow("empty origin") << QString() << QStringLiteral("driving") << int(Found)
                                  << QStringList{QStringLiteral("OK"), QString(), dest,
                                                 QStringLiteral("INVALID_ARGUMENT")}
                                  << QString();
    // A refusal row is just the status, while the envelope's message goes to serviceMessage
    // instead.
    QTest::newRow("key not valid") << QStringLiteral("Rua A 10") << QStringLiteral("driving")
                                   << int(KeyNotValid) << QStringList{QStringLiteral("INVALID_ARGUMENT")}
                                   << QStringLiteral("API key not valid. Please pass a valid API key.");
    QTest::newRow("service not enabled")
        << QStringLiteral("Rua A 10") << QStringLiteral("driving") << int(Disabled)
        << QStringList{QStringLiteral("PERMISSION_DENIED")}
        << QStringLiteral("Routes API has not been used in project 123456789 "
                          "before or it is disabled. Enable it by visiting the "
                          "Google Cloud console, then retry.");
    QTest::newRow("garbage") << QStringLiteral("Rua A 10") << QStringLiteral("driving") << int(Garbage)
                             << QStringList{unreadable} << QString();
    QTest::newRow("HTML error page") << QStringLiteral("Rua A 10") << QStringLiteral("driving")
                                     << int(HtmlPage) << QStringList{unreadable} << QString();
    QTest::newRow("object on a 200") << QStringLiteral("Rua A 10") << QStringLiteral("driving")
                                     << int(ObjectOn200) << QStringList{unreadable} << QString();
}

void TestRoutesService::rowShapes()
{
    QFETCH(QString, origin);
    QFETCH(QString, mode);
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeRoutesOptions options;
    switch (answer) {
    case 1:
        options.decide = every(FakeRouteElement::Outcome::NotFound);
        break;
    case 2:
        options.decide = [](int, int, const QString &, const QString &, const QString &) {
            FakeRouteElement e;
            e.outcome = FakeRouteElement::Outcome::Error;
            e.errorCode = 5;
            return e;
        };
        break;
    case 3:
        // The fake accepts only a different key, so testKey is refused.
        options.validKey = "AIzaSomeOtherKey";
        break;
    default:
        break;
    }
    fake.setHandler(FakeRoutes::handler(options));
    if (answer == 4)
        fake.setReply(FakeRoutes::serviceDisabled());
    else if (answer == 5)
        fake.setReply(FakeRoutes::garbage());
    else if (answer == 6)
        fake.setReply([] {
            FakeReply r = FakeReply::json("<html><body>Bad Gateway</body></html>", 502);
            r.contentType = "text/html";
            return r;
        }());
    else if (answer == 7)
        fake.setReply(FakeReply::json(R"({"condition":"ROUTE_EXISTS"})"));

    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    service.setMode(mode);
    service.setPair(origin, QStringLiteral("São Paulo"));
    QVERIFY2(service.send(), qPrintable(service.lastErrorString()));
    QCOMPARE(readAsTheRunDoes(service), expected);
    QCOMPARE(service.serviceMessage(), message);
    // Every row takes exactly one attempt, so none of these answers is retried.
    QCOMPARE(service.attempts(), 1);
}

void TestRoutesService::noAnswer()
{
    // A port of 0 would mean no closed port could be found.
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    HttpClientSettings settings;
    settings.endpoint =
        QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(FakeRoutes::path()));
    RoutesService service(settings);
    service.setKey(testKey);
    service.setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(!service.send());
    QCOMPARE(service.lastError(), HttpError::Connection);
    QVERIFY(!service.lastErrorString().contains(QStringLiteral("SECRET")));
    // A failed connection leaves no response, no readable status and no service message.
    QVERIFY(service.response().isEmpty());
    QString status;
    QVERIFY(!service.readStatus(status));
    QVERIFY(service.serviceMessage().isEmpty());
}

void TestRoutesService::keyThatCannotGoInAHeader()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    // The CR LF would smuggle in an extra header. The service refuses the key before connecting,
    // so the fake sees no request.
    service.setKey(QStringLiteral("AIzaSECRET\r\nX-Injected: 1"));
    service.setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(!service.send());
    QCOMPARE(service.lastError(), HttpError::BadHeader);
    QVERIFY(!service.lastErrorString().contains(QStringLiteral("SECRET")));
    QCOMPARE(fake.requestCount(), 0);
}

void TestRoutesService::redirectElsewhereIsRefused()
{
    // The key rides in a header: it never follows a redirect to another port.
    FakeDistanceMatrix elsewhere;
    QVERIFY(elsewhere.start());
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // The 308 points at a second fake on another port, which must never be contacted.
    fake.setReply(FakeReply::redirect(elsewhere.routesEndpoint().toLatin1(), 308));
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    QVERIFY(!service.send());
    QCOMPARE(service.lastError(), HttpError::RedirectRefused);
    // A refused redirect still yields the unreadable row, not an empty list.
    QCOMPARE(readAsTheRunDoes(service), QStringList{unreadable});
    QCOMPARE(elsewhere.requestCount(), 0);
}

void TestRoutesService::serviceMessageIsFitToPrint()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // The message carries the key, a newline, an escape sequence and a trailing tab. The key
    // becomes ***, the newline and ESC each become a space (hence two spaces before "[2J"), and
    // the tab does not remain.
    fake.setReply(
        FakeRoutes::error(400, QStringLiteral("INVALID_ARGUMENT"),
                          QStringLiteral("API key ") + testKey +
                              QStringLiteral(" not valid.\n\x1b[2JPlease pass a valid API key.\t")));
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    QVERIFY(service.send());
    QCOMPARE(service.serviceMessage(),
             QStringLiteral("API key *** not valid.  [2JPlease pass a valid API key."));
}

void TestRoutesService::oneConnectionForManyLines()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    for (int line = 0; line < 3; ++line) {
        service.setPair(QStringLiteral("A"), QStringLiteral("B%1").arg(line));
        QVERIFY(service.send());
        // Each found answer gives six fields.
        QCOMPARE(readAsTheRunDoes(service).size(), 6);
    }
    // The three sends share one connection, so the service reuses it between lines.
    QCOMPARE(fake.connectionCount(), 1);
}

void TestRoutesService::https()
{
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(FakeDistanceMatrix::Scheme::Https), qPrintable(fake.errorString()));
    RoutesService service(settingsFor(fake, fake.routesEndpoint()));
    service.setKey(testKey);
    service.setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY2(service.send(), qPrintable(service.lastErrorString()));
    QCOMPARE(readAsTheRunDoes(service).last(), QStringLiteral("15 min"));

    // Without the test CA the certificate is not trusted.
    HttpClientSettings untrusted = settingsFor(fake, fake.routesEndpoint());
    untrusted.caFile.clear();
    RoutesService refused(untrusted);
    refused.setKey(testKey);
    QVERIFY(!refused.send());
    // The failure is classed as a TLS error, not a connection error.
    QCOMPARE(refused.lastError(), HttpError::Tls);
}

void TestRoutesService::waitingInEventLoopKeepsEventsFlowing()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // A retry after a real 1 s wait: the events go on through the answer's delay and the wait.
    FakeReply slow = FakeRoutes::unavailable();
    // The 200 ms delay plus the wait before the retry give the 20 ms timer many chances to fire,
    // if events are delivered.
    slow.delayMs = 200;
    fake.setHandler(inTurn({slow, found()}));
    ServiceOptions options;
    options.settings = settingsFor(fake, fake.routesEndpoint());
    options.waitInEventLoop = true;
    // With waitInEventLoop set, the composed service waits inside an event loop, which lets the
    // timer's timeouts be handled during send.
    const std::unique_ptr<RouteService> composed = makeRouteService(ServiceChoice::Routes, options);
    RouteService &service = *composed;
    service.setKey(testKey);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start();
    QVERIFY(service.send());
    timer.stop();
    // Two attempts: the unavailable answer, then found().
    QCOMPARE(service.attempts(), 2);
    QVERIFY2(ticks > 0, "no event was handled while waiting");
    QCOMPARE(readAsTheRunDoes(service).first(), QStringLiteral("OK"));
}

void TestRoutesService::sendFromInsideTheWaitIsRefused()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply slow = FakeRoutes::missingKey();
    slow.delayMs = 300;
    fake.setReply(slow);
    // The wrapper is built directly around a RoutesService so its re-entry guard can be tested
    // alone.
    EventLoopRouteService service{std::make_unique<RoutesService>(settingsFor(fake, fake.routesEndpoint()))};
    service.setKey(testKey);

    bool nestedResult = true;
    bool nestedRan = false;
    // The timer fires at 50 ms while the outer send waits on the 300 ms reply. The nested send
    // must return false without reaching the fake.
    QTimer::singleShot(50, this, [&] {
        nestedRan = true;
        nestedResult = service.send();
    });
    QVERIFY(service.send());
    QVERIFY(nestedRan);
    QVERIFY(!nestedResult);
    QCOMPARE(fake.requestCount(), 1);
    // The outer send still finishes normally with the missing-key refusal.
    QCOMPARE(readAsTheRunDoes(service), QStringList{QStringLiteral("PERMISSION_DENIED")});
}

QTEST_GUILESS_MAIN(TestRoutesService)
#include "test_routes_service.moc"
