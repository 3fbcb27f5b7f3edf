/*
 * Table-driven test of HttpRedirect::resolve, which takes the URL a request went to and the raw
 * Location header and either yields the URL to follow or refuses it. Each row gives the starting
 * URL, the Location bytes and the expected result. Relative forms must resolve against the
 * starting URL. A change of host, port or scheme, a user part, a foreign scheme or a NUL must be
 * refused, except a move from http to https on the same host. A refusal must also report an empty
 * url().
 */
#include <QTest>

#include "http/HttpRedirect.h"

using namespace trajetix;

class TestHttpRedirect : public QObject {
    Q_OBJECT

  private slots:
    void judgesTheTarget_data();
    void judgesTheTarget();
};

void TestHttpRedirect::judgesTheTarget_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("location");
    // The check derives isAllowed from whether this column is empty, so no allowed row may ever
    // expect an empty URL.
    QTest::addColumn<QByteArray>("url"); // empty: refused

    const QByteArray api = "https://maps.example.com/api/json?key=K&origins=A";
    QTest::newRow("relative path") << api << QByteArray("/v2/json?key=K")
                                   << QByteArray("https://maps.example.com/v2/json?key=K");
    // With no leading slash, the location replaces only the last segment "json" of /api/json, so
    // the /api/ folder is kept.
    QTest::newRow("relative to the folder")
        << api << QByteArray("other?x=1") << QByteArray("https://maps.example.com/api/other?x=1");
    // A bare query keeps the path /api/json but replaces the whole query, so key=K and origins=A
    // are not carried over.
    QTest::newRow("query only") << api << QByteArray("?page=2")
                                << QByteArray("https://maps.example.com/api/json?page=2");
    QTest::newRow("same origin, absolute")
        << api << QByteArray("https://maps.example.com/x") << QByteArray("https://maps.example.com/x");
    // The host matches without regard to case, yet the result keeps the Location's own spelling;
    // the same holds for the written-out :443 below.
    QTest::newRow("host in other case")
        << api << QByteArray("https://MAPS.Example.com/x") << QByteArray("https://MAPS.Example.com/x");
    QTest::newRow("default port written out") << api << QByteArray("https://maps.example.com:443/x")
                                              << QByteArray("https://maps.example.com:443/x");
    QTest::newRow("fragment dropped")
        << api << QByteArray("/x?y=1#part") << QByteArray("https://maps.example.com/x?y=1");
    // The blank becomes %20 and each non-ASCII byte is percent-encoded in lower-case hex.
    QTest::newRow("blank and non-ASCII encoded")
        << api << QByteArray("/a b/\xC3\xA3") << QByteArray("https://maps.example.com/a%20b/%c3%a3");
    QTest::newRow("another port") << api << QByteArray("https://maps.example.com:8443/x") << QByteArray();
    QTest::newRow("another host") << api << QByteArray("https://evil.example/x") << QByteArray();
    // Only an exact host match counts; a subdomain of the original host is refused.
    QTest::newRow("a subdomain") << api << QByteArray("https://a.maps.example.com/x") << QByteArray();
    QTest::newRow("scheme-relative elsewhere") << api << QByteArray("//evil.example/x") << QByteArray();
    // Everything before the @ is a user part, so the real host here is evil.example.
    QTest::newRow("user part hiding another host")
        << api << QByteArray("https://maps.example.com@evil.example/x") << QByteArray();
    QTest::newRow("https to http, same host")
        << api << QByteArray("http://maps.example.com/x") << QByteArray();
    // The move to http is refused even when host and port are unchanged.
    QTest::newRow("https to http, same host and port")
        << QByteArray("https://127.0.0.1:8080/a") << QByteArray("http://127.0.0.1:8080/b") << QByteArray();
    // Moving up to https may change the port from 8080 to 8443, but row "http to https, another
    // host" shows the host must still match.
    QTest::newRow("http to https, same host")
        << QByteArray("http://127.0.0.1:8080/a") << QByteArray("https://127.0.0.1:8443/b")
        << QByteArray("https://127.0.0.1:8443/b");
    QTest::newRow("http to https, another host")
        << QByteArray("http://127.0.0.1:8080/a") << QByteArray("https://localhost:8443/b") << QByteArray();
    QTest::newRow("http, same host and port")
        << QByteArray("http://127.0.0.1:8080/a") << QByteArray("http://127.0.0.1:8080/b")
        << QByteArray("http://127.0.0.1:8080/b");
    // Plain http to plain http must keep the port, unlike the move to https above.
    QTest::newRow("http, another port")
        << QByteArray("http://127.0.0.1:8080/a") << QByteArray("http://127.0.0.1:8081/b") << QByteArray();
    QTest::newRow("another scheme") << api << QByteArray("ftp://maps.example.com/x") << QByteArray();
    QTest::newRow("file scheme") << api << QByteArray("file:///etc/passwd") << QByteArray();
    // The length argument keeps the embedded NUL, which a plain C-string constructor would cut off
    // at.
    QTest::newRow("NUL in the location") << api << QByteArray("/a\0b", 4) << QByteArray();
}

void TestHttpRedirect::judgesTheTarget()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, location);
    QFETCH(QByteArray, url);
    const HttpRedirect redirect = HttpRedirect::resolve(from, location);
    QCOMPARE(redirect.isAllowed(), !url.isEmpty());
    QCOMPARE(redirect.url(), url);
}

QTEST_GUILESS_MAIN(TestHttpRedirect)
#include "test_http_redirect.moc"
