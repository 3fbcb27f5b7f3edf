/*
 * Checks the result-file layer of the batch code against files written into a fresh temporary
 * folder. scanResultFile counts complete CR LF rows and the byte-order mark. ResultRowReader hands
 * the rows back one at a time, and ResultRowMatcher tells a refused row from other rows.
 * ResultWriter appends after a kept prefix, writes a replacement beside the old file until commit,
 * and pushes rows out on its own when durable. Each *_data table feeds the test of the same name,
 * which fetches its columns by name, so column names and types must agree.
 */
#include <QtTest>

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include "batch/ResultFileScan.h"
#include "batch/ResultRowMatcher.h"
#include "batch/ResultRowReader.h"
#include "batch/ResultWriter.h"
#include "files/PosixFile.h"
#include "i18n/CodePage.h"
#include "i18n/MessageSlots.h"

using namespace trajetix;

namespace {

// Rows long enough that a CR LF falls on the reader's 64 KiB chunk border: row k of n is
// `width` bytes of a letter, so CR LF pairs sit at every multiple of width + 2.
QByteArray wideRows(int n, int width)
{
    QByteArray bytes;
    for (int k = 0; k < n; ++k)
        bytes += QByteArray(width, char('a' + k % 26)) + "\r\n";
    return bytes;
}

// Gives the bytes a result file holds for the language's msgdlgbtnProcessarErroArq2 message: UTF-8
// in Unicode mode and codepage::encode otherwise, so the same text has different bytes in the two
// modes.
QByteArray refusedText(int language, bool unicode)
{
    const QString text = messageSlots(language).msgdlgbtnProcessarErroArq2;
    return unicode ? text.toUtf8() : codepage::encode(text);
}

// Builds a row without a line end: the halves, then the same text in both answer fields. In
// refusedRows_data, such a row counts as refused only when halves, encoding and language all
// agree.
QByteArray refusedRow(const QByteArray &halves, int language, bool unicode)
{
    const QByteArray text = refusedText(language, unicode);
    return halves + ';' + text + ';' + text;
}

} // namespace

class TestResultFile : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void scan_data();
    void scan();
    void scanMissingFile();
    void rows_data();
    void rows();
    void refusedRows_data();
    void refusedRows();
    void appendKeepsBytesAndCutsTheRest_data();
    void appendKeepsBytesAndCutsTheRest();
    void appendRefusesTheAddressFile();
    void replacementLeavesTheOldFileUntilCommit_data();
    void replacementLeavesTheOldFileUntilCommit();
    void replacementThroughALinkReplacesItsTarget();
    void durableRowsReachTheFileWithoutFlush();

  private:
    // Every file a test touches lives under m_dir, so tests never see each other's files.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Recreated in init; replacing the pointer deletes the previous folder and what it holds.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResultFile::init()
{
    // A new folder before each test, so names like r.csv never collide with an earlier case.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestResultFile::scan_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("completeBytes");
    QTest::addColumn<bool>("mark");

    QTest::addRow("empty") << QByteArray() << qint64(0) << qint64(0) << false;
    QTest::addRow("two rows") << QByteArray("a;b\r\nc;d\r\n") << qint64(2) << qint64(10) << false;
    // Only the first CR LF counts. completeBytes is 5, the length of "a;b\r\n", which is the
    // prefix an appending writer can keep.
    QTest::addRow("cut in a row") << QByteArray("a;b\r\nc;") << qint64(1) << qint64(5) << false;
    // A trailing CR without its LF leaves the second row incomplete.
    QTest::addRow("cut between CR and LF") << QByteArray("a;b\r\nc;d\r") << qint64(1) << qint64(5) << false;
    // A bare LF stays inside a row: "a\nb\r\n" is the single complete row (5 bytes), and "c\n" is
    // left over.
    QTest::addRow("LF alone ends no row") << QByteArray("a\nb\r\nc\n") << qint64(1) << qint64(5) << false;
    QTest::addRow("CR alone ends no row") << QByteArray("a\rb") << qint64(0) << qint64(0) << false;
    // The 3-byte mark counts in completeBytes but not as a row: 3 + 3 + 3 = 9.
    QTest::addRow("mark and rows") << QByteArray("\xEF\xBB\xBFx\r\ny\r\n") << qint64(2) << qint64(9) << true;
    QTest::addRow("mark only") << QByteArray("\xEF\xBB\xBF") << qint64(0) << qint64(0) << true;
    // Two of the three mark bytes are not taken as a mark.
    QTest::addRow("part of a mark") << QByteArray("\xEF\xBB") << qint64(0) << qint64(0) << false;
    // 65,535 bytes of text: the CR is the last byte of the first chunk, the LF the first
    // of the second.
    QTest::addRow("CR LF across chunks") << wideRows(1, 65535) + "z" << qint64(1) << qint64(65537) << false;
    // Each row is 997 letters plus CR LF, 999 bytes, so 300 rows span 299,700 bytes, more than
    // four chunks.
    QTest::addRow("many chunks") << wideRows(300, 997) << qint64(300) << qint64(300 * 999) << false;
}

