#include "main/untPrincipal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <exception>

#include "about/ProgramInfo.h"
#include "batch/BatchRun.h"
#include "batch/LineCounter.h"
#include "i18n/ControlText.h"
#include "i18n/Language.h"
#include "i18n/MessageSink.h"
#include "i18n/ServiceTexts.h"
#include "i18n/WindowTexts.h"
#include "main/DesktopLinkOpener.h"
#include "main/FileNames.h"
#include "main/LinkLabel.h"
#include "main/QtAddressFileDialog.h"
#include "main/QtEscapedErrorBox.h"
#include "main/QtFolderChooser.h"
#include "main/QtMessageSink.h"
#include "main/QtQuestionBox.h"
#include "main/RunDetails.h"
#include "main/RunInputBlock.h"
#include "main/RunSignals.h"
#include "main/UserSelection.h"
#include "main/WindowRunProgress.h"
#include "services/BetaNotice.h"
#include "services/MakeRouteService.h"
#include "settings/IntegerText.h"
#include "settings/SettingsFiles.h"
#include "settings/WindowSettings.h"
#include "themes/Contrast.h"
#include "themes/ThemeManager.h"
#include "ui_untPrincipal.h"

namespace trajetix::gui {

TfrmPrincipal *frmPrincipal = nullptr;

namespace {

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Qt exposes a top-level widget of its own class as a mere filler; assistive technology
// announces a window's title only for a frame.
QAccessibleInterface *mainWindowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("trajetix::gui::TfrmPrincipal") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QIcon flag(int language)
{
    static const char *const names[trajetix::LanguageCount] = {"br", "gb", "es", "de", "fr", "ua", "cn"};
    return QIcon(QStringLiteral(":/pictures/flag-") + QLatin1String(names[language]) +
                 QStringLiteral(".svg"));
}

// The message of an error that escaped a handler, as its box shows it: a full stop is
// appended when the last character's code lies above that of the full stop.
QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

// Closes the modal boxes open over the window, the innermost first, as if each was
// dismissed with Esc.
void dismissModalBoxes()
{
    for (int guard = 0; guard < 16; ++guard) {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->reject();
    }
}

// The messages of a run. Once a stop was asked for, a request without an answer asks
// nothing more (its line keeps its refused row and the run ends after it, as it would
// after Stop in the box). Once a signal is ending the program nothing is shown at all:
// nobody may be there to answer, and a box would keep the program from ending.
class RunMessageSink : public trajetix::MessageSink {
  public:
    RunMessageSink(trajetix::MessageSink &shown, const std::atomic_bool &stopRequested, const int &endSignal,
                   QWidget &stopButton)
        : m_shown(shown), m_stopRequested(stopRequested), m_endSignal(endSignal), m_stopButton(stopButton)
    {
    }
    void showMessage(trajetix::MessageKind kind, const QString &text) override
    {
        if (m_endSignal == 0)
            m_shown.showMessage(kind, text);
    }
    void showMessageWithDetails(trajetix::MessageKind kind, const QString &text,
                                const QString &details) override
    {
        // Only a run's closing box has details: the run is over, there is nothing left to stop.
        m_stopButton.setEnabled(false);
        if (m_endSignal == 0)
            m_shown.showMessageWithDetails(kind, text, details);
    }
    bool showFailedRequest(const QString &text) override
    {
        return m_stopRequested || m_shown.showFailedRequest(text);
    }

