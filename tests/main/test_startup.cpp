// The window's start-up sequence and its write-back at close, against settings files
// made for each case, and the theme list.
#include <QtTest>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include <memory>

#include "support/WindowControls.h"
#include "support/WindowFakes.h"
#include "i18n/MessageSlots.h"
#include "main/untPrincipal.h"
#include "support/AnotherUser.h"
#include "support/FileModes.h"
#include "support/PermissionScope.h"
#include "settings/SettingsFiles.h"
#include "themes/Contrast.h"
#include "themes/ThemeManager.h"

using namespace trajetix;
using namespace trajetix::gui;
using namespace Qt::StringLiterals;

namespace {

// The theme list as the user sees it: sorted without regard to case.
const QStringList designedThemeOrder = {u"Amakrits"_s,
                                        u"Amethyst Kamri"_s,
                                        u"Aqua Graphite"_s,
                                        u"Aqua Light Slate"_s,
                                        u"Auric"_s,
                                        u"Carbon"_s,
                                        u"Charcoal Dark Slate"_s,
                                        u"Cobalt XEMedia"_s,
                                        u"Cyan Dusk"_s,
                                        u"Cyan Night"_s,
                                        u"Emerald Light Slate"_s,
                                        u"Glossy"_s,
                                        u"Glow"_s,
                                        u"Golden Graphite"_s,
                                        u"Iceberg Classico"_s,
                                        u"Lavender Classico"_s,
                                        u"Light"_s,
                                        u"Luna"_s,
                                        u"Metropolis UI Black"_s,
                                        u"Metropolis UI Blue"_s,
                                        u"Metropolis UI Dark"_s,
                                        u"Metropolis UI Green"_s,
                                        u"Obsidian"_s,
                                        u"Onyx Blue"_s,
                                        u"Ruby Graphite"_s,
                                        u"Sapphire Kamri"_s,
                                        u"Silver"_s,
                                        u"Sky"_s,
                                        u"Slate Classico"_s,
                                        u"Smokey Quartz Kamri"_s,
                                        u"Tablet Dark"_s,
                                        u"Tablet Light"_s,
                                        u"Turquoise Gray"_s,
                                        u"Windows"_s,
                                        u"Windows10"_s,
                                        u"Windows10 Blue"_s,
                                        u"Windows10 Dark"_s,
                                        u"Windows10 Green"_s,
                                        u"Windows10 Purple"_s,
                                        u"Windows10 SlateGray"_s};

} // namespace

// Each test function gets fresh fakes and a fresh settings path from init; the theme manager is
// shared by the whole process, so cleanup hands it back in the system look.
class TestStartup : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void firstStartWithoutFile();
    void savedValuesComeBack();
    void integerErrorStopsTheSequence_data();
    void integerErrorStopsTheSequence();
    void modeValues_data();
    void modeValues();
    void languageOutOfRangeIsPortuguese();
    void themeByName_data();
    void themeByName();
    void unknownThemeIsReportedAndStartUpGoesOn();

    void closeWritesTheFiveKeysInOrder();
    void addressFolderWrittenAtClose_data();
    void addressFolderWrittenAtClose();
    void savedFolderStartsTheDialog();
    void otherLinesSurviveTheClose();
    void failedWriteKeepsTheWindowOpen();
    void closeRefusedDuringARun();
    void sharedAndInstalledCopies_data();
    void sharedAndInstalledCopies();

    void themeListOrderAndSelection();
    void userPicksATheme();
    void systemLookGivesBackTheStartUpLook();
    void colouredTextReadsInEveryTheme_data();
    void colouredTextReadsInEveryTheme();
    void listsReadInEveryTheme_data();
    void listsReadInEveryTheme();

  private:
    // Writes the bytes as the settings file and returns its path, or an empty string when the file
    // cannot be opened.
    QString writeSettings(const QByteArray &bytes);
    // Builds a window from the fakes' options and the given settings file; the tests inspect its
    // start-up result straight after construction.
    std::unique_ptr<TfrmPrincipal> start(const QString &settingsFile);
    // Empty when the file is missing, which lets a test tell a close that wrote nothing.
    QByteArray settingsBytes() const;

    std::unique_ptr<Fakes> fakes;
    // Collects theme errors; installed as the manager's reporter in init and removed in cleanup so
    // no reports carry from one case to the next.
    FakeThemeErrors themeErrors;
    std::unique_ptr<QTemporaryDir> dir;
    QString settingsFile;
};

void TestStartup::init()
{
    fakes = std::make_unique<Fakes>();
    themeErrors.reports.clear();
    // Installed before any window exists, so theme errors raised during start-up land here.
    ThemeManager::instance().setErrorReporter(&themeErrors);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Only the path: no file is made, so a case that does not call writeSettings starts with no
    // settings file.
    settingsFile = dir->filePath(QStringLiteral("config.ini"));
}

void TestStartup::cleanup()
{
    // The theme manager lives for the whole process: each case starts with the system look.
    ThemeManager::instance().apply(ThemeManager::systemName(), false);
    // Cleared so the process-wide manager holds no pointer to this object's member once the tests
    // end.
    ThemeManager::instance().setErrorReporter(nullptr);
    fakes.reset();
    dir.reset();
}

QString TestStartup::writeSettings(const QByteArray &bytes)
{
    QFile file(settingsFile);
    // An empty path tells the caller the write failed.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return settingsFile;
}

