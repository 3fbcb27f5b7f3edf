/*
 * Checks BatchRun end to end against scripted fakes. Each test builds a Run that writes an address
 * file into a fresh temporary folder, runs the batch, and keeps the outcome, counts and file error
 * the run reports. Data functions list inputs and exact expected bytes. Their test functions fetch
 * a row, run it, and compare the result file, the recorded messages, the service's call log and
 * the progress events. init replaces the temporary folder before each test function, so files left
 * by one test do not reach the next. Several cases depend on POSIX facilities such as /dev/full,
 * file size limits, flock, links and file permissions.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "batch/BatchRun.h"
#include "batch/Fingerprint.h"
#include "batch/JournalReader.h"
#include "batch/LineCounter.h"
#include "batch/ProgressState.h"
#include "batch/TravelModeWord.h"
#include "i18n/MessageSlots.h"
#include "support/BatchFakes.h"
#include "support/PermissionScope.h"

// Registers ResultMode with Qt's meta-type system, which QTest::addColumn<ResultMode> and QFETCH
// need in order to store the enum in a data row.
Q_DECLARE_METATYPE(trajetix::ResultMode)

using namespace trajetix;
using namespace batchtest;

namespace {

// Expected messages in this file are built from the English slots, matching Run's default
// language; tests that pass another language write their closing texts out in full instead.
const MessageSlots &en = messageSlots(English);

// The recording sink is compared against these forms, a kind prefix followed by the slot text, so
// error(x) is "Error: " followed by x.
QString info(const QString &text)
{
    return QStringLiteral("Information: ") + text;
}
QString error(const QString &text)
{
    return QStringLiteral("Error: ") + text;
}
QString warning(const QString &text)
{
    return QStringLiteral("Warning: ") + text;
}

// Computed once before any test runs, from the English slots. Each holds the full message a test
// expects for the success box, an abort, a file that cannot be opened and a failed request.
const QString Success = info(en.msgdlgbtnProcessarSucesso);
const QString Aborted = error(en.msgdlgbtnProcessarErroArg3);
const QString OpenError = error(en.msgdlgbtnProcessarErro1);
const QString RequestError = error(en.msgdlgbtnProcessarErro2);

// Builds a UTF-16 little-endian file body: the FF FE byte order mark, then each UTF-16 code unit
// low byte first, so "x" (0x0078) adds 0x78 then 0x00. Characters outside the basic plane arrive
// as two QChar surrogates and are written as two units.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
// Same as utf16le but with the FE FF mark and each code unit high byte first, so "x" adds 0x00
// then 0x78.
QByteArray utf16be(const QString &text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

} // namespace

// One run of the batch with everything it touches recorded.
struct Run {
    // The key and both paths are fixed per folder, so every test's result lands at
    // folder/result.csv. The onMessage hook writes "message" into the progress log, so message
    // boxes and bar changes share one ordered list, which the progress assertions compare. The key
    // text reappears as "key=test-key" in the service's call log.
    explicit Run(const QString &folder, Script script = {}, int language = English)
        : service(std::move(script)), texts(messageSlots(language))
    {
        input.key = QStringLiteral("test-key");
        input.addressPath = folder + QStringLiteral("/addresses.csv");
        input.resultPath = folder + QStringLiteral("/result.csv");
        sink.onMessage = [this] { progress.events << QStringLiteral("message"); };
    }
    // Writes the address file, counts it as the window does (unless a count is
    // given), and runs.
    BatchOutcome operator()(const QByteArray &addresses, std::optional<int> lineCount = std::nullopt)
    {
        // The address file is written before every run, replacing any earlier content at the same
        // path.
        writeFile(input.addressPath, addresses);
        return start(lineCount);
    }
    // Called directly when a test writes the address file itself or wants no file written, as the
    // open-failure tests do.
    BatchOutcome start(std::optional<int> lineCount = std::nullopt)
    {
        // An explicit count wins; otherwise the file is counted, and a count that cannot be taken
        // becomes -1. A negative count, as the abort cases show with -5, ends the run as Aborted
        // before any request.
        input.lineCount = lineCount ? *lineCount : countAddressLines(input.addressPath).value_or(-1);
        // A new BatchRun is made per start, so nothing but the files on disk carries from one call
        // to the next. It reads stop through the pointer, which lets service hooks running inside
        // a send set it between lines.
        BatchRun run(service, sink, progress, texts);
        run.setStopFlag(&stop);
        run.setLongRunOptions(options);
        // A composer is handed over only when one is set; the "no composer" case expects the sink
        // to record an empty detail string.
        if (details)
            run.setClosingDetails(details);
        const BatchOutcome outcome = run.run(input);
        // Copied after run() returns, so tests can read the final counts and the error after the
        // BatchRun is gone.
        counts = run.counts();
        fileError = run.fileError();
        return outcome;
    }
    // Reads the whole result file as bytes, so rows are compared exactly, encoding and line breaks
    // included.
    QByteArray result() const { return readFile(input.resultPath); }

    // Answers requests in script order and logs every call; tests read sends, calls and pairs from
    // it.
    ScriptedService service;
    RecordingSink sink;
    RecordingProgress progress;
    // Held by value in Run and given to BatchRun; textsAreReadWhenUsed reassigns it while the run
    // is inside a send.
    MessageSlots texts;
    BatchInput input;
    // Set before start or from a service hook; the run reads it between lines.
    std::atomic_bool stop{false};
    // Only durable is changed here: per countsHoldOnlyRowsThatReachedTheFile, true writes rows as
    // they come and false buffers them.
    LongRunOptions options;
    std::function<QString(const RunCounts &)> details; // the closing box's, when set
    RunCounts counts;                                  // of the run, once it is over
    // The failing file's path, the action, the errno code and a cause; tests compare it after open
    // and write failures.
    FileError fileError;
};

// Qt Test runs each private slot as a test. A slot named X_data runs first, and each row it adds
// runs X once, with the row's tag in the output.
class TestBatchRun : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void rowShapes_data();
    void rowShapes();
    void addressLines_data();
    void addressLines();
    void refusedBeforeOpening_data();
    void refusedBeforeOpening();
    void openFailures_data();
    void openFailures();
    void resultNamingTheAddressFile_data();
    void resultNamingTheAddressFile();
    void abortsDuringTheRun_data();
    void abortsDuringTheRun();
    void failedRequestGetsItsOwnRow();
    void byteOrderMarkKeepsUnicode_data();
    void byteOrderMarkKeepsUnicode();
    void rowTextsOfEachLanguage_data();
    void rowTextsOfEachLanguage();
    void textsAreReadWhenUsed();
    void progressSequence();
    void progressOnOpenFailure();
    void travelModes_data();
    void travelModes();
    void keyIsSentUntrimmed();
    void secondRunReplacesResult();
    void pathsBeyond259Characters();
    void writeFailures_data();
    void writeFailures();
    void countsHoldOnlyRowsThatReachedTheFile_data();
    void countsHoldOnlyRowsThatReachedTheFile();
    void writeFailureStopsReading();
    void stopBetweenLines();
    void stopInTheFailedRequestBox();
    void closingBoxDetails_data();
    void closingBoxDetails();
    void rowsReachTheDiskWhileTheRunWaits();
    void oneRunPerResultFile_data();
    void oneRunPerResultFile();
    void leftoversOfAKilledRunGo_data();
    void leftoversOfAKilledRunGo();
    void resultFileTheUserCannotWrite_data();
    void resultFileTheUserCannotWrite();
    void journalBesideTheResult_data();
    void journalBesideTheResult();
    void progressStateRefusesLowMaximum_data();
    void progressStateRefusesLowMaximum();

  private:
    // Owned through a pointer so init can replace it; dropping the old QTemporaryDir removes its
    // folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path(); }
};

// Runs before each test function; a folder that cannot be made fails the test at once rather than
// letting runs write elsewhere.
void TestBatchRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row gives the address bytes, the answers the service returns in order, and the exact result
// bytes. A found answer gives the resolved origin, destination, distance and duration; not found
// and refused rows keep the two input halves and repeat their slot text in both answer columns.
// Files without a byte order mark are written back in Windows-1252, so the expected bytes are in
// that encoding.
void TestBatchRun::rowShapes_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QByteArray>("rows");

    QTest::addRow("route found: resolved addresses, distance, duration")
        << QByteArray("Rua A 10;Rua B 20\r\n")
        << Script{found(QStringLiteral("Rua A, 10 - Centro, São Paulo - SP, Brasil"),
                        QStringLiteral("Rua B, 20 - SP"), QStringLiteral("1,2 km"),
                        QStringLiteral("5 minutos"))}
        << QByteArray("Rua A, 10 - Centro, S\xe3o Paulo - SP, Brasil;Rua B, 20 - SP;1,2 km;5 minutos\r\n");
    // The input halves stay where the resolved addresses would go; only the two answer columns
    // carry the not-found text.
    QTest::addRow("pair not found: input halves, text twice")
        << QByteArray("Rua A 10;Rua B 20\r\n") << Script{notFound()}
        << QByteArray("Rua A 10;Rua B 20;NOT FOUND;NOT FOUND\r\n");
    // A refused answer has the same shape as not found, with the refused slot text in both answer
    // columns.
    QTest::addRow("service refused: input halves, text twice")
        << QByteArray("Rua A 10;Rua B 20\r\n") << Script{refused()}
        << QByteArray("Rua A 10;Rua B 20;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING GOOGLE "
                      "API - UNAVAILABILITY\r\n");
    // The status word is matched with its case: "ok" in lowercase is not taken as success, so the
    // row takes the refused shape.
    QTest::addRow("top-level status compared with case")
        << QByteArray("a;b") << Script{refused(QStringLiteral("ok"))}
        << QByteArray("a;b;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING GOOGLE API - "
                      "UNAVAILABILITY\r\n");
    // At element level "Ok" is likewise not taken as success, and the line reads as not found
    // rather than found.
    QTest::addRow("element status compared with case")
        << QByteArray("a;b") << Script{notFound(QStringLiteral("Ok"))}
        << QByteArray("a;b;NOT FOUND;NOT FOUND\r\n");
    // The second line has LF only and no final break, yet it ends with CRLF in the result like
    // every row; blanks around each half stay as read.
    QTest::addRow("error rows keep the halves untrimmed")
        << QByteArray(" a ;  b \n c ; d ") << Script{notFound(), refused()}
        << QByteArray(" a ;  b ;NOT FOUND;NOT FOUND\r\n c ; d ;ERROR ACCESSING GOOGLE API - "
                      "UNAVAILABILITY;ERROR ACCESSING GOOGLE API - UNAVAILABILITY\r\n");
    // Only the first semicolon splits, so "b;c" is the whole destination.
    QTest::addRow("further semicolons stay in the destination")
        << QByteArray("a;b;c") << Script{notFound()} << QByteArray("a;b;c;NOT FOUND;NOT FOUND\r\n");
    // Letters that have a near form in Windows-1252 are written as that form, and those without
    // one as '?', one per character.
    QTest::addRow("characters outside Windows-1252 written as close equivalents")
        << QByteArray("x;y")
        << Script{found(QStringLiteral("Łódź"), QStringLiteral("北京"), QStringLiteral("3 km"),
                        QStringLiteral("1 h"))}
        << QByteArray("L\xf3"
                      "dz;??;3 km;1 h\r\n");
    // High bytes in a file without a mark pass through byte for byte: the same bytes come back as
    // went in.
    QTest::addRow("Windows-1252 input written back unchanged")
        << QByteArray("S\xe3o Jo\xe3o \x80;\x81\x8d") << Script{refused()}
        << QByteArray("S\xe3o Jo\xe3o \x80;\x81\x8d;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR "
                      "ACCESSING GOOGLE API - UNAVAILABILITY\r\n");
    // Answers are taken one per line in input order, so three scripted answers shape three rows in
    // that order.
    QTest::addRow("three shapes in input order")
        << QByteArray("a;b\r\nc;d\r\ne;f\r\n")
        << Script{notFound(),
                  found(QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("9 km"),
                        QStringLiteral("8 mins")),
                  refused(QStringLiteral("OVER_QUERY_LIMIT"))}
        << QByteArray("a;b;NOT FOUND;NOT FOUND\r\nC;D;9 km;8 mins\r\ne;f;ERROR ACCESSING GOOGLE API - "
                      "UNAVAILABILITY;ERROR ACCESSING GOOGLE API - UNAVAILABILITY\r\n");
    // A file holding a single empty line still yields one row: two empty halves and the not-found
    // text.
    QTest::addRow("empty line: empty halves, one row")
        << QByteArray("\r\n") << Script{notFound()} << QByteArray(";;NOT FOUND;NOT FOUND\r\n");
    // Each CR or LF in an answer becomes one blank, so "Rua A\r\n10" turns into "Rua A  10" with
    // two blanks. The second line is asked after the one-answer script has run out; its expected
    // row shows what the fake answers then.
    QTest::addRow("line breaks in the service's texts written as blanks")
        << QByteArray("a;b\r\nc;d")
        << Script{found(QStringLiteral("Rua A\r\n10"), QStringLiteral("Rua\nB"), QStringLiteral("1\r km"),
                        QStringLiteral("2\n\nmins"))}
        << QByteArray("Rua A  10;Rua B;1  km;2  mins\r\nc!;d!;1 km;2 mins\r\n");
    // Empty resolved texts are not replaced by any slot text; the row is just three semicolons and
    // the break.
    QTest::addRow("empty answer fields written as they are")
        << QByteArray("a;b") << Script{found(QString(), QString(), QString(), QString())}
        << QByteArray(";;;\r\n");
}

// Every row completes with only the success box, and the result bytes are compared whole.
void TestBatchRun::rowShapes()
{
    QFETCH(QByteArray, addresses);
    QFETCH(Script, script);
    QFETCH(QByteArray, rows);
    Run run(folder(), script);
    QCOMPARE(run(addresses), BatchOutcome::Completed);
    QCOMPARE(run.result(), rows);
    QCOMPARE(run.sink.messages, QStringList{Success});
}

// The fake logs each pair as origin|destination, so these rows show how a line is split and where
// lines end.
void TestBatchRun::addressLines_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QStringList>("pairs");

    QTest::addRow("A;B") << QByteArray("A;B") << QStringList{QStringLiteral("A|B")};
    QTest::addRow("A;B;C") << QByteArray("A;B;C") << QStringList{QStringLiteral("A|B;C")};
    // Without a semicolon the whole line is the destination and the origin is empty.
    QTest::addRow("AB without semicolon") << QByteArray("AB") << QStringList{QStringLiteral("|AB")};
    QTest::addRow(";B") << QByteArray(";B") << QStringList{QStringLiteral("|B")};
    // The first line is asked like any other; no header is skipped.
    QTest::addRow("first line is no header")
        << QByteArray("origem;destino\r\na;b\r\n")
        << QStringList{QStringLiteral("origem|destino"), QStringLiteral("a|b")};
    // With or without the final break, three lines give three pairs.
    QTest::addRow("three lines with final break")
        << QByteArray("a;1\r\nb;2\r\nc;3\r\n")
        << QStringList{QStringLiteral("a|1"), QStringLiteral("b|2"), QStringLiteral("c|3")};
    QTest::addRow("three lines without final break")
        << QByteArray("a;1\r\nb;2\r\nc;3")
        << QStringList{QStringLiteral("a|1"), QStringLiteral("b|2"), QStringLiteral("c|3")};
    // A final empty line still counts as a line and is asked with two empty halves.
    QTest::addRow("three lines and an empty one") << QByteArray("a;1\r\nb;2\r\nc;3\r\n\r\n")
                                                  << QStringList{QStringLiteral("a|1"), QStringLiteral("b|2"),
                                                                 QStringLiteral("c|3"), QStringLiteral("|")};
    // LF without CR ends a line as CRLF does.
    QTest::addRow("LF alone ends a line")
        << QByteArray("a;1\nb;2") << QStringList{QStringLiteral("a|1"), QStringLiteral("b|2")};
    // A CR not followed by LF is dropped, joining the text around it.
    QTest::addRow("lone CR joins two texts")
        << QByteArray("Rua A\r10;B") << QStringList{QStringLiteral("Rua A10|B")};
    // A CR at the very end is dropped with nothing to join.
    QTest::addRow("CR at the end dropped") << QByteArray("a;b\r") << QStringList{QStringLiteral("a|b")};
    // Nothing after the 0x1A byte is read, not even lines with their own breaks.
    QTest::addRow("Ctrl-Z ends the input") << QByteArray("a;1\r\nb;2\x1A"
                                                         "c;3\r\nd;4\r\n")
                                           << QStringList{QStringLiteral("a|1"), QStringLiteral("b|2")};
    QTest::addRow("blanks kept") << QByteArray("  a  ;  b  ") << QStringList{QStringLiteral("  a  |  b  ")};
    // The UTF-8 mark is removed before splitting, so the first origin begins with its first
    // letter.
    QTest::addRow("UTF-8 mark not part of the first origin")
        << QByteArray("\xEF\xBB\xBFS\xc3\xa3o;b\r\n") << QStringList{QStringLiteral("São|b")};
    // UTF-16 input is decoded before splitting, and the pairs reach the service as the same text.
    QTest::addRow("UTF-16 LE") << utf16le(QStringLiteral("北京;Łódź\r\nx;y"))
                               << QStringList{QStringLiteral("北京|Łódź"), QStringLiteral("x|y")};
}

void TestBatchRun::addressLines()
{
    QFETCH(QByteArray, addresses);
    QFETCH(QStringList, pairs);
    Run run(folder());
    QCOMPARE(run(addresses), BatchOutcome::Completed);
    QCOMPARE(run.service.pairs(), pairs);
    QCOMPARE(run.sink.messages, QStringList{Success});
    // Each pair asked yields one CRLF-ended row, so the number of rows in the result equals the
    // number of pairs.
    QCOMPARE(run.result().count("\r\n"), pairs.size());
}

// A blank key or result path stops the run before any file is opened; each row names which warning
// is shown.
void TestBatchRun::refusedBeforeOpening_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("resultName"); // relative to the test folder; empty for none
    QTest::addColumn<QString>("message");

    QTest::addRow("key empty") << QString() << QStringLiteral("result.csv") << warning(en.msglblKeyApi);
    QTest::addRow("key only blanks") << QStringLiteral("  \t ") << QStringLiteral("result.csv")
                                     << warning(en.msglblKeyApi);
    QTest::addRow("result path empty") << QStringLiteral("k") << QString() << warning(en.msgdlgbtnProcessar);
    QTest::addRow("result path only blanks")
        << QStringLiteral("k") << QStringLiteral("   ") << warning(en.msgdlgbtnProcessar);
    // With both blank, only the key warning appears, so the key is checked first.
    QTest::addRow("both blank: key warning only")
        << QStringLiteral(" ") << QString() << warning(en.msglblKeyApi);
}

void TestBatchRun::refusedBeforeOpening()
{
    QFETCH(QString, key);
    QFETCH(QString, resultName);
    QFETCH(QString, message);
    Run run(folder());
    run.input.key = key;
    run.input.resultPath = resultName;
    QCOMPARE(run(QByteArray("a;b\r\n")), BatchOutcome::NotStarted);
    QCOMPARE(run.sink.messages, QStringList{message});
    QCOMPARE(run.service.sends, 0);
    // The only progress event is the message: the bars are not reset, unlike after an open
    // failure. No result file is made under either name.
    QCOMPARE(run.progress.events, QStringList{QStringLiteral("message")});
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/result.csv")));
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/   ")));
}

// Each row points one of the two paths somewhere that cannot be opened and says which path should
// be reported and with which errno.
void TestBatchRun::openFailures_data()
{
    QTest::addColumn<QString>("addressPath"); // %D stands for the test folder
    QTest::addColumn<QString>("resultPath");
    QTest::addColumn<QString>("failing"); // "address" or "result"
    QTest::addColumn<int>("code");        // -1: the system's own, which depends on how it is mounted

    const QString address = QStringLiteral("address");
    const QString result = QStringLiteral("result");
    QTest::addRow("address file missing")
        << QStringLiteral("%D/missing.csv") << QStringLiteral("%D/result.csv") << address << ENOENT;
    QTest::addRow("address path is a folder")
        << QStringLiteral("%D") << QStringLiteral("%D/result.csv") << address << EISDIR;
    QTest::addRow("result folder missing")
        << QStringLiteral("%D/addresses.csv") << QStringLiteral("%D/no/such/folder/result.csv") << result
        << ENOENT;
    QTest::addRow("result path is a folder")
        << QStringLiteral("%D/addresses.csv") << QStringLiteral("%D") << result << EISDIR;
    // /sys and /proc refuse new files with codes that depend on how they are mounted, so for these
    // rows only a positive code is checked.
    QTest::addRow("folder without write access")
        << QStringLiteral("%D/addresses.csv") << QStringLiteral("/sys/trajetix-result.csv") << result << -1;
    QTest::addRow("folder where no file can be made")
        << QStringLiteral("%D/addresses.csv") << QStringLiteral("/proc/trajetix-result.csv") << result << -1;
    // A 5000-character file name is beyond the system's name limit, so opening fails with
    // ENAMETOOLONG.
    QTest::addRow("result path beyond the system's limit")
        << QStringLiteral("%D/addresses.csv")
        << QStringLiteral("%D/") + QString(5000, u'n') + QStringLiteral(".csv") << result << ENAMETOOLONG;
}

void TestBatchRun::openFailures()
{
    QFETCH(QString, addressPath);
    QFETCH(QString, resultPath);
    QFETCH(QString, failing);
    QFETCH(int, code);
    const QByteArray addresses("a;b\r\nc;d\r\n");
    writeFile(folder() + QStringLiteral("/addresses.csv"), addresses);
    Run run(folder());
    run.input.addressPath = addressPath.replace(QStringLiteral("%D"), folder());
    run.input.resultPath = resultPath.replace(QStringLiteral("%D"), folder());
    // The count is given, so no counting touches a failing address path; only the open can fail.
    QCOMPARE(run.start(2), BatchOutcome::OpenFailed);
    QCOMPARE(run.sink.messages, QStringList{OpenError});
    QCOMPARE(run.service.sends, 0);
    // The bars are emptied once the message has been dismissed.
    QCOMPARE(run.progress.events,
             (QStringList{QStringLiteral("message"), QStringLiteral("pos G 0"), QStringLiteral("pos C 0")}));
    QCOMPARE(readFile(folder() + QStringLiteral("/addresses.csv")), addresses);
    // When the address file fails, the result file is not touched.
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/result.csv")));
    // The file that failed, and the system's reason.
    QCOMPARE(run.fileError.action, FileError::Action::Open);
    QCOMPARE(run.fileError.path,
             failing == QLatin1String("address") ? run.input.addressPath : run.input.resultPath);
    if (code >= 0)
        QCOMPARE(run.fileError.code, code);
    // Whichever file fails, a positive code and a readable reason are kept for the box.
    QVERIFY(run.fileError.code > 0);
    QVERIFY(!run.fileError.reason().isEmpty());
}

void TestBatchRun::resultNamingTheAddressFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("same name") << QStringLiteral("same");
    QTest::addRow("another spelling") << QStringLiteral("spelling");
    QTest::addRow("symbolic link") << QStringLiteral("symlink");
    QTest::addRow("hard link") << QStringLiteral("hardlink");
}

// Four ways for the result path to reach the address file itself: the same string, a path through
// sub/.., a symbolic link and a hard link. Each is refused at open with the address file
// unchanged, so detecting the same file goes beyond the spelling of the path.
void TestBatchRun::resultNamingTheAddressFile()
{
    QFETCH(QString, how);
    const QByteArray addresses("a;b\r\nc;d\r\n");
    Run run(folder());
    writeFile(run.input.addressPath, addresses);
    // sub must exist for /./sub/../ to resolve and to hold the links.
    QVERIFY(QDir(folder()).mkdir(QStringLiteral("sub")));
    if (how == QLatin1String("same")) {
        run.input.resultPath = run.input.addressPath;
    } else if (how == QLatin1String("spelling")) {
        run.input.resultPath = folder() + QStringLiteral("/./sub/../addresses.csv");
    } else if (how == QLatin1String("symlink")) {
        run.input.resultPath = folder() + QStringLiteral("/sub/link.csv");
        QVERIFY(QFile::link(run.input.addressPath, run.input.resultPath));
    } else {
        run.input.resultPath = folder() + QStringLiteral("/sub/hard.csv");
        // ::link makes a second directory entry for the same file; 0 means it was made.
        QCOMPARE(::link(QFile::encodeName(run.input.addressPath).constData(),
                        QFile::encodeName(run.input.resultPath).constData()),
                 0);
    }
    QCOMPARE(run.start(2), BatchOutcome::OpenFailed);
    QCOMPARE(run.sink.messages, QStringList{OpenError});
    QCOMPARE(run.service.sends, 0);
    QCOMPARE(readFile(run.input.addressPath), addresses);
}

// rows is what the result holds when the run ends early, and sends is how many requests were made
// before that.
void TestBatchRun::abortsDuringTheRun_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("lineCount"); // -1: counted as the window does
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<int>("sends");

    const QByteArray three("a;1\r\nb;2\r\nc;3\r\n");
    // An answer without a readable status ends the run at the first line, before any row is
    // written.
    QTest::addRow("no status on the first line")
        << three << Script{failing(Answer::StatusUnreadable)} << -1 << QByteArray() << 1;
    // Each aborting line leaves the rows before it in the file; its own row is not written.
    QTest::addRow("addresses unreadable on line 2")
        << three << Script{notFound(), failing(Answer::AddressesUnreadable)} << -1
        << QByteArray("a;1;NOT FOUND;NOT FOUND\r\n") << 2;
    QTest::addRow("distance unreadable on line 3")
        << three << Script{notFound(), notFound(), failing(Answer::DistanceUnreadable)} << -1
        << QByteArray("a;1;NOT FOUND;NOT FOUND\r\nb;2;NOT FOUND;NOT FOUND\r\n") << 3;
    // A count of 0 from the window aborts before the first request, even though the file has three
    // lines.
    QTest::addRow("line count 0 from the window") << three << Script{} << 0 << QByteArray() << 0;
    QTest::addRow("address file counted empty") << QByteArray() << Script{} << -1 << QByteArray() << 0;
    // A file holding only the UTF-8 mark counts as empty, like a file of no bytes.
    QTest::addRow("mark only counted empty")
        << QByteArray("\xEF\xBB\xBF") << Script{} << -1 << QByteArray() << 0;
    QTest::addRow("negative line count") << three << Script{} << -5 << QByteArray() << 0;
    // After the mark, the second line holds a byte that is not valid UTF-8: the first row is kept,
    // with the mark, and the run ends there.
    QTest::addRow("undecodable line after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                                       "a;1\r\n\xff;2\r\nc;3\r\n")
                                                         << Script{notFound()} << 3
                                                         << QByteArray("\xEF\xBB\xBF"
                                                                       "a;1;NOT FOUND;NOT FOUND\r\n")
                                                         << 1;
}

void TestBatchRun::abortsDuringTheRun()
{
    QFETCH(QByteArray, addresses);
    QFETCH(Script, script);
    QFETCH(int, lineCount);
    QFETCH(QByteArray, rows);
    QFETCH(int, sends);
    Run run(folder(), script);
    writeFile(run.input.addressPath, addresses);
    // -1 in the data means no count is given, so the file is counted; every other value, 0 and -5
    // included, is passed as the window's count.
    QCOMPARE(run.start(lineCount == -1 ? std::nullopt : std::optional<int>(lineCount)),
             BatchOutcome::Aborted);
    QCOMPARE(run.sink.messages, QStringList{Aborted});
    QCOMPARE(run.service.sends, sends);
    QCOMPARE(run.result(), rows);
    // The last three events are the abort box and then both bars reset to 0.
    QCOMPARE(run.progress.events.mid(run.progress.events.size() - 3),
             (QStringList{QStringLiteral("message"), QStringLiteral("pos G 0"), QStringLiteral("pos C 0")}));
}

void TestBatchRun::failedRequestGetsItsOwnRow()
{
    // Line 1 is answered and its answer held; line 2's request fails and must not
    // be written from that answer; the run goes on to line 3.
    Run run(folder(), Script{found(QStringLiteral("A!"), QStringLiteral("B!"), QStringLiteral("1 km"),
                                   QStringLiteral("1 min")),
                             failing(Answer::SendFails), notFound(), failing(Answer::SendFails)});
    // The second line's blanks are kept in its refused row.
    QCOMPARE(run(QByteArray("a;b\r\n c ; d \r\ne;f\r\ng;h\r\n")), BatchOutcome::Completed);
    const QByteArray refusedText("ERROR ACCESSING GOOGLE API - UNAVAILABILITY");
    QCOMPARE(run.result(),
             QByteArray("A!;B!;1 km;1 min\r\n c ; d ;" + refusedText + ';' + refusedText +
                        "\r\ne;f;NOT FOUND;NOT FOUND\r\ng;h;" + refusedText + ';' + refusedText + "\r\n"));
    // Each failed send shows its own request box and the run goes on; the success box still closes
    // it.
    QCOMPARE(run.sink.messages, (QStringList{RequestError, RequestError, Success}));
    // Nothing is read for a line whose request failed.
    const auto line = [](const QString &pair, const QStringList &reads) {
        return QStringList{QStringLiteral("key=test-key"), QStringLiteral("mode=driving"),
                           QStringLiteral("pair=") + pair, QStringLiteral("send")} +
               reads;
    };
    // A found answer is read for status, addresses and distance, a not-found one for status and
    // addresses, and a failed send for nothing.
    const QStringList calls =
        line(QStringLiteral("a|b"),
             {QStringLiteral("status"), QStringLiteral("addresses"), QStringLiteral("distance")}) +
        line(QStringLiteral(" c | d "), {}) +
        line(QStringLiteral("e|f"), {QStringLiteral("status"), QStringLiteral("addresses")}) +
        line(QStringLiteral("g|h"), {});
    QCOMPARE(run.service.calls, calls);
}

// A byte order mark of any of the three kinds makes the run write its result in UTF-8 with the
// UTF-8 mark, so the three mark rows here expect the same bytes.
void TestBatchRun::byteOrderMarkKeepsUnicode_data()
{
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QByteArray>("rows");

    const QByteArray refusedRows("\xEF\xBB\xBF\xe5\x8c\x97\xe4\xba\xac;\xc5\x81\xc3\xb3"
                                 "d\xc5\xba;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING "
                                 "GOOGLE API - UNAVAILABILITY\r\n");
    QTest::addRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xe5\x8c\x97\xe4\xba\xac;\xc5\x81\xc3\xb3"
                                              "d\xc5\xba\r\n")
                                << Script{refused()} << refusedRows;
    QTest::addRow("UTF-16 LE mark") << utf16le(QStringLiteral("北京;Łódź\r\n")) << Script{refused()}
                                    << refusedRows;
    // Without a final break, the last line still ends with CRLF in the result.
    QTest::addRow("UTF-16 BE mark") << utf16be(QStringLiteral("北京;Łódź")) << Script{refused()}
                                    << refusedRows;
    // Once the input had a mark, resolved texts from the service are written in UTF-8 too.
    QTest::addRow("resolved addresses in UTF-8")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b")
        << Script{found(QStringLiteral("Łódź"), QStringLiteral("北京"), QStringLiteral("3 km"),
                        QStringLiteral("1 h"))}
        << QByteArray("\xEF\xBB\xBF\xc5\x81\xc3\xb3"
                      "d\xc5\xba;\xe5\x8c\x97\xe4\xba\xac;3 km;1 h\r\n");
    // Without a mark, the high byte is kept as a single byte, not widened to UTF-8.
    QTest::addRow("no mark: Windows-1252")
        << QByteArray("\xe5;b") << Script{refused()}
        << QByteArray("\xe5;b;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING GOOGLE API - "
                      "UNAVAILABILITY\r\n");
}

void TestBatchRun::byteOrderMarkKeepsUnicode()
{
    QFETCH(QByteArray, addresses);
    QFETCH(Script, script);
    QFETCH(QByteArray, rows);
    Run run(folder(), script);
    QCOMPARE(run(addresses), BatchOutcome::Completed);
    QCOMPARE(run.result(), rows);
}

// Row and closing texts come from the chosen language's slots. The result keeps the address file's
// encoding: Windows-1252 bytes for files without a mark, UTF-8 for files with one.
void TestBatchRun::rowTextsOfEachLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("addresses");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("closing");

    QTest::addRow("Portuguese")
        << int(Portuguese) << QByteArray("a;b\r\nc;d\r\n")
        << QByteArray("a;b;N\xc3O ENCONTRADO;N\xc3O ENCONTRADO\r\nc;d;ERRO AO ACESSAR A API DO GOOGLE - "
                      "INDISPONIBILIDADE;ERRO AO ACESSAR A API DO GOOGLE - INDISPONIBILIDADE\r\n")
        << info(QStringLiteral("Processamento finalizado com SUCESSO."));
    QTest::addRow("French")
        << int(French) << QByteArray("a;b\r\nc;d\r\n")
        << QByteArray("a;b;PAS TROUV\xc9;PAS TROUV\xc9\r\nc;d;ERREUR D'ACC\xc8S \xc0 L'API GOOGLE - "
                      "INDISPONIBILIT\xc9;ERREUR D'ACC\xc8S \xc0 L'API GOOGLE - INDISPONIBILIT\xc9\r\n")
        << info(QStringLiteral("Traitement terminé avec succès."));
    QTest::addRow("German")
        << int(German) << QByteArray("a;b\r\nc;d\r\n")
        << QByteArray("a;b;NICHT GEFUNDEN;NICHT GEFUNDEN\r\nc;d;FEHLER BEIM ZUGRIFF AUF GOOGLE API \x96 "
                      "NICHT VERF\xdcGBAR;FEHLER BEIM ZUGRIFF AUF GOOGLE API \x96 NICHT VERF\xdcGBAR\r\n")
        << info(QStringLiteral("Verarbeitung ERFOLGREICH abgeschlossen."));
    QTest::addRow("Spanish")
        << int(Spanish) << QByteArray("a;b\r\nc;d\r\n")
        << QByteArray("a;b;NO ENCONTRADO;NO ENCONTRADO\r\nc;d;ERROR AL ACCEDER A LA API DE GOOGLE - NO "
                      "DISPONIBILIDAD;ERROR AL ACCEDER A LA API DE GOOGLE - NO DISPONIBILIDAD\r\n")
        << info(QStringLiteral("Procesamiento completado EXITOSAMENTE."));
    // Texts outside Windows-1252 survive when the address file is Unicode.
    QTest::addRow("Ukrainian, UTF-8 file")
        << int(Ukrainian)
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\r\nc;d\r\n")
        << (QStringLiteral("\uFEFFa;b;НЕ ЗНАЙДЕНО;НЕ ЗНАЙДЕНО\r\nc;d;ПОМИЛКА ДОСТУПУ GOOGLE API – "
                           "НЕДОСТУПНО;ПОМИЛКА ДОСТУПУ GOOGLE API – НЕДОСТУПНО\r\n")
                .toUtf8())
        << info(QStringLiteral("Обробка УСПІШНО завершена."));
    QTest::addRow("Chinese, UTF-8 file")
        << int(Chinese)
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\r\nc;d\r\n")
        << (QStringLiteral("\uFEFFa;b;未找到;未找到\r\nc;d;访问 GOOGLE API 时出错 - 不可用;访问 GOOGLE API "
                           "时出错 - 不可用\r\n")
                .toUtf8())
        << info(QStringLiteral("处理成功完成"));
    // With no mark, characters of the Chinese not-found text have no Windows-1252 form and come
    // out as '?', one per character.
    QTest::addRow("Chinese, Windows-1252 file")
        << int(Chinese) << QByteArray("a;b\r\n") << QByteArray("a;b;???;???\r\n")
        << info(QStringLiteral("处理成功完成"));
}

// The script gives the first line not found and the second refused, so both row texts of each
// language are checked.
void TestBatchRun::rowTextsOfEachLanguage()
{
    QFETCH(int, language);
    QFETCH(QByteArray, addresses);
    QFETCH(QByteArray, rows);
    QFETCH(QString, closing);
    Run run(folder(), Script{notFound(), refused()}, language);
    QCOMPARE(run(addresses), BatchOutcome::Completed);
    QCOMPARE(run.result(), rows);
    QCOMPARE(run.sink.messages, QStringList{closing});
}

void TestBatchRun::textsAreReadWhenUsed()
{
    // The window's slots change when the language is switched; each text is read
    // when it is used, so a switch shows in what comes after it.
    Run run(folder(), Script{refused(), refused()}, Portuguese);
    // The expected rows show that n counts sends from 0: n == 1 is the second line's send, which
    // comes after the first row was written with the Portuguese text.
    run.service.onSend = [&run](int n) {
        if (n == 1)
            run.texts = messageSlots(German);
    };
    QCOMPARE(run(QByteArray("a;b\r\nc;d\r\n")), BatchOutcome::Completed);
    QCOMPARE(run.result(), QByteArray("a;b;ERRO AO ACESSAR A API DO GOOGLE - INDISPONIBILIDADE;ERRO AO "
                                      "ACESSAR A API DO GOOGLE - INDISPONIBILIDADE\r\n"
                                      "c;d;FEHLER BEIM ZUGRIFF AUF GOOGLE API \x96 NICHT VERF\xdcGBAR;FEHLER "
                                      "BEIM ZUGRIFF AUF GOOGLE API \x96 NICHT VERF\xdcGBAR\r\n"));
    QCOMPARE(run.sink.messages, QStringList{info(QStringLiteral("Verarbeitung ERFOLGREICH abgeschlossen."))});
}

void TestBatchRun::progressSequence()
{
    // A count that differs from the lines read is kept: the bar is not rescaled.
    Run run(folder(), Script{notFound(), failing(Answer::SendFails), refused()});
    writeFile(run.input.addressPath, QByteArray("a;b\r\nc;d\r\ne;f\r\n"));
    QCOMPARE(run.start(5), BatchOutcome::Completed);
    // Traced: a count of 5 sets the general maximum. Each line steps the current bar from 1 to 3,
    // then the general bar reaches the line number plus 1 (2, 3, 4). The failed second request's
    // box comes right after step 1, and that line still finishes steps 2 and 3. After the closing
    // box both bars return to 0; the general bar never reaches 5.
    const QStringList expected{
        QStringLiteral("max G 5"), QStringLiteral("max C 3"), QStringLiteral("pos C 1"),
        QStringLiteral("pos C 2"), QStringLiteral("pos C 3"), QStringLiteral("pos G 2"),
        QStringLiteral("pos C 1"), QStringLiteral("message"), QStringLiteral("pos C 2"),
        QStringLiteral("pos C 3"), QStringLiteral("pos G 3"), QStringLiteral("pos C 1"),
        QStringLiteral("pos C 2"), QStringLiteral("pos C 3"), QStringLiteral("pos G 4"),
        QStringLiteral("message"), QStringLiteral("pos G 0"), QStringLiteral("pos C 0"),
    };
    QCOMPARE(run.progress.events, expected);
}

// A missing address file with a given count gives the same message-then-reset sequence as any open
// failure, and no maximum is set first.
void TestBatchRun::progressOnOpenFailure()
{
    Run run(folder());
    run.input.addressPath = folder() + QStringLiteral("/missing.csv");
    QCOMPARE(run.start(1), BatchOutcome::OpenFailed);
    QCOMPARE(run.progress.events,
             (QStringList{QStringLiteral("message"), QStringLiteral("pos G 0"), QStringLiteral("pos C 0")}));
}

// Indexes 0, 1 and 2 pick their own words; -1 and 7 both fall back to the third word.
void TestBatchRun::travelModes_data()
{
    QTest::addColumn<int>("modeIndex");
    QTest::addColumn<QString>("word");
    QTest::addRow("0") << 0 << QStringLiteral("driving");
    QTest::addRow("1") << 1 << QStringLiteral("walking");
    QTest::addRow("2") << 2 << QStringLiteral("bicycling");
    QTest::addRow("no selection") << -1 << QStringLiteral("bicycling");
    QTest::addRow("out of range") << 7 << QStringLiteral("bicycling");
}

void TestBatchRun::travelModes()
{
    QFETCH(int, modeIndex);
    QFETCH(QString, word);
    // Checked both directly and in what the service receives for each line.
    QCOMPARE(travelModeWord(modeIndex), word);
    Run run(folder());
    run.input.modeIndex = modeIndex;
    QCOMPARE(run(QByteArray("a;b\r\nc;d\r\n")), BatchOutcome::Completed);
    // Set for every line, in the order key, mode, origin and destination.
    const QStringList perLine{QStringLiteral("key=test-key"), QStringLiteral("mode=") + word};
    // The first line opens with the key and then the mode; one mode call per line gives two for
    // the two lines, and the pair follows them.
    QCOMPARE(run.service.calls.mid(0, 2), perLine);
    QCOMPARE(run.service.calls.count(QStringLiteral("mode=") + word), 2);
    QCOMPARE(run.service.calls.at(2), QStringLiteral("pair=a|b"));
}

// The key is only checked for being blank, as in refusedBeforeOpening; what is sent keeps its
// blanks and tab.
void TestBatchRun::keyIsSentUntrimmed()
{
    Run run(folder());
    run.input.key = QStringLiteral("  k e y \t");
    QCOMPARE(run(QByteArray("a;b")), BatchOutcome::Completed);
    QCOMPARE(run.service.calls.first(), QStringLiteral("key=  k e y \t"));
}

// The first Run is scoped so it is gone before the second starts on the same result path. The
// second writes one row where three were, so the old file is replaced whole rather than
// overwritten from its start.
void TestBatchRun::secondRunReplacesResult()
{
    {
        Run first(folder(), Script{notFound(), notFound(), notFound()});
        QCOMPARE(first(QByteArray("a;b\r\nc;d\r\ne;f\r\n")), BatchOutcome::Completed);
        QCOMPARE(first.result().count("\r\n"), 3);
    }
    Run second(folder(), Script{refused()});
    QCOMPARE(second(QByteArray("x;y")), BatchOutcome::Completed);
    QCOMPARE(second.result(), QByteArray("x;y;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING "
                                         "GOOGLE API - UNAVAILABILITY\r\n"));
}

// Grows the folder path by whole segments until it is at least 400 characters, then makes every
// level. Both the address path and the result path then exceed 400 characters and are still read
// and written.
void TestBatchRun::pathsBeyond259Characters()
{
    QString deep = folder();
    while (deep.size() < 400)
        deep += QStringLiteral("/a-rather-long-folder-name-for-paths");
    QVERIFY(QDir().mkpath(deep));
    Run run(deep, Script{notFound()});
    QVERIFY(run.input.addressPath.size() > 400);
    QCOMPARE(run(QByteArray("a;b")), BatchOutcome::Completed);
    QCOMPARE(run.result(), QByteArray("a;b;NOT FOUND;NOT FOUND\r\n"));
}

// /dev/full accepts the open but fails every write with ENOSPC, so rows reach no file. The
// expected box text is built from the same path and code the run reports.
void TestBatchRun::writeFailures_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("stopAfterFirstLine");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("outcome");

    const QString fileError = error(BatchRun::resultFileErrorText(QStringLiteral("/dev/full"), ENOSPC));
    // Nothing else fails, yet the run ends Aborted and shows only the abort box, not success.
    QTest::addRow("rows cannot be written at the end: no success")
        << Script{} << false << QStringList{Aborted} << int(BatchOutcome::Aborted);
    // The abort box for the unreadable status comes first, then the file error box.
    QTest::addRow("aborted run whose rows cannot be written")
        << Script{notFound(), failing(Answer::StatusUnreadable)} << false << QStringList{Aborted, fileError}
        << int(BatchOutcome::Aborted);
    // A stop that meets a write failure ends as Aborted, not Stopped, and shows only the file
    // error box.
    QTest::addRow("stopped run whose rows cannot be written")
        << Script{} << true << QStringList{fileError} << int(BatchOutcome::Aborted);
}

void TestBatchRun::writeFailures()
{
    QFETCH(Script, script);
    QFETCH(bool, stopAfterFirstLine);
    QFETCH(QStringList, messages);
    QFETCH(int, outcome);
    Run run(folder(), script);
    run.input.resultPath = QStringLiteral("/dev/full");
    // The stop is set during the first send, so the run ends after its first line.
    if (stopAfterFirstLine)
        run.service.onSend = [&run](int) { run.stop = true; };
    QCOMPARE(int(run(QByteArray("a;b\r\nc;d\r\ne;f\r\n"))), outcome);
    QCOMPARE(run.sink.messages, messages);
    // No message carries the key.
    QVERIFY(!run.sink.messages.join(u'\n').contains(QStringLiteral("test-key")));
    // A full disk is a write failure, with the system's reason.
    QCOMPARE(run.fileError.action, FileError::Action::Write);
    QCOMPARE(run.fileError.code, ENOSPC);
    QCOMPARE(run.fileError.path, QStringLiteral("/dev/full"));
    // A device keeps no rows to check later: nothing is written beside it.
    QVERIFY(!QFile::exists(QStringLiteral("/dev/.full.trajetix")));
}

void TestBatchRun::countsHoldOnlyRowsThatReachedTheFile_data()
{
    QTest::addColumn<bool>("durable");
    QTest::addColumn<qint64>("fileLimit"); // bytes the result may hold; 0 for /dev/full
    QTest::addColumn<int>("rowsKept");     // complete rows that fit

    // Rows written as they come fail on the row that no longer fits; buffered rows fail when
    // the file is closed.
    QTest::addRow("full device, rows written as they come") << true << qint64(0) << 0;
    QTest::addRow("full device, rows buffered") << false << qint64(0) << 0;
    // Any nonzero limit value selects the size-limit branch; the limit itself comes from the
    // reference run: three rows and a few bytes of the fourth.
    QTest::addRow("room for three rows, written as they come") << true << qint64(-1) << 3;
    QTest::addRow("room for three rows, buffered") << false << qint64(-1) << 3;
}

// A reference run in its own folder writes all five rows, giving the bytes the limited run must
// match up to its third row.
void TestBatchRun::countsHoldOnlyRowsThatReachedTheFile()
{
    QFETCH(bool, durable);
    QFETCH(qint64, fileLimit);
    QFETCH(int, rowsKept);
    const QByteArray addresses("a;b\r\nc;d\r\ne;f\r\ng;h\r\ni;j\r\n");
    const Script script{found(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1 km"),
                              QStringLiteral("2 mins")),
                        refused(), notFound(), notFound(), notFound()};

    // The whole result, to know where its third row ends.
    QTemporaryDir whole;
    QVERIFY(whole.isValid());
    Run reference(whole.path(), script);
    QCOMPARE(reference(addresses), BatchOutcome::Completed);
    const QByteArray allRows = reference.result();
    // thirdRowEnd starts at -1, so the first search begins at 0. Each pass finds a CR and adds 1,
    // leaving the index of that row's LF, and the next search starts past it. The first row "A;B;1
    // km;2 mins" is 15 bytes, so its CR is at 15 and the first pass gives 16. After three passes
    // the value is the third row's LF index.
    qsizetype thirdRowEnd = -1;
    for (int row = 0; row < 3; ++row)
        thirdRowEnd = allRows.indexOf("\r\n", thirdRowEnd + 1) + 1;
    QVERIFY(thirdRowEnd > 0);

    Run run(folder(), script);
    run.options.durable = durable;
    RunCounts shownCounts;
    // Captures the counts handed to the closing box; the empty return gives the box no details.
    run.details = [&shownCounts](const RunCounts &counts) {
        shownCounts = counts;
        return QString();
    };
    // fileLimit 0 means every write to /dev/full fails, so no row is kept.
    if (fileLimit == 0) {
        run.input.resultPath = QStringLiteral("/dev/full");
        QCOMPARE(run(addresses), BatchOutcome::Aborted);
    } else {
        // A file size limit cuts the fourth row short, as a full disk would.
        writeFile(run.input.addressPath, addresses);
        // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the test
        // process. The limit is the third row's LF index plus 5, so three whole rows and four
        // bytes of the fourth fit. The old limit and handler are put back right after the run,
        // before any assertion can return.
        struct rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit limited = saved;
        limited.rlim_cur = rlim_t(thirdRowEnd + 5);
        const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // No count is given, so the file written above is counted as the window does.
        const BatchOutcome outcome = run.start();
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        QCOMPARE(outcome, BatchOutcome::Aborted);
        // Compares up to but not including the third LF; together with the CRLF count this shows
        // three whole rows and no complete fourth.
        QCOMPARE(run.result().left(thirdRowEnd), allRows.left(thirdRowEnd));
        QCOMPARE(run.result().count("\r\n"), rowsKept);
        QCOMPARE(run.fileError.code, EFBIG);
    }

    // What the run reports holds the rows the file holds, no more.
    const RunCounts expected = [&] {
        RunCounts c;
        c.lines = rowsKept;
        c.found = rowsKept > 0 ? 1 : 0;
        c.refused = rowsKept > 1 ? 1 : 0;
        c.notFound = qMax(0, rowsKept - 2);
        return c;
    }();
    QCOMPARE(run.counts.lines, expected.lines);
    QCOMPARE(run.counts.found, expected.found);
    QCOMPARE(run.counts.refused, expected.refused);
    QCOMPARE(run.counts.notFound, expected.notFound);
    if (durable) // a buffered run's closing box comes before the file is closed
        QCOMPARE(shownCounts.lines, expected.lines);
}

void TestBatchRun::writeFailureStopsReading()
{
    // Enough rows to fill the write buffer: the failing write ends the run there.
    QByteArray addresses;
    // Each line is about 38 bytes ("origin address 0;destination address" plus CRLF), so 5000
    // lines make roughly 190 KB. Fewer than 5000 requests shows that the write failure ended the
    // reading before the end of the file.
    for (int i = 0; i < 5000; ++i)
        addresses += "origin address " + QByteArray::number(i) + ";destination address\r\n";
    Run run(folder());
    run.input.resultPath = QStringLiteral("/dev/full");
    QCOMPARE(run(addresses), BatchOutcome::Aborted);
    QCOMPARE(run.sink.messages, QStringList{Aborted});
    QVERIFY(run.service.sends > 0);
    QVERIFY(run.service.sends < 5000);
}

void TestBatchRun::stopBetweenLines()
{
    Run run(folder(), Script{notFound(), notFound(), notFound(), notFound()});
    // The stop is set during the second send (n counts from 0). That line still gets its row, and
    // no third request is made. A stopped run shows no box but resets both bars.
    run.service.onSend = [&run](int n) {
        if (n == 1)
            run.stop = true;
    };
    QCOMPARE(run(QByteArray("a;1\r\nb;2\r\nc;3\r\nd;4\r\n")), BatchOutcome::Stopped);
    // The line in work when the stop came is finished and kept.
    QCOMPARE(run.result(), QByteArray("a;1;NOT FOUND;NOT FOUND\r\nb;2;NOT FOUND;NOT FOUND\r\n"));
    QCOMPARE(run.service.sends, 2);
    QCOMPARE(run.sink.messages, QStringList());
    QCOMPARE(run.progress.events.mid(run.progress.events.size() - 2),
             (QStringList{QStringLiteral("pos G 0"), QStringLiteral("pos C 0")}));

    // With stop set before start, nothing is asked and the result is empty.
    Run early(folder());
    early.stop = true;
    QCOMPARE(early(QByteArray("a;1\r\n")), BatchOutcome::Stopped);
    QCOMPARE(early.service.sends, 0);
    QCOMPARE(early.result(), QByteArray());
}

void TestBatchRun::stopInTheFailedRequestBox()
{
    // Stop beside OK: the failed line keeps its refused row, no further line is asked, and
    // the run ends as stopped, without a closing box.
    Run run(folder(), Script{notFound(), failing(Answer::SendFails), notFound()});
    // The fake sink answers the failed-request box with stop rather than OK.
    run.sink.stopOnFailedRequest = true;
    QCOMPARE(run(QByteArray("a;1\r\nb;2\r\nc;3\r\n")), BatchOutcome::Stopped);
    QCOMPARE(run.result(), QByteArray("a;1;NOT FOUND;NOT FOUND\r\nb;2;ERROR ACCESSING GOOGLE API - "
                                      "UNAVAILABILITY;ERROR ACCESSING GOOGLE API - UNAVAILABILITY\r\n"));
    QCOMPARE(run.service.sends, 2);
    QCOMPARE(run.sink.messages, QStringList{RequestError});
    // The failed line counts as refused and also as a failed request.
    QCOMPARE(run.counts.refused, qint64(1));
    QCOMPARE(run.counts.failedRequests, qint64(1));

    // The choice holds for its run only.
    Run next(folder(), Script{notFound()});
    QCOMPARE(next(QByteArray("a;1\r\n")), BatchOutcome::Completed);
}

// The mixed script gives four lines: found, not found, refused and a failed send. Its expected
// details read "2 refused" and "1 without an answer", so the failed send counts in both.
void TestBatchRun::closingBoxDetails_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("lineCount"); // -1: counted as the window does
    QTest::addColumn<bool>("stopAfterFirstLine");
    QTest::addColumn<bool>("compose");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("details");

    const Script mixed{
        found(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1 km"), QStringLiteral("1 min")),
        notFound(), refused(), failing(Answer::SendFails)};
    QTest::addRow("success: the final counts")
        << mixed << -1 << false << true << QStringList{RequestError, Success}
        << QStringList{QStringLiteral("4 rows: 1 found, 1 not found, 2 refused, 1 without an answer")};
    // The sink records one detail per closing box; with no composer it is an empty string.
    QTest::addRow("no composer: no details")
        << mixed << -1 << false << false << QStringList{RequestError, Success} << QStringList{QString()};
    // The abort comes on the second line, so the counts hold the one row written.
    QTest::addRow("abort after the files were opened")
        << Script{notFound(), failing(Answer::StatusUnreadable)} << -1 << false << true
        << QStringList{Aborted}
        << QStringList{QStringLiteral("1 rows: 0 found, 1 not found, 0 refused, 0 without an answer")};
    // A count of 0 aborts before any line, and the box still gets zero counts.
    QTest::addRow("abort before the first line")
        << Script{} << 0 << false << true << QStringList{Aborted}
        << QStringList{QStringLiteral("0 rows: 0 found, 0 not found, 0 refused, 0 without an answer")};
    // A stop during the first send ends the run with no closing box, so there are no details.
    QTest::addRow("stopped: no box") << mixed << -1 << true << true << QStringList() << QStringList();
}

void TestBatchRun::closingBoxDetails()
{
    QFETCH(Script, script);
    QFETCH(int, lineCount);
    QFETCH(bool, stopAfterFirstLine);
    QFETCH(bool, compose);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, details);
    Run run(folder(), script);
    if (compose)
        run.details = [](const RunCounts &c) {
            return QStringLiteral("%1 rows: %2 found, %3 not found, %4 refused, %5 without an answer")
                .arg(c.lines)
                .arg(c.found)
                .arg(c.notFound)
                .arg(c.refused)
                .arg(c.failedRequests);
        };
    if (stopAfterFirstLine)
        run.service.onSend = [&run](int) { run.stop = true; };
    writeFile(run.input.addressPath, QByteArray("a;1\r\nb;2\r\nc;3\r\nd;4\r\n"));
    // The outcome is not checked here; only the boxes and their details are.
    run.start(lineCount == -1 ? std::nullopt : std::optional<int>(lineCount));
    QCOMPARE(run.sink.messages, messages);
    QCOMPARE(run.sink.details, details);
}

void TestBatchRun::rowsReachTheDiskWhileTheRunWaits()
{
    // The window's run too: a run killed while it waits for an answer keeps the rows
    // answered before it.
    const QByteArray before("a;1;NOT FOUND;NOT FOUND\r\nb;2;NOT FOUND;NOT FOUND\r\n");
    Run run(folder(), Script{notFound(), notFound(), notFound()});
    QByteArray seen;
    // At the third send (n == 2) the hook polls the result file every 20 ms for up to 10 s, until
    // it holds the first two rows. The run is held inside this hook, so with default options those
    // rows must reach the disk while the run waits on a request.
    run.service.onSend = [&](int n) {
        if (n != 2)
            return;
        QElapsedTimer clock;
        clock.start();
        while ((seen = run.result()) != before && clock.elapsed() < 10000)
            QThread::msleep(20);
    };
    QCOMPARE(run(QByteArray("a;1\r\nb;2\r\nc;3\r\n")), BatchOutcome::Completed);
    QCOMPARE(seen, before);
}

void TestBatchRun::oneRunPerResultFile_data()
{
    QTest::addColumn<bool>("exists");     // the first run's result file existed before it
    QTest::addColumn<ResultMode>("mode"); // of the second run

    QTest::addRow("a new file, replaced again") << false << ResultMode::Replace;
    QTest::addRow("an existing file, replaced again") << true << ResultMode::Replace;
    QTest::addRow("resumed meanwhile") << true << ResultMode::Resume;
    QTest::addRow("refused rows asked again meanwhile") << true << ResultMode::RetryRefused;
}

void TestBatchRun::oneRunPerResultFile()
{
    // A second run on the result file of a run in progress is refused at once: nothing
    // sent, nothing touched, the file named; the first run goes on undisturbed.
    QFETCH(bool, exists);
    QFETCH(ResultMode, mode);
    Run first(folder(), Script{notFound(), notFound(), notFound()});
    // When exists is set, the result file holds an earlier row before the first run begins.
    if (exists)
        writeFile(first.input.resultPath, "an earlier row\r\n");
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool released = false;
    // The first run blocks in its second send (n == 1) until released, after telling the main
    // thread it is waiting; the 20 s timeouts keep a stuck run from hanging the test.
    first.service.onSend = [&](int n) {
        if (n != 1)
            return;
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
    };
    writeFile(first.input.addressPath, "a;1\r\nb;2\r\nc;3\r\n");
    BatchOutcome firstOutcome = BatchOutcome::NotStarted;
    // The first run executes on its own thread, so the main thread can start the second while the
    // first holds the result file.
    std::thread firstThread([&] { firstOutcome = first.start(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The main thread proceeds only once the first run has opened its files and is inside a
        // request.
        QVERIFY(changed.wait_for(lock, std::chrono::seconds(20), [&] { return waiting; }));
    }

    Run second(folder());
    second.input.resultMode = mode;
    // The second run has the same folder, so the same result path; its bytes are read before and
    // after its attempt, to show the attempt changed nothing.
    const QByteArray before = second.result();
    const BatchOutcome secondOutcome = second.start(3);
    const QByteArray after = second.result();
    {
        // Setting released under the mutex means the notify cannot slip between the first run's
        // check and its wait.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    firstThread.join();

    QCOMPARE(secondOutcome, BatchOutcome::OpenFailed);
    QCOMPARE(second.sink.messages, QStringList{OpenError});
    QCOMPARE(second.service.sends, 0);
    QCOMPARE(after, before);
    // The error names a result held by another run rather than carrying a system code.
    QCOMPARE(second.fileError.cause, FileError::Cause::HeldByAnotherRun);
    QCOMPARE(second.fileError.path, second.input.resultPath);
    QCOMPARE(firstOutcome, BatchOutcome::Completed);
    QCOMPARE(first.result(), QByteArray("a;1;NOT FOUND;NOT FOUND\r\nb;2;NOT FOUND;NOT FOUND\r\nc;3;NOT "
                                        "FOUND;NOT FOUND\r\n"));

    // Once the first run is over, the file is free.
    Run third(folder());
    QCOMPARE(third.start(3), BatchOutcome::Completed);
}

void TestBatchRun::leftoversOfAKilledRunGo_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addRow("replaced") << ResultMode::Replace;
    QTest::addRow("resumed") << ResultMode::Resume;
    QTest::addRow("refused rows asked again") << ResultMode::RetryRefused;
}

void TestBatchRun::leftoversOfAKilledRunGo()
{
    // A run killed while asking refused rows again leaves its new file and its journal
    // beside the result; the next run of that result, holding its lock, takes them away.
    QFETCH(ResultMode, mode);
    Run run(folder(), Script{notFound()});
    run.input.resultMode = mode;
    writeFile(run.input.resultPath, "a;1;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR ACCESSING GOOGLE "
                                    "API - UNAVAILABILITY\r\n");
    const QDir dir(folder());
    // Two leftovers: the result's name with the suffix and six characters, and the same name
    // behind a leading dot.
    const QStringList leftovers{QStringLiteral("result.csv.trajetix-Ab12Cd"),
                                QStringLiteral(".result.csv.trajetix-Zz9900")};
    // Not ours, or not left over: a longer name, another file's, a link, one a live run holds.
    const QStringList others{QStringLiteral("result.csv.trajetix-backup1"),
                             QStringLiteral("notes-result.csv.trajetix-Ab12Cd"),
                             QStringLiteral("result.csv.trajetix-Held01"),
                             QStringLiteral("result.csv.trajetix-Link01")};
    // The first three others are plain files; the fourth is a symbolic link to the address file,
    // made next.
    for (const QString &name : leftovers + others.mid(0, 3))
        writeFile(dir.filePath(name), "rows\r\n");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("addresses.csv")), dir.filePath(others.at(3))));
    // Holds an exclusive, non-blocking flock on one candidate for the whole run, as a live run
    // would. The call must succeed, and the descriptor is closed once the run ends.
    const int held = ::open(QFile::encodeName(dir.filePath(others.at(2))).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    QCOMPARE(run(QByteArray("a;1\r\n")), BatchOutcome::Completed);
    ::close(held);
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    // isSymLink covers the link, because exists follows the link to its target.
    for (const QString &name : others)
        QVERIFY2(QFileInfo(dir.filePath(name)).isSymLink() || QFileInfo::exists(dir.filePath(name)),
                 qPrintable(name));
    // A name that does not match is neither removed nor changed: its content stays as written.
    QCOMPARE(readFile(dir.filePath(others.at(0))), QByteArray("rows\r\n"));
}

void TestBatchRun::resultFileTheUserCannotWrite_data()
{
    QTest::addColumn<ResultMode>("mode");
    QTest::addRow("resumed") << ResultMode::Resume;
    QTest::addRow("refused rows asked again") << ResultMode::RetryRefused;
}

void TestBatchRun::resultFileTheUserCannotWrite()
{
    // Replacing the file whole would need only the folder's permission; a run that keeps
    // some of its rows is refused like one that writes in place.
    QFETCH(ResultMode, mode);
    Run run(folder());
    run.input.resultMode = mode;
    const QByteArray rows("a;1;NOT FOUND;NOT FOUND\r\nb;2;ERROR ACCESSING GOOGLE API - UNAVAILABILITY;ERROR "
                          "ACCESSING GOOGLE API - UNAVAILABILITY\r\n");
    writeFile(run.input.resultPath, rows);
    // The result becomes read-only for everyone, while its folder stays writable.
    QVERIFY(
        QFile::setPermissions(run.input.resultPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    writeFile(run.input.addressPath, "a;1\r\nb;2\r\n");
    PermissionScope permissions;
    // The test needs permissionsBind to succeed before it can expect EACCES.
    QVERIFY(permissions.permissionsBind());
    QCOMPARE(run.start(2), BatchOutcome::OpenFailed);
    QCOMPARE(run.sink.messages, QStringList{OpenError});
    QCOMPARE(run.service.sends, 0);
    QCOMPARE(run.result(), rows);
    QCOMPARE(run.fileError.action, FileError::Action::Open);
    QCOMPARE(run.fileError.code, EACCES);
    QCOMPARE(run.fileError.path, run.input.resultPath);
    // No file, hidden or not, is left in the folder besides the two the test wrote.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("addresses.csv"), QStringLiteral("result.csv")}));
}

void TestBatchRun::journalBesideTheResult_data()
{
    QTest::addColumn<QString>("obstacle"); // what stands where the journal goes
    QTest::addColumn<bool>("kept");
    // An empty obstacle means nothing stands in the journal's place, and the run keeps one.
    QTest::addRow("the window's run keeps one") << QString() << true;
    QTest::addRow("an old journal is replaced") << QStringLiteral("journal") << true;
    QTest::addRow("a folder in its place: the run goes on without") << QStringLiteral("folder") << false;
    QTest::addRow("a link in its place is replaced, not followed") << QStringLiteral("link") << true;
}

void TestBatchRun::journalBesideTheResult()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, kept);
    // The journal's path is the result's name behind a leading dot, with the suffix, in the same
    // folder.
    const QString journal = folder() + QStringLiteral("/.result.csv.trajetix");
    const QString elsewhere = folder() + QStringLiteral("/elsewhere");
    if (obstacle == QLatin1String("journal")) {
        // An old journal: an encoded header followed by 36 filler bytes, which the run replaces.
        writeFile(journal, JournalHeader{3, FileIdentity{}}.encode() + QByteArray(36, 'x'));
    } else if (obstacle == QLatin1String("folder")) {
        QVERIFY(QDir(folder()).mkdir(QStringLiteral(".result.csv.trajetix")));
    } else if (obstacle == QLatin1String("link")) {
        // The link points at a file with another name; the run must replace the link and leave
        // that file as it was.
        writeFile(elsewhere, "someone else's file");
        QVERIFY(QFile::link(elsewhere, journal));
    }
    Run run(folder(), Script{notFound(), notFound()});
    QCOMPARE(run(QByteArray("a;1\r\nb;2\r\n")), BatchOutcome::Completed);
    QCOMPARE(run.result(), QByteArray("a;1;NOT FOUND;NOT FOUND\r\nb;2;NOT FOUND;NOT FOUND\r\n"));
    if (obstacle == QLatin1String("link"))
        QCOMPARE(readFile(elsewhere), QByteArray("someone else's file"));
    JournalReader reader;
    // open succeeds exactly when a journal was kept; with a folder in its place, the run completes
    // without one.
    QCOMPARE(reader.open(journal), kept);
    if (!kept)
        return;
    // A fresh Replace run starts at row 0 and records one entry per row written.
    QCOMPARE(reader.header().firstRow, quint64(0));
    QCOMPARE(reader.records(), qint64(2));
    JournalRecord record;
    // Record 1 is the second line: fingerprints of the line text and of the row text, both without
    // the CRLF.
    QVERIFY(reader.recordFor(1, record));
    QCOMPARE(record.line, Fingerprint::ofText(u"b;2"));
    QCOMPARE(record.row, Fingerprint::ofRow("b;2;NOT FOUND;NOT FOUND"));
    // The journal is given the result file's permissions.
    QCOMPARE(QFileInfo(journal).permissions(), QFileInfo(run.input.resultPath).permissions());
}

void TestBatchRun::progressStateRefusesLowMaximum_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("1") << 1 << true;
    QTest::addRow("3") << 3 << true;
    QTest::addRow("0") << 0 << false;
    QTest::addRow("negative") << -1 << false;
}

// Sets 7 first so a refused maximum can be seen: the old 7 stays, while 1 and 3 replace it.
void TestBatchRun::progressStateRefusesLowMaximum()
{
    QFETCH(int, maximum);
    QFETCH(bool, accepted);
    ProgressState state;
    QVERIFY(state.setMaximum(RunProgress::Bar::General, 7));
    QCOMPARE(state.setMaximum(RunProgress::Bar::General, maximum), accepted);
    QCOMPARE(state.maximum(RunProgress::Bar::General), accepted ? maximum : 7);
    // The bars are independent: a position on the current bar leaves the general bar at 0.
    state.setPosition(RunProgress::Bar::Current, 2);
    QCOMPARE(state.position(RunProgress::Bar::Current), 2);
    QCOMPARE(state.position(RunProgress::Bar::General), 0);
}

// Expands to a main that creates a QCoreApplication and runs every test slot of TestBatchRun; the
// .moc include supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestBatchRun)
#include "test_batch_run.moc"
