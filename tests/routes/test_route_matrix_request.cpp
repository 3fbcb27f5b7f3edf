/*
 * Checks the request side of the route matrix. routes::requestBody must build the JSON body byte
 * for byte from two addresses and a travel mode. routes::jsonString must escape any text so that
 * both Qt's JSON reader and the program's JsonValue give it back unchanged. The mode words must
 * map to mode names and beta flags. Body rows compare exact bytes first and then also parse the
 * result with QJsonDocument.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "http/JsonValue.h"
#include "routes/RouteMatrixRequest.h"

using namespace trajetix;

class TestRouteMatrixRequest : public QObject {
    Q_OBJECT

  private slots:
    void body_data();
    void body();
    void stringsReadBack_data();
    void stringsReadBack();
    void travelModes_data();
    void travelModes();
};

void TestRouteMatrixRequest::body_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("expected");

    // The expected body has one origin and one destination waypoint, the travel mode, language
    // "pt" and metric units, in fixed key order. Addresses are spliced in raw, so each row passes
    // the already escaped form.
    const auto body = [](const QByteArray &origin, const QByteArray &destination,
                         const QByteArray &mode) -> QByteArray {
        return "{\"origins\":[{\"waypoint\":{\"address\":\"" + origin +
               "\"}}],\"destinations\":[{\"waypoint\":{\"address\":\"" + destination +
               "\"}}],\"travelMode\":\"" + mode + "\",\"languageCode\":\"pt\",\"units\":\"METRIC\"}";
    };

    QTest::newRow("plain") << QStringLiteral("Rua A 10") << QStringLiteral("Rua B 20")
                           << QStringLiteral("driving") << body("Rua A 10", "Rua B 20", "DRIVE");
    // A quote becomes \" and a backslash becomes \\, and C++ doubles each again. So C:\dir\"x is
    // written C:\\dir\\\"x in JSON, which appears in source as C:\\\\dir\\\\\\\"x.
    QTest::newRow("quotes and backslashes")
        << QStringLiteral("Rua \"Nova\" 5") << QStringLiteral("C:\\dir\\\"x") << QStringLiteral("walking")
        << body("Rua \\\"Nova\\\" 5", "C:\\\\dir\\\\\\\"x", "WALK");
    // Tab, newline, carriage return, backspace and form feed use their two-character escapes.
    QTest::newRow("short escapes") << QStringLiteral("a\tb\nc\rd") << QStringLiteral("e\bf\fg")
                                   << QStringLiteral("bicycling")
                                   << body("a\\tb\\nc\\rd", "e\\bf\\fg", "BICYCLE");
    QTest::newRow("other control characters")
        << (QStringLiteral("x") + QChar(0x01) + QChar(0x1F) + QChar(0x00) + QStringLiteral("y"))
        << (QStringLiteral("DEL") + QChar(0x7F)) << QStringLiteral("driving")
        << body("x\\u0001\\u001f\\u0000y", "DEL\x7f", "DRIVE");
    QTest::newRow("non-ASCII as UTF-8")
        << QStringLiteral("São Paulo, Paraná") << QStringLiteral("北京市 Ґ") << QStringLiteral("driving")
        << body("S\xc3\xa3o Paulo, Paran\xc3\xa1", "\xe5\x8c\x97\xe4\xba\xac\xe5\xb8\x82 \xd2\x90", "DRIVE");
    // A character outside the BMP, held as a surrogate pair in QString, comes out as one four-byte
    // UTF-8 sequence.
    QTest::newRow("outside the BMP") << QString::fromUtf8("Rua \xf0\x9f\x9a\xb2") << QStringLiteral("B")
                                     << QStringLiteral("driving")
                                     << body("Rua \xf0\x9f\x9a\xb2", "B", "DRIVE");
    // Unpaired surrogates are replaced by U+FFFD (EF BF BD) so the body stays valid UTF-8. The
    // literal is split before "b" so the hex escape \xbd does not swallow it.
    QTest::newRow("lone surrogates become U+FFFD")
        << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
        << (QStringLiteral("c") + QChar(0xDC00)) << QStringLiteral("driving")
        << body("a\xef\xbf\xbd"
                "b",
                "c\xef\xbf\xbd", "DRIVE");
    // A null QString gives an empty JSON string, and "/", "<" and ";" are left unescaped.
    QTest::newRow("empty origin, slash and semicolon kept")
        << QString() << QStringLiteral("</b>;C") << QStringLiteral("driving") << body("", "</b>;C", "DRIVE");
}

void TestRouteMatrixRequest::body()
{
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(QString, mode);
    QFETCH(QByteArray, expected);
    // The mode column holds a word such as "driving", which travelModeFor turns into the name the
    // body carries.
    const QByteArray got = routes::requestBody(origin, destination, routes::travelModeFor(mode));
    QCOMPARE(got, expected);
    // Valid JSON whatever the addresses hold.
    QJsonParseError error;
    QJsonDocument::fromJson(got, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestRouteMatrixRequest::stringsReadBack_data()
{
    QTest::addColumn<QString>("text");
    QString ascii;
    // The char16_t loop covers all 128 code points from NUL to DEL, so every escape rule is read
    // back at once.
    for (char16_t c = 0; c < 0x80; ++c)
        ascii += QChar(c);
    QTest::newRow("every ASCII character") << ascii;
    // The C1 controls 0x80 to 0x9F are not escaped, but they must still round-trip.
    QTest::newRow("Latin-1 and C1") << QStringLiteral("\u0080\u009f\u00a0ÿ çãõ");
    // U+2028 and U+2029 are legal raw inside JSON strings, and both readers must keep them.
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("Ukrainian and Chinese") << QStringLiteral("Київ, вулиця Ґонти; 上海市");
    // Not first: Qt's own JSON reader drops a U+FEFF opening a string.
    QTest::newRow("zero-width no-break spaces") << QStringLiteral("Rua\uFEFFA\uFEFF");
    QTest::newRow("empty") << QString();
}

void TestRouteMatrixRequest::stringsReadBack()
{
    QFETCH(QString, text);
    const QByteArray literal = routes::jsonString(text);
    // Both a standard reader and the program's own give the text back unchanged.
    const QJsonDocument doc = QJsonDocument::fromJson("{\"v\":" + literal + "}");
    QVERIFY(doc.isObject());
    QCOMPARE(doc.object().value(QStringLiteral("v")).toString(), text);
    // JsonValue::parse takes a QString, so the literal is decoded from UTF-8 before parsing.
    const std::optional<JsonValue> own = JsonValue::parse(QString::fromUtf8(literal));
    QVERIFY(own && own->isString());
    QCOMPARE(own->text(), text);
}

void TestRouteMatrixRequest::travelModes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("beta");
    // Only driving is outside the beta set. Walking, bicycling and any fallback map to beta modes.
    QTest::newRow("driving") << QStringLiteral("driving") << QStringLiteral("DRIVE") << false;
    QTest::newRow("walking") << QStringLiteral("walking") << QStringLiteral("WALK") << true;
    QTest::newRow("bicycling") << QStringLiteral("bicycling") << QStringLiteral("BICYCLE") << true;
    // As the Distance Matrix path: any other word cycles.
    QTest::newRow("empty") << QString() << QStringLiteral("BICYCLE") << true;
    // Matching is case-sensitive: "Driving" is an unknown word and falls back to BICYCLE.
    QTest::newRow("case matters") << QStringLiteral("Driving") << QStringLiteral("BICYCLE") << true;
}

void TestRouteMatrixRequest::travelModes()
{
    QFETCH(QString, word);
    QFETCH(QString, mode);
    QFETCH(bool, beta);
    QCOMPARE(routes::travelModeFor(word), mode);
    QCOMPARE(routes::isBetaTravelMode(mode), beta);
}

QTEST_GUILESS_MAIN(TestRouteMatrixRequest)
#include "test_route_matrix_request.moc"
