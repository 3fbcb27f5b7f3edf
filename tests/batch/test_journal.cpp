// The journal a run keeps beside its result file: the fingerprints it records, its file,
// and what a reader makes of a journal cut short or of a file that is none.
#include <QtTest>

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include "batch/Fingerprint.h"
#include "batch/JournalReader.h"
#include "batch/JournalWriter.h"
#include "batch/ResultWriter.h"

using namespace trajetix;

// Tests the row fingerprints and the journal kept beside a result file. Fingerprint must give the
// same value whether text is added whole or in pieces, must tell close lines apart and must keep
// fixed values. Journals are written through a ResultWriter by the shared helper and read back
// with JournalReader, which is also checked on truncated, reopened, uncommitted and foreign files.
// init gives each test a fresh temporary directory, so tests share no files.
class TestJournal : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void fingerprintInPieces_data();
    void fingerprintInPieces();
    void fingerprintsTellLinesApart_data();
    void fingerprintsTellLinesApart();
    void fingerprintStaysTheSame();
    void recordsFollowTheRows();
    void reopenKeepsTheFirstRecords();
    void replacementJournalOnlyOnCommit_data();
    void replacementJournalOnlyOnCommit();
    void notAJournal_data();
    void notAJournal();

  private:
    // Valid only after init has made m_dir for the current test.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A journal of `rows` records from row `firstRow`, written through a result writer.
    void writeJournal(const QString &journal, qint64 firstRow, int rows);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournal::init()
{
    // Replacing the previous QTemporaryDir destroys it, which removes the last test's directory
    // and files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJournal::writeJournal(const QString &journal, qint64 firstRow, int rows)
{
    ResultWriter writer;
    // The result file gets an empty identity; the journal header's identity {7, 9} is what
    // recordsFollowTheRows reads back as device and inode.
    QVERIFY(writer.open(path(QStringLiteral("r.csv")), FileIdentity{}));
    auto journalWriter = std::make_unique<JournalWriter>();
    // Record i stands for row firstRow + i. AtOnce puts the journal at its path straight away,
    // unlike the AtCommit case below.
    QVERIFY(journalWriter->create(journal, JournalHeader{quint64(firstRow), FileIdentity{7, 9}}, 0644,
                                  JournalWriter::Placement::AtOnce));
    writer.setJournal(std::move(journalWriter));
    for (int i = 0; i < rows; ++i)
        QVERIFY(writer.writeRow(QStringLiteral("row %1").arg(i), quint64(1000 + i)));
    QVERIFY(writer.close());
}

void TestJournal::fingerprintInPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("cuts"); // where the text is cut into pieces

    // Accented Latin, CJK and an emoji, which is a UTF-16 surrogate pair, so cuts can fall inside
    // one character.
    const QString text = QStringLiteral("Rua Álvares Penteado, 143 - Centro;北京市 朝阳区 \U0001F600");
    QTest::addRow("whole") << text << QList<int>{};
    QTest::addRow("in single units") << text << [&] {
        QList<int> cuts;
        for (int i = 1; i < text.size(); ++i)
            cuts << i;
        return cuts;
    }();
    // The cut at size - 1 falls between the two halves of the final emoji.
    QTest::addRow("odd pieces, a surrogate pair split") << text << QList<int>{3, 4, 11, int(text.size()) - 1};
    // Cuts 0, 0, 5, 5 add an empty piece, another empty piece, "Rua Á", a third empty piece, then
    // the rest.
    QTest::addRow("empty pieces") << text << QList<int>{0, 0, 5, 5};
}

void TestJournal::fingerprintInPieces()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, cuts);
    Fingerprint pieces;
    int from = 0;
    for (const int cut : cuts) {
        // Each piece runs from the previous cut to this one; the running state must carry across
        // pieces, split surrogate pairs included.
        pieces.add(QStringView(text).mid(from, cut - from));
        from = cut;
    }
    pieces.add(QStringView(text).mid(from));
    QCOMPARE(pieces.value(), Fingerprint::ofText(text));
}

void TestJournal::fingerprintsTellLinesApart_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addRow("a blank more") << QStringLiteral("Rua A;Rua B") << QStringLiteral("Rua A;Rua B ");
    QTest::addRow("halves swapped") << QStringLiteral("Rua A;Rua B") << QStringLiteral("Rua B;Rua A");
    // A trailing NUL unit must still count in the text.
    QTest::addRow("a trailing zero unit") << QStringLiteral("a") << QString(QStringLiteral("a") + QChar(0));
    // A null string against a single blank.
    QTest::addRow("empty and a blank") << QString() << QStringLiteral(" ");
    QTest::addRow("eight units and nine") << QStringLiteral("12345678") << QStringLiteral("123456789");
}

void TestJournal::fingerprintsTellLinesApart()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(Fingerprint::ofText(a) != Fingerprint::ofText(b));
}

void TestJournal::fingerprintStaysTheSame()
{
    // Journals on disk keep these values: a change of the function would make every kept
    // row look written for another line.
    QCOMPARE(Fingerprint::ofText(u"Rua A, 10;Avenida B, 20"), quint64(0xec07de5f3e3f62aaULL));
    QCOMPARE(Fingerprint::ofText(u""), quint64(0x5db9b8dc58d5463eULL));
    // ofRow works on bytes and gives 32 bits, where ofText works on UTF-16 text and gives 64.
    QCOMPARE(Fingerprint::ofRow("a;b;1 km;2 mins"), quint32(0x886f5f43U));
}

