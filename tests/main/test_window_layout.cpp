// The window's layout: each control on its tab, in its group and in reading order; the
// designed sizes at the first size; growing with the window and shrinking to a minimum at
// which nothing is cut off, in every language; headings beside their own controls.
#include <QtTest>

#include <QStyleOptionGroupBox>
#include <QTabBar>

#include <memory>

#include "WindowTest.h"
#include "i18n/Language.h"
#include "main/untPrincipal.h"

using namespace trajetix;
using namespace trajetix::gui;

namespace {

// The rectangle of a widget in the coordinates of one of its ancestors.
QRect placeIn(const QWidget *widget, const QWidget *ancestor)
{
    // mapTo walks the parent chain, so ancestor must be one of widget's ancestors; the size is
    // carried over unchanged because nothing scales between a child and its ancestors.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The frame a group box draws around its contents, below its title.
QRect groupFrame(const QGroupBox *group)
{
    // Builds the same kind of option the group box is painted with, so the style returns the frame
    // rectangle it would draw; the result is in the group's own coordinates.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    // The title text and alignment go in because where the frame starts can depend on the label
    // above it.
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group->alignment();
    // Asking for both sub-controls lets the style leave room for the label when it places the
    // frame.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
}

// What of a control's content does not fit in it; empty when all of it shows.
QString clipped(const QWidget *widget)
{
    // The checks run in order and the first one that fails names the reason, so a widget below its
    // minimum is reported as such even if its text would also overflow.
    const QSize size = widget->size();
    const QSize minimum = widget->minimumSizeHint();
    // A widget with no minimum hint returns an invalid size, which would otherwise make every size
    // look too small.
    if (minimum.isValid() && (size.width() < minimum.width() || size.height() < minimum.height()))
        return QStringLiteral("smaller than its minimum");
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        // A wrapped label can only overflow downwards: heightForWidth at its current width is the
        // height its lines need, e.g. 40 needed in a 30-pixel label fails.
        if (label->wordWrap()) {
            if (label->heightForWidth(size.width()) > size.height())
                return QStringLiteral("wrapped text taller than the label");
        } else if (label->sizeHint().width() > size.width()) {
            return QStringLiteral("text wider than the label");
        }
    }
    // For buttons and combo boxes the sizeHint width covers the caption or the current item, so a
    // narrower control cuts it.
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)) {
        if (widget->sizeHint().width() > size.width())
            return QStringLiteral("caption wider than the control");
    }
    if (auto *group = qobject_cast<const QGroupBox *>(widget)) {
        const QRect frame = groupFrame(group);
        // The title has to fit inside the frame's width, measured with the group's own font.
        if (group->fontMetrics().horizontalAdvance(group->title()) > frame.width())
            return QStringLiteral("title wider than the frame");
    }
    // The empty string is the only "nothing cut off" answer; callers test it with isEmpty.
    return QString();
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so every row
// starts with a freshly opened window.
class TestWindowLayout : public WindowTest {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void controlsKeepTheirTabGroupAndOrder_data();
    void controlsKeepTheirTabGroupAndOrder();
    void firstSizeGivesTheDesignedSizes_data();
    void firstSizeGivesTheDesignedSizes();
    void editsAndBarsGrowWithTheWindow();
    void nothingIsCutOffAtTheMinimumSize_data();
    void nothingIsCutOffAtTheMinimumSize();
    void headingsSitBesideTheirControls_data();
    void headingsSitBesideTheirControls();

  private:
    // Shows the window and checks it came up at the designed size; each layout test calls it first
    // so its measurements start from that size.
    void showFirstSize();
};

void TestWindowLayout::init()
{
    openWindow();
}

void TestWindowLayout::cleanup()
{
    closeWindow();
}

void TestWindowLayout::showFirstSize()
{
    window->show();
    // Geometry is only final once the window is exposed; measuring before that would read sizes
    // the layout has not yet applied.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), TfrmPrincipal::designedSize());
}

