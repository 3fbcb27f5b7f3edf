/*
 * Tests WindowSettings::load and save against a SettingsFiles: which file values come from, how an
 * INI file's DADOS section is parsed and rewritten, the modes and owner a saved file ends up with,
 * and the error text save returns. init gives each row a fresh temporary directory. Files are
 * written as raw bytes and, after a save, compared byte for byte. shown flattens every field into
 * one string list so a single QCOMPARE covers them all. Rows that need a file owned by another
 * user stop when giveToAnotherUser fails.
 */
#include <QtTest>

#include "settings/SettingsFiles.h"
#include "settings/WindowSettings.h"

#include "support/AnotherUser.h"
#include "support/FileModes.h"
#include "support/PermissionScope.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

using namespace trajetix;

namespace {

// The five texts, the service and whether a file was read, for one comparison.
QStringList shown(const WindowSettings &settings)
{
    return {settings.caminhoarquivoenderecos,
            settings.mododeslocamento,
            settings.chaveapigoogle,
            settings.idioma,
            settings.aparencia,
            QString::number(settings.servico),
            settings.fileRead ? QStringLiteral("read") : QStringLiteral("not read")};
}

// A file setting all five text keys. Since it has no servico line, the expected list shows "0" for
// the service, then "read".
const QByteArray fiveKeys("[DADOS]\r\ncaminhoenderecos=/home/ana\r\nmododeslocamento=2\r\n"
                          "chaveapigoogle=AIzaFake\r\nidioma=3\r\naparencia=Carbon\r\n");
const QStringList fiveKeysShown{QStringLiteral("/home/ana"), QStringLiteral("2"), QStringLiteral("AIzaFake"),
                                QStringLiteral("3"),         QStringLiteral("Carbon"), QStringLiteral("0"),
                                QStringLiteral("read")};
// What load gives when no file could be read: "0" for the travel mode and language, "Windows" for
// the appearance, empty texts otherwise, and "not read". A file that is read but lacks these keys
// gives empty texts instead.
const QStringList defaultsShown{QString(),         QStringLiteral("0"), QString(),
                                QStringLiteral("0"), QStringLiteral("Windows"), QStringLiteral("0"),
                                QStringLiteral("not read")};

// What the window would save at a close.
WindowSettings closingValues()
{
    WindowSettings settings;
    settings.caminhoarquivoenderecos = QStringLiteral("/home/ana/endereços");
    settings.mododeslocamento = QStringLiteral("2");
    settings.chaveapigoogle = QStringLiteral("AIzaFake");
    settings.idioma = QStringLiteral("0");
    settings.aparencia = QStringLiteral("Windows");
    return settings;
}

// The exact bytes save writes for closingValues into a new file: the section line, then the five
// keys in this order, all with CRLF endings, and no servico line while servico is 0.
const QByteArray closingFile("[DADOS]\r\ncaminhoenderecos=/home/ana/endere\xe7os\r\nmododeslocamento=2\r\n"
                             "chaveapigoogle=AIzaFake\r\nidioma=0\r\naparencia=Windows\r\n");

} // namespace

class TestWindowSettings : public QObject {
    Q_OBJECT
private slots:
    void init();

