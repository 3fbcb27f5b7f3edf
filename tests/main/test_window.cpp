// The main window driven as a user drives it, with fakes for its dialogs and boxes.
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "WindowTest.h"
#include "about/ProgramInfo.h"
#include "i18n/ControlText.h"
#include "i18n/Language.h"
#include "i18n/MessageSlots.h"
#include "main/untPrincipal.h"

using namespace trajetix;
using namespace trajetix::gui;

namespace {

// Wraps a C string in a QByteArray, which stops at the first NUL byte. Rows whose bytes contain
// NUL use the QByteArray(data, size) form instead.
QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

} // namespace

// Qt Test runs each private slot as a test case, calling init before it and cleanup after it.
// Every test, and every row of a data-driven test, therefore starts from the window that init
// opens and is closed afterwards. The members used here (ui, window, fakes, dir) come from
// WindowTest.
class TestWindow : public WindowTest {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void startsInTheDesignedState();
    void fontsAndColours();
    void glyphsHaveDisabledPictures();

    void addressDialogGetsItsState();
    void cancelledDialogWarnsAndChangesNothing();
    void csvFileIsAcceptedAndCounted();
    void otherExtensionEmptiesTheRow();
    // A slot ending in _data fills the rows of the test with the same name, and Qt Test runs that
    // test once per row, reading the columns with QFETCH.
    void countingFailureKeepsTheRest_data();
    void countingFailureKeepsTheRest();
    void failingDialogIsAFailure();
    void severalFilesUseTheFirst();
    void lineCounts_data();
    void lineCounts();

    void folderChoiceComposesTheDestination_data();
    void folderChoiceComposesTheDestination();
    void cancelledFolderChooserWarns();
    void modeChangeComposesBesideTheAddressFile_data();
    void modeChangeComposesBesideTheAddressFile();
    void modeChangeWithoutAddressDoesNothing();
    void languageSwitchBetweenCompositions();

    void languageSwitchAppliesEveryText_data();
    void languageSwitchAppliesEveryText();
    void languageListShowsFlags();
    void languageSwitchKeepsTheModeIndex_data();
    void languageSwitchKeepsTheModeIndex();
    void composedTextsKeepTheirLanguage();
    void outOfRangeLanguageChangesNothing();

    void programSelectionRaisesNoChange();
    void sameEntryRaisesNoChange();
    void keyboardSelectionRaisesOneChange();

    void escapedErrorIsShownAndProgramGoesOn_data();
    void escapedErrorIsShownAndProgramGoesOn();

    void linksOpenTheirTargets_data();
    void linksOpenTheirTargets();
    void readmeIsLookedForInTheWorkingFolder();
    void plainLabelsAndPicturesDoNothing();
    void flagHintFollowsTheLanguage_data();
    void flagHintFollowsTheLanguage();

    void tabOrderFollowsTheRows();
    void controlsAreAnnouncedByTheirHeadings();

  private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    void acceptFile(const QString &fileName);
};

// The check runs only when openWindow returns true. Because init runs before every test, any test
// fails at once if the start-up mode is not the first one.
void TestWindow::init()
{
    // No settings file: the window starts with the first mode, in Portuguese.
    if (openWindow())
        QCOMPARE(ui->cmbxModo->currentIndex(), 0);
}

// Qt Test calls cleanup after each test function, including one whose check failed, so one test's
// window never carries over into the next.
void TestWindow::cleanup()
{
    closeWindow();
}

// Creates the file in the per-test folder and returns its path, or an empty QString if the file
// cannot be opened for writing. The QFile is closed when the function returns, so the bytes are on
// disk before the window reads them.
QString TestWindow::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// The fake must be told its answer before the click, because the click runs the address button's
// handler and that handler consumes the prepared answer. The handler then fills the edit, counts
// lines and enables the next buttons.
void TestWindow::acceptFile(const QString &fileName)
{
    fakes->fileDialog.confirm({fileName});
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
}

// ---- The window as created -------------------------------------------------

