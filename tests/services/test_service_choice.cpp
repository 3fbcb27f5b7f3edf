/*
 * Checks how a service choice, a travel-mode index and a set of options become a working route
 * service. serviceChoiceFromIndex maps a list index to a choice, and betaNotice and
 * isBetaTravelMode decide which choice and mode combinations get a warning text. makeRouteService
 * builds a chain of services, which the tests inspect with findInChain. Each sending test starts a
 * FakeDistanceMatrix and keeps the real service path on the fake's origin. It then sends one
 * A-to-B request and checks what the fake received, while the retry and pacer tests check that
 * options.retries and options.pacer reach the built chain.
 */
#include <QTest>

#include "distance_matrix/DistanceMatrixService.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "i18n/Language.h"
#include "i18n/ServiceTexts.h"
#include "routes/RoutesService.h"
#include "services/BetaNotice.h"
#include "services/MakeRouteService.h"
#include "services/PacedRouteService.h"
#include "services/ServiceChain.h"
#include "services/ServiceChoice.h"

using namespace trajetix;

// Both types travel through QTest data columns, which hold QVariant values, so each needs a
// metatype declaration.
Q_DECLARE_METATYPE(trajetix::ServiceChoice)
Q_DECLARE_METATYPE(std::optional<int>)

class TestServiceChoice : public QObject {
    Q_OBJECT

  private slots:
    void choiceFromIndex_data();
    void choiceFromIndex();
    void betaNotices_data();
    void betaNotices();
    void makesTheChosenService_data();
    void makesTheChosenService();
    void retriesReachTheService_data();
    void retriesReachTheService();
    void servicesShareOnePacer_data();
    void servicesShareOnePacer();
};

// Only index 1 selects Routes; index 0, an index past the end such as 2 and the no-selection index
// -1 all fall back to DistanceMatrix.
void TestServiceChoice::choiceFromIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<ServiceChoice>("choice");
    QTest::newRow("0") << 0 << ServiceChoice::DistanceMatrix;
    QTest::newRow("1") << 1 << ServiceChoice::Routes;
    QTest::newRow("2") << 2 << ServiceChoice::DistanceMatrix;
    QTest::newRow("-1") << -1 << ServiceChoice::DistanceMatrix;
}

void TestServiceChoice::choiceFromIndex()
{
    QFETCH(int, index);
    QFETCH(ServiceChoice, choice);
    QCOMPARE(serviceChoiceFromIndex(index), choice);
}

// Mode indexes follow the rows: driving 0, walking 1, bicycling 2. Only Routes with walking or
// bicycling expects a notice; Distance Matrix in any mode and Routes driving expect an empty
// string.
void TestServiceChoice::betaNotices_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");

    const ServiceChoice dm = ServiceChoice::DistanceMatrix;
    const ServiceChoice routes = ServiceChoice::Routes;
    QTest::newRow("Distance Matrix, walking") << dm << 1 << int(English) << QString();
    QTest::newRow("Distance Matrix, bicycling") << dm << 2 << int(English) << QString();
    QTest::newRow("Routes, driving") << routes << 0 << int(English) << QString();
    QTest::newRow("Routes, walking") << routes << 1 << int(English)
                                     << serviceTexts(English).betaNoticeWalking;
    QTest::newRow("Routes, bicycling, Portuguese")
        << routes << 2 << int(Portuguese) << serviceTexts(Portuguese).betaNoticeBicycling;
    // As the request: no selection sends bicycling.
    QTest::newRow("Routes, no selection")
        << routes << -1 << int(German) << serviceTexts(German).betaNoticeBicycling;
}

void TestServiceChoice::betaNotices()
{
    QFETCH(ServiceChoice, choice);
    QFETCH(int, modeIndex);
    QFETCH(int, language);
    QFETCH(QString, notice);
    QCOMPARE(betaNotice(choice, modeIndex, language), notice);
    // isBetaTravelMode must agree with betaNotice, returning true exactly for the rows that expect
    // a non-empty notice.
    QCOMPARE(isBetaTravelMode(choice, modeIndex), !notice.isEmpty());
}