    void loadsValues_data();
    void loadsValues();
    void savesKeysInOrder_data();
    void savesKeysInOrder();
    void savedFileIsOwnerOnly_data();
    void savedFileIsOwnerOnly();
    void ownFileThatCannotBeWrittenFails_data();
    void ownFileThatCannotBeWrittenFails();
    void anotherUsersFileGoesToUserFile_data();
    void anotherUsersFileGoesToUserFile();
    void anotherUsersFileInUserFolderIsLeftAlone();
    void installedCopyMovesToUserFile_data();
    void installedCopyMovesToUserFile();

private:
    // Replaced in init before each test function and row, so every row starts with an empty
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestWindowSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWindowSettings::loadsValues_data()
{
    QTest::addColumn<QByteArray>("file");    // null: no file
    QTest::addColumn<QByteArray>("earlier"); // null: no file to read before it
    QTest::addColumn<QString>("setup");      // "unreadable", "earlier unreadable", "folder"
    QTest::addColumn<QStringList>("expected");

    // A null QByteArray, meaning no file is written for that column.
    const QByteArray none;
    QTest::addRow("no file") << none << none << QString() << defaultsShown;
    QTest::addRow("section line only: every value empty")
        << QByteArray("[DADOS]\r\n") << none << QString()
        << QStringList{QString(), QString(), QString(), QString(), QString(), QStringLiteral("0"), QStringLiteral("read")};
    QTest::addRow("five keys") << fiveKeys << none << QString() << fiveKeysShown;
    // Key names match in any case, blanks are trimmed and quotes removed. "$2" stays as text for
    // the travel mode, and the two keys not given come back empty.
    QTest::addRow("written by hand")
        << QByteArray("[dados]\r\n MODODESLOCAMENTO = $2 \r\nidioma=\"1\"\r\ncaminhoenderecos=C:\\S\xe3o\r\n") << none
        << QString()
        << QStringList{QStringLiteral("C:\\São"), QStringLiteral("$2"), QString(), QStringLiteral("1"), QString(),
                       QStringLiteral("0"), QStringLiteral("read")};
    QStringList routesChosen = fiveKeysShown;
    // Index 5 of the shown list is servico.
    routesChosen[5] = QStringLiteral("1");
    QTest::addRow("route service chosen") << QByteArray(fiveKeys + "servico=1\r\n") << none << QString()
                                          << routesChosen;
    // For servico, "$1" is read as a hexadecimal integer, 1. A non-integer such as "Routes" leaves
    // it at 0.
    QTest::addRow("route service in hexadecimal") << QByteArray("[DADOS]\r\nservico=$1\r\n") << none << QString()
                                                  << QStringList{QString(), QString(), QString(), QString(), QString(),
                                                                 QStringLiteral("1"), QStringLiteral("read")};
    QTest::addRow("route service not an integer") << QByteArray("[DADOS]\r\nservico=Routes\r\n") << none << QString()
                                                  << QStringList{QString(), QString(), QString(), QString(), QString(),
                                                                 QStringLiteral("0"), QStringLiteral("read")};
    QTest::addRow("unreadable file counts as missing") << fiveKeys << none << QStringLiteral("unreadable")
                                                       << defaultsShown;
    QTest::addRow("a folder of that name counts as missing") << none << none << QStringLiteral("folder")
                                                             << defaultsShown;
    // The earlier file is read only when the file is missing or unreadable. A readable file wins
    // even with fewer keys, and an unreadable earlier file gives the defaults.
    QTest::addRow("the earlier file while there is none") << none << fiveKeys << QString() << fiveKeysShown;
    QTest::addRow("the earlier file while the file cannot be read")
        << QByteArray("[DADOS]\r\nidioma=6\r\n") << fiveKeys << QStringLiteral("unreadable") << fiveKeysShown;
    QTest::addRow("the file over the earlier one") << fiveKeys << QByteArray("[DADOS]\r\nidioma=6\r\n") << QString()
                                                   << fiveKeysShown;
    QTest::addRow("unreadable earlier file") << none << fiveKeys << QStringLiteral("earlier unreadable")
                                             << defaultsShown;
}

void TestWindowSettings::loadsValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, earlier);
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);

    SettingsFiles files;
    files.file = path(QStringLiteral("config.ini"));
    // readBefore sits in its own subfolder so both files can share the name config.ini. userFile
    // is set to the file itself.
    files.readBefore = path(QStringLiteral("earlier/config.ini"));
    files.userFile = files.file;
    QVERIFY(QDir().mkdir(path(QStringLiteral("earlier"))));
    if (!file.isNull())
        writeFile(files.file, file);
    if (!earlier.isNull())
        writeFile(files.readBefore, earlier);
    // Modes are set after writing: 0200 leaves the file writable but unreadable, and mode 0 closes
    // off the earlier file entirely.
    if (setup == QLatin1String("unreadable"))
        QVERIFY(chmodPath(files.file, 0200));
    if (setup == QLatin1String("earlier unreadable"))
        QVERIFY(chmodPath(files.readBefore, 0));
    if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(files.file));

    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    QCOMPARE(shown(WindowSettings::load(files)), expected);
}

