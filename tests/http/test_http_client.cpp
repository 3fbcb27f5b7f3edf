/*
 * Drives HttpClient against FakeDistanceMatrix, a local HTTP or HTTPS service whose replies and
 * handlers each test sets, and against UnansweredPort and a closed port for peers that never
 * answer. Most tests take settings from settingsFor(fake), call perform with a request and an
 * HttpResponse, then check the returned flag, lastError, the response's status, headers, raw body,
 * text and parsed JSON, and what the fake recorded of the requests it got. The cases cover the
 * header set sent, body encodings and charsets, redirects and which ones are refused, per-request
 * time-outs, cookies, connection reuse, TLS trust, and keeping the key out of error texts.
 */
#include <QTest>
#include <algorithm>

#include "fake_service/FakeDistanceMatrix.h"
#include "http/FormEncoding.h"
#include "http/HttpClient.h"
#include "support/ServiceTestSupport.h"

using namespace trajetix;

// Registers FakeReply with the meta-type system so failsWithoutAnswer_data can hold whole replies
// in a data column.
Q_DECLARE_METATYPE(trajetix::FakeReply)

namespace {

// The "SECRET" part is what the error-text checks search for, so a text that quotes the key is
// caught.
const QString testKey = QStringLiteral("AIzaSECRET-test-key");

// A GET to address with the query a Distance Matrix request carries, the key in it.
HttpRequest pairRequest(const QString &address, const QString &origin = QStringLiteral("Rua A 10"),
                        const QString &destination = QStringLiteral("São Paulo"))
{
    // Each value goes through formUrlEncode. With the defaults the query is
    // origins=Rua+A+10&destinations=S%C3%A3o+Paulo&key=AIzaSECRET-test-key&language=PT&mode=driving,
    // which is the exact query https() compares.
    return HttpRequest::get(address.toUtf8() + "?origins=" + formUrlEncode(origin) +
                            "&destinations=" + formUrlEncode(destination) + "&key=" + formUrlEncode(testKey) +
                            "&language=PT&mode=driving");
}

QString statusOf(const HttpResponse &response)
{
    const JsonValue *json = response.jsonValue();
    const JsonValue *status = json ? json->member(u"status") : nullptr;
    return status ? status->text() : QStringLiteral("<none>");
}

// Where redirectsStayWithTheHost points its Location, measured from the first service's origin.
enum class RedirectTarget {
    SamePathRelative,
    SameOriginAbsolute,
    OtherPort,
    OtherHostName,
    HttpsSameHost,
    HttpsOtherHostName,
    HttpFromHttpsSamePort,
    OtherScheme,
};

// Names are lower-cased and sorted, so comparisons ignore the case and order the client used; a
// repeated header would appear twice.
QByteArrayList headerNames(const FakeRequest &request)
{
    QByteArrayList names;
    for (const auto &h : request.headers)
        names.append(h.first.toLower());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

  private slots:
    void sendsExactlyTheHeaderSet();
    void unpacksEncodedBodies_data();
    void unpacksEncodedBodies();
    void decodesByCharset_data();
    void decodesByCharset();
    void anyStatusIsAnAnswer_data();
    void anyStatusIsAnAnswer();
    void keepsHeadersInOrder();
    void followsRedirects_data();
    void followsRedirects();
    void timeOutCountsPerRequest();
    void sendsCookiesBack();
    void failsWithoutAnswer_data();
    void failsWithoutAnswer();
    void silentPeer_data();
    void silentPeer();
    void connectionRefused();
    void failureKeepsHeldAnswer();
    void newAnswerReplacesParsedJson();
    void reusesOneConnection();
    void https_data();
    void https();
    void errorTextsHoldNoKey();
    void postSendsBodyAndHeaders();
    void postSilentPeer_data();
    void postSilentPeer();
    void redirectsStayWithTheHost_data();
    void redirectsStayWithTheHost();
    void postRefusesUnsendableHeaders_data();
    void postRefusesUnsendableHeaders();
};

void TestHttpClient::sendsExactlyTheHeaderSet()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // The default answer, sent gzipped even though the request asks for no encoding.
    FakeReply gzipped = FakeDistanceMatrix::defaultHandler({});
    gzipped.encoding = FakeReply::Encoding::Gzip;
    fake.setReply(gzipped);
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY2(client.perform(pairRequest(fake.endpoint()), response), qPrintable(client.lastErrorString()));