// The paced column says whether the chain holds a PacedRouteService. Distance Matrix is paced only
// when given a rate above zero. Routes is paced in every row, with rate 0 falling back to
// RoutesService::defaultElementsPerMinute.
void TestServiceChoice::makesTheChosenService_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("paced");

    QTest::newRow("Distance Matrix") << ServiceChoice::DistanceMatrix << 0
                                     << QByteArray("/maps/api/distancematrix/json") << false;
    QTest::newRow("Distance Matrix with a rate")
        << ServiceChoice::DistanceMatrix << 600 << QByteArray("/maps/api/distancematrix/json") << true;
    QTest::newRow("Routes") << ServiceChoice::Routes << 0
                            << QByteArray("/distanceMatrix/v2:computeRouteMatrix") << true;
    QTest::newRow("Routes with a rate")
        << ServiceChoice::Routes << 120 << QByteArray("/distanceMatrix/v2:computeRouteMatrix") << true;
}

void TestServiceChoice::makesTheChosenService()
{
    QFETCH(ServiceChoice, choice);
    QFETCH(int, rate);
    QFETCH(QByteArray, path);
    QFETCH(bool, paced);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    ServiceOptions options;
    // Joining the real path to the fake's origin lets the path the fake received show which
    // service sent the request.
    options.settings.endpoint = fake.origin() + QString::fromLatin1(path);
    options.elementsPerMinute = rate;
    const std::unique_ptr<RouteService> service = makeRouteService(choice, options);
    service->setKey(QStringLiteral("k"));
    service->setMode(QStringLiteral("driving"));
    service->setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(service->send());
    QString status;
    QVERIFY(service->readStatus(status));
    QCOMPARE(status, QStringLiteral("OK"));
    QCOMPARE(fake.lastRequest().path, path);

    auto *pacing = findInChain<PacedRouteService>(service.get());
    QCOMPARE(pacing != nullptr, paced);
    // pacing is dereferenced only in this branch because every Routes row expects a pacer; rate 0
    // must give the Routes default and 120 must give 120.
    if (choice == ServiceChoice::Routes) {
        QVERIFY(findInChain<RoutesService>(service.get()));
        QCOMPARE(pacing->pacer()->elementsPerMinute(),
                 rate > 0 ? rate : RoutesService::defaultElementsPerMinute);
    } else {
        QVERIFY(findInChain<DistanceMatrixService>(service.get()));
    }

    // Without an address of its own, each service asks Google's.
    QCOMPARE(defaultEndpoint(choice),
             choice == ServiceChoice::Routes
                 ? QStringLiteral("https://routes.googleapis.com/distanceMatrix/v2:computeRouteMatrix")
                 : QStringLiteral("https://maps.googleapis.com/maps/api/distancematrix/json"));
}

void TestServiceChoice::retriesReachTheService_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    QTest::addColumn<std::optional<int>>("retries");
    // requests is one first try plus each retry, because every answer fails, so three retries give
    // 4. An empty optional lets each service use its own rule: one try for Distance Matrix, three
    // retries for Routes. An explicit 0 gives a single request.
    QTest::addColumn<int>("requests"); // to a service unavailable every time

    const auto dm = ServiceChoice::DistanceMatrix;
    const auto routes = ServiceChoice::Routes;
    QTest::newRow("Distance Matrix, its own way: one try") << dm << std::optional<int>() << 1;
    QTest::newRow("Distance Matrix, three retries") << dm << std::optional<int>(3) << 4;
    QTest::newRow("Distance Matrix, paced, three retries") << dm << std::optional<int>(3) << 4;
    QTest::newRow("Routes, its own way: three retries") << routes << std::optional<int>() << 4;
    QTest::newRow("Routes, none") << routes << std::optional<int>(0) << 1;
}

