// Builds the main window with the tests' fakes for everything outside it (no dialogs, no
// boxes, no network) and saves pictures of it:
//   trajetix-screenshots <folder> [--themes <folder>] [--review <folder>]
// <folder>: each tab in Portuguese and in Chinese, in the system look; the routes tab
// shows an accepted address file and a chosen destination. Then the settings tab with the
// Routes API and walking chosen.
// --themes: the routes tab part-way through a run in every theme, one picture per theme
// named after it, and contact-sheet.png with all of them side by side.
// --review: for checking a theme by eye, the settings tab with a list open and a
// message box in every theme (needs a real screen such as Xvfb, since the open list is a
// window of its own).
// --sizes: for checking the layout by eye, each tab in every language at the smallest size
// the window allows, at its first size and filling the screen.
// <folder> also gets each tab at the smallest size in German and in French, the longest
// texts, filling the screen in Portuguese, and two of a run's boxes in English.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

#include "batch/RunCounts.h"
#include "i18n/MessageSink.h"
#include "i18n/WindowTexts.h"
#include "main/MessageBoxes.h"
#include "main/RunDetails.h"
#include "main/untPrincipal.h"
#include "support/WindowControls.h"
#include "support/WindowFakes.h"
#include "themes/ThemeManager.h"

using namespace trajetix::gui;

namespace {

// The window with the fakes of the tests for everything outside it: the address-file dialog
// and the folder chooser answer with the sample file and its folder every time, and every
// message is kept for the end instead of being shown.
struct SampleWindow {
    SampleWindow(const QString &addressFile, const QString &folder, const QString &settingsFile)
        : addressFile(addressFile), folder(folder)
    {
        WindowOptions options = fakes.options();
        // A settings file of its own, never the program's.
        options.settingsFile = settingsFile;
        window = std::make_unique<TfrmPrincipal>(options);
        ui = std::make_unique<WindowControls>(*window);
        if (!ui->missing.isEmpty())
            qFatal("the window has no %s", qPrintable(ui->missing.join(u' ')));
    }
    // Whatever the window said, so that a picture showing a failure does not pass unnoticed.
    ~SampleWindow()
    {
        for (const auto &[kind, text] : fakes.messages.shown)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        for (const QString &text : fakes.errorBox.texts)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }

    // The sample file and its folder chosen, as the user would choose them.
    void chooseSamples()
    {
        fakes.fileDialog.confirm({addressFile});
        ui->btbtnArquivoEnderecos->click();
        fakes.folderChooser.folders.enqueue(folder);
        ui->btbtnDiretorioDestino->click();
    }

    const QString addressFile;
    const QString folder;
    Fakes fakes;
    std::unique_ptr<TfrmPrincipal> window;
    std::unique_ptr<WindowControls> ui;
};

// Lets the window settle after a change of language, theme or tab.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Screen pictures of pop-ups need the X server to have drawn them first.
void settleOnScreen()
{
    settle();
    QThread::msleep(150);
    settle();
}

bool save(const QImage &image, const QString &name)
{
    // Quality 0 is zlib's strongest compression for PNG.
    if (!image.save(name, "PNG", 0)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(name));
        return false;
    }
    std::printf("%s\n", qPrintable(name));
    return true;
}

bool makeFolder(const QString &path)
{
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
    return false;
}

// "Windows10 SlateGray" -> "windows10-slategray": lower case, blanks as hyphens.
QString fileNameOf(const QString &theme)
{
    QString name;
    for (const QChar c : theme.toLower()) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.endsWith(u'-'))
            name += u'-';
    }
    return name;
}

QStringList themesInListOrder(const WindowControls &ui)
{
    QStringList names;
    for (int i = 0; i < ui.cmbxAparencia->count(); ++i)
        names << ui.cmbxAparencia->itemText(i);
    return names;
}

void applyTheme(const WindowControls &ui, const QString &name)
{
    trajetix::ThemeManager::instance().apply(name, true);
    // The list shows the theme in force, as after the user's own choice.
    const QSignalBlocker quiet(ui.cmbxAparencia);
    ui.cmbxAparencia->setCurrentIndex(ui.cmbxAparencia->findText(name, Qt::MatchFixedString));
    settle();
}

