// Runs from the window against the fake Distance Matrix service over HTTPS.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <QDir>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#include "WindowTest.h"
#include "support/ServiceTestSupport.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "i18n/MessageSlots.h"
#include "i18n/WindowTexts.h"
#include "main/untPrincipal.h"

using namespace trajetix;
using namespace trajetix::gui;

namespace {

// The files this process holds open, by their full names.
QStringList openFiles()
{
    QStringList names;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &link : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        names << link.symLinkTarget();
    return names;
}

// Each answer takes a while, so that the run can be stopped in the middle.
FakeReply slowAnswer(const FakeRequest &request)
{
    FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
    reply.delayMs = 300;
    return reply;
}

// Answers each line by its origin's first letter: f found, n not found, r refused (the
// service's message quoting the key), x no answer at all, g an answer that is not JSON.
FakeReply answerByOrigin(const FakeRequest &request)
{
    const QString origin = request.queryValue(QStringLiteral("origins"));
    switch (origin.isEmpty() ? u'f' : origin.at(0).unicode()) {
    case u'n':
        return FakeDistanceMatrix::elementAnswer(QStringLiteral("X"), QStringLiteral("Y"));
    case u'r':
        return FakeDistanceMatrix::refusedAnswer(QStringLiteral("REQUEST_DENIED"),
                                                 QStringLiteral("The provided API key ") +
                                                     request.queryValue(QStringLiteral("key")) +
                                                     QStringLiteral(" is invalid."));
    case u'x': {
        FakeReply reply;
        reply.drop = FakeReply::Drop::BeforeAnswer;
        return reply;
    }
    case u'g':
        return FakeReply::json("<html>busy</html>");
    default:
        return FakeDistanceMatrix::defaultHandler(request);
    }
}

const QString secretKey = QStringLiteral("SECRET-KEY-1234");

const QByteArray fourLines = "a;b\r\nc;d\r\ne;f\r\ng;h\r\n";
const QByteArray firstRow = "a, Brasil;b, Brasil;12,3 km;15 minutos\r\n";

} // namespace

class TestWindowRun : public WindowTest {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runWritesEveryRowAndEmptiesTheBars();
    void rowShapesInTheInterfaceLanguage_data();
    void rowShapesInTheInterfaceLanguage();
    void windowPaintsAndDropsInputDuringARun();
    void emptyAddressFileAbortsTheRun();
    void keyNeverShows();

    void stopButtonOnlyDuringARun();
    void stopEndsTheRunAfterTheLineInWork_data();
    void stopEndsTheRunAfterTheLineInWork();
    void closeDuringARunAsks_data();
    void closeDuringARunAsks();
    void signalDuringARunEndsTheProgram_data();
    void signalDuringARunEndsTheProgram();
    void secondAddressFileGetsItsOwnResult();

    void closingBoxSaysWhatTheRunDid_data();
    void closingBoxSaysWhatTheRunDid();
    void stopInTheFailedRequestBox();
    void noFailedRequestBoxOnceAStopIsAsked_data();
    void noFailedRequestBoxOnceAStopIsAsked();
    void resultFileHeldByAnotherRun();

  private:
    void prepare(const QByteArray &addresses, const QString &key = QStringLiteral("test-key"));
    QByteArray result() const;
    void expectStoppedAfterTheFirstLine();

    FakeDistanceMatrix service;
};

void TestWindowRun::initTestCase()
{
    QVERIFY2(service.start(FakeDistanceMatrix::Scheme::Https), qPrintable(service.errorString()));
}

void TestWindowRun::init()
{
    service.setHandler(&FakeDistanceMatrix::defaultHandler);
    service.clearRecords();
    // Requests go to the test's own service, whose CA the client trusts.
    const auto toTheTestService = [this](WindowOptions &options) {
        options.client = settingsFor(service, service.endpoint());
    };
    if (openWindow(toTheTestService))
        showWindow();
}

void TestWindowRun::cleanup()
{
    closeWindow();
}

