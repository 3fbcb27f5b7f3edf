// A misbehaving service in the middle of a batch run: whatever it does, the run
// shows the message it owes, never crashes or hangs, and the rows written before
// the fault are on the disk, whole and readable.
#include <QTemporaryDir>
#include <QTest>

#include "FaultSupport.h"
#include "distance_matrix/DistanceMatrixService.h"
#include "fake_service/FakeDistanceMatrix.h"

using namespace trajetix;
using namespace faults;

// Registers FakeReply with Qt's meta-type system, which QTest needs before it can be a column type
// in addColumn and QFETCH.
Q_DECLARE_METATYPE(trajetix::FakeReply)

namespace {

// SecondLine gives the fault only to the request for the second address line, so the lines around
// it show whether the run goes on; EveryLine leaves the default handler in place and lets the
// endpoint kind make every request fail.
enum class Where { SecondLine, EveryLine };
// The three HttpsTrusted, HttpsUntrusted and HttpsOtherName kinds start the fake with TLS;
// HttpsToPlainService keeps a plain HTTP fake but addresses it as https, and NobodyListening stops
// the fake before the run.
enum class Endpoint {
    Http,
    HttpsTrusted,
    HttpsUntrusted,
    HttpsOtherName,
    HttpsToPlainService,
    NobodyListening
};

// Three CR LF-ended lines; the SecondLine handler matches the origin A2 of the middle one.
const QByteArray addresses = "A1;B1\r\nA2;B2\r\nA3;B3\r\n";

// The row a default found answer leaves: both addresses resolved with ", Brasil", then distance
// and time, e.g. A1 and B1 give "A1, Brasil;B1, Brasil;12,3 km;15 minutos".
QString foundRow(const QString &origin, const QString &destination)
{
    return origin + QStringLiteral(", Brasil;") + destination + QStringLiteral(", Brasil;12,3 km;15 minutos");
}

const QString found1 = foundRow(QStringLiteral("A1"), QStringLiteral("B1"));
const QString found3 = foundRow(QStringLiteral("A3"), QStringLiteral("B3"));
const QString refused1 = refusedRow(QStringLiteral("A1"), QStringLiteral("B1"));
const QString refused2 = refusedRow(QStringLiteral("A2"), QStringLiteral("B2"));
const QString refused3 = refusedRow(QStringLiteral("A3"), QStringLiteral("B3"));

// A found answer whose origin resolves to the given text and whose destination is always "B2,
// Brasil", so foundBody("A2, Brasil") yields the same row as foundRow("A2", "B2").
QByteArray foundBody(const QString &origin)
{
    return FakeDistanceMatrix::foundAnswer(origin, QStringLiteral("B2, Brasil"), QStringLiteral("12,3 km"),
                                           QStringLiteral("15 minutos"))
        .body;
}

} // namespace

class TestServiceFaults : public QObject {
    Q_OBJECT
  private slots:
    void serviceFault_data();
    void serviceFault();
};