    const FakeRequest seen = fake.lastRequest();
    // Exactly these four names; any further header the client added would fail the comparison.
    QCOMPARE(headerNames(seen), (QByteArrayList{"accept", "accept-charset", "host", "user-agent"}));
    QCOMPARE(seen.header("Accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
    QCOMPARE(seen.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    QCOMPARE(seen.header("User-Agent"), QByteArray("Trajetix/1.0"));
    // Host is sent as address:port.
    QCOMPARE(seen.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(fake.port()));
    // No Accept-Encoding went out, and the gzip body was unpacked all the same.
    QVERIFY(!seen.hasHeader("Accept-Encoding"));
    QCOMPARE(statusOf(response), QStringLiteral("OK"));
}

void TestHttpClient::unpacksEncodedBodies_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("chunked");
    QTest::newRow("identity") << int(FakeReply::Encoding::Identity) << false;
    QTest::newRow("gzip") << int(FakeReply::Encoding::Gzip) << false;
    QTest::newRow("deflate") << int(FakeReply::Encoding::Deflate) << false;
    QTest::newRow("raw deflate") << int(FakeReply::Encoding::RawDeflate) << false;
    QTest::newRow("gzip, chunked") << int(FakeReply::Encoding::Gzip) << true;
    QTest::newRow("identity, chunked") << int(FakeReply::Encoding::Identity) << true;
}

void TestHttpClient::unpacksEncodedBodies()
{
    QFETCH(int, encoding);
    QFETCH(bool, chunked);
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // Over 3000 bytes and holding a two-byte UTF-8 character, so compression and the chunked
    // pieces have something to split, and decoding is checked on the same body.
    const QByteArray body =
        "{\"status\": \"OK\", \"texto\": \"S\xC3\xA3o Paulo " + QByteArray(3000, 'x') + "\"}";
    FakeReply reply = FakeReply::json(body);
    reply.encoding = FakeReply::Encoding(encoding);
    reply.chunked = chunked;
    // The chunked rows send the body 700 bytes at a time, so it arrives over several reads.
    reply.dripBytes = chunked ? 700 : 0;
    fake.setReply(reply);
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY2(client.perform(pairRequest(fake.endpoint()), response), qPrintable(client.lastErrorString()));
    // rawBody is the body after the content encoding is removed, not the bytes on the wire; text
    // is its UTF-8 decoding.
    QCOMPARE(response.rawBody(), body);
    QCOMPARE(response.text(), QString::fromUtf8(body));
    QCOMPARE(statusOf(response), QStringLiteral("OK"));
}

void TestHttpClient::decodesByCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decoded");

    QTest::newRow("ISO-8859-1") << QByteArray("application/json") << QByteArray("ISO-8859-1")
                                << QByteArray("\"S\xE3o Paulo\"") << QStringLiteral("\"São Paulo\"") << true;
    // Rows with an empty charset expect UTF-8, whatever the type, even application/octet-stream or
    // no Content-Type at all.
    QTest::newRow("no charset is UTF-8") << QByteArray("application/json") << QByteArray()
                                         << QByteArray("\"S\xC3\xA3o\"") << QStringLiteral("\"São\"") << true;
    QTest::newRow("no charset, text/plain")
        << QByteArray("text/plain") << QByteArray() << QByteArray("\"\xE5\x8C\x97\"")
        << QStringLiteral("\"北\"") << true;
    QTest::newRow("no charset, not a text type")
        << QByteArray("application/octet-stream") << QByteArray() << QByteArray("\"S\xC3\xA3o\"")
        << QStringLiteral("\"São\"") << true;
    QTest::newRow("no Content-Type at all")
        << QByteArray() << QByteArray() << QByteArray("\"S\xC3\xA3o\"") << QStringLiteral("\"São\"") << true;
    // A byte that is not valid UTF-8 becomes U+FFFD and still counts as decoded, so the JSON
    // string parses.
    QTest::newRow("Latin-1 byte read as UTF-8")
        << QByteArray("application/json") << QByteArray() << QByteArray("\"S\xE3o\"")
        << QStringLiteral("\"S\uFFFDo\"") << true;
    QTest::newRow("lower-case utf-8") << QByteArray("application/json") << QByteArray("utf-8")
                                      << QByteArray("\"\xC3\xA3\"") << QStringLiteral("\"ã\"") << true;
    // The charset value is matched even when quoted and in lower case.
    QTest::newRow("quoted charset") << QByteArray("application/json") << QByteArray("\"iso-8859-1\"")
                                    << QByteArray("\"\xE3\"") << QStringLiteral("\"ã\"") << true;
    QTest::newRow("windows-1252") << QByteArray("application/json") << QByteArray("windows-1252")
                                  << QByteArray("\"\x80 5\"") << QStringLiteral("\"€ 5\"") << true;
    // The explicit length 6 keeps the NUL bytes of the two-byte units.
    QTest::newRow("UTF-16LE") << QByteArray("application/json") << QByteArray("UTF-16LE")
                              << QByteArray("\"\0\xE3\0\"\0", 6) << QStringLiteral("\"ã\"") << true;
    // The byte-order mark is left out of text, while the rawBody comparison still expects it.
    QTest::newRow("UTF-8 byte-order mark dropped")
        << QByteArray("application/json") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF\"a\"")
        << QStringLiteral("\"a\"") << true;
    // An unknown charset leaves text empty and isTextDecoded false; the raw body is still
    // returned, and no JSON is parsed.
    QTest::newRow("unknown charset") << QByteArray("application/json") << QByteArray("x-no-such-charset")
                                     << QByteArray("\"a\"") << QString() << false;
}

void TestHttpClient::decodesByCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(bool, decoded);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply reply = FakeReply::json(body);
    reply.contentType = contentType;
    reply.charset = charset;
    fake.setReply(reply);
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY2(client.perform(pairRequest(fake.endpoint()), response), qPrintable(client.lastErrorString()));
    QCOMPARE(response.rawBody(), body);
    QCOMPARE(response.text(), text);
    QCOMPARE(response.isTextDecoded(), decoded);
    // Each body is one JSON string; only an undecodable one has no JSON value.
    QCOMPARE(response.jsonValue() != nullptr, decoded);
}