// The themes' pictures, captioned with their names, in a grid at reduced scale.
QImage contactSheet(const QList<QPair<QString, QImage>> &pictures)
{
    const int columns = 5;
    const double scale = 0.5;
    const int gap = 12;
    const QSize full = pictures.first().second.size();
    const QSize cell(qRound(full.width() * scale), qRound(full.height() * scale));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    const int caption = QFontMetrics(font).height() + 6;
    const int rows = int((pictures.size() + columns - 1) / columns);

    QImage sheet(gap + columns * (cell.width() + gap), gap + rows * (cell.height() + caption + gap),
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const int x = gap + int(i % columns) * (cell.width() + gap);
        const int y = gap + int(i / columns) * (cell.height() + caption + gap);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(QRect(x, y, cell.width(), caption), Qt::AlignLeft | Qt::AlignVCenter,
                         pictures[i].first);
        const QRect place(QPoint(x, y + caption), cell);
        painter.drawImage(place,
                          pictures[i].second.scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
    }
    return sheet;
}

// The routes tab part-way through a run: file and destination chosen, the count shown,
// the fifth of twelve lines at its second step.
bool saveGallery(SampleWindow &sample, const QDir &out)
{
    TfrmPrincipal &window = *sample.window;
    const WindowControls &ui = *sample.ui;
    window.Traduzir(trajetix::Portuguese);
    sample.chooseSamples();
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtRoteamento);
    ui.prgBarGeral->setMaximum(window.totalLines());
    ui.prgBarGeral->setValue(5);
    ui.prgBarAtual->setMaximum(3);
    ui.prgBarAtual->setValue(2);
    // The Stop button is usable while a run is in progress.
    ui.btbtnParar->setEnabled(true);
    ui.btbtnProcessar->setFocus();

    QList<QPair<QString, QImage>> pictures;
    for (const QString &theme : themesInListOrder(ui)) {
        applyTheme(ui, theme);
        const QImage picture = window.grab().toImage();
        if (!save(picture, out.filePath(fileNameOf(theme) + QStringLiteral(".png"))))
            return false;
        pictures.append({theme, picture});
    }
    applyTheme(ui, trajetix::ThemeManager::systemName());
    ui.prgBarGeral->reset();
    ui.prgBarAtual->reset();
    ui.btbtnParar->setEnabled(false);
    return !pictures.isEmpty() &&
           save(contactSheet(pictures), out.filePath(QStringLiteral("contact-sheet.png")));
}

struct Language {
    int index;
    const char *tag;
};
const Language allLanguages[] = {{trajetix::Portuguese, "pt"}, {trajetix::English, "en"},
                                 {trajetix::Spanish, "es"},    {trajetix::German, "de"},
                                 {trajetix::French, "fr"},     {trajetix::Ukrainian, "uk"},
                                 {trajetix::Chinese, "zh"}};
const char *const tabNames[] = {"routes", "settings", "about"};

enum class Size { Minimum, First, Maximised };

void resizeTo(TfrmPrincipal &window, Size size)
{
    switch (size) {
    case Size::Minimum:
        window.resize(1, 1);
        break;
    case Size::First:
        window.resize(TfrmPrincipal::designedSize().expandedTo(window.minimumSize()));
        break;
    case Size::Maximised:
        // Without a window manager a maximise request changes nothing: the screen's free
        // area is what a maximised window gets.
        window.resize(window.screen()->availableGeometry().size());
        break;
    }
    settle();
}