void TestWindowLayout::controlsKeepTheirTabGroupAndOrder_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tab");
    // An empty group means the control sits directly on its tab page, and no frame check is made.
    QTest::addColumn<QString>("group");    // the group box it sits in, if any
    // An empty previous control means the control is the first read on its tab or in its group, so
    // no order check is made.
    QTest::addColumn<QString>("previous"); // the control read before it, if any
    QTest::addColumn<bool>("sameRow");     // right of the previous one; otherwise below it

    // These are the object names of the three tab pages and the two group boxes, looked up with
    // findChild in the test.
    const QString routes = QStringLiteral("tbshtRoteamento"), settings = QStringLiteral("tbshtConfiguracao"),
                  about = QStringLiteral("tbshtSobre"), address = QStringLiteral("grpbxEnderecos"),
                  destination = QStringLiteral("grpbxEnderecosDestino");
    // The row is named after the control, so a failure names the control; a previous given as ""
    // becomes an empty QString, which skips the order check.
    auto row = [](const char *control, const QString &tab, const QString &group, const char *previous,
                  bool sameRow) {
        QTest::newRow(control) << QString::fromLatin1(control) << tab << group
                               << QString::fromLatin1(previous) << sameRow;
    };
    row("grpbxEnderecos", routes, QString(), "", false);
    // A control's previous one is read within the same container: the first control inside a group
    // has none, even though the group itself follows another control.
    row("btbtnArquivoEnderecos", routes, address, "", false);
    row("edtArquivoEnderecos", routes, address, "btbtnArquivoEnderecos", true);
    row("grpbxEnderecosDestino", routes, QString(), "grpbxEnderecos", false);
    row("btbtnDiretorioDestino", routes, destination, "", false);
    row("edtDiretorioDestino", routes, destination, "btbtnDiretorioDestino", true);
    row("lblTotalLinhas", routes, QString(), "grpbxEnderecosDestino", false);
    row("btbtnProcessar", routes, QString(), "lblTotalLinhas", true);
    row("btbtnParar", routes, QString(), "btbtnProcessar", true);
    // Compared with btbtnProcessar rather than btbtnParar: it must sit below the whole button row,
    // and any button on that row serves.
    row("lblEnderecoAtual", routes, QString(), "btbtnProcessar", false);
    row("prgBarAtual", routes, QString(), "lblEnderecoAtual", false);
    row("lblProgressogeral", routes, QString(), "prgBarAtual", false);
    row("prgBarGeral", routes, QString(), "lblProgressogeral", false);

    row("lblChaveApiGoogle", settings, QString(), "", false);
    row("edtChaveAPIGoogle", settings, QString(), "lblChaveApiGoogle", false);
    // lblKeyApi shares edtChaveAPIGoogle as its previous control with
    // lblParametroModoDeslocamento; one sits to its right and the other below it.
    row("lblKeyApi", settings, QString(), "edtChaveAPIGoogle", true);
    row("lblParametroModoDeslocamento", settings, QString(), "edtChaveAPIGoogle", false);
    row("cmbxModo", settings, QString(), "lblParametroModoDeslocamento", false);
    row("lblIdiomaAplicativo", settings, QString(), "cmbxModo", false);
    row("cmbxIdioma", settings, QString(), "lblIdiomaAplicativo", false);
    row("lblAparenciaAplicativo", settings, QString(), "cmbxIdioma", false);
    row("cmbxAparencia", settings, QString(), "lblAparenciaAplicativo", false);
    row("lblServicoRotas", settings, QString(), "cmbxAparencia", false);
    row("cmbxServico", settings, QString(), "lblServicoRotas", false);

    row("Image1", about, QString(), "", false);
    row("Label3", about, QString(), "Image1", true);
    row("icoBandeira", about, QString(), "Label3", true);
    row("lblDescricaoAplicativo", about, QString(), "Label3", false);
    row("lblVersao", about, QString(), "lblDescricaoAplicativo", false);
    row("lblVersaoWindows", about, QString(), "lblVersao", false);
    // lblLeiame stands to the right of lblVersao, while lblVersaoWindows, which also follows
    // lblVersao, stands below it.
    row("lblLeiame", about, QString(), "lblVersao", true);
    row("Panel1", about, QString(), "lblVersaoWindows", false);
    row("lblContato", about, QString(), "Image1", false);
    row("Label9", about, QString(), "lblContato", false);
    row("lblEmail", about, QString(), "Label9", true);
    row("Label10", about, QString(), "Label9", false);
    row("lblURLSite", about, QString(), "Label10", true);
    row("lblColaboracao", about, QString(), "Label10", false);
    row("lblLnkColaboracao", about, QString(), "lblColaboracao", false);
}