void TestHttpClient::anyStatusIsAnAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expectedReason");
    QTest::addColumn<QString>("jsonStatus");

    // When the reason column is empty, the expected reason is the standard phrase for the code,
    // for example 403 gives "Forbidden".
    QTest::newRow("403 JSON refusal")
        << 403 << QByteArray() << QByteArray("application/json")
        << QByteArray(
               R"({"error_message": "The provided API key is invalid.", "rows": [], "status": "REQUEST_DENIED"})")
        << QStringLiteral("Forbidden") << QStringLiteral("REQUEST_DENIED");
    QTest::newRow("500 HTML") << 500 << QByteArray() << QByteArray("text/html")
                              << QByteArray("<html><body><h1>500 Internal Server Error</h1></body></html>")
                              << QStringLiteral("Internal Server Error") << QStringLiteral("<none>");
    QTest::newRow("503 empty body") << 503 << QByteArray() << QByteArray("application/json") << QByteArray()
                                    << QStringLiteral("Service Unavailable") << QStringLiteral("<none>");
    QTest::newRow("404 JSON") << 404 << QByteArray() << QByteArray("application/json")
                              << QByteArray(R"({"status": "NOT_FOUND"})") << QStringLiteral("Not Found")
                              << QStringLiteral("NOT_FOUND");
    // A 3xx without a Location is returned as the answer, not followed.
    QTest::newRow("300 without Location")
        << 300 << QByteArray("Multiple Choices") << QByteArray("application/json")
        << QByteArray(R"({"status": "X"})") << QStringLiteral("Multiple Choices") << QStringLiteral("X");
    QTest::newRow("own reason phrase")
        << 200 << QByteArray("Fine Thanks") << QByteArray("application/json")
        << QByteArray(R"({"status": "OK"})") << QStringLiteral("Fine Thanks") << QStringLiteral("OK");
    QTest::newRow("200 with trailing garbage")
        << 200 << QByteArray() << QByteArray("application/json") << QByteArray(R"({"status": "OK"} x)")
        << QStringLiteral("OK") << QStringLiteral("<none>");
}

void TestHttpClient::anyStatusIsAnAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expectedReason);
    QFETCH(QString, jsonStatus);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply reply = FakeReply::json(body, status);
    reply.reason = reason;
    reply.contentType = contentType;
    fake.setReply(reply);
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY2(client.perform(pairRequest(fake.endpoint()), response), qPrintable(client.lastErrorString()));
    // Any status, 4xx and 5xx included, counts as an answer with no error; callers read statusCode
    // and the JSON themselves.
    QCOMPARE(client.lastError(), HttpError::None);
    QCOMPARE(response.statusCode(), status);
    QCOMPARE(response.statusText(), expectedReason);
    QCOMPARE(response.rawBody(), body);
    QCOMPARE(statusOf(response), jsonStatus);
}

void TestHttpClient::keepsHeadersInOrder()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    FakeReply reply = FakeReply::json(R"({"status": "OK"})");
    // X-Zeta is sent twice with another name between, so order and duplicates can be checked.
    reply.extraHeaders = {{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"X-Zeta", "3"}};
    fake.setReply(reply);
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY(client.perform(pairRequest(fake.endpoint()), response));

    QByteArrayList xs;
    for (const auto &h : response.headers()) {
        if (h.first.startsWith("X-"))
            xs.append(h.first + '=' + h.second);
    }
    // headers() keeps every header in the order received, duplicates included.
    QCOMPARE(xs, (QByteArrayList{"X-Zeta=1", "X-Alpha=2", "X-Zeta=3"}));
    // header() matches names in any case and returns the last value of a repeated name.
    QCOMPARE(response.header("x-zeta"), QByteArray("3"));
    QCOMPARE(response.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    // charset() is the parameter taken from Content-Type.
    QCOMPARE(response.charset(), QByteArray("UTF-8"));
}

void TestHttpClient::followsRedirects_data()
{
    QTest::addColumn<int>("hops");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answered");

    QTest::newRow("none") << 0 << 302 << true;
    QTest::newRow("one 301") << 1 << 301 << true;
    QTest::newRow("five 302") << 5 << 302 << true;
    QTest::newRow("five 307") << 5 << 307 << true;
    QTest::newRow("six 302") << 6 << 302 << false;
    QTest::newRow("six 308") << 6 << 308 << false;
}

