// The route-service row of the settings tab: its list in the seven languages, the beta
// notice, the "servico" key of the settings file, and runs against the fake Routes API.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "support/ServiceTestSupport.h"
#include "support/WindowControls.h"
#include "support/WindowFakes.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "i18n/ServiceTexts.h"
#include "i18n/MessageSlots.h"
#include "i18n/WindowTexts.h"
#include "main/untPrincipal.h"

using namespace trajetix;
using namespace trajetix::gui;

namespace {

// Collects the combo's item texts in index order, so a whole translated list can be checked in one
// QCOMPARE against a QStringList; an empty combo gives an empty list.
QStringList entries(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The five keys as the program writes them for a first close without a file.
const QByteArray fiveKeys = "[DADOS]\r\ncaminhoenderecos=\r\nmododeslocamento=0\r\nchaveapigoogle=\r\n"
                            "idioma=0\r\naparencia=Windows\r\n";

} // namespace

// Each test builds its own window on a fresh temporary settings file and a fresh Fakes set. One
// HTTPS server, started once, answers both the Distance Matrix and the Routes endpoints. init puts
// back its default handler and clears its records, so no handler or request from an earlier test
// leaks into the next.
class TestWindowService : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listInEveryLanguage_data();
    void listInEveryLanguage();
    void betaNotice_data();
    void betaNotice();
    void keyLinkFollowsTheService();
    void tabReachesTheList();

    void untouchedFileStaysAsItWas_data();
    void untouchedFileStaysAsItWas();
    void savedValues_data();
    void savedValues();
    void routesSurvivesARestart();
    void routesSurvivesAStoppedStartUp();

    void runsAskTheChosenService_data();
    void runsAskTheChosenService();
    void lineBreaksInAnswersKeepOneRowPerLine_data();
    void lineBreaksInAnswersKeepOneRowPerLine();
    void stopEndsARetryWait();

  private:
    std::unique_ptr<TfrmPrincipal> start();
    // Picks the language and the service in the window and runs `addresses` through it.
    void runFrom(TfrmPrincipal &window, int serviceIndex, int language, const QByteArray &addresses);
    static QByteArray resultOf(const TfrmPrincipal &window);
    void writeSettings(const QByteArray &bytes);
    QByteArray settingsBytes() const;

    // Lives for the whole run, not per test; tests that need other answers replace its handler,
    // and init restores defaultHandler.
    FakeDistanceMatrix service;
    std::unique_ptr<Fakes> fakes;
    // Recreated per test, so the settings file does not exist when each test starts.
    std::unique_ptr<QTemporaryDir> dir;
    QString settingsFile;
};

void TestWindowService::initTestCase()
{
    // The server starts once for every test; if it cannot start, QVERIFY2 reports its errorString
    // and the whole case stops.
    QVERIFY2(service.start(FakeDistanceMatrix::Scheme::Https), qPrintable(service.errorString()));
}

void TestWindowService::init()
{
    // The handler is reset first because several tests install lambdas that capture their own
    // local options.
    service.setHandler(&FakeDistanceMatrix::defaultHandler);
    // Clearing here makes requestCount and requests count only this test's calls, which is why
    // runsAskTheChosenService can expect exactly two.
    service.clearRecords();
    fakes = std::make_unique<Fakes>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Only the path is set; the file is created by writeSettings or by the window's first close.
    settingsFile = dir->filePath(QStringLiteral("config.ini"));
}

void TestWindowService::cleanup()
{
    fakes.reset();
    // Dropping the temporary dir removes the settings, address and result files that the test left
    // there.
    dir.reset();
}

// Both clients point at the same server, one at its Distance Matrix endpoint and one at its Routes
// endpoint. Each call makes a new window that reads the settings file as it stands, which
// routesSurvivesARestart uses to restart the program.
std::unique_ptr<TfrmPrincipal> TestWindowService::start()
{
    WindowOptions options = fakes->options();
    options.settingsFile = settingsFile;
    options.client = settingsFor(service, service.endpoint());
    options.routesClient = settingsFor(service, service.routesEndpoint());
    return std::make_unique<TfrmPrincipal>(options);
}