void TestWindowSettings::savesKeysInOrder_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("servico");
    QTest::addColumn<QByteArray>("after");

    QTest::addRow("new file") << QByteArray() << 0 << closingFile;
    QTest::addRow("route service chosen") << QByteArray() << 1 << QByteArray(closingFile + "servico=1\r\n");
    // An existing servico line is rewritten in its place and the other keys are appended after it.
    // mid(9) drops the 9 bytes of "[DADOS]\r\n", 7 for the bracketed name and 2 for CRLF, so the
    // expected bytes are the servico line followed by closingFile's keys.
    QTest::addRow("route service back to the first, already in the file")
        << QByteArray("[DADOS]\r\nservico=1\r\n") << 0
        << QByteArray("[DADOS]\r\nservico=0\r\n" + closingFile.mid(9));
    // Keys already in the section are replaced in their own lines. Missing keys are appended at
    // the end of the DADOS section, before [OUTRO], and the comment line and the other section are
    // kept unchanged.
    QTest::addRow("keys replaced in their lines, other lines kept")
        << QByteArray("; mine\r\n[DADOS]\r\nidioma=5\r\naparencia=Carbon\r\n[OUTRO]\r\nx=1\r\n") << 0
        << QByteArray("; mine\r\n[DADOS]\r\nidioma=0\r\naparencia=Windows\r\ncaminhoenderecos=/home/ana/endere\xe7os\r\n"
                      "mododeslocamento=2\r\nchaveapigoogle=AIzaFake\r\n[OUTRO]\r\nx=1\r\n");
}

void TestWindowSettings::savesKeysInOrder()
{
    QFETCH(QByteArray, before);
    QFETCH(int, servico);
    QFETCH(QByteArray, after);

    const QString name = path(QStringLiteral("config.ini"));
    if (!before.isNull())
        writeFile(name, before);
    WindowSettings settings = closingValues();
    settings.servico = servico;
    QCOMPARE(settings.save(SettingsFiles::only(name)), QString());
    QCOMPARE(readFile(name), after);

    // What was saved comes back at the next start.
    WindowSettings loaded = WindowSettings::load(SettingsFiles::only(name));
    // After servico is checked on its own, fileRead is set on the saved values because load
    // reports having read a file. The two shown lists must then match in every field.
    QCOMPARE(loaded.servico, servico);
    loaded.servico = 0;
    settings.servico = 0;
    settings.fileRead = true;
    QCOMPARE(shown(loaded), shown(settings));
}

void TestWindowSettings::savedFileIsOwnerOnly_data()
{
    QTest::addColumn<int>("modeBefore"); // -1: no file
    QTest::addColumn<QString>("setup");  // "read-only folder", "hard link"
    QTest::addRow("created with any umask") << -1 << QString();
    QTest::addRow("readable by all") << 0644 << QString();
    QTest::addRow("readable by the group") << 0640 << QString();
    QTest::addRow("rewritten in place in a read-only folder") << 0644 << QStringLiteral("read-only folder");
    QTest::addRow("with a second hard link") << 0664 << QStringLiteral("hard link");
}

