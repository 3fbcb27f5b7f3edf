// Runs from the window against the fake Distance Matrix service over HTTPS.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <QDir>

#include <csignal>
#include <memory>

#include "support/WindowControls.h"
#include "support/WindowFakes.h"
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

const QByteArray fourLines = "a;b\r\nc;d\r\ne;f\r\ng;h\r\n";
const QByteArray firstRow = "a, Brasil;b, Brasil;12,3 km;15 minutos\r\n";

} // namespace

class TestWindowRun : public QObject {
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

  private:
    void prepare(const QByteArray &addresses, const QString &key = QStringLiteral("test-key"));
    QByteArray result() const;
    void expectStoppedAfterTheFirstLine();

    FakeDistanceMatrix service;
    std::unique_ptr<Fakes> fakes;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TfrmPrincipal> window;
    std::unique_ptr<WindowControls> ui;
};

void TestWindowRun::initTestCase()
{
    QVERIFY2(service.start(FakeDistanceMatrix::Scheme::Https), qPrintable(service.errorString()));
}

void TestWindowRun::init()
{
    service.setHandler(&FakeDistanceMatrix::defaultHandler);
    service.clearRecords();
    fakes = std::make_unique<Fakes>();
    dir = std::make_unique<QTemporaryDir>();
    WindowOptions options = fakes->options();
    options.settingsFile = dir->filePath(QStringLiteral("config.ini"));
    options.client.endpoint = service.endpoint();
    options.client.caFile = service.caFile(); // the test's own CA; certificates stay checked
    options.client.connectTimeoutMs = 5000;
    options.client.responseTimeoutMs = 5000;
    window = std::make_unique<TfrmPrincipal>(options);
    ui = std::make_unique<WindowControls>(*window);
    QCOMPARE(ui->missing, QStringList());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestWindowRun::cleanup()
{
    ui.reset();
    window.reset();
    fakes.reset();
    dir.reset();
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
    fakes->messages.shown.clear();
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
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QVERIFY(enabledDuringTheRun);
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
    QTest::newRow("click") << "click" << int(Portuguese);
    QTest::newRow("Space on the button") << "space" << int(German);
    QTest::newRow("Esc anywhere") << "escape" << int(French);
}

// The user's input is dropped during a run, but for the Stop button.
void TestWindowRun::stopEndsTheRunAfterTheLineInWork()
{
    QFETCH(QString, how);
    QFETCH(int, language);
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
    QCOMPARE(ui->btbtnParar->text(), windowTexts(language).stopButton);
    // The keyboard is back on the process button, and a new run starts afresh.
    QCOMPARE(QApplication::focusWidget(), ui->btbtnProcessar);
    service.setHandler(&FakeDistanceMatrix::defaultHandler);
    fakes->messages.shown.clear();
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
    fakes->messages.shown.clear();
    QTest::mouseClick(ui->btbtnProcessar, Qt::LeftButton);
    QCOMPARE(result().count("\r\n"), 2);
    QFile first(firstResult);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), firstRows);
}

QTEST_MAIN(TestWindowRun)
#include "test_window_run.moc"