void TestJournal::recordsFollowTheRows()
{
    const QString journal = path(QStringLiteral(".r.csv.trajetix"));
    // Three records, for rows 5, 6 and 7.
    writeJournal(journal, 5, 3);
    JournalReader reader;
    QVERIFY(reader.open(journal));
    QCOMPARE(reader.header().firstRow, quint64(5));
    QCOMPARE(reader.header().address.device, dev_t(7));
    QCOMPARE(reader.header().address.inode, ino_t(9));
    QCOMPARE(reader.records(), qint64(3));
    JournalRecord record;
    QVERIFY(!reader.recordFor(4, record)); // before its first row
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reader.recordFor(5 + i, record));
        QCOMPARE(record.line, quint64(1000 + i));
        // The row fingerprint is taken over the row's Latin-1 bytes as written.
        QCOMPARE(record.row, Fingerprint::ofRow(QStringLiteral("row %1").arg(i).toLatin1()));
    }
    // Row 8 is one past the last record (5 + 3).
    QVERIFY(!reader.recordFor(8, record));

    // A record cut short by a kill is no record.
    QVERIFY(QFile::resize(journal, QFileInfo(journal).size() - 5));
    // Losing 5 bytes leaves the third record partial; the reader counts only whole records, so row
    // 7 is gone.
    QVERIFY(reader.open(journal));
    QCOMPARE(reader.records(), qint64(2));
    QVERIFY(!reader.recordFor(7, record));
}

void TestJournal::reopenKeepsTheFirstRecords()
{
    const QString journal = path(QStringLiteral(".r.csv.trajetix"));
    writeJournal(journal, 0, 4);
    JournalWriter writer;
    QVERIFY(!writer.reopen(journal, 5, FileIdentity{1, 2})); // it has only 4
    // Keeping 2 records drops rows 2 and 3; the header takes the new identity, whose inode is 2,
    // and the append becomes row 2.
    QVERIFY(writer.reopen(journal, 2, FileIdentity{1, 2}));
    writer.append(quint64(77), 0x1234);
    writer.close();
    JournalReader reader;
    QVERIFY(reader.open(journal));
    QCOMPARE(reader.records(), qint64(3));
    QCOMPARE(reader.header().address.inode, ino_t(2));
    JournalRecord record;
    QVERIFY(reader.recordFor(1, record));
    // Row 1's record survives reopen with the line the helper wrote.
    QCOMPARE(record.line, quint64(1001));
    QVERIFY(reader.recordFor(2, record));
    QCOMPARE(record.line, quint64(77));
    QCOMPARE(record.row, quint32(0x1234));
}

void TestJournal::replacementJournalOnlyOnCommit_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addRow("committed") << true;
    QTest::addRow("never committed") << false;
}

void TestJournal::replacementJournalOnlyOnCommit()
{
    QFETCH(bool, commit);
    const QString journal = path(QStringLiteral(".r.csv.trajetix"));
    writeJournal(journal, 0, 2);
    const QByteArray old = readFile(journal);
    {
        JournalWriter writer;
        // AtCommit writes elsewhere: the existing journal stays byte for byte until commit.
        QVERIFY(writer.create(journal, JournalHeader{}, 0600, JournalWriter::Placement::AtCommit));
        writer.append(quint64(5), 6);
        QCOMPARE(readFile(journal), old);
        if (commit)
            QVERIFY(writer.commit());
    }
    // Leaving the scope without commit must drop the pending journal, so the old two records stay.
    JournalReader reader;
    QVERIFY(reader.open(journal));
    QCOMPARE(reader.records(), commit ? qint64(1) : qint64(2));
    // Only two files in either case: no pending file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".r.csv.trajetix"), QStringLiteral("r.csv")}));
}

void TestJournal::notAJournal_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("link"); // a symbolic link to a journal
    QByteArray header = JournalHeader{}.encode();
    QTest::addRow("empty") << QByteArray() << false;
    // 39 bytes, fewer than an encoded header holds.
    QTest::addRow("shorter than its header") << header.left(39) << false;
    QTest::addRow("another file") << QByteArray("a;b;1 km;2 mins\r\n").repeated(4) << false;
    QByteArray version = header;
    // An otherwise valid header with one byte changed, so that field alone must make it fail.
    version[8] = 2;
    QTest::addRow("another version") << version << false;
    QByteArray recordSize = header;
    recordSize[12] = 16;
    QTest::addRow("records of another size") << recordSize << false;
    // A valid header reached through a symbolic link.
    QTest::addRow("a link to a journal") << header << true;
}

void TestJournal::notAJournal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, link);
    const QString journal = path(QStringLiteral(".r.csv.trajetix"));
    if (link) {
        writeFile(path(QStringLiteral("elsewhere")), bytes);
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), journal));
    } else {
        writeFile(journal, bytes);
    }
    JournalReader reader;
    QVERIFY(!reader.open(journal));
    JournalWriter writer;
    // The writer refuses the same files as the reader, so a resumed run never appends to them.
    QVERIFY(!writer.reopen(journal, 0, FileIdentity{}));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