void TestResultFile::scan()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, rows);
    QFETCH(qint64, completeBytes);
    QFETCH(bool, mark);
    writeFile(path(QStringLiteral("r.csv")), content);
    ResultFileScan scan;
    FileError error;
    // The call succeeds for any readable file. The counts land in scan, and error stays unset.
    QVERIFY(scanResultFile(path(QStringLiteral("r.csv")), scan, error));
    QVERIFY(!error.isSet());
    QVERIFY(scan.exists);
    // size covers the whole file, cut tail included, while completeBytes stops after the last CR
    // LF.
    QCOMPARE(scan.size, qint64(content.size()));
    QCOMPARE(scan.completeRows, rows);
    QCOMPARE(scan.completeBytes, completeBytes);
    QCOMPARE(scan.byteOrderMark, mark);
}

void TestResultFile::scanMissingFile()
{
    ResultFileScan scan;
    FileError error;
    // A missing file is no error: the call still succeeds and reports exists as false with zero
    // rows.
    QVERIFY(scanResultFile(path(QStringLiteral("none.csv")), scan, error));
    QVERIFY(!scan.exists);
    QCOMPARE(scan.completeRows, qint64(0));
    // A folder is no result file.
    QVERIFY(!scanResultFile(m_dir->path(), scan, error));
    // The failure carries errno EISDIR and the path asked for.
    QCOMPARE(error.code, EISDIR);
    QCOMPARE(error.path, m_dir->path());
}

void TestResultFile::rows_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<QByteArray>("incomplete"); // the cut last row; empty when none
    QTest::addColumn<bool>("mark");

    QTest::addRow("empty") << QByteArray() << QList<QByteArray>() << QByteArray() << false;
    // Fields are not split. Each row comes back as its raw bytes without the CR LF, and an empty
    // row gives an empty array.
    QTest::addRow("rows") << QByteArray("a;b\r\n;\r\nc\r\n") << QList<QByteArray>{"a;b", ";", "c"}
                          << QByteArray() << false;
    QTest::addRow("empty row") << QByteArray("\r\n\r\n") << QList<QByteArray>{"", ""} << QByteArray()
                               << false;
    QTest::addRow("LF inside a row") << QByteArray("a\nb\r\n") << QList<QByteArray>{"a\nb"} << QByteArray()
                                     << false;
    // The cut tail, trailing CR and all, comes back with Status::Incomplete rather than as a row.
    QTest::addRow("cut row") << QByteArray("a\r\nb;c\r") << QList<QByteArray>{"a"} << QByteArray("b;c\r")
                             << false;
    // The mark is reported through hasByteOrderMark and stripped from the first row's bytes.
    QTest::addRow("mark is not part of the first row")
        << QByteArray("\xEF\xBB\xBF\xC3\xA3\r\nx\r\n") << QList<QByteArray>{"\xC3\xA3", "x"} << QByteArray()
        << true;
    // With CR LF, each row is 65,537 bytes, so rows start at 0, 65,537 and 131,074. The first
    // row's CR is the last byte of the first chunk, and its LF is the first byte of the next.
    const QByteArray wide = wideRows(3, 65535);
    QTest::addRow("CR LF across chunks")
        << wide << QList<QByteArray>{wide.left(65535), wide.mid(65537, 65535), wide.mid(2 * 65537, 65535)}
        << QByteArray() << false;
    // A 200,000-byte row spans about three chunks and must come back whole. The final y has no CR
    // LF, so it is the incomplete tail.
    QTest::addRow("row longer than a chunk")
        << QByteArray(200000, 'x') + "\r\ny" << QList<QByteArray>{QByteArray(200000, 'x')} << QByteArray("y")
        << false;
}