// The layout may place the controls as it likes, as long as the tabs, the groups, the
// order and the visibility hold: at the first size and on a maximised window alike.
void TestWindowLayout::controlsKeepTheirTabGroupAndOrder()
{
    QFETCH(QString, control);
    QFETCH(QString, tab);
    QFETCH(QString, group);
    QFETCH(QString, previous);
    QFETCH(bool, sameRow);
    showFirstSize();
    auto *widget = window->findChild<QWidget *>(control);
    auto *page = window->findChild<QWidget *>(tab);
    QVERIFY(widget && page);

    // Every check below runs twice, at the designed size and at a much larger one, so a layout
    // that only holds at one size fails.
    for (const QSize size : {TfrmPrincipal::designedSize(), QSize(1500, 950)}) {
        window->resize(size);
        // The page must be current for its controls to count as visible; processEvents then lets
        // the resize and tab switch reach the layouts.
        ui->pgcPrincipal->setCurrentWidget(page);
        QCoreApplication::processEvents();
        QVERIFY(page->isAncestorOf(widget));
        QVERIFY2(widget->isVisible(), "shown when its tab is");
        const QRect place = placeIn(widget, page);
        // The whole rectangle must lie on the page, not just its corner.
        QVERIFY2(page->rect().contains(place), "inside its tab");
        if (!group.isEmpty()) {
            auto *box = window->findChild<QGroupBox *>(group);
            QVERIFY(box && box->isAncestorOf(widget));
            // Clear of the frame on every side, the title included.
            const QRect frame = groupFrame(box).adjusted(2, 2, -2, -2);
            // placeIn is taken relative to the box here, because groupFrame returns box
            // coordinates.
            QVERIFY2(frame.contains(placeIn(widget, box)), "clear of its group's frame");
        }
        if (previous.isEmpty())
            continue;
        auto *before = window->findChild<QWidget *>(previous);
        QVERIFY(before);
        const QRect earlier = placeIn(before, page);
        if (sameRow) {
            // QRect::right() is left + width - 1, so a control touching its neighbour passes: an
            // earlier control at x 10 and 191 wide ends at 200, and this one must start at 201 or
            // more.
            QVERIFY2(place.left() > earlier.right(), "right of the control read before it");
            // The vertical ranges must overlap by at least one pixel; the message prints both
            // rectangles to show how far apart the rows are.
            QVERIFY2(place.top() <= earlier.bottom() && place.bottom() >= earlier.top(),
                     qPrintable(QStringLiteral("on its row: %1,%2 %3x%4 beside %5,%6 %7x%8")
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(place.width())
                                    .arg(place.height())
                                    .arg(earlier.x())
                                    .arg(earlier.y())
                                    .arg(earlier.width())
                                    .arg(earlier.height())));
        } else {
            // Strictly below: this control's top must be past the earlier one's last pixel row.
            QVERIFY2(place.top() > earlier.bottom(), "below the control read before it");
        }
    }
}