// Each tab of the window in one language at one size, named <tab>-<language>-<size>.png.
bool saveTabs(SampleWindow &sample, const QDir &out, const Language &language, Size size)
{
    static const char *const sizeNames[] = {"minimum", "first", "maximised"};
    TfrmPrincipal &window = *sample.window;
    window.Traduzir(language.index);
    sample.chooseSamples();
    settle();
    resizeTo(window, size);
    for (int tab = 0; tab < 3; ++tab) {
        sample.ui->pgcPrincipal->setCurrentIndex(tab);
        settle();
        const QString name = out.filePath(QStringLiteral("%1-%2-%3.png")
                                              .arg(QLatin1String(tabNames[tab]), QLatin1String(language.tag),
                                                   QLatin1String(sizeNames[int(size)])));
        if (!save(window.grab().toImage(), name))
            return false;
    }
    resizeTo(window, Size::First);
    return true;
}

bool saveSizes(SampleWindow &sample, const QDir &out)
{
    for (const Language &language : allLanguages) {
        for (Size size : {Size::Minimum, Size::First, Size::Maximised}) {
            if (!saveTabs(sample, out, language, size))
                return false;
        }
    }
    return true;
}

// Every theme's settings tab with a list open, and one of the program's message
// boxes, taken from the screen.
bool saveReview(SampleWindow &sample, const QDir &out)
{
    TfrmPrincipal &window = *sample.window;
    const WindowControls &ui = *sample.ui;
    window.Traduzir(trajetix::Portuguese);
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    QScreen *screen = window.screen();
    for (const QString &theme : themesInListOrder(ui)) {
        applyTheme(ui, theme);
        window.activateWindow();
        // The language list: short, with pictures, and it leaves the rest of the tab in view.
        ui.cmbxIdioma->setFocus();
        ui.cmbxIdioma->showPopup();
        settleOnScreen();
        QRect area = window.frameGeometry().united(ui.cmbxIdioma->view()->window()->frameGeometry());
        if (!save(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
                  out.filePath(fileNameOf(theme) + QStringLiteral("-settings.png"))))
            return false;
        ui.cmbxIdioma->hidePopup();

        std::unique_ptr<QMessageBox> box(makeMessageBox(
            &window, QMessageBox::Warning, trajetix::messageKindTitle(trajetix::MessageKind::Warning),
            window.messageSlots().msgdlgbtnArquivoEnderecos));
        box->setWindowModality(Qt::NonModal);
        box->show();
        settleOnScreen();
        area = box->frameGeometry();
        if (!save(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
                  out.filePath(fileNameOf(theme) + QStringLiteral("-message.png"))))
            return false;
    }
    applyTheme(ui, trajetix::ThemeManager::systemName());
    return true;
}

// Grabs a box from the screen, with the frame a window manager drew around it, if one runs.
bool saveBox(QMessageBox &box, const QString &name)
{
    box.setWindowModality(Qt::NonModal);
    box.show();
    settleOnScreen();
    QThread::msleep(300); // the window manager frames the box in its own time
    settle();
    const QRect area = box.frameGeometry();
    const bool saved =
        save(box.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(), name);
    box.hide();
    return saved;
}

