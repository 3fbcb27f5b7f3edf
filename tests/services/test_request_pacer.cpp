/*
 * Tests RequestPacer on a FakeWaitClock, whose elapsed time moves only through the waits the pacer
 * makes and through advance(). Each expected time is therefore a sum of intervals, where one
 * interval is 60,000 ms divided by the rate, counted once for every slot booked after the first.
 * The cases cover spacing at several rates, a pause that is not saved up, a request that books
 * several slots, and four threads sharing one pacer.
 */
#include <QTest>
#include <QThread>

#include <memory>

#include "services/RequestPacer.h"
#include "support/FakeWaitClock.h"

using namespace trajetix;
using std::chrono::milliseconds;

class TestRequestPacer : public QObject {
    Q_OBJECT

  private slots:
    void spacesRequests_data();
    void spacesRequests();
    void noBurstAfterAPause();
    void largerRequestsBookMoreTime();
    void sharedByThreads();
};

void TestRequestPacer::spacesRequests_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("requests");
    QTest::addColumn<qint64>("elapsedAtLeastMs");
    QTest::addColumn<qint64>("elapsedAtMostMs");

    // At 120 a minute the interval is 500 ms, so ten starts are nine intervals apart: 9 × 500 =
    // 4500.
    QTest::newRow("120 a minute, 10 requests") << 120 << 10 << qint64(4500) << qint64(4500);
    // At 3,000 a minute the interval is 20 ms, and six starts give 5 × 20 = 100.
    QTest::newRow("the Routes default, 3,000 a minute") << 3000 << 6 << qint64(100) << qint64(100);
    QTest::newRow("one request never waits") << 1 << 1 << qint64(0) << qint64(0);
    // Three starts at one a minute are two whole minutes apart, so 120,000 ms.
    QTest::newRow("1 a minute") << 1 << 3 << qint64(120000) << qint64(120000);
    // 60 s / 7 does not divide evenly: 8 starts must not fit in one minute.
    QTest::newRow("7 a minute, 8 requests") << 7 << 8 << qint64(60000) << qint64(60001);
    // A rate of 0 turns pacing off, so no request waits and the clock stays at 0.
    QTest::newRow("no pacing") << 0 << 10 << qint64(0) << qint64(0);
}

void TestRequestPacer::spacesRequests()
{
    QFETCH(int, rate);
    QFETCH(int, requests);
    QFETCH(qint64, elapsedAtLeastMs);
    QFETCH(qint64, elapsedAtMostMs);

    auto clock = std::make_shared<FakeWaitClock>();
    RequestPacer pacer(rate, clock);
    QList<qint64> starts;
    for (int i = 0; i < requests; ++i) {
        pacer.acquire();
        // The start time is read after acquire() returns, so it includes any wait that call made.
        starts << clock->elapsedMs();
    }
    QVERIFY2(clock->elapsedMs() >= elapsedAtLeastMs, qPrintable(QString::number(clock->elapsedMs())));
    QVERIFY2(clock->elapsedMs() <= elapsedAtMostMs, qPrintable(QString::number(clock->elapsedMs())));
    QCOMPARE(starts.first(), qint64(0));
    // Never more than rate starts within any minute.
    if (rate > 0) {
        // Any rate + 1 consecutive starts must span at least a full minute. With rate 120, starts
        // i and i + 120 must be 60,000 ms or more apart.
        for (int i = 0; i + rate < starts.size(); ++i)
            QVERIFY(starts.at(i + rate) - starts.at(i) >= 60000);
    }
}

void TestRequestPacer::noBurstAfterAPause()
{
    auto clock = std::make_shared<FakeWaitClock>();
    RequestPacer pacer(120, clock);
    // acquire() returns the time it waited, and the first request returns zero.
    QCOMPARE(pacer.acquire(), std::chrono::nanoseconds(0));
    clock->advance(milliseconds(10000));
    // The pause is not made up for: the next request goes at once, the one after it waits.
    QCOMPARE(pacer.acquire(), std::chrono::nanoseconds(0));
    // The interval is counted from the start that came after the pause (10,000 ms), so this
    // request waits the full 500 ms.
    QCOMPARE(pacer.acquire(), std::chrono::nanoseconds(milliseconds(500)));
    QCOMPARE(clock->elapsedMs(), qint64(10500));
}

void TestRequestPacer::largerRequestsBookMoreTime()
{
    auto clock = std::make_shared<FakeWaitClock>();
    RequestPacer pacer(60, clock);
    // At 60 a minute each slot is 1 s. Four slots push the next start to 4 s, and the request
    // after them waits that long.
    pacer.acquire(4);
    pacer.acquire();
    QCOMPARE(clock->elapsedMs(), qint64(4000));
}

void TestRequestPacer::sharedByThreads()
{
    auto clock = std::make_shared<FakeWaitClock>();
    auto pacer = std::make_shared<RequestPacer>(120, clock);
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread holds its own copy of the shared_ptr, so the pacer stays alive while any
        // thread still uses it.
        threads << QThread::create([pacer] {
            for (int i = 0; i < 5; ++i)
                pacer->acquire();
        });
        threads.last()->start();
    }
    for (QThread *t : threads) {
        // This wait is real time and only guards against a hung thread. The asserted times come
        // from the fake clock.
        QVERIFY(t->wait(10000));
        delete t;
    }
    // Twenty requests, one slot each: the last starts 19 intervals after the first.
    QCOMPARE(clock->elapsedMs(), qint64(19 * 500));
}

QTEST_GUILESS_MAIN(TestRequestPacer)
#include "test_request_pacer.moc"