void TestWindowLayout::firstSizeGivesTheDesignedSizes_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("designed");
    // Buttons, lists and the key edit are at least as large as designed (a longer caption
    // makes them larger); the pictures are exactly as designed; the path edits and the bars,
    // which fill their rows, come out within a twentieth of their designed width.
    QTest::addColumn<bool>("exact");
    QTest::newRow("btbtnArquivoEnderecos") << "btbtnArquivoEnderecos" << QSize(191, 30) << false;
    QTest::newRow("btbtnDiretorioDestino") << "btbtnDiretorioDestino" << QSize(191, 30) << false;
    QTest::newRow("btbtnProcessar") << "btbtnProcessar" << QSize(191, 30) << false;
    QTest::newRow("btbtnParar") << "btbtnParar" << QSize(191, 30) << false;
    QTest::newRow("edtChaveAPIGoogle") << "edtChaveAPIGoogle" << QSize(366, 21) << false;
    QTest::newRow("cmbxModo") << "cmbxModo" << QSize(201, 21) << false;
    QTest::newRow("cmbxIdioma") << "cmbxIdioma" << QSize(201, 22) << false;
    QTest::newRow("cmbxAparencia") << "cmbxAparencia" << QSize(201, 21) << false;
    QTest::newRow("Image1") << "Image1" << QSize(184, 146) << true;
    QTest::newRow("icoBandeira") << "icoBandeira" << QSize(153, 50) << true;
    QTest::newRow("Panel1") << "Panel1" << QSize(312, 5) << true;
    QTest::newRow("prgBarAtual") << "prgBarAtual" << QSize(695, 17) << false;
    QTest::newRow("prgBarGeral") << "prgBarGeral" << QSize(695, 17) << false;
    QTest::newRow("edtArquivoEnderecos") << "edtArquivoEnderecos" << QSize(500, 21) << false;
    QTest::newRow("edtDiretorioDestino") << "edtDiretorioDestino" << QSize(500, 21) << false;
    // Its height is that of its wrapped lines.
    QTest::newRow("lblDescricaoAplicativo") << "lblDescricaoAplicativo" << QSize(361, 0) << false;
}

void TestWindowLayout::firstSizeGivesTheDesignedSizes()
{
    QFETCH(QString, control);
    QFETCH(QSize, designed);
    QFETCH(bool, exact);
    showFirstSize();
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    // The control's own tab is made current so that it is visible and laid out at its real size
    // before it is measured.
    for (int tab = 0; tab < ui->pgcPrincipal->count(); ++tab) {
        if (ui->pgcPrincipal->widget(tab)->isAncestorOf(widget))
            ui->pgcPrincipal->setCurrentIndex(tab);
    }
    QCoreApplication::processEvents();
    const QSize size = widget->size();
    // Pictures and the panel are compared exactly and skip the looser checks.
    if (exact) {
        QCOMPARE(size, designed);
        return;
    }
    const QString shown = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    QVERIFY2(size.height() >= designed.height(), qPrintable(shown));
    // Progress bars and line edits stretch with their rows, except the key edit, which is held to
    // a minimum like a button.
    const bool fillsItsRow =
        qobject_cast<QProgressBar *>(widget) ||
        (qobject_cast<QLineEdit *>(widget) && widget->objectName() != u"edtChaveAPIGoogle");
    if (fillsItsRow)
        QVERIFY2(qAbs(size.width() - designed.width()) * 20 <= designed.width(), qPrintable(shown));
    else
        QVERIFY2(size.width() >= designed.width(), qPrintable(shown));
}