void TestWindowService::writeSettings(const QByteArray &bytes)
{
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes the given bytes exactly, CRLF endings included, with no newline added at the end.
    file.write(bytes);
}

QByteArray TestWindowService::settingsBytes() const
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<no file>");
    return file.readAll();
}

// ---- The list and the notice ------------------------------------------------

void TestWindowService::listInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    // One row per language index, from 0 to LanguageCount - 1, each named by its number.
    for (int language = 0; language < LanguageCount; ++language)
        QTest::addRow("%d", language) << language;
}

void TestWindowService::listInEveryLanguage()
{
    QFETCH(int, language);
    auto window = start();
    const WindowControls ui(*window);
    // Checked on a fresh window with no settings file, before any pick.
    QCOMPARE(ui.cmbxServico->currentIndex(), 0); // Distance Matrix stays the default
    // Routes is picked before the language, so the later checks show that retranslating the list
    // keeps the user's choice.
    userPicks(ui.cmbxServico, 1);
    userPicks(ui.cmbxIdioma, language);

    const ServiceTexts &texts = serviceTexts(language);
    QCOMPARE(ui.lblServicoRotas->text(), texts.lblServicoRotas);
    // The whole list is compared, so each language must give both entries in the same order.
    QCOMPARE(entries(ui.cmbxServico), texts.cmbxServico);
    QVERIFY(!ui.cmbxServico->isEditable());
    // The choice survives the switch, and is announced by the translated heading.
    QCOMPARE(ui.cmbxServico->currentIndex(), 1);
    QCOMPARE(ui.cmbxServico->accessibleName(), texts.lblServicoRotas);
    // The heading is this language's own, not another's.
    for (int other = 0; other < LanguageCount; ++other) {
        if (other != language)
            QVERIFY2(serviceTexts(other).lblServicoRotas != texts.lblServicoRotas,
                     qPrintable(texts.lblServicoRotas));
    }
    // Whatever the language, the product names stay inside the entries, at index 0 and index 1.
    QVERIFY(texts.cmbxServico.at(0).contains(QStringLiteral("Distance Matrix")));
    QVERIFY(texts.cmbxServico.at(1).contains(QStringLiteral("Routes")));
    if (language == English)
        QCOMPARE(texts.cmbxServico,
                 (QStringList{QStringLiteral("Distance Matrix"), QStringLiteral("Routes API")}));
    QVERIFY(fakes->errorBox.texts.isEmpty());
}

void TestWindowService::betaNotice_data()
{
    QTest::addColumn<int>("serviceIndex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice"); // empty: hidden

    QTest::addRow("Distance Matrix, walking") << 0 << 1 << int(Portuguese) << QString();
    QTest::addRow("Routes, driving") << 1 << 0 << int(Portuguese) << QString();
    QTest::addRow("Routes, walking") << 1 << 1 << int(Portuguese)
                                     << serviceTexts(Portuguese).betaNoticeWalking;
    QTest::addRow("Routes, bicycling, English")
        << 1 << 2 << int(English) << serviceTexts(English).betaNoticeBicycling;
    QTest::addRow("Routes, walking, Chinese")
        << 1 << 1 << int(Chinese) << serviceTexts(Chinese).betaNoticeWalking;
}