void TestWindow::startsInTheDesignedState()
{
    // A settings file without the mode: the start-up stops before any list is set and
    // before any language is applied, so the designed state shows.
    const QString settings = writeFile(QStringLiteral("designed.ini"), "[DADOS]\r\n");
    // A second window is built here, separate from the one init opened, so that it can start from
    // the settings file written just above.
    WindowOptions options = fakes->options();
    options.settingsFile = settings;
    TfrmPrincipal fresh(options);
    const WindowControls freshUi(fresh);
    QCOMPARE(freshUi.missing, QStringList());
    // The interrupted start-up reports exactly one error through the error box. The message box
    // fake stays untouched.
    QCOMPARE(fakes->errorBox.texts.size(), 1);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Trajetix"));
    QCOMPARE(fresh.size(), QSize(723, 449));
    // The window can be minimised and closed but has no maximise button.
    const Qt::WindowFlags flags = fresh.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QCOMPARE(freshUi.pgcPrincipal->count(), 3);
    QCOMPARE(freshUi.pgcPrincipal->widget(0), freshUi.tbshtRoteamento);
    QCOMPARE(freshUi.pgcPrincipal->widget(1), freshUi.tbshtConfiguracao);
    QCOMPARE(freshUi.pgcPrincipal->widget(2), freshUi.tbshtSobre);
    QCOMPARE(freshUi.pgcPrincipal->currentWidget(), freshUi.tbshtRoteamento);
    QCOMPARE(freshUi.pgcPrincipal->tabText(0), QStringLiteral("Processar rotas"));
    QCOMPARE(freshUi.pgcPrincipal->tabText(1), QStringLiteral("Configuração"));
    QCOMPARE(freshUi.pgcPrincipal->tabText(2), QStringLiteral("Sobre"));

    QVERIFY(freshUi.btbtnArquivoEnderecos->isEnabled());
    QVERIFY(!freshUi.btbtnDiretorioDestino->isEnabled());
    QVERIFY(!freshUi.btbtnProcessar->isEnabled());
    QVERIFY(!freshUi.edtDiretorioDestino->isEnabled());
    QVERIFY(freshUi.edtArquivoEnderecos->isReadOnly());
    QVERIFY(freshUi.edtDiretorioDestino->isReadOnly());
    QVERIFY(!freshUi.edtArquivoEnderecos->hasFrame());
    QVERIFY(freshUi.edtArquivoEnderecos->text().isEmpty());
    QVERIFY(freshUi.edtDiretorioDestino->text().isEmpty());
    // Six blanks are the designed placeholder text, so the label keeps room before any file is
    // counted.
    QCOMPARE(freshUi.lblTotalLinhas->text(), QStringLiteral("      "));
    QCOMPARE(fresh.totalLines(), 0);

    // Both bars empty: at their minimum 1, nothing filled.
    for (QProgressBar *bar : {freshUi.prgBarAtual, freshUi.prgBarGeral}) {
        // The value check accepts both a bar at its minimum and a reset QProgressBar, whose value
        // is one below the minimum (0 here). Either way nothing is filled.
        QCOMPARE(bar->minimum(), 1);
        QVERIFY(bar->value() <= bar->minimum());
        QVERIFY(!bar->isTextVisible());
    }

    QCOMPARE(freshUi.cmbxModo->count(), 3);
    QCOMPARE(freshUi.cmbxModo->itemText(0), QStringLiteral("Dirigindo"));
    QCOMPARE(freshUi.cmbxModo->itemText(2), QStringLiteral("Bicicleta"));
    // An index of -1 means no mode is selected, because the start-up stopped before any list was
    // set.
    QCOMPARE(freshUi.cmbxModo->currentIndex(), -1);
    QVERIFY(!freshUi.cmbxModo->isEditable());
    // The language list holds seven entries, matching LanguageCount as used by the language tests.
    QCOMPARE(freshUi.cmbxIdioma->count(), 7);
    QCOMPARE(freshUi.cmbxIdioma->itemText(1), QStringLiteral("Inglês"));
    QCOMPARE(freshUi.edtChaveAPIGoogle->echoMode(), QLineEdit::Normal);
    QCOMPARE(freshUi.icoBandeira->toolTip(), QStringLiteral("Software Brasileiro e Pantaneiro"));
    // Until a language is applied, the message slots are empty.
    QVERIFY(fresh.messageSlots().msglblKeyApi.isEmpty());
}

void TestWindow::fontsAndColours()
{
    QVERIFY(ui->grpbxEnderecos->font().bold());
    QCOMPARE(ui->grpbxEnderecos->font().pointSize(), 8);
    QVERIFY(ui->lblTotalLinhas->font().bold());
    // The line-count label is drawn in pure green. The key-help link below it is blue, underlined
    // and shows a hand cursor, like the other links.
    QCOMPARE(ui->lblTotalLinhas->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QCOMPARE(ui->lblKeyApi->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(ui->lblKeyApi->font().underline());
    QCOMPARE(ui->lblKeyApi->font().pointSize(), 7);
    QCOMPARE(ui->lblKeyApi->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ui->Label3->font().pointSize(), 24);
    QVERIFY(ui->Label3->font().bold());
    QVERIFY(ui->lblDescricaoAplicativo->wordWrap());
    QCOMPARE(ui->lblDescricaoAplicativo->font().pointSize(), 10);
    // The Chinese texts need a face that has their characters behind the Latin one.
    QVERIFY(window->font().families().contains(QStringLiteral("WenQuanYi Micro Hei")));
}

void TestWindow::glyphsHaveDisabledPictures()
{
    for (QPushButton *button : {ui->btbtnArquivoEnderecos, ui->btbtnDiretorioDestino, ui->btbtnProcessar}) {
        const QIcon icon = button->icon();
        QVERIFY2(!icon.isNull(), qPrintable(button->objectName()));
        // Both pictures are taken at 16 by 16 pixels and scale 1.0, so the normal and disabled
        // images can be compared directly.
        const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
        QVERIFY(!normal.isNull());
        QVERIFY(normal != disabled);
        // The disabled picture is grey: no pixel carries colour.
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x) {
                const QColor c = disabled.pixelColor(x, y);
                // The check allows up to 7 of difference between neighbouring channels. For
                // example, (120, 126, 131) passes with differences 6 and 5, while (200, 100, 100)
                // fails with a difference of 100.
                QVERIFY(qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8);
            }
    }
}

// ---- Choosing the address file ----------------------------------------------

void TestWindow::addressDialogGetsItsState()
{
    // The dialog is shown twice: first confirmed with first.csv, then cancelled. The fake keeps
    // each request so both showings can be inspected.
    const QString first = writeFile(QStringLiteral("first.csv"), "a;b\r\n");
    acceptFile(first);
    fakes->fileDialog.cancel();
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    QCOMPARE(fakes->fileDialog.requests.size(), 2);
    // The first showing starts in the root folder with no file name.
    QCOMPARE(fakes->fileDialog.requests.at(0).initialFolder, QStringLiteral("/"));
    QVERIFY(fakes->fileDialog.requests.at(0).fileName.isEmpty());
    // The next showing starts with the last confirmed name filled in.
    QCOMPARE(fakes->fileDialog.requests.at(1).fileName, first);
    // A cancel leaves the dialog's name as it was.
    QCOMPARE(window->dialogFileName(), first);
}

void TestWindow::cancelledDialogWarnsAndChangesNothing()
{
    const QString path = writeFile(QStringLiteral("routes.csv"), "a;b\r\nc;d\r\n");
    acceptFile(path);
    // A destination is chosen first, so the cancel can be checked against a fully set-up row: both
    // edits filled and both buttons enabled.
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString label = ui->lblTotalLinhas->text();
    const QString destination = ui->edtDiretorioDestino->text();
    // The log is cleared so that only what the cancelled showing reports is counted.
    fakes->messages.clear();

    fakes->fileDialog.cancel();
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);

    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Warning);
    QCOMPARE(fakes->messages.shown.at(0).second, QStringLiteral("Informe o arquivo .CSV !"));
    QCOMPARE(ui->edtArquivoEnderecos->text(), path);
    QCOMPARE(ui->lblTotalLinhas->text(), label);
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    QVERIFY(ui->btbtnDiretorioDestino->isEnabled());
    QVERIFY(ui->btbtnProcessar->isEnabled());
    // The count still comes from routes.csv (2 lines), since a cancel reads no file.
    QCOMPARE(window->totalLines(), 2);
}