void TestWindowLayout::editsAndBarsGrowWithTheWindow()
{
    showFirstSize();
    // At the first size the tab control starts at the window's corner and is 723 by 441.
    QCOMPARE(ui->pgcPrincipal->geometry(), QRect(0, 0, 723, 441));
    const QPoint process = ui->btbtnProcessar->pos();
    const int edit = ui->edtArquivoEnderecos->width();
    const int bar = ui->prgBarGeral->width();

    // The tab control follows the four edges, with 8 pixels of bare window below it.
    window->resize(900, 600);
    QCoreApplication::processEvents();
    QCOMPARE(ui->pgcPrincipal->geometry(), QRect(0, 0, 900, 592));
    // 900 - 723 = 177: the edits and bars take up all of the extra width, while the 151 extra
    // pixels of height (592 - 441) move no row.
    QCOMPARE(ui->edtArquivoEnderecos->width(), edit + 177);
    QCOMPARE(ui->edtDiretorioDestino->width(), edit + 177);
    QCOMPARE(ui->prgBarGeral->width(), bar + 177);
    QCOMPARE(ui->prgBarAtual->width(), bar + 177);
    // The rows keep their places and the buttons their size.
    QCOMPARE(ui->btbtnProcessar->pos(), process);
    // Only the height is pinned to 30; the width is compared with itself, so it may be whatever
    // the caption needs.
    QCOMPARE(ui->btbtnProcessar->size(), QSize(ui->btbtnProcessar->width(), 30));

    // It shrinks no further than its minimum, and keeps the tab control at the edges.
    window->resize(120, 60);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), window->minimumSize());
    // Without this the compare above would also pass for a window whose minimum happened to be
    // 120x60 or smaller, proving no clamping.
    QVERIFY(window->minimumSize().width() > 120 && window->minimumSize().height() > 60);
    // At the minimum the tab control still fills the window except for the 8-pixel strip below it.
    QCOMPARE(ui->pgcPrincipal->geometry(), QRect(QPoint(0, 0), window->size() - QSize(0, 8)));
}

void TestWindowLayout::nothingIsCutOffAtTheMinimumSize_data()
{
    QTest::addColumn<int>("language");
    // One row per language index, from 0 to LanguageCount - 1, with the index as the row name.
    for (int language = 0; language < LanguageCount; ++language)
        QTest::addRow("%d", language) << language;
}

// The longest texts (German, French) decide the minimum; in every language, at the minimum
// the window allows, every control shows all of itself: the count, the beta notice and every
// tab caption included.
void TestWindowLayout::nothingIsCutOffAtTheMinimumSize()
{
    QFETCH(int, language);
    const QString path = dir->filePath(QStringLiteral("enderecos.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 12345 lines give a five-digit count, so the count the window shows is one of the long
        // texts that has to fit.
        file.write(QByteArray("a;b\r\n").repeated(12345));
    }
    // The language is picked first, so every text set after it is already in that language when
    // the minimum is measured.
    userPicks(ui->cmbxIdioma, language);
    // The fake dialog is primed before the click, so the button's click receives this path as the
    // chosen file.
    fakes->fileDialog.confirm({path});
    QTest::mouseClick(ui->btbtnArquivoEnderecos, Qt::LeftButton);
    userPicks(ui->cmbxServico, 1);
    userPicks(ui->cmbxModo, 2);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Asking for 1x1 drives the window to its minimum, which the compare then confirms.
    window->resize(1, 1);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), window->minimumSize());
    // The minimum must not exceed the designed size in either direction for any language row.
    QVERIFY2(window->width() <= TfrmPrincipal::designedSize().width() &&
                 window->height() <= TfrmPrincipal::designedSize().height(),
             "the designed size holds every language");

    QTabBar *tabs = ui->pgcPrincipal->tabBar();
    for (int tab = 0; tab < ui->pgcPrincipal->count(); ++tab) {
        const QRect caption = tabs->tabRect(tab);
        // A tab whose rectangle runs past the bar is cut off or scrolled away.
        QVERIFY2(tabs->rect().contains(caption), "every tab shows");
        // Strictly wider than the text's advance, so the caption keeps at least a pixel of margin
        // and is not elided.
        QVERIFY2(caption.width() > tabs->fontMetrics().horizontalAdvance(ui->pgcPrincipal->tabText(tab)),
                 qPrintable(ui->pgcPrincipal->tabText(tab)));

        // Each page is made current before its children are checked, since those on hidden pages
        // are not visible and would all be skipped.
        ui->pgcPrincipal->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget *page = ui->pgcPrincipal->widget(tab);
        QVERIFY(ui->pgcPrincipal->rect().contains(placeIn(page, ui->pgcPrincipal)));
        // findChildren is recursive, so controls inside groups are checked as well as those on the
        // page itself.
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            // Unnamed widgets and Qt's internal qt_-prefixed children are skipped; only named
            // controls are checked.
            if (!widget->isVisible() || widget->objectName().isEmpty() ||
                widget->objectName().startsWith(u"qt_"))
                continue;
            const QString name = widget->objectName();
            // geometry() is in the parent's coordinates, so it is compared with the parent's own
            // rect.
            QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()),
                     qPrintable(name + u": outside its parent"));
            const QString cut = clipped(widget);
            QVERIFY2(cut.isEmpty(), qPrintable(name + u": " + cut));
        }
    }
    // The notice was among what had to fit.
    QVERIFY(!ui->lblAvisoBeta->isHidden());
}

