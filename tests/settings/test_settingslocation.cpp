/*
 * Tests how settingsFilesFor picks the file to write, the file to read before it and the user's
 * file from an executable folder, an installed folder and a user folder, and also tests
 * folderIsWritable, settingsFiles and savedApiKey. init gives every test function and data row a
 * fresh temporary directory. Each test builds folders and files with chosen modes there, then
 * compares the paths in the returned SettingsFiles. Several tests also check that choosing a
 * location creates nothing: the user folder stays absent and the executable folder stays empty.
 */
#include <QtTest>

#include "settings/SettingsFiles.h"
#include "settings/WindowSettings.h"

#include "support/AnotherUser.h"
#include "support/FileModes.h"
#include "support/PermissionScope.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace trajetix;

namespace {

// Hidden entries count too, so a hidden file left behind by a check would make this false, while
// "." and ".." are excluded so an untouched folder counts as empty.
bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Passed as the writability check to settingsFilesFor. It answers false for any folder, so the
// choice runs as if the executable's folder could not be written, whatever its real mode.
const auto unwritable = [](const QString &) { return false; };

} // namespace

class TestSettingsLocation : public QObject {
    Q_OBJECT
private slots:
    void init();

    void besideWritableExecutable();
    void existingFileBesideUnwritableExecutable();
    void unwritableExecutableFolderFallsBack_data();
    void unwritableExecutableFolderFallsBack();
    void existingUserFileIsUsed();
    void installedFolderChoosesUserFile_data();
    void installedFolderChoosesUserFile();
    void anotherUsersFileBesideExecutable_data();
    void anotherUsersFileBesideExecutable();
    void folderWritability_data();
    void folderWritability();
    void runningExecutableFolder();
    void savedApiKey_data();
    void savedApiKey();

private:
    // Replaced in init before each test function and row, which destroys the previous
    // QTemporaryDir and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestSettingsLocation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsLocation::besideWritableExecutable()
{
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkdir(exeDir));

    // With an empty installed folder and the default check on a writable folder, the file beside
    // the executable is chosen and nothing is read before it. userFile is still reported as the
    // user folder's config.ini.
    const SettingsFiles files = settingsFilesFor(exeDir, QString(), userDir);
    QCOMPARE(files.file, exeDir + QStringLiteral("/config.ini"));
    QCOMPARE(files.readBefore, QString());
    QCOMPARE(files.userFile, userDir + QStringLiteral("/config.ini"));
    // Choosing a location must create neither the user folder nor any file beside the executable.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));
    QVERIFY(isEmptyFolder(exeDir));
}

void TestSettingsLocation::existingFileBesideUnwritableExecutable()
{
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkdir(exeDir));
    const QString besideExe = exeDir + QStringLiteral("/config.ini");
    writeFile(besideExe, "[DADOS]\r\nidioma=1\r\n");
    // The file is made read-only, and the check passed below reports the folder as unwritable.
    QVERIFY(chmodPath(besideExe, 0444));

    // The user's own file, even read-only, is the one used: its write error is meant.
    QCOMPARE(settingsFilesFor(exeDir, QString(), userDir, unwritable).file, besideExe);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));
}

void TestSettingsLocation::unwritableExecutableFolderFallsBack_data()
{
    QTest::addColumn<bool>("folderIsFile");
    QTest::addRow("folder without write permission") << false;
    QTest::addRow("path under a file") << true;
}

void TestSettingsLocation::unwritableExecutableFolderFallsBack()
{
    QFETCH(bool, folderIsFile);
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    // Two ways the executable folder cannot be written: the path names a regular file, so nothing
    // can be made under it, or the folder has mode 0555.
    if (folderIsFile) {
        writeFile(exeDir, "not a folder");
    } else {
        QVERIFY(QDir().mkdir(exeDir));
        QVERIFY(chmodPath(exeDir, 0555));
    }
    // Restores 0755 so the temporary directory can delete the folder's contents at cleanup.
    auto unlock = qScopeGuard([&] { chmodPath(exeDir, 0755); });

    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    // No check is passed, so the real writability test decides, and it falls back to the user
    // folder's config.ini.
    const SettingsFiles files = settingsFilesFor(exeDir, QString(), userDir);
    QCOMPARE(files.file, userDir + QStringLiteral("/config.ini"));
    QCOMPARE(files.readBefore, QString());

    // The close can now save the settings, in a folder of the user's alone.
    WindowSettings settings;
    settings.idioma = QStringLiteral("2");
    // save returns an empty string when it succeeds, and the saved value loads back through the
    // same SettingsFiles.
    QCOMPARE(settings.save(files), QString());
    QCOMPARE(WindowSettings::load(files).idioma, QStringLiteral("2"));
    QVERIFY(QFileInfo(userDir).isDir());
    // save creates the missing user folder with mode 0700 and the file with 0600.
    QCOMPARE(modeOf(userDir), mode_t(0700));
    QCOMPARE(modeOf(files.file), mode_t(0600));
    QVERIFY(!QFileInfo::exists(exeDir + QStringLiteral("/config.ini")));
}