std::unique_ptr<TfrmPrincipal> TestStartup::start(const QString &file)
{
    WindowOptions options = fakes->options();
    options.settingsFile = file;
    return std::make_unique<TfrmPrincipal>(options);
}

QByteArray TestStartup::settingsBytes() const
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// ---- Start-up ------------------------------------------------------------------

void TestStartup::firstStartWithoutFile()
{
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QVERIFY(themeErrors.reports.isEmpty());
    QVERIFY(ui.edtChaveAPIGoogle->text().isEmpty());
    // With no file the defaults apply: mode 0 shown in Portuguese, Portuguese selected, and the
    // system look named Windows.
    QCOMPARE(ui.cmbxModo->currentText(), QStringLiteral("Dirigindo"));
    QCOMPARE(ui.cmbxIdioma->currentText(), QStringLiteral("Português"));
    QCOMPARE(ui.cmbxAparencia->currentText(), QStringLiteral("Windows"));
    QCOMPARE(ThemeManager::instance().activeName(), QStringLiteral("Windows"));
    QVERIFY(!ThemeManager::instance().carriedThemeActive());
    // With no saved folder the file dialog starts at the root.
    QCOMPARE(window->dialogInitialFolder(), QStringLiteral("/"));
    QCOMPARE(window->messageSlots().msglblKeyApi, messageSlots(Portuguese).msglblKeyApi);
    QVERIFY(!QFile::exists(settingsFile)); // nothing is written before the close
}

void TestStartup::savedValuesComeBack()
{
    // Upper- and lower-case section and key names, a mode with blanks around it, a quoted key with
    // blanks inside, and language 3.
    writeSettings("[dados]\r\nCaminhoEnderecos=/home/ana/rotas\r\nmododeslocamento= 1 \r\n"
                  "chaveapigoogle=\"  key with blanks  \"\r\nidioma=3\r\naparencia=Windows\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QCOMPARE(window->dialogInitialFolder(), QStringLiteral("/home/ana/rotas"));
    // The quotes go; the blanks inside them stay.
    QCOMPARE(ui.edtChaveAPIGoogle->text(), QStringLiteral("  key with blanks  "));
    QCOMPARE(ui.cmbxModo->currentIndex(), 1);
    // The mode text is German: index 1 was set first, and the language step then refilled the list
    // while keeping the index.
    QCOMPARE(ui.cmbxModo->currentText(), QStringLiteral("Gehen"));
    QCOMPARE(ui.cmbxIdioma->currentIndex(), int(German));
    QCOMPARE(ui.cmbxIdioma->currentText(), QStringLiteral("Deutsch"));
    // The first tab's caption also follows the saved language.
    QCOMPARE(ui.pgcPrincipal->tabText(0), QStringLiteral("Prozesswege"));
    QCOMPARE(window->messageSlots().msgdlgbtnProcessarSucesso,
             QStringLiteral("Verarbeitung ERFOLGREICH abgeschlossen."));
}

void TestStartup::integerErrorStopsTheSequence_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("mode");
    // A section with no keys: the first integer read is an empty value, which fails before the
    // mode is set, leaving -1.
    QTest::addRow("section line only")
        << QByteArray("[DADOS]\r\n") << "'' is not a valid integer value for Integer type." << -1;
    // "1 2" fails at the mode step, so nothing after it is set.
    QTest::addRow("two numbers in the mode")
        << QByteArray("[DADOS]\r\nmododeslocamento=1 2\r\nidioma=1\r\naparencia=Carbon\r\n")
        << "'1 2' is not a valid integer value for Integer type." << -1;
    // Mode 2 is applied, then the language's "1a" fails; the mode index shows how far the sequence
    // got.
    QTest::addRow("letter in the language")
        << QByteArray("[DADOS]\r\nmododeslocamento=2\r\nidioma=1a\r\naparencia=Carbon\r\n")
        << "'1a' is not a valid integer value for Integer type." << 2;
}

void TestStartup::integerErrorStopsTheSequence()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(int, mode);
    writeSettings(content);
    auto window = start(settingsFile);
    const WindowControls ui(*window);

    // Exactly one error box, naming the first value that failed.
    QCOMPARE(fakes->errorBox.texts, QStringList{error});
    // The window is there all the same, with the later steps not done: the mode as far
    // as it was set, no language selected, the system look, the designed texts and
    // empty message slots.
    QCOMPARE(ui.cmbxModo->currentIndex(), mode);
    // The item texts are still Portuguese because the language step never ran.
    QCOMPARE(ui.cmbxModo->itemText(0), QStringLiteral("Dirigindo"));
    QCOMPARE(ui.cmbxIdioma->currentIndex(), -1);
    QCOMPARE(ThemeManager::instance().activeName(), QStringLiteral("Windows"));
    QCOMPARE(ui.cmbxAparencia->currentText(), QStringLiteral("Windows"));
    // The designed Portuguese caption, untouched by any translation step.
    QCOMPARE(ui.pgcPrincipal->tabText(0), QStringLiteral("Processar rotas"));
    QVERIFY(window->messageSlots().msgdlgbtnProcessar.isEmpty());

    // The user can still choose a language, and the next close writes a clean file.
    userPicks(ui.cmbxIdioma, English);
    // Choosing English afterwards translates the window as it would after a clean start.
    QCOMPARE(ui.pgcPrincipal->tabText(0), QStringLiteral("Process routes"));
    QVERIFY(window->close());
    const QByteArray written = settingsBytes();
    // qMax turns -1 into 0: a mode list with no selection is written back as mode 0.
    QVERIFY(
        written.contains(QByteArray("\r\nmododeslocamento=" + QByteArray::number(qMax(0, mode)) + "\r\n")));
    QVERIFY(written.contains("\r\nidioma=1\r\n"));
}