void TestWindowLayout::headingsSitBesideTheirControls_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("above"); // the control above the heading
    // With no control above, the gap above is measured from the top of the page.
    QTest::newRow("key") << "lblChaveApiGoogle"
                         << "edtChaveAPIGoogle"
                         << "";
    QTest::newRow("travel mode") << "lblParametroModoDeslocamento"
                                 << "cmbxModo"
                                 << "edtChaveAPIGoogle";
    QTest::newRow("language") << "lblIdiomaAplicativo"
                              << "cmbxIdioma"
                              << "cmbxModo";
    QTest::newRow("theme") << "lblAparenciaAplicativo"
                           << "cmbxAparencia"
                           << "cmbxIdioma";
    QTest::newRow("service") << "lblServicoRotas"
                             << "cmbxServico"
                             << "cmbxAparencia";
    QTest::newRow("line bar") << "lblEnderecoAtual"
                              << "prgBarAtual"
                              << "btbtnProcessar";
    QTest::newRow("overall bar") << "lblProgressogeral"
                                 << "prgBarGeral"
                                 << "prgBarAtual";
}

// A heading is read with the control under it: it stands closer to that control than to
// the one above it, and starts where the control starts.
void TestWindowLayout::headingsSitBesideTheirControls()
{
    QFETCH(QString, heading);
    QFETCH(QString, control);
    QFETCH(QString, above);
    showFirstSize();
    auto *label = window->findChild<QLabel *>(heading);
    auto *own = window->findChild<QWidget *>(control);
    QVERIFY(label && own);
    // The heading's tab is made current so that both widgets are laid out before they are
    // measured.
    for (int tab = 0; tab < ui->pgcPrincipal->count(); ++tab) {
        if (ui->pgcPrincipal->widget(tab)->isAncestorOf(label))
            ui->pgcPrincipal->setCurrentIndex(tab);
    }
    QCoreApplication::processEvents();
    QWidget *page = ui->pgcPrincipal->currentWidget();
    const QRect title = placeIn(label, page);
    const QRect below = placeIn(own, page);
    // Since bottom() is top + height - 1, a control starting right under the heading gives a gap
    // of 1; zero or less means they overlap.
    const int gapBelow = below.top() - title.bottom();
    QVERIFY(gapBelow > 0);
    // E.g. heading 20 to 35, control at 38 and the control above ending at 10: the gap below is 3
    // and the gap above is 10, so the heading reads with its own control.
    const int gapAbove = above.isEmpty()
                             ? title.top()
                             : title.top() - placeIn(window->findChild<QWidget *>(above), page).bottom();
    QVERIFY2(gapBelow < gapAbove,
             qPrintable(QStringLiteral("%1 below, %2 above").arg(gapBelow).arg(gapAbove)));
    // Left edges must match exactly, not just be close.
    QCOMPARE(title.left(), below.left());
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