void TestWindow::csvFileIsAcceptedAndCounted()
{
    // The extension is upper case, which shows that the check on the extension ignores case.
    const QString path = writeFile(QStringLiteral("routes.CSV"), "a;b\r\nc;d\r\ne;f\r\n");
    acceptFile(path);
    QVERIFY(fakes->messages.shown.isEmpty());
    QCOMPARE(ui->edtArquivoEnderecos->text(), path);
    // The label joins the count with the Portuguese text: 3 becomes "3 endereços a serem
    // processados".
    QCOMPARE(ui->lblTotalLinhas->text(), QStringLiteral("3 endereços a serem processados"));
    QCOMPARE(window->totalLines(), 3);
    QVERIFY(ui->btbtnDiretorioDestino->isEnabled());
    QVERIFY(ui->btbtnProcessar->isEnabled());
    // The destination edit is not touched by choosing the address file.
    QVERIFY(ui->edtDiretorioDestino->text().isEmpty());
    // The label grows with its text: all of it shows.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(ui->lblTotalLinhas->width() >= ui->lblTotalLinhas->sizeHint().width());
}

void TestWindow::otherExtensionEmptiesTheRow()
{
    const QString csv = writeFile(QStringLiteral("routes.csv"), "a;b\r\n");
    acceptFile(csv);
    // A destination is chosen with the valid file, so the test can show that rejecting the next
    // file leaves it alone.
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString destination = ui->edtDiretorioDestino->text();
    QVERIFY(!destination.isEmpty());

    const QString notes = writeFile(QStringLiteral("notes.txt"), "x\r\n");
    acceptFile(notes);
    // A file with another extension is rejected without any message.
    QCOMPARE(fakes->messages.shown.size(), 0);
    QVERIFY(ui->edtArquivoEnderecos->text().isEmpty());
    QVERIFY(ui->lblTotalLinhas->text().isEmpty());
    QVERIFY(!ui->btbtnDiretorioDestino->isEnabled());
    QVERIFY(!ui->btbtnProcessar->isEnabled());
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    // The label is emptied, but the stored count keeps the 1 line of routes.csv.
    QCOMPARE(window->totalLines(), 1);
    // Rejected or not, the confirmed name is the dialog's name.
    QCOMPARE(window->dialogFileName(), notes);
}

void TestWindow::countingFailureKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addRow("missing file") << QByteArray();
    // The literal is split into two pieces because a hex escape in C++ takes every hex digit that
    // follows. Joined, the escape would run on into the letter "a".
    QTest::addRow("invalid UTF-8 after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                                    "a;b\r\n\xC3\x28;x\r\n");
}

void TestWindow::countingFailureKeepsTheRest()
{
    QFETCH(QByteArray, bytes);
    const QString good = writeFile(QStringLiteral("good.csv"), "a;b\r\nc;d\r\n");
    acceptFile(good);
    const QString label = ui->lblTotalLinhas->text();

    // A missing file is named but never written. The other row writes its bytes to bad.csv.
    const QString bad = bytes.isEmpty() ? dir->filePath(QStringLiteral("absent.csv"))
                                        : writeFile(QStringLiteral("bad.csv"), bytes);
    acceptFile(bad);

    // Both kinds of failure show the same error about reading the input file.
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Error);
    QCOMPARE(
        fakes->messages.shown.at(0).second,
        QStringLiteral("Ocorreu um erro durante a leitura do arquivo de ENTRADA. A operação foi abortada"));
    // Only the address edit is cleared. The label, both buttons and the count of 2 still belong to
    // good.csv.
    QVERIFY(ui->edtArquivoEnderecos->text().isEmpty());
    QCOMPARE(ui->lblTotalLinhas->text(), label);
    QVERIFY(ui->btbtnDiretorioDestino->isEnabled());
    QVERIFY(ui->btbtnProcessar->isEnabled());
    QCOMPARE(window->totalLines(), 2);
}

void TestWindow::failingDialogIsAFailure()
{
    const QString good = writeFile(QStringLiteral("good.csv"), "a;b\r\n");
    acceptFile(good);
    // The fake's two failing modes, a reported failure and a thrown error, are tried one after the
    // other.
    fakes->fileDialog.fail();
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    fakes->fileDialog.throwError();
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);

    // Each failure shows the dialog-error message of the current language in the message box.
    // Neither reaches the error box, which receives errors that escape a handler.
    QCOMPARE(fakes->messages.shown.size(), 2);
    for (const auto &shown : fakes->messages.shown) {
        QCOMPARE(shown.first, MessageKind::Error);
        QCOMPARE(shown.second, window->messageSlots().msgdlgbtnArquivoEnderecosErro);
    }
    QVERIFY(fakes->errorBox.texts.isEmpty());
    QVERIFY(ui->edtArquivoEnderecos->text().isEmpty());
    QVERIFY(ui->btbtnProcessar->isEnabled());
    // The count of 1 from good.csv survives both failures, and the Process button stays enabled.
    QCOMPARE(window->totalLines(), 1);
}

void TestWindow::severalFilesUseTheFirst()
{
    const QString first = writeFile(QStringLiteral("first.csv"), "a;b\r\n");
    const QString second = writeFile(QStringLiteral("second.csv"), "a;b\r\nc;d\r\ne;f\r\n");
    // The dialog confirms two names at once.
    fakes->fileDialog.confirm({first, second});
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    // Only the first name is used. Its 1 line is counted, not the 3 lines of second.csv.
    QCOMPARE(ui->edtArquivoEnderecos->text(), first);
    QCOMPARE(window->totalLines(), 1);
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    // The result name is also built from the first file's base name: "first", followed by the
    // Portuguese marker and the first mode.
    QCOMPARE(ui->edtDiretorioDestino->text(),
             dir->filePath(QStringLiteral("first-Processado-Dirigindo.csv")));
}

