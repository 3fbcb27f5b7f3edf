#include <QTest>

#include <memory>

#include "fake_service/FakeDistanceMatrix.h"
#include "routes/RoutesService.h"
#include "services/MakeRouteService.h"
#include "services/PacedRouteService.h"
#include "services/ServiceChain.h"
#include "support/FakeWaitClock.h"

using namespace trajetix;

// The Routes API's requests kept to a rate, one service alone or several sharing a pacer.

namespace {

const QString testKey = QStringLiteral("AIzaSECRET-paced-key");

// The Routes API on the fake service, on clock, paced by pacer (null: its default pacing).
std::unique_ptr<RouteService> routesService(const FakeDistanceMatrix &fake, std::shared_ptr<WaitClock> clock,
                                            std::shared_ptr<RequestPacer> pacer = {})
{
    ServiceOptions options;
    options.settings.endpoint = fake.routesEndpoint();
    options.clock = std::move(clock);
    options.pacer = std::move(pacer);
    auto service = makeRouteService(ServiceChoice::Routes, options);
    service->setKey(testKey);
    return service;
}

} // namespace

class TestPacedRouteService : public QObject {
    Q_OBJECT

  private slots:
    void pacesLines();
    void sharedPacerSpansServices();
};

void TestPacedRouteService::pacesLines()
{
    // As trajetix-batch --rate 120 with ten lines: the last request starts 4.5 s after the first.
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    auto clock = std::make_shared<FakeWaitClock>();
    const auto service = routesService(fake, clock, std::make_shared<RequestPacer>(120, clock));
    for (int line = 0; line < 10; ++line) {
        service->setPair(QStringLiteral("A%1").arg(line), QStringLiteral("B"));
        QVERIFY(service->send());
    }
    QCOMPARE(fake.requestCount(), 10);
    QCOMPARE(clock->elapsedMs(), qint64(4500));

    // Without a pacer of its own choosing, the service keeps to 3,000 a minute.
    auto other = std::make_shared<FakeWaitClock>();
    const auto byDefault = routesService(fake, other);
    QCOMPARE(findInChain<PacedRouteService>(byDefault.get())->pacer()->elementsPerMinute(),
             RoutesService::defaultElementsPerMinute);
    for (int line = 0; line < 4; ++line)
        QVERIFY(byDefault->send());
    QCOMPARE(other->elapsedMs(), qint64(60));
}

void TestPacedRouteService::sharedPacerSpansServices()
{
    FakeDistanceMatrix fake;
    QVERIFY(fake.start());
    auto clock = std::make_shared<FakeWaitClock>();
    auto pacer = std::make_shared<RequestPacer>(120, clock);
    const auto first = routesService(fake, clock, pacer);
    const auto second = routesService(fake, clock, pacer);
    for (int line = 0; line < 5; ++line) {
        QVERIFY(first->send());
        QVERIFY(second->send());
    }
    QCOMPARE(clock->elapsedMs(), qint64(4500));
}

QTEST_GUILESS_MAIN(TestPacedRouteService)
#include "test_paced_route_service.moc"