void TestSettingsLocation::existingUserFileIsUsed()
{
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("user"));
    QVERIFY(QDir().mkdir(exeDir));
    QVERIFY(QDir().mkdir(userDir));
    writeFile(userDir + QStringLiteral("/config.ini"), "[DADOS]\r\nidioma=4\r\n");

    // The check reports the executable folder as unwritable, so the user file is chosen. Loading
    // it yields idioma 4, and nothing is written beside the executable.
    const SettingsFiles files = settingsFilesFor(exeDir, QString(), userDir, unwritable);
    QCOMPARE(files.file, userDir + QStringLiteral("/config.ini"));
    QCOMPARE(WindowSettings::load(files).idioma, QStringLiteral("4"));
    QVERIFY(isEmptyFolder(exeDir));
}

void TestSettingsLocation::installedFolderChoosesUserFile_data()
{
    QTest::addColumn<QString>("installedIn"); // "exe", "link", another folder's name or empty
    QTest::addColumn<bool>("besideFile");
    QTest::addColumn<bool>("userFileChosen");
    QTest::addRow("run from the installed folder") << QStringLiteral("exe") << false << true;
    QTest::addRow("installed folder, its config.ini only read before") << QStringLiteral("exe") << true << true;
    QTest::addRow("installed folder named through a link") << QStringLiteral("link") << true << true;
    QTest::addRow("installed elsewhere") << QStringLiteral("usr/bin") << true << false;
    QTest::addRow("installed folder missing") << QStringLiteral("missing") << false << false;
    QTest::addRow("not installed anywhere") << QString() << true << false;
}

void TestSettingsLocation::installedFolderChoosesUserFile()
{
    QFETCH(QString, installedIn);
    QFETCH(bool, besideFile);
    QFETCH(bool, userFileChosen);
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkdir(exeDir));
    QVERIFY(QDir().mkpath(path(QStringLiteral("usr/bin"))));
    QVERIFY(QFile::link(exeDir, path(QStringLiteral("link"))));
    const QString besideExe = exeDir + QStringLiteral("/config.ini");
    if (besideFile)
        writeFile(besideExe, "[DADOS]\r\nidioma=1\r\n");
    // Maps the row's column to a path. "exe" gives the executable folder and empty gives an empty
    // path. Any other name is taken under the temporary directory, so "link" is a symbolic link to
    // bin and "missing" is a folder never made.
    const QString installed = installedIn == QLatin1String("exe") ? exeDir
                              : installedIn.isEmpty()              ? QString()
                                                                   : path(installedIn);

    // The executable's folder can be written (root, or an unpacked copy): no matter.
    const SettingsFiles files = settingsFilesFor(exeDir, installed, userDir);
    // When the installed folder resolves to the executable's, the user file is written and the
    // file beside the executable is read before it. In the first row that file does not even
    // exist, yet readBefore still names it.
    if (userFileChosen) {
        QCOMPARE(files.file, userDir + QStringLiteral("/config.ini"));
        QCOMPARE(files.readBefore, besideExe);
    } else {
        QCOMPARE(files.file, besideExe);
        QCOMPARE(files.readBefore, QString());
    }
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));
}

void TestSettingsLocation::anotherUsersFileBesideExecutable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("readable by all") << 0644;
    QTest::addRow("its owner's alone") << 0600;
    // Writable, yet this user's key must not go into a file another user owns.
    QTest::addRow("writable by all") << 0666;
}

