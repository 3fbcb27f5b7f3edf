/*
 * Tests FakeDistanceMatrix itself, the local HTTP(S) server behind the service tests. Raw sockets
 * check what it records from a request (method, target, decoded query pairs and headers in order),
 * that pipelined requests on one connection are answered in order, and that Connection: close is
 * honoured. HttpClient checks that its gzip, zlib and raw deflate bodies decode to the original
 * data. A QProcess run of the standalone command checks that it prints its port and serves both
 * paths. The remaining tests post to the Routes path through FakeRoutes::handler, covering request
 * checks, per-pair outcomes, element order and field masks.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "http/HttpClient.h"

using namespace trajetix;

namespace {

// A computeRouteMatrix body of these origin and destination counts.
QByteArray matrixBody(int origins, int destinations, const QByteArray &extra = QByteArray())
{
    // Waypoints are addressed O0, O1… and D0, D1…, so each answer can be traced to its index. A
    // comma goes before every item but the first; matrixBody(1, 2) gives one origin O0 and
    // destinations D0,D1.
    QByteArray o, d;
    for (int i = 0; i < origins; ++i)
        o += (i ? "," : "") + QByteArray("{\"waypoint\":{\"address\":\"O") + QByteArray::number(i) + "\"}}";
    for (int i = 0; i < destinations; ++i)
        d += (i ? "," : "") + QByteArray("{\"waypoint\":{\"address\":\"D") + QByteArray::number(i) + "\"}}";
    // extra is spliced in after the destinations array and must begin with a comma to keep the
    // JSON valid, as in the travelMode rows.
    return "{\"origins\":[" + o + "],\"destinations\":[" + d + "]" + extra + "}";
}

// The mask listing every element field the client reads; postRoutes uses it unless a test passes
// another.
const QByteArray fullMask =
    "originIndex,destinationIndex,status,condition,distanceMeters,duration,localizedValues";

// Posts to the fake's Routes path, key and mask in their headers unless left empty.
HttpResponse postRoutes(const FakeDistanceMatrix &fake, const QByteArray &body,
                        const QByteArray &mask = fullMask, const QByteArray &key = "k",
                        const QByteArray &contentType = "application/json", const QString &query = QString())
{
    HttpClient client;
    QList<QByteArray> headers{"Content-Type: " + contentType};
    // An empty key or mask drops that header entirely, which is how the 'no key' and 'no field
    // mask' rows are built.
    if (!key.isEmpty())
        headers << "X-Goog-Api-Key: " + key;
    if (!mask.isEmpty())
        headers << "X-Goog-FieldMask: " + mask;
    HttpResponse response;
    // query is appended to the endpoint so a key can be put in the URL instead of a header.
    // perform()'s result is ignored, and callers read the HTTP status from the response.
    client.perform(HttpRequest::post((fake.routesEndpoint() + query).toUtf8(), body, headers), response);
    return response;
}

QJsonValue jsonOf(const HttpResponse &response)
{
    // A body that is not JSON gives a null document whose object() is empty, so error checks then
    // find an empty status rather than crashing.
    const QJsonDocument doc = QJsonDocument::fromJson(response.rawBody());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Reads until the peer closes or the expected number of answers (by status line) is in.
QByteArray readAnswers(QTcpSocket &socket, int answers)
{
    QByteArray all;
    // Keeps reading until at least the wanted number of status lines has arrived and the data ends
    // in '}\n', which the fake's JSON bodies are expected to end with. A 5 s wait with no data
    // ends the loop, so a stalled server yields what has arrived instead of hanging.
    while (all.count("HTTP/1.1 ") < answers || !all.endsWith("}\n")) {
        if (!socket.waitForReadyRead(5000))
            break;
        all += socket.readAll();
    }
    return all;
}

} // namespace

class TestFakeService : public QObject {
    Q_OBJECT

  private slots:
    void recordsRequestsAsReceived();
    void answersPipelinedRequestsInOrder();
    void closesWhenTheClientAsks();
    void encodersRoundTrip_data();
    void encodersRoundTrip();
    void commandServesHttp_data();
    void commandServesHttp();
    void routesChecksRequests_data();
    void routesChecksRequests();
    void routesAnswersEveryPairOutOfOrder();
    void routesAppliesTheFieldMask_data();
    void routesAppliesTheFieldMask();
};

void TestFakeService::recordsRequestsAsReceived()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fake.port());
    QVERIFY(socket.waitForConnected(5000));
    // The target holds an encoded comma, a bare 'x' with no '=', a repeated 'origins' and an empty
    // value. The headers add mixed-case names, a name repeated in another case, and a value padded
    // with blanks.
    socket.write(
        "GET /maps/api/distancematrix/json?origins=Rua+A%2C+10&x&origins=S%C3%A3o&empty= HTTP/1.1\r\n"
        "Host: here\r\nZ-Last: 1\r\nA-First:   spaced value  \r\nz-last: 2\r\n\r\n");
    const QByteArray answer = readAnswers(socket, 1);
    QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.constData());

    QCOMPARE(fake.requestCount(), 1);
    const FakeRequest r = fake.lastRequest();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.target,
             QByteArray("/maps/api/distancematrix/json?origins=Rua+A%2C+10&x&origins=S%C3%A3o&empty="));
    QCOMPARE(r.path, QByteArray("/maps/api/distancematrix/json"));
    QCOMPARE(r.rawQuery, QByteArray("origins=Rua+A%2C+10&x&origins=S%C3%A3o&empty="));
    // The decoded query keeps order and duplicates: '+' becomes a space and %2C a comma, while 'x'
    // without '=' gets a null value, just like 'empty='.
    const QList<std::pair<QString, QString>> query{{QStringLiteral("origins"), QStringLiteral("Rua A, 10")},
                                                   {QStringLiteral("x"), QString()},
                                                   {QStringLiteral("origins"), QStringLiteral("São")},
                                                   {QStringLiteral("empty"), QString()}};
    QCOMPARE(r.query, query);
    // queryValue returns the first of several pairs with the same name.
    QCOMPARE(r.queryValue(QStringLiteral("origins")), QStringLiteral("Rua A, 10"));
    const QList<std::pair<QByteArray, QByteArray>> headers{
        {"Host", "here"}, {"Z-Last", "1"}, {"A-First", "spaced value"}, {"z-last", "2"}};
    // Header values lose their surrounding blanks, while names keep their case and order. header()
    // matches without case and returns the first match, '1' and not '2'.
    QCOMPARE(r.headers, headers);
    QCOMPARE(r.header("Z-LAST"), QByteArray("1"));
    // The first connection this fake accepts carries id 1.
    QCOMPARE(r.connectionId, 1);
    // The default answer names the first origins value.
    QVERIFY(answer.contains("\"Rua A, 10, Brasil\""));
}

void TestFakeService::answersPipelinedRequestsInOrder()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // The reply echoes n as the status and holds FIRST for 200 ms. A server that answered each
    // request as soon as it was ready would send SECOND first, so in-order answers show that
    // request order is kept.
    fake.setHandler([](const FakeRequest &r) {
        FakeReply reply = FakeDistanceMatrix::refusedAnswer(r.queryValue(QStringLiteral("n")));
        reply.delayMs = r.queryValue(QStringLiteral("n")) == QLatin1String("FIRST") ? 200 : 0;
        return reply;
    });
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fake.port());
    QVERIFY(socket.waitForConnected(5000));
    // Both requests go out in a single write, so the fake must separate two requests arriving back
    // to back on one stream.
    socket.write("GET /?n=FIRST HTTP/1.1\r\nHost: x\r\n\r\nGET /?n=SECOND HTTP/1.1\r\nHost: x\r\n\r\n");
    const QByteArray answers = readAnswers(socket, 2);
    QCOMPARE(answers.count("HTTP/1.1 200 OK"), 2);
    QVERIFY(answers.indexOf("FIRST") < answers.indexOf("SECOND"));
    // Both answers came over the one socket, and the fake counts a single connection.
    QCOMPARE(fake.connectionCount(), 1);
}

void TestFakeService::closesWhenTheClientAsks()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fake.port());
    QVERIFY(socket.waitForConnected(5000));
    // The answer must echo Connection: close, and the fake then closes the socket. The state is
    // checked first because the disconnect may already have happened.
    socket.write("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const QByteArray answer = readAnswers(socket, 1);
    QVERIFY(answer.contains("\r\nConnection: close\r\n"));
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
}

void TestFakeService::encodersRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("{\"status\": \"OK\"}");
    // Nine bytes with an embedded NUL and high bytes, so any handling that treats the body as a C
    // string or as text would lose data.
    QTest::newRow("binary") << QByteArray("\x00\x01\xFF\x80 tail", 9);
    // A long, highly repetitive body that compresses far below its size, to check the decoders on
    // more than a small buffer.
    QTest::newRow("long") << QByteArray(100000, 'q');
}

void TestFakeService::encodersRoundTrip()
{
    // Unpacked by the client under test: each encoding must decode to the original.
    QFETCH(QByteArray, data);
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    HttpClient client;
    // One client handles all three encodings in turn; only the reply's encoding field changes
    // between requests.
    for (const auto encoding :
         {FakeReply::Encoding::Gzip, FakeReply::Encoding::Deflate, FakeReply::Encoding::RawDeflate}) {
        FakeReply reply = FakeReply::json(data);
        reply.encoding = encoding;
        fake.setReply(reply);
        HttpResponse response;
        QVERIFY2(client.perform(HttpRequest::get(fake.endpoint().toUtf8()), response),
                 qPrintable(client.lastErrorString()));
        QCOMPARE(response.rawBody(), data);
    }
    // gzip's trailer holds the CRC-32 and the length (a known vector for "123456789").
    const QByteArray gz = FakeDistanceMatrix::gzip("123456789");
    // right(8) takes only the trailer, so the header and the compressed data are not part of the
    // comparison.
    QCOMPARE(gz.right(8), QByteArray("\x26\x39\xF4\xCB\x09\x00\x00\x00", 8));
}

void TestFakeService::commandServesHttp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("routesStatus");
    QTest::addColumn<QString>("routesCondition"); // of the element; empty for a refusal
    QTest::newRow("found") << QStringList() << QStringLiteral("OK") << 200 << QStringLiteral("ROUTE_EXISTS");
    // With --answer refused the Routes path also refuses, with HTTP 400 and no elements, so no
    // condition is checked for this row.
    QTest::newRow("refused, delayed") << QStringList{QStringLiteral("--answer"), QStringLiteral("refused"),
                                                     QStringLiteral("--delay-ms"), QStringLiteral("50")}
                                      << QStringLiteral("REQUEST_DENIED") << 400 << QString();
    // --https makes the command write its CA certificate to the --ca-out path, which the client
    // then uses as caFile.
    QTest::newRow("not found over HTTPS")
        << QStringList{QStringLiteral("--answer"), QStringLiteral("not-found"), QStringLiteral("--https")}
        << QStringLiteral("OK") << 200 << QStringLiteral("ROUTE_NOT_FOUND");
}

void TestFakeService::commandServesHttp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, status);
    QFETCH(int, routesStatus);
    QFETCH(QString, routesCondition);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const bool https = arguments.contains(QStringLiteral("--https"));
    const QString caOut = dir.filePath(QStringLiteral("ca.pem"));
    if (https)
        arguments << QStringLiteral("--ca-out") << caOut;

    QProcess process;
    // '--port 0' lets the system pick a free port, and the command prints that port as its first
    // line of output.
    process.start(QStringLiteral(FAKE_DISTANCE_MATRIX_COMMAND),
                  QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    QVERIFY(process.waitForStarted(5000));
    // Waits up to 10 s each time for a full line. If none arrives, readLine gives an empty line,
    // toUInt gives 0, and the check below fails with that line as its message.
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    const QByteArray line = process.readLine().trimmed();
    const uint port = line.toUInt();
    QVERIFY2(port > 0 && port < 65536, line.constData());

    const QString endpoint = QStringLiteral("%1://127.0.0.1:%2/maps/api/distancematrix/json")
                                 .arg(https ? QStringLiteral("https") : QStringLiteral("http"))
                                 .arg(port);
    HttpClientSettings settings;
    if (https) {
        QVERIFY(QFile::exists(caOut));
        settings.caFile = caOut;
    }
    HttpClient client(settings);
    HttpResponse response;
    // The key and mode are empty, yet the command still answers with the status that the row
    // expects.
    const bool ok = client.perform(
        HttpRequest::get(endpoint.toUtf8() + "?origins=A&destinations=&key=&language=PT&mode="), response);

    // The same command answers the Routes path.
    HttpClient routesClient(settings);
    HttpResponse routesResponse;
    const bool routesOk = routesClient.perform(
        HttpRequest::post(
            (endpoint.section(u'/', 0, 2) + QString::fromLatin1(FakeRoutes::path())).toUtf8(),
            matrixBody(1, 1),
            {"Content-Type: application/json", "X-Goog-Api-Key: k", "X-Goog-FieldMask: " + fullMask}),
        routesResponse);
    // The process is stopped before any check, because a failing QVERIFY returns from the test at
    // once.
    process.kill();
    process.waitForFinished(5000);
    QVERIFY2(ok, qPrintable(client.lastErrorString()));
    const JsonValue *json = response.jsonValue();
    // jsonValue() can be null, so it is tested before member() is called.
    QVERIFY(json && json->member(u"status"));
    QCOMPARE(json->member(u"status")->text(), status);
    QVERIFY2(routesOk, qPrintable(routesClient.lastErrorString()));
    QCOMPARE(routesResponse.statusCode(), routesStatus);
    if (!routesCondition.isEmpty()) {
        const QJsonArray elements = jsonOf(routesResponse).toArray();
        QCOMPARE(elements.size(), 1);
        QCOMPARE(elements.at(0).toObject().value(QStringLiteral("condition")).toString(), routesCondition);
    }
}

void TestFakeService::routesChecksRequests_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QString>("status"); // of the error envelope; empty for an answer

    const QByteArray json = "application/json";
    const QString none;
    // An accepted request gets HTTP 200 and a bare array of elements, so its status column is
    // empty.
    QTest::newRow("well formed") << matrixBody(1, 1) << fullMask << QByteArray("k") << json << none << 200
                                 << none;
    // A missing key gets 403 PERMISSION_DENIED. A wrong key, a missing mask, a form content type,
    // broken JSON, an empty side or a waypoint without an address each get 400 INVALID_ARGUMENT.
    QTest::newRow("no key") << matrixBody(1, 1) << fullMask << QByteArray() << json << none << 403
                            << QStringLiteral("PERMISSION_DENIED");
    // A key in the URL query does not count, because the fake reads the key only from the header.
    QTest::newRow("key only in the query")
        << matrixBody(1, 1) << fullMask << QByteArray() << json << QStringLiteral("?key=k") << 403
        << QStringLiteral("PERMISSION_DENIED");
    QTest::newRow("key not valid") << matrixBody(1, 1) << fullMask << QByteArray("wrong") << json << none
                                   << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("no field mask") << matrixBody(1, 1) << QByteArray() << QByteArray("k") << json << none
                                   << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("form content type")
        << matrixBody(1, 1) << fullMask << QByteArray("k") << QByteArray("application/x-www-form-urlencoded")
        << none << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("body not JSON") << QByteArray("{\"origins\":") << fullMask << QByteArray("k") << json
                                   << none << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("no destinations") << matrixBody(1, 0) << fullMask << QByteArray("k") << json << none << 400
                                     << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("waypoint without an address")
        << QByteArray(R"({"origins":[{"waypoint":{}}],"destinations":[{"waypoint":{"address":"B"}}]})")
        << fullMask << QByteArray("k") << json << none << 400 << QStringLiteral("INVALID_ARGUMENT");
    // 25 by 25 (50 waypoints, 625 elements) is accepted, while 26 by 25 exceeds both counts.
    // Together the two rows bound the limit without showing which count sets it.
    QTest::newRow("50 waypoints, 625 elements")
        << matrixBody(25, 25) << fullMask << QByteArray("k") << json << none << 200 << none;
    QTest::newRow("51 waypoints") << matrixBody(26, 25) << fullMask << QByteArray("k") << json << none << 400
                                  << QStringLiteral("INVALID_ARGUMENT");
    // routingPreference is accepted with DRIVE but refused with WALK and BICYCLE, and an unknown
    // travelMode is refused as well.
    QTest::newRow("routingPreference with DRIVE")
        << matrixBody(1, 1, R"(,"travelMode":"DRIVE","routingPreference":"TRAFFIC_AWARE")") << fullMask
        << QByteArray("k") << json << none << 200 << none;
    QTest::newRow("routingPreference with WALK")
        << matrixBody(1, 1, R"(,"travelMode":"WALK","routingPreference":"TRAFFIC_UNAWARE")") << fullMask
        << QByteArray("k") << json << none << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("routingPreference with BICYCLE")
        << matrixBody(1, 1, R"(,"travelMode":"BICYCLE","routingPreference":"TRAFFIC_UNAWARE")") << fullMask
        << QByteArray("k") << json << none << 400 << QStringLiteral("INVALID_ARGUMENT");
    QTest::newRow("unknown travel mode")
        << matrixBody(1, 1, R"(,"travelMode":"FLY")") << fullMask << QByteArray("k") << json << none << 400
        << QStringLiteral("INVALID_ARGUMENT");
}

void TestFakeService::routesChecksRequests()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, query);
    QFETCH(int, httpStatus);
    QFETCH(QString, status);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeRoutesOptions options;
    // With validKey 'k', postRoutes's default key passes and the 'wrong' row fails as an invalid
    // key.
    options.validKey = "k";
    fake.setHandler(FakeRoutes::handler(options));
    const HttpResponse response = postRoutes(fake, body, mask, key, contentType, query);
    QCOMPARE(response.statusCode(), httpStatus);
    const QJsonValue answer = jsonOf(response);
    // An accepted answer is a bare array. An error is an object whose 'error' member carries the
    // status, a code equal to the HTTP status, and a non-empty message.
    if (status.isEmpty()) {
        QVERIFY(answer.isArray());
    } else {
        const QJsonObject error = answer.toObject().value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("status")).toString(), status);
        QCOMPARE(error.value(QStringLiteral("code")).toInt(), httpStatus);
        QVERIFY(!error.value(QStringLiteral("message")).toString().isEmpty());
    }
}

void TestFakeService::routesAnswersEveryPairOutOfOrder()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeRoutesOptions options;
    // decide is called for each origin index i and destination index j, with their addresses and
    // the travel mode, and returns the element to report. distanceText records all three, so each
    // element shows which pair produced it.
    options.decide = [](int i, int j, const QString &origin, const QString &destination,
                        const QString &mode) {
        FakeRouteElement e;
        e.distanceText = origin + u'>' + destination + u'@' + mode;
        if (i == 1 && j == 0)
            e.outcome = FakeRouteElement::Outcome::NotFound;
        if (i == 0 && j == 1)
            e.outcome = FakeRouteElement::Outcome::Error;
        // A distance of 0 for the first pair checks that zero values are left out of the JSON.
        if (i == 0 && j == 0)
            e.distanceMeters = 0;
        return e;
    };
    fake.setHandler(FakeRoutes::handler(options));
    const QJsonArray elements =
        jsonOf(postRoutes(fake, matrixBody(2, 2, R"(,"travelMode":"WALK")"))).toArray();
    // Two by two gives four elements, reported in reverse order: (1,1), (1,0), (0,1), (0,0).
    QCOMPARE(elements.size(), 4);

    // Last pair first; zero values left out, so the first pair has no index at all.
    const QJsonObject first = elements.first().toObject();
    QCOMPARE(first.value(QStringLiteral("originIndex")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("destinationIndex")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("condition")).toString(), QStringLiteral("ROUTE_EXISTS"));
    QCOMPARE(
        first.value(QStringLiteral("localizedValues"))[QStringLiteral("distance")][QStringLiteral("text")]
            .toString(),
        QStringLiteral("O1>D1@WALK"));
    const QJsonObject notFound = elements.at(1).toObject();
    // toInt(-1) returns -1 only when the member is absent, so destination index 0 is omitted
    // rather than written as 0.
    QCOMPARE(notFound.value(QStringLiteral("destinationIndex")).toInt(-1), -1);
    QCOMPARE(notFound.value(QStringLiteral("condition")).toString(), QStringLiteral("ROUTE_NOT_FOUND"));
    const QJsonObject error = elements.at(2).toObject();
    QCOMPARE(error.value(QStringLiteral("originIndex")).toInt(-1), -1);
    // The Error outcome carries a status object with code 3 and no condition member.
    QCOMPARE(error.value(QStringLiteral("status"))[QStringLiteral("code")].toInt(), 3);
    QVERIFY(!error.contains(QStringLiteral("condition")));
    const QJsonObject last = elements.last().toObject();
    QVERIFY(!last.contains(QStringLiteral("originIndex")));
    QVERIFY(!last.contains(QStringLiteral("destinationIndex")));
    QVERIFY(!last.contains(QStringLiteral("distanceMeters")));
    // The OK status is an empty object, and the default element's duration comes out as '900s'
    // because decide never sets it.
    QCOMPARE(last.value(QStringLiteral("status")).toObject(), QJsonObject());
    QCOMPARE(last.value(QStringLiteral("duration")).toString(), QStringLiteral("900s"));
}

void TestFakeService::routesAppliesTheFieldMask_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QStringList>("fields");          // of the element of the last pair
    QTest::addColumn<QStringList>("localizedFields"); // within its localizedValues

    // QJsonObject::keys() returns keys sorted, so each list is in alphabetical order. The client's
    // mask omits staticDuration and travelAdvisory, which '*' brings in.
    QTest::newRow("the client's mask")
        << fullMask << QStringList{QStringLiteral("condition"),       QStringLiteral("destinationIndex"),
                                   QStringLiteral("distanceMeters"),  QStringLiteral("duration"),
                                   QStringLiteral("localizedValues"), QStringLiteral("originIndex"),
                                   QStringLiteral("status")}
        << QStringList{QStringLiteral("distance"), QStringLiteral("duration"),
                       QStringLiteral("staticDuration")};
    QTest::newRow("everything")
        << QByteArray("*")
        << QStringList{QStringLiteral("condition"),       QStringLiteral("destinationIndex"),
                       QStringLiteral("distanceMeters"),  QStringLiteral("duration"),
                       QStringLiteral("localizedValues"), QStringLiteral("originIndex"),
                       QStringLiteral("staticDuration"),  QStringLiteral("status"),
                       QStringLiteral("travelAdvisory")}
        << QStringList{QStringLiteral("distance"), QStringLiteral("duration"),
                       QStringLiteral("staticDuration")};
    // Blanks around mask entries are ignored. Without localizedValues in the mask, the inner key
    // list is empty.
    QTest::newRow("without status") << QByteArray("originIndex, condition ,duration")
                                    << QStringList{QStringLiteral("condition"), QStringLiteral("duration"),
                                                   QStringLiteral("originIndex")}
                                    << QStringList();
    // A dotted path keeps only that branch: localizedValues holding distance alone.
    QTest::newRow("a nested path") << QByteArray("localizedValues.distance")
                                   << QStringList{QStringLiteral("localizedValues")}
                                   << QStringList{QStringLiteral("distance")};
    // A mask naming nothing an element has leaves each element an empty object, yet the array
    // still holds four of them.
    QTest::newRow("nothing known") << QByteArray("routes.legs") << QStringList() << QStringList();
}

void TestFakeService::routesAppliesTheFieldMask()
{
    QFETCH(QByteArray, mask);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, localizedFields);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    const QJsonArray elements = jsonOf(postRoutes(fake, matrixBody(2, 2), mask)).toArray();
    QCOMPARE(elements.size(), 4);
    const QJsonObject element = elements.first().toObject(); // origin 1, destination 1: no zero index
    QCOMPARE(element.keys(), fields);
    // toObject() of an absent localizedValues is an empty object, so rows without that field
    // expect an empty list.
    QCOMPARE(element.value(QStringLiteral("localizedValues")).toObject().keys(), localizedFields);
}

QTEST_GUILESS_MAIN(TestFakeService)
#include "test_fake_service.moc"