void TestWindowService::betaNotice()
{
    QFETCH(int, serviceIndex);
    QFETCH(int, mode);
    QFETCH(int, language);
    QFETCH(QString, notice);
    auto window = start();
    const WindowControls ui(*window);
    // The window is shown and the settings tab made current because isVisible is true only when
    // the label and all its parents are shown; on a hidden window it would always be false.
    window->show();
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    QVERIFY(!ui.lblAvisoBeta->isVisible());

    // In either order of picking, and through a language switch.
    userPicks(ui.cmbxModo, mode);
    userPicks(ui.cmbxServico, serviceIndex);
    // The language is switched last, so the notice compared is the retranslated one.
    userPicks(ui.cmbxIdioma, language);
    QCOMPARE(ui.lblAvisoBeta->isVisible(), !notice.isEmpty());
    if (!notice.isEmpty())
        QCOMPARE(ui.lblAvisoBeta->text(), notice);

    // Back to Distance Matrix, or to driving: the notice goes.
    userPicks(ui.cmbxServico, 0);
    QVERIFY(!ui.lblAvisoBeta->isVisible());
    userPicks(ui.cmbxServico, serviceIndex);
    QCOMPARE(ui.lblAvisoBeta->isVisible(), !notice.isEmpty());
    userPicks(ui.cmbxModo, 0);
    QVERIFY(!ui.lblAvisoBeta->isVisible());
}

void TestWindowService::keyLinkFollowsTheService()
{
    auto window = start();
    const WindowControls ui(*window);
    QTest::mouseClick(ui.lblKeyApi, Qt::LeftButton);
    userPicks(ui.cmbxServico, 1);
    QTest::mouseClick(ui.lblKeyApi, Qt::LeftButton);
    // The list order proves that the link is chosen at click time: the first click under Distance
    // Matrix, the second after Routes was picked.
    QCOMPARE(fakes->linkOpener.opened,
             (QList<QUrl>{QUrl(TfrmPrincipal::keyHelpPage()), QUrl(TfrmPrincipal::routesKeyHelpPage())}));
}

void TestWindowService::tabReachesTheList()
{
    auto window = start();
    const WindowControls ui(*window);
    window->show();
    window->activateWindow();
    // Focus and key events need an active window, so the Tab press waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    ui.cmbxAparencia->setFocus();
    // Tab from the appearance list must land on the service list, next in the focus chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.cmbxServico);
}

// ---- The settings file --------------------------------------------------------

void TestWindowService::untouchedFileStaysAsItWas_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<QByteArray>("after");

    // fiveKeys has no servico line, so these first two rows show that a close adds no servico key
    // when the user never touched the service.
    QTest::addRow("no file") << QByteArray() << fiveKeys;
    QTest::addRow("the five keys") << fiveKeys << fiveKeys;
    QTest::addRow("servico=0 already there") << fiveKeys + "servico=0\r\n" << fiveKeys + "servico=0\r\n";
    // The key's position is kept: it stays before the other keys rather than moving to the end.
    QTest::addRow("servico before the others")
        << QByteArray("[DADOS]\r\nservico=0\r\ncaminhoenderecos=\r\nmododeslocamento=0\r\nchaveapigoogle=\r\n"
                      "idioma=0\r\naparencia=Windows\r\n")
        << QByteArray("[DADOS]\r\nservico=0\r\ncaminhoenderecos=\r\nmododeslocamento=0\r\nchaveapigoogle=\r\n"
                      "idioma=0\r\naparencia=Windows\r\n");
    // Already in the file, so written: the value the window used.
    QTest::addRow("an invalid value") << fiveKeys + "servico=7\r\n" << fiveKeys + "servico=0\r\n";
}

void TestWindowService::untouchedFileStaysAsItWas()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // An empty row value means no file is written, so the window starts without one.
    if (!before.isEmpty())
        writeSettings(before);
    auto window = start();
    const WindowControls ui(*window);
    // The close must succeed; it is the close that writes the file compared below.
    QVERIFY(window->close());
    QCOMPARE(settingsBytes(), after);
}

