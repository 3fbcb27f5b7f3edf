// Runs every fuzz check over its committed seeds and over the inputs that once made
// it fail, so a fixed fault stays fixed without a fuzzing run.
#include <QtTest>

#include "FuzzSupport.h"

using namespace trajetix::fuzz;

class TestFuzzReplay : public QObject {
    Q_OBJECT
  private slots:
    void everyTargetHasSeeds_data();
    void everyTargetHasSeeds();
    void everyFolderHasATarget_data();
    void everyFolderHasATarget();
    void replay_data();
    void replay();
};

// One row per registered target, named after it, so a target whose corpus folder is missing or
// empty fails under its own name.
void TestFuzzReplay::everyTargetHasSeeds_data()
{
    QTest::addColumn<QString>("target");
    for (const Target &target : targets())
        QTest::newRow(target.name) << QString::fromLatin1(target.name);
}

void TestFuzzReplay::everyTargetHasSeeds()
{
    QFETCH(QString, target);
    // A missing folder lists no files, so it fails just as an empty one does.
    const QDir corpus(QStringLiteral(TRAJETIX_FUZZ_DIR "/corpus/") + target);
    QVERIFY2(!corpus.entryList(QDir::Files).isEmpty(), qPrintable(corpus.path()));
}

// Seeds, past failures and dictionaries are found by the target's name: one left under a
// name no target has any more would never be used.
void TestFuzzReplay::everyFolderHasATarget_data()
{
    QTest::addColumn<QString>("target");
    const QDir fuzz(QStringLiteral(TRAJETIX_FUZZ_DIR));
    // Every entry under corpus and regressions, file or folder, becomes a row. The kind is put in
    // the row name, so a name present under both gives two distinct rows.
    for (const QString &kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        for (const QString &name :
             QDir(fuzz.filePath(kind)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QTest::newRow(qPrintable(kind + u'/' + name)) << name;
    }
    // A dictionary stands for the target named by its file name up to the last dot: dict/x.dict
    // gives x.
    for (const QFileInfo &dictionary : QDir(fuzz.filePath(QStringLiteral("dict"))).entryInfoList(QDir::Files))
        QTest::newRow(qPrintable(QStringLiteral("dict/") + dictionary.fileName()))
            << dictionary.completeBaseName();
}

void TestFuzzReplay::everyFolderHasATarget()
{
    QFETCH(QString, target);
    // A name that findCheck cannot resolve fails the row, with that name in the message.
    QVERIFY2(findCheck(target.toLatin1().constData()),
             qPrintable(QStringLiteral("no fuzz target ") + target));
}

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    for (const Target &target : targets()) {
        const QString name = QString::fromLatin1(target.name);
        for (const QString &kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir folder(QStringLiteral(TRAJETIX_FUZZ_DIR "/") + kind + u'/' + name);
            // Sorted by name, so rows keep the same order from run to run. A folder that does not
            // exist adds no rows.
            for (const QString &file : folder.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(name + u'/' + kind + u'/' + file)) << name << folder.filePath(file);
        }
    }
}

void TestFuzzReplay::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile input(file);
    // An unreadable file fails the row, with its path as the message.
    QVERIFY2(input.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = input.readAll();
    const Check check = findCheck(target.toLatin1().constData());
    QVERIFY(check);
    // Only CheckFailure becomes a test failure carrying its message; other exceptions are not
    // caught here.
    try {
        check(bytes);
    } catch (const CheckFailure &failure) {
        QFAIL(failure.what());
    }
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "test_fuzz_replay.moc"
