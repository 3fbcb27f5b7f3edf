/*
 * Looks up each control of the main window by object name and keeps a typed pointer to it, so
 * tests can drive the window without reaching into its members. The constructor runs find once for
 * each field. A control that is absent, or whose name belongs to a widget of another type, leaves
 * its field null and adds its name to missing. Tests check missing first and then use the
 * pointers, which point into the window and are not owned here. userPicks imitates a user choosing
 * an entry from a combo box's list.
 */
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

#include "main/LinkLabel.h"
#include "main/SvgPicture.h"

// The main window's controls, found by their object names as the user's tools find them.
// missing names those the window lacks (a test fails on any).
struct WindowControls {
    // The window must outlive this struct, since m_window is a reference to it. Lookups happen
    // only here, so controls created after construction are not seen.
    explicit WindowControls(const QWidget &window) : m_window(window)
    {
        find(pgcPrincipal, "pgcPrincipal");
        find(tbshtRoteamento, "tbshtRoteamento");
        find(grpbxEnderecos, "grpbxEnderecos");
        find(btbtnArquivoEnderecos, "btbtnArquivoEnderecos");
        find(edtArquivoEnderecos, "edtArquivoEnderecos");
        find(grpbxEnderecosDestino, "grpbxEnderecosDestino");
        find(btbtnDiretorioDestino, "btbtnDiretorioDestino");
        find(edtDiretorioDestino, "edtDiretorioDestino");
        find(lblTotalLinhas, "lblTotalLinhas");
        find(btbtnProcessar, "btbtnProcessar");
        find(btbtnParar, "btbtnParar");
        find(lblEnderecoAtual, "lblEnderecoAtual");
        find(prgBarAtual, "prgBarAtual");
        find(lblProgressogeral, "lblProgressogeral");
        find(prgBarGeral, "prgBarGeral");
        find(tbshtConfiguracao, "tbshtConfiguracao");
        find(lblChaveApiGoogle, "lblChaveApiGoogle");
        find(edtChaveAPIGoogle, "edtChaveAPIGoogle");
        find(lblKeyApi, "lblKeyApi");
        find(lblParametroModoDeslocamento, "lblParametroModoDeslocamento");
        find(cmbxModo, "cmbxModo");
        find(lblAvisoBeta, "lblAvisoBeta");
        find(lblIdiomaAplicativo, "lblIdiomaAplicativo");
        find(cmbxIdioma, "cmbxIdioma");
        find(lblAparenciaAplicativo, "lblAparenciaAplicativo");
        find(cmbxAparencia, "cmbxAparencia");
        find(lblServicoRotas, "lblServicoRotas");
        find(cmbxServico, "cmbxServico");
        find(tbshtSobre, "tbshtSobre");
        find(Image1, "Image1");
        find(icoBandeira, "icoBandeira");
        find(Label3, "Label3");
        find(lblDescricaoAplicativo, "lblDescricaoAplicativo");
        find(lblVersao, "lblVersao");
        find(lblVersaoWindows, "lblVersaoWindows");
        find(Panel1, "Panel1");
        find(lblLeiame, "lblLeiame");
        find(lblContato, "lblContato");
        find(Label9, "Label9");
        find(lblEmail, "lblEmail");
        find(Label10, "Label10");
        find(lblURLSite, "lblURLSite");
        find(lblColaboracao, "lblColaboracao");
        find(lblLnkColaboracao, "lblLnkColaboracao");
    }

    // Holds names in the order they were looked up. It is empty when every control was found with
    // its expected type.
    QStringList missing;

    QTabWidget *pgcPrincipal = nullptr;

    // Pages are typed as plain QWidget, so any widget carrying the name matches, and only the
    // page's presence is checked.
    QWidget *tbshtRoteamento = nullptr;
    QGroupBox *grpbxEnderecos = nullptr;
    QPushButton *btbtnArquivoEnderecos = nullptr;
    QLineEdit *edtArquivoEnderecos = nullptr;
    QGroupBox *grpbxEnderecosDestino = nullptr;
    QPushButton *btbtnDiretorioDestino = nullptr;
    QLineEdit *edtDiretorioDestino = nullptr;
    QLabel *lblTotalLinhas = nullptr;
    QPushButton *btbtnProcessar = nullptr;
    QPushButton *btbtnParar = nullptr;
    QLabel *lblEnderecoAtual = nullptr;
    QProgressBar *prgBarAtual = nullptr;
    QLabel *lblProgressogeral = nullptr;
    QProgressBar *prgBarGeral = nullptr;

    QWidget *tbshtConfiguracao = nullptr;
    QLabel *lblChaveApiGoogle = nullptr;
    QLineEdit *edtChaveAPIGoogle = nullptr;
    trajetix::gui::LinkLabel *lblKeyApi = nullptr;
    QLabel *lblParametroModoDeslocamento = nullptr;
    QComboBox *cmbxModo = nullptr;
    QLabel *lblAvisoBeta = nullptr;
    QLabel *lblIdiomaAplicativo = nullptr;
    QComboBox *cmbxIdioma = nullptr;
    QLabel *lblAparenciaAplicativo = nullptr;
    QComboBox *cmbxAparencia = nullptr;
    QLabel *lblServicoRotas = nullptr;
    QComboBox *cmbxServico = nullptr;

    QWidget *tbshtSobre = nullptr;
    trajetix::gui::SvgPicture *Image1 = nullptr;
    trajetix::gui::SvgPicture *icoBandeira = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lblDescricaoAplicativo = nullptr;
    QLabel *lblVersao = nullptr;
    QLabel *lblVersaoWindows = nullptr;
    QFrame *Panel1 = nullptr;
    trajetix::gui::LinkLabel *lblLeiame = nullptr;
    QLabel *lblContato = nullptr;
    QLabel *Label9 = nullptr;
    trajetix::gui::LinkLabel *lblEmail = nullptr;
    QLabel *Label10 = nullptr;
    trajetix::gui::LinkLabel *lblURLSite = nullptr;
    QLabel *lblColaboracao = nullptr;
    trajetix::gui::LinkLabel *lblLnkColaboracao = nullptr;

  private:
    // findChild searches all descendants, not only direct children, and returns the first match
    // that casts to T. A name held by a widget of the wrong type therefore counts as missing,
    // which makes each field's declared type part of what is checked.
    template <typename T> void find(T *&control, const char *name)
    {
        control = m_window.findChild<T *>(QLatin1String(name));
        if (!control)
            missing << QLatin1String(name);
    }

    const QWidget &m_window;
};

// As a user picking an entry in the opened list: the list selects it, then reports the
// activation (what QComboBox does when its pop-up closes on an entry).
inline void userPicks(QComboBox *list, int index)
{
    // setCurrentIndex emits currentIndexChanged, and only when the index changes, but it never
    // emits activated. Emitting activated by hand lets code that listens only for activated react
    // as it would to a real pick.
    list->setCurrentIndex(index);
    emit list->activated(index);
}