void TestStartup::modeValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index");
    // Both the $ and the 0x prefixes read as hexadecimal.
    QTest::addRow("dollar hexadecimal") << QByteArray("$2") << 2;
    QTest::addRow("0x hexadecimal") << QByteArray("0x1") << 1;
    // Blanks and a tab around the number are ignored.
    QTest::addRow("blanks around") << QByteArray("  2\t") << 2;
    // Values outside 0 to 2 parse without an error but select nothing, and the close then writes
    // 0.
    QTest::addRow("mode 7 leaves no selection") << QByteArray("7") << -1;
    QTest::addRow("negative leaves no selection") << QByteArray("-1") << -1;
}

void TestStartup::modeValues()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    // idioma=1 makes the language step after the mode translate the window into English.
    writeSettings("[DADOS]\r\nmododeslocamento=" + text + "\r\nidioma=1\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QCOMPARE(ui.cmbxModo->currentIndex(), index);
    // The language step came after it and refilled the list in English.
    QCOMPARE(ui.cmbxModo->itemText(0), QStringLiteral("Driving"));
    QVERIFY(window->close());
    QVERIFY(settingsBytes().contains(
        QByteArray("\r\nmododeslocamento=" + QByteArray::number(qMax(0, index)) + "\r\n")));
}

void TestStartup::languageOutOfRangeIsPortuguese()
{
    // 9 is past the last language index, so Portuguese is chosen with no error box.
    writeSettings("[DADOS]\r\nmododeslocamento=1\r\nidioma=9\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QCOMPARE(ui.cmbxIdioma->currentIndex(), int(Portuguese));
    QCOMPARE(ui.cmbxIdioma->count(), LanguageCount);
    // Mode 1 shown in Portuguese.
    QCOMPARE(ui.cmbxModo->currentText(), QStringLiteral("Andando"));
    QCOMPARE(window->messageSlots().msglblTotalLinhas, messageSlots(Portuguese).msglblTotalLinhas);
    QVERIFY(window->close());
    // The fallback is what the close writes back.
    QVERIFY(settingsBytes().contains("\r\nidioma=0\r\n"));
}

void TestStartup::themeByName_data()
{
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("carried");
    // Names match without regard to case and are shown and saved as the list spells them: "carbon"
    // becomes Carbon.
    QTest::addRow("lower case") << QByteArray("carbon") << "Carbon" << true;
    // Windows10 is a theme of its own, not the system look, despite sharing the prefix.
    QTest::addRow("Windows10 is a carried theme") << QByteArray("Windows10") << "Windows10" << true;
    // Upper-case WINDOWS is the system look, which is not a carried theme.
    QTest::addRow("system look") << QByteArray("WINDOWS") << "Windows" << false;
}

void TestStartup::themeByName()
{
    QFETCH(QByteArray, saved);
    QFETCH(QString, active);
    QFETCH(bool, carried);
    writeSettings("[DADOS]\r\nmododeslocamento=0\r\nidioma=0\r\naparencia=" + saved + "\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QVERIFY(themeErrors.reports.isEmpty());
    QCOMPARE(ThemeManager::instance().activeName(), active);
    QCOMPARE(ThemeManager::instance().carriedThemeActive(), carried);
    QCOMPARE(ui.cmbxAparencia->currentText(), active);
    // Closing without choosing a theme writes the name as the list shows it, and the
    // next start-up finds the same theme.
    QVERIFY(window->close());
    // Written with the list's spelling, not the text the file held.
    QVERIFY(settingsBytes().contains(QByteArray("\r\naparencia=" + active.toUtf8() + "\r\n")));
    window.reset();
    // Resetting the shared manager makes the second start apply the theme from the file itself
    // rather than find it already on.
    ThemeManager::instance().apply(ThemeManager::systemName(), false);
    auto again = start(settingsFile);
    const WindowControls againUi(*again);
    QCOMPARE(ThemeManager::instance().activeName(), active);
    QCOMPARE(againUi.cmbxAparencia->currentText(), active);
}

void TestStartup::unknownThemeIsReportedAndStartUpGoesOn()
{
    writeSettings("[DADOS]\r\nmododeslocamento=0\r\nidioma=1\r\naparencia=Marble\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    // One report through the theme reporter, not the error box, and start-up carries on.
    QCOMPARE(themeErrors.reports, QStringList{QStringLiteral("Style 'Marble' not found")});
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QCOMPARE(ThemeManager::instance().activeName(), QStringLiteral("Windows"));
    QCOMPARE(ui.cmbxAparencia->currentText(), QStringLiteral("Windows"));
    // The language step still ran.
    QCOMPARE(ui.pgcPrincipal->tabText(1), QStringLiteral("Settings"));
}

// ---- Close ------------------------------------------------------------------

void TestStartup::closeWritesTheFiveKeysInOrder()
{
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    window->show();
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    // The section header in upper case, the key names in lower case, CRLF endings and this fixed
    // order, even for empty values.
    QCOMPARE(settingsBytes(),
             QByteArray("[DADOS]\r\ncaminhoenderecos=\r\nmododeslocamento=0\r\nchaveapigoogle=\r\n"
                        "idioma=0\r\naparencia=Windows\r\n"));
    // Readable and writable by its owner only: it holds the API key.
    QCOMPARE(QFile::permissions(settingsFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Every close writes all five again, with the values of the controls.
    auto second = start(settingsFile);
    const WindowControls secondUi(*second);
    secondUi.edtChaveAPIGoogle->setText(QStringLiteral(" chave "));
    // Mode 2 and French, whose language index is 4.
    userPicks(secondUi.cmbxModo, 2);
    userPicks(secondUi.cmbxIdioma, French);
    QVERIFY(second->close());
    // The key is written with its blanks and without quotes.
    QCOMPARE(settingsBytes(), QByteArray("[DADOS]\r\ncaminhoenderecos=\r\nmododeslocamento=2\r\n"
                                         "chaveapigoogle= chave \r\nidioma=4\r\naparencia=Windows\r\n"));
}

void TestStartup::addressFolderWrittenAtClose_data()
{
    QTest::addColumn<QStringList>("confirmed"); // names confirmed in the dialog, one showing each
    QTest::addColumn<QByteArray>("written");
    QTest::addRow("nothing confirmed") << QStringList() << QByteArray("caminhoenderecos=\r\n");
    QTest::addRow("a file in a subfolder")
        << QStringList{u"/srv/rotas/janeiro.csv"_s} << QByteArray("caminhoenderecos=/srv/rotas\r\n");
    QTest::addRow("a file in the root")
        << QStringList{u"/rotas.csv"_s} << QByteArray("caminhoenderecos=/\r\n");
    // The last confirmed name counts, accepted or not.
    QTest::addRow("rejected extension")
        << QStringList{u"/srv/a/r.csv"_s, u"/srv/b/notes.txt"_s} << QByteArray("caminhoenderecos=/srv/b\r\n");
}

void TestStartup::addressFolderWrittenAtClose()
{
    QFETCH(QStringList, confirmed);
    QFETCH(QByteArray, written);
    // The folder from the last run is not kept: with nothing confirmed, the close writes an empty
    // value.
    writeSettings("[DADOS]\r\ncaminhoenderecos=/from/last/run\r\nmododeslocamento=0\r\nidioma=0\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    for (const QString &name : confirmed) {
        // The fake dialog answers the next click with this name.
        fakes->fileDialog.confirm({name});
        QTest::mouseClick(ui.btbtnArquivoEnderecos, Qt::LeftButton);
    }
    QVERIFY(window->close());
    // The file's bytes are the failure message, so a mismatch shows what was written.
    QVERIFY2(settingsBytes().contains(QByteArray("\r\n" + written)), settingsBytes().constData());
}

void TestStartup::savedFolderStartsTheDialog()
{
    writeSettings("[DADOS]\r\ncaminhoenderecos=/srv/rotas\r\nmododeslocamento=0\r\nidioma=0\r\n");
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    // Cancelled, so the click only records the dialog's request.
    fakes->fileDialog.cancel();
    QTest::mouseClick(ui.btbtnArquivoEnderecos, Qt::LeftButton);
    QCOMPARE(fakes->fileDialog.requests.size(), 1);
    // The saved folder is where the dialog opens.
    QCOMPARE(fakes->fileDialog.requests.at(0).initialFolder, QStringLiteral("/srv/rotas"));
}

void TestStartup::otherLinesSurviveTheClose()
{
    // A comment, another section, a hexadecimal mode and a key the window does not know.
    const QByteArray before =
        "; my notes\r\n[OUTRA]\r\nx=1\r\n[DADOS]\r\nmododeslocamento=$1\r\nidioma=0\r\nextra=keep\r\n";
    writeSettings(before);
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QCOMPARE(ui.cmbxModo->currentIndex(), 1);
    QVERIFY(window->close());
    const QByteArray after = settingsBytes();
    // The lines before the section and its header stay byte for byte in place.
    QVERIFY(after.startsWith("; my notes\r\n[OUTRA]\r\nx=1\r\n[DADOS]\r\n"));
    // $1 is written back in decimal.
    QVERIFY(after.contains("\r\nmododeslocamento=1\r\n"));
    // A key the window does not write survives in its section.
    QVERIFY(after.contains("\r\nextra=keep\r\n"));
}

void TestStartup::failedWriteKeepsTheWindowOpen()
{
    // A settings file in a folder that does not exist cannot be written.
    const QString unwritable = dir->filePath(QStringLiteral("gone/config.ini"));
    auto window = start(unwritable);
    const WindowControls ui(*window);
    // The missing folder causes no error at start-up; only the write at close reports one.
    QVERIFY(fakes->errorBox.texts.isEmpty());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The exact text of the error box for a settings file that cannot be written.
    const QString error = QStringLiteral("Unable to write to ") + unwritable + QStringLiteral(".");
    // close returns false and the window stays shown.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(fakes->errorBox.texts, QStringList{error});
    // Every later close tries again and says so again.
    QVERIFY(!window->close());
    QCOMPARE(fakes->errorBox.texts, (QStringList{error, error}));
    // Once the folder is there, the close goes through.
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("gone"))));
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    // The successful close adds no further box.
    QCOMPARE(fakes->errorBox.texts.size(), 2);
}

void TestStartup::closeRefusedDuringARun()
{
    // A run that reports a message: the box's turn is the moment to try a close.
    class ClosingMessages : public trajetix::MessageSink {
      public:
        // Set after the window is made, before any message can arrive.
        TfrmPrincipal *window = nullptr;
        // Starts true so the test fails if showMessage is never called.
        bool closed = true;
        bool running = false;
        void showMessage(trajetix::MessageKind, const QString &) override
        {
            // Records the state while the message is shown, inside the run.
            running = window->isRunning();
            closed = window->close();
        }
    };
    // This sink replaces the fake's for this window only.
    ClosingMessages messages;
    WindowOptions options = fakes->options();
    options.effects.messages = &messages;
    options.settingsFile = settingsFile;
    auto window = std::make_unique<TfrmPrincipal>(options);
    const WindowControls ui(*window);
    messages.window = window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // No key: the run warns at once; the close asked for meanwhile is refused.
    fakes->fileDialog.confirm({dir->filePath(QStringLiteral("r.csv"))});
    QFile file(dir->filePath(QStringLiteral("r.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The click on the address button picks this file, after which the process button must be
    // enabled.
    file.write("a;b\r\n");
    file.close();
    QTest::mouseClick(ui.btbtnArquivoEnderecos, Qt::LeftButton);
    QVERIFY(ui.btbtnProcessar->isEnabled());
    ui.btbtnProcessar->click();
    // The message came during the run, and the close asked for then was refused.
    QVERIFY(messages.running);
    QVERIFY(!messages.closed);
    QVERIFY(window->isVisible());
    // By the time click returns the run has ended.
    QVERIFY(!window->isRunning());
    // The refused close wrote no settings.
    QVERIFY(!QFile::exists(settingsFile));
}

namespace {

// A settings file a case starts with: its bytes, its mode, and whether another user owns it.
struct StartFile {
    QByteArray bytes; // null: no file
    // Owner read and write only, unless a case says otherwise.
    mode_t mode = 0600;
    // Ownership handed to another account, which needs root.
    bool anotherUsers = false;
};

} // namespace

// Lets StartFile be the type of a test data column.
Q_DECLARE_METATYPE(StartFile)

void TestStartup::sharedAndInstalledCopies_data()
{
    QTest::addColumn<bool>("installed");   // started from the folder it was installed in
    QTest::addColumn<StartFile>("beside"); // config.ini beside the executable
    QTest::addColumn<StartFile>("own");    // the user's own config.ini
    QTest::addColumn<int>("language");     // the language the window starts in
    QTest::addColumn<QString>("key");      // the key it starts with
    QTest::addColumn<QString>("written");  // the file the close writes: beside, own or none

    const QByteArray english = "[DADOS]\r\nmododeslocamento=0\r\nchaveapigoogle=old-key\r\nidioma=1\r\n";
    const QByteArray german = "[DADOS]\r\nmododeslocamento=0\r\nchaveapigoogle=mine\r\nidioma=3\r\n";
    // Read, it would stop the start-up with the integer error.
    const QByteArray sectionOnly = "[DADOS]\r\n";
    // Null bytes: no file in that place.
    const StartFile none;

    // Run from the installed folder, a readable earlier file beside the executable supplies the
    // values, but the close writes the user's own file.
    QTest::addRow("installed: an earlier file beside it is read once")
        << true << StartFile{english, 0644, true} << none << int(English) << "old-key"
        << "own";
    // Mode 0600 with another owner: unreadable, so it counts as missing; no integer error, and the
    // Portuguese defaults apply.
    QTest::addRow("installed: an earlier file it cannot read counts as missing")
        << true << StartFile{sectionOnly, 0600, true} << none << int(Portuguese) << ""
        << "own";
    // The user's own file wins over the one beside the executable, and its 0644 becomes 0600 at
    // the close.
    QTest::addRow("installed: the user's own file comes first, and is made owner-only")
        << true << StartFile{english, 0644, true} << StartFile{german, 0644, false} << int(German) << "mine"
        << "own";
    // Even when the file beside the executable belongs to the running user, an installed copy
    // writes the user's own file.
    QTest::addRow("installed by root, used by root: still the user's own file")
        << true << StartFile{english, 0644, false} << none << int(English) << "old-key"
        << "own";
    // Not installed, but the file beside it is another user's: read, yet the close writes the
    // user's own file.
    QTest::addRow("a copy with another user's file beside it")
        << false << StartFile{english, 0644, true} << none << int(English) << "old-key"
        << "own";
    QTest::addRow("a copy with another user's file it cannot read")
        << false << StartFile{sectionOnly, 0600, true} << none << int(Portuguese) << ""
        << "own";
    // Not installed, and the user owns the file beside it: it is read and written in place, its
    // mode tightened to 0600.
    QTest::addRow("a copy with the user's file beside it, made owner-only")
        << false << StartFile{german, 0644, false} << none << int(German) << "mine"
        << "beside";
    // Root made the user's own file: it is neither read nor written, and the close goes on.
    QTest::addRow("the user's own file belongs to another user")
        << true << none << StartFile{sectionOnly, 0600, true} << int(Portuguese) << ""
        << "none";
}

// One installed copy shared by several accounts, or a copy whose settings another user
// made: nobody is ever locked in, and the key is kept in a file only its owner can read.
void TestStartup::sharedAndInstalledCopies()
{
    QFETCH(bool, installed);
    QFETCH(StartFile, beside);
    QFETCH(StartFile, own);
    QFETCH(int, language);
    QFETCH(QString, key);
    QFETCH(QString, written);

    const QString bin = dir->filePath(QStringLiteral("bin"));
    const QString userFolder = dir->filePath(QStringLiteral("home/.config/trajetix"));
    QVERIFY(QDir().mkpath(bin));
    // An empty installed folder stands for a copy not started from the folder it was installed in.
    const SettingsFiles files = settingsFilesFor(bin, installed ? bin : QString(), userFolder);
    const QString besideFile = bin + QStringLiteral("/config.ini");
    const QString ownFile = userFolder + QStringLiteral("/config.ini");
    const auto make = [](const QString &path, const StartFile &start) {
        // A null StartFile makes nothing and counts as success.
        if (start.bytes.isNull())
            return true;
        // Makes the parent folders first, such as home/.config/trajetix for the user's own file.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(start.bytes) != start.bytes.size())
            return false;
        file.close();
        // Handing the file to another user is the step that needs root; any failure shows the
        // needsRoot message.
        return chmodPath(path, start.mode) && (!start.anotherUsers || giveToAnotherUser(path));
    };
    QVERIFY2(make(besideFile, beside), needsRoot);
    QVERIFY2(make(ownFile, own), needsRoot);

    {
        // The window runs as a user the other user's permission bits bind.
        PermissionScope scope;
        // permissionsBind checks that the bits are enforced for this process; if they were not,
        // the unreadable-file rows would read the file anyway.
        QVERIFY(scope.permissionsBind());
        WindowOptions options = fakes->options();
        options.settingsFiles = files;
        // Scoped to this block, so the window is gone before the files are checked.
        TfrmPrincipal window(options);
        const WindowControls ui(window);
        // No error box, even for the unreadable files.
        QCOMPARE(fakes->errorBox.texts, QStringList());
        QCOMPARE(ui.cmbxIdioma->currentIndex(), language);
        QCOMPARE(ui.edtChaveAPIGoogle->text(), key);

        // The new key shows which file the close wrote.
        ui.edtChaveAPIGoogle->setText(QStringLiteral("new-key"));
        QVERIFY(window.close());
        QCOMPARE(fakes->errorBox.texts, QStringList());
    }

    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // "none" gives an empty path, which matches neither file.
    const QString writtenFile = written == u"beside" ? besideFile : written == u"own" ? ownFile : QString();
    for (const auto &[path, start] : {std::pair{besideFile, beside}, std::pair{ownFile, own}}) {
        if (path == writtenFile) {
            QVERIFY2(bytesOf(path).contains("\r\nchaveapigoogle=new-key\r\n"), bytesOf(path).constData());
            // A written file ends owner read and write only, and owned by the running user,
            // whatever its mode and owner before.
            QCOMPARE(modeOf(path), mode_t(0600));
            QCOMPARE(statOf(path).st_uid, ::geteuid());
        } else {
            // Never written: as it was, or still missing.
            QCOMPARE(bytesOf(path), start.bytes.isNull() ? QByteArray() : start.bytes);
            // A file that was never written exists exactly when the case made one.
            QCOMPARE(QFileInfo::exists(path), !start.bytes.isNull());
        }
    }
    // Checked only when the close created the user's file; otherwise make's mkpath made the folder
    // and its mode says nothing about the window.
    if (writtenFile == ownFile && own.bytes.isNull())
        QCOMPARE(modeOf(userFolder), mode_t(0700)); // made for the key, owner-only
}

// ---- The theme list -----------------------------------------------------------

void TestStartup::themeListOrderAndSelection()
{
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    QStringList shown;
    for (int i = 0; i < ui.cmbxAparencia->count(); ++i)
        shown.append(ui.cmbxAparencia->itemText(i));
    QCOMPARE(shown, designedThemeOrder);
    QCOMPARE(ui.cmbxAparencia->currentText(), QStringLiteral("Windows"));
    // Not editable, so only a listed theme can be chosen.
    QVERIFY(!ui.cmbxAparencia->isEditable());
}

void TestStartup::userPicksATheme()
{
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    ui.edtChaveAPIGoogle->setText(QStringLiteral("typed"));
    // Picked by position in the designed order, which the list matches.
    userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(QStringLiteral("Obsidian")));
    QCOMPARE(ThemeManager::instance().activeName(), QStringLiteral("Obsidian"));
    // The window keeps what it holds.
    QCOMPARE(ui.edtChaveAPIGoogle->text(), QStringLiteral("typed"));
    QCOMPARE(ui.cmbxAparencia->currentText(), QStringLiteral("Obsidian"));
    QCOMPARE(ui.cmbxModo->currentIndex(), 0);
    QVERIFY(themeErrors.reports.isEmpty());
    // The coloured labels stay readable on the dark theme.
    QCoreApplication::processEvents();
    const QColor background = window->palette().color(QPalette::Window);
    // A lightness below 128 on the 0 to 255 scale confirms the theme is dark before contrast is
    // checked.
    QVERIFY(background.lightness() < 128);
    for (QWidget *label : {static_cast<QWidget *>(ui.lblLeiame), static_cast<QWidget *>(ui.lblTotalLinhas),
                           static_cast<QWidget *>(ui.lblVersaoWindows)}) {
        const QColor text = label->palette().color(QPalette::WindowText);
        // Each coloured label must reach 4.5:1 against the window colour.
        QVERIFY2(contrastRatio(text, background) >= 4.5, qPrintable(label->objectName()));
    }

    userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(QStringLiteral("Windows")));
    QCOMPARE(ThemeManager::instance().activeName(), QStringLiteral("Windows"));
    QCoreApplication::processEvents();
    // Back on the system look, the labels have their own colours again: blue for lblLeiame, green
    // for lblTotalLinhas.
    QCOMPARE(ui.lblLeiame->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(ui.lblTotalLinhas->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QVERIFY(window->close());
    // The close writes the theme last picked.
    QVERIFY(settingsBytes().endsWith("\r\naparencia=Windows\r\n"));
}

// Every control, and every list's pop-up, with its font and its colours.
QStringList lookOf(const QWidget &window)
{
    // Each list's view is added explicitly so its font and colours are part of the record.
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QComboBox *list : window.findChildren<QComboBox *>())
        widgets << list->view();
    QStringList look;
    for (QWidget *widget : widgets) {
        QString colours;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                // NoRole is not a colour and is skipped.
                if (role != QPalette::NoRole)
                    colours +=
                        widget->palette().color(group, QPalette::ColorRole(role)).name() + QLatin1Char(' ');
            }
        }
        // One line per widget: its name, class, font and every palette colour in three groups, so
        // a comparison names the widget that changed.
        look << widget->objectName() + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className()) +
                    QStringLiteral(": ") + widget->font().toString() + QStringLiteral(" / ") + colours;
    }
    return look;
}

// A round trip through carried themes ends with the window exactly as it started: no
// theme leaves a font or a colour of its own behind (a style sheet once left the lists and
// edits in the application's larger font).
void TestStartup::systemLookGivesBackTheStartUpLook()
{
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    const QStringList startUp = lookOf(*window);
    // The start-up font is 8 points, and the list's pop-up uses the same font.
    QCOMPARE(ui.cmbxModo->font().pointSize(), 8);
    QCOMPARE(ui.cmbxModo->view()->font(), ui.cmbxModo->font());

    for (const QString &theme : {QStringLiteral("Carbon"), QStringLiteral("Windows10 Blue")}) {
        userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(theme));
        QCoreApplication::processEvents();
        // While a carried theme is on, the edits and lists keep the window's font.
        QCOMPARE(ui.edtChaveAPIGoogle->font(), window->font());
        QCOMPARE(ui.cmbxModo->font(), window->font());
        userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(QStringLiteral("Windows")));
        QCoreApplication::processEvents();
        const QStringList after = lookOf(*window);
        QCOMPARE(after.size(), startUp.size());
        // Compared line by line, so a failure shows the widget that differs.
        for (qsizetype i = 0; i < after.size(); ++i)
            QCOMPARE(after.at(i), startUp.at(i));
    }
}