  private:
    trajetix::MessageSink &m_shown;
    const std::atomic_bool &m_stopRequested;
    const int &m_endSignal;
    QWidget &m_stopButton;
};

} // namespace

QString TfrmPrincipal::makerEmail()
{
    return trajetix::ProgramInfo::makerEmail();
}

QString TfrmPrincipal::makerSite()
{
    return trajetix::ProgramInfo::makerSite();
}

QString TfrmPrincipal::donationPage()
{
    return trajetix::ProgramInfo::donationPage();
}

QString TfrmPrincipal::keyHelpPage()
{
    return QStringLiteral("https://developers.google.com/maps/documentation/distance-matrix/get-api-key");
}

QString TfrmPrincipal::routesKeyHelpPage()
{
    return QStringLiteral("https://developers.google.com/maps/documentation/routes/get-api-key");
}

TfrmPrincipal::TfrmPrincipal(const WindowOptions &options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfrmPrincipal>())
{
    const WindowEffects &effects = options.effects;
    m_messages = effects.messages;
    if (!m_messages) {
        m_ownMessages = std::make_unique<QtMessageSink>(
            this, [this] { return trajetix::windowTexts(currentLanguage()).stopButton; });
        m_messages = m_ownMessages.get();
    }
    m_fileDialog = effects.fileDialog;
    if (!m_fileDialog) {
        m_ownFileDialog = std::make_unique<QtAddressFileDialog>();
        m_fileDialog = m_ownFileDialog.get();
    }
    m_folderChooser = effects.folderChooser;
    if (!m_folderChooser) {
        m_ownFolderChooser = std::make_unique<QtFolderChooser>();
        m_folderChooser = m_ownFolderChooser.get();
    }
    m_errorBox = effects.errorBox;
    if (!m_errorBox) {
        m_ownErrorBox = std::make_unique<QtEscapedErrorBox>();
        m_errorBox = m_ownErrorBox.get();
    }
    m_linkOpener = effects.linkOpener;
    if (!m_linkOpener) {
        m_ownLinkOpener = std::make_unique<DesktopLinkOpener>();
        m_linkOpener = m_ownLinkOpener.get();
    }
    m_question = effects.question;
    if (!m_question) {
        m_ownQuestion = std::make_unique<QtQuestionBox>();
        m_question = m_ownQuestion.get();
    }
    m_themes = effects.themes ? effects.themes : &trajetix::ThemeManager::instance();

    static const bool accessibleAsWindow = (QAccessible::installFactory(mainWindowAccessible), true);
    Q_UNUSED(accessibleAsWindow);
    ui->setupUi(this);
    setUpControls();

    // The transfer runs off this thread while the window waits in a local event loop,
    // so it keeps painting; the user's input meanwhile is dropped (RunInputBlock).
    trajetix::ServiceOptions distanceMatrixOptions;
    distanceMatrixOptions.settings = options.client;
    distanceMatrixOptions.waitInEventLoop = true;
    distanceMatrixOptions.stop = &m_stopRequested;
    m_routeService =
        trajetix::makeRouteService(trajetix::ServiceChoice::DistanceMatrix, distanceMatrixOptions);
    // The Routes API client, for a Cloud project that cannot enable Distance Matrix; it
    // waits the same way, its pacing and retry waits included; Stop ends a retry wait at
    // once.
    trajetix::ServiceOptions routesOptions;
    routesOptions.settings = options.routesClient;
    routesOptions.waitInEventLoop = true;
    routesOptions.stop = &m_stopRequested;
    m_routesApiService = trajetix::makeRouteService(trajetix::ServiceChoice::Routes, routesOptions);
    m_progress = std::make_unique<WindowRunProgress>(ui->prgBarGeral, ui->prgBarAtual);
    m_modoSelection = new UserSelection(ui->cmbxModo);
    m_idiomaSelection = new UserSelection(ui->cmbxIdioma);
    m_aparenciaSelection = new UserSelection(ui->cmbxAparencia);
    m_servicoSelection = new UserSelection(ui->cmbxServico);
    connectHandlers();
    updateAccessibleNames();
    applyDesignColours();

    if (!options.settingsFile.isEmpty())
        m_settingsFiles = trajetix::SettingsFiles::only(options.settingsFile);
    else if (!options.settingsFiles.file.isEmpty())
        m_settingsFiles = options.settingsFiles;
    else
        m_settingsFiles = trajetix::settingsFiles();
    // An error of the start-up sequence is shown; the window is created all the same.
    guarded([this] { FormCreate(); });
    // Also when the start-up sequence stopped early.
    updateBetaNotice();

    // The designed size, unless the texts of the language in force need more room.
    ui->frmLayout->activate();
    resize(designedSize().expandedTo(minimumSize()));
}

TfrmPrincipal::~TfrmPrincipal() = default;

// What the form cannot say: the fallback face for Chinese, the lists' entries with their
// pictures, and the addresses fixed at build time.
void TfrmPrincipal::setUpControls()
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/trajetix.svg")));
    // The design's Tahoma, MS Sans Serif and Verdana are humanist sans faces; DejaVu Sans
    // stands for them, with WenQuanYi Micro Hei behind it for the Chinese texts. The
    // controls take the face from here and set only size and weight.
    QFont face = font();
    face.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    setFont(face);