void TestWindow::lineCounts_data()
{
    // Each row pairs the file's bytes with the number of lines the window must count and show.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addRow("three lines, final CR LF") << utf8("a;b\r\nc;d\r\ne;f\r\n") << 3;
    QTest::addRow("three lines, no final break") << utf8("a;b\r\nc;d\r\ne;f") << 3;
    // LF then CR are two breaks. "a;b" ends at the LF, the CR ends an empty line, and "c;d" is the
    // third line.
    QTest::addRow("LF CR is two breaks") << utf8("a;b\n\rc;d") << 3;
    // A break at the very end adds no line, so "a;b", CR, "c;d", CR counts as 2.
    QTest::addRow("CR alone breaks") << utf8("a;b\rc;d\r") << 2;
    QTest::addRow("LF alone breaks") << utf8("a;b\nc;d\n") << 2;
    // Two CR LF pairs end two empty lines, and "x" is the third line.
    QTest::addRow("empty lines count") << utf8("\r\n\r\nx") << 3;
    QTest::addRow("empty file") << QByteArray() << 0;
    // A file holding only the mark counts like an empty file: 0.
    QTest::addRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << 0;
    QTest::addRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                   "S\xC3\xA3o;Rio\r\nA;B")
                                     << 2;
    // The length is given explicitly because the bytes contain NUL, which would end a plain char
    // pointer. The literal is also split so the hex escape does not swallow the following "a".
    QTest::addRow("UTF-16 LE with mark") << QByteArray("\xFF\xFE"
                                                       "a\0;\0b\0\r\0\n\0c\0",
                                                       14)
                                         << 2;
    QTest::addRow("UTF-16 BE with mark") << QByteArray("\xFE\xFF\0a\0;\0b\0\n\0c", 12) << 2;
    QTest::addRow("UTF-16 LE mark only") << QByteArray("\xFF\xFE") << 0;
    // NUL counts as an ordinary character. The 6 bytes give "a", NUL, "b", then CR LF, then a lone
    // NUL that forms a second line: 2.
    QTest::addRow("NUL is a character") << QByteArray("a\0b\r\n\0", 6) << 2;
    // Without a mark the file is read as code page text, so no read error occurs. Compare the
    // counting-failure row, whose bytes follow a UTF-8 mark and do fail.
    QTest::addRow("UTF-8 without mark is code page text") << utf8("S\xC3\xA3o;x\n\xC3") << 2;
}

void TestWindow::lineCounts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    // Each row writes count.csv into a fresh folder and accepts it through the dialog fake.
    acceptFile(writeFile(QStringLiteral("count.csv"), bytes));
    QVERIFY(fakes->messages.shown.isEmpty());
    QCOMPARE(window->totalLines(), lines);
    // Zero rows get the same text: an empty file shows "0 endereços a serem processados".
    QCOMPARE(ui->lblTotalLinhas->text(),
             QString::number(lines) + QStringLiteral(" endereços a serem processados"));
}

// ---- Destination and the result-file name -----------------------------------

void TestWindow::folderChoiceComposesTheDestination_data()
{
    QTest::addColumn<QString>("addressName");
    QTest::addColumn<QString>("folder"); // empty: the temporary folder
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected"); // %1 stands for the chosen folder
    // The data rows cover upper-case extensions, inner dots, bare extensions, languages and a
    // missing mode. The name is the base name of the address file, the language's marker and the
    // mode's name, joined by hyphens and ending in .csv.
    QTest::addRow("upper-case extension") << "routes.CSV"
                                          << "" << 0 << 0 << "%1/routes-Processado-Dirigindo.csv";
    // Only the last extension is removed: "a.b.csv" keeps the base "a.b". In English with mode 1
    // this gives "a.b-Processed-Walking.csv".
    QTest::addRow("dot inside the base") << "a.b.csv"
                                         << "" << 1 << 1 << "%1/a.b-Processed-Walking.csv";
    // An empty base name leaves the result name starting with the hyphen.
    QTest::addRow("name is only the extension") << ".csv"
                                                << "" << 6 << 2 << "%1/- 处理 -自行车.csv";
    QTest::addRow("Spanish marker") << "r.csv"
                                    << "" << 2 << 2 << "%1/r-Procesada-Bicicleta.csv";
    // With no mode selected (index -1), the mode's name is empty, which gives "r-Processado-.csv".
    QTest::addRow("no mode selected") << "r.csv"
                                      << "" << 0 << -1 << "%1/r-Processado-.csv";
    // The folder "/" is placed before "/routes-...", so the edit shows two slashes in a row.
    QTest::addRow("root folder") << "routes.csv"
                                 << "/" << 0 << 0 << "%1/routes-Processado-Dirigindo.csv";
}

void TestWindow::folderChoiceComposesTheDestination()
{
    QFETCH(QString, addressName);
    QFETCH(QString, folder);
    QFETCH(int, language);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    acceptFile(writeFile(addressName, "a;b\r\n"));
    // Traduzir is called directly, before the mode is set, so the language's marker and mode names
    // apply.
    window->Traduzir(language);
    {
        // The blocker stops currentIndexChanged while the index is set, so the mode handler cannot
        // compose a destination before the folder is chosen.
        const QSignalBlocker blocker(ui->cmbxModo);
        ui->cmbxModo->setCurrentIndex(mode);
    }
    const QString chosen = folder.isEmpty() ? dir->path() : folder;
    // The fake returns the queued folder as the user's choice. The log is then cleared so the
    // folder click alone is checked.
    fakes->folderChooser.folders.enqueue(chosen);
    fakes->messages.clear();
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);

    QVERIFY(fakes->messages.shown.isEmpty());
    // The chooser receives exactly one title, the browse text of the current language.
    QCOMPARE(fakes->folderChooser.titles, QStringList{messageSlots(language).msgBrowseFolder});
    QCOMPARE(ui->edtDiretorioDestino->text(), expected.arg(chosen));
    if (folder == QLatin1String("/")) // two separators in a row still name a file in the root
        QCOMPARE(QFileInfo(ui->edtDiretorioDestino->text()).absolutePath(), QStringLiteral("/"));
    // The stored folder is the chosen one, while the edit holds the full file name built inside
    // it.
    QCOMPARE(window->resultFolder(), chosen);
    QVERIFY(ui->btbtnProcessar->isEnabled());
}