void TestStartup::colouredTextReadsInEveryTheme_data()
{
    QTest::addColumn<QString>("theme");
    // One row per theme, named after it.
    for (const QString &theme : designedThemeOrder)
        QTest::newRow(qPrintable(theme)) << theme;
}

// The labels with colours of their own and the flat edits' text stand on the tab page;
// they must read on the colour the page is actually painted with in every theme.
void TestStartup::colouredTextReadsInEveryTheme()
{
    QFETCH(QString, theme);
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(theme));
    QCOMPARE(ThemeManager::instance().activeName(), theme);
    QCoreApplication::processEvents();

    // A spot of the routes tab that no control covers: its bottom right corner.
    QWidget *page = ui.tbshtRoteamento;
    // A point 10 pixels in from the bottom right of the routes tab, mapped into the tab widget's
    // coordinates to match the grab.
    const QPoint blank = page->mapTo(ui.pgcPrincipal, page->rect().bottomRight() - QPoint(10, 10));
    // The colour as painted, read from a grab rather than from the palette.
    const QColor background = ui.pgcPrincipal->grab().toImage().pixelColor(blank);

    struct Text {
        QWidget *widget;
        QColor colour;
        // The least contrast ratio this text must reach.
        double minimum;
    };
    auto labelColour = [](QWidget *label) { return label->palette().color(QPalette::WindowText); };
    const QList<Text> texts = {
        {ui.lblTotalLinhas, labelColour(ui.lblTotalLinhas), 4.5},
        {ui.lblKeyApi, labelColour(ui.lblKeyApi), 4.5},
        {ui.lblVersao, labelColour(ui.lblVersao), 4.5},
        {ui.lblVersaoWindows, labelColour(ui.lblVersaoWindows), 4.5},
        {ui.lblLeiame, labelColour(ui.lblLeiame), 4.5},
        {ui.lblEmail, labelColour(ui.lblEmail), 4.5},
        {ui.lblURLSite, labelColour(ui.lblURLSite), 4.5},
        {ui.lblLnkColaboracao, labelColour(ui.lblLnkColaboracao), 4.5},
        {ui.edtArquivoEnderecos, ui.edtArquivoEnderecos->palette().color(QPalette::Active, QPalette::Text),
         4.5},
        // Disabled for good: dimmer, but the result file's name must still be made out.
        {ui.edtDiretorioDestino, ui.edtDiretorioDestino->palette().color(QPalette::Disabled, QPalette::Text),
         2.5},
    };
    // The failure message gives the widget's name, both colours and the ratio to two decimals.
    for (const Text &text : texts) {
        const double ratio = contrastRatio(text.colour, background);
        QVERIFY2(ratio >= text.minimum,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(text.widget->objectName(), text.colour.name(), background.name())
                                .arg(ratio, 0, 'f', 2)));
    }

    // The flat edits as drawn: no box of their own, the page shows through them (a theme's
    // sheet once gave them their white Base, with the page's light text on it).
    ui.edtArquivoEnderecos->setText(QStringLiteral("/home/ana/enderecos.csv"));
    ui.edtDiretorioDestino->setText(QStringLiteral("/home/ana/enderecos-Processado-Dirigindo.csv"));
    QCoreApplication::processEvents();
    const QImage drawn = ui.pgcPrincipal->grab().toImage();
    for (QLineEdit *edit : {ui.edtArquivoEnderecos, ui.edtDiretorioDestino}) {
        // The edit's rectangle in the tab widget's coordinates, to index the grab.
        const QRect place(edit->mapTo(ui.pgcPrincipal, QPoint(0, 0)), edit->size());
        for (const QPoint &spot :
             {place.topLeft() + QPoint(1, 1), QPoint(place.right() - 4, place.center().y())}) {
            const QColor behind = drawn.pixelColor(spot);
            // Below 1.1:1 against the page colour means the edit draws no box of its own there.
            QVERIFY2(contrastRatio(behind, background) < 1.1,
                     qPrintable(edit->objectName() + u": " + behind.name() + u" on " + background.name()));
        }
    }
}