void TestResultFile::rows()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QByteArray>, rows);
    QFETCH(QByteArray, incomplete);
    QFETCH(bool, mark);
    writeFile(path(QStringLiteral("r.csv")), content);
    ResultRowReader reader;
    QVERIFY(reader.open(path(QStringLiteral("r.csv"))));
    QCOMPARE(reader.hasByteOrderMark(), mark);
    QList<QByteArray> read;
    QByteArray row;
    ResultRowReader::Status status;
    // Reads until the first status other than Row; that status decides which checks follow.
    while ((status = reader.readRow(row)) == ResultRowReader::Status::Row)
        read.append(row);
    QCOMPARE(read, rows);
    if (incomplete.isEmpty()) {
        QCOMPARE(status, ResultRowReader::Status::End);
    } else {
        QCOMPARE(status, ResultRowReader::Status::Incomplete);
        QCOMPARE(row, incomplete);
        // After Incomplete, the next read reports End, so the tail is handed out only once.
        QCOMPARE(reader.readRow(row), ResultRowReader::Status::End);
    }
}

void TestResultFile::refusedRows_data()
{
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("refused");

    // The same line is checked against the refusal text of every language up to LanguageCount:
    // once as the bytes of a non-Unicode file (halves1252) and once as UTF-8.
    const QString line = QStringLiteral("São Paulo;Santos");
    const QByteArray halves1252 = "S\xe3o Paulo;Santos";
    const QByteArray halvesUtf8 = line.toUtf8();
    for (int language = 0; language < LanguageCount; ++language) {
        QTest::addRow("refused, language %d", language)
            << false << line << refusedRow(halves1252, language, false) << true;
        QTest::addRow("refused in UTF-8, language %d", language)
            << true << line << refusedRow(halvesUtf8, language, true) << true;
    }
    // A line with no semicolon gives an empty origin, so "Santos" is matched by the halves
    // ";Santos".
    QTest::addRow("line without semicolon: empty origin")
        << false << QStringLiteral("Santos") << refusedRow(";Santos", English, false) << true;
    // Blanks around the fields are compared as they stand, not trimmed.
    QTest::addRow("blanks kept") << false << QStringLiteral(" a ; b ")
                                 << refusedRow(" a ; b ", Spanish, false) << true;
    // A row that holds real answers is not refused.
    QTest::addRow("found row") << false << line << QByteArray("S\xe3o Paulo, SP;Santos, SP;72 km;1 hora")
                               << false;
    const QByteArray notFound = codepage::encode(messageSlots(Portuguese).msgdlgbtnProcessarErroArg1);
    // The msgdlgbtnProcessarErroArg1 text in both fields does not count as refused.
    QTest::addRow("not-found row") << false << line << halves1252 + ';' + notFound + ';' + notFound << false;
    QTest::addRow("other halves") << false << line << refusedRow("Rio;Santos", Portuguese, false) << false;
    // The refusal text has to fill both answer fields; once is not enough.
    QTest::addRow("refused text once")
        << false << line << halves1252 + ";x;" + refusedText(Portuguese, false) << false;
    // Both fields must hold the same language's text.
    QTest::addRow("two languages mixed")
        << false << line
        << halves1252 + ';' + refusedText(Portuguese, false) + ';' + refusedText(English, false) << false;
    // A matcher in Unicode mode compares UTF-8 bytes, so the codepage form of the same row does
    // not match.
    QTest::addRow("Windows-1252 row read as UTF-8")
        << true << line << refusedRow(halves1252, French, false) << false;
}