void TestWindow::cancelledFolderChooserWarns()
{
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString destination = ui->edtDiretorioDestino->text();

    // With nothing queued the fake answers as a cancelled chooser.
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton); // nothing queued: cancelled
    QCOMPARE(fakes->messages.shown.size(), 1);
    QCOMPARE(fakes->messages.shown.at(0).first, MessageKind::Warning);
    QCOMPARE(fakes->messages.shown.at(0).second,
             QStringLiteral("Informe o diretório/pasta de destino para os endereços processados."));
    // After the warning, the edit and the stored folder still hold the earlier choice.
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    QCOMPARE(window->resultFolder(), dir->path());
}

void TestWindow::modeChangeComposesBesideTheAddressFile_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addRow("Portuguese walking") << 0 << 1 << "routes-Processado-Andando.csv";
    // The marker stays Portuguese whatever the interface language.
    QTest::addRow("English bicycling") << 1 << 2 << "routes-Processado-Bicycling.csv";
    QTest::addRow("Chinese walking") << 6 << 1 << "routes-Processado-步行.csv";
}

void TestWindow::modeChangeComposesBesideTheAddressFile()
{
    QFETCH(int, language);
    QFETCH(int, mode);
    QFETCH(QString, name);
    acceptFile(writeFile(QStringLiteral("routes.csv"), "a;b\r\n"));
    // A folder chosen before is replaced by the address file's own folder.
    QTemporaryDir other;
    // A second temporary folder is chosen, so the test can see the mode change move the
    // destination back to dir.
    fakes->folderChooser.folders.enqueue(other.path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    window->Traduzir(language);

    // The pick raises the mode handler. The handler writes the new name beside the address file
    // and makes that file's folder the result folder.
    userPicks(ui->cmbxModo, mode);
    QCOMPARE(ui->edtDiretorioDestino->text(), dir->filePath(name));
    QCOMPARE(window->resultFolder(), dir->path());
    QVERIFY(fakes->messages.shown.isEmpty());
}

void TestWindow::modeChangeWithoutAddressDoesNothing()
{
    // With no address file yet, a mode change leaves both the edit and the stored folder empty.
    userPicks(ui->cmbxModo, 2);
    QVERIFY(ui->edtDiretorioDestino->text().isEmpty());
    QVERIFY(window->resultFolder().isEmpty());

    // An address file rejected afterwards blanks the edit: a mode change does nothing.
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString destination = ui->edtDiretorioDestino->text();
    // The .txt file is rejected, which blanks the address edit. The mode pick after it leaves the
    // destination as it was, and Process stays disabled.
    acceptFile(writeFile(QStringLiteral("r.txt"), "a;b\r\n"));
    userPicks(ui->cmbxModo, 1);
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    QVERIFY(!ui->btbtnProcessar->isEnabled());
}

void TestWindow::languageSwitchBetweenCompositions()
{
    acceptFile(writeFile(QStringLiteral("routes.csv"), "a;b\r\n"));
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString portuguese = dir->filePath(QStringLiteral("routes-Processado-Dirigindo.csv"));
    QCOMPARE(ui->edtDiretorioDestino->text(), portuguese);

    // Switching the language does not rebuild the destination, which keeps its Portuguese name.
    userPicks(ui->cmbxIdioma, English);
    QCOMPARE(ui->edtDiretorioDestino->text(), portuguese);

    fakes->folderChooser.folders.enqueue(dir->path());
    // Only a new folder choice builds the name again, now with the English marker and mode name.
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    QCOMPARE(ui->edtDiretorioDestino->text(), dir->filePath(QStringLiteral("routes-Processed-Driving.csv")));
}

// ---- Languages ---------------------------------------------------------------

void TestWindow::languageSwitchAppliesEveryText_data()
{
    QTest::addColumn<int>("language");
    // One row per language index, each named by its number, from the last language down to 0.
    for (int i = LanguageCount - 1; i >= 0; --i)
        QTest::addRow("%d", i) << i;
}

void TestWindow::languageSwitchAppliesEveryText()
{
    QFETCH(int, language);
    userPicks(ui->cmbxIdioma, language);

    // Each control listed for the language is found by object name and compared with its text.
    for (const ControlText &control : controlTexts(language)) {
        const QString name = QLatin1String(control.objectName);
        QWidget *widget = window->findChild<QWidget *>(name);
        QVERIFY2(widget, control.objectName);
        QString shown;
        // A hint is compared with the tooltip. Otherwise the shown text comes from a tab's title,
        // a group box's title, a button's text or a label's text, tried in that order. A widget of
        // any other kind leaves the shown text empty.
        if (control.kind == ControlText::Hint)
            shown = widget->toolTip();
        else if (ui->pgcPrincipal->indexOf(widget) >= 0)
            shown = ui->pgcPrincipal->tabText(ui->pgcPrincipal->indexOf(widget));
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            shown = group->title();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            shown = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            shown = label->text();
        QCOMPARE(shown, control.text);
    }
    // The Process button carries the same text as the first tab.
    QCOMPARE(ui->btbtnProcessar->text(), ui->pgcPrincipal->tabText(0));

    // Both lists are refilled in the chosen language. The language list keeps its current index on
    // the language just picked.
    const QStringList modes = travelModeNames(language);
    const QStringList languages = languageNames(language);
    QCOMPARE(ui->cmbxModo->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ui->cmbxModo->itemText(i), modes.at(i));
    QCOMPARE(ui->cmbxIdioma->count(), LanguageCount);
    for (int i = 0; i < LanguageCount; ++i)
        QCOMPARE(ui->cmbxIdioma->itemText(i), languages.at(i));
    QCOMPARE(ui->cmbxIdioma->currentIndex(), language);

    // Every message slot must equal the language's table entry, including the texts used later by
    // processing.
    const MessageSlots &expected = messageSlots(language);
    const MessageSlots &actual = window->messageSlots();
    QCOMPARE(actual.msglblKeyApi, expected.msglblKeyApi);
    QCOMPARE(actual.msglblTotalLinhas, expected.msglblTotalLinhas);
    QCOMPARE(actual.msgdlgbtnArquivoEnderecos, expected.msgdlgbtnArquivoEnderecos);
    QCOMPARE(actual.msgdlgbtnArquivoEnderecosErro, expected.msgdlgbtnArquivoEnderecosErro);
    QCOMPARE(actual.msgBrowseFolder, expected.msgBrowseFolder);
    QCOMPARE(actual.msgbtnDiretorioDestinoNomeArquivoFinal, expected.msgbtnDiretorioDestinoNomeArquivoFinal);
    QCOMPARE(actual.msgdlgbtnProcessar, expected.msgdlgbtnProcessar);
    QCOMPARE(actual.msgdlgbtnProcessarErro1, expected.msgdlgbtnProcessarErro1);
    QCOMPARE(actual.msgdlgbtnProcessarErro2, expected.msgdlgbtnProcessarErro2);
    QCOMPARE(actual.msgdlgbtnProcessarErroArg1, expected.msgdlgbtnProcessarErroArg1);
    QCOMPARE(actual.msgdlgbtnProcessarErroArq2, expected.msgdlgbtnProcessarErroArq2);
    QCOMPARE(actual.msgdlgbtnProcessarErroArg3, expected.msgdlgbtnProcessarErroArg3);
    QCOMPARE(actual.msgdlgbtnProcessarSucesso, expected.msgdlgbtnProcessarSucesso);
    QCOMPARE(actual.msgcmbxModo, expected.msgcmbxModo);

    // Texts no language changes.
    QCOMPARE(window->windowTitle(), QStringLiteral("Trajetix"));
    QCOMPARE(ui->Label3->text(), QStringLiteral("Trajetix"));
    QCOMPARE(ui->Label9->text(), QStringLiteral("E-mail"));
    QCOMPARE(ui->Label10->text(), QStringLiteral("Site"));
    QCOMPARE(ui->lblEmail->text(), ProgramInfo::makerEmail());
    QCOMPARE(ui->lblURLSite->text(), ProgramInfo::makerSite());
    // The count label keeps its six-blank placeholder, because no file has been counted yet.
    QCOMPARE(ui->lblTotalLinhas->text(), QStringLiteral("      "));
}

void TestWindow::languageListShowsFlags()
{
    // In German the list names each language in German, and the current entry reads "Deutsch".
    userPicks(ui->cmbxIdioma, German);
    QCOMPARE(ui->cmbxIdioma->currentText(), QStringLiteral("Deutsch"));
    QCOMPARE(ui->cmbxIdioma->itemText(0), QStringLiteral("Portugiesisch"));
    // Entry i shows flag i: seven different pictures in the language order.
    QList<QImage> pictures;
    for (int i = 0; i < LanguageCount; ++i) {
        const QIcon icon = ui->cmbxIdioma->itemIcon(i);
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        // Each picture must differ from every earlier one, so two entries sharing a flag fail the
        // test.
        QVERIFY(!pictures.contains(image));
        pictures.append(image);
    }
    // Germany's flag: black over red over gold.
    const QImage german = pictures.at(German);
    // The samples are taken at x 8 and at y 4, 8 and 12 of the 16-pixel image. These points fall
    // in the top, middle and bottom thirds: rows 0 to 5, 5 to 10 and 10 to 16.
    QVERIFY(qGray(german.pixel(8, 4)) < 40);
    QVERIFY(qRed(german.pixel(8, 8)) > 180 && qGreen(german.pixel(8, 8)) < 60);
    QVERIFY(qRed(german.pixel(8, 12)) > 200 && qGreen(german.pixel(8, 12)) > 150 &&
            qBlue(german.pixel(8, 12)) < 80);
}

void TestWindow::languageSwitchKeepsTheModeIndex_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("walking") << 1;
    QTest::addRow("no selection") << -1;
}