void TestStartup::listsReadInEveryTheme_data()
{
    // The same rows, one per theme.
    colouredTextReadsInEveryTheme_data();
}

namespace {

// How well the text drawn in `area` of `image` stands out from the colour at `blank`: the
// contrast of its strongest pixel, which a glyph's stem covers whole.
double drawnContrast(const QImage &image, const QRect &area, const QPoint &blank)
{
    const QColor background = image.pixelColor(blank);
    // Starts at 1.0, the ratio of a colour with itself, so an area with no text gives 1.
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = qMax(strongest, contrastRatio(image.pixelColor(x, y), background));
    }
    return strongest;
}

} // namespace

// The travel-mode list as drawn, closed and open, in every theme: its entries read at 4.5:1
// (one theme's open list once showed its text at about 2.6:1).
void TestStartup::listsReadInEveryTheme()
{
    QFETCH(QString, theme);
    auto window = start(settingsFile);
    const WindowControls ui(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    userPicks(ui.cmbxAparencia, designedThemeOrder.indexOf(theme));
    QCoreApplication::processEvents();
    QComboBox *list = ui.cmbxModo;
    const QString failure = QStringLiteral("%1 list: %2:1");

    // Closed: the entry's text in the list's box, whose right part it leaves blank.
    QStyleOptionComboBox option;
    option.initFrom(list);
    // The field where the current text is drawn, as the active style places it.
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const QImage closed = list->grab().toImage();
    // The end of the text: the field's left edge plus the text's width plus 4 pixels of slack.
    const int textEnd = field.left() + list->fontMetrics().horizontalAdvance(list->currentText()) + 4;
    // The blank sample must lie to the right of the text, or it would land on a glyph.
    QVERIFY(textEnd < field.right() - 2);
    // The field less one pixel at top, bottom and left, cut at the text's end; the background is
    // sampled 2 pixels in from the field's right edge.
    const double closedRatio =
        drawnContrast(closed, field.adjusted(1, 1, 0, -1).intersected(QRect(0, 0, textEnd, closed.height())),
                      QPoint(field.right() - 2, field.center().y()));
    // The closed list and each open row are held to the same readableContrast threshold.
    QVERIFY2(closedRatio >= readableContrast,
             qPrintable(failure.arg(QStringLiteral("closed")).arg(closedRatio, 0, 'f', 2)));

    // Open: an entry that is not the current one, and the current one, highlighted.
    list->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView *view = list->view();
    const QImage open = view->viewport()->grab().toImage();
    // A row that is not the current one (row 1 when the current is 0, else row 0), then the
    // current, highlighted row.
    for (int row : {list->currentIndex() == 0 ? 1 : 0, list->currentIndex()}) {
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // 8 pixels of slack past the entry's text.
        const int end = item.left() + list->fontMetrics().horizontalAdvance(list->itemText(row)) + 8;
        QVERIFY(end < item.right() - 2);
        const double ratio =
            drawnContrast(open, item.adjusted(0, 1, 0, -1).intersected(QRect(0, 0, end, open.height())),
                          QPoint(item.right() - 2, item.center().y()));
        QVERIFY2(ratio >= readableContrast,
                 qPrintable(failure
                                .arg(row == list->currentIndex() ? QStringLiteral("open, current")
                                                                 : QStringLiteral("open"))
                                .arg(ratio, 0, 'f', 2)));
    }
    // The pop-up is closed before the window goes at the end of the function.
    list->hidePopup();
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