void TestWindowRun::prepare(const QByteArray &addresses, const QString &key)
{
    const QString path = dir->filePath(QStringLiteral("enderecos.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(addresses);
    file.close();
    fakes->fileDialog.confirm({path});
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    ui->edtChaveAPIGoogle->setText(key);
    fakes->messages.clear();
}

QByteArray TestWindowRun::result() const
{
    QFile file(ui->edtDiretorioDestino->text());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no result file>");
    return file.readAll();
}

void TestWindowRun::runWritesEveryRowAndEmptiesTheBars()
{
    prepare("Campo Grande;Corumba\r\nA;B;C\r\n;Bonito\r\n");
    userPicks(ui->cmbxModo, 1);
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);

    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Information);
    QCOMPARE(fakes->messages.shown.at(0).second, QStringLiteral("Processamento finalizado com SUCESSO."));
    QCOMPARE(result(), QByteArray("Campo Grande, Brasil;Corumba, Brasil;12,3 km;15 minutos\r\n"
                                  "A, Brasil;B;C, Brasil;12,3 km;15 minutos\r\n"
                                  ", Brasil;Bonito, Brasil;12,3 km;15 minutos\r\n"));
    const QList<FakeRequest> requests = service.requests();
    QCOMPARE(requests.size(), 3);
    for (const FakeRequest &request : requests) {
        QCOMPARE(request.queryValue(QStringLiteral("mode")), QStringLiteral("walking"));
        QCOMPARE(request.queryValue(QStringLiteral("key")), QStringLiteral("test-key"));
    }
    // The bars were scaled for the run and are empty again at rest.
    QCOMPARE(ui->prgBarGeral->maximum(), 3);
    QCOMPARE(ui->prgBarAtual->maximum(), 3);
    QVERIFY(ui->prgBarGeral->value() < ui->prgBarGeral->minimum());
    QVERIFY(ui->prgBarAtual->value() < ui->prgBarAtual->minimum());
    QVERIFY(!window->isRunning());
    // The run changes no enabled state.
    QVERIFY(ui->btbtnProcessar->isEnabled());
    QVERIFY(ui->btbtnDiretorioDestino->isEnabled());
}

void TestWindowRun::rowShapesInTheInterfaceLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("answer"); // 0 found, 1 pair not found, 2 refused
    QTest::addColumn<QByteArray>("row");
    QTest::addRow("found") << 0 << 0 << QByteArray("Rua 1, MS;Rua 2, MS;3 km;4 min\r\n");
    QTest::addRow("not found, Portuguese")
        << 0 << 1 << QByteArray("o;d;N\xC3O ENCONTRADO;N\xC3O ENCONTRADO\r\n");
    QTest::addRow("not found, French") << 4 << 1 << QByteArray("o;d;PAS TROUV\xC9;PAS TROUV\xC9\r\n");
    QTest::addRow("refused, English") << 1 << 2
                                      << QByteArray("o;d;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;"
                                                    "ERROR ACCESSING GOOGLE API - UNAVAILABILITY\r\n");
}

void TestWindowRun::rowShapesInTheInterfaceLanguage()
{
    QFETCH(int, language);
    QFETCH(int, answer);
    QFETCH(QByteArray, row);
    service.setHandler([answer](const FakeRequest &) {
        if (answer == 0)
            return FakeDistanceMatrix::foundAnswer(QStringLiteral("Rua 1, MS"), QStringLiteral("Rua 2, MS"),
                                                   QStringLiteral("3 km"), QStringLiteral("4 min"));
        if (answer == 1)
            return FakeDistanceMatrix::elementAnswer(QStringLiteral("X"), QStringLiteral("Y"));
        return FakeDistanceMatrix::refusedAnswer();
    });
    userPicks(ui->cmbxIdioma, language);
    prepare("o;d");
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(result(), row);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(language).msgdlgbtnProcessarSucesso);
}