void TestWindowService::savedValues_data()
{
    QTest::addColumn<QByteArray>("line"); // the servico line, empty for none
    QTest::addColumn<int>("index");

    QTest::addRow("missing") << QByteArray() << 0;
    QTest::addRow("0") << QByteArray("servico=0") << 0;
    QTest::addRow("1") << QByteArray("servico=1") << 1;
    // Worked values: "servico= 1 " with blanks reads as 1, "$1" in hexadecimal as 1, and the key
    // matches in any case; 2 and -1 are out of range and fall back to 0, as do text and empty
    // values.
    QTest::addRow("1 with blanks") << QByteArray("servico= 1 ") << 1;
    QTest::addRow("1 in hexadecimal") << QByteArray("servico=$1") << 1;
    QTest::addRow("key in other case") << QByteArray("SERVICO=1") << 1;
    QTest::addRow("2") << QByteArray("servico=2") << 0;
    QTest::addRow("-1") << QByteArray("servico=-1") << 0;
    QTest::addRow("not a number") << QByteArray("servico=routes") << 0;
    QTest::addRow("empty") << QByteArray("servico=") << 0;
}

void TestWindowService::savedValues()
{
    QFETCH(QByteArray, line);
    QFETCH(int, index);
    // CRLF is added only after a real line, so the "missing" row writes exactly fiveKeys.
    writeSettings(fiveKeys + line + (line.isEmpty() ? "" : "\r\n"));
    auto window = start();
    const WindowControls ui(*window);
    QCOMPARE(ui.cmbxServico->currentIndex(), index);
    // Unlike the travel mode and the language, a bad value is no error.
    QVERIFY(fakes->errorBox.texts.isEmpty());
    // The language from idioma=0 is still applied, so a bad servico value does not cut the
    // start-up short.
    QCOMPARE(ui.cmbxIdioma->currentIndex(), int(Portuguese));
}

void TestWindowService::routesSurvivesARestart()
{
    auto window = start();
    const WindowControls ui(*window);
    userPicks(ui.cmbxServico, 1);
    QVERIFY(window->close());
    // The servico key appears after the five keys only because the user changed the service.
    QCOMPARE(settingsBytes(), fiveKeys + "servico=1\r\n");

    auto again = start();
    const WindowControls againUi(*again);
    QCOMPARE(againUi.cmbxServico->currentIndex(), 1);
    QVERIFY(again->close());
    // The second window changes nothing, yet servico=1 is written again because the key is now in
    // the file.
    QCOMPARE(settingsBytes(), fiveKeys + "servico=1\r\n");

    // Back to Distance Matrix: the key is there, so 0 is written.
    auto back = start();
    const WindowControls backUi(*back);
    userPicks(backUi.cmbxServico, 0);
    QVERIFY(back->close());
    // The key existed before this run, so returning to index 0 writes "servico=0" rather than
    // dropping the line.
    QCOMPARE(settingsBytes(), fiveKeys + "servico=0\r\n");
}

void TestWindowService::routesSurvivesAStoppedStartUp()
{
    // The language cannot be read: the start-up stops with the integer error, yet the saved
    // service is already chosen and the next close keeps it.
    writeSettings("[DADOS]\r\nmododeslocamento=1\r\nidioma=abc\r\nservico=1\r\n");
    auto window = start();
    const WindowControls ui(*window);
    // Exactly one error box: the one for the unreadable idioma.
    QCOMPARE(fakes->errorBox.texts.size(), 1);
    QCOMPARE(ui.cmbxServico->currentIndex(), 1);
    // mododeslocamento=1 and servico=1 were both applied before the failure, so the Portuguese
    // walking notice shows.
    QCOMPARE(ui.lblAvisoBeta->text(), serviceTexts(Portuguese).betaNoticeWalking);
    QVERIFY(window->close());
    // Checked with contains, because the other keys written after a stopped start-up are not fixed
    // by this test.
    QVERIFY2(settingsBytes().contains("\r\nservico=1\r\n"), settingsBytes().constData());
}

// ---- Runs ----------------------------------------------------------------------