void TestHttpClient::followsRedirects()
{
    QFETCH(int, hops);
    QFETCH(int, status);
    QFETCH(bool, answered);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // /hop/N sends to /hop/N-1 (alternately relative and absolute); /hop/0 answers.
    const QByteArray origin = fake.origin().toLatin1();
    // N is read after the five-character "/hop/" prefix, and the query is carried into every
    // Location. For hops = 2, /hop/2 sends an absolute Location to /hop/1, /hop/1 sends a relative
    // one to /hop/0, and /hop/0 answers ARRIVED.
    fake.setHandler([status, origin](const FakeRequest &r) {
        const int n = r.path.mid(int(qstrlen("/hop/"))).toInt();
        if (n == 0)
            return FakeDistanceMatrix::refusedAnswer(QStringLiteral("ARRIVED"));
        const QByteArray next = "/hop/" + QByteArray::number(n - 1) + '?' + r.rawQuery;
        FakeReply redirect = FakeReply::redirect(n % 2 ? next : origin + next, status);
        redirect.extraHeaders = {{"X-Hop", QByteArray::number(n)}};
        return redirect;
    });
    HttpClientSettings settings = settingsFor(fake);
    HttpClient client(settings);
    HttpResponse response;
    const bool ok = client.perform(
        pairRequest(fake.origin() + QStringLiteral("/hop/") + QString::number(hops)), response);
    QCOMPARE(ok, answered);
    if (answered) {
        // One request per hop plus the final one: five hops make six requests.
        QCOMPARE(fake.requestCount(), hops + 1);
        QCOMPARE(response.statusCode(), 200);
        QCOMPARE(statusOf(response), QStringLiteral("ARRIVED"));
        // Only the last answer's headers are held.
        QVERIFY(response.header("Location").isEmpty());
        QVERIFY(response.header("X-Hop").isEmpty());
        // The Accept headers went along on every hop.
        for (const FakeRequest &r : fake.requests())
            QCOMPARE(r.header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    } else {
        // perform fails and leaves the response empty; since the five-hop rows pass, five is the
        // most redirects followed.
        QCOMPARE(client.lastError(), HttpError::TooManyRedirects);
        QVERIFY(response.isEmpty());
        // The sixth redirect is not followed.
        QCOMPARE(fake.requestCount(), 6);
    }
}

void TestHttpClient::timeOutCountsPerRequest()
{
    // Three slow hops: each answers within the response time-out, all of them together not.
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setHandler([](const FakeRequest &r) {
        const int n = r.path.mid(int(qstrlen("/hop/"))).toInt();
        FakeReply reply = n == 0 ? FakeDistanceMatrix::refusedAnswer(QStringLiteral("ARRIVED"))
                                 : FakeReply::redirect("/hop/" + QByteArray::number(n - 1));
        reply.delayMs = 250;
        return reply;
    });
    HttpClientSettings settings = settingsFor(fake);

    // Three requests at 250 ms each take about 750 ms, more than 600 ms, yet each one alone stays
    // well under it; perform passes only if the time-out restarts with each request.
    settings.responseTimeoutMs = 600;
    HttpClient client(settings);
    HttpResponse response;
    QVERIFY2(client.perform(pairRequest(fake.origin() + QStringLiteral("/hop/2")), response),
             qPrintable(client.lastErrorString()));
    QCOMPARE(statusOf(response), QStringLiteral("ARRIVED"));
}

void TestHttpClient::sendsCookiesBack()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setHandler([](const FakeRequest &r) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(r);
        // Cookies are set only on connection 1's request with origins=first. Path=/other does not
        // match the request path, while Path=/ and Path=/maps/api do, so two of the three come
        // back.
        if (r.connectionId == 1 && r.queryValue(QStringLiteral("origins")) == QLatin1String("first"))
            reply.setCookies = {"sid=abc123; Path=/", "scoped=1; Path=/maps/api", "elsewhere=1; Path=/other"};
        return reply;
    });
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY(client.perform(pairRequest(fake.endpoint(), QStringLiteral("first")), response));
    // The first request goes out before any cookie is stored.
    QVERIFY(!fake.lastRequest().hasHeader("Cookie"));
    QVERIFY(client.perform(pairRequest(fake.endpoint(), QStringLiteral("second")), response));
    // Split, trimmed and sorted, because the order of cookies within the header is not checked.
    QByteArrayList cookies = fake.lastRequest().header("Cookie").split(';');
    for (QByteArray &c : cookies)
        c = c.trimmed();
    std::sort(cookies.begin(), cookies.end());
    QCOMPARE(cookies, (QByteArrayList{"scoped=1", "sid=abc123"}));

    // The store belongs to the client: another client starts without cookies.
    HttpClient other(settingsFor(fake));
    QVERIFY(other.perform(pairRequest(fake.endpoint(), QStringLiteral("third")), response));
    QVERIFY(!fake.lastRequest().hasHeader("Cookie"));
}

void TestHttpClient::failsWithoutAnswer_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<qint64>("maxBodyBytes");
    QTest::addColumn<int>("error");

    // Every row runs under this 4096-byte cap and the 500 ms response time-out that
    // failsWithoutAnswer sets.
    const qint64 cap = 4096;
    FakeReply late = FakeReply::json(R"({"status": "OK"})");
    // 3000 ms against a 500 ms time-out.
    late.delayMs = 3000;
    QTest::newRow("answer later than the response time-out")
        << late << cap << int(HttpError::ResponseTimeout);

    FakeReply slow = FakeReply::json(QByteArray(2000, ' ') + R"({"status": "OK"})");
    slow.dripBytes = 100;
    slow.dripIntervalMs = 100; // 2 s in all, beyond the time-out
    QTest::newRow("body dripping past the time-out") << slow << cap << int(HttpError::ResponseTimeout);

    FakeReply closed;
    closed.drop = FakeReply::Drop::BeforeAnswer;
    QTest::newRow("closed before answering") << closed << cap << int(HttpError::ConnectionLost);

    FakeReply half = FakeReply::json(QByteArray(1000, ' ') + R"({"status": "OK"})");
    half.drop = FakeReply::Drop::MidBody;
    QTest::newRow("closed in the middle of the body") << half << cap << int(HttpError::ConnectionLost);

    FakeReply halfChunked = half;
    halfChunked.chunked = true;
    QTest::newRow("closed in the middle of a chunked body")
        << halfChunked << cap << int(HttpError::ConnectionLost);

    FakeReply garbage;
    // A first line that is not an HTTP status line, then the connection closes.
    garbage.raw = "HELLO THERE\r\n\r\n";
    garbage.closeConnection = true;
    QTest::newRow("not HTTP") << garbage << cap << int(HttpError::Protocol);

    FakeReply badGzip = FakeReply::json("this is not gzip at all");
    // raw replaces the whole reply: Content-Length 9 covers the nine bytes "not gzip!", which
    // cannot be unpacked.
    badGzip.raw = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 9\r\n\r\nnot gzip!";
    QTest::newRow("corrupt gzip body") << badGzip << cap << int(HttpError::Protocol);

    // cap + 1 = 4097 bytes, one byte over the cap.
    QTest::newRow("body one byte over the cap")
        << FakeReply::json(QByteArray(int(cap) + 1, ' ')) << cap << int(HttpError::BodyTooLarge);

    // One MiB of blanks gzips to a small body. The cap applies to the unpacked size, so this reply
    // is refused although few bytes cross the wire.
    FakeReply bomb = FakeReply::json(QByteArray(1024 * 1024, ' ') + "{}");
    bomb.encoding = FakeReply::Encoding::Gzip;
    QTest::newRow("small gzip body unpacking over the cap") << bomb << cap << int(HttpError::BodyTooLarge);

    // 12288 bytes sent chunked in 1000-byte pieces; the cap applies without a Content-Length too.
    FakeReply bigChunked = FakeReply::json(QByteArray(int(cap) * 3, ' '));
    bigChunked.chunked = true;
    bigChunked.dripBytes = 1000;
    QTest::newRow("chunked body over the cap") << bigChunked << cap << int(HttpError::BodyTooLarge);
}

