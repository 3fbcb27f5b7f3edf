/*
 * Runs the trajetix-batch executable as a child process against local fake distance-matrix
 * services, and checks what it sends, prints, exits with and leaves on disk. Each slot with a
 * _data twin is a Qt data-driven test, and init runs before every data row: it makes a fresh
 * temporary folder, writes a two-line address file and starts m_fake with its default handler.
 * Some tests replace that handler to delay answers, redirect or answer as the routes service. Data
 * rows hold placeholders such as %K, %D, %P, %H, %F, %T and %Q, which the test function replaces
 * with paths, ports and origins that exist only once the folder and the fakes do. Expected
 * messages are built from the English, Spanish, French or other text tables, so they follow those
 * tables rather than fixed strings.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QNetworkInterface>
#include <QTemporaryDir>

#include "CommandExpectations.h"
#include "CommandRunner.h"
#include "CommandTest.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "i18n/CodePage.h"
#include "i18n/CommandTexts.h"
#include "i18n/ServiceTexts.h"
#include "i18n/MessageSlots.h"

#include <atomic>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace trajetix;

// trajetix-batch as a user meets it before and after a run: where the key comes from and who
// can see it, where a redirect may take it, the files a run refuses to replace, the exit
// status and the closing lines, --quiet, and the language of the user's locale.

namespace {

// The executable under test; its path is fixed at build time through the TRAJETIX_BATCH_PATH
// macro, and every test runs it.
const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
// The key most tests pass. Several tests search for it in the process's command line, its standard
// error and the requests the fake receives.
const QString Key = QStringLiteral("SECRET-KEY-4711");

// The line that follows a command-line error (exit code 2). Tests append it to the expected error
// text; exitStatus compares its trimmed form with the last line of standard error.
const QString TryHelp = QStringLiteral("Try 'trajetix-batch --help'.\n");

// An address of this machine other than loopback, which nothing here listens on; 0.0.0.0
// where the machine has none (the system takes it for this machine, but the command cannot
// know that).
QString otherHostOfThisMachine()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("0.0.0.0");
}

} // namespace

// The test class. m_fake is recreated before every data row. Most tests run the command
// synchronously through runCommand or runCommandIn; keyNeverInTheArguments and exitStatus drive a
// QProcess themselves because they must act while it runs.
class TestCommandChecks : public CommandTest {
    Q_OBJECT
  private slots:
    void init();
    void keySources_data();
    void keySources();
    void keyFileErrors_data();
    void keyFileErrors();
    void keyNeverInTheArguments_data();
    void keyNeverInTheArguments();
    void clearTextEndpointWarning_data();
    void clearTextEndpointWarning();
    void redirects_data();
    void redirects();
    void reportNamesAnotherFile_data();
    void reportNamesAnotherFile();
    void resultFileThatIsNoResultFile_data();
    void resultFileThatIsNoResultFile();
    void swappedNamesLeaveBothFiles();
    void resumeCountsTheRefusedRowsItKeeps();
    void quietPrintsOnlyWarningsAndErrors_data();
    void quietPrintsOnlyWarningsAndErrors();
    void localeChoosesTheLanguage_data();
    void localeChoosesTheLanguage();
    void exitStatus_data();
    void exitStatus();

  private:
    // The fake service for the current data row. The next init replaces it, which also discards
    // any handler a test installed.
    std::unique_ptr<FakeDistanceMatrix> m_fake;
};

// Qt Test calls this before each data row of each test, so no row sees files or a handler left by
// another row.
void TestCommandChecks::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, and with it the previous row's
    // folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Two CR LF lines give two requests in a full run. keySources relies on this when it expects a
    // request count of 2.
    writeFile(addresses(), "a;b\r\nc;d\r\n");
    m_fake = std::make_unique<FakeDistanceMatrix>();
    // If the fake cannot start, the row fails and shows the fake's own error text.
    QVERIFY2(m_fake->start(), qPrintable(m_fake->errorString()));
    m_fake->setHandler(answerByOrigin);
}

// Each row names where the key comes from and what reaches the service. The row also gives the
// exact text expected from messageText: warnings first, then the closing success line.
void TestCommandChecks::keySources_data()
{
    QTest::addColumn<QStringList>("options"); // %K: the key file
    QTest::addColumn<QByteArray>("keyFile");  // "<none>": no key file
    QTest::addColumn<int>("keyFileMode");
    QTest::addColumn<QByteArray>("standardInput");
    QTest::addColumn<QString>("environmentKey"); // empty: TRAJETIX_API_KEY not set
    QTest::addColumn<QString>("sent");           // empty: nothing is sent
    QTest::addColumn<QString>("messages");       // %K: the key file

    const CommandTexts &texts = commandTexts(English);
    // The information line a successful run prints at the end. It closes the expected messages of
    // every row that sends a key.
    const QString success = information(messageSlots(English).msgdlgbtnProcessarSucesso);
    // Marker for "no key file". A byte array cannot use emptiness for this, because any content
    // could be written to the file.
    const QByteArray none = "<none>";
    const QString keyFile = QStringLiteral("%K");
    const QStringList fromFile{QStringLiteral("--key-file"), keyFile};
    const QStringList fromInput{QStringLiteral("--key"), QStringLiteral("-")};

    QTest::newRow("--key") << QStringList{QStringLiteral("--key"), QStringLiteral("OPTION-KEY")} << none
                           << 0600 << QByteArray() << QString() << QStringLiteral("OPTION-KEY") << success;
    // Only the first line of the file is the key; the second line is ignored.
    QTest::newRow("--key-file, LF") << fromFile << QByteArray("FILE-KEY\nsecond line\n") << 0600
                                    << QByteArray() << QString() << QStringLiteral("FILE-KEY") << success;
    // The CR LF ending is stripped, but the leading and trailing blanks stay part of the key. Mode
    // 0400 (owner may only read) draws no warning.
    QTest::newRow("--key-file, CR LF, blanks kept")
        << fromFile << QByteArray(" FILE KEY \r\n") << 0400 << QByteArray() << QString()
        << QStringLiteral(" FILE KEY ") << success;
    QTest::newRow("--key-file without a line end")
        << fromFile << QByteArray("FILE-KEY") << 0600 << QByteArray() << QString()
        << QStringLiteral("FILE-KEY") << success;
    // A read bit for others draws a warning that names the file and its octal mode. The key is
    // still used, so the success line follows the warning.
    QTest::newRow("--key-file readable by others")
        << fromFile << QByteArray("FILE-KEY\n") << 0644 << QByteArray() << QString()
        << QStringLiteral("FILE-KEY")
        << warning(texts.keyFileOpenToOthers.arg(keyFile, QStringLiteral("0644"))) + success;
    // A read bit for the group alone is enough for the same warning: 0640 is reported just like
    // 0644.
    QTest::newRow("--key-file readable by its group")
        << fromFile << QByteArray("FILE-KEY\n") << 0640 << QByteArray() << QString()
        << QStringLiteral("FILE-KEY")
        << warning(texts.keyFileOpenToOthers.arg(keyFile, QStringLiteral("0640"))) + success;
    // --key - reads the first line of standard input. As with a key file, the CR LF is stripped
    // and later lines are ignored.
    QTest::newRow("--key -") << fromInput << none << 0600 << QByteArray("INPUT-KEY\r\nmore\n") << QString()
                             << QStringLiteral("INPUT-KEY") << success;
    QTest::newRow("environment") << QStringList() << none << 0600 << QByteArray() << QStringLiteral("ENV-KEY")
                                 << QStringLiteral("ENV-KEY") << success;
    // --key wins even though --key-file comes before it on the command line and the environment
    // also holds a key. The order of sources is fixed, not taken from the argument order.
    QTest::newRow("--key before all others")
        << QStringList{QStringLiteral("--key-file"), keyFile, QStringLiteral("--key"),
                       QStringLiteral("OPTION-KEY")}
        << QByteArray("FILE-KEY\n") << 0600 << QByteArray() << QStringLiteral("ENV-KEY")
        << QStringLiteral("OPTION-KEY") << success;
    // --key - is listed before --key-file, yet the file's key is sent. Standard input and the
    // environment are not consulted.
    QTest::newRow("--key-file before --key - and the environment")
        << fromInput + fromFile << QByteArray("FILE-KEY\n") << 0600 << QByteArray("INPUT-KEY\n")
        << QStringLiteral("ENV-KEY") << QStringLiteral("FILE-KEY") << success;
    QTest::newRow("--key - before the environment")
        << fromInput << none << 0600 << QByteArray("INPUT-KEY\n") << QStringLiteral("ENV-KEY")
        << QStringLiteral("INPUT-KEY") << success;
    // --key - with empty input gives an empty key. The command does not fall back to
    // TRAJETIX_API_KEY: it warns, exits with 1 and sends nothing.
    QTest::newRow("--key - with nothing to read")
        << fromInput << none << 0600 << QByteArray() << QStringLiteral("ENV-KEY") << QString()
        << warning(messageSlots(English).msglblKeyApi);
    // An empty first line gives an empty key even though the second line holds one. The
    // environment key is again not used.
    QTest::newRow("--key-file with an empty first line")
        << fromFile << QByteArray("\nFILE-KEY\n") << 0600 << QByteArray() << QStringLiteral("ENV-KEY")
        << QString() << warning(messageSlots(English).msglblKeyApi);
}

void TestCommandChecks::keySources()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, keyFile);
    QFETCH(int, keyFileMode);
    QFETCH(QByteArray, standardInput);
    QFETCH(QString, environmentKey);
    QFETCH(QString, sent);
    QFETCH(QString, messages);
    const QString keyName = path(QStringLiteral("key"));
    // Mode is set after writing, so whatever mode writeFile creates the file with does not matter.
    if (keyFile != "<none>") {
        writeFile(keyName, keyFile);
        QCOMPARE(::chmod(qPrintable(keyName), mode_t(keyFileMode)), 0);
    }
    // Placeholders are replaced here because the temporary folder's path is known only after init.
    options.replaceInStrings(QStringLiteral("%K"), keyName);
    messages.replace(QStringLiteral("%K"), keyName);
    QProcessEnvironment environment = commandEnvironment();
    if (!environmentKey.isEmpty())
        environment.insert(QStringLiteral("TRAJETIX_API_KEY"), environmentKey);

    // --language en makes the output match the English tables used in the data. Standard input is
    // handed over in every row; only --key - reads it.
    const CommandResult run = runCommandIn(
        environment, Program,
        options + QStringList{QStringLiteral("--language"), QStringLiteral("en"),
                              QStringLiteral("--endpoint"), m_fake->endpoint(), addresses(), result()},
        standardInput);
    QVERIFY(!run.crashed);
    QCOMPARE(run.messageText(), messages);
    // A row that sends nothing must end with exit code 1 before any contact with the service.
    if (sent.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(m_fake->requestCount(), 0);
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // Two address lines, two requests. Each request carries the chosen key in its "key" query
    // parameter.
    QCOMPARE(m_fake->requestCount(), 2);
    for (const FakeRequest &request : m_fake->requests())
        QCOMPARE(request.queryValue(QStringLiteral("key")), sent);
    // Warnings may name the key file, but standard error must never contain the key itself.
    QVERIFY(!run.err.contains(sent.toUtf8()));
}

void TestCommandChecks::keyFileErrors_data()
{
    QTest::addColumn<QString>("name");     // in the test folder
    QTest::addColumn<QByteArray>("bytes"); // "<none>": the name leads to nothing
    QTest::addColumn<QString>("reason");

    const CommandTexts &texts = commandTexts(English);
    // The reasons are the system's texts for a missing path and for a directory. %K stands for the
    // file name and is replaced in keyFileErrors.
    QTest::newRow("missing") << QStringLiteral("no-key") << QByteArray("<none>")
                             << texts.keyFileUnreadable.arg(QStringLiteral("%K"),
                                                            QStringLiteral("No such file or directory"));
    // The name "." makes the key path the test folder itself, which the command cannot read as a
    // file.
    QTest::newRow("a folder") << QStringLiteral(".") << QByteArray("<none>")
                              << texts.keyFileUnreadable.arg(QStringLiteral("%K"),
                                                             QStringLiteral("Is a directory"));
    // 5000 bytes with no line end exceed the 4096-byte limit named in the message. The error is
    // reported instead of cutting the key.
    QTest::newRow("first line too long")
        << QStringLiteral("key") << QByteArray(5000, 'k')
        << texts.keyFileLineTooLong.arg(QStringLiteral("%K"), QStringLiteral("4096"));
}

void TestCommandChecks::keyFileErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString keyName = path(name);
    if (bytes != "<none>") {
        writeFile(keyName, bytes);
        // Mode 0600 keeps the permission warning out of standard error, so the error line is the
        // only output before TryHelp.
        QCOMPARE(::chmod(qPrintable(keyName), 0600), 0);
    }
    QProcessEnvironment environment = commandEnvironment();
    // A valid environment key is present, yet the run must still stop. An unreadable --key-file is
    // a command-line error (exit 2), not a reason to use another source.
    environment.insert(QStringLiteral("TRAJETIX_API_KEY"), Key);
    const CommandResult run = runCommandIn(
        environment, Program,
        {QStringLiteral("--key-file"), keyName, QStringLiteral("--language"), QStringLiteral("en"),
         QStringLiteral("--endpoint"), m_fake->endpoint(), addresses(), result()});
    // The run stops before any request is sent and before any result file is created.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errText(), error(QString(reason).replace(QStringLiteral("%K"), keyName)) + TryHelp);
    QCOMPARE(m_fake->requestCount(), 0);
    QVERIFY(!QFile::exists(result()));
}

void TestCommandChecks::keyNeverInTheArguments_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("visible");
    QTest::newRow("--key-file") << QStringLiteral("file") << false;
    QTest::newRow("--key -") << QStringLiteral("input") << false;
    QTest::newRow("TRAJETIX_API_KEY") << QStringLiteral("environment") << false;
    // What the others avoid: every user sees this one.
    QTest::newRow("--key") << QStringLiteral("option") << true;
}

void TestCommandChecks::keyNeverInTheArguments()
{
    QFETCH(QString, form);
    QFETCH(bool, visible);
    // The answer waits, so the command is still running when it is looked at.
    m_fake->setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        reply.delayMs = 1500;
        return reply;
    });
    // A single address line means exactly one request, which is the count waited for below.
    writeFile(addresses(), "a;b\r\n");
    const QString keyName = path(QStringLiteral("key"));
    writeFile(keyName, Key.toUtf8() + '\n');
    QCOMPARE(::chmod(qPrintable(keyName), 0600), 0);
    QProcessEnvironment environment = commandEnvironment();
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--endpoint"), m_fake->endpoint(),
                          addresses(), result()};
    if (form == u"file")
        arguments << QStringLiteral("--key-file") << keyName;
    else if (form == u"input")
        arguments << QStringLiteral("--key") << QStringLiteral("-");
    else if (form == u"environment")
        environment.insert(QStringLiteral("TRAJETIX_API_KEY"), Key);
    else
        arguments << QStringLiteral("--key") << Key;

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Program, arguments);
    QVERIFY(process.waitForStarted());
    // Standard input is written in every form but read only in the "input" form. Closing the write
    // channel gives the command end of file after the first line.
    process.write(Key.toUtf8() + '\n');
    process.closeWriteChannel();
    // Once the first request has arrived, the command has parsed its arguments and is waiting on
    // the delayed reply. Its argument list is therefore final. The wait is at most 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requestCount() == 1, 20000);
    const QString pid = QString::number(process.processId());
    // On Linux, /proc/<pid>/cmdline holds the process's arguments, separated by NUL bytes. Finding
    // the result path there confirms the right process is being read.
    const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.contains(result().toUtf8()));
    // -ww lifts the width limit, so a long argument list is not cut. args= prints the full command
    // without a header line.
    const CommandResult ps =
        runCommand(QStringLiteral("ps"), {QStringLiteral("-ww"), QStringLiteral("-o"),
                                          QStringLiteral("args="), QStringLiteral("-p"), pid});
    QVERIFY(ps.out.contains(result().toUtf8()));
    // The key may appear in either listing only in the --key form, where it is itself an argument.
    QCOMPARE(cmdline.contains(Key.toUtf8()), visible);
    QCOMPARE(ps.out.contains(Key.toUtf8()), visible);

    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    // Whatever the form, the key still reaches the service.
    QCOMPARE(m_fake->lastRequest().queryValue(QStringLiteral("key")), Key);
}

void TestCommandChecks::clearTextEndpointWarning_data()
{
    QTest::addColumn<QString>("endpoint"); // %P: the fake's port, %H: another address of this machine
    QTest::addColumn<bool>("warned");
    QTest::newRow("127.0.0.1") << QStringLiteral("http://127.0.0.1:%P/maps/api/distancematrix/json") << false;
    QTest::newRow("localhost") << QStringLiteral("http://localhost:%P/maps/api/distancematrix/json") << false;
    QTest::newRow("another host") << QStringLiteral("http://%H:%P/maps/api/distancematrix/json") << true;
}

// Checks that the command warns once, at the start, when the key would travel in clear text to a
// host other than loopback, and that the run continues either way.
void TestCommandChecks::clearTextEndpointWarning()
{
    QFETCH(QString, endpoint);
    QFETCH(bool, warned);
    // The host is computed in every row because the expected warning text uses it. Loopback rows
    // check that this warning is absent.
    const QString host = otherHostOfThisMachine();
    endpoint.replace(QStringLiteral("%P"), QString::number(m_fake->port()))
        .replace(QStringLiteral("%H"), host);
    // --no-retry means a line whose request fails is not tried again. A single line can therefore
    // only be answered or refused.
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--key"), Key, QStringLiteral("--language"), QStringLiteral("en"),
                             QStringLiteral("--no-retry"), QStringLiteral("--endpoint"), endpoint,
                             addresses(), result()});
    const QString expected = warning(commandTexts(English).keyInClear.arg(
        QStringLiteral("http://%1:%2").arg(host, QString::number(m_fake->port()))));
    // Where warned, the warning is the first line of standard error, and it appears exactly once
    // even though two lines are sent.
    QCOMPARE(run.errText().startsWith(expected), warned);
    QCOMPARE(run.errText().count(expected), warned ? 1 : 0);
    // The run goes on either way: every line gets its row, whether the service answered.
    QCOMPARE(readFile(result()).count("\r\n"), 2);
    // Whether the fake is reached through the other address is not fixed, so the expected exit
    // code follows the request count: both requests answered gives 0; otherwise refused rows are
    // left, which gives 3.
    QCOMPARE(run.exitCode, m_fake->requestCount() == 2 ? 0 : 3);
}

void TestCommandChecks::redirects_data()
{
    QTest::addColumn<bool>("fromHttps");   // the endpoint's service
    QTest::addColumn<bool>("toHttps");     // a second service on another port
    QTest::addColumn<QString>("location"); // %F: the endpoint's origin, %T: the other's, %Q: the query
    QTest::addColumn<int>("redirects");    // answered with the redirect this often, then the route
    QTest::addColumn<bool>("followed");    // the line is answered
    QTest::addColumn<int>("fromRequests");
    QTest::addColumn<int>("toRequests"); // the key reaches the other service only this often

    const QString toSelf = QStringLiteral("%F/moved?%Q");
    const QString toOther = QStringLiteral("%T/maps/api/distancematrix/json?%Q");
    // One redirect within the same origin, then the route: two requests to "from" and none to
    // "to".
    QTest::newRow("same scheme, host and port") << false << false << toSelf << 1 << true << 2 << 0;
    // A Location header holding only a path resolves against the endpoint's own origin, so it is
    // followed like the row above.
    QTest::newRow("a path without the host")
        << false << false << QStringLiteral("/moved?%Q") << 1 << true << 2 << 0;
    // With five redirects, calls 0 to 4 redirect and call 5 answers, so six requests are made and
    // the row is found.
    QTest::newRow("five in a row") << false << false << toSelf << 5 << true << 6 << 0;
    // With six redirects, the sixth is not followed after six requests, and the row is refused.
    // Five redirects is the largest number followed.
    QTest::newRow("six in a row") << false << false << toSelf << 6 << false << 6 << 0;
    // A different port on the same host counts as another origin. The redirect is not followed,
    // and the key never reaches "to".
    QTest::newRow("another port") << false << false << toOther << 1 << false << 1 << 0;
    // Same port but a differently spelled host: still not followed.
    QTest::newRow("another host") << false << false << QStringLiteral("http://localhost:%P/moved?%Q") << 1
                                  << false << 1 << 0;
    // The one change of origin that is followed: http to https on the same host. The key reaches
    // "to" once.
    QTest::newRow("http to https on the same host") << false << true << toOther << 1 << true << 1 << 1;
    // Moving from https down to http is refused.
    QTest::newRow("https to http") << true << false << toOther << 1 << false << 1 << 0;
}

void TestCommandChecks::redirects()
{
    QFETCH(bool, fromHttps);
    QFETCH(bool, toHttps);
    QFETCH(QString, location);
    QFETCH(int, redirects);
    QFETCH(bool, followed);
    QFETCH(int, fromRequests);
    QFETCH(int, toRequests);
    using Scheme = FakeDistanceMatrix::Scheme;
    // Two separate fakes stand in for the two origins; m_fake is not used here. "from" is the
    // endpoint given to the command, and "to" can only be reached through a redirect.
    FakeDistanceMatrix from;
    FakeDistanceMatrix to;
    QVERIFY2(from.start(fromHttps ? Scheme::Https : Scheme::Http), qPrintable(from.errorString()));
    QVERIFY2(to.start(toHttps ? Scheme::Https : Scheme::Http), qPrintable(to.errorString()));
    // %P becomes from's port, so the "another host" row keeps the port and changes only the host's
    // spelling.
    location.replace(QStringLiteral("%F"), from.origin())
        .replace(QStringLiteral("%T"), to.origin())
        .replace(QStringLiteral("%P"), QString::number(from.port()));
    // fetch_add returns the count before this call. Calls 0 to redirects-1 therefore get the
    // redirect, and later calls the normal answer. The counter is shared and atomic so every call
    // the fake makes counts on one value.
    auto answered = std::make_shared<std::atomic_int>(0);
    from.setHandler([location, redirects, answered](const FakeRequest &request) {
        if (answered->fetch_add(1) >= redirects)
            return FakeDistanceMatrix::defaultHandler(request);
        // %Q carries the original raw query into the Location. A followed redirect still sends the
        // key and the addresses.
        return FakeReply::redirect(
            QString(location).replace(QStringLiteral("%Q"), QString::fromLatin1(request.rawQuery)).toUtf8());
    });
    writeFile(addresses(), "a;b\r\n");
    QStringList options{QStringLiteral("--key"),      Key,
                        QStringLiteral("--no-retry"), QStringLiteral("--quiet"),
                        QStringLiteral("--language"), QStringLiteral("en"),
                        QStringLiteral("--endpoint"), from.endpoint()};
    // At most one side uses https in these rows. The CA file passed is that side's, so the command
    // can verify the fake's certificate.
    if (fromHttps || toHttps)
        options << QStringLiteral("--ca-file") << (fromHttps ? from.caFile() : to.caFile());
    const CommandResult run = runCommand(Program, options + QStringList{addresses(), result()});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, followed ? 0 : 3);
    // A refused row is written in English because --language en is given.
    QCOMPARE(readFile(result()), followed ? foundRow("a", "b") : refusedRow("a;b", English));
    QCOMPARE(from.requestCount(), fromRequests);
    QCOMPARE(to.requestCount(), toRequests);
    // Even across redirects, the key never appears in standard error.
    QVERIFY(!run.err.contains(Key.toUtf8()));
}

void TestCommandChecks::reportNamesAnotherFile_data()
{
    // Each row points --report at a path. Most rows spell the address file or the result file in a
    // different way, and the command must spot them all.
    QTest::addColumn<QString>("report");          // %D: the test folder
    QTest::addColumn<QByteArray>("resultBefore"); // "<none>": no result file yet
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("clash"); // "address", "result" or empty

    const QByteArray rows = foundRow("a", "b");
    const QByteArray none = "<none>";
    QTest::newRow("the address file")
        << QStringLiteral("%D/addresses.csv") << none << QStringList() << QStringLiteral("address");
    QTest::newRow("the address file through ./ and ..")
        << QStringLiteral("%D/./sub/../addresses.csv") << none << QStringList() << QStringLiteral("address");
    QTest::newRow("the address file through a symbolic link")
        << QStringLiteral("%D/symlink-to-addresses") << none << QStringList() << QStringLiteral("address");
    // A hard link shares the address file's inode, so comparing path text alone would miss it.
    QTest::newRow("the address file through a hard link")
        << QStringLiteral("%D/hardlink-to-addresses") << none << QStringList() << QStringLiteral("address");
    QTest::newRow("the result file") << QStringLiteral("%D/result.csv") << rows << QStringList()
                                     << QStringLiteral("result");
    // linked-inner is a symbolic link to sub/inner. Resolved through the link, linked-inner/.. is
    // sub and ../.. is the test folder, so the path names result.csv. Read as plain text, it would
    // point one folder above instead.
    QTest::newRow("the result file through a linked folder")
        << QStringLiteral("%D/linked-inner/../../result.csv") << rows << QStringList()
        << QStringLiteral("result");
    // The result file does not exist yet, so the check cannot compare existing files. The path
    // itself must still be recognised.
    QTest::newRow("the result file, not made yet, spelled otherwise")
        << QStringLiteral("%D/sub/../result.csv") << none << QStringList() << QStringLiteral("result");
    // The check still applies with --resume, where the result file is read as well as written.
    QTest::newRow("the result file of --resume")
        << QStringLiteral("%D/result.csv") << rows << QStringList{QStringLiteral("--resume")}
        << QStringLiteral("result");
    // The check still applies with --estimate.
    QTest::newRow("the address file with --estimate")
        << QStringLiteral("%D/addresses.csv") << none << QStringList{QStringLiteral("--estimate")}
        << QStringLiteral("address");
    // A separate report file is accepted; the run succeeds and writes a JSON report starting with
    // '{'.
    QTest::newRow("a file of its own")
        << QStringLiteral("%D/report.json") << rows << QStringList() << QString();
}

void TestCommandChecks::reportNamesAnotherFile()
{
    QFETCH(QString, report);
    QFETCH(QByteArray, resultBefore);
    QFETCH(QStringList, options);
    QFETCH(QString, clash);
    const QString d = m_dir->path();
    // Builds the folders and links that the data rows' spellings rely on, in a fresh folder for
    // each row.
    QVERIFY(QDir(d).mkpath(QStringLiteral("sub/inner")));
    QVERIFY(QFile::link(d + QStringLiteral("/sub/inner"), d + QStringLiteral("/linked-inner")));
    QVERIFY(QFile::link(addresses(), d + QStringLiteral("/symlink-to-addresses")));
    // POSIX link() makes the hard link; it returns 0 on success.
    QCOMPARE(::link(qPrintable(addresses()), qPrintable(d + QStringLiteral("/hardlink-to-addresses"))), 0);
    if (resultBefore != "<none>")
        writeFile(result(), resultBefore);
    // Kept so the test can show that a refused run leaves the address file byte for byte as it
    // was.
    const QByteArray addressesBefore = readFile(addresses());
    report.replace(QStringLiteral("%D"), d);

    const CommandResult run =
        runCommand(Program, options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                                  QStringLiteral("en"), QStringLiteral("--report"), report,
                                                  QStringLiteral("--endpoint"), m_fake->endpoint(),
                                                  addresses(), result()});
    QVERIFY(!run.crashed);
    // No clash: the report is written like any other file.
    if (clash.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        QVERIFY(readFile(report).startsWith('{'));
        return;
    }
    const CommandTexts &texts = commandTexts(English);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errText(),
             error((clash == u"address" ? texts.reportIsAddressFile : texts.reportIsResultFile).arg(report)) +
                 TryHelp);
    // The refusal comes before any progress output and before any request.
    QVERIFY(run.out.isEmpty());
    QCOMPARE(m_fake->requestCount(), 0);
    QCOMPARE(readFile(addresses()), addressesBefore);
    // Where no result file existed, the expected value is readFile's "<missing>" text, so the
    // refused run must not have created the file.
    QCOMPARE(readFile(result()), resultBefore == "<none>" ? QByteArray("<missing>") : resultBefore);
}

void TestCommandChecks::resultFileThatIsNoResultFile_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file yet
    QTest::addColumn<QStringList>("options");
    // The value is the 1-based line number named in the error, or 0 where the command is expected
    // to overwrite the file.
    QTest::addColumn<int>("notARowAt"); // 0: the file is replaced

    // A row as the command writes it: two addresses, a distance and a duration, separated by ';'
    // and ended by CR LF.
    const QByteArray row = "x, Brasil;y, Brasil;1 km;2 min\r\n";
    QTest::newRow("no file yet") << QByteArray("<none>") << QStringList() << 0;
    QTest::newRow("an empty file") << QByteArray() << QStringList() << 0;
    // A refused row in German still counts as a row, so a result written in another language can
    // be replaced.
    QTest::newRow("an earlier result") << row + refusedRow("c;d", German) << QStringList() << 0;
    // A file with leading bytes before its rows is still taken for an earlier result.
    QTest::newRow("an earlier result in UTF-8") << "\xEF\xBB\xBF" + row << QStringList() << 0;
    // Two fields per line is an address line, not a row, so the first line is reported.
    QTest::newRow("address lines") << QByteArray("Rua A;Rua B\r\nRua C;Rua D\r\n") << QStringList() << 1;
    QTest::newRow("a line that is no row after rows") << row + row + "a;b;c\r\n" << QStringList() << 3;
    QTest::newRow("one address line without line end") << QByteArray("Rua A;Rua B") << QStringList() << 1;
    // --force overwrites the file even though it holds no rows.
    QTest::newRow("address lines, --force")
        << QByteArray("Rua A;Rua B\r\n") << QStringList{QStringLiteral("--force")} << 0;
}

void TestCommandChecks::resultFileThatIsNoResultFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, options);
    QFETCH(int, notARowAt);
    if (before != "<none>")
        writeFile(result(), before);
    const CommandResult run =
        runCommand(Program, options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                                  QStringLiteral("es"), QStringLiteral("--endpoint"),
                                                  m_fake->endpoint(), addresses(), result()});
    QVERIFY(!run.crashed);
    // An accepted file is overwritten with the new rows; nothing is appended to it.
    if (notARowAt == 0) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(result()), foundRow("a", "b") + foundRow("c", "d"));
        return;
    }
    // The file is checked before any request; a refusal leaves it unchanged and exits with 1.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errText(),
             error(commandTexts(Spanish).notAResultFile.arg(result(), QString::number(notARowAt))));
    QCOMPARE(readFile(result()), before);
    QCOMPARE(m_fake->requestCount(), 0);
}

void TestCommandChecks::swappedNamesLeaveBothFiles()
{
    // The result of an earlier run given first, the address file second.
    const QByteArray rows = foundRow("a", "b") + foundRow("c", "d");
    writeFile(result(), rows);
    const CommandResult run = runCommand(Program, {QStringLiteral("--key"), Key, QStringLiteral("--endpoint"),
                                                   m_fake->endpoint(), result(), addresses()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errText().contains(addresses()), run.err.constData());
    QCOMPARE(readFile(addresses()), QByteArray("a;b\r\nc;d\r\n"));
    QCOMPARE(readFile(result()), rows);
    QCOMPARE(m_fake->requestCount(), 0);
}

void TestCommandChecks::resumeCountsTheRefusedRowsItKeeps()
{
    // Refused rows of the first run stay in the file: the resumed run ends with them counted.
    writeFile(addresses(), "a;b\r\nc;d\r\ne;f\r\ng;h\r\n");
    writeFile(result(), refusedRow("a;b", English) + foundRow("c", "d") + refusedRow("e;f", Portuguese));
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--resume"), QStringLiteral("--quiet"), QStringLiteral("--key"),
                             Key, QStringLiteral("--language"), QStringLiteral("fr"),
                             QStringLiteral("--endpoint"), m_fake->endpoint(), addresses(), result()});
    // Only g;h is still open, so one request is sent. The two kept refused rows leave exit code 3,
    // and the count warning, in French, says 2.
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.errText(), warning(commandTexts(French).refusedRowsLeft.arg(2)));
    QCOMPARE(m_fake->requestCount(), 1);
}

// With --quiet, standard output stays empty and only warnings and errors reach standard error.
// Each row gives the exact text and the exit code.
void TestCommandChecks::quietPrintsOnlyWarningsAndErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("exitCode");

    const MessageSlots &en = messageSlots(English);
    const CommandTexts &texts = commandTexts(English);
    // A line that is not found still has its answer, so nothing is printed and the exit code is 0.
    QTest::newRow("every line found")
        << QStringList() << QByteArray("a;b\r\nnotfound;c\r\n") << QString() << 0;
    // The service's refusal text is passed on as a warning, followed by the count of refused rows
    // left, and the run ends with 3.
    QTest::newRow("a refusal") << QStringList() << QByteArray("a;b\r\nrefused;c\r\n")
                               << warning(QStringLiteral("The provided API key is invalid.")) +
                                      warning(texts.refusedRowsLeft.arg(1))
                               << 3;
    // The line that gets no answer prints an error, and with --no-retry it is left refused, so the
    // run ends with 3.
    QTest::newRow("no answer") << QStringList{QStringLiteral("--no-retry")} << QByteArray("drop;c\r\na;b\r\n")
                               << error(en.msgdlgbtnProcessarErro2) + warning(texts.refusedRowsLeft.arg(1))
                               << 3;
    // An answer the command cannot read ends the run with 1, without a count of refused rows.
    QTest::newRow("unreadable answer")
        << QStringList{QStringLiteral("--no-retry")} << QByteArray("a;b\r\nbroken;c\r\n")
        << error(en.msgdlgbtnProcessarErroArg3) << 1;
    // Walking mode goes through the routes service, whose notice is a warning and so is still
    // printed with --quiet.
    QTest::newRow("walking: the notice")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("walking")} << QByteArray("a;b\r\n")
        << warning(serviceTexts(English).betaNoticeWalking) << 0;
    // An empty --key value gives the key warning and exit code 1.
    QTest::newRow("an empty key") << QStringList{QStringLiteral("--key"), QString()} << QByteArray("a;b\r\n")
                                  << warning(en.msglblKeyApi) << 1;
}

void TestCommandChecks::quietPrintsOnlyWarningsAndErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, lines);
    QFETCH(QString, messages);
    QFETCH(int, exitCode);
    writeFile(addresses(), lines);
    // Only the walking row uses the routes service. That row's handler and endpoint are switched
    // to match.
    const bool routes = options.contains(QStringLiteral("walking"));
    if (routes)
        m_fake->setHandler([](const FakeRequest &request) { return FakeRoutes::answer(request); });
    const CommandResult run = runCommand(
        Program,
        QStringList{QStringLiteral("--key"), Key} + options +
            QStringList{QStringLiteral("--quiet"), QStringLiteral("--language"), QStringLiteral("en"),
                        QStringLiteral("--service"),
                        routes ? QStringLiteral("routes") : QStringLiteral("distance-matrix"),
                        QStringLiteral("--endpoint"), routes ? m_fake->routesEndpoint() : m_fake->endpoint(),
                        addresses(), result()});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.errText(), messages);
    QVERIFY(run.out.isEmpty());
}

void TestCommandChecks::localeChoosesTheLanguage_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("language");
    // LANG alone selects German.
    QTest::newRow("LANG") << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << QStringList() << int(German);
    // LANGUAGE outranks LC_ALL. Its list is read in order: "it" has no table, so "uk" is taken.
    QTest::newRow("LANGUAGE before LC_ALL")
        << QStringList{QStringLiteral("LANGUAGE=it:uk"), QStringLiteral("LC_ALL=fr_FR.UTF-8")}
        << QStringList() << int(Ukrainian);
    QTest::newRow("--language before the locale")
        << QStringList{QStringLiteral("LANG=de_DE.UTF-8")}
        << QStringList{QStringLiteral("--language"), QStringLiteral("es")} << int(Spanish);
    // A language without a table falls back to Portuguese.
    QTest::newRow("a locale of another language")
        << QStringList{QStringLiteral("LANG=it_IT.UTF-8")} << QStringList() << int(Portuguese);
}

void TestCommandChecks::localeChoosesTheLanguage()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, options);
    QFETCH(int, language);
    QProcessEnvironment environment = commandEnvironment();
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // A line the service does not find puts the chosen language's text in the result row as well
    // as in the closing message.
    writeFile(addresses(), "notfound;b\r\n");
    const CommandResult run =
        runCommandIn(environment, Program,
                     options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--endpoint"),
                                           m_fake->endpoint(), addresses(), result()});
    QCOMPARE(run.exitCode, 0);
    // The closing message and the row's text.
    const MessageSlots &texts = messageSlots(language);
    QCOMPARE(run.messageText(), information(texts.msgdlgbtnProcessarSucesso));
    // The row text is written through codepage::encode and fills both the distance and the
    // duration fields.
    const QByteArray notFound = codepage::encode(texts.msgdlgbtnProcessarErroArg1);
    QCOMPARE(readFile(result()), "notfound;b;" + notFound + ';' + notFound + "\r\n");
}

void TestCommandChecks::exitStatus_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("lines");
    // The signal is sent once the first request has arrived; 0 means none is sent.
    QTest::addColumn<int>("signal"); // sent once the first request is in; 0: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastLine"); // of standard error, with --quiet; empty: nothing printed

    const MessageSlots &en = messageSlots(English);
    const CommandTexts &texts = commandTexts(English);
    const QByteArray found = "a;b\r\nnotfound;c\r\n";
    QTest::newRow("0: every row found or not found") << QStringList() << found << 0 << 0 << QString();
    // A key of one blank is treated like an empty one: the run is refused before it starts.
    QTest::newRow("1: refused before it starts")
        << QStringList{QStringLiteral("--key"), QStringLiteral(" ")} << found << 0 << 1
        << QStringLiteral("Warning: ") + en.msglblKeyApi;
    QTest::newRow("1: ended by an answer it cannot read")
        << QStringList{QStringLiteral("--no-retry")} << QByteArray("a;b\r\nbroken;c\r\n") << 0 << 1
        << QStringLiteral("Error: ") + en.msgdlgbtnProcessarErroArg3;
    // Writing to /dev/full fails with the system's no-space error. That error, prefixed with the
    // path, is the last line, and the exit code is 1.
    QTest::newRow("1: a file it cannot write")
        << QStringList{QStringLiteral("--report"), QStringLiteral("/dev/full")} << found << 0 << 1
        << QStringLiteral("/dev/full: No space left on device");
    // --jobs 0 is a command-line error. The last non-empty line is TryHelp without its newline.
    QTest::newRow("2: wrong command line")
        << QStringList{QStringLiteral("--jobs"), QStringLiteral("0")} << found << 0 << 2 << TryHelp.trimmed();
    QTest::newRow("3: refused rows left") << QStringList() << QByteArray("a;b\r\nrefused;c\r\n") << 0 << 3
                                          << QStringLiteral("Warning: ") + texts.refusedRowsLeft.arg(1);
    // 130 is 128 plus SIGINT (2). The command stops itself, with a notice that a resumed run
    // continues.
    QTest::newRow("130: Ctrl-C") << QStringList() << found << int(SIGINT) << 130
                                 << QStringLiteral("Warning: ") + texts.stoppedResumeGoesOn;
    // 143 is 128 plus SIGTERM (15), with the same notice.
    QTest::newRow("143: SIGTERM") << QStringList() << found << int(SIGTERM) << 143
                                  << QStringLiteral("Warning: ") + texts.stoppedResumeGoesOn;
}

void TestCommandChecks::exitStatus()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, lines);
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, lastLine);
    writeFile(addresses(), lines);
    // The 500 ms delay keeps a request open, so the signal arrives mid-run.
    if (signal != 0)
        m_fake->setHandler([](const FakeRequest &request) {
            FakeReply reply = answerByOrigin(request);
            reply.delayMs = 500;
            return reply;
        });
    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, QStringList{QStringLiteral("--key"), Key} + options +
                               QStringList{QStringLiteral("--quiet"), QStringLiteral("--language"),
                                           QStringLiteral("en"), QStringLiteral("--endpoint"),
                                           m_fake->endpoint(), addresses(), result()});
    QVERIFY(process.waitForStarted());
    if (signal != 0) {
        // Waiting for the first request means the signal reaches a command that has started
        // working.
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->requestCount() >= 1, 20000);
        ::kill(pid_t(process.processId()), signal);
    }
    QVERIFY(process.waitForFinished(20000));
    // NormalExit shows the command handled the signal and exited with its own code, rather than
    // being killed by it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QStringList errLines =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(errLines.value(errLines.size() - 1), lastLine);
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCommandChecks)
#include "test_command_checks.moc"
