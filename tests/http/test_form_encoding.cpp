/*
 * Checks formUrlEncode against a table of values and the exact bytes each must give. The rows fix
 * the rules: a blank becomes '+', letters, digits and "*-._" pass unchanged, and every other
 * character, tilde and reserved signs included, is written as its UTF-8 bytes in %XX form with
 * upper-case hex.
 */
#include <QTest>

#include "http/FormEncoding.h"

using namespace trajetix;

class TestFormEncoding : public QObject {
    Q_OBJECT

  private slots:
    void encodesValue_data();
    void encodesValue();
};

void TestFormEncoding::encodesValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("street with blanks") << QStringLiteral("Rua A 10") << QByteArray("Rua+A+10");
    QTest::newRow("non-ASCII as UTF-8 bytes") << QStringLiteral("São Paulo") << QByteArray("S%C3%A3o+Paulo");
    QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("a%2Cb");
    QTest::newRow("semicolon") << QStringLiteral("a;b") << QByteArray("a%3Bb");
    QTest::newRow("slash") << QStringLiteral("a/b") << QByteArray("a%2Fb");
    QTest::newRow("tilde") << QStringLiteral("a~b") << QByteArray("a%7Eb");
    QTest::newRow("percent") << QStringLiteral("100%") << QByteArray("100%25");
    QTest::newRow("plus") << QStringLiteral("1+1") << QByteArray("1%2B1");
    QTest::newRow("raw four") << QStringLiteral("*-._") << QByteArray("*-._");
    QTest::newRow("letters and digits") << QStringLiteral("AZaz09") << QByteArray("AZaz09");
    // A null QString encodes to an empty array.
    QTest::newRow("empty") << QString() << QByteArray();
    // Blanks at either end are encoded, never trimmed.
    QTest::newRow("key with blanks around") << QStringLiteral("  AIza key ") << QByteArray("++AIza+key+");
    QTest::newRow("control characters")
        << QStringLiteral("a\tb\r\nc") + QChar(0x7F) << QByteArray("a%09b%0D%0Ac%7F");
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray("%00");
    QTest::newRow("reserved set") << QStringLiteral("?&=#:@!$'()[]")
                                  << QByteArray("%3F%26%3D%23%3A%40%21%24%27%28%29%5B%5D");
    QTest::newRow("quotes and angles")
        << QStringLiteral("\"<>\\^`{|}") << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D");
    QTest::newRow("upper-case hex") << QStringLiteral("ÿ") << QByteArray("%C3%BF");
    QTest::newRow("three-byte character") << QStringLiteral("北京") << QByteArray("%E5%8C%97%E4%BA%AC");
    // Built from UTF-8 bytes: one character held in QString as a surrogate pair, expected as its
    // four UTF-8 bytes.
    QTest::newRow("four-byte character")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("%F0%9F%98%80");
    // A lone surrogate is not dropped; it comes out as the three UTF-8 bytes of U+FFFD.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("%EF%BF%BD");
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << QByteArray("%C2%A0");
}

void TestFormEncoding::encodesValue()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    QCOMPARE(formUrlEncode(value), encoded);
}

QTEST_GUILESS_MAIN(TestFormEncoding)
#include "test_form_encoding.moc"
