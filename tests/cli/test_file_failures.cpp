/*
 * Runs trajetix-batch against a fake service in a fresh temporary folder and checks what it says
 * when a file lets it down. systemReasons takes each data row's paths, with %D standing for the
 * folder, and changes file modes as the row asks. It then runs with --quiet and demands exit code
 * 1, empty standard output, a stderr of exactly "Error: " with the message followed by the failing
 * path and the system's reason, the row's count of requests, and an untouched result file.
 * secondRunOnTheSameResultFile holds a first run mid-way on a slow answer, then checks that a
 * second run on the same file, under several names, refuses without sending, writing or creating
 * anything.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include "CommandExpectations.h"
#include "CommandRunner.h"
#include "CommandTest.h"
#include "fake_service/FakeDistanceMatrix.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSlots.h"

#include <sys/stat.h>

using namespace trajetix;

// trajetix-batch when a file lets it down: the message a user knows, then the file and the
// system's reason on the line below; and one run at a time on a result file.

namespace {

const QString Program = QStringLiteral(TRAJETIX_BATCH_PATH);
const QString Key = QStringLiteral("SECRET-KEY-4711");

// What a file's stat says changed when anything wrote to it.
struct Stamp {
    QByteArray bytes;
    qint64 mtimeNs = -1;
    bool operator==(const Stamp &other) const { return bytes == other.bytes && mtimeNs == other.mtimeNs; }
};

// Joins stat's seconds and nanoseconds into one count, so 2 s and 5 ns give 2000000005;
// QFile::encodeName turns the name into the bytes the system call takes.
Stamp stampOf(const QString &name)
{
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return {};
    return {readFile(name), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// True when chmod succeeded; used to take rights away before a run and to give them back after it.
bool changeMode(const QString &name, mode_t mode)
{
    return ::chmod(QFile::encodeName(name).constData(), mode) == 0;
}

} // namespace

// m_dir, addresses(), path() and commandEnvironment() come from CommandTest.
class TestFileFailures : public CommandTest {
    Q_OBJECT
  private slots:
    void init();
    void systemReasons_data();
    void systemReasons();
    void secondRunOnTheSameResultFile_data();
    void secondRunOnTheSameResultFile();

  private:
    std::unique_ptr<FakeDistanceMatrix> m_fake;
};

// Qt Test calls this before every test function and every data row, so each case gets a new
// folder, an address file of two lines (a;b and c;d) and a started fake whose count starts at
// zero.
void TestFileFailures::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeFile(addresses(), "a;b\r\nc;d\r\n");
    m_fake = std::make_unique<FakeDistanceMatrix>();
    QVERIFY2(m_fake->start(), qPrintable(m_fake->errorString()));
}

void TestFileFailures::systemReasons_data()
{
    QTest::addColumn<QString>("address");     // %D: the test folder
    QTest::addColumn<QString>("result");      // %D: the test folder
    QTest::addColumn<QString>("setUp");       // what is done to the files before the run
    QTest::addColumn<QStringList>("options"); // %D: the test folder
    QTest::addColumn<QString>("message");     // the line before the reason, %R: the result file
    QTest::addColumn<QString>("failed");      // the file the reason is about
    QTest::addColumn<QString>("reason");
    // 0 when the run fails before asking anything, 1 when the full device fails the first row, and
    // 2 when both lines were answered and only the report failed.
    QTest::addColumn<int>("requests");

    const MessageSlots &en = messageSlots(English);
    const CommandTexts &texts = commandTexts(English);
    const QString a = QStringLiteral("%D/addresses.csv");
    const QString r = QStringLiteral("%D/result.csv");
    const QString noSuchFile = QStringLiteral("No such file or directory");
    const QString denied = QStringLiteral("Permission denied");

    // A full disk while rows are written: the run ends, and says why.
    QTest::newRow("result on a full device")
        << a << QStringLiteral("/dev/full") << QString() << QStringList() << en.msgdlgbtnProcessarErroArg3
        << QStringLiteral("/dev/full") << QStringLiteral("No space left on device") << 1;
    // A result file that cannot be opened stops the run before any request is sent.
    QTest::newRow("result folder missing")
        << a << QStringLiteral("%D/missing/result.csv") << QString() << QStringList()
        << en.msgdlgbtnProcessarErro1 << QStringLiteral("%D/missing/result.csv") << noSuchFile << 0;
    QTest::newRow("read-only result file") << a << r << QStringLiteral("result read-only") << QStringList()
                                           << en.msgdlgbtnProcessarErro1 << r << denied << 0;
    QTest::newRow("read-only folder")
        << a << QStringLiteral("%D/locked/result.csv") << QStringLiteral("folder read-only") << QStringList()
        << en.msgdlgbtnProcessarErro1 << QStringLiteral("%D/locked/result.csv") << denied << 0;
    QTest::newRow("--retry-refused, read-only result file")
        << a << r << QStringLiteral("result read-only") << QStringList{QStringLiteral("--retry-refused")}
        << en.msgdlgbtnProcessarErro1 << r << denied << 0;
    // With --resume the result file is read first, so an unreadable one (mode 0000) gets its own
    // message, which carries the path; r still holds %D here, and systemReasons replaces it.
    QTest::newRow("--resume, unreadable result file")
        << a << r << QStringLiteral("result unreadable") << QStringList{QStringLiteral("--resume")}
        << texts.resultFileUnreadable.arg(r) << r << denied << 0;
    QTest::newRow("--estimate --resume, unreadable result file")
        << a << r << QStringLiteral("result unreadable")
        << QStringList{QStringLiteral("--estimate"), QStringLiteral("--resume")}
        << texts.resultFileUnreadable.arg(r) << r << denied << 0;
    QTest::newRow("unreadable address file")
        << a << r << QStringLiteral("addresses unreadable") << QStringList()
        << en.msgdlgbtnArquivoEnderecosErro << a << denied << 0;
    QTest::newRow("address file missing")
        << QStringLiteral("%D/none.csv") << r << QString() << QStringList()
        << en.msgdlgbtnArquivoEnderecosErro << QStringLiteral("%D/none.csv") << noSuchFile << 0;
    QTest::newRow("address file is a folder")
        << QStringLiteral("%D") << r << QString() << QStringList() << en.msgdlgbtnArquivoEnderecosErro
        << QStringLiteral("%D") << QStringLiteral("Is a directory") << 0;
    QTest::newRow("--estimate, address file missing")
        << QStringLiteral("%D/none.csv") << r << QString() << QStringList{QStringLiteral("--estimate")}
        << en.msgdlgbtnArquivoEnderecosErro << QStringLiteral("%D/none.csv") << noSuchFile << 0;
    // The run went well; the report could not follow it.
    QTest::newRow("report on a full device")
        << a << r << QString() << QStringList{QStringLiteral("--report"), QStringLiteral("/dev/full")}
        << texts.reportNotWritten.arg(QStringLiteral("/dev/full")) << QStringLiteral("/dev/full")
        << QStringLiteral("No space left on device") << 2;
}

void TestFileFailures::systemReasons()
{
    QFETCH(QString, address);
    QFETCH(QString, result);
    QFETCH(QString, setUp);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFETCH(QString, failed);
    QFETCH(QString, reason);
    QFETCH(int, requests);
    const QString d = m_dir->path();
    // Only these four strings carry %D; the folder's real path goes in before any of them is used.
    for (QString *text : {&address, &result, &message, &failed})
        text->replace(QStringLiteral("%D"), d);
    message.replace(QStringLiteral("%R"), result);

    // What a finished run on a;b and c;d would have written; it fills a result file set up
    // beforehand, so that a failed run can be shown to have left it as it was.
    const QByteArray rows = foundRow("a", "b") + refusedRow("c;d", English);
    // Both result set-ups start with "result": unreadable gives mode 0000, read-only gives 0444.
    if (setUp.startsWith(QLatin1String("result"))) {
        writeFile(result, rows);
        QVERIFY(changeMode(result, setUp.endsWith(QLatin1String("unreadable")) ? 0000 : 0444));
    } else if (setUp == u"folder read-only") {
        // Mode 0555 lets the run enter the locked folder but not create result.csv in it.
        QVERIFY(QDir(d).mkdir(QStringLiteral("locked")));
        QVERIFY(changeMode(path(QStringLiteral("locked")), 0555));
    } else if (setUp == u"addresses unreadable") {
        QVERIFY(changeMode(addresses(), 0000));
    }
    const QByteArray resultBefore = result.startsWith(d) ? readFile(result) : QByteArray();

    const CommandResult run =
        runCommandIn(commandEnvironment(), Program,
                     options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                           QStringLiteral("en"), QStringLiteral("--quiet"),
                                           QStringLiteral("--endpoint"), m_fake->endpoint(), address, result},
                     QByteArray(), 60000, FilePermissions::Bind);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    // The reason stands on its own line after the failing path, e.g. "Error: <message>", then
    // "<folder>/missing/result.csv: No such file or directory".
    QCOMPARE(run.errText(),
             QStringLiteral("Error: ") + message + u'\n' + failed + QStringLiteral(": ") + reason + u'\n');
    QVERIFY(run.out.isEmpty());
    QCOMPARE(m_fake->requestCount(), requests);
    // Checked only for runs that asked nothing. Mode 0644 is given back first so that an
    // unreadable file can be read; when no file was ever made, chmod fails but exists() is false,
    // and the second read must still match the first.
    if (result.startsWith(d) && requests == 0) {
        QVERIFY(changeMode(result, 0644) || !QFile::exists(result));
        QCOMPARE(readFile(result), resultBefore);
    }
}

// Each row gives the options of the second run and its name for the result file; the last two rows
// reach the same file through a symbolic link and through a path with . and .. in it.
void TestFileFailures::secondRunOnTheSameResultFile_data()
{
    QTest::addColumn<QStringList>("options"); // of the second run
    QTest::addColumn<QString>("result");      // the second run's name for the result file

    const QString r = QStringLiteral("%D/result.csv");
    QTest::newRow("plain run") << QStringList() << r;
    QTest::newRow("--force") << QStringList{QStringLiteral("--force")} << r;
    QTest::newRow("--resume") << QStringList{QStringLiteral("--resume")} << r;
    QTest::newRow("--retry-refused") << QStringList{QStringLiteral("--retry-refused")} << r;
    QTest::newRow("--jobs 4 --dedupe")
        << QStringList{QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("--dedupe")} << r;
    QTest::newRow("through a symbolic link") << QStringList() << QStringLiteral("%D/link.csv");
    QTest::newRow("another spelling") << QStringList() << QStringLiteral("%D/./sub/../result.csv");
}

void TestFileFailures::secondRunOnTheSameResultFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, result);
    const QString d = m_dir->path();
    result.replace(QStringLiteral("%D"), d);
    const QString resultFile = path(QStringLiteral("result.csv"));
    const QString journal = path(QStringLiteral(".result.csv.trajetix"));
    // sub must exist for %D/./sub/../result.csv to resolve, and link.csv points at result.csv for
    // the symbolic-link row.
    QVERIFY(QDir(d).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(resultFile, path(QStringLiteral("link.csv"))));

    // The first run's third line waits for an answer that does not come while the second run
    // is tried: a second run that waited for the first would not end.
    m_fake->setHandler([](const FakeRequest &request) {
        // The origin comes from the origins query parameter: refused gets a refusal, slow gets an
        // answer held back for 120000 ms, and any other origin gets the default answer.
        const QString origin = request.queryValue(QStringLiteral("origins"));
        if (origin == u"refused")
            return FakeDistanceMatrix::refusedAnswer();
        FakeReply reply = FakeDistanceMatrix::defaultHandler(request);
        if (origin == u"slow")
            reply.delayMs = 120000;
        return reply;
    });
    // a;b is found, refused;c refused, slow;d held back, and the first run does not reach e;f
    // while it waits.
    writeFile(addresses(), "a;b\r\nrefused;c\r\nslow;d\r\ne;f\r\n");
    QProcess first;
    first.setProcessEnvironment(commandEnvironment());
    // It is not waited for, so it stays alive with the result file while the second run is tried.
    first.start(Program, {QStringLiteral("--key"), Key, QStringLiteral("--quiet"),
                          QStringLiteral("--endpoint"), m_fake->endpoint(), addresses(), resultFile});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requestCount(), 3, 20000);
    // The rows before the waiting line reach the disk within a second.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(resultFile).count("\r\n"), 2, 20000);
    // Taken once the two rows are on disk, so any write by the second run would change the bytes
    // or the time.
    const Stamp rows = stampOf(resultFile);
    const Stamp journalBefore = stampOf(journal);
    QVERIFY(!journalBefore.bytes.isEmpty());
    // Hidden and system entries are listed too, so a lock or temporary file left by the second run
    // would show.
    const QStringList entries = QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    const CommandResult second =
        runCommandIn(commandEnvironment(), Program,
                     options + QStringList{QStringLiteral("--key"), Key, QStringLiteral("--language"),
                                           QStringLiteral("es"), QStringLiteral("--endpoint"),
                                           m_fake->endpoint(), addresses(), result},
                     QByteArray(), 30000);
    QVERIFY(!second.crashed);
    QCOMPARE(second.exitCode, 1);
    // The refusal is in the second run's language, Spanish, and names the result file as that run
    // spelled it, whether through the link or the odd path.
    QCOMPARE(second.errText(), QStringLiteral("Error: ") + messageSlots(Spanish).msgdlgbtnProcessarErro1 +
                                   u'\n' + result + QStringLiteral(": ") +
                                   commandTexts(Spanish).heldByAnotherRun + u'\n');
    // Nothing sent, nothing written, nothing left beside the file.
    QCOMPARE(m_fake->requestCount(), 3);
    QVERIFY(stampOf(resultFile) == rows);
    QVERIFY(stampOf(journal) == journalBefore);
    QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);

    // The first run would otherwise wait out the slow answer; waiting for it to end keeps it from
    // outliving the test folder.
    first.kill();
    QVERIFY(first.waitForFinished(20000));
}

QTEST_GUILESS_MAIN(TestFileFailures)
#include "test_file_failures.moc"