    ui->cmbxModo->addItems(trajetix::travelModeNames(trajetix::Portuguese));
    ui->cmbxModo->setCurrentIndex(-1);
    const QStringList languages = trajetix::languageNames(trajetix::Portuguese);
    for (int i = 0; i < languages.size(); ++i)
        ui->cmbxIdioma->addItem(flag(i), languages.at(i));
    ui->cmbxIdioma->setCurrentIndex(-1);
    const trajetix::ServiceTexts &serviceTexts = trajetix::serviceTexts(trajetix::Portuguese);
    ui->cmbxServico->addItems(serviceTexts.cmbxServico);
    ui->cmbxServico->setCurrentIndex(int(trajetix::ServiceChoice::DistanceMatrix));
    // The count label is blank until an address file is counted; a form cannot hold blanks.
    ui->lblTotalLinhas->setText(QStringLiteral("      "));
    ui->lblEmail->setText(makerEmail());
    ui->lblURLSite->setText(makerSite());

    // The design gives every control its font. Each one is set whole, so that nothing can
    // put another in its place: a style sheet (the carried themes set no fonts) gives the
    // controls it polishes the application's font once it is taken away, and a list's
    // pop-up, a window of its own, would take that font from the start.
    auto setWhole = [](QWidget *widget, QFont font) {
        font.setResolveMask(QFont::AllPropertiesResolved);
        widget->setFont(font);
    };
    setWhole(this, font());
    for (QWidget *widget : findChildren<QWidget *>())
        setWhole(widget, widget->font());
    for (QComboBox *list : findChildren<QComboBox *>())
        setWhole(list->view(), list->font());
}

template <typename Handler> bool TfrmPrincipal::guarded(Handler &&handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &error) {
        showEscapedError(QString::fromUtf8(error.what()));
    } catch (...) {
        showEscapedError(QStringLiteral("Unknown error"));
    }
    return false;
}

void TfrmPrincipal::connectHandlers()
{
    connect(ui->btbtnArquivoEnderecos, &QPushButton::clicked, this,
            [this] { guarded([this] { btbtnArquivoEnderecosClick(); }); });
    connect(ui->btbtnDiretorioDestino, &QPushButton::clicked, this,
            [this] { guarded([this] { btbtnDiretorioDestinoClick(); }); });
    connect(ui->btbtnProcessar, &QPushButton::clicked, this,
            [this] { guarded([this] { btbtnProcessarClick(); }); });
    connect(ui->btbtnParar, &QPushButton::clicked, this, [this] { guarded([this] { btbtnPararClick(); }); });
    connect(m_modoSelection, &UserSelection::changed, this,
            [this] { guarded([this] { cmbxModoChange(); }); });
    connect(m_idiomaSelection, &UserSelection::changed, this,
            [this] { guarded([this] { cmbxIdiomaChange(); }); });
    connect(m_aparenciaSelection, &UserSelection::changed, this,
            [this] { guarded([this] { cmbxAparenciaChange(); }); });
    connect(m_servicoSelection, &UserSelection::changed, this,
            [this] { guarded([this] { cmbxServicoChange(); }); });
    connect(m_modoSelection, &UserSelection::changed, this, [this] { updateBetaNotice(); });
    connect(ui->lblKeyApi, &LinkLabel::clicked, this, [this] { guarded([this] { lblKeyApiClick(); }); });
    connect(ui->lblEmail, &LinkLabel::clicked, this, [this] { guarded([this] { lblEmailClick(); }); });
    connect(ui->lblURLSite, &LinkLabel::clicked, this, [this] { guarded([this] { lblURLSiteClick(); }); });
    connect(ui->lblLeiame, &LinkLabel::clicked, this, [this] { guarded([this] { lblLeiameClick(); }); });
    connect(ui->lblLnkColaboracao, &LinkLabel::clicked, this,
            [this] { guarded([this] { lblLnkColaboracaoClick(); }); });
}