void TestSettingsLocation::anotherUsersFileBesideExecutable()
{
    QFETCH(int, mode);
    const QString exeDir = path(QStringLiteral("bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkdir(exeDir));
    const QString besideExe = exeDir + QStringLiteral("/config.ini");
    writeFile(besideExe, "[DADOS]\r\nidioma=1\r\n");
    QVERIFY(chmodPath(besideExe, mode_t(mode)));
    // Stops the row with the needsRoot message when the file cannot be given to another user.
    QVERIFY2(giveToAnotherUser(besideExe), needsRoot);

    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    // For every mode, including 0666, the other user's file is never chosen for writing. It is
    // only read before the user's file.
    const SettingsFiles files = settingsFilesFor(exeDir, QString(), userDir);
    QCOMPARE(files.file, userDir + QStringLiteral("/config.ini"));
    QCOMPARE(files.readBefore, besideExe);
}

void TestSettingsLocation::folderWritability_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("writable");
    QTest::addRow("folder") << QStringLiteral("folder") << true;
    QTest::addRow("folder without write permission") << QStringLiteral("locked") << false;
    QTest::addRow("missing folder") << QStringLiteral("missing") << false;
    QTest::addRow("a file") << QStringLiteral("file") << false;
}

void TestSettingsLocation::folderWritability()
{
    QFETCH(QString, setup);
    QFETCH(bool, writable);
    const QString folder = path(QStringLiteral("probe"));
    // "missing" makes nothing, so the probe path does not exist.
    if (setup == QLatin1String("folder") || setup == QLatin1String("locked"))
        QVERIFY(QDir().mkdir(folder));
    if (setup == QLatin1String("locked"))
        QVERIFY(chmodPath(folder, 0555));
    if (setup == QLatin1String("file"))
        writeFile(folder, "x");
    // Restores 0755 on the locked folder so cleanup can remove it.
    auto unlock = qScopeGuard([&] { chmodPath(folder, 0755); });

    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    QCOMPARE(folderIsWritable(folder), writable);
    // Probing a folder must leave no entry behind in it.
    if (QFileInfo(folder).isDir())
        QVERIFY(isEmptyFolder(folder));
}

void TestSettingsLocation::runningExecutableFolder()
{
    // The test program's own folder (the build tree, not the installed folder) can be
    // written.
    const QString besideExe = QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini");
    // Called with no arguments, settingsFiles picks the folder of the running test program.
    QCOMPARE(settingsFiles().file, besideExe);
}

void TestSettingsLocation::savedApiKey_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QByteArray>("readBefore"); // null: no such file
    QTest::addColumn<QString>("key");
    // These rows show that section and key names match whatever their case, and that blanks and
    // quotes around the value are dropped. A key outside the DADOS section is ignored. The earlier
    // file supplies the key only when there is no file, and the file's key wins when both exist.
    QTest::addRow("saved") << QByteArray("[DADOS]\r\nidioma=0\r\nchaveapigoogle=AIzaFake\r\n") << QByteArray() << QStringLiteral("AIzaFake");
    QTest::addRow("quoted with blanks") << QByteArray("[dados]\r\nChaveApiGoogle = \"AIzaFake\" \r\n") << QByteArray() << QStringLiteral("AIzaFake");
    QTest::addRow("other section") << QByteArray("[OUTRO]\r\nchaveapigoogle=AIzaFake\r\n") << QByteArray() << QString();
    QTest::addRow("no key") << QByteArray("[DADOS]\r\nidioma=0\r\n") << QByteArray() << QString();
    QTest::addRow("no file") << QByteArray() << QByteArray() << QString();
    QTest::addRow("the earlier file while there is none")
        << QByteArray() << QByteArray("[DADOS]\r\nchaveapigoogle=AIzaOld\r\n") << QStringLiteral("AIzaOld");
    QTest::addRow("the file over the earlier one")
        << QByteArray("[DADOS]\r\nchaveapigoogle=AIzaNew\r\n") << QByteArray("[DADOS]\r\nchaveapigoogle=AIzaOld\r\n")
        << QStringLiteral("AIzaNew");
}

void TestSettingsLocation::savedApiKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, readBefore);
    QFETCH(QString, key);
    SettingsFiles files;
    files.file = path(QStringLiteral("config.ini"));
    files.readBefore = path(QStringLiteral("earlier.ini"));
    // A null QByteArray in the data means the file is not created at all.
    if (!file.isNull())
        writeFile(files.file, file);
    if (!readBefore.isNull())
        writeFile(files.readBefore, readBefore);
    QCOMPARE(trajetix::savedApiKey(files), key);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "test_settingslocation.moc"