void TestWindowService::runFrom(TfrmPrincipal &window, int serviceIndex, int language,
                                const QByteArray &addresses)
{
    const WindowControls ui(window);
    window.show();
    // Language first, then service, so the run's messages and result texts come in the chosen
    // language.
    userPicks(ui.cmbxIdioma, language);
    userPicks(ui.cmbxServico, serviceIndex);
    const QString path = dir->filePath(QStringLiteral("enderecos.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(addresses);
    }
    // The file dialog is primed with the path before the click, so the click reads it without a
    // real dialog.
    fakes->fileDialog.confirm({path});
    QTest::mouseClick(ui.btbtnArquivoEnderecos, Qt::LeftButton);
    // The folder is queued before its button is clicked, for the same reason.
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui.btbtnDiretorioDestino, Qt::LeftButton);
    ui.edtChaveAPIGoogle->setText(QStringLiteral("test-key"));
    // Earlier messages are cleared so that the callers count only what the run itself shows.
    fakes->messages.clear();
    // The callers read the result right after this click, and stopEndsARetryWait needs its timer
    // to fire during the run, so the run ends inside this click.
    QTest::mouseClick(ui.btbtnProcessar, Qt::LeftButton);
}

QByteArray TestWindowService::resultOf(const TfrmPrincipal &window)
{
    // The field is opened as a file: after a run it names the result file, as the stopped-run
    // details also show.
    QFile result(WindowControls(window).edtDiretorioDestino->text());
    if (!result.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<no result file>");
    return result.readAll();
}

void TestWindowService::runsAskTheChosenService_data()
{
    QTest::addColumn<int>("serviceIndex");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("rows");

    // These bytes are the not-found text exactly as the Portuguese run writes it into the result
    // file.
    const QByteArray notFound = "N\xC3O ENCONTRADO";
    // Distance Matrix rows carry the addresses the default handler answers with, followed by its
    // distance and duration texts; both lines are found.
    QTest::addRow("Distance Matrix") << 0 << int(Portuguese) << QByteArray("/maps/api/distancematrix/json")
                                     << QByteArray("a, Brasil;b, Brasil;12,3 km;15 minutos\r\n"
                                                   "x, Brasil;y, Brasil;12,3 km;15 minutos\r\n");
    // The Routes API returns no address: the line's own stand in the row.
    QTest::addRow("Routes") << 1 << int(Portuguese) << QByteArray("/distanceMatrix/v2:computeRouteMatrix")
                            << QByteArray("a;b;12,3 km;15 min\r\nx;y;" + notFound + ';' + notFound + "\r\n");
    QTest::addRow("Routes, French") << 1 << int(French) << QByteArray("/distanceMatrix/v2:computeRouteMatrix")
                                    << QByteArray(
                                           "a;b;12,3 km;15 min\r\nx;y;PAS TROUV\xC9;PAS TROUV\xC9\r\n");
}

void TestWindowService::runsAskTheChosenService()
{
    QFETCH(int, serviceIndex);
    QFETCH(int, language);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, rows);

    FakeRoutesOptions routes;
    // Only origin "x" is not found; every other pair gets a default found element.
    routes.decide = [](int, int, const QString &origin, const QString &, const QString &) {
        FakeRouteElement e;
        if (origin == u"x")
            e.outcome = FakeRouteElement::Outcome::NotFound;
        return e;
    };
    // Requests are dispatched by path: the Routes path goes to FakeRoutes with these options,
    // anything else to the default Distance Matrix handler, so one server serves both services.
    service.setHandler([routes](const FakeRequest &request) {
        return request.path == FakeRoutes::path() ? FakeRoutes::answer(request, routes)
                                                  : FakeDistanceMatrix::defaultHandler(request);
    });
    auto window = start();
    runFrom(*window, serviceIndex, language, "a;b\r\nx;y\r\n");
    // Exactly one message, and it is the success text in the run's language.
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(language).msgdlgbtnProcessarSucesso);
    QCOMPARE(resultOf(*window), rows);
    const QList<FakeRequest> requests = service.requests();
    // Two requests, one per address line, all on the chosen service's path.
    QCOMPARE(requests.size(), 2);
    for (const FakeRequest &request : requests) {
        QCOMPARE(request.path, path);
        // A Routes request must not carry the key in its target; only the Distance Matrix row lets
        // it through.
        QVERIFY(!request.target.contains("test-key") || serviceIndex == 0);
    }
}

