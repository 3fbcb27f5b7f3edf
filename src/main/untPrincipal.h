#pragma once

#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

#include "i18n/MessageSlots.h"
#include "main/WindowEffects.h"
#include "main/WindowOptions.h"
#include "settings/SettingsFiles.h"

namespace trajetix {
class MessageSink;
class RouteService;
class ThemeSwitch;
} // namespace trajetix

namespace trajetix::gui {

namespace Ui {
class TfrmPrincipal;
}
class UserSelection;
class WindowRunProgress;

// The main window: three tabs (routes, settings, about) laid out in untPrincipal.ui, the
// handlers of their controls, and the window-level state the handlers share. The controls
// are found by their object names.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmPrincipal(const WindowOptions &options = WindowOptions(), QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    // The full name of the settings file read at creation and written at close (the
    // user's own file is written instead when that one belongs to another user).
    QString settingsFile() const { return m_settingsFiles.file; }

    // Applies interface language idioma (0..6) to every caption, the hint of the flag
    // picture, both lists and the fourteen message slots, running no change handler.
    void Traduzir(int idioma);

    // Window-level state shared by the handlers.
    const trajetix::MessageSlots &messageSlots() const { return m_slots; }
    int totalLines() const { return intTotal; }
    QString resultFolder() const { return strPath; }
    // The address-file dialog's state: where it starts and the last confirmed name.
    QString dialogInitialFolder() const { return m_dialogInitialFolder; }
    QString dialogFileName() const { return m_dialogFileName; }
    bool isRunning() const { return m_running; }

    // The window's size when first shown: the designed client area, or the smallest size
    // at which nothing is cut off when that is larger.
    static QSize designedSize() { return QSize(723, 449); }

    // The maker's addresses, kept here once.
    static QString makerEmail();
    static QString makerSite();
    static QString donationPage();
    static QString keyHelpPage();
    static QString routesKeyHelpPage();

  protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void setUpControls();
    void connectHandlers();
    void updateAccessibleNames();
    void applyDesignColours();
    QColor pageColour() const;
    int currentLanguage() const;

    // Handlers of the window's events.
    void FormCreate();
    // Writes the settings back; false (the failure shown) when the close must not go on.
    bool FormClose();
    void btbtnArquivoEnderecosClick();
    void btbtnDiretorioDestinoClick();
    void btbtnProcessarClick();
    void btbtnPararClick();
    void cmbxModoChange();
    void cmbxIdiomaChange();
    void cmbxAparenciaChange();
    void cmbxServicoChange();
    void lblKeyApiClick();
    void lblEmailClick();
    void lblURLSiteClick();
    void lblLeiameClick();
    void lblLnkColaboracaoClick();

    // Counts the lines of the file named in edtArquivoEnderecos into intTotal and lets
    // the waiting events run once; nullopt (intTotal unchanged) when counting failed.
    std::optional<int> TotalLinhas();
    // Fills the theme list with every theme name, sorted without regard to case, and
    // selects the active theme, raising no change.
    void LoadStyles();
    // Selects the entry of the theme in force, raising no change.
    void selectActiveTheme();
    // Shows the beta notice for the chosen service and travel mode in the current language,
    // or hides it.
    void updateBetaNotice();
    // The chosen service's client.
    trajetix::RouteService &chosenService();
    // Shows the folder chooser; true and folder set when a folder was chosen.
    bool BrowseForFolder(QString &folder, const QString &title);
    // The result file's full name in folder for the confirmed address file, with the
    // current language's marker and the travel mode as the list shows it.
    QString composedDestination(const QString &folder) const;

    // The run in progress ends after the line in work.
    void requestStop();
    // A stop signal came during a run: stop without a box, then end the program.
    void stopForSignal(int signal);

    // Runs a handler; an error escaping it is shown in the "Trajetix" box and the
    // program goes on. Returns false when an error escaped.
    template <typename Handler> bool guarded(Handler &&handler);
    void showEscapedError(const QString &message);
    bool nativeDialogs() const;

    std::unique_ptr<Ui::TfrmPrincipal> ui;

    trajetix::MessageSink *m_messages;
    AddressFileDialog *m_fileDialog;
    FolderChooser *m_folderChooser;
    EscapedErrorBox *m_errorBox;
    LinkOpener *m_linkOpener;
    QuestionBox *m_question;
    trajetix::ThemeSwitch *m_themes;
    // The real effects, made for the members the options left null.
    std::unique_ptr<trajetix::MessageSink> m_ownMessages;
    std::unique_ptr<AddressFileDialog> m_ownFileDialog;
    std::unique_ptr<FolderChooser> m_ownFolderChooser;
    std::unique_ptr<EscapedErrorBox> m_ownErrorBox;
    std::unique_ptr<LinkOpener> m_ownLinkOpener;
    std::unique_ptr<QuestionBox> m_ownQuestion;

    // The web client lives as long as the window: one connection and one held answer
    // for every line of every run.
    std::unique_ptr<trajetix::RouteService> m_routeService;
    std::unique_ptr<trajetix::RouteService> m_routesApiService;
    std::unique_ptr<WindowRunProgress> m_progress;
    UserSelection *m_modoSelection;
    UserSelection *m_idiomaSelection;
    UserSelection *m_aparenciaSelection;
    UserSelection *m_servicoSelection;

    // Window-level state.
    QString strPath;
    int intTotal = 0;
    trajetix::MessageSlots m_slots; // empty until the first language is applied
    QString m_dialogInitialFolder = QStringLiteral("/");
    QString m_dialogFileName;
    trajetix::SettingsFiles m_settingsFiles;

    // The run in progress: read by the run between lines.
    bool m_running = false;
    std::atomic_bool m_stopRequested{false};
    bool m_closeAfterRun = false; // the close question was answered Yes
    int m_endSignal = 0;          // the signal that is to end the program after the run
};

extern TfrmPrincipal *frmPrincipal;

} // namespace trajetix::gui