void TestWindowRun::windowPaintsAndDropsInputDuringARun()
{
    // Each answer takes a while; meanwhile the window's event loop must keep running.
    service.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        reply.delayMs = 300;
        return reply;
    });
    prepare("a;b\r\nc;d\r\n");
    bool ranDuringTheRun = false;
    int generalMaximum = 0;
    int currentPosition = 0;
    int dialogsBefore = 0;
    QTimer::singleShot(100, window.get(), [&] {
        ranDuringTheRun = window->isRunning();
        generalMaximum = ui->prgBarGeral->maximum();
        currentPosition = ui->prgBarAtual->value();
        dialogsBefore = fakes->fileDialog.requests.size();
        // The user clicks and types meanwhile: nothing of it may reach the window.
        QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
        ui->edtChaveAPIGoogle->setFocus();
        QTest::keyClicks(ui->edtChaveAPIGoogle, QStringLiteral("xyz"));
    });
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);

    QVERIFY(ranDuringTheRun);
    QCOMPARE(generalMaximum, 2);
    QCOMPARE(currentPosition, 1); // first line, request under way
    QCOMPARE(fakes->fileDialog.requests.size(), dialogsBefore);
    QCOMPARE(ui->edtChaveAPIGoogle->text(), QStringLiteral("test-key"));
    QCOMPARE(service.requestCount(), 2);
    // Nothing arrives late once the run is over.
    QCoreApplication::processEvents();
    QCOMPARE(fakes->fileDialog.requests.size(), dialogsBefore);
    QCOMPARE(ui->edtChaveAPIGoogle->text(), QStringLiteral("test-key"));
}

void TestWindowRun::emptyAddressFileAbortsTheRun()
{
    prepare("");
    QCOMPARE(window->totalLines(), 0);
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Error);
    QCOMPARE(fakes->messages.shown.at(0).second,
             QStringLiteral("Ocorreu um erro durante a leitura. A operação foi abortada"));
    QCOMPARE(result(), QByteArray());
    QCOMPARE(service.requestCount(), 0);
    QVERIFY(ui->prgBarGeral->value() < ui->prgBarGeral->minimum());
}

void TestWindowRun::keyNeverShows()
{
    // A run whose requests fail: whatever is reported must not carry the key.
    service.setHandler([](const FakeRequest &) {
        FakeReply reply;
        reply.drop = FakeReply::Drop::BeforeAnswer;
        return reply;
    });
    const QString key = QStringLiteral("SECRET-KEY-1234");
    prepare("a;b\r\n", key);
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QVERIFY(!fakes->messages.shown.isEmpty());
    for (const auto &shown : fakes->messages.shown)
        QVERIFY(!shown.second.contains(key));
    for (const QString &text : fakes->errorBox.texts)
        QVERIFY(!text.contains(key));
    QVERIFY(ui->prgBarAtual->value() < ui->prgBarAtual->minimum());
}

void TestWindowRun::expectStoppedAfterTheFirstLine()
{
    // The line in work was finished and its row written; no further line was asked.
    QCOMPARE(result(), firstRow);
    QCOMPARE(service.requestCount(), 1);
    QVERIFY(!window->isRunning());
    QVERIFY(!ui->btbtnParar->isEnabled());
    QVERIFY(ui->prgBarGeral->value() < ui->prgBarGeral->minimum());
    QVERIFY(ui->prgBarAtual->value() < ui->prgBarAtual->minimum());
    // Both files are closed.
    const QStringList open = openFiles();
    QVERIFY2(!open.contains(ui->edtDiretorioDestino->text()), qPrintable(open.join(u' ')));
    QVERIFY2(!open.contains(ui->edtArquivoEnderecos->text()), qPrintable(open.join(u' ')));
}

