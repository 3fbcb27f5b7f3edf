// The settings file failing the window: garbage in it, or no way to write it. The
// start-up shows the error it owes and the window opens all the same; a close that
// cannot write says so and keeps the window open; nothing else in the file changes.
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/WindowFakes.h"
#include "main/untPrincipal.h"
#include "support/PermissionScope.h"
#include "themes/ThemeManager.h"

using trajetix::gui::TfrmPrincipal;
using trajetix::gui::WindowOptions;

using namespace trajetix;

namespace {

// Starting state of each row: File writes the row's content as it is; ReadOnlyFile and
// ReadOnlyFolderWithoutFile take write permission away from the file or from its folder;
// FolderInItsPlace puts a directory at the settings path.
enum class Setup { File, ReadOnlyFile, ReadOnlyFolderWithoutFile, FolderInItsPlace };

// Start-up error text that the binary-garbage row and the UTF-16 row expect; it quotes an empty
// value.
const QString emptyIntegerError = QStringLiteral("'' is not a valid integer value for Integer type.");

// Returns the marker "<no file>" when the path cannot be opened, so a missing file, or a directory
// at the path, does not compare equal to an empty file.
QByteArray bytesOf(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

} // namespace

class TestSettingsFaults : public QObject {
    Q_OBJECT
  private slots:
    void cleanup();
    void settingsFault_data();
    void settingsFault();
};

// Runs after every row and puts the shared ThemeManager back on the system theme, so no row starts
// under a theme that an earlier window applied.
void TestSettingsFaults::cleanup()
{
    ThemeManager::instance().apply(ThemeManager::systemName(), false);
}

void TestSettingsFaults::settingsFault_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("startErrors");
    QTest::addColumn<bool>("closeFails");
    // What the file starts and ends with after the first close that wrote it.
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("keptTail");

    const int file = int(Setup::File);
    QByteArray garbage;
    // 131 is odd, so i*131+7 takes all 256 byte values in any 256 consecutive i, and the 4096
    // bytes hold each value 16 times; '[' is swapped for NUL. For example, i = 0 gives 7 and i = 1
    // gives 138.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 131 + 7) % 256 == '[' ? 0 : (i * 131 + 7) % 256);
    // kept is the whole garbage, so the close writes it back unchanged at the start; the file must
    // then end with the appearance line.
    QTest::newRow("binary garbage") << file << garbage << QStringList{emptyIntegerError} << false << garbage
                                    << QByteArray("\r\naparencia=Windows\r\n");

    // After the close, the mode line reads 0, and the stray bytes that followed it are kept at the
    // end of the file.
    const QByteArray garbageValue =
        "[DADOS]\r\nmododeslocamento=\x01\xff" + QByteArray(1, '\0') + "x\r\n\x80\x81\r\r\n";
    QTest::newRow("binary garbage as the travel mode")
        << file << garbageValue
        << QStringList{QStringLiteral("'\u0001\u00ff") + QChar(0) +
                       QStringLiteral("x' is not a valid integer value for Integer type.")}
        << false << QByteArray("[DADOS]\r\nmododeslocamento=0\r\n")
        << QByteArray("\r\naparencia=Windows\r\n\x80\x81\r\r\n");

    // The explicit length 11 keeps the embedded NULs. kept is the content minus its last byte, and
    // the file must end with the 8-byte tail.
    const QByteArray oddUtf16 = QByteArray("\xFF\xFE[\0X\0]\0\n\0\x01", 11);
    QTest::newRow("UTF-16 mark and half a character")
        << file << oddUtf16 << QStringList{emptyIntegerError} << false << oddUtf16.chopped(1)
        << QByteArray("w\0s\0\r\0\n\0", 8);

    const QByteArray sound =
        "; mine\r\n[DADOS]\r\nmododeslocamento=1\r\nchaveapigoogle=k\r\nidioma=1\r\naparencia=Windows\r\n";
    // kept is the whole file, comment line included, so the rewrite keeps it in full; no tail is
    // required.
    QTest::newRow("read-only settings file")
        << int(Setup::ReadOnlyFile) << sound << QStringList() << true << sound << QByteArray();
    QTest::newRow("folder not writable, no settings file")
        << int(Setup::ReadOnlyFolderWithoutFile) << QByteArray() << QStringList() << true << QByteArray()
        << QByteArray();
    // It cannot be read as a file: as if there were none, so no integer error.
    QTest::newRow("a folder in the settings file's place")
        << int(Setup::FolderInItsPlace) << QByteArray() << QStringList() << true
        << QByteArray() << QByteArray();
}

void TestSettingsFaults::settingsFault()
{
    QFETCH(int, setup);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, startErrors);
    QFETCH(bool, closeFails);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, keptTail);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    const QString settingsFile = folder + QStringLiteral("/config.ini");
    // Only a null QByteArray means no file; the rows without content pass QByteArray(), which is
    // null.
    if (!content.isNull()) {
        QFile f(settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }

    PermissionScope permissions;
    // Gives the owner read and write back, plus search on the folder, so the next close can write
    // and QTemporaryDir can remove the tree.
    const auto restore = [&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::WriteOwner);
    };
    switch (Setup(setup)) {
    case Setup::File:
        break;
    case Setup::ReadOnlyFile:
        QVERIFY(permissions.permissionsBind());
        QVERIFY(QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    case Setup::ReadOnlyFolderWithoutFile:
        QVERIFY(permissions.permissionsBind());
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        break;
    case Setup::FolderInItsPlace:
        QVERIFY(QDir().mkdir(settingsFile));
        break;
    }

    Fakes fakes;
    WindowOptions options = fakes.options();
    options.settingsFile = settingsFile;
    auto window = std::make_unique<TfrmPrincipal>(options);
    // Checked before show(): start-up errors are raised while the window is being built.
    QCOMPARE(fakes.errorBox.texts, startErrors);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    if (closeFails) {
        const QString error = QStringLiteral("Unable to write to ") + settingsFile + u'.';
        // A close that cannot write returns false, and the window stays visible.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(fakes.errorBox.texts, startErrors + QStringList{error});
        // The failed write left the file byte for byte as it was, or still absent.
        QCOMPARE(bytesOf(settingsFile), content.isNull() ? QByteArray("<no file>") : content);
        // Put right, the next close writes.
        restore();
        // Restoring permissions is not enough here: the directory must go before a file can take
        // its place.
        if (Setup(setup) == Setup::FolderInItsPlace)
            QVERIFY(QDir(settingsFile).removeRecursively());
    }
    const qsizetype errorsBefore = fakes.errorBox.texts.size();
    QVERIFY(window->close());
    QCOMPARE(fakes.errorBox.texts.size(), errorsBefore);
    const QByteArray written = bytesOf(settingsFile);
    QVERIFY2(written.startsWith(kept), written.left(200).toHex(' ').constData());
    QVERIFY2(written.endsWith(keptTail), written.right(200).toHex(' ').constData());

    // The file the close wrote starts the window cleanly.
    Fakes again;
    WindowOptions options2 = again.options();
    options2.settingsFile = settingsFile;
    // The file that the successful close wrote must give a fresh window no start-up error, even in
    // the rows that began with garbage.
    TfrmPrincipal second(options2);
    QCOMPARE(again.errorBox.texts, QStringList());
    restore();
}

QTEST_MAIN(TestSettingsFaults)
#include "test_settings_faults.moc"
