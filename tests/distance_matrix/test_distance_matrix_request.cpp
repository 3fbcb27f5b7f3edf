/*
 * Checks the query string that DistanceMatrixRequest builds. Whatever order the parameters are set
 * in, query() emits origins, destinations, key, language and mode in that order, form-encoded: a
 * space becomes '+' and non-ASCII text becomes escaped UTF-8. Names match without case. Unknown
 * names are refused and leave the query unchanged. Language is present as PT without being set.
 * Each test builds a fresh request, so no state carries between them.
 */
#include <QHash>
#include <QTest>

#include "distance_matrix/DistanceMatrixRequest.h"

using namespace trajetix;

class TestDistanceMatrixRequest : public QObject {
    Q_OBJECT

  private slots:
    void queryOrderIsFixed_data();
    void queryOrderIsFixed();
    void namesMatchWithoutCase();
    void unknownNameIsRefused();
    void valueStaysUntilSetAgain();
};

// With the batch and reverse rows, a builder that kept insertion order would fail, and the
// query-order row shows that the fixed order is also the expected result.
void TestDistanceMatrixRequest::queryOrderIsFixed_data()
{
    QTest::addColumn<QStringList>("setOrder");
    QTest::newRow("batch order") << QStringList{QStringLiteral("key"), QStringLiteral("mode"),
                                                QStringLiteral("origins"), QStringLiteral("destinations")};
    QTest::newRow("reverse") << QStringList{QStringLiteral("mode"), QStringLiteral("key"),
                                            QStringLiteral("destinations"), QStringLiteral("origins")};
    QTest::newRow("query order") << QStringList{QStringLiteral("origins"), QStringLiteral("destinations"),
                                                QStringLiteral("key"), QStringLiteral("mode")};
}

void TestDistanceMatrixRequest::queryOrderIsFixed()
{
    QFETCH(QStringList, setOrder);
    const QHash<QString, QString> values{{QStringLiteral("origins"), QStringLiteral("Rua A 10")},
                                         {QStringLiteral("destinations"), QStringLiteral("São Paulo")},
                                         {QStringLiteral("key"), QStringLiteral("k 1")},
                                         {QStringLiteral("mode"), QStringLiteral("walking")}};
    DistanceMatrixRequest request;
    // values.value(name) looks up the test value for each name, and setParameter must return true
    // for all four known names.
    for (const QString &name : setOrder)
        QVERIFY(request.setParameter(name, values.value(name)));
    // Worked example: 'São Paulo' becomes S%C3%A3o+Paulo, with the UTF-8 bytes of ã escaped and
    // the space turned into '+'. language=PT appears even though no row sets it.
    QCOMPARE(request.query(),
             QByteArray("origins=Rua+A+10&destinations=S%C3%A3o+Paulo&key=k+1&language=PT&mode=walking"));
}

void TestDistanceMatrixRequest::namesMatchWithoutCase()
{
    DistanceMatrixRequest request;
    QVERIFY(request.setParameter(u"ORIGINS", QStringLiteral("a")));
    QVERIFY(request.setParameter(u"Destinations", QStringLiteral("b")));
    QVERIFY(request.setParameter(u"kEy", QStringLiteral("c")));
    QVERIFY(request.setParameter(u"Mode", QStringLiteral("driving")));
    // parameterNames() reports lower-case names in query order, with language between key and
    // mode, even though the names were given in mixed case.
    QCOMPARE(request.parameterNames(),
             (QStringList{QStringLiteral("origins"), QStringLiteral("destinations"), QStringLiteral("key"),
                          QStringLiteral("language"), QStringLiteral("mode")}));
    QCOMPARE(request.query(), QByteArray("origins=a&destinations=b&key=c&language=PT&mode=driving"));
}

void TestDistanceMatrixRequest::unknownNameIsRefused()
{
    DistanceMatrixRequest request;
    // 'units' is not a known name, and 'origin' differs from 'origins' by one letter, so names are
    // matched in full rather than by prefix.
    QVERIFY(!request.setParameter(u"units", QStringLiteral("metric")));
    QVERIFY(!request.setParameter(u"origin", QStringLiteral("x")));
    // Refused names add nothing: all five names still appear, with empty values for the four that
    // were never set.
    QCOMPARE(request.query(), QByteArray("origins=&destinations=&key=&language=PT&mode="));
}

void TestDistanceMatrixRequest::valueStaysUntilSetAgain()
{
    DistanceMatrixRequest request;
    request.setParameter(u"key", QStringLiteral("k"));
    request.setParameter(u"origins", QStringLiteral("A"));
    // Setting the same name again replaces the earlier value instead of adding a second pair.
    request.setParameter(u"origins", QStringLiteral("B"));
    QCOMPARE(request.parameter(u"key"), QStringLiteral("k"));
    // A lookup by 'ORIGINS' finds the value set as 'origins', and the value is the later of the
    // two sets.
    QCOMPARE(request.parameter(u"ORIGINS"), QStringLiteral("B"));
    // parameter() returns the built-in PT for language even though it was never set.
    QCOMPARE(request.parameter(u"language"), QStringLiteral("PT"));
    QCOMPARE(request.query(), QByteArray("origins=B&destinations=&key=k&language=PT&mode="));
}

QTEST_GUILESS_MAIN(TestDistanceMatrixRequest)
#include "test_distance_matrix_request.moc"