void TestWindowRun::stopButtonOnlyDuringARun()
{
    service.setHandler(slowAnswer);
    prepare("a;b\r\nc;d\r\n");
    QVERIFY(!ui->btbtnParar->isEnabled());
    bool enabledDuringTheRun = false;
    QTimer::singleShot(100, window.get(), [&] { enabledDuringTheRun = ui->btbtnParar->isEnabled(); });
    // The closing box comes once the run is over: nothing is left to stop.
    bool enabledUnderTheClosingBox = true;
    fakes->messages.onMessage = [&] { enabledUnderTheClosingBox = ui->btbtnParar->isEnabled(); };
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QVERIFY(enabledDuringTheRun);
    QVERIFY(!enabledUnderTheClosingBox);
    QVERIFY(!ui->btbtnParar->isEnabled());
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, QStringLiteral("Processamento finalizado com SUCESSO."));
    // Same size and look as the process button, right of it.
    QCOMPARE(ui->btbtnParar->size(), ui->btbtnProcessar->size());
    QCOMPARE(ui->btbtnParar->y(), ui->btbtnProcessar->y());
    QVERIFY(ui->btbtnParar->x() > ui->btbtnProcessar->x());
    QVERIFY(!ui->btbtnParar->icon().isNull());
}

void TestWindowRun::stopEndsTheRunAfterTheLineInWork_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("details"); // %1: the result file
    QTest::newRow("click") << "click" << int(Portuguese)
                           << "Linhas: 1 — encontradas 1, não encontradas 0, recusadas 0.\nArquivo: %1";
    QTest::newRow("Space on the button")
        << "space" << int(German) << "Zeilen: 1 — gefunden 1, nicht gefunden 0, abgelehnt 0.\nDatei: %1";
    QTest::newRow("Esc anywhere") << "escape" << int(French)
                                  << "Lignes : 1 — trouvées 1, non trouvées 0, refusées 0.\nFichier : %1";
}

// The user's input is dropped during a run, but for the Stop button.
void TestWindowRun::stopEndsTheRunAfterTheLineInWork()
{
    QFETCH(QString, how);
    QFETCH(int, language);
    QFETCH(QString, details);
    userPicks(ui->cmbxIdioma, language);
    service.setHandler(slowAnswer);
    prepare(fourLines);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTimer::singleShot(100, window.get(), [&] {
        if (how == u"click") {
            QTest::mouseClick(ui->btbtnParar, Qt::LeftButton);
        } else if (how == u"space") {
            // The run took the keyboard from the process button to the Stop button.
            QCOMPARE(QApplication::focusWidget(), ui->btbtnParar);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            QTest::keyClick(ui->edtChaveAPIGoogle, Qt::Key_Escape);
        }
    });
    ui->btbtnProcessar->setFocus();
    QTest::keyClick(ui->btbtnProcessar, Qt::Key_Space);

    expectStoppedAfterTheFirstLine();
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Information);
    QCOMPARE(fakes->messages.shown.at(0).second, windowTexts(language).stoppedMessage);
    QCOMPARE(fakes->messages.details.at(0), details.arg(ui->edtDiretorioDestino->text()));
    QCOMPARE(ui->btbtnParar->text(), windowTexts(language).stopButton);
    // The keyboard is back on the process button, and a new run starts afresh.
    QCOMPARE(QApplication::focusWidget(), ui->btbtnProcessar);
    service.setHandler(&FakeDistanceMatrix::defaultHandler);
    fakes->messages.clear();
    QTest::keyClick(ui->btbtnProcessar, Qt::Key_Space);
    QCOMPARE(service.requestCount(), 5);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(language).msgdlgbtnProcessarSucesso);
}

void TestWindowRun::closeDuringARunAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes stops and closes") << true;
    QTest::newRow("No goes on with the run") << false;
}