void TestWindowSettings::savedFileIsOwnerOnly()
{
    QFETCH(int, modeBefore);
    QFETCH(QString, setup);

    // With umask 0, a file created by save would otherwise get wide modes, so the 0600 check shows
    // save sets the mode itself. The guard puts back the previous mask.
    const mode_t previousMask = ::umask(0);
    auto restoreMask = qScopeGuard([&] { ::umask(previousMask); });
    const QString folder = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkdir(folder));
    const QString name = folder + QStringLiteral("/config.ini");
    if (modeBefore >= 0) {
        writeFile(name, "[DADOS]\r\nchaveapigoogle=AIzaOld\r\n");
        QVERIFY(chmodPath(name, mode_t(modeBefore)));
    }
    const QString other = path(QStringLiteral("other.ini"));
    if (setup == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()) == 0);
    if (setup == QLatin1String("read-only folder"))
        QVERIFY(chmodPath(folder, 0555));
    auto unlock = qScopeGuard([&] { chmodPath(folder, 0755); });

    PermissionScope scope;
    QVERIFY(scope.permissionsBind());
    QCOMPARE(closingValues().save(SettingsFiles::only(name)), QString());
    // Whatever mode the file had before, after the save it is 0600 and holds the new key.
    QCOMPARE(modeOf(name), mode_t(0600));
    QCOMPARE(WindowSettings::load(SettingsFiles::only(name)).chaveapigoogle, QStringLiteral("AIzaFake"));
    if (setup == QLatin1String("hard link"))
        QCOMPARE(statOf(other).st_ino, statOf(name).st_ino);
}

void TestWindowSettings::ownFileThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addRow("read-only file") << QStringLiteral("read-only");
    QTest::addRow("file that cannot be read") << QStringLiteral("unreadable");
    QTest::addRow("folder missing") << QStringLiteral("missing folder");
}

void TestWindowSettings::ownFileThatCannotBeWrittenFails()
{
    QFETCH(QString, setup);
    // For the missing-folder row the folder is never created, so the file's folder does not exist.
    const QString folder = path(setup == QLatin1String("missing folder") ? QStringLiteral("gone") : QStringLiteral("bin"));
    const QString name = folder + QStringLiteral("/config.ini");
    const QByteArray before("[DADOS]\r\nchaveapigoogle=AIzaOld\r\n");
    if (setup != QLatin1String("missing folder")) {
        QVERIFY(QDir().mkdir(folder));
        writeFile(name, before);
        QVERIFY(chmodPath(name, setup == QLatin1String("read-only") ? 0444 : 0200));
    }
    SettingsFiles files;
    files.file = name;
    // The user file lies in a folder that does not exist. The checks below show save neither falls
    // back to it nor creates it.
    files.userFile = path(QStringLiteral("home/trajetix/config.ini"));

    {
        PermissionScope scope;
        QVERIFY(scope.permissionsBind());
        // Stops at the first key; the user's own file is the design's error, said and kept.
        const QString error = closingValues().save(files);
        // The error names the file but never the key's value, and a second save returns the same
        // text.
        QCOMPARE(error, QStringLiteral("Unable to write to ") + name);
        QVERIFY(!error.contains(QStringLiteral("AIzaFake")));
        QCOMPARE(closingValues().save(files), error);
    }
    // A failed save leaves the existing file's bytes as they were.
    if (setup != QLatin1String("missing folder"))
        QCOMPARE(readFile(name), before);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));
}

void TestWindowSettings::anotherUsersFileGoesToUserFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("readable by all") << 0644;
    QTest::addRow("its owner's alone") << 0600;
    QTest::addRow("writable by all") << 0666;
}

void TestWindowSettings::anotherUsersFileGoesToUserFile()
{
    QFETCH(int, mode);
    QVERIFY(QDir().mkdir(path(QStringLiteral("bin"))));
    const QString besideExe = path(QStringLiteral("bin/config.ini"));
    const QByteArray before("[DADOS]\r\nidioma=4\r\n");
    writeFile(besideExe, before);
    QVERIFY(chmodPath(besideExe, mode_t(mode)));
    QVERIFY2(giveToAnotherUser(besideExe), needsRoot);
    SettingsFiles files;
    files.file = besideExe;
    files.userFile = path(QStringLiteral("home/.config/trajetix/config.ini"));

    {
        PermissionScope scope;
        QVERIFY(scope.permissionsBind());
        // The other user's file is left alone, and save writes the user's file instead, returning
        // success.
        QCOMPARE(closingValues().save(files), QString());
    }
    // The user file gets exactly the closing bytes, mode 0600, in a newly made folder with mode
    // 0700. The other user's file keeps its bytes, mode and owner.
    QCOMPARE(readFile(files.userFile), closingFile);
    QCOMPARE(modeOf(files.userFile), mode_t(0600));
    QCOMPARE(modeOf(path(QStringLiteral("home/.config/trajetix"))), mode_t(0700));
    QCOMPARE(readFile(besideExe), before);
    QCOMPARE(modeOf(besideExe), mode_t(mode));
    QCOMPARE(statOf(besideExe).st_uid, uid_t(65534));
}