void TestResultFile::refusedRows()
{
    QFETCH(bool, unicode);
    QFETCH(QString, line);
    QFETCH(QByteArray, row);
    QFETCH(bool, refused);
    QCOMPARE(ResultRowMatcher(unicode).isRefused(row, line), refused);
}

void TestResultFile::appendKeepsBytesAndCutsTheRest_data()
{
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("keep");
    QTest::addColumn<QByteArray>("after");

    // keep is the byte count to preserve, as scanResultFile's completeBytes would give. Everything
    // after it is cut before the new row is added.
    QTest::addRow("cut row goes") << false << QByteArray("a;b\r\nc;") << qint64(5)
                                  << QByteArray("a;b\r\nnew\r\n");
    // With keep 0, the whole old content is dropped.
    QTest::addRow("nothing kept") << false << QByteArray("junk") << qint64(0) << QByteArray("new\r\n");
    // With no file present, openToAppend still succeeds, and the new row makes up the whole file.
    QTest::addRow("missing file") << false << QByteArray() << qint64(0) << QByteArray("new\r\n");
    // keep 6 covers the 3-byte mark and "x\r\n". The kept mark is reused, not written again.
    QTest::addRow("UTF-8: the mark is not written twice")
        << true << QByteArray("\xEF\xBB\xBFx\r\ny") << qint64(6) << QByteArray("\xEF\xBB\xBFx\r\nnew\r\n");
    // With nothing kept, the partial mark is cut, and a full mark is written before the first row.
    QTest::addRow("UTF-8, nothing kept: the mark comes first")
        << true << QByteArray("\xEF\xBB") << qint64(0) << QByteArray("\xEF\xBB\xBFnew\r\n");
}

void TestResultFile::appendKeepsBytesAndCutsTheRest()
{
    QFETCH(bool, unicode);
    QFETCH(QByteArray, before);
    QFETCH(qint64, keep);
    QFETCH(QByteArray, after);
    const QString name = path(QStringLiteral("r.csv"));
    if (!before.isEmpty())
        writeFile(name, before);
    ResultWriter writer;
    // No address-file identity is passed here; the clash with the address file is covered by
    // appendRefusesTheAddressFile.
    QVERIFY(writer.openToAppend(name, FileIdentity{}, keep));
    // setUnicode is called after opening, yet the mark cases above still hold, so the mark is
    // settled when the first row is written.
    writer.setUnicode(unicode);
    QVERIFY(writer.writeRow(QStringLiteral("new")));
    QVERIFY(writer.close());
    QCOMPARE(readFile(name), after);
}

void TestResultFile::appendRefusesTheAddressFile()
{
    const QString name = path(QStringLiteral("addresses.csv"));
    writeFile(name, "a;b\r\nc;d");
    // The identity comes from the very file, so the result path and the address file are one file
    // to the writer.
    FileIdentity input;
    QVERIFY(posixfile::identityOf(name, input));
    ResultWriter writer;
    QVERIFY(!writer.openToAppend(name, input, 2));
    QCOMPARE(writer.error().cause, FileError::Cause::SameAsAddressFile);
    QVERIFY(!writer.openReplacement(name, input));
    QCOMPARE(writer.error().cause, FileError::Cause::SameAsAddressFile);
    // Neither refused open has altered a byte of the address file.
    QCOMPARE(readFile(name), QByteArray("a;b\r\nc;d"));
}

void TestResultFile::replacementLeavesTheOldFileUntilCommit_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addRow("committed") << true;
    QTest::addRow("closed without commit") << false;
}