void TestWindowRun::closeDuringARunAsks()
{
    QFETCH(bool, yes);
    userPicks(ui->cmbxIdioma, English);
    service.setHandler(slowAnswer);
    prepare(fourLines);
    fakes->question.answer = yes;
    bool closedAtOnce = true;
    QTimer::singleShot(100, window.get(), [&] {
        closedAtOnce = window->close();
        // Once Yes was answered the run is stopping: a further close asks nothing more.
        window->close();
    });
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);

    QVERIFY(!closedAtOnce);
    QCOMPARE(fakes->question.asked.size(), yes ? 1 : 2);
    const QuestionBox::Question &asked = fakes->question.asked.first();
    QCOMPARE(asked.title, QStringLiteral("Trajetix"));
    QCOMPARE(asked.text, QStringLiteral("A run is in progress. Stop it and close the program?"));
    QCOMPARE(asked.yes, QStringLiteral("Yes"));
    QCOMPARE(asked.no, QStringLiteral("No"));
    QCOMPARE(fakes->messages.shown.size(), 1);
    if (yes) {
        expectStoppedAfterTheFirstLine();
        QCOMPARE(fakes->messages.shown.at(0).second, windowTexts(English).stoppedMessage);
        QCOMPARE(fakes->messages.details.at(0),
                 QStringLiteral("Rows: 1 — found 1, not found 0, refused 0.\nFile: ") +
                     ui->edtDiretorioDestino->text());
        // Closed as any close: the settings written, the window gone.
        QVERIFY(!window->isVisible());
        QVERIFY(QFile::exists(window->settingsFile()));
    } else {
        QCOMPARE(service.requestCount(), 4);
        QCOMPARE(result().count("\r\n"), 4);
        QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(English).msgdlgbtnProcessarSucesso);
        QVERIFY(window->isVisible());
        QVERIFY(!QFile::exists(window->settingsFile()));
    }
}

void TestWindowRun::signalDuringARunEndsTheProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A logout or a Ctrl-C in the terminal during a run: the run stops as with the Stop
// button, without a box, and the program ends with the signal's exit status.
void TestWindowRun::signalDuringARunEndsTheProgram()
{
    QFETCH(int, signal);
    service.setHandler(slowAnswer);
    prepare(fourLines);
    struct sigaction atRest {};
    QCOMPARE(::sigaction(signal, nullptr, &atRest), 0);

    QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton); });
    QTimer::singleShot(100, window.get(), [&] { ::raise(signal); });
    // The program's own event loop: the window ends it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(20000);
    const int status = QCoreApplication::exec();

    QCOMPARE(status, 128 + signal);
    expectStoppedAfterTheFirstLine();
    QVERIFY(fakes->messages.shown.isEmpty());
    QVERIFY(fakes->errorBox.texts.isEmpty());
    // At rest the signal has its former effect again.
    struct sigaction after {};
    QCOMPARE(::sigaction(signal, nullptr, &after), 0);
    QVERIFY(after.sa_handler == atRest.sa_handler);
}

// A second address file, chosen after a destination was composed for the first, gets a
// result of its own: the destination is composed again, in the folder it named.
void TestWindowRun::secondAddressFileGetsItsOwnResult()
{
    prepare("a;b\r\n");
    const QString firstResult = ui->edtDiretorioDestino->text();
    QCOMPARE(firstResult, dir->filePath(QStringLiteral("enderecos-Processado-Dirigindo.csv")));
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    const QByteArray firstRows = result();

    QTemporaryDir elsewhere;
    const QString second = elsewhere.filePath(QStringLiteral("small.csv"));
    {
        QFile file(second);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x;y\r\nz;w\r\n");
    }
    userPicks(ui->cmbxIdioma, Spanish);
    userPicks(ui->cmbxModo, 1);
    fakes->fileDialog.confirm({second});
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    // The folder of the path it held, the new base, this language's marker, the mode shown.
    QCOMPARE(ui->edtDiretorioDestino->text(), dir->filePath(QStringLiteral("small-Procesada-Caminando.csv")));
    QCOMPARE(window->resultFolder(), dir->path());
    fakes->messages.clear();
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(result().count("\r\n"), 2);
    QFile first(firstResult);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), firstRows);
}