// Two of the run's boxes in English, in the system look: the box of a request without an
// answer, with its Stop button, and a closing box that explains a key Google refused.
bool saveBoxes(SampleWindow &sample, const QDir &out)
{
    TfrmPrincipal &window = *sample.window;
    window.Traduzir(trajetix::English);
    const trajetix::MessageSlots &texts = window.messageSlots();
    std::unique_ptr<QMessageBox> failed(makeFailedRequestBox(
        &window, texts.msgdlgbtnProcessarErro2, trajetix::windowTexts(trajetix::English).stopButton));
    if (!saveBox(*failed, out.filePath(QStringLiteral("box-failed-request.png"))))
        return false;

    trajetix::RunCounts counts;
    counts.lines = counts.refused = 2000;
    counts.firstRefusalReason = QStringLiteral("The provided API key is invalid.");
    std::unique_ptr<QMessageBox> closing(makeMessageBox(
        &window, QMessageBox::Information, trajetix::messageKindTitle(trajetix::MessageKind::Information),
        texts.msgdlgbtnProcessarSucesso));
    setPlainInformativeText(
        *closing, runDetails(counts, QStringLiteral("/home/ana/rotas/enderecos-Processed-Driving.csv"),
                             trajetix::English));
    return saveBox(*closing, out.filePath(QStringLiteral("box-refused-key.png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QString themesFolder, reviewFolder, sizesFolder;
    for (const auto &[option, target] : {std::pair{QStringLiteral("--themes"), &themesFolder},
                                         std::pair{QStringLiteral("--review"), &reviewFolder},
                                         std::pair{QStringLiteral("--sizes"), &sizesFolder}}) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0 && at + 1 < arguments.size()) {
            *target = arguments.at(at + 1);
            arguments.remove(at, 2);
        }
    }
    if (arguments.size() != 1 || arguments.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: trajetix-screenshots <folder> [--themes <folder>] [--review <folder>] "
                             "[--sizes <folder>]\n");
        return 2;
    }
    const QDir out(arguments.first());
    if (!makeFolder(out.path()) || (!themesFolder.isEmpty() && !makeFolder(themesFolder)) ||
        (!reviewFolder.isEmpty() && !makeFolder(reviewFolder)) ||
        (!sizesFolder.isEmpty() && !makeFolder(sizesFolder)))
        return 1;

    // The address file under the same name every time, so that pictures taken again differ
    // only where the window does; the settings file in a folder of its own.
    QTemporaryDir work;
    const QString sampleRoot = QDir::tempPath() + QStringLiteral("/Trajetix");
    const QString folder = sampleRoot + QStringLiteral("/Rotas");
    const bool ownSampleRoot = !QDir(sampleRoot).exists();
    if (!work.isValid() || !QDir().mkpath(folder))
        return 1;
    struct RemoveSamples {
        QString root;
        bool own;
        ~RemoveSamples()
        {
            if (own)
                QDir(root).removeRecursively();
        }
    } removeSamples{sampleRoot, ownSampleRoot};
    const QString addresses = folder + QStringLiteral("/enderecos.csv");
    {
        QFile file(addresses);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 12; ++i)
            file.write("Rua A, 1, Campo Grande;Rua B, 2, Corumba\r\n");
    }

    SampleWindow sample(addresses, folder, work.filePath(QStringLiteral("config.ini")));
    TfrmPrincipal &window = *sample.window;
    const WindowControls &ui = *sample.ui;
    window.show();
    ui.edtChaveAPIGoogle->setText(QStringLiteral("AIzaSyExampleExampleExample0000000000"));

    for (const Language &language : {allLanguages[0], allLanguages[6]}) {
        window.Traduzir(language.index);
        sample.chooseSamples();
        for (int tab = 0; tab < 3; ++tab) {
            ui.pgcPrincipal->setCurrentIndex(tab);
            settle();
            const QString name = out.filePath(
                QStringLiteral("%1-%2.png").arg(QLatin1String(tabNames[tab]), QLatin1String(language.tag)));
            if (!save(window.grab().toImage(), name))
                return 1;
        }
    }
    if (!saveTabs(sample, out, allLanguages[3], Size::Minimum) ||
        !saveTabs(sample, out, allLanguages[4], Size::Minimum) ||
        !saveTabs(sample, out, allLanguages[0], Size::Maximised))
        return 1;
    if (!saveBoxes(sample, out))
        return 1;
    if (!sizesFolder.isEmpty() && !saveSizes(sample, QDir(sizesFolder)))
        return 1;
    if (!themesFolder.isEmpty() && !saveGallery(sample, QDir(themesFolder)))
        return 1;
    if (!reviewFolder.isEmpty() && !saveReview(sample, QDir(reviewFolder)))
        return 1;

    // Last, since it changes the service and the mode: the settings tab with the Routes
    // API and walking chosen, where the beta notice shows.
    window.Traduzir(trajetix::Portuguese);
    userPicks(ui.cmbxServico, int(trajetix::ServiceChoice::Routes));
    userPicks(ui.cmbxModo, 1);
    ui.pgcPrincipal->setCurrentWidget(ui.tbshtConfiguracao);
    settle();
    return save(window.grab().toImage(), out.filePath(QStringLiteral("settings-routes-pt.png"))) ? 0 : 1;
}