// Edits and lists without a caption of their own are announced by their heading.
void TfrmPrincipal::updateAccessibleNames()
{
    ui->edtArquivoEnderecos->setAccessibleName(ui->grpbxEnderecos->title());
    ui->edtDiretorioDestino->setAccessibleName(ui->grpbxEnderecosDestino->title());
    ui->edtChaveAPIGoogle->setAccessibleName(ui->lblChaveApiGoogle->text());
    ui->cmbxModo->setAccessibleName(ui->lblParametroModoDeslocamento->text());
    ui->cmbxIdioma->setAccessibleName(ui->lblIdiomaAplicativo->text());
    ui->cmbxAparencia->setAccessibleName(ui->lblAparenciaAplicativo->text());
    ui->cmbxServico->setAccessibleName(ui->lblServicoRotas->text());
    ui->lblTotalLinhas->setAccessibleName(ui->lblTotalLinhas->text().trimmed());
    ui->prgBarAtual->setAccessibleName(ui->lblEnderecoAtual->text());
    ui->prgBarGeral->setAccessibleName(ui->lblProgressogeral->text());
    ui->icoBandeira->setAccessibleName(ui->icoBandeira->toolTip());
    ui->lblEmail->setAccessibleDescription(ui->Label9->text());
    ui->lblURLSite->setAccessibleDescription(ui->Label10->text());
}

void TfrmPrincipal::showEscapedError(const QString &message)
{
    m_errorBox->showEscapedError(this, withFullStop(message));
}

bool TfrmPrincipal::nativeDialogs() const
{
    // Platform dialogs do not follow a carried theme; Qt's own do.
    return !m_themes->carriedThemeActive();
}

int TfrmPrincipal::currentLanguage() const
{
    // Before any language was applied the window shows its designed Portuguese texts.
    const int idioma = ui->cmbxIdioma->currentIndex();
    return trajetix::isLanguageIndex(idioma) ? idioma : int(trajetix::Portuguese);
}

// The links and the version label are blue, the count and Windows-version labels green,
// as designed, wherever that reads on the tab page. On a theme where it does not, the
// same hue is made lighter or darker until it does.
void TfrmPrincipal::applyDesignColours()
{
    const QColor page = pageColour();
    const QColor blue = trajetix::readableOn(QColor(0, 0, 255), page);
    const QColor green = trajetix::readableOn(QColor(0, 128, 0), page);
    for (QWidget *label :
         {static_cast<QWidget *>(ui->lblKeyApi), static_cast<QWidget *>(ui->lblVersao),
          static_cast<QWidget *>(ui->lblLeiame), static_cast<QWidget *>(ui->lblEmail),
          static_cast<QWidget *>(ui->lblURLSite), static_cast<QWidget *>(ui->lblLnkColaboracao)})
        setTextColour(label, blue);
    setTextColour(ui->lblTotalLinhas, green);
    setTextColour(ui->lblVersaoWindows, green);

    // The flat edits show the page through them, so their text takes the colours meant
    // for the page, not those meant for an edit's own box. The destination edit is never
    // enabled: its dimmed text must still be made out, whatever the look.
    QPalette flat;
    flat.setBrush(QPalette::Base, Qt::transparent);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        flat.setColor(group, QPalette::Text,
                      trajetix::readableOn(palette().color(group, QPalette::WindowText), page,
                                           group == QPalette::Disabled ? trajetix::disabledContrast
                                                                       : trajetix::readableContrast));
    ui->edtArquivoEnderecos->setPalette(flat);
    ui->edtDiretorioDestino->setPalette(flat);
}