void TestHttpClient::failsWithoutAnswer()
{
    QFETCH(FakeReply, reply);
    QFETCH(qint64, maxBodyBytes);
    QFETCH(int, error);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setReply(reply);
    HttpClientSettings settings = settingsFor(fake);
    settings.responseTimeoutMs = 500;
    settings.maxBodyBytes = maxBodyBytes;
    HttpClient client(settings);
    HttpResponse response;
    QVERIFY(!client.perform(pairRequest(fake.endpoint()), response));
    QCOMPARE(int(client.lastError()), error);
    // A failed perform into a fresh response leaves it empty, and lastErrorString always has a
    // text.
    QVERIFY(response.isEmpty());
    QVERIFY(!client.lastErrorString().isEmpty());
}

void TestHttpClient::silentPeer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("originBytes");
    QTest::addColumn<int>("error");

    // NoConnection never accepts, so the 300 ms connect time-out fires. NoReading accepts but
    // never answers, so the 1500 ms response time-out is reported, even with a 200 KiB origin.
    QTest::newRow("no connection") << int(UnansweredPort::Kind::NoConnection) << 10
                                   << int(HttpError::ConnectTimeout);
    QTest::newRow("connected, request written, no answer")
        << int(UnansweredPort::Kind::NoReading) << 10 << int(HttpError::ResponseTimeout);
    QTest::newRow("connected, long request written, no answer")
        << int(UnansweredPort::Kind::NoReading) << 200 * 1024 << int(HttpError::ResponseTimeout);
}

void TestHttpClient::silentPeer()
{
    QFETCH(int, kind);
    QFETCH(int, originBytes);
    QFETCH(int, error);

    UnansweredPort port{UnansweredPort::Kind(kind)};
    QVERIFY(port.isValid());
    HttpClientSettings settings;
    const QString address =
        QStringLiteral("http://127.0.0.1:%1/maps/api/distancematrix/json").arg(port.port());
    settings.connectTimeoutMs = 300;
    settings.sendTimeoutMs = 300;
    settings.responseTimeoutMs = 1500;
    HttpClient client(settings);
    HttpResponse response;
    // originBytes sets the length of the origin value, and with it the size of the request.
    QVERIFY(!client.perform(pairRequest(address, QString(originBytes, QLatin1Char('a'))), response));
    QCOMPARE(int(client.lastError()), error);
    QVERIFY(response.isEmpty());
}

void TestHttpClient::connectionRefused()
{
    // closedPort() gives a local port with nothing listening, or 0 when it found none.
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    HttpClientSettings settings;
    HttpClient client(settings);
    HttpResponse response;
    QVERIFY(!client.perform(
        pairRequest(QStringLiteral("http://127.0.0.1:%1/maps/api/distancematrix/json").arg(port)), response));
    // A refused connection reports Connection, not the ConnectTimeout of a peer that never
    // accepts.
    QCOMPARE(client.lastError(), HttpError::Connection);
}

void TestHttpClient::failureKeepsHeldAnswer()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    HttpClientSettings settings = settingsFor(fake);
    settings.responseTimeoutMs = 300;
    HttpClient client(settings);
    HttpResponse response;
    QVERIFY(client.perform(pairRequest(fake.endpoint(), QStringLiteral("A"), QStringLiteral("B")), response));
    const QByteArray firstBody = response.rawBody();
    QVERIFY(response.jsonValue());

    // The second answer comes 2000 ms late against a 300 ms time-out.
    FakeReply late = FakeReply::json(R"({"status": "LATE"})");
    late.delayMs = 2000;
    fake.setReply(late);
    QVERIFY(
        !client.perform(pairRequest(fake.endpoint(), QStringLiteral("C"), QStringLiteral("D")), response));
    // The failed perform leaves the first request's answer intact: status, raw body and parsed
    // JSON.
    QCOMPARE(response.statusCode(), 200);
    QCOMPARE(response.rawBody(), firstBody);
    QCOMPARE(statusOf(response), QStringLiteral("OK"));

    // The timed-out transfer left nothing behind that the next request could read.
    fake.setHandler(&FakeDistanceMatrix::defaultHandler);
    QVERIFY2(client.perform(pairRequest(fake.endpoint(), QStringLiteral("E"), QStringLiteral("F")), response),
             qPrintable(client.lastErrorString()));
    // The answer must carry "E, Brasil" from the third request's origin, not the LATE body of the
    // timed-out transfer.
    QVERIFY(response.text().contains(QStringLiteral("E, Brasil")));
}