void TestWindowSettings::anotherUsersFileInUserFolderIsLeftAlone()
{
    // A file root made in this user's folder: not this user's to write or read, and no
    // reason to keep the window open.
    QVERIFY(QDir().mkdir(path(QStringLiteral("trajetix"))));
    const QString userFile = path(QStringLiteral("trajetix/config.ini"));
    writeFile(userFile, fiveKeys);
    QVERIFY(chmodPath(userFile, 0600));
    QVERIFY2(giveToAnotherUser(userFile), needsRoot);
    SettingsFiles files;
    files.file = userFile;
    // The file and the user file are one path, and that file belongs to another user.
    files.userFile = userFile;

    {
        PermissionScope scope;
        QVERIFY(scope.permissionsBind());
        // load reads nothing from it and gives the defaults. save still returns success, writes
        // nothing, and leaves the owner unchanged.
        QCOMPARE(shown(WindowSettings::load(files)), defaultsShown);
        QCOMPARE(closingValues().save(files), QString());
    }
    QCOMPARE(readFile(userFile), fiveKeys);
    QCOMPARE(statOf(userFile).st_uid, uid_t(65534));
}

void TestWindowSettings::installedCopyMovesToUserFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("firstLoad");
    // An earlier version kept root's settings beside the installed executable.
    QTest::addRow("earlier file readable by all: its values carried over") << 0644 << fiveKeysShown;
    QTest::addRow("earlier file root's alone: a clean start") << 0600 << defaultsShown;
}

void TestWindowSettings::installedCopyMovesToUserFile()
{
    QFETCH(int, mode);
    QFETCH(QStringList, firstLoad);
    const QString exeDir = path(QStringLiteral("usr/bin"));
    const QString userDir = path(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkpath(exeDir));
    const QString besideExe = exeDir + QStringLiteral("/config.ini");
    writeFile(besideExe, fiveKeys);
    QVERIFY(chmodPath(besideExe, mode_t(mode)));
    QVERIFY2(giveToAnotherUser(besideExe), needsRoot);

    {
        PermissionScope scope;
        QVERIFY(scope.permissionsBind());
        // The executable folder is also the installed folder, so the user's file is chosen and the
        // file beside the executable is read before it. At mode 0644 its values carry over, while
        // at 0600 this user cannot read it and gets the defaults.
        const SettingsFiles files = settingsFilesFor(exeDir, exeDir, userDir);
        WindowSettings settings = WindowSettings::load(files);
        QCOMPARE(shown(settings), firstLoad);

        // The close writes the user's own file; from then on it is the one read.
        settings.idioma = QStringLiteral("5");
        QCOMPARE(settings.save(files), QString());
        // A fresh choice of files now finds the user's file. It gives back idioma 5 and the same
        // key the first load produced, and reports a file read.
        const WindowSettings next = WindowSettings::load(settingsFilesFor(exeDir, exeDir, userDir));
        QCOMPARE(next.idioma, QStringLiteral("5"));
        QCOMPARE(next.chaveapigoogle, settings.chaveapigoogle);
        QVERIFY(next.fileRead);
    }
    // The user file is owner-only, and the file beside the executable is unchanged.
    QCOMPARE(modeOf(userDir + QStringLiteral("/config.ini")), mode_t(0600));
    QCOMPARE(readFile(besideExe), fiveKeys);
}

QTEST_GUILESS_MAIN(TestWindowSettings)
#include "test_windowsettings.moc"
