/*
 * Runs the trajetix-batch command as a child process and checks its exit code, its standard error
 * messages and the exact bytes of the result file it writes. QtTest calls init before every test
 * row, so each row gets a fresh temporary folder holding a two-line address file. Tests that need
 * answers start a local FakeDistanceMatrix, give it a handler that picks a reply from the
 * request's origin, and pass its address through --endpoint. The fake records every request and
 * connection, so tests can check the query, the key header, connection reuse and pacing. The exit
 * codes checked are 0 for a clean run, 1 for a refused or stopped run, 2 for a command-line error,
 * 3 for a finished run with refused rows and 130 after an interrupt.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include "CommandRunner.h"
#include "CommandTest.h"
#include "about/ProgramInfo.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "fake_service/FakeRoutes.h"
#include "i18n/CommandTexts.h"
#include "i18n/ServiceTexts.h"
#include "i18n/MessageSlots.h"

#include <csignal>

using namespace trajetix;

// Registers FakeReply with the meta-type system, so routesRetries_data can declare a QTest column
// holding a list of replies.
Q_DECLARE_METATYPE(trajetix::FakeReply)

namespace {

// The path to the built command is fixed at build time; savedKeyIsUsedWithoutKeyOption runs a copy
// of it from another folder.
const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
// The tests check that this value never shows in standard error, in a request's target or in a
// request's body; only the key header may carry it.
const QString Key = QStringLiteral("SECRET-KEY-4711");

// The line a run that reached its end with refused rows ends with.
QString refusedRowsLine(int language, int rows)
{
    // The count fills the text's %1, so refusedRowsLine(English, 2) gives "Warning: ", the English
    // refused-rows text with 2 in place, and a newline. In these tests it always ends the messages
    // of a run that exits with 3.
    return QStringLiteral("Warning: ") + commandTexts(language).refusedRowsLeft.arg(rows) + u'\n';
}

// A loopback port with nobody listening: every request to it fails to connect.
quint16 closedPort()
{
    // Listening on the loopback address lets the system choose a free port; qFatal stops the whole
    // test program if none can be had.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("no loopback port");
    return server.serverPort(); // closed when the server goes
}

} // namespace

// Each private slot is one test, and a slot with a _data twin runs once per row that the twin
// adds. The folder m_dir and helpers such as path, writeFile, readFile, runCommand and
// commandEnvironment are used from CommandTest.
class TestBatchCommand : public CommandTest {
    Q_OBJECT
  private slots:
    void init();
    void commandLineErrors_data();
    void commandLineErrors();
    void helpAndVersion();
    void refusedRuns_data();
    void refusedRuns();
    void failedRequestsStillGiveRows();
    void rowsFromTheService_data();
    void rowsFromTheService();
    void requestCarriesKeyModeAndPair_data();
    void requestCarriesKeyModeAndPair();
    void savedKeyIsUsedWithoutKeyOption();
    void httpsNeedsTrustedCertificate();
    void jobsWriteTheSameRows_data();
    void jobsWriteTheSameRows();
    void unreadableAnswerUnderJobs_data();
    void unreadableAnswerUnderJobs();
    void connectionsPerJob_data();
    void connectionsPerJob();
    void interruptKeepsRowsWritten_data();
    void interruptKeepsRowsWritten();
    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();
    void routesRows_data();
    void routesRows();
    void routesRequestAndHiddenKey();
    void routesRetries_data();
    void routesRetries();
    void rateHoldsRequestsBack_data();
    void rateHoldsRequestsBack();
};

// QtTest calls this before every test function and before every data row. Replacing m_dir lets the
// old QTemporaryDir delete the previous folder, so no row sees files left by another.
void TestBatchCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This is the default input for tests that write none of their own: two lines, "a;b" and
    // "c;d", each ending in CRLF. Expectations of two requests, or of refusedRowsLine(..., 2),
    // rest on these two lines.
    writeFile(path(QStringLiteral("addresses.csv")), QByteArray("a;b\r\nc;d\r\n"));
}

// Each row gives the arguments and a piece of text that the error line must contain. The data
// function runs before init has made the row's folder, so paths are written with %D and filled in
// by the test.
void TestBatchCommand::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments"); // %D stands for the test folder
    QTest::addColumn<QString>("says");

    const QString a = QStringLiteral("%D/addresses.csv");
    const QString r = QStringLiteral("%D/result.csv");
    // These three rows give zero, one and three positional files; anything other than exactly two
    // must be refused with the same usage text.
    QTest::addRow("no files") << QStringList{QStringLiteral("--key"), Key}
                              << QStringLiteral("ADDRESS_FILE and RESULT_FILE");
    QTest::addRow("one file") << QStringList{QStringLiteral("--key"), Key, a}
                              << QStringLiteral("ADDRESS_FILE and RESULT_FILE");
    QTest::addRow("three files") << QStringList{QStringLiteral("--key"), Key, a, r, r}
                                 << QStringLiteral("ADDRESS_FILE and RESULT_FILE");
    QTest::addRow("unknown option") << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--fast"), a,
                                                   r}
                                    << QStringLiteral("fast");
    QTest::addRow("unknown mode") << QStringList{QStringLiteral("--key"),  Key, QStringLiteral("--mode"),
                                                 QStringLiteral("flying"), a,   r}
                                  << QStringLiteral("flying");
    QTest::addRow("unknown language")
        << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"), QStringLiteral("it"), a, r}
        << QStringLiteral("'it'");
    QTest::addRow("endpoint not http") << QStringList{QStringLiteral("--key"),
                                                      Key,
                                                      QStringLiteral("--endpoint"),
                                                      QStringLiteral("ftp://127.0.0.1/x"),
                                                      a,
                                                      r}
                                       << QStringLiteral("endpoint");
    QTest::addRow("endpoint not an address")
        << QStringList{QStringLiteral("--key"),   Key, QStringLiteral("--endpoint"),
                       QStringLiteral("nowhere"), a,   r}
        << QStringLiteral("endpoint");
    // This endpoint carries a key in its query, and commandLineErrors also checks that the key is
    // not echoed in the error.
    QTest::addRow("endpoint with a query") << QStringList{QStringLiteral("--endpoint"),
                                                          QStringLiteral("http://127.0.0.1:1/x?key=") + Key,
                                                          QStringLiteral("--key"),
                                                          Key,
                                                          a,
                                                          r}
                                           << QStringLiteral("endpoint");
    // none.pem is never written, so the CA file cannot be read.
    QTest::addRow("CA file missing")
        << QStringList{QStringLiteral("--key"),       Key, QStringLiteral("--ca-file"),
                       QStringLiteral("%D/none.pem"), a,   r}
        << QStringLiteral("none.pem");
    // --key is the last argument, so it has no value at all.
    QTest::addRow("key without value")
        << QStringList{a, r, QStringLiteral("--key")} << QStringLiteral("--key");
    // The parser would take the next option for the value.
    QTest::addRow("mode followed by an option")
        << QStringList{QStringLiteral("--key"),   Key, QStringLiteral("--mode"),
                       QStringLiteral("--quiet"), a,   r}
        << QStringLiteral("Missing value after '--mode'.");
    QTest::addRow("mode last") << QStringList{QStringLiteral("--key"), Key, a, r, QStringLiteral("--mode")}
                               << QStringLiteral("Missing value after '--mode'.");
    QTest::addRow("report followed by the end of options")
        << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--report"), QStringLiteral("--"), a, r}
        << QStringLiteral("Missing value after '--report'.");
    // --help is accepted (see helpAndVersion), but --help-all must be refused as an unknown
    // option.
    QTest::addRow("--help-all is no option")
        << QStringList{QStringLiteral("--help-all")} << QStringLiteral("help-all");
    QTest::addRow("unknown service")
        << QStringList{QStringLiteral("--key"),      Key, QStringLiteral("--service"),
                       QStringLiteral("directions"), a,   r}
        << QStringLiteral("'directions'");
    // A rate of zero, a negative rate given in the --rate= form, and a rate that is not a number
    // must all be refused, and the error must name rate.
    QTest::addRow("rate 0") << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--rate"),
                                           QStringLiteral("0"),     a,   r}
                            << QStringLiteral("rate");
    QTest::addRow("negative rate") << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--rate=-5"),
                                                  a, r}
                                   << QStringLiteral("rate");
    QTest::addRow("rate not a number")
        << QStringList{QStringLiteral("--key"), Key, QStringLiteral("--rate"), QStringLiteral("fast"), a, r}
        << QStringLiteral("rate");
    // Adds six rows, named for example "jobs '33'". 0, -1, 33, a word, a fraction and an empty
    // value are all refused, while 1, 4 and 8 are accepted by other tests.
    for (const char *jobs : {"0", "33", "-1", "four", "2.5", ""})
        QTest::addRow("jobs '%s'", jobs)
            << QStringList{QStringLiteral("--key"),   Key, QStringLiteral("--jobs"),
                           QString::fromLatin1(jobs), a,   r}
            << QStringLiteral("--jobs");
}

void TestBatchCommand::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    // Puts the real folder in place of %D; the data function could not know this folder.
    arguments.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    // runCommand starts the program and collects its exit code, its crash flag and both output
    // streams.
    const CommandResult result = runCommand(Program, arguments);
    QVERIFY(!result.crashed);
    // Every argument error exits with 2, which keeps it apart from refused runs (1) and finished
    // runs with refused rows (3).
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.errText().startsWith(QStringLiteral("Error: ")), result.err.constData());
    QVERIFY2(result.errText().contains(says), result.err.constData());
    // The key must not appear even in the "endpoint with a query" row, where it was part of a
    // rejected argument.
    QVERIFY(!result.errText().contains(Key));
    QVERIFY(result.out.isEmpty());
    // An argument error must be found before the result file is created.
    QVERIFY(!QFile::exists(path(QStringLiteral("result.csv"))));
}

void TestBatchCommand::helpAndVersion()
{
    // Help is printed on standard output with exit code 0.
    const CommandResult help = runCommand(Program, {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *option : {"--key", "--key-file", "--mode", "--language", "--service", "--rate",
                               "--endpoint", "--ca-file", "--jobs", "--quiet", "--force", "--help",
                               "--version", "ADDRESS_FILE", "RESULT_FILE", "TRAJETIX_API_KEY"})
        QVERIFY2(help.out.contains(option), option);
    // The command's name, not the path it was started by.
    QVERIFY2(help.out.startsWith("Usage: trajetix-batch [options] ADDRESS_FILE RESULT_FILE\n"),
             help.out.constData());
    // The size is counted in bytes of UTF-8 output, so no help line may pass 80 bytes.
    for (const QByteArray &line : help.out.split('\n'))
        QVERIFY2(line.size() <= 80, line.constData());
    // Three examples to end with: a plain run with the key from the environment, a big run,
    // and a resumed run with its retry of refused rows. No example puts a key on the command line.
    const QByteArray examples = help.out.mid(help.out.indexOf("\nExamples:\n"));
    QVERIFY2(examples.size() > 1, help.out.constData());
    // Only lines that invoke the command are kept, so descriptions and blank lines drop out. The
    // usage line comes before the heading, so it is not counted.
    QList<QByteArray> runs = examples.split('\n');
    runs.removeIf([](const QByteArray &line) { return !line.contains("trajetix-batch "); });
    // Five command lines: one for the plain run, two for the big run and two for the resumed run.
    // The checks below rely on this order.
    QCOMPARE(runs.size(), 5);
    const qsizetype first = examples.indexOf(runs.at(0));
    // The text from the first command line up to the second must mention the environment variable,
    // so the plain example takes its key from there.
    QVERIFY(examples.mid(first, examples.indexOf(runs.at(1)) - first).contains("TRAJETIX_API_KEY"));
    for (const char *option : {"--estimate", "--jobs", "--dedupe", "--report", "--resume", "--retry-refused"})
        QVERIFY2(examples.contains(option), option);
    // The fourth and fifth command lines are the resumed run and its retry of refused rows, in
    // that order.
    QVERIFY(runs.at(3).contains("--resume") && runs.at(4).contains("--retry-refused"));
    // The key is never put on the command line in any example.
    QVERIFY(!examples.contains("--key "));
    const CommandResult version = runCommand(Program, {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // The version line starts with the command's name and the version the build defines, joined as
    // literals at compile time.
    QVERIFY2(version.out.startsWith("trajetix-batch " TRAJETIX_VERSION "\n"), version.out.constData());
    // The maker's address from ProgramInfo must also appear in the version output.
    QVERIFY2(version.out.contains(ProgramInfo::makerEmail().toUtf8()), version.out.constData());
}

// Runs refused or ended before any request: no service is needed.
void TestBatchCommand::refusedRuns_data()
{
    // Each row gives the arguments, the address file's bytes, the exact standard error text and
    // the bytes expected at the result path. The value `missing` stands for a result file that
    // must not be there.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<QByteArray>("result");

    // No --language means Portuguese texts, so most rows expect the Portuguese message slots.
    const MessageSlots &pt = messageSlots(Portuguese);
    const MessageSlots &en = messageSlots(English);
    const QString a = QStringLiteral("%D/addresses.csv");
    const QString r = QStringLiteral("%D/result.csv");
    const QByteArray two("a;b\r\nc;d\r\n");
    const QByteArray missing("<missing>");

    // An empty key, even when given with --key, stops the run with a warning before any request.
    QTest::addRow("empty key") << QStringList{QStringLiteral("--key"), QString(), a, r} << two
                               << QStringLiteral("Warning: ") + pt.msglblKeyApi + u'\n' << missing;
    // A key made only of spaces counts as empty.
    QTest::addRow("blank key, English")
        << QStringList{QStringLiteral("--key"),
                       QStringLiteral("   "),
                       QStringLiteral("--language"),
                       QStringLiteral("en"),
                       a,
                       r}
        << two << QStringLiteral("Warning: ") + en.msglblKeyApi + u'\n' << missing;
    // A result path of only a blank is refused. refusedRuns then checks the default result.csv,
    // which must still be missing.
    QTest::addRow("blank result path")
        << QStringList{QStringLiteral("--key"), Key, a, QStringLiteral(" ")} << two
        << QStringLiteral("Warning: ") + pt.msgdlgbtnProcessar + u'\n' << missing;
    // The error is followed by the path and the system's text for a file that does not exist.
    QTest::addRow("address file missing")
        << QStringList{QStringLiteral("--key"), Key, QStringLiteral("%D/none.csv"), r} << two
        << QStringLiteral("Error: ") + pt.msgdlgbtnArquivoEnderecosErro +
               QStringLiteral("\n%D/none.csv: No such file or directory\n")
        << missing;
    // The file starts with a UTF-8 byte order mark, so it is read as UTF-8, and the byte after the
    // mark is not valid there. The error carries the system's text for an invalid multibyte
    // sequence.
    QTest::addRow("invalid UTF-8 after a mark")
        << QStringList{QStringLiteral("--key"), Key, a, r} << QByteArray("\xEF\xBB\xBF\xff;b")
        << QStringLiteral("Error: ") + pt.msgdlgbtnArquivoEnderecosErro + u'\n' + a +
               QStringLiteral(": Invalid or incomplete multibyte or wide character\n")
        << missing;
    // An empty address file gives an error. This row expects an empty result rather than the
    // missing marker.
    QTest::addRow("no lines") << QStringList{QStringLiteral("--key"), Key, a, r} << QByteArray()
                              << QStringLiteral("Error: ") + pt.msgdlgbtnProcessarErroArg3 + u'\n'
                              << QByteArray();
    // --force replaces what does not look like a result file, but never the address file.
    QTest::addRow("result names the address file, --force")
        << QStringList{QStringLiteral("--force"), QStringLiteral("--key"), Key, a,
                       QStringLiteral("%D/./addresses.csv")}
        << two
        << QStringLiteral("Error: ") + pt.msgdlgbtnProcessarErro1 + QStringLiteral("\n%D/./addresses.csv: ") +
               commandTexts(Portuguese).isTheAddressFile + u'\n'
        << two;
    // The result's folder does not exist, and the French texts are used because --language fr
    // comes first.
    QTest::addRow("result folder missing, French")
        << QStringList{QStringLiteral("--language"),
                       QStringLiteral("fr"),
                       QStringLiteral("--key"),
                       Key,
                       a,
                       QStringLiteral("%D/no/result.csv")}
        << two
        << QStringLiteral("Error: ") + messageSlots(French).msgdlgbtnProcessarErro1 +
               QStringLiteral("\n%D/no/result.csv: No such file or directory\n")
        << missing;
}

void TestBatchCommand::refusedRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, addresses);
    QFETCH(QString, stderrText);
    QFETCH(QByteArray, result);
    writeFile(path(QStringLiteral("addresses.csv")), addresses);
    arguments.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    // The expected text holds %D as well, for the paths the command echoes.
    stderrText.replace(QStringLiteral("%D"), m_dir->path());
    // Nothing listens there: a request would fail and show in the messages.
    arguments << QStringLiteral("--endpoint")
              << QStringLiteral("http://127.0.0.1:%1/maps/api/distancematrix/json").arg(closedPort());
    const CommandResult run = runCommand(Program, arguments);
    QVERIFY(!run.crashed);
    // Every refused run exits with 1, whether it was refused by a warning or by an error.
    QCOMPARE(run.exitCode, 1);
    // messageText is compared whole, so the messages must match in wording and in order.
    QCOMPARE(run.messageText(), stderrText);
    QVERIFY(run.out.isEmpty());
    // The endpoint option and its value were appended last, so the result path is third from the
    // end. For example, [..., a, r, "--endpoint", url] gives r.
    const QString resultName = arguments.at(arguments.size() - 3);
    // A blank result path leaves the default result.csv to check instead.
    QCOMPARE(readFile(resultName.trimmed().isEmpty() ? path(QStringLiteral("result.csv")) : resultName),
             result);
}

void TestBatchCommand::failedRequestsStillGiveRows()
{
    const MessageSlots &en = messageSlots(English);
    const QString result = path(QStringLiteral("result.csv"));
    // The port is closed, so both default lines fail to connect.
    const CommandResult run = runCommand(
        Program, {QStringLiteral("--key"), Key, QStringLiteral("--language"), QStringLiteral("en"),
                  QStringLiteral("--endpoint"),
                  QStringLiteral("http://127.0.0.1:%1/maps/api/distancematrix/json").arg(closedPort()),
                  path(QStringLiteral("addresses.csv")), result});
    // The run still finishes and writes a row for each line, so it exits with 3, not 1.
    QCOMPARE(run.exitCode, 3);
    const QString requestFailed = QStringLiteral("Error: ") + en.msgdlgbtnProcessarErro2 + u'\n';
    // One request error for each of the two lines, in file order, then the success line, then the
    // refused-rows line with 2.
    QCOMPARE(run.messageText(), requestFailed + requestFailed + QStringLiteral("Information: ") +
                                    en.msgdlgbtnProcessarSucesso + u'\n' + refusedRowsLine(English, 2));
    // Rows from a file without a byte order mark are compared as Latin-1 bytes. The UTF-8 row in
    // rowsFromTheService shows the other case.
    const QByteArray refused = en.msgdlgbtnProcessarErroArq2.toLatin1();
    QCOMPARE(readFile(result),
             QByteArray("a;b;" + refused + ';' + refused + "\r\nc;d;" + refused + ';' + refused + "\r\n"));
}

namespace {

// Answers by the origin's first word: "notfound", "refused", "broken" (an HTML page on a
// 200, which is no answer the run can read and no passing fault); anything else is found.
FakeReply answerByOrigin(const FakeRequest &request)
{
    // The Distance Matrix request carries the addresses as query parameters, so the reply is
    // chosen from the origins value alone.
    const QString origin = request.queryValue(QStringLiteral("origins"));
    const QString destination = request.queryValue(QStringLiteral("destinations"));
    // This is an element-level ZERO_RESULTS, and it echoes both addresses with ", Brasil" added.
    // The run writes its not-found text in both columns for that row.
    if (origin.startsWith(QLatin1String("notfound")))
        return FakeDistanceMatrix::elementAnswer(origin + QStringLiteral(", Brasil"),
                                                 destination + QStringLiteral(", Brasil"),
                                                 QStringLiteral("ZERO_RESULTS"));
    // This refuses the whole request. Its reason reaches the user as a warning ("The provided API
    // key is invalid." in the expectations) and the row counts as refused.
    if (origin.startsWith(QLatin1String("refused")))
        return FakeDistanceMatrix::refusedAnswer(QStringLiteral("REQUEST_DENIED"));
    if (origin.startsWith(QLatin1String("broken"))) {
        // A reply that is left at its defaults apart from the type and body gives the run the HTML
        // page of the comment above.
        FakeReply reply;
        reply.contentType = "text/html";
        reply.body = "<html><body>Server Error</body></html>";
        return reply;
    }
    // Every other origin is found. The default answer gives the ", Brasil" addresses, "12,3 km"
    // and "15 minutos" that the expected rows contain.
    return FakeDistanceMatrix::defaultHandler(request);
}

QByteArray latin1(const QString &text)
{
    // This is shorthand for building expected Latin-1 rows from message texts.
    return text.toLatin1();
}

} // namespace

void TestBatchCommand::rowsFromTheService_data()
{
    // Each row gives the language, the address file, the exact result bytes, the messages and the
    // exit code.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("exitCode");

    const MessageSlots &pt = messageSlots(Portuguese);
    const QString success = QStringLiteral("Information: ") + pt.msgdlgbtnProcessarSucesso + u'\n';
    const QByteArray notFoundPt = "N\xc3O ENCONTRADO";
    // The refused marker comes from the Portuguese slots, in the Latin-1 bytes used by a file
    // without a byte order mark.
    const QByteArray refusedPt = latin1(pt.msgdlgbtnProcessarErroArq2);

    // A found row replaces the line's two addresses with the ones the service returned, then adds
    // distance and duration.
    QTest::addRow("route found") << QStringLiteral("pt") << QByteArray("Rua A 10;Rua B 20\r\n")
                                 << QByteArray("Rua A 10, Brasil;Rua B 20, Brasil;12,3 km;15 minutos\r\n")
                                 << success << 0;
    // This row has one line of each kind. The not-found and refused rows keep their input fields
    // unchanged, blanks around " b " included. The service's reason comes first as a warning, and
    // one refused row gives exit 3.
    QTest::addRow("three shapes")
        << QStringLiteral("pt") << QByteArray("S\xe3o Paulo;Santos\r\nnotfound x;y\r\nrefused a; b \r\n")
        << QByteArray("S\xe3o Paulo, Brasil;Santos, Brasil;12,3 km;15 minutos\r\nnotfound x;y;" + notFoundPt +
                      ';' + notFoundPt + "\r\nrefused a; b ;" + refusedPt + ';' + refusedPt + "\r\n")
        << QStringLiteral("Warning: The provided API key is invalid.\n") + success +
               refusedRowsLine(Portuguese, 1)
        << 3;
    // The input has no line end, yet the row is written with CRLF. A not-found row alone still
    // exits with 0.
    QTest::addRow("not found in French")
        << QStringLiteral("fr") << QByteArray("notfound;b")
        << QByteArray("notfound;b;PAS TROUV\xc9;PAS TROUV\xc9\r\n")
        << QStringLiteral("Information: ") + messageSlots(French).msgdlgbtnProcessarSucesso + u'\n' << 0;
    // The HTML answer on the second line stops the run with exit 1. Only the first row is written,
    // the third line gets none, and no success line is printed.
    QTest::addRow("unreadable answer ends the run")
        << QStringLiteral("pt") << QByteArray("a;b\r\nbroken;c\r\nd;e\r\n")
        << QByteArray("a, Brasil;b, Brasil;12,3 km;15 minutos\r\n")
        << QStringLiteral("Error: ") + pt.msgdlgbtnProcessarErroArg3 + u'\n' << 1;
    // With a byte order mark the output stays UTF-8 and keeps the mark. The destination of the
    // first line, "notfound", is found because only the origin decides.
    QTest::addRow("UTF-8 file keeps Chinese")
        << QStringLiteral("zh")
        << QByteArray("\xEF\xBB\xBF\xe5\x8c\x97\xe4\xba\xac;notfound\r\nnotfound;\xe4\xb8\x8a\xe6\xb5\xb7")
        << QStringLiteral(
               "\uFEFF北京, Brasil;notfound, Brasil;12,3 km;15 minutos\r\nnotfound;上海;未找到;未找到\r\n")
               .toUtf8()
        << QStringLiteral("Information: ") + messageSlots(Chinese).msgdlgbtnProcessarSucesso + u'\n' << 0;
}

void TestBatchCommand::rowsFromTheService()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, addresses);
    QFETCH(QByteArray, rows);
    QFETCH(QString, messages);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // The handler must be set before the command runs, since every request is answered through it.
    fake.setHandler(answerByOrigin);
    writeFile(path(QStringLiteral("addresses.csv")), addresses);
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--key"), Key, QStringLiteral("--language"), language,
                             QStringLiteral("--endpoint"), fake.endpoint(),
                             path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.messageText(), messages);
    // Rows are compared as raw bytes, so the encoding, the separators and the CRLF ends all count.
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))), rows);
    // Here the key is checked against the raw bytes of standard error rather than the message
    // text.
    QVERIFY(!run.err.contains(Key.toUtf8()));
}

void TestBatchCommand::requestCarriesKeyModeAndPair_data()
{
    // Each row gives the mode options and the mode value the request must carry.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("mode");
    // With no --mode the request still names driving.
    QTest::addRow("default mode") << QStringList() << QStringLiteral("driving");
    QTest::addRow("driving") << QStringList{QStringLiteral("--mode"), QStringLiteral("driving")}
                             << QStringLiteral("driving");
    QTest::addRow("walking") << QStringList{QStringLiteral("--mode"), QStringLiteral("walking")}
                             << QStringLiteral("walking");
    // The --mode=value form is accepted as well.
    QTest::addRow("bicycling") << QStringList{QStringLiteral("--mode=bicycling")}
                               << QStringLiteral("bicycling");
}

void TestBatchCommand::requestCarriesKeyModeAndPair()
{
    QFETCH(QStringList, options);
    QFETCH(QString, mode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // The first line has three fields: the first is the origin and the rest, joined again with
    // ";", is the destination. The second line has an empty origin and is still sent.
    writeFile(path(QStringLiteral("addresses.csv")), QByteArray("Rua A, 10;S\xe3o Paulo;SP\r\n;x\r\n"));
    // Blanks around the key are kept and sent as they are; only a key that is all blanks is
    // refused.
    const QString key = QStringLiteral(" key with blanks ");
    const CommandResult run =
        runCommand(Program, options + QStringList{QStringLiteral("--key"), key, QStringLiteral("--endpoint"),
                                                  fake.endpoint(), path(QStringLiteral("addresses.csv")),
                                                  path(QStringLiteral("result.csv"))});
    QCOMPARE(run.exitCode, 0);
    const QList<FakeRequest> requests = fake.requests();
    // One request for each line, the one with an empty origin included.
    QCOMPARE(requests.size(), 2);
    const QList<std::pair<QString, QString>> first{
        {QStringLiteral("origins"), QStringLiteral("Rua A, 10")},
        {QStringLiteral("destinations"), QStringLiteral("São Paulo;SP")},
        {QStringLiteral("key"), key},
        {QStringLiteral("language"), QStringLiteral("PT")},
        {QStringLiteral("mode"), mode}};
    // The query is compared as an ordered list, so parameter order matters: origins, destinations,
    // key, language (PT by default), mode.
    QCOMPARE(requests.at(0).query, first);
    // The empty origin is sent as an empty value.
    QCOMPARE(requests.at(1).queryValue(QStringLiteral("origins")), QString());
    QCOMPARE(requests.at(1).queryValue(QStringLiteral("destinations")), QStringLiteral("x"));
    QCOMPARE(requests.at(1).queryValue(QStringLiteral("mode")), mode);
    // One connection serves the whole run.
    QCOMPARE(fake.connectionCount(), 1);
}

void TestBatchCommand::savedKeyIsUsedWithoutKeyOption()
{
    // A copy of the command in a folder of its own, beside its own config.ini.
    const QString folder = path(QStringLiteral("bin"));
    // The config.ini sits beside this copy, so the command reads it instead of anything beside the
    // build's own binary.
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/trajetix-batch");
    QVERIFY(QFile::copy(Program, program));
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    const QStringList arguments{QStringLiteral("--endpoint"), fake.endpoint(),
                                path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))};

    const CommandResult withoutSavedKey = runCommand(program, arguments);
    // With no key option, no variable and no config file, the run stops with the Portuguese key
    // warning and exit 1.
    QCOMPARE(withoutSavedKey.exitCode, 1);
    QCOMPARE(withoutSavedKey.messageText(),
             QStringLiteral("Warning: ") + messageSlots(Portuguese).msglblKeyApi + u'\n');
    // No request is made when the run is refused for lack of a key.
    QCOMPARE(fake.requestCount(), 0);

    // The command reads the key from the chaveapigoogle entry of the DADOS section; the file uses
    // CRLF line ends.
    writeFile(folder + QStringLiteral("/config.ini"),
              QByteArray("[DADOS]\r\ncaminhoenderecos=/tmp\r\nchaveapigoogle=") + Key.toLatin1() +
                  "\r\nidioma=0\r\n");
    const CommandResult withSavedKey = runCommand(program, arguments);
    QCOMPARE(withSavedKey.exitCode, 0);
    // Two requests, one for each default line, both carrying the saved key.
    QCOMPARE(fake.requestCount(), 2);
    QCOMPARE(fake.lastRequest().queryValue(QStringLiteral("key")), Key);
    // The saved key must not be echoed on standard error either.
    QVERIFY(!withSavedKey.err.contains(Key.toUtf8()));

    // The option wins over the saved key.
    fake.clearRecords();
    // clearRecords above makes lastRequest belong to this run.
    QCOMPARE(runCommand(program, QStringList{QStringLiteral("--key"), QStringLiteral("other")} + arguments)
                 .exitCode,
             0);
    QCOMPARE(fake.lastRequest().queryValue(QStringLiteral("key")), QStringLiteral("other"));

    // So does the environment; an empty variable counts as none.
    QProcessEnvironment environment = commandEnvironment();
    environment.insert(QStringLiteral("TRAJETIX_API_KEY"), QStringLiteral("from-environment"));
    QCOMPARE(runCommandIn(environment, program, arguments).exitCode, 0);
    // The variable wins over the saved key. The order is the option first, then the variable, then
    // config.ini.
    QCOMPARE(fake.lastRequest().queryValue(QStringLiteral("key")), QStringLiteral("from-environment"));
    environment.insert(QStringLiteral("TRAJETIX_API_KEY"), QString());
    QCOMPARE(runCommandIn(environment, program, arguments).exitCode, 0);
    // An empty variable falls back to the saved key instead of giving an empty one.
    QCOMPARE(fake.lastRequest().queryValue(QStringLiteral("key")), Key);
}

void TestBatchCommand::httpsNeedsTrustedCertificate()
{
    FakeDistanceMatrix fake;
    // The fake serves HTTPS with a certificate from its own test CA, whose file caFile gives.
    QVERIFY2(fake.start(FakeDistanceMatrix::Scheme::Https), qPrintable(fake.errorString()));
    const QString result = path(QStringLiteral("result.csv"));
    const QStringList arguments{QStringLiteral("--key"),
                                Key,
                                QStringLiteral("--language"),
                                QStringLiteral("en"),
                                QStringLiteral("--endpoint"),
                                fake.endpoint(),
                                path(QStringLiteral("addresses.csv")),
                                result};

    const CommandResult trusted =
        runCommand(Program, QStringList{QStringLiteral("--ca-file"), fake.caFile()} + arguments);
    // With the CA file the handshake succeeds and both lines are found.
    QCOMPARE(trusted.exitCode, 0);
    QCOMPARE(
        readFile(result),
        QByteArray("a, Brasil;b, Brasil;12,3 km;15 minutos\r\nc, Brasil;d, Brasil;12,3 km;15 minutos\r\n"));

    // Without the test CA the certificate is not trusted: no answer for any line.
    fake.clearRecords();
    // Without --ca-file the certificate cannot be verified.
    const CommandResult untrusted = runCommand(Program, arguments);
    QCOMPARE(untrusted.exitCode, 3);
    const MessageSlots &en = messageSlots(English);
    const QString requestFailed = QStringLiteral("Error: ") + en.msgdlgbtnProcessarErro2 + u'\n';
    QCOMPARE(untrusted.messageText(), requestFailed + requestFailed + QStringLiteral("Information: ") +
                                          en.msgdlgbtnProcessarSucesso + u'\n' + refusedRowsLine(English, 2));
    // The handshake fails before any HTTP request is read, so the fake records none, yet each line
    // still gets a refused row and its own error.
    QCOMPARE(fake.requestCount(), 0);
    const QByteArray refused = latin1(en.msgdlgbtnProcessarErroArq2);
    QCOMPARE(readFile(result),
             QByteArray("a;b;" + refused + ';' + refused + "\r\nc;d;" + refused + ';' + refused + "\r\n"));
}

namespace {

// Line i of a mixed file: found, not found, refused, a failed request (the fake closes
// the connection without answering) and found again, in turn. Answers take uneven times,
// so with several jobs they arrive out of order.
QByteArray mixedLine(int i)
{
    // The five kinds repeat by i % 5; for example, i = 7 gives "refused7;d7" and i = 13 gives
    // "drop13;d13".
    static const char *const kinds[] = {"found", "notfound", "refused", "drop", "found"};
    return kinds[i % 5] + QByteArray::number(i) + ";d" + QByteArray::number(i) + "\r\n";
}

FakeReply mixedAnswer(const FakeRequest &request)
{
    const QString origin = request.queryValue(QStringLiteral("origins"));
    FakeReply reply;
    if (origin.startsWith(QLatin1String("drop")))
        reply.drop = FakeReply::Drop::BeforeAnswer;
    else
        reply = answerByOrigin(request);
    // The delay is taken from the number after the kind, times 7, modulo 5. "refused7" gives 49 %
    // 5 = 4 ms and "found10" gives 0 ms, so the delays range from 0 to 4 ms and answers come back
    // in a mixed order.
    reply.delayMs = (origin.mid(origin.indexOf(QRegularExpression(QStringLiteral("[0-9]")))).toInt() * 7) % 5;
    return reply;
}

} // namespace

void TestBatchCommand::jobsWriteTheSameRows_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addRow("1") << 1;
    QTest::addRow("4") << 4;
    QTest::addRow("8") << 8;
}

// The expected rows and messages are built in file order whatever the jobs count, so the command
// must write rows, and print messages, in input order while answers come back out of order.
void TestBatchCommand::jobsWriteTheSameRows()
{
    QFETCH(int, jobs);
    constexpr int Lines = 30;
    const MessageSlots &en = messageSlots(English);
    const QByteArray notFound = latin1(en.msgdlgbtnProcessarErroArg1);
    const QByteArray refused = latin1(en.msgdlgbtnProcessarErroArq2);
    QByteArray addresses;
    QByteArray rows;
    QString messages;
    for (int i = 0; i < Lines; ++i) {
        addresses += mixedLine(i);
        const QByteArray n = QByteArray::number(i);
        switch (i % 5) {
        case 1:
            // Not-found rows use the English not-found text from msgdlgbtnProcessarErroArg1 in
            // both columns.
            rows += "notfound" + n + ";d" + n + ';' + notFound + ';' + notFound + "\r\n";
            break;
        case 2:
            // The service's reason, once, at the first refusal.
            if (i == 2)
                messages += QStringLiteral("Warning: The provided API key is invalid.\n");
            rows += "refused" + n + ";d" + n + ';' + refused + ';' + refused + "\r\n";
            break;
        case 3:
            // A dropped line becomes a refused row and adds its own error line, at its place in
            // the order.
            rows += "drop" + n + ";d" + n + ';' + refused + ';' + refused + "\r\n";
            messages += QStringLiteral("Error: ") + en.msgdlgbtnProcessarErro2 + u'\n';
            break;
        default:
            // Kinds 0 and 4 are found, with the service's addresses, distance and duration.
            rows += "found" + n + ", Brasil;d" + n + ", Brasil;12,3 km;15 minutos\r\n";
        }
    }
    // Lines 2 and 3 of every five are refused (by the service, or without an answer).
    messages += QStringLiteral("Information: ") + en.msgdlgbtnProcessarSucesso + u'\n' +
                refusedRowsLine(English, Lines / 5 * 2);
    writeFile(path(QStringLiteral("addresses.csv")), addresses);

    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(mixedAnswer);
    // A single try: the dropped lines fail at once instead of after the waits of asking again.
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--key"), Key, QStringLiteral("--language"), QStringLiteral("en"),
                             QStringLiteral("--no-retry"), QStringLiteral("--jobs"), QString::number(jobs),
                             QStringLiteral("--endpoint"), fake.endpoint(),
                             path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    QVERIFY(!run.crashed);
    // Refused rows make the exit code 3 for every jobs count, just as a single job does.
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))), rows);
    QCOMPARE(run.messageText(), messages);
    // Nothing goes to standard output; every message goes to standard error.
    QVERIFY(run.out.isEmpty());
}

void TestBatchCommand::unreadableAnswerUnderJobs_data()
{
    QTest::addColumn<int>("line"); // from 1
    QTest::addRow("first line") << 1;
    QTest::addRow("line 5") << 5;
    QTest::addRow("line 17") << 17;
}

void TestBatchCommand::unreadableAnswerUnderJobs()
{
    // Lines after the broken one are asked ahead, but their rows are never written.
    QFETCH(int, line);
    constexpr int Lines = 30;
    QByteArray addresses;
    QByteArray rows;
    for (int i = 1; i <= Lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        addresses += (i == line ? "broken" : "o") + n + ";d\r\n";
        if (i < line)
            rows += 'o' + n + ", Brasil;d, Brasil;12,3 km;15 minutos\r\n";
    }
    writeFile(path(QStringLiteral("addresses.csv")), addresses);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(answerByOrigin);
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--key"), Key, QStringLiteral("--jobs"), QStringLiteral("8"),
                             QStringLiteral("--endpoint"), fake.endpoint(),
                             path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    // The unreadable answer ends the run with exit 1 even with 8 jobs. The message is Portuguese
    // because no --language is given.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))), rows);
    QCOMPARE(run.messageText(),
             QStringLiteral("Error: ") + messageSlots(Portuguese).msgdlgbtnProcessarErroArg3 + u'\n');
}

void TestBatchCommand::connectionsPerJob_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("https");
    for (const int jobs : {1, 4, 8}) {
        QTest::addRow("%d jobs, HTTP", jobs) << jobs << false;
        QTest::addRow("%d jobs, HTTPS", jobs) << jobs << true;
    }
}

void TestBatchCommand::connectionsPerJob()
{
    // Each job keeps one connection (and so one TLS handshake) for the whole run.
    QFETCH(int, jobs);
    QFETCH(bool, https);
    // Forty lines with a 5 ms delay each keep every job busy long enough for them all to make
    // requests.
    constexpr int Lines = 40;
    QByteArray addresses;
    for (int i = 1; i <= Lines; ++i)
        addresses += 'o' + QByteArray::number(i) + ";d\r\n";
    writeFile(path(QStringLiteral("addresses.csv")), addresses);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(https ? FakeDistanceMatrix::Scheme::Https : FakeDistanceMatrix::Scheme::Http),
             qPrintable(fake.errorString()));
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        reply.delayMs = 5;
        return reply;
    });
    QStringList arguments{QStringLiteral("--key"),      Key,
                          QStringLiteral("--jobs"),     QString::number(jobs),
                          QStringLiteral("--endpoint"), fake.endpoint()};
    if (https)
        arguments << QStringLiteral("--ca-file") << fake.caFile();
    const CommandResult run =
        runCommand(Program, arguments + QStringList{path(QStringLiteral("addresses.csv")),
                                                    path(QStringLiteral("result.csv"))});
    QCOMPARE(run.exitCode, 0);
    // One CRLF row for each input line.
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))).count("\r\n"), Lines);
    QCOMPARE(fake.requestCount(), Lines);
    // At most one connection for each job. Fewer are allowed, since a job may never need to open
    // its connection.
    QVERIFY2(fake.connectionCount() >= 1 && fake.connectionCount() <= jobs,
             qPrintable(QString::number(fake.connectionCount())));
    // Every request came over one of those connections.
    QSet<int> used;
    for (const FakeRequest &request : fake.requests())
        used.insert(request.connectionId);
    // The number of distinct connection ids must equal the connection count, so every connection
    // the fake counted carried requests.
    QCOMPARE(used.size(), fake.connectionCount());
}

void TestBatchCommand::interruptKeepsRowsWritten_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addRow("one job") << 1;
    QTest::addRow("4 jobs") << 4;
}

void TestBatchCommand::interruptKeepsRowsWritten()
{
    QFETCH(int, jobs);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler([](const FakeRequest &request) {
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        // A 200 ms answer keeps the run going long enough to interrupt it partway.
        reply.delayMs = 200;
        return reply;
    });
    QByteArray addresses;
    for (int i = 1; i <= 50; ++i)
        addresses += "o" + QByteArray::number(i) + ";d\r\n";
    writeFile(path(QStringLiteral("addresses.csv")), addresses);

    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    // QProcess is used directly here, instead of runCommand, so the test can signal the process
    // while it runs.
    process.start(Program, {QStringLiteral("--key"), Key, QStringLiteral("--endpoint"), fake.endpoint(),
                            QStringLiteral("--jobs"), QString::number(jobs),
                            path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    QVERIFY(process.waitForStarted());
    // The interrupt is sent only after at least three requests have reached the fake, so some rows
    // exist to keep.
    QTRY_VERIFY_WITH_TIMEOUT(fake.requestCount() >= 3, 20000);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(20000));
    // The command handles the interrupt and exits by itself rather than being killed by the
    // signal, and the exit code 130 follows the shell's 128 plus the signal number.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    // Only the stopped warning may remain, telling that a resume goes on from here.
    QCOMPARE(CommandResult::withoutReport(QString::fromUtf8(process.readAllStandardError())),
             QStringLiteral("Warning: ") + commandTexts(Portuguese).stoppedResumeGoesOn + u'\n');

    // Every request answered got its row, those in work when Ctrl-C came included.
    const int requests = fake.requestCount();
    // Fewer than 50 requests shows that the interrupt stopped the run before it ended. Requests go
    // out in file order, so N requests mean rows o1 to oN; for example, 9 requests mean 9 rows.
    QVERIFY(requests < 50);
    QByteArray expected;
    for (int i = 1; i <= requests; ++i)
        expected += "o" + QByteArray::number(i) + ", Brasil;d, Brasil;12,3 km;15 minutos\r\n";
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))), expected);
}

void TestBatchCommand::progressOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addRow("terminal") << false;
    QTest::addRow("terminal, quiet") << true;
}

void TestBatchCommand::progressOnlyOnATerminal()
{
    QFETCH(bool, quiet);
    // The script tool gives the command a pseudo-terminal, which a plain QProcess pipe does not.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    QVERIFY2(!script.isEmpty(), "the script command (bsdutils) gives the command a terminal");
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // The whole command is one string that script passes on; the key is a plain placeholder, since
    // the fake accepts any key.
    QString command = Program + QStringLiteral(" --key K --language en --endpoint ") + fake.endpoint() +
                      u' ' + path(QStringLiteral("addresses.csv")) + u' ' +
                      path(QStringLiteral("result.csv"));
    if (quiet)
        command += QStringLiteral(" --quiet");
    const QString typescript = path(QStringLiteral("typescript"));
    // -q keeps script's own notes out, -e returns the command's exit code and -c runs the string.
    // What the terminal showed is recorded in the typescript file.
    const CommandResult run = runCommand(script, {QStringLiteral("-qec"), command, typescript});
    QCOMPARE(run.exitCode, 0);
    const QByteArray screen = readFile(typescript);
    // Quiet: warnings and errors only.
    QCOMPARE(screen.contains("Information: Processing completed SUCCESSFULLY."), !quiet);
    // The bar after the last of the two lines, drawn in place.
    QCOMPARE(screen.contains("] 2/2"), !quiet);
    // A carriage return before "[" shows the bar being redrawn on the same line.
    QCOMPARE(screen.contains("\r["), !quiet);
}

namespace {

QString originOf(const FakeRequest &request)
{
    // Routes requests carry addresses in a JSON body. This reads origins[0].waypoint.address and
    // gives an empty string if any step is missing, since Qt's JSON accessors return empty values
    // then.
    return QJsonDocument::fromJson(request.body)
        .object()
        .value(QStringLiteral("origins"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("waypoint"))
        .toObject()
        .value(QStringLiteral("address"))
        .toString();
}

// Routes answers by the origin's first word, as answerByOrigin for Distance Matrix:
// "notfound" ROUTE_NOT_FOUND, "failed" an element error, "refused" the service not enabled,
// "broken" no JSON; anything else found.
FakeReply routesByOrigin(const FakeRequest &request)
{
    const QString origin = originOf(request);
    // This refuses the whole request; its reason is the disabled text in routesRows_data.
    if (origin.startsWith(QLatin1String("refused")))
        return FakeRoutes::serviceDisabled();
    // A body that is not JSON, which the run cannot read.
    if (origin.startsWith(QLatin1String("broken")))
        return FakeRoutes::garbage();
    FakeRoutesOptions options;
    // The fake calls decide for each element. Only the origin matters here, and an element left at
    // its defaults counts as found.
    options.decide = [](int, int, const QString &o, const QString &, const QString &) {
        FakeRouteElement e;
        if (o.startsWith(QLatin1String("notfound")))
            e.outcome = FakeRouteElement::Outcome::NotFound;
        else if (o.startsWith(QLatin1String("failed")))
            e.outcome = FakeRouteElement::Outcome::Error;
        return e;
    };
    return FakeRoutes::answer(request, options);
}

// Answers with the replies in turn, the last one for all that follow.
FakeHandler inTurn(QList<FakeReply> replies)
{
    // The counter lives in a shared_ptr, so every copy of the returned handler advances the same
    // count. fetch_add gives each call its own index even when calls overlap.
    auto next = std::make_shared<std::atomic_int>(0);
    return [replies, next](const FakeRequest &request) {
        const int i = next->fetch_add(1);
        // The index is held at the last reply: with two replies, request 0 gets the first and
        // requests 1 and after get the second.
        const FakeReply &reply = replies.at(std::min<qsizetype>(i, replies.size() - 1));
        // An empty body means the fake's normal Routes answer, so FakeReply() in a list stands for
        // a found route.
        return reply.body.isEmpty() ? FakeRoutes::answer(request) : reply;
    };
}

} // namespace

void TestBatchCommand::routesRows_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<int>("exitCode");

    const MessageSlots &pt = messageSlots(Portuguese);
    const MessageSlots &en = messageSlots(English);
    const QString success = QStringLiteral("Information: ") + pt.msgdlgbtnProcessarSucesso + u'\n';
    const QByteArray notFound = "N\xc3O ENCONTRADO";
    const QByteArray refused = latin1(pt.msgdlgbtnProcessarErroArq2);
    const QString disabled =
        QStringLiteral("Warning: Routes API has not been used in project 123456789 before or "
                       "it is disabled. Enable it by visiting the Google Cloud console, then "
                       "retry.\n");

    // Routes rows keep the line's own addresses, blanks in " Santos " included, and write "15 min"
    // as the duration. The last line has no line end but still gets CRLF.
    QTest::addRow("found: the line's own addresses")
        << QStringList() << QByteArray("Rua A 10;Rua B 20\r\nS\xe3o Paulo; Santos ;SP")
        << QByteArray("Rua A 10;Rua B 20;12,3 km;15 min\r\nS\xe3o Paulo; Santos ;SP;12,3 km;15 min\r\n")
        << success << 0;
    // An element error gets the same not-found text as ROUTE_NOT_FOUND. The two refused lines
    // print the disabled reason only once and count 2 refused rows.
    QTest::addRow("the three shapes; the reason once")
        << QStringList() << QByteArray("a;b\r\nnotfound;c\r\nfailed;d\r\nrefused;e\r\nrefused;f\r\n")
        << QByteArray("a;b;12,3 km;15 min\r\nnotfound;c;" + notFound + ';' + notFound + "\r\nfailed;d;" +
                      notFound + ';' + notFound + "\r\nrefused;e;" + refused + ';' + refused +
                      "\r\nrefused;f;" + refused + ';' + refused + "\r\n")
        << disabled + success + refusedRowsLine(Portuguese, 2) << 3;
    // As with Distance Matrix, the unreadable answer stops the run after the first row, with exit
    // 1.
    QTest::addRow("unreadable answer ends the run")
        << QStringList() << QByteArray("a;b\r\nbroken;c\r\nd;e\r\n") << QByteArray("a;b;12,3 km;15 min\r\n")
        << QStringLiteral("Error: ") + pt.msgdlgbtnProcessarErroArg3 + u'\n' << 1;
    // The walking notice is printed as a warning before any other message.
    QTest::addRow("walking: the beta notice first")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("walking"), QStringLiteral("--language"),
                       QStringLiteral("en")}
        << QByteArray("a;b\r\nc;d\r\n") << QByteArray("a;b;12,3 km;15 min\r\nc;d;12,3 km;15 min\r\n")
        << QStringLiteral("Warning: ") + serviceTexts(English).betaNoticeWalking +
               QStringLiteral("\nInformation: ") + en.msgdlgbtnProcessarSucesso + u'\n'
        << 0;
    // Bicycling gets its own notice, in Chinese here.
    QTest::addRow("bicycling in Chinese")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("bicycling"), QStringLiteral("--language"),
                       QStringLiteral("zh")}
        << QByteArray("a;b\r\n") << QByteArray("a;b;12,3 km;15 min\r\n")
        << QStringLiteral("Warning: ") + serviceTexts(Chinese).betaNoticeBicycling +
               QStringLiteral("\nInformation: ") + messageSlots(Chinese).msgdlgbtnProcessarSucesso + u'\n'
        << 0;
}

void TestBatchCommand::routesRows()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, addresses);
    QFETCH(QByteArray, rows);
    QFETCH(QString, messages);
    QFETCH(int, exitCode);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler(routesByOrigin);
    writeFile(path(QStringLiteral("addresses.csv")), addresses);
    // With several jobs the notice and the reason still come once, in the same places.
    for (const int jobs : {1, 4}) {
        const CommandResult run = runCommand(
            Program,
            options + QStringList{QStringLiteral("--service"), QStringLiteral("routes"),
                                  QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--key"),
                                  Key, QStringLiteral("--endpoint"), fake.routesEndpoint(),
                                  path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.messageText(), messages);
        QCOMPARE(readFile(path(QStringLiteral("result.csv"))), rows);
    }
    // Every request of both passes must have gone to the Routes path.
    for (const FakeRequest &request : fake.requests())
        QCOMPARE(request.path, FakeRoutes::path());
}

void TestBatchCommand::routesRequestAndHiddenKey()
{
    // A refusal whose reason repeats the key: printed, but with the key masked.
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    fake.setHandler([](const FakeRequest &request) {
        // The reason carries back whatever key arrived in the X-Goog-Api-Key header, so printing
        // it unmasked would show the key.
        return FakeRoutes::error(400, QStringLiteral("INVALID_ARGUMENT"),
                                 QStringLiteral("API key ") +
                                     QString::fromUtf8(request.header("X-Goog-Api-Key")) +
                                     QStringLiteral(" not valid. Please pass a valid API key."),
                                 QStringLiteral("API_KEY_INVALID"));
    });
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--service=routes"), QStringLiteral("--key"), Key,
                             QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("--endpoint"),
                             fake.routesEndpoint(), path(QStringLiteral("addresses.csv")),
                             path(QStringLiteral("result.csv"))});
    // Both default lines are refused by this 400, so the run finishes with exit 3.
    QCOMPARE(run.exitCode, 3);
    // The key is printed as ***, and the reason is printed only once for the two refusals.
    QCOMPARE(run.messageText(),
             QStringLiteral("Warning: API key *** not valid. Please pass a valid API key.\n"
                            "Information: ") +
                 messageSlots(English).msgdlgbtnProcessarSucesso + u'\n' + refusedRowsLine(English, 2));
    QVERIFY(!run.err.contains(Key.toUtf8()));
    QCOMPARE(fake.requestCount(), 2);
    for (const FakeRequest &request : fake.requests()) {
        // Routes requests are POSTs, with the key only in the header and never in the target or
        // the JSON body.
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("X-Goog-Api-Key"), Key.toUtf8());
        QVERIFY(!request.target.contains(Key.toUtf8()));
        QVERIFY(!request.body.contains(Key.toUtf8()));
    }
    // The second request is for the second default line, "c;d".
    QCOMPARE(originOf(fake.requests().at(1)), QStringLiteral("c"));
}

void TestBatchCommand::routesRetries_data()
{
    QTest::addColumn<QList<FakeReply>>("replies"); // an empty body: the fake's own answer
    QTest::addColumn<int>("requests");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("refusedRows");

    FakeReply unavailable = FakeRoutes::unavailable();
    // Retry-After 0 makes each retry follow at once instead of waiting.
    unavailable.extraHeaders.append(std::pair<QByteArray, QByteArray>("Retry-After", "0"));
    const QByteArray refused = latin1(messageSlots(English).msgdlgbtnProcessarErroArq2);
    // A quota refusal once, then a found answer: two requests and a clean row, with no warning and
    // no refused rows.
    QTest::addRow("429 once, then found") << QList<FakeReply>{FakeRoutes::quotaExceeded(), FakeReply()} << 2
                                          << QByteArray("a;b;12,3 km;15 min\r\n") << QString() << 0;
    // 503 on every request: the first try plus three retries make 4 requests, then the row is
    // refused and the service's text is printed once.
    QTest::addRow("503 every time: refused after three retries")
        << QList<FakeReply>{unavailable} << 4 << QByteArray("a;b;" + refused + ';' + refused + "\r\n")
        << QStringLiteral("Warning: HTTP 503 Service Unavailable: The service is currently unavailable.\n")
        << 1;
}

void TestBatchCommand::routesRetries()
{
    QFETCH(QList<FakeReply>, replies);
    QFETCH(int, requests);
    QFETCH(QByteArray, rows);
    QFETCH(QString, warning);
    QFETCH(int, refusedRows);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // A fresh handler for each row, so its counter starts again at the first reply.
    fake.setHandler(inTurn(replies));
    writeFile(path(QStringLiteral("addresses.csv")), QByteArray("a;b\r\n"));
    const CommandResult run =
        runCommand(Program, {QStringLiteral("--service"), QStringLiteral("routes"), QStringLiteral("--key"),
                             Key, QStringLiteral("--language"), QStringLiteral("en"),
                             QStringLiteral("--endpoint"), fake.routesEndpoint(),
                             path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    // Exit 3 only when rows are refused; the quota row recovers and exits with 0.
    QCOMPARE(run.exitCode, refusedRows > 0 ? 3 : 0);
    QCOMPARE(fake.requestCount(), requests);
    QCOMPARE(readFile(path(QStringLiteral("result.csv"))), rows);
    // The warning is empty in the recovering row, so only the success line remains there.
    QCOMPARE(run.messageText(), warning + QStringLiteral("Information: ") +
                                    messageSlots(English).msgdlgbtnProcessarSucesso + u'\n' +
                                    (refusedRows > 0 ? refusedRowsLine(English, refusedRows) : QString()));
}

void TestBatchCommand::rateHoldsRequestsBack_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("jobs"); // several jobs share one pacing
    for (const int jobs : {1, 4}) {
        QTest::addRow("routes, %d job(s)", jobs) << QStringLiteral("routes") << jobs;
        QTest::addRow("distance-matrix, %d job(s)", jobs) << QStringLiteral("distance-matrix") << jobs;
    }
}

void TestBatchCommand::rateHoldsRequestsBack()
{
    // One request a minute: the second may not come for a minute, so none may come within
    // the moment waited here (the wait only bounds what is seen, it measures nothing).
    QFETCH(QString, service);
    QFETCH(int, jobs);
    FakeDistanceMatrix fake;
    QVERIFY2(fake.start(), qPrintable(fake.errorString()));
    // Each service is pointed at its own path on the same fake.
    const QString endpoint = service == u"routes" ? fake.routesEndpoint() : fake.endpoint();
    QProcess process;
    process.setProcessEnvironment(commandEnvironment());
    process.start(Program, {QStringLiteral("--service"), service, QStringLiteral("--rate"),
                            QStringLiteral("1"), QStringLiteral("--jobs"), QString::number(jobs),
                            QStringLiteral("--key"), Key, QStringLiteral("--endpoint"), endpoint,
                            path(QStringLiteral("addresses.csv")), path(QStringLiteral("result.csv"))});
    QVERIFY(process.waitForStarted());
    // The first request is allowed at once; the waiting starts from it.
    QTRY_VERIFY_WITH_TIMEOUT(fake.requestCount() >= 1, 20000);
    QTest::qWait(1500);
    // The default address file has two lines, so a second request is due. With the rate at one, it
    // must not come within 1.5 s, even with four jobs sharing the pacing.
    const int seen = fake.requestCount();
    // The run is killed instead of waiting a minute for the second request; its result file is not
    // checked.
    process.kill();
    process.waitForFinished();
    QCOMPARE(seen, 1);
}

// Builds main with a QCoreApplication, whose event loop the fake server, QProcess and QTRY_ waits
// need. The moc include supplies the Q_OBJECT code for the class in this file.
QTEST_GUILESS_MAIN(TestBatchCommand)
#include "test_batch_command.moc"