void TestWindow::languageSwitchKeepsTheModeIndex()
{
    QFETCH(int, mode);
    {
        // The mode is set with its signal blocked, so only the language switch can affect it.
        const QSignalBlocker blocker(ui->cmbxModo);
        ui->cmbxModo->setCurrentIndex(mode);
    }
    userPicks(ui->cmbxIdioma, English);
    QCOMPARE(ui->cmbxModo->currentIndex(), mode);
    // At index -1 the current text is empty. At index 1 it is the English mode name, because the
    // list was refilled.
    QCOMPARE(ui->cmbxModo->currentText(), mode < 0 ? QString() : QStringLiteral("Walking"));
}

void TestWindow::composedTextsKeepTheirLanguage()
{
    // The file holds twelve lines of "x" followed by CR LF.
    acceptFile(writeFile(QStringLiteral("r.csv"), QByteArray("x\r\n").repeated(12)));
    QCOMPARE(ui->lblTotalLinhas->text(), QStringLiteral("12 endereços a serem processados"));
    userPicks(ui->cmbxIdioma, Chinese);
    // The label keeps its Portuguese text after the switch: it is built when a file is counted,
    // not when the language changes.
    QCOMPARE(ui->lblTotalLinhas->text(), QStringLiteral("12 endereços a serem processados"));
    // Counting again after the switch builds the label with the Chinese text.
    acceptFile(writeFile(QStringLiteral("r.csv"), QByteArray("x\r\n").repeated(12)));
    // The Chinese text brings its own trailing blank.
    QCOMPARE(ui->lblTotalLinhas->text(), QStringLiteral("12 待处理地址 "));
}