void TestWindowService::lineBreaksInAnswersKeepOneRowPerLine_data()
{
    QTest::addColumn<int>("serviceIndex");
    QTest::addColumn<QByteArray>("rows");
    // Each CR and each LF of the service's texts becomes a blank.
    QTest::addRow("Distance Matrix")
        << 0
        << QByteArray(
               "Rua 1  Centro;Rua 2 Bairro;3 km;4    min\r\nRua 1  Centro;Rua 2 Bairro;3 km;4    min\r\n");
    QTest::addRow("Routes") << 1 << QByteArray("a;b;12,3  km;15 min\r\nc;d;12,3  km;15 min\r\n");
}

// An answer with line breaks in its texts still gives one row per line, so every later row
// stays on its own line's place.
void TestWindowService::lineBreaksInAnswersKeepOneRowPerLine()
{
    QFETCH(int, serviceIndex);
    QFETCH(QByteArray, rows);
    FakeRoutesOptions routes;
    routes.decide = [](int, int, const QString &, const QString &, const QString &) {
        FakeRouteElement e;
        e.distanceText = QStringLiteral("12,3\r\nkm");
        e.durationText = QStringLiteral("15\nmin");
        return e;
    };
    service.setHandler([routes](const FakeRequest &request) {
        if (request.path == FakeRoutes::path())
            return FakeRoutes::answer(request, routes);
        // The same found answer is returned for every Distance Matrix request, so both rows hold
        // identical texts whatever their input.
        return FakeDistanceMatrix::foundAnswer(QStringLiteral("Rua 1\r\nCentro"),
                                               QStringLiteral("Rua 2\nBairro"), QStringLiteral("3\rkm"),
                                               QStringLiteral("4\r\n\r\nmin"));
    });
    auto window = start();
    runFrom(*window, serviceIndex, Portuguese, "a;b\r\nc;d\r\n");
    QCOMPARE(resultOf(*window), rows);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(Portuguese).msgdlgbtnProcessarSucesso);
}

// The Routes API asks to come back later: Stop ends the wait at once, without asking again.
// The line in wait has no row, as it has no answer.
void TestWindowService::stopEndsARetryWait()
{
    // Every request gets a quota-exceeded answer asking for a retry after 30 seconds, so the run
    // sits in a long wait.
    service.setHandler([](const FakeRequest &) {
        FakeReply reply = FakeRoutes::quotaExceeded();
        reply.extraHeaders.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("30")});
        return reply;
    });
    auto window = start();
    const WindowControls ui(*window);
    QTimer stopper;
    stopper.setInterval(50);
    // The timer checks every 50 ms and clicks Stop only once the first request has arrived and
    // Parar is enabled, which puts the click inside the retry wait.
    connect(&stopper, &QTimer::timeout, window.get(), [&] {
        if (service.requestCount() < 1 || !ui.btbtnParar->isEnabled())
            return;
        // The timer is stopped before the click so that Stop is clicked only once.
        stopper.stop();
        QTest::mouseClick(ui.btbtnParar, Qt::LeftButton);
    });
    // Started before runFrom, since the run ends inside runFrom's last click and Stop must be
    // clicked during it.
    stopper.start();
    runFrom(*window, 1, English, "a;b\r\nc;d\r\n");

    // Still one request: the stop ended the wait without a second try.
    QCOMPARE(service.requestCount(), 1);
    // The result file exists but is empty; had it been missing, the marker would not compare equal
    // to empty bytes.
    QCOMPARE(resultOf(*window), QByteArray());
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, windowTexts(English).stoppedMessage);
    // The details report zero rows and name the result file from the destination field.
    QCOMPARE(fakes->messages.details.at(0),
             QStringLiteral("Rows: 0 — found 0, not found 0, refused 0.\nFile: ") +
                 ui.edtDiretorioDestino->text());
}

QTEST_MAIN(TestWindowService)
#include "test_window_service.moc"