// The colour the style paints the tab pages with. Fusion, for one, works it out from the
// palette's Button colour, and it may lie far from Window.
QColor TfrmPrincipal::pageColour() const
{
    QStyleOptionTabWidgetFrame option;
    option.initFrom(ui->pgcPrincipal);
    // The window's own palette is current here even while its children still await theirs.
    option.palette = palette();
    option.rect = QRect(0, 0, 32, 32);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, ui->pgcPrincipal);
    painter.end();
    return image.pixelColor(option.rect.center());
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyDesignColours();
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    // A run holds the window: the close waits for the run, and only when the user says so.
    if (m_running) {
        event->ignore();
        if (m_closeAfterRun || m_endSignal != 0)
            return;
        const trajetix::WindowTexts &texts = trajetix::windowTexts(currentLanguage());
        const QuestionBox::Question question{QStringLiteral("Trajetix"), texts.closeQuestion, texts.yes,
                                             texts.no};
        if (m_question->ask(this, question) && m_running) {
            m_closeAfterRun = true;
            requestStop();
        }
        return;
    }
    // A failed write-back abandons the close; the next close tries again.
    bool written = false;
    guarded([this, &written] { written = FormClose(); });
    event->setAccepted(written);
}

// ---- Settings: start-up and write-back --------------------------------------

void TfrmPrincipal::FormCreate()
{
    LoadStyles();

    // The working values, replaced by the file's when there is one this user can read
    // (one that cannot be read counts as missing); each missing key reads as empty.
    const trajetix::WindowSettings dados = trajetix::WindowSettings::load(m_settingsFiles);
    if (dados.fileRead) {
        // The service is chosen here, before a later step can stop the sequence, so a
        // saved Routes choice is never lost at the next close. Missing or not 0 or 1: 0.
        m_servicoSelection->select(int(trajetix::serviceChoiceFromIndex(dados.servico)));
        m_dialogInitialFolder = dados.caminhoarquivoenderecos;
    }
    ui->edtChaveAPIGoogle->setText(dados.chaveapigoogle);

    // A mode outside 0-2 leaves the list without a selection. A text that is no integer
    // stops the sequence here, with the error shown.
    QString error;
    const std::optional<int> intModo = trajetix::readInteger(dados.mododeslocamento, &error);
    if (!intModo) {
        showEscapedError(error);
        return;
    }
    m_modoSelection->select(*intModo);

    // A language outside 0-6 (a hand-edited file) is taken as Portuguese, so the
    // window opens complete.
    const std::optional<int> readIdioma = trajetix::readInteger(dados.idioma, &error);
    if (!readIdioma) {
        showEscapedError(error);
        return;
    }
    int intIdioma = *readIdioma;
    if (!trajetix::isLanguageIndex(intIdioma))
        intIdioma = trajetix::Portuguese;
    m_idiomaSelection->select(intIdioma);

    // An unknown name is reported by the theme manager; the sequence goes on.
    m_themes->apply(dados.aparencia, true);
    selectActiveTheme();

    Traduzir(intIdioma);
}

bool TfrmPrincipal::FormClose()
{
    trajetix::WindowSettings dados;
    dados.caminhoarquivoenderecos = filenames::folderOf(m_dialogFileName);
    dados.mododeslocamento = QString::number(qMax(0, ui->cmbxModo->currentIndex()));
    dados.chaveapigoogle = ui->edtChaveAPIGoogle->text();
    dados.idioma = QString::number(qMax(0, ui->cmbxIdioma->currentIndex()));
    dados.aparencia = ui->cmbxAparencia->currentText();
    dados.servico = qMax(0, ui->cmbxServico->currentIndex());
    // A file of another user is never a reason to stay open: the user's own file is
    // written instead. A file of this user that cannot be written keeps the window open.
    const QString error = dados.save(m_settingsFiles);
    if (!error.isEmpty())
        showEscapedError(error);
    return error.isEmpty();
}

// ---- Languages -------------------------------------------------------------