void TestWindow::outOfRangeLanguageChangesNothing()
{
    userPicks(ui->cmbxIdioma, French);
    // With seven languages, index 7 is one past the last and -1 is one below the first. Both calls
    // leave the French selection, tab titles and message slots as they were.
    window->Traduzir(7);
    window->Traduzir(-1);
    QCOMPARE(ui->cmbxIdioma->currentIndex(), int(French));
    QCOMPARE(ui->pgcPrincipal->tabText(2), QStringLiteral("À propos de"));
    QCOMPARE(window->messageSlots().msgdlgbtnProcessarErroArg1, QStringLiteral("PAS TROUVÉ"));
}

// ---- Change events only for the user ---------------------------------------

void TestWindow::programSelectionRaisesNoChange()
{
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    fakes->folderChooser.folders.enqueue(dir->path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString destination = ui->edtDiretorioDestino->text();

    // Traduzir refills and reselects both lists: neither handler may run, so the
    // destination keeps its Portuguese mode name and the language is applied once.
    window->Traduzir(German);
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    // The mode list was refilled in German, yet the destination still names the mode in
    // Portuguese.
    QCOMPARE(ui->cmbxModo->currentText(), QStringLiteral("Fahren"));
    QCOMPARE(ui->cmbxIdioma->currentIndex(), int(German));
}

void TestWindow::sameEntryRaisesNoChange()
{
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    // A folder other than the address file's: a mode change would move the destination.
    QTemporaryDir other;
    fakes->folderChooser.folders.enqueue(other.path());
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    const QString destination = ui->edtDiretorioDestino->text();

    // Picking the entry that is already selected raises no change. Otherwise the destination would
    // move from the other folder back to dir.
    userPicks(ui->cmbxModo, 0); // already selected
    QCOMPARE(ui->edtDiretorioDestino->text(), destination);
    // A different entry does raise the change and builds the name beside r.csv.
    userPicks(ui->cmbxModo, 1);
    QCOMPARE(ui->edtDiretorioDestino->text(), dir->filePath(QStringLiteral("r-Processado-Andando.csv")));
}

void TestWindow::keyboardSelectionRaisesOneChange()
{
    acceptFile(writeFile(QStringLiteral("routes.csv"), "a;b\r\n"));
    // The chooser's "/" is replaced by dir once the handler runs, which proves the key press
    // raised the change.
    fakes->folderChooser.folders.enqueue(QStringLiteral("/"));
    QTest::mouseClick(ui->btbtnDiretorioDestino, Qt::LeftButton);
    // On a closed combo box, Down moves the selection one entry and raises a single change, from
    // index 0 to index 1.
    QTest::keyClick(ui->cmbxModo, Qt::Key_Down);
    QCOMPARE(ui->cmbxModo->currentIndex(), 1);
    QCOMPARE(ui->edtDiretorioDestino->text(), dir->filePath(QStringLiteral("routes-Processado-Andando.csv")));

    QTest::keyClick(ui->cmbxIdioma, Qt::Key_Down);
    QCOMPARE(ui->cmbxIdioma->currentIndex(), int(English));
    // The API key heading in English shows that the language handler ran after the Down key.
    QCOMPARE(ui->lblChaveApiGoogle->text(), QStringLiteral("Enter your Google API key"));
}

// ---- Errors that escape a handler ------------------------------------------

void TestWindow::escapedErrorIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows show when a full stop is added. One is added when the last character's code lies
    // above that of "." (letters, the accented "o", "?"). "." itself and "-" get none, and an
    // empty message stays empty.
    QTest::addRow("letter at the end") << "Disk gone"
                                       << "Disk gone.";
    QTest::addRow("full stop already") << "Disk gone."
                                       << "Disk gone.";
    QTest::addRow("question mark lies above the full stop") << "Why?"
                                                            << "Why?.";
    QTest::addRow("hyphen lies below the full stop") << "Broken -"
                                                     << "Broken -";
    QTest::addRow("accented letter") << "Não"
                                     << "Não.";
    QTest::addRow("empty message") << ""
                                   << "";
}

void TestWindow::escapedErrorIsShownAndProgramGoesOn()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The link opener fake throws an error with the row's message. Clicking the e-mail link makes
    // it throw inside a handler.
    fakes->linkOpener.throwMessage = message;
    QTest::mouseClick(ui->lblEmail, Qt::LeftButton);
    // The escaped error reaches the error box exactly once, in its finished form. The message box
    // fake stays empty.
    QCOMPARE(fakes->errorBox.texts, QStringList{shown});
    QVERIFY(fakes->messages.shown.isEmpty());

    // The program goes on: the next handler runs as usual.
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    // The address handler still counts the file. The error box holds only the earlier entry, so
    // nothing new was reported.
    QCOMPARE(window->totalLines(), 1);
    QCOMPARE(fakes->errorBox.texts.size(), 1);
}

// ---- Links of the settings and about tabs --------------------------------------

void TestWindow::linksOpenTheirTargets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("language");
    QTest::addColumn<QUrl>("target");
    // Each row names a link label, the language to apply first, and the URL the click must hand to
    // the link opener.
    QTest::addRow("key help")
        << "lblKeyApi" << 0
        << QUrl(QStringLiteral(
               "https://developers.google.com/maps/documentation/distance-matrix/get-api-key"));
    // The maker's addresses are chosen when the program is built.
    const QUrl mail(QStringLiteral("mailto:") + ProgramInfo::makerEmail());
    QTest::addRow("e-mail") << "lblEmail" << 0 << mail;
    // The address is never translated, so the mail goes to it in every language.
    QTest::addRow("e-mail in Chinese") << "lblEmail" << 6 << mail;
    QTest::addRow("site") << "lblURLSite" << 0 << QUrl(ProgramInfo::makerSite());
    // The donation link is tried in language 3, which shows its target does not depend on the
    // language.
    QTest::addRow("donation") << "lblLnkColaboracao" << 3 << QUrl(ProgramInfo::donationPage());
}

