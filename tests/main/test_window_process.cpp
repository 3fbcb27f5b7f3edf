// The window in a process of its own, against the fake service, ended in the middle of a
// run: killed outright, or told to end as a logout or Ctrl-C tells it. The test program
// runs itself as that process, building the window as the program does but for its
// dialogs and boxes, which answer or print instead of waiting for a user.
#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/WindowControls.h"
#include "support/WindowFakes.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "main/untPrincipal.h"

using namespace trajetix;
using namespace trajetix::gui;

namespace {

const char childFlag[] = "--window-in-a-process";

// The process the test ends: a window that runs the address file into the result folder
// against the service at once, printing every message it shows.
// Arguments: endpoint, CA file, address file, result folder, settings file.
int runWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 7)
        return 2;
    Fakes fakes;
    fakes.messages.onMessage = [&fakes] {
        std::printf("message: %s\n", qPrintable(fakes.messages.shown.last().second));
        std::fflush(stdout);
    };
    WindowOptions options = fakes.options();
    options.client.endpoint = arguments.at(2);
    options.client.caFile = arguments.at(3);
    options.client.responseTimeoutMs = 120000; // an answer held back is waited for
    options.settingsFile = arguments.at(6);
    TfrmPrincipal window(options);
    const WindowControls ui(window);
    window.show();
    fakes.fileDialog.confirm({arguments.at(4)});
    ui.btbtnArquivoEnderecos->click();
    fakes.folderChooser.folders.enqueue(arguments.at(5));
    ui.btbtnDiretorioDestino->click();
    ui.edtChaveAPIGoogle->setText(QStringLiteral("test-key"));
    QTimer::singleShot(0, ui.btbtnProcessar, &QPushButton::click);
    return QApplication::exec();
}

const QByteArray answeredRows = "a, Brasil;1, Brasil;12,3 km;15 minutos\r\n"
                                "b, Brasil;2, Brasil;12,3 km;15 minutos\r\n"
                                "c, Brasil;3, Brasil;12,3 km;15 minutos\r\n";
const QByteArray heldRow = "held, Brasil;4, Brasil;12,3 km;15 minutos\r\n";

} // namespace

class TestWindowProcess : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void rowsSurviveTheEndOfTheProcess_data();
    void rowsSurviveTheEndOfTheProcess();

  private:
    FakeDistanceMatrix service;
};

void TestWindowProcess::initTestCase()
{
    QVERIFY2(service.start(FakeDistanceMatrix::Scheme::Https), qPrintable(service.errorString()));
}

void TestWindowProcess::rowsSurviveTheEndOfTheProcess_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("heldMs"); // how long the fourth line's answer is held back
    QTest::addColumn<QByteArray>("rows");
    // Killed while it waits for the fourth answer: the three rows answered before are on
    // the disk, although no row was written since and the file was never closed.
    QTest::newRow("SIGKILL") << int(SIGKILL) << 120000 << answeredRows;
    // Told to end: the line in work gets its answer and its row, then the program ends
    // without a box, with the status a shell expects.
    QTest::newRow("SIGTERM") << int(SIGTERM) << 500 << answeredRows + heldRow;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 500 << answeredRows + heldRow;
}

void TestWindowProcess::rowsSurviveTheEndOfTheProcess()
{
    QFETCH(int, signal);
    QFETCH(int, heldMs);
    QFETCH(QByteArray, rows);
    service.clearRecords();
    service.setHandler([heldMs](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        if (request.queryValue(QStringLiteral("origins")) == u"held")
            reply.delayMs = heldMs;
        return reply;
    });
    const auto heldAsked = [this] {
        const QList<FakeRequest> requests = service.requests();
        return !requests.isEmpty() && requests.last().queryValue(QStringLiteral("origins")) == u"held";
    };

    QTemporaryDir dir;
    const QString addresses = dir.filePath(QStringLiteral("enderecos.csv"));
    {
        QFile file(addresses);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a;1\r\nb;2\r\nc;3\r\nheld;4\r\ne;5\r\nf;6\r\n");
    }
    const QString resultPath = dir.filePath(QStringLiteral("enderecos-Processado-Dirigindo.csv"));
    const auto onDisk = [&resultPath] {
        QFile file(resultPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(environment);
    window.start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(childFlag), service.endpoint(), service.caFile(), addresses, dir.path(),
                  dir.filePath(QStringLiteral("config.ini"))});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));
    auto stopWindow = qScopeGuard([&window] {
        window.kill();
        window.waitForFinished();
    });

    QTRY_VERIFY_WITH_TIMEOUT(heldAsked(), 60000);
    if (signal == SIGKILL) {
        // Rows reach the system and the disk while the run goes on: a buffer of rows held
        // until the file is closed would leave the file empty here, and after the kill.
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(), rows, 20000);
    }
    QCOMPARE(::kill(pid_t(window.processId()), signal), 0);
    QVERIFY(window.waitForFinished(60000));
    stopWindow.dismiss();

    QCOMPARE(onDisk(), rows);
    if (signal == SIGKILL) {
        QCOMPARE(window.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 128 + signal);
        QCOMPARE(window.readAllStandardOutput(), QByteArray()); // no box
        // No line after the one in work was asked.
        QVERIFY(heldAsked());
    }
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], childFlag) == 0)
        return runWindow(argc, argv);
    QApplication app(argc, argv);
    TestWindowProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_process.moc"