void TfrmPrincipal::Traduzir(int idioma)
{
    if (!trajetix::isLanguageIndex(idioma))
        return; // no text set exists for it: nothing is assigned
    const int intOpcIdioma = idioma;
    const int intOpcModo = ui->cmbxModo->currentIndex();
    const QStringList strListaModoDeslocamento = trajetix::travelModeNames(idioma);
    const QStringList strListaIdioma = trajetix::languageNames(idioma);

    m_slots = trajetix::messageSlots(idioma);

    for (const trajetix::ControlText &control : trajetix::controlTexts(idioma)) {
        const QString name = QLatin1String(control.objectName);
        QWidget *widget = findChild<QWidget *>(name);
        if (!widget)
            continue;
        if (control.kind == trajetix::ControlText::Hint) {
            widget->setToolTip(control.text);
            continue;
        }
        const int tab = ui->pgcPrincipal->indexOf(widget);
        if (tab >= 0) {
            ui->pgcPrincipal->setTabText(tab, control.text);
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            group->setTitle(control.text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->setText(control.text);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            label->setText(control.text);
        }
    }
    ui->btbtnParar->setText(trajetix::windowTexts(idioma).stopButton);

    {
        const QSignalBlocker blocker(ui->cmbxModo);
        ui->cmbxModo->clear();
        ui->cmbxModo->addItems(strListaModoDeslocamento);
    }
    m_modoSelection->select(intOpcModo);

    {
        const QSignalBlocker blocker(ui->cmbxIdioma);
        ui->cmbxIdioma->clear();
        for (int i = 0; i < strListaIdioma.size(); ++i)
            ui->cmbxIdioma->addItem(flag(i), strListaIdioma.at(i));
    }
    m_idiomaSelection->select(intOpcIdioma);

    // The route-service row's texts, from their own table.
    const trajetix::ServiceTexts &serviceTexts = trajetix::serviceTexts(idioma);
    ui->lblServicoRotas->setText(serviceTexts.lblServicoRotas);
    const int intOpcServico = ui->cmbxServico->currentIndex();
    {
        const QSignalBlocker blocker(ui->cmbxServico);
        ui->cmbxServico->clear();
        ui->cmbxServico->addItems(serviceTexts.cmbxServico);
    }
    m_servicoSelection->select(intOpcServico);
    updateBetaNotice();

    updateAccessibleNames();
}

void TfrmPrincipal::cmbxIdiomaChange()
{
    Traduzir(ui->cmbxIdioma->currentIndex());
}

// ---- Themes --------------------------------------------------------------------

void TfrmPrincipal::LoadStyles()
{
    ui->cmbxAparencia->setUpdatesEnabled(false);
    struct Resume {
        QComboBox *list;
        ~Resume() { list->setUpdatesEnabled(true); }
    } resume{ui->cmbxAparencia};

    QStringList estilos = m_themes->names();
    // The list keeps its entries sorted without regard to case ("Windows" before "Windows10").
    std::stable_sort(estilos.begin(), estilos.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    {
        const QSignalBlocker blocker(ui->cmbxAparencia);
        ui->cmbxAparencia->clear();
        ui->cmbxAparencia->addItems(estilos);
    }
    selectActiveTheme();
}

void TfrmPrincipal::selectActiveTheme()
{
    const QString active = m_themes->activeName();
    // MatchFixedString compares without regard to case.
    m_aparenciaSelection->select(ui->cmbxAparencia->findText(active, Qt::MatchFixedString));
}

void TfrmPrincipal::cmbxAparenciaChange()
{
    m_themes->apply(ui->cmbxAparencia->currentText(), true);
}

// ---- Route service -----------------------------------------------------------

void TfrmPrincipal::cmbxServicoChange()
{
    updateBetaNotice();
}

void TfrmPrincipal::updateBetaNotice()
{
    const QString notice =
        trajetix::betaNotice(trajetix::serviceChoiceFromIndex(ui->cmbxServico->currentIndex()),
                             ui->cmbxModo->currentIndex(), currentLanguage());
    ui->lblAvisoBeta->setText(notice);
    ui->lblAvisoBeta->setVisible(!notice.isEmpty());
}

trajetix::RouteService &TfrmPrincipal::chosenService()
{
    if (trajetix::serviceChoiceFromIndex(ui->cmbxServico->currentIndex()) == trajetix::ServiceChoice::Routes)
        return *m_routesApiService;
    return *m_routeService;
}

// ---- Address file and destination -----------------------------------------

void TfrmPrincipal::btbtnArquivoEnderecosClick()
{
    AddressFileDialog::Request request;
    request.initialFolder = m_dialogInitialFolder;
    request.fileName = m_dialogFileName;
    request.nativeLook = nativeDialogs();
    QStringList names;
    AddressFileDialog::Outcome outcome = AddressFileDialog::Outcome::Failed;
    try {
        outcome = m_fileDialog->choose(this, request, names);
    } catch (const std::exception &) {
        // The dialog failing is one of this handler's own failures, reported below.
    }
    if (outcome == AddressFileDialog::Outcome::Cancelled) {
        m_messages->showMessage(trajetix::MessageKind::Warning, m_slots.msgdlgbtnArquivoEnderecos);
        return;
    }
    if (outcome == AddressFileDialog::Outcome::Failed || names.isEmpty()) {
        ui->edtArquivoEnderecos->clear();
        m_messages->showMessage(trajetix::MessageKind::Error, m_slots.msgdlgbtnArquivoEnderecosErro);
        return;
    }
    // Several names confirmed: the first is the dialog's file name, the rest is ignored.
    m_dialogFileName = names.first();

    if (!filenames::hasCsvExtension(m_dialogFileName)) {
        ui->edtArquivoEnderecos->clear();
        ui->lblTotalLinhas->clear();
        ui->btbtnProcessar->setEnabled(false);
        ui->btbtnDiretorioDestino->setEnabled(false);
        return;
    }
    ui->edtArquivoEnderecos->setText(m_dialogFileName);
    const std::optional<int> count = TotalLinhas();
    if (!count) {
        ui->edtArquivoEnderecos->clear();
        m_messages->showMessage(trajetix::MessageKind::Error, m_slots.msgdlgbtnArquivoEnderecosErro);
        return;
    }
    ui->lblTotalLinhas->setText(QString::number(*count) + m_slots.msglblTotalLinhas);
    ui->lblTotalLinhas->setAccessibleName(ui->lblTotalLinhas->text().trimmed());
    ui->btbtnDiretorioDestino->setEnabled(true);
    ui->btbtnProcessar->setEnabled(true);

    // A destination composed for an earlier file would take this file's rows under that
    // file's name, emptying its result: it is composed again for this one, in its folder.
    const QString destination = ui->edtDiretorioDestino->text();
    if (!destination.trimmed().isEmpty()) {
        strPath = filenames::folderOf(destination);
        ui->edtDiretorioDestino->setText(composedDestination(strPath));
    }
}

std::optional<int> TfrmPrincipal::TotalLinhas()
{
    const std::optional<int> count = trajetix::countAddressLines(ui->edtArquivoEnderecos->text());
    if (!count)
        return std::nullopt;
    intTotal = *count;
    // The one place where the events waiting meanwhile get their turn.
    QCoreApplication::processEvents();
    return intTotal;
}

bool TfrmPrincipal::BrowseForFolder(QString &folder, const QString &title)
{
    const QString chosen = m_folderChooser->choose(this, title, nativeDialogs());
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

QString TfrmPrincipal::composedDestination(const QString &folder) const
{
    const QString name = filenames::resultName(
        m_dialogFileName, m_slots.msgbtnDiretorioDestinoNomeArquivoFinal, ui->cmbxModo->currentText());
    return filenames::inFolder(folder, name);
}

void TfrmPrincipal::btbtnDiretorioDestinoClick()
{
    if (!BrowseForFolder(strPath, m_slots.msgBrowseFolder)) {
        m_messages->showMessage(trajetix::MessageKind::Warning, m_slots.msgdlgbtnProcessar);
        return;
    }
    ui->edtDiretorioDestino->setText(composedDestination(strPath));
    ui->btbtnProcessar->setEnabled(true);
}

void TfrmPrincipal::cmbxModoChange()
{
    if (ui->edtArquivoEnderecos->text().trimmed().isEmpty())
        return;
    strPath = filenames::folderOf(m_dialogFileName);
    // Beside the address file the marker is the Portuguese one, whatever the language.
    const QString name =
        filenames::resultName(m_dialogFileName, QStringLiteral("-Processado-"), ui->cmbxModo->currentText());
    ui->edtDiretorioDestino->setText(filenames::inFolder(strPath, name));
}

// ---- The run ---------------------------------------------------------------

void TfrmPrincipal::btbtnProcessarClick()
{
    trajetix::BatchInput input;
    input.key = ui->edtChaveAPIGoogle->text();
    input.resultPath = ui->edtDiretorioDestino->text();
    input.addressPath = ui->edtArquivoEnderecos->text();
    input.modeIndex = ui->cmbxModo->currentIndex();
    input.lineCount = intTotal;

    RunMessageSink runMessages(*m_messages, m_stopRequested, m_endSignal, *ui->btbtnParar);
    trajetix::BatchRun run(chosenService(), runMessages, *m_progress, m_slots);
    // Every closing box says what the run did, where its rows are and, when answers were
    // refused or missing, why.
    run.setClosingDetails([this, &input](const trajetix::RunCounts &counts) {
        return runDetails(counts, input.resultPath, currentLanguage());
    });
    m_stopRequested = false;
    m_closeAfterRun = false;
    m_endSignal = 0;
    run.setStopFlag(&m_stopRequested);
    trajetix::BatchOutcome outcome = trajetix::BatchOutcome::NotStarted;
    // The keyboard user who started the run with Space stops it with Space.
    const bool keyboardOnProcess = ui->btbtnProcessar->hasFocus();
    {
        // One run at a time, holding the window: input is dropped until it ends, but for
        // the Stop button (and Esc); a close asked for meanwhile asks whether to stop.
        const RunInputBlock block(ui->btbtnParar);
        const RunSignals stopSignals([this](int signal) { stopForSignal(signal); });
        struct Running {
            TfrmPrincipal &window;
            explicit Running(TfrmPrincipal &w) : window(w)
            {
                window.m_running = true;
                window.ui->btbtnParar->setEnabled(true);
            }
            ~Running()
            {
                window.m_running = false;
                window.ui->btbtnParar->setEnabled(false);
            }
        } running(*this);
        if (keyboardOnProcess)
            ui->btbtnParar->setFocus();
        outcome = run.run(input);
    }
    if (keyboardOnProcess)
        ui->btbtnProcessar->setFocus();

    if (m_endSignal != 0) {
        // Logout, shutdown or Ctrl-C: every row is written and both files are closed; the
        // program ends as the signal asked, with the status a shell expects of it.
        QCoreApplication::exit(128 + m_endSignal);
        return;
    }
    if (outcome == trajetix::BatchOutcome::Stopped)
        m_messages->showMessageWithDetails(trajetix::MessageKind::Information,
                                           trajetix::windowTexts(currentLanguage()).stoppedMessage,
                                           runDetails(run.counts(), input.resultPath, currentLanguage()));
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        close();
    }
}

void TfrmPrincipal::btbtnPararClick()
{
    requestStop();
}

void TfrmPrincipal::requestStop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    // Pressed once is enough: the run ends as soon as the line in work has its row.
    ui->btbtnParar->setEnabled(false);
}

void TfrmPrincipal::stopForSignal(int signal)
{
    if (m_endSignal == 0)
        m_endSignal = signal;
    requestStop();
    // A box of the run, or the close question, would hold the run until answered.
    dismissModalBoxes();
}

// ---- Links -----------------------------------------------------------------

void TfrmPrincipal::lblKeyApiClick()
{
    // How to make a key for the service chosen: a new Cloud project needs the Routes API.
    const bool routes =
        trajetix::serviceChoiceFromIndex(ui->cmbxServico->currentIndex()) == trajetix::ServiceChoice::Routes;
    m_linkOpener->open(QUrl(routes ? routesKeyHelpPage() : keyHelpPage()));
}

void TfrmPrincipal::lblEmailClick()
{
    m_linkOpener->open(QUrl(QStringLiteral("mailto:") + ui->lblEmail->text()));
}

void TfrmPrincipal::lblURLSiteClick()
{
    m_linkOpener->open(QUrl(ui->lblURLSite->text()));
}

void TfrmPrincipal::lblLeiameClick()
{
    // Looked for in the current working folder, not beside the executable.
    m_linkOpener->open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Readme.txt"))));
}

void TfrmPrincipal::lblLnkColaboracaoClick()
{
    m_linkOpener->open(QUrl(donationPage()));
}

} // namespace trajetix::gui