void TestWindow::linksOpenTheirTargets()
{
    QFETCH(QString, link);
    QFETCH(int, language);
    QFETCH(QUrl, target);
    // Traduzir runs first, so the link is clicked with the row's texts applied.
    window->Traduzir(language);
    auto *label = window->findChild<LinkLabel *>(link);
    QVERIFY(label);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    // Exactly one URL must be opened, and it must be the row's target.
    QCOMPARE(fakes->linkOpener.opened, QList<QUrl>{target});
    // Nothing reported of the program's own.
    QVERIFY(fakes->messages.shown.isEmpty());
    QVERIFY(fakes->errorBox.texts.isEmpty());
}

void TestWindow::readmeIsLookedForInTheWorkingFolder()
{
    const QString before = QDir::currentPath();
    // The working folder is changed so the read-me path can be predicted.
    QVERIFY(QDir::setCurrent(dir->path()));
    QTest::mouseClick(ui->lblLeiame, Qt::LeftButton);
    // The old folder is restored before any check, so a failing comparison cannot leave the test
    // process in the temporary folder.
    QDir::setCurrent(before);
    // A missing read-me is not the program's business: it asks all the same.
    QCOMPARE(
        fakes->linkOpener.opened,
        QList<QUrl>{QUrl::fromLocalFile(QDir(dir->path()).absoluteFilePath(QStringLiteral("Readme.txt")))});
    QVERIFY(fakes->messages.shown.isEmpty());
}

void TestWindow::plainLabelsAndPicturesDoNothing()
{
    // Plain labels, the picture and the flag are clicked one after another. None may open anything
    // or show a hand cursor.
    for (QWidget *plain : {static_cast<QWidget *>(ui->lblColaboracao), static_cast<QWidget *>(ui->lblContato),
                           static_cast<QWidget *>(ui->Label9), static_cast<QWidget *>(ui->Label10),
                           static_cast<QWidget *>(ui->Label3), static_cast<QWidget *>(ui->Image1),
                           static_cast<QWidget *>(ui->icoBandeira)}) {
        QTest::mouseClick(plain, Qt::LeftButton);
        QVERIFY2(fakes->linkOpener.opened.isEmpty(), qPrintable(plain->objectName()));
        QVERIFY(plain->cursor().shape() != Qt::PointingHandCursor);
    }
    QVERIFY(fakes->messages.shown.isEmpty());
}

void TestWindow::flagHintFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("hint");
    QTest::addRow("English") << 1 << "Brazilian and Pantanal Software";
    QTest::addRow("Ukrainian") << 5 << "Програмне забезпечення бразильського та Pantanal";
    QTest::addRow("back to Portuguese") << 0 << "Software Brasileiro e Pantaneiro";
}

void TestWindow::flagHintFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, hint);
    // The list first moves to another language, because picking the entry already selected raises
    // no change.
    userPicks(ui->cmbxIdioma, language == 0 ? 1 : 0); // start from another language
    userPicks(ui->cmbxIdioma, language);
    QCOMPARE(ui->icoBandeira->toolTip(), hint);
    // The flag's accessible name follows the same translated hint as its tooltip.
    QCOMPARE(ui->icoBandeira->accessibleName(), hint);
}

// ---- Keyboard and accessibility ----------------------------------------------

void TestWindow::tabOrderFollowsTheRows()
{
    acceptFile(writeFile(QStringLiteral("r.csv"), "a;b\r\n"));
    // The window must be shown and active before focus and Tab presses take effect.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Tab order is checked from the address button, whose next stops are the address edit, the
    // destination button and Process.
    ui->btbtnArquivoEnderecos->setFocus();
    // The destination edit stays disabled for good and is skipped.
    const QList<QWidget *> routes = {ui->edtArquivoEnderecos, ui->btbtnDiretorioDestino, ui->btbtnProcessar};
    for (QWidget *next : routes) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The Stop button comes next, once a run makes it usable.
    QCOMPARE(ui->btbtnProcessar->nextInFocusChain(), ui->btbtnParar);
    QVERIFY(!ui->btbtnParar->isEnabled());

    ui->pgcPrincipal->setCurrentWidget(ui->tbshtConfiguracao);
    ui->edtChaveAPIGoogle->setFocus();
    // On the settings tab, focus moves from the key edit to the key-help link, then through the
    // three lists in order.
    const QList<QWidget *> settings = {ui->lblKeyApi, ui->cmbxModo, ui->cmbxIdioma, ui->cmbxAparencia};
    for (QWidget *next : settings) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // A link reached with the keyboard opens with Enter.
    ui->pgcPrincipal->setCurrentWidget(ui->tbshtSobre);
    ui->lblLeiame->setFocus();
    // Return on the focused read-me link opens one URL, just as a click would.
    QTest::keyClick(ui->lblLeiame, Qt::Key_Return);
    QCOMPARE(fakes->linkOpener.opened.size(), 1);
}

void TestWindow::controlsAreAnnouncedByTheirHeadings()
{
    // Two languages are applied in turn, so the accessible names must follow each translation, not
    // just one fixed text.
    for (int language : {int(Portuguese), int(Ukrainian)}) {
        window->Traduzir(language);
        QCOMPARE(ui->edtChaveAPIGoogle->accessibleName(), ui->lblChaveApiGoogle->text());
        QCOMPARE(ui->cmbxModo->accessibleName(), ui->lblParametroModoDeslocamento->text());
        QCOMPARE(ui->cmbxIdioma->accessibleName(), ui->lblIdiomaAplicativo->text());
        QCOMPARE(ui->cmbxAparencia->accessibleName(), ui->lblAparenciaAplicativo->text());
        QCOMPARE(ui->edtArquivoEnderecos->accessibleName(), ui->grpbxEnderecos->title());
        QCOMPARE(ui->edtDiretorioDestino->accessibleName(), ui->grpbxEnderecosDestino->title());
        QCOMPARE(ui->prgBarGeral->accessibleName(), ui->lblProgressogeral->text());
        // The key heading is the buddy of the key edit, so its shortcut moves focus there.
        QCOMPARE(ui->lblChaveApiGoogle->buddy(), ui->edtChaveAPIGoogle);
    }
}

// QTEST_MAIN creates the application object and runs every test slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