void TestServiceChoice::retriesReachTheService()
{
    QFETCH(ServiceChoice, choice);
    QFETCH(std::optional<int>, retries);
    QFETCH(int, requests);

    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    // Each request gets the failure its own service understands, chosen by path, plus Retry-After
    // 0 so retries are not held back by a wait.
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = request.path == FakeRoutes::path()
                              ? FakeRoutes::unavailable()
                              : FakeDistanceMatrix::refusedAnswer(QStringLiteral("UNKNOWN_ERROR"));
        reply.extraHeaders.append({QByteArray("Retry-After"), QByteArray("0")});
        return reply;
    });
    ServiceOptions options;
    options.settings.endpoint =
        fake.origin() + QString::fromLatin1(choice == ServiceChoice::Routes
                                                ? FakeRoutes::path()
                                                : QByteArray("/maps/api/distancematrix/json"));
    options.retries = retries;
    // Only the row whose tag contains "paced" sets a rate, so in that row the retries also pass
    // through a PacedRouteService.
    if (QByteArray(QTest::currentDataTag()).contains("paced"))
        options.elementsPerMinute = 600000;
    const std::unique_ptr<RouteService> service = makeRouteService(choice, options);
    service->setPair(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(service->send());
    QCOMPARE(fake.requestCount(), requests);
    // attempts() on the outer service must equal the fake's count, and giving up after the last
    // retry must not be reported as an interruption.
    QCOMPARE(service->attempts(), requests);
    QVERIFY(!service->wasInterrupted());
}

void TestServiceChoice::servicesShareOnePacer_data()
{
    QTest::addColumn<ServiceChoice>("choice");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("pacedAt"); // 0: not paced

    // pacedAt is the rate of the pacer from makeRequestPacer: none for Distance Matrix at rate 0,
    // the Routes default for Routes at rate 0, and otherwise the given rate.
    QTest::newRow("Distance Matrix") << ServiceChoice::DistanceMatrix << 0 << 0;
    QTest::newRow("Distance Matrix with a rate") << ServiceChoice::DistanceMatrix << 600 << 600;
    QTest::newRow("Routes") << ServiceChoice::Routes << 0 << RoutesService::defaultElementsPerMinute;
    QTest::newRow("Routes with a rate") << ServiceChoice::Routes << 120 << 120;
}

void TestServiceChoice::servicesShareOnePacer()
{
    // Services that ask for one run at once keep to the rate together.
    QFETCH(ServiceChoice, choice);
    QFETCH(int, rate);
    QFETCH(int, pacedAt);
    ServiceOptions options;
    options.elementsPerMinute = rate;
    options.pacer = makeRequestPacer(choice, rate);
    QCOMPARE(options.pacer ? options.pacer->elementsPerMinute() : 0, pacedAt);
    // Returns the pacer held by the chain's PacedRouteService, or null when the chain has none.
    const auto pacerOf = [](RouteService *service) -> RequestPacer * {
        auto *paced = findInChain<PacedRouteService>(service);
        return paced ? paced->pacer().get() : nullptr;
    };
    const std::unique_ptr<RouteService> first = makeRouteService(choice, options);
    const std::unique_ptr<RouteService> second = makeRouteService(choice, options);
    // Both services built from the same options must hold the same pacer object; for unpaced
    // Distance Matrix both sides are null.
    QCOMPARE(pacerOf(first.get()), options.pacer.get());
    QCOMPARE(pacerOf(second.get()), options.pacer.get());

    // Without a shared one, each service paces on its own.
    options.pacer.reset();
    const std::unique_ptr<RouteService> own = makeRouteService(choice, options);
    // With options.pacer cleared, a service is paced exactly when pacedAt is above zero, and its
    // own pacer must be a different object from the shared one.
    QCOMPARE(pacerOf(own.get()) != nullptr, pacedAt > 0);
    if (pacedAt > 0)
        QVERIFY(pacerOf(own.get()) != pacerOf(first.get()));
}

QTEST_GUILESS_MAIN(TestServiceChoice)
#include "test_service_choice.moc"