void TestHttpClient::newAnswerReplacesParsedJson()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // Echoes the origins value as the JSON status, so each answer can be told apart.
    fake.setHandler([](const FakeRequest &r) {
        return FakeDistanceMatrix::refusedAnswer(r.queryValue(QStringLiteral("origins")));
    });
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY(client.perform(pairRequest(fake.endpoint(), QStringLiteral("FIRST")), response));
    QCOMPARE(statusOf(response), QStringLiteral("FIRST"));
    QVERIFY(client.perform(pairRequest(fake.endpoint(), QStringLiteral("SECOND")), response));
    // The JSON parsed from the first answer is not reused for the second.
    QCOMPARE(statusOf(response), QStringLiteral("SECOND"));
}

void TestHttpClient::reusesOneConnection()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    // i % 3 == 0 gives a refused answer, any other i a found one; i % 5 == 4 turns it into a 500
    // HTML page; odd i is chunked. For example, i = 9 is all three: refused, then 500 HTML, and
    // chunked.
    for (int i = 0; i < 25; ++i) {
        // Answers of every kind keep the connection: refused, HTML error, chunked.
        FakeReply reply =
            i % 3 == 0 ? FakeDistanceMatrix::refusedAnswer()
                       : FakeDistanceMatrix::foundAnswer(QStringLiteral("o"), QStringLiteral("d"),
                                                         QStringLiteral("1 km"), QStringLiteral("1 min"));
        if (i % 5 == 4) {
            reply.status = 500;
            reply.contentType = "text/html";
            reply.body = "<html>oops</html>";
        }
        reply.chunked = i % 2;
        fake.setReply(reply);
        QVERIFY2(client.perform(pairRequest(fake.endpoint(), QString::number(i)), response),
                 qPrintable(client.lastErrorString()));
    }
    QCOMPARE(fake.requestCount(), 25);
    // All 25 requests used one connection, whatever kind of answer came before.
    QCOMPARE(fake.connectionCount(), 1);
    for (const FakeRequest &r : fake.requests())
        QCOMPARE(r.connectionId, 1);
}

void TestHttpClient::https_data()
{
    QTest::addColumn<bool>("trustTestCa");
    QTest::newRow("test CA trusted") << true;
    QTest::newRow("system store only") << false;
}

void TestHttpClient::https()
{
    QFETCH(bool, trustTestCa);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(FakeDistanceMatrix::Scheme::Https), qPrintable(fake.errorString()));
    QVERIFY(fake.endpoint().startsWith(QLatin1String("https://127.0.0.1:")));
    HttpClientSettings settings = settingsFor(fake);
    // Without the CA file from settingsFor, only the system store is left, and the handshake is
    // expected to fail.
    if (!trustTestCa)
        settings.caFile.clear();
    HttpClient client(settings);
    HttpResponse response;
    const bool ok = client.perform(pairRequest(fake.endpoint()), response);
    QCOMPARE(ok, trustTestCa);
    if (trustTestCa) {
        QCOMPARE(statusOf(response), QStringLiteral("OK"));
        // The query arrives exactly as pairRequest built it.
        QCOMPARE(fake.lastRequest().rawQuery, QByteArray("origins=Rua+A+10&destinations=S%C3%A3o+Paulo&key="
                                                         "AIzaSECRET-test-key&language=PT&mode=driving"));
        QVERIFY(client.perform(pairRequest(fake.endpoint()), response));
        // The second request reuses the same TLS connection.
        QCOMPARE(fake.connectionCount(), 1);
    } else {
        QCOMPARE(client.lastError(), HttpError::Tls);
        // The request never reached the service.
        QCOMPARE(fake.requestCount(), 0);
    }
}

void TestHttpClient::errorTextsHoldNoKey()
{
    FakeDistanceMatrix https;
    QVERIFY(https.start(FakeDistanceMatrix::Scheme::Https));
    FakeDistanceMatrix http;
    QVERIFY(http.start());
    FakeReply loop = FakeReply::redirect("/maps/api/distancematrix/json?again=1");
    http.setReply(loop);

    const QStringList endpoints{https.endpoint(), http.endpoint(), QStringLiteral("ftp://127.0.0.1/x")};
    for (const QString &endpoint : endpoints) {
        HttpClientSettings settings;
        HttpClient client(settings);
        HttpResponse response;
        QVERIFY(!client.perform(pairRequest(endpoint), response));
        const QString text = client.lastErrorString();
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(QStringLiteral("SECRET")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("127.0.0.1")), qPrintable(text));
    }
}