void TestResultFile::replacementLeavesTheOldFileUntilCommit()
{
    QFETCH(bool, commit);
    const QString name = path(QStringLiteral("r.csv"));
    writeFile(name, "old\r\n");
    // Mode 0640 on the old file lets the commit be checked for carrying the mode over to the new
    // file.
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0640) == 0);
    ResultWriter writer;
    QVERIFY(writer.openReplacement(name, FileIdentity{}));
    writer.setUnicode(true);
    QVERIFY(writer.writeRow(QStringLiteral("new")));
    // writeEncodedRow writes bytes already encoded, unchanged, while writeRow encodes its text.
    // Both end the row with CR LF, and in Unicode mode the mark comes first.
    QVERIFY(writer.writeEncodedRow("kept \xC3\xA3"));
    // The writer buffers rows, so flush is needed before the replacement can be read.
    QVERIFY(writer.flush());
    // Written beside the old file, which stays as it was meanwhile.
    const QString replacement = writer.replacementName();
    // The replacement sits in the same folder, named after the old file plus a .trajetix- suffix.
    QVERIFY(replacement.startsWith(name + QStringLiteral(".trajetix-")));
    QCOMPARE(readFile(replacement), QByteArray("\xEF\xBB\xBFnew\r\nkept \xC3\xA3\r\n"));
    QCOMPARE(readFile(name), QByteArray("old\r\n"));

    if (commit) {
        QVERIFY(writer.commit());
        QCOMPARE(readFile(name), QByteArray("\xEF\xBB\xBFnew\r\nkept \xC3\xA3\r\n"));
        // The mask keeps Qt's owner, user, group and other permission bits, which must equal the
        // 0640 set above.
        QCOMPARE(QFileInfo(name).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ReadUser | QFile::WriteUser |
                                                             QFile::ReadGroup);
    } else {
        // Closing without commit drops the replacement and leaves the old bytes in place.
        writer.close();
        QCOMPARE(readFile(name), QByteArray("old\r\n"));
    }
    // Either way, the temporary file is gone, and r.csv is the only file left in the folder.
    QVERIFY(!QFile::exists(replacement));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("r.csv")});
}

void TestResultFile::replacementThroughALinkReplacesItsTarget()
{
    const QString target = path(QStringLiteral("r.csv"));
    const QString link = path(QStringLiteral("link.csv"));
    writeFile(target, "old\r\n");
    QVERIFY(QFile::link(target, link));
    ResultWriter writer;
    QVERIFY(writer.openReplacement(link, FileIdentity{}));
    QVERIFY(writer.writeRow(QStringLiteral("new")));
    QVERIFY(writer.commit());
    // The link is still a link after commit, and the new bytes went to its target, so the commit
    // replaces the target file, not the link.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("new\r\n"));
}

void TestResultFile::durableRowsReachTheFileWithoutFlush()
{
    // A plain writer keeps a few rows in its buffer; a durable one hands them to the
    // system on its own, so a process killed while waiting for an answer keeps them.
    const QString name = path(QStringLiteral("r.csv"));
    ResultWriter writer;
    QVERIFY(writer.open(name, FileIdentity{}));
    QVERIFY(writer.writeRow(QStringLiteral("one")));
    // The plain writer's first row is still in its buffer, so the file is empty.
    QCOMPARE(readFile(name), QByteArray());
    // Turning durable on midway also pushes out the row already buffered, along with the next one.
    writer.setDurable(true);
    QVERIFY(writer.writeRow(QStringLiteral("two")));
    // Polls for up to 20 seconds instead of reading once, so the bytes need not be in the file the
    // moment writeRow returns.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(name), QByteArray("one\r\ntwo\r\n"), 20000);
    QVERIFY(writer.writeRow(QStringLiteral("three")));
    // Closing writes out the last row whatever the durable setting.
    QVERIFY(writer.close());
    QCOMPARE(readFile(name), QByteArray("one\r\ntwo\r\nthree\r\n"));
}

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestResultFile)
#include "test_result_file.moc"