void TestWindowRun::closingBoxSaysWhatTheRunDid_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("kind");        // of the closing box
    QTest::addColumn<QString>("text");    // of the closing box
    QTest::addColumn<QString>("details"); // %1: the result file
    QTest::addColumn<int>("failedRequestBoxes");
    QTest::addColumn<int>("rows");

    const int information = int(MessageKind::Information);
    QTest::addRow("every route found") << QByteArray("f1;a\r\nf2;b\r\nf3;c\r\n") << int(English)
                                       << information << messageSlots(English).msgdlgbtnProcessarSucesso
                                       << "Rows: 3 — found 3, not found 0, refused 0.\nFile: %1" << 0 << 3;
    // The success box of a run whose every answer was a refusal says why, the key masked.
    QTest::addRow("a refused key") << QByteArray("r1;a\r\nr2;b\r\n") << int(English) << information
                                   << messageSlots(English).msgdlgbtnProcessarSucesso
                                   << "Rows: 2 — found 0, not found 0, refused 2.\nFile: %1\n"
                                      "Reason given by Google: The provided API key *** is invalid."
                                   << 0 << 2;
    // Refused counts the lines without an answer too; their number is said on its own.
    QTest::addRow("every outcome, and lines without an answer")
        << QByteArray("f1;a\r\nn2;b\r\nx3;c\r\nr4;d\r\nx5;e\r\n") << int(Portuguese) << information
        << messageSlots(Portuguese).msgdlgbtnProcessarSucesso
        << "Linhas: 5 — encontradas 1, não encontradas 1, recusadas 3.\nArquivo: %1\n"
           "Motivo informado pelo Google: The provided API key *** is invalid.\n"
           "2 linhas ficaram sem resposta (falha de conexão)."
        << 2 << 5;
    // An answer that cannot be read ends the run; the rows before it stay.
    QTest::addRow("an unreadable answer")
        << QByteArray("f1;a\r\ng2;b\r\nf3;c\r\n") << int(Spanish) << int(MessageKind::Error)
        << messageSlots(Spanish).msgdlgbtnProcessarErroArg3
        << "Filas: 1 — encontradas 1, no encontradas 0, rechazadas 0.\nArchivo: %1" << 0 << 1;
}

void TestWindowRun::closingBoxSaysWhatTheRunDid()
{
    QFETCH(QByteArray, addresses);
    QFETCH(int, language);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(int, failedRequestBoxes);
    QFETCH(int, rows);
    service.setHandler(answerByOrigin);
    userPicks(ui->cmbxIdioma, language);
    prepare(addresses, secretKey);
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);

    const FakeMessages &messages = fakes->messages;
    QCOMPARE(messages.failedRequests, failedRequestBoxes);
    QCOMPARE(messages.shown.size(), failedRequestBoxes + 1);
    QCOMPARE(int(messages.shown.last().first), kind);
    QCOMPARE(messages.shown.last().second, text);
    QCOMPARE(messages.details.last(), details.arg(ui->edtDiretorioDestino->text()));
    QCOMPARE(result().count("\r\n"), rows);
    QVERIFY(!window->isRunning());
}

// Stop in the box of a request that got no answer: the run ends there, the line keeps its
// refused row, and the stopped box says so.
void TestWindowRun::stopInTheFailedRequestBox()
{
    service.setHandler(answerByOrigin);
    fakes->messages.stopAtFailedRequest = true;
    prepare("x1;a\r\nf2;b\r\nf3;c\r\n");
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);

    const QString refused = messageSlots(Portuguese).msgdlgbtnProcessarErroArq2;
    QCOMPARE(result(),
             (QStringLiteral("x1;a;") + refused + u';' + refused + QStringLiteral("\r\n")).toLatin1());
    for (const FakeRequest &request : service.requests())
        QCOMPARE(request.queryValue(QStringLiteral("origins")), QStringLiteral("x1"));
    const FakeMessages &messages = fakes->messages;
    QCOMPARE(messages.failedRequests, 1);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown.at(0).second, messageSlots(Portuguese).msgdlgbtnProcessarErro2);
    QCOMPARE(messages.shown.at(1).first, MessageKind::Information);
    QCOMPARE(messages.shown.at(1).second, windowTexts(Portuguese).stoppedMessage);
    QCOMPARE(messages.details.at(1),
             QStringLiteral("Linhas: 1 — encontradas 0, não encontradas 0, recusadas 1.\n"
                            "Arquivo: ") +
                 ui->edtDiretorioDestino->text() +
                 QStringLiteral("\n1 linhas ficaram sem resposta (falha de conexão)."));
    QVERIFY(!window->isRunning());
    QVERIFY(ui->prgBarGeral->value() < ui->prgBarGeral->minimum());
    QVERIFY(!openFiles().contains(ui->edtDiretorioDestino->text()));
}