void TestHttpClient::postSendsBodyAndHeaders()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    fake.setReply(FakeReply::json("[]"));
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    // 18 bytes. The two-byte UTF-8 character and the escaped quotes go out as they are, so
    // Content-Length must read 18.
    const QByteArray body = "{\"a\":\"S\xc3\xa3o \\\"x\\\"\"}";
    QVERIFY2(client.perform(
                 HttpRequest::post(fake.endpoint().toUtf8(), body,
                                   {"Content-Type: application/json", "X-Goog-Api-Key: " + testKey.toUtf8()}),
                 response),
             qPrintable(client.lastErrorString()));
    QCOMPARE(response.statusCode(), 200);

    const FakeRequest seen = fake.lastRequest();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.target, QByteArray("/maps/api/distancematrix/json"));
    QCOMPARE(seen.body, body);
    // The caller's two headers and Content-Length join the usual four.
    QCOMPARE(headerNames(seen), (QByteArrayList{"accept", "accept-charset", "content-length", "content-type",
                                                "host", "user-agent", "x-goog-api-key"}));
    QCOMPARE(seen.header("Content-Length"), QByteArray::number(body.size()));
    QCOMPARE(seen.header("X-Goog-Api-Key"), testKey.toUtf8());

    // The same client's next GET is a plain GET again: no body, none of the extra headers.
    QVERIFY(client.perform(pairRequest(fake.endpoint()), response));
    // Nothing of the POST carries over: no body, none of its headers, and still the same single
    // connection.
    const FakeRequest get = fake.lastRequest();
    QCOMPARE(get.method, QByteArray("GET"));
    QVERIFY(get.body.isEmpty());
    QCOMPARE(headerNames(get), (QByteArrayList{"accept", "accept-charset", "host", "user-agent"}));
    QCOMPARE(fake.connectionCount(), 1);
}

void TestHttpClient::postSilentPeer_data()
{
    QTest::addColumn<int>("bodyBytes");
    // Once the body has gone out the request waits for its answer: the response time-out
    // applies, not the send time-out.
    QTest::newRow("short body") << 40;
    QTest::newRow("long body") << 200 * 1024;
}

void TestHttpClient::postSilentPeer()
{
    QFETCH(int, bodyBytes);
    // NoReading accepts the connection but never answers, for both body sizes.
    UnansweredPort port{UnansweredPort::Kind::NoReading};
    QVERIFY(port.isValid());
    HttpClientSettings settings;
    settings.connectTimeoutMs = 300;
    settings.sendTimeoutMs = 300;
    settings.responseTimeoutMs = 1500;
    HttpClient client(settings);
    HttpResponse response;
    QVERIFY(!client.perform(
        HttpRequest::post(QByteArray("http://127.0.0.1:") + QByteArray::number(port.port()) + "/x",
                          QByteArray(bodyBytes, 'a'), {"Content-Type: text/plain"}),
        response));
    QCOMPARE(client.lastError(), HttpError::ResponseTimeout);
}

void TestHttpClient::redirectsStayWithTheHost_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<QByteArray>("methodThere"); // of the request the target got

    const int samePath = int(RedirectTarget::SamePathRelative);
    const int sameOrigin = int(RedirectTarget::SameOriginAbsolute);
    const int otherPort = int(RedirectTarget::OtherPort);
    const int otherName = int(RedirectTarget::OtherHostName);
    const int toHttps = int(RedirectTarget::HttpsSameHost);
    const int toHttpsElsewhere = int(RedirectTarget::HttpsOtherHostName);
    const int toPlain = int(RedirectTarget::HttpFromHttpsSamePort);
    const int ftp = int(RedirectTarget::OtherScheme);
    const QByteArray get = "GET";
    const QByteArray post = "POST";

    QTest::newRow("GET, relative") << false << 302 << samePath << true << get;
    QTest::newRow("GET, same scheme, host and port") << false << 301 << sameOrigin << true << get;
    QTest::newRow("GET, another port") << false << 302 << otherPort << false << QByteArray();
    QTest::newRow("GET, another name for the host") << false << 302 << otherName << false << QByteArray();
    QTest::newRow("GET, http to https on the same host") << false << 302 << toHttps << true << get;
    QTest::newRow("GET, http to https on another host")
        << false << 302 << toHttpsElsewhere << false << QByteArray();
    QTest::newRow("GET, https to http on the same port") << false << 302 << toPlain << false << QByteArray();
    QTest::newRow("GET, another scheme") << false << 302 << ftp << false << QByteArray();
    QTest::newRow("POST, 307 keeps the method and the body") << true << 307 << sameOrigin << true << post;
    QTest::newRow("POST, 308 keeps the method and the body") << true << 308 << samePath << true << post;
    // After a POST, 303 and 301 go on as a GET without a body; 307 and 308 repeat the POST with
    // its body.
    QTest::newRow("POST, 303 turns into a GET") << true << 303 << samePath << true << get;
    QTest::newRow("POST, 301 turns into a GET") << true << 301 << sameOrigin << true << get;
    QTest::newRow("POST, another port") << true << 307 << otherPort << false << QByteArray();
    QTest::newRow("POST, https to http on the same port") << true << 308 << toPlain << false << QByteArray();
}

