// The certificate authorities shared by every connection: built once per CA file, and
// still checking each peer as libcurl's own store would.
#include <QtTest>

#include <QTemporaryDir>

#include <curl/curl.h>

#include "fake_service/FakeDistanceMatrix.h"
#include "http/HttpClient.h"
#include "http/TrustStore.h"

using namespace trajetix;

namespace {

// Appends a fixed query to the address, so the address passed in must not carry a query of its
// own.
HttpRequest aRequest(const QString &address)
{
    return HttpRequest::get(address.toUtf8() + "?origins=a&destinations=b&key=k&language=PT&mode=");
}

// Counts PEM "BEGIN CERTIFICATE" markers as text without parsing them, and returns -1 when the
// file cannot be opened.
int certificatesIn(const QString &pemFile)
{
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("-----BEGIN CERTIFICATE-----"));
}

} // namespace

class TestTrustStore : public QObject {
    Q_OBJECT
  private slots:
    void oneStorePerCaFile();
    void defaultBundleIsLibcurls();
    void unreadableCaFileGivesNoStore_data();
    void unreadableCaFileGivesNoStore();
    void peersAreStillChecked_data();
    void peersAreStillChecked();
};

void TestTrustStore::oneStorePerCaFile()
{
    const QByteArray testCa = TestCertificates::instance().caFile.toLocal8Bit();
    QVERIFY(!testCa.isEmpty());
    // The CA file belongs to the fake service's test certificates, which also sign the server
    // certificate used in the later cases.
    X509_STORE *store = truststore::shared(testCa);
    QVERIFY(store);
    // A second call with the same path returns the identical pointer, so the store is built once
    // and then reused.
    QCOMPARE(truststore::shared(testCa), store);
    // An empty path selects the default bundle, which gets a store of its own.
    QVERIFY(truststore::shared(QByteArray()) != store);
    QVERIFY(truststore::objectCount(store) >= 1);
}

void TestTrustStore::defaultBundleIsLibcurls()
{
    // Without a CA file of its own, the store holds what libcurl would load: its bundle.
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    // cainfo can be null when libcurl has no built-in bundle path, and the test then fails here.
    QVERIFY(info && info->cainfo);
    const int inBundle = certificatesIn(QString::fromLocal8Bit(info->cainfo));
    QVERIFY2(inBundle > 0, info->cainfo);
    X509_STORE *store = truststore::shared(QByteArray());
    QVERIFY(store);
    // The check uses "at least" because the store may hold more objects than the bundle has
    // certificate markers.
    QVERIFY2(truststore::objectCount(store) >= inBundle,
             qPrintable(QStringLiteral("%1 of %2").arg(truststore::objectCount(store)).arg(inBundle)));
}

void TestTrustStore::unreadableCaFileGivesNoStore_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addRow("missing") << QByteArray();
    // The PEM armour is well formed, but the body between the markers is not a certificate.
    QTest::addRow("not a certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nnonsense\n"
                                                     "-----END CERTIFICATE-----\n");
    QTest::addRow("no certificate in it") << QByteArray("just text\n");
}

void TestTrustStore::unreadableCaFileGivesNoStore()
{
    // Every secure request then fails: nothing goes unchecked.
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ca.pem"));
    // Only rows with content write a file, so the "missing" row points the store at a path that
    // does not exist.
    if (!content.isEmpty()) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // In each of the three rows, shared() yields no store at all.
    QVERIFY(!truststore::shared(name.toLocal8Bit()));

    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(FakeDistanceMatrix::Scheme::Https), qPrintable(fake.errorString()));
    HttpClientSettings settings;
    settings.caFile = name;
    HttpClient client(settings);
    HttpResponse response;
    // With that CA file the request must fail as a TLS error, and a request count of zero shows it
    // failed before any HTTP request reached the server.
    QVERIFY(!client.perform(aRequest(fake.endpoint()), response));
    QCOMPARE(client.lastError(), HttpError::Tls);
    QCOMPARE(fake.requestCount(), 0);
}

void TestTrustStore::peersAreStillChecked_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trustTestCa");
    QTest::addColumn<bool>("answered");
    // The fake server's certificate must verify against the test CA when the URL uses its address.
    QTest::addRow("test CA, the certificate's address") << QStringLiteral("127.0.0.1") << true << true;
    // The certificate names 127.0.0.1 only.
    QTest::addRow("test CA, another host name") << QStringLiteral("localhost") << true << false;
    // Without the test CA, caFile stays at its default, so the fake server's certificate is not
    // trusted.
    QTest::addRow("system store only") << QStringLiteral("127.0.0.1") << false << false;
}

void TestTrustStore::peersAreStillChecked()
{
    QFETCH(QString, host);
    QFETCH(bool, trustTestCa);
    QFETCH(bool, answered);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(FakeDistanceMatrix::Scheme::Https), qPrintable(fake.errorString()));
    const QString address =
        QStringLiteral("https://%1:%2/maps/api/distancematrix/json").arg(host).arg(fake.port());
    HttpClientSettings settings;
    if (trustTestCa)
        settings.caFile = fake.caFile();
    // Several clients, each with its connection, all checked against the one store.
    for (int i = 0; i < 3; ++i) {
        // Each pass builds a new client, so the result does not rest on a connection reused from
        // the pass before.
        HttpClient client(settings);
        HttpResponse response;
        QCOMPARE(client.perform(aRequest(address), response), answered);
        if (!answered)
            QCOMPARE(client.lastError(), HttpError::Tls);
    }
    // The server sees three requests only when every pass was answered, and none when verification
    // refused them all.
    QCOMPARE(fake.requestCount(), answered ? 3 : 0);
}

QTEST_GUILESS_MAIN(TestTrustStore)
#include "test_trust_store.moc"