void TestWindowRun::noFailedRequestBoxOnceAStopIsAsked_data()
{
    QTest::addColumn<int>("signal"); // 0: the Stop button
    QTest::newRow("Stop") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// The stop comes while the line in work waits for an answer that never comes: its line
// gets its refused row without asking whether to stop. After a signal nothing is shown at
// all, and the program ends.
void TestWindowRun::noFailedRequestBoxOnceAStopIsAsked()
{
    QFETCH(int, signal);
    service.setHandler([](const FakeRequest &) {
        FakeReply reply;
        reply.drop = FakeReply::Drop::BeforeAnswer;
        reply.delayMs = 300;
        return reply;
    });
    prepare("x1;a\r\nx2;b\r\n");
    QTimer::singleShot(100, window.get(), [&] {
        if (signal == 0)
            QTest::mouseClick(ui->btbtnParar, Qt::LeftButton);
        else
            ::raise(signal);
    });
    int status = 0;
    if (signal == 0) {
        QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    } else {
        // The program's own event loop: the window ends it.
        QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(20000);
        status = QCoreApplication::exec();
    }

    const QString refused = messageSlots(Portuguese).msgdlgbtnProcessarErroArq2;
    QCOMPARE(result(),
             (QStringLiteral("x1;a;") + refused + u';' + refused + QStringLiteral("\r\n")).toLatin1());
    QCOMPARE(fakes->messages.failedRequests, 0);
    if (signal == 0) {
        QCOMPARE(fakes->messages.shown.size(), 1);
        QCOMPARE(fakes->messages.shown.at(0).second, windowTexts(Portuguese).stoppedMessage);
        QVERIFY(fakes->messages.details.at(0).endsWith(
            QStringLiteral("\n1 linhas ficaram sem resposta (falha de conexão).")));
    } else {
        QCOMPARE(status, 128 + signal);
        QVERIFY(fakes->messages.shown.isEmpty());
    }
}

// Another run holds the result file (a trajetix-batch on the same file, say): the window
// says it cannot open its files and touches nothing.
void TestWindowRun::resultFileHeldByAnotherRun()
{
    prepare("a;b\r\n");
    const QString resultPath = ui->edtDiretorioDestino->text();
    {
        QFile earlier(resultPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("rows of the other run\r\n");
    }
    const int held = ::open(QFile::encodeName(resultPath).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    auto release = qScopeGuard([held] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Error);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(Portuguese).msgdlgbtnProcessarErro1);
    QCOMPARE(service.requestCount(), 0);
    QCOMPARE(result(), QByteArray("rows of the other run\r\n"));
    QVERIFY(!window->isRunning());
    QVERIFY(ui->prgBarGeral->value() < ui->prgBarGeral->minimum());

    // Once the other run is over, the same press goes through.
    release.dismiss();
    ::close(held);
    fakes->messages.clear();
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).second, messageSlots(Portuguese).msgdlgbtnProcessarSucesso);
    QCOMPARE(result(), QByteArray("a, Brasil;b, Brasil;12,3 km;15 minutos\r\n"));
}

QTEST_MAIN(TestWindowRun)
#include "test_window_run.moc"