void TestHttpClient::redirectsStayWithTheHost()
{
    // The key rides in the query or in a header: it never follows a redirect to another
    // host, another port, or from https down to http.
    QFETCH(bool, post);
    QFETCH(int, status);
    QFETCH(int, target);
    QFETCH(bool, followed);
    QFETCH(QByteArray, methodThere);

    FakeDistanceMatrix plain;
    QVERIFY(plain.start());
    FakeDistanceMatrix elsewhere;
    QVERIFY(elsewhere.start());
    FakeDistanceMatrix secure;
    QVERIFY2(secure.start(FakeDistanceMatrix::Scheme::Https), qPrintable(secure.errorString()));

    const auto where = RedirectTarget(target);
    // Only the https-to-http row starts on the https service; every other row starts on plain
    // http.
    FakeDistanceMatrix &first = where == RedirectTarget::HttpFromHttpsSamePort ? secure : plain;
    const QByteArray firstOrigin = first.origin().toLatin1();
    QByteArray location;
    // there is the service that should receive the followed request; it stays first for targets on
    // the same service.
    FakeDistanceMatrix *there = &first;
    switch (where) {
    case RedirectTarget::SamePathRelative:
        location = "/there?x=1";
        break;
    case RedirectTarget::SameOriginAbsolute:
        location = firstOrigin + "/there?x=1";
        break;
    case RedirectTarget::OtherPort:
        location = elsewhere.origin().toLatin1() + "/there";
        there = &elsewhere;
        break;
    case RedirectTarget::OtherHostName:
        // Same port as plain, but under the name localhost, so it counts as another host.
        location = "http://localhost:" + QByteArray::number(plain.port()) + "/there";
        break;
    case RedirectTarget::HttpsSameHost:
        location = secure.origin().toLatin1() + "/there";
        there = &secure;
        break;
    case RedirectTarget::HttpsOtherHostName:
        location = "https://localhost:" + QByteArray::number(secure.port()) + "/there";
        there = &secure;
        break;
    case RedirectTarget::HttpFromHttpsSamePort:
        // The https service's own port, reached over http.
        location = "http://127.0.0.1:" + QByteArray::number(secure.port()) + "/there";
        break;
    case RedirectTarget::OtherScheme:
        location = "ftp://127.0.0.1:" + QByteArray::number(plain.port()) + "/there";
        break;
    }
    // Shared by all three services: /start redirects to location, and any other path answers
    // ARRIVED.
    const FakeHandler handler = [location, status](const FakeRequest &r) {
        if (r.path == "/start")
            return FakeReply::redirect(location, status);
        return FakeReply::json(R"({"status": "ARRIVED"})");
    };
    for (FakeDistanceMatrix *fake : {&plain, &elsewhere, &secure})
        fake->setHandler(handler);

    // Settings come from the https service, so its test CA is trusted when a redirect leads there.
    HttpClientSettings settings = settingsFor(secure);
    HttpClient client(settings);
    HttpResponse response;
    // The key goes both in the query and in the X-Goog-Api-Key header.
    const QByteArray start = firstOrigin + "/start?key=" + testKey.toUtf8();
    const QList<QByteArray> headers{"Content-Type: application/json", "X-Goog-Api-Key: " + testKey.toUtf8()};
    const bool ok = client.perform(
        post ? HttpRequest::post(start, "{\"a\":1}", headers) : HttpRequest::get(start, headers), response);
    QCOMPARE(ok, followed);
    // first gets /start, plus the followed request when that lands on it too. For example, "GET,
    // relative" makes 2, while "http to https on the same host" makes 1.
    QCOMPARE(first.requestCount(), 1 + (followed && there == &first ? 1 : 0));
    if (!followed) {
        // A refused redirect fails with RedirectRefused, reaches no other service and leaves the
        // response empty.
        QCOMPARE(client.lastError(), HttpError::RedirectRefused);
        QVERIFY(response.isEmpty());
        for (const FakeDistanceMatrix *fake : {&plain, &elsewhere, &secure}) {
            if (fake != &first)
                QCOMPARE(fake->requestCount(), 0);
        }
        QVERIFY(!client.lastErrorString().contains(QStringLiteral("SECRET")));
        return;
    }
    QCOMPARE(statusOf(response), QStringLiteral("ARRIVED"));
    const FakeRequest seen = there->lastRequest();
    QCOMPARE(seen.path, QByteArray("/there"));
    QCOMPARE(seen.method, methodThere);
    QCOMPARE(seen.body, methodThere == "POST" ? QByteArray("{\"a\":1}") : QByteArray());
    // The key header goes along with a followed request, including after a 301 or 303 turns the
    // POST into a GET.
    QCOMPARE(seen.header("X-Goog-Api-Key"), testKey.toUtf8());
}

void TestHttpClient::postRefusesUnsendableHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    // Each of these lines holds a CR, LF or NUL in its value, or has no colon, an empty name or a
    // blank inside the name.
    QTest::newRow("CR LF in the value") << QByteArray("X-Goog-Api-Key: abc\r\nX-Other: 1");
    QTest::newRow("LF in the value") << QByteArray("X-Goog-Api-Key: abc\nHost: evil");
    QTest::newRow("CR alone") << QByteArray("X-Goog-Api-Key: abc\rdef");
    // The explicit length 23 keeps the NUL and the bytes after it.
    QTest::newRow("NUL") << QByteArray("X-Goog-Api-Key: abc\0def", 23);
    QTest::newRow("no colon") << QByteArray("X-Goog-Api-Key abc");
    QTest::newRow("no name") << QByteArray(": abc");
    QTest::newRow("blank in the name") << QByteArray("X Goog: abc");
}

void TestHttpClient::postRefusesUnsendableHeaders()
{
    QFETCH(QByteArray, header);
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    HttpClient client(settingsFor(fake));
    HttpResponse response;
    QVERIFY(!client.perform(
        HttpRequest::post(fake.endpoint().toUtf8(), "{}", {"Content-Type: application/json", header}),
        response));
    QCOMPARE(client.lastError(), HttpError::BadHeader);
    // The refused header's value is not quoted in the error text.
    QVERIFY(!client.lastErrorString().contains(QStringLiteral("abc")));
    QVERIFY(response.isEmpty());
    // The header is refused before anything is sent, so the service sees no request.
    QCOMPARE(fake.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