void TestServiceFaults::serviceFault_data()
{
    // Each row gives the fake's reply, where it applies, how the endpoint is reached, the expected
    // outcome, messages and result rows, and the response time-out in milliseconds.
    QTest::addColumn<FakeReply>("fault");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("endpoint");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("responseTimeoutMs");

    // Long enough for a 16 MiB answer, even in a sanitizer build.
    const int answerTime = 3000;
    const int second = int(Where::SecondLine);
    const int completed = int(BatchOutcome::Completed);
    const int aborted = int(BatchOutcome::Aborted);
    const int http = int(Endpoint::Http);
    // A failed request costs its line a refused row and one requestFailed message, then the run
    // still ends with success, so the rows read found, refused, found.
    const QStringList goesOn{requestFailed(), success()};
    const QStringList rowsGoingOn{found1, refused2, found3};

    FakeReply reset;
    reset.drop = FakeReply::Drop::BeforeAnswer;
    QTest::newRow("connection reset before the answer")
        << reset << second << http << completed << goesOn << rowsGoingOn << answerTime;

    FakeReply halfBody = FakeReply::json(foundBody(QStringLiteral("A2, Brasil")));
    halfBody.drop = FakeReply::Drop::MidBody;
    QTest::newRow("connection reset in the middle of the body")
        << halfBody << second << http << completed << goesOn << rowsGoingOn << answerTime;

    FakeReply halfChunked = halfBody;
    halfChunked.chunked = true;
    QTest::newRow("connection reset in the middle of a chunked body")
        << halfChunked << second << http << completed << goesOn << rowsGoingOn << answerTime;

    const QByteArray whole = foundBody(QStringLiteral("A2, Brasil"));
    // Half the JSON arrives inside a complete HTTP answer; an unreadable answer aborts the run
    // instead of refusing the line, so only the first row is on disk.
    QTest::newRow("truncated JSON") << FakeReply::json(whole.left(whole.size() / 2)) << second << http
                                    << aborted << QStringList{runAborted()} << QStringList{found1}
                                    << answerTime;

    // The 3000 leading spaces keep the JSON valid and alone take 15 drips of 200 bytes, 1.5 s at
    // 100 ms each, well past the 500 ms time-out given below.
    FakeReply dripping = FakeReply::json(QByteArray(3000, ' ') + whole);
    dripping.dripBytes = 200;
    dripping.dripIntervalMs = 100; // about 2 s, four times the time-out of this row
    QTest::newRow("body dripping slower than the time-out")
        << dripping << second << http << completed << goesOn << rowsGoingOn << 500;

    // The padding is sized so the whole body is 16 MiB plus 1 byte, whatever the size of the
    // answer behind it.
    FakeReply oversized = FakeReply::json(QByteArray(16 * 1024 * 1024 + 1 - whole.size(), ' ') + whole);
    QTest::newRow("body one byte over 16 MiB")
        << oversized << second << http << completed << goesOn << rowsGoingOn << answerTime;

    // Spaces pack tightly, so the bytes on the wire are few while the unpacked body passes 16 MiB;
    // the expectation is the same as for the plain oversized body.
    FakeReply bomb = FakeReply::json(QByteArray(16 * 1024 * 1024, ' ') + whole);
    bomb.encoding = FakeReply::Encoding::Gzip;
    QTest::newRow("small gzip body unpacking over 16 MiB")
        << bomb << second << http << completed << goesOn << rowsGoingOn << answerTime;

    // Content-Length 9 matches the 9 bytes of "not gzip!", so the HTTP answer itself is complete
    // and only the unpacking can fail.
    FakeReply notGzip;
    notGzip.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                  "Content-Length: 9\r\n\r\nnot gzip!";
    QTest::newRow("gzip body that is no gzip")
        << notGzip << second << http << completed << goesOn << rowsGoingOn << answerTime;

    // A gzip stream cut short inside a complete HTTP answer unpacks to a piece of the
    // JSON (libcurl does not tell), which reads as an unreadable answer.
    const QByteArray packed = FakeDistanceMatrix::gzip(whole);
    // Content-Length is taken from the cut stream, so the HTTP framing stays whole and only the
    // gzip stream is short.
    const QByteArray cutStream = packed.left(packed.size() / 2);
    FakeReply cutGzip;
    cutGzip.raw =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: " +
        QByteArray::number(cutStream.size()) + "\r\n\r\n" + cutStream;
    QTest::newRow("gzip stream cut short") << cutGzip << second << http << aborted
                                           << QStringList{runAborted()} << QStringList{found1} << answerTime;

    // A charset name that cannot be resolved makes the body unreadable, which aborts the run like
    // truncated JSON.
    FakeReply unknownCharset = FakeReply::json(whole);
    unknownCharset.charset = "x-no-such-charset";
    QTest::newRow("unknown charset name") << unknownCharset << second << http << aborted
                                          << QStringList{runAborted()} << QStringList{found1} << answerTime;

    // Each byte that is not UTF-8 reads as U+FFFD, written to the result as '?'.
    QByteArray invalid = foundBody(QStringLiteral("S@@o Paulo"));
    // The two bytes replace the two '@' signs, and each one turns into its own '?' in the expected
    // row.
    invalid.replace("@@", "\xff\xc3");
    QTest::newRow("invalid UTF-8 under a UTF-8 charset")
        << FakeReply::json(invalid) << second << http << completed << QStringList{success()}
        << QStringList{found1, QStringLiteral("S??o Paulo;B2, Brasil;12,3 km;15 minutos"), found3}
        << answerTime;

    // The redirect points back at a request for origin A2, which the handler answers with the same
    // redirect each time, so following it can never end; it must count as a failed request.
    QTest::newRow("redirect loop") << FakeReply::redirect("/maps/api/distancematrix/json?origins=A2")
                                   << second << http << completed << goesOn << rowsGoingOn << answerTime;

    const int every = int(Where::EveryLine);
    // With every request failing there are three requestFailed messages before success, and all
    // three rows are refused.
    const QStringList everyLineFails{requestFailed(), requestFailed(), requestFailed(), success()};
    const QStringList allRefused{refused1, refused2, refused3};
    QTest::newRow("TLS certificate from an untrusted CA")
        << FakeReply() << every << int(Endpoint::HttpsUntrusted) << completed << everyLineFails << allRefused
        << answerTime;
    QTest::newRow("TLS certificate for another host name")
        << FakeReply() << every << int(Endpoint::HttpsOtherName) << completed << everyLineFails << allRefused
        << answerTime;
    QTest::newRow("plain HTTP service behind an https address")
        << FakeReply() << every << int(Endpoint::HttpsToPlainService) << completed << everyLineFails
        << allRefused << answerTime;
    QTest::newRow("nobody listening") << FakeReply() << every << int(Endpoint::NobodyListening) << completed
                                      << everyLineFails << allRefused << answerTime;
    // The control row: the same run against a sound HTTPS service.
    QTest::newRow("sound HTTPS service")
        << FakeReply() << every << int(Endpoint::HttpsTrusted) << completed << QStringList{success()}
        << QStringList{found1, foundRow(QStringLiteral("A2"), QStringLiteral("B2")), found3} << answerTime;
}

