/*
 * Checks the translated text tables for each language: every message slot, control text and later
 * window text is filled in, slots that must agree do agree, and the texts that take arguments
 * carry their placeholders. Selected strings are compared exactly so that their leading, trailing
 * and doubled blanks are kept. The titles of message boxes are checked to stay in English.
 */
#include <QtTest>

#include "i18n/MessageSink.h"
#include "i18n/ControlText.h"
#include "i18n/Language.h"
#include "i18n/MessageSlots.h"
#include "i18n/WindowTexts.h"

using namespace trajetix;

class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void everyLanguageIsComplete_data();
    void everyLanguageIsComplete();
    void textsKeepTheirBlanks_data();
    void textsKeepTheirBlanks();
    void kindTitlesStayEnglish();
};

void TestTexts::everyLanguageIsComplete_data()
{
    QTest::addColumn<int>("language");
    // One row per language index from 0 to LanguageCount - 1, each named by its number.
    for (int i = 0; i < LanguageCount; ++i)
        QTest::addRow("%d", i) << i;
}

void TestTexts::everyLanguageIsComplete()
{
    QFETCH(int, language);
    const MessageSlots &m = messageSlots(language);
    // Fourteen message slots, each of which must hold more than blanks in every language.
    const QString all[] = {m.msglblKeyApi, m.msglblTotalLinhas, m.msgdlgbtnArquivoEnderecos,
                           m.msgdlgbtnArquivoEnderecosErro, m.msgBrowseFolder,
                           m.msgbtnDiretorioDestinoNomeArquivoFinal, m.msgdlgbtnProcessar,
                           m.msgdlgbtnProcessarErro1, m.msgdlgbtnProcessarErro2, m.msgdlgbtnProcessarErroArg1,
                           m.msgdlgbtnProcessarErroArq2, m.msgdlgbtnProcessarErroArg3,
                           m.msgdlgbtnProcessarSucesso, m.msgcmbxModo};
    for (const QString &text : all)
        QVERIFY(!text.trimmed().isEmpty());
    // The marker of the result-file name lives in two slots that must agree.
    QCOMPARE(m.msgcmbxModo, m.msgbtnDiretorioDestinoNomeArquivoFinal);
    // Three travel modes, and each language names every language.
    QCOMPARE(travelModeNames(language).size(), 3);
    QCOMPARE(languageNames(language).size(), LanguageCount);

    const QList<ControlText> &controls = controlTexts(language);
    // Exactly 23 control texts per language; a language with more or fewer fails here before any
    // control is looked at.
    QCOMPARE(controls.size(), 23);
    QString routesTab, processButton;
    for (const ControlText &c : controls) {
        // The control's object name is the failure message, so the empty control is named.
        QVERIFY2(!c.text.isEmpty(), c.objectName);
        if (qstrcmp(c.objectName, "tbshtRoteamento") == 0)
            routesTab = c.text;
        if (qstrcmp(c.objectName, "btbtnProcessar") == 0)
            processButton = c.text;
    }
    // The routes tab and the process button always say the same.
    QCOMPARE(processButton, routesTab);

    // The window's later texts: none missing, each with its placeholders.
    const WindowTexts &w = windowTexts(language);
    for (const QString &text : {w.stopButton, w.stoppedMessage, w.closeQuestion, w.yes, w.no})
        QVERIFY(!text.trimmed().isEmpty());
    // Equal texts would make the two answers indistinguishable.
    QVERIFY(w.yes != w.no);
    // The counts text takes four arguments, so each of %1 to %4 must appear in it.
    for (const QString &placeholder : {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"),
                                       QStringLiteral("%4")})
        QVERIFY2(w.counts.contains(placeholder), qPrintable(w.counts));
    for (const QString &text : {w.resultFile, w.serviceReason, w.noAnswer})
        QVERIFY2(text.contains(QStringLiteral("%1")) && !text.contains(QStringLiteral("%2")), qPrintable(text));
}

void TestTexts::textsKeepTheirBlanks_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The blanks around the text are part of it, so the comparison is exact, with no trimming.
    QTest::addRow("pt key warning") << messageSlots(Portuguese).msglblKeyApi
                                    << QStringLiteral(" Necessário informar a sua chave da API ");
    QTest::addRow("en key warning") << messageSlots(English).msglblKeyApi
                                    << QStringLiteral(" You need to enter your API key ");
    QTest::addRow("zh count words") << messageSlots(Chinese).msglblTotalLinhas << QStringLiteral(" 待处理地址 ");
    QTest::addRow("zh marker") << messageSlots(Chinese).msgcmbxModo << QStringLiteral("- 处理 -");
    QTest::addRow("es marker") << messageSlots(Spanish).msgbtnDiretorioDestinoNomeArquivoFinal
                               << QStringLiteral("-Procesada-");
    QTest::addRow("fr not found") << messageSlots(French).msgdlgbtnProcessarErroArg1 << QStringLiteral("PAS TROUVÉ");
    QTest::addRow("de success") << messageSlots(German).msgdlgbtnProcessarSucesso
                                << QStringLiteral("Verarbeitung ERFOLGREICH abgeschlossen.");
    // Index 15 of the Portuguese control texts; its doubled blanks must survive as they are.
    QTest::addRow("pt description double blanks")
        << controlTexts(Portuguese).at(15).text
        << QStringLiteral("Programa  que estima tempo e quilometragem  entre endereços.");
    QTest::addRow("de language list") << languageNames(German).join(QLatin1Char('|'))
                                      << QStringLiteral("Portugiesisch|Englisch|Spanisch|Deutsch|Französisch|"
                                                        "Ukrainisch|Chinesisch");
    // The first mode keeps its lower-case initial as written.
    QTest::addRow("uk modes") << travelModeNames(Ukrainian).join(QLatin1Char('|'))
                              << QStringLiteral("водіння|Прогулянка|Велосипед");
}

void TestTexts::textsKeepTheirBlanks()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTexts::kindTitlesStayEnglish()
{
    // The same English titles whatever language the window shows.
    QCOMPARE(messageKindTitle(MessageKind::Warning), QStringLiteral("Warning"));
    QCOMPARE(messageKindTitle(MessageKind::Error), QStringLiteral("Error"));
    QCOMPARE(messageKindTitle(MessageKind::Information), QStringLiteral("Information"));
}

QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"