void TestServiceFaults::serviceFault()
{
    QFETCH(FakeReply, fault);
    QFETCH(int, where);
    QFETCH(int, endpoint);
    QFETCH(int, outcome);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    QFETCH(int, responseTimeoutMs);

    const auto kind = Endpoint(endpoint);
    // HttpsToPlainService is left out on purpose: its fake must speak plain HTTP while the client
    // expects TLS.
    const bool https = kind == Endpoint::HttpsTrusted || kind == Endpoint::HttpsUntrusted ||
                       kind == Endpoint::HttpsOtherName;
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(https ? FakeDistanceMatrix::Scheme::Https : FakeDistanceMatrix::Scheme::Http),
             qPrintable(fake.errorString()));
    if (Where(where) == Where::SecondLine) {
        // The reply is captured by copy; any request other than origin A2 gets the default found
        // answer.
        fake.setHandler([fault](const FakeRequest &request) {
            return request.queryValue(QStringLiteral("origins")) == u"A2"
                       ? fault
                       : FakeDistanceMatrix::defaultHandler(request);
        });
    }

    HttpClientSettings settings;
    settings.endpoint = fake.endpoint();
    settings.caFile = TestCertificates::instance().caFile; // trusted unless a row says otherwise
    settings.connectTimeoutMs = 1000;
    settings.sendTimeoutMs = 2000;
    settings.responseTimeoutMs = responseTimeoutMs;
    switch (kind) {
    case Endpoint::HttpsUntrusted:
        // Without the test CA the fake's certificate cannot be verified.
        settings.caFile.clear();
        break;
    case Endpoint::HttpsOtherName:
        // Reaches the same server under a host name other than the numeric address in the
        // endpoint.
        settings.endpoint.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        break;
    case Endpoint::HttpsToPlainService:
        // The TLS handshake then meets a server that answers in plain HTTP.
        settings.endpoint.replace(QStringLiteral("http:"), QStringLiteral("https:"));
        break;
    case Endpoint::NobodyListening:
        // Stopped after the endpoint was read, so the address still names the port but no one
        // accepts on it.
        fake.stop();
        break;
    default:
        break;
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    DistanceMatrixService service(settings);
    Run run(service);
    run.input.addressPath = folder.filePath(QStringLiteral("addresses.csv"));
    run.input.resultPath = folder.filePath(QStringLiteral("result.csv"));
    writeFile(run.input.addressPath, addresses);

    QCOMPARE(int(run.start()), outcome);
    QCOMPARE(run.sink.messages, messages);
    QCOMPARE(rowsOnDisk(run.input.resultPath), rows);
    // A request counted by the fake would mean the client sent data past a failed TLS check.
    if (kind == Endpoint::HttpsUntrusted || kind == Endpoint::HttpsOtherName ||
        kind == Endpoint::HttpsToPlainService) {
        // Never sent unprotected or over an unchecked connection.
        QCOMPARE(fake.requestCount(), 0);
    }
    // Run sets the key to "AIzaFAULT-test-key"; no shown message may carry it, whatever error text
    // the service passes on.
    for (const QString &message : std::as_const(run.sink.messages))
        QVERIFY(!message.contains(QStringLiteral("FAULT-test-key")));
}

// Builds main on a QCoreApplication, since the tests need an event loop but no windows.
QTEST_GUILESS_MAIN(TestServiceFaults)
#include "test_service_faults.moc"
