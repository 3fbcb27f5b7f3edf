/*
 * Tests the process-wide ThemeManager singleton against a separate ThemeCatalogue used as the
 * source of expected values. The tests cover case-insensitive names, unknown names that change
 * nothing, errors sent to a recording reporter or shown in a real message box, exact return to the
 * start-up look, and in-place restyling of shown and hidden widgets. One window is built in
 * initTestCase and kept on screen throughout, so style sheets act on real widgets. Grabbed
 * pictures of it let the tests measure link colours and text contrast as they are drawn. Every
 * test shares the singleton's state, so cleanup reinstalls the reporter and returns to "Windows"
 * after each function. startsWithTheSystemLook depends on being the first test to run.
 */
#include <QtTest>
#include <QtWidgets>

#include "themes/Contrast.h"
#include "themes/ThemeCatalogue.h"
#include "themes/ThemeManager.h"

// Shorthand for QStringLiteral, used for every literal string in the tests.
#define S(text) QStringLiteral(text)

using namespace trajetix;

namespace {

// Keeps each missing-theme message in arrival order instead of showing a box, so a test can
// compare the exact list.
class RecordingReporter : public ThemeErrorReporter {
  public:
    void reportMissingTheme(const QString &message) override { messages << message; }
    QStringList messages;
};

// Counts the events a restyle sends to a widget.
class StyleEventCounter : public QObject {
  public:
    // Returns false so the widget still receives every event; the filter only counts style and
    // palette changes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
    int count = 0;
};

// The expected theme names, sorted case-insensitively, with "Windows" (the system look) among
// them. Adding, removing or renaming any theme makes startsWithTheSystemLook fail.
QStringList theFortyNames()
{
    return {S("Amakrits"),
            S("Amethyst Kamri"),
            S("Aqua Graphite"),
            S("Aqua Light Slate"),
            S("Auric"),
            S("Carbon"),
            S("Charcoal Dark Slate"),
            S("Cobalt XEMedia"),
            S("Cyan Dusk"),
            S("Cyan Night"),
            S("Emerald Light Slate"),
            S("Glossy"),
            S("Glow"),
            S("Golden Graphite"),
            S("Iceberg Classico"),
            S("Lavender Classico"),
            S("Light"),
            S("Luna"),
            S("Metropolis UI Black"),
            S("Metropolis UI Blue"),
            S("Metropolis UI Dark"),
            S("Metropolis UI Green"),
            S("Obsidian"),
            S("Onyx Blue"),
            S("Ruby Graphite"),
            S("Sapphire Kamri"),
            S("Silver"),
            S("Sky"),
            S("Slate Classico"),
            S("Smokey Quartz Kamri"),
            S("Tablet Dark"),
            S("Tablet Light"),
            S("Turquoise Gray"),
            S("Windows"),
            S("Windows10"),
            S("Windows10 Blue"),
            S("Windows10 Dark"),
            S("Windows10 Green"),
            S("Windows10 Purple"),
            S("Windows10 SlateGray")};
}

// Checks every colour role in the Active, Inactive and Disabled groups and stops at the first
// difference. Only colours are compared, not brush styles.
bool samePalette(const QPalette &a, const QPalette &b)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole lies within 0..NColorRoles but is not a colour role, so it is skipped.
            if (role != QPalette::NoRole &&
                a.color(group, QPalette::ColorRole(role)) != b.color(group, QPalette::ColorRole(role)))
                return false;
        }
    }
    return true;
}

// The contrast of what is drawn in area of picture: the colour behind it (taken at
// background) against the pixel of the text that stands out most from it.
double drawnContrast(const QImage &picture, const QRect &area, const QPoint &background)
{
    // The background is one sampled pixel, so the sample point must fall on plain background and
    // not on text.
    const QColor behind = picture.pixelColor(background);
    // The result never falls below 1.0. An empty area, where left is greater than right, skips
    // both loops and returns 1.0.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(picture.pixelColor(x, y), behind));
    }
    return best;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with cleanup after each one.
// startsWithTheSystemLook must stay first.
class TestThemeManager : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void startsWithTheSystemLook();
    void applyIgnoresCase_data();
    void applyIgnoresCase();
    void unknownNameChangesNothing_data();
    void unknownNameChangesNothing();
    void unknownNameWithoutReportIsSilent();
    void realErrorBox();
    void reapplyingTheActiveThemeChangesNothing();
    void systemLookIsRestoredExactly();
    void restyleKeepsContentsAndFocus();
    void windowNotYetShownIsRestyledAtOnce();
    void everyThemeApplies_data();
    void everyThemeApplies();
    void linksFollowTheTheme();
    void textReadsOnTabPages_data();
    void textReadsOnTabPages();
    void listTextReads_data();
    void listTextReads();

  private:
    // Captured before the manager does anything, as the reference for the system look.
    QString m_startStyleName;
    QPalette m_startPalette;
    // Installed into the singleton, so it must outlive every apply call that could report.
    RecordingReporter m_reporter;
    // An independent catalogue, so the tests check the manager's effect against the theme data
    // itself.
    ThemeCatalogue m_catalogue;
    // Shown all along, so that every theme's style sheet is put to work on real widgets.
    std::unique_ptr<QWidget> m_window;
};

// Builds a Routes page with common controls and an empty Settings page. textReadsOnTabPages
// samples the empty page, and listTextReads finds the combo box by its object name "list".
void TestThemeManager::initTestCase()
{
    // The start-up look, taken before the manager is first used.
    m_startStyleName = QApplication::style()->name();
    m_startPalette = QApplication::palette();
    // An empty name would make the later style-name comparisons meaningless.
    QVERIFY(!m_startStyleName.isEmpty());

    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    auto *tabs = new QTabWidget;
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QGroupBox(S("Address file")), 0, 0);
    grid->addWidget(new QPushButton(S("Choose")), 0, 1);
    grid->addWidget(new QLineEdit(S("routes.csv")), 1, 0);
    auto *list = new QComboBox;
    list->setObjectName(S("list"));
    list->addItems({S("Driving"), S("Walking"), S("Bicycling")});
    list->setFixedWidth(200);
    grid->addWidget(list, 1, 1);
    grid->addWidget(new QProgressBar, 2, 0);
    grid->addWidget(new QCheckBox(S("Check")), 2, 1);
    tabs->addTab(page, S("Routes"));
    tabs->addTab(new QWidget, S("Settings"));
    layout->addWidget(tabs);
    m_window->show();
    // Waiting for exposure makes later grabs draw real content.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // With a reporter installed, unknown names are recorded instead of opening a modal box that
    // would block the run.
    ThemeManager::instance().setErrorReporter(&m_reporter);
}

// Runs after every test function and data row. realErrorBox clears the reporter, so it is put back
// here, and the system look is restored so each test starts from "Windows".
void TestThemeManager::cleanup()
{
    ThemeManager::instance().setErrorReporter(&m_reporter);
    QVERIFY(ThemeManager::instance().apply(S("Windows")));
    m_reporter.messages.clear();
}

// Runs first: nothing has been applied yet.
void TestThemeManager::startsWithTheSystemLook()
{
    ThemeManager &manager = ThemeManager::instance();
    // "Windows" is the system look: it is active while no carried theme is.
    QCOMPARE(manager.activeName(), S("Windows"));
    QVERIFY(!manager.carriedThemeActive());

    const QStringList names = manager.names();
    // Only the first position is fixed. The remaining order is free, so the names are compared
    // after sorting.
    QCOMPARE(names.first(), S("Windows"));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(sorted, theFortyNames());
    QCOMPARE(QApplication::style()->name(), m_startStyleName);
}

void TestThemeManager::applyIgnoresCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("active");
    QTest::newRow("lower") << S("carbon") << S("Carbon");
    QTest::newRow("upper") << S("CARBON") << S("Carbon");
    QTest::newRow("mixed, with blanks") << S("wINDOWS10 dARK") << S("Windows10 Dark");
    // Matching must be on the whole name: "windows10" has to resolve to "Windows10", not to its
    // prefix "Windows".
    QTest::newRow("Windows10 is not Windows") << S("windows10") << S("Windows10");
    QTest::newRow("the system look") << S("WINDOWS") << S("Windows");
}

void TestThemeManager::applyIgnoresCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, active);
    ThemeManager &manager = ThemeManager::instance();
    // Start from another carried theme, so that the system look is a real change too.
    QVERIFY(manager.apply(S("Luna")));

    QVERIFY(manager.apply(asked));
    QCOMPARE(manager.activeName(), active);
    QVERIFY(m_reporter.messages.isEmpty());
    // For the system look there is no carried theme and the application style sheet is empty. The
    // palette is checked separately in systemLookIsRestoredExactly.
    if (active == u"Windows") {
        QVERIFY(!manager.carriedThemeActive());
        QVERIFY(qApp->styleSheet().isEmpty());
        return;
    }
    QVERIFY(manager.carriedThemeActive());
    const Theme *theme = m_catalogue.find(active);
    QVERIFY(theme);
    QVERIFY(samePalette(QApplication::palette(), theme->palette));
    QCOMPARE(qApp->styleSheet(), theme->styleSheet);
}

void TestThemeManager::unknownNameChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // A null QString is quoted as nothing, giving "Style '' not found".
    QTest::newRow("empty") << QString() << S("Style '' not found");
    QTest::newRow("unknown") << S("x") << S("Style 'x' not found");
    QTest::newRow("leading blank") << S(" Carbon") << S("Style ' Carbon' not found");
    QTest::newRow("longer than a theme") << S("Carbon2") << S("Style 'Carbon2' not found");
    // The name appears verbatim in the message, so "%1" and "%s" inside it are not expanded.
    QTest::newRow("placeholder-like") << S("%1 %s") << S("Style '%1 %s' not found");
}

void TestThemeManager::unknownNameChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    ThemeManager &manager = ThemeManager::instance();
    QVERIFY(manager.apply(S("Carbon")));
    // The style is compared by pointer, so a failed apply must not even replace the style object
    // with an equal one.
    const QStyle *style = QApplication::style();
    const QPalette palette = QApplication::palette();
    const QString sheet = qApp->styleSheet();

    QVERIFY(!manager.apply(name));
    // Exactly one message per failed apply; no more, no fewer.
    QCOMPARE(m_reporter.messages, QStringList{message});
    QCOMPARE(manager.activeName(), S("Carbon"));
    QVERIFY(manager.carriedThemeActive());
    QCOMPARE(QApplication::style(), style);
    QVERIFY(samePalette(QApplication::palette(), palette));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestThemeManager::unknownNameWithoutReportIsSilent()
{
    ThemeManager &manager = ThemeManager::instance();
    // A false second argument turns reporting off: the call still returns false but records
    // nothing, and "Windows" (set by cleanup) stays active.
    QVERIFY(!manager.apply(S("nothing like it"), false));
    QVERIFY(!manager.apply(QString(), false));
    QVERIFY(m_reporter.messages.isEmpty());
    QCOMPARE(manager.activeName(), S("Windows"));
}

// With the reporter removed, the manager shows a real modal QMessageBox and apply blocks in its
// event loop. A zero-delay timer runs inside that loop, reads the box, and closes it with Escape
// so apply can return.
void TestThemeManager::realErrorBox()
{
    ThemeManager &manager = ThemeManager::instance();
    QVERIFY(manager.apply(S("Metropolis UI Dark")));
    manager.setErrorReporter(nullptr);

    QString title, text, buttonText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // -1 marks that no box was seen. If the timer finds no modal QMessageBox, every captured value
    // stays at its start value and the comparisons fail.
    qsizetype buttons = -1;
    bool defaultIsClose = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPalette boxPalette;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        if (!box->buttons().isEmpty())
            buttonText = box->buttons().first()->text();
        // Checks both that a default button exists and that it is the Close button.
        defaultIsClose = box->defaultButton() && box->defaultButton()->text() == u"Close";
        modality = box->windowModality();
        boxPalette = box->palette();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!manager.apply(QString()));

    QCOMPARE(title, S("Error"));
    QCOMPARE(text, S("Style '' not found"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QCOMPARE(buttonText, S("Close"));
    QVERIFY(defaultIsClose);
    QCOMPARE(modality, Qt::ApplicationModal);
    // Drawn in the theme in force.
    QCOMPARE(boxPalette.color(QPalette::Window),
             m_catalogue.find(S("Metropolis UI Dark"))->palette.color(QPalette::Window));
    QCOMPARE(manager.activeName(), S("Metropolis UI Dark"));
}

// Reapplying the active theme, in any letter case, must send no StyleChange or PaletteChange to a
// shown widget and must keep the same style object.
void TestThemeManager::reapplyingTheActiveThemeChangesNothing()
{
    ThemeManager &manager = ThemeManager::instance();
    QVERIFY(manager.apply(S("Ruby Graphite")));
    // Flushes events from the switch to Ruby Graphite so they are not counted later.
    QApplication::processEvents();
    const QStyle *style = QApplication::style();

    QLineEdit probe(S("text"));
    probe.show();
    // The probe's own show and polish events are processed before the counter is installed.
    QApplication::processEvents();
    StyleEventCounter counter;
    probe.installEventFilter(&counter);

    QVERIFY(manager.apply(S("ruby graphite")));
    QVERIFY(manager.apply(S("Ruby Graphite")));
    QApplication::processEvents();
    QCOMPARE(counter.count, 0);
    QCOMPARE(QApplication::style(), style);
    QVERIFY(m_reporter.messages.isEmpty());

    // The same holds for the system look.
    QVERIFY(manager.apply(S("Windows")));
    QApplication::processEvents();
    // Resets the count after the deliberate switch to Windows, so only the repeated "windows"
    // apply is measured.
    counter.count = 0;
    style = QApplication::style();
    QVERIFY(manager.apply(S("windows")));
    QApplication::processEvents();
    QCOMPARE(counter.count, 0);
    QCOMPARE(QApplication::style(), style);
}

void TestThemeManager::systemLookIsRestoredExactly()
{
    ThemeManager &manager = ThemeManager::instance();
    // Carbon's palette differs from the start palette and it has a sheet, so the return to Windows
    // is checked against a real change.
    QVERIFY(manager.apply(S("Carbon")));
    QVERIFY(!samePalette(QApplication::palette(), m_startPalette));
    QVERIFY(!qApp->styleSheet().isEmpty());

    QVERIFY(manager.apply(S("Windows")));
    QCOMPARE(manager.activeName(), S("Windows"));
    QVERIFY(!manager.carriedThemeActive());
    QCOMPARE(QApplication::style()->name(), m_startStyleName);
    QVERIFY(samePalette(QApplication::palette(), m_startPalette));
    QVERIFY(qApp->styleSheet().isEmpty());
    // Already on the widgets, before any event is processed.
    QCOMPARE(m_window->palette().color(QPalette::Window), m_startPalette.color(QPalette::Window));
}

// Restyling through two themes and back must keep widget state and focus. For example, the
// selection starts at 3 with length 6 in "C:\routes.csv", and it must still read "routes" after
// each apply.
void TestThemeManager::restyleKeepsContentsAndFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox;
    combo->addItems({S("Driving"), S("Walking"), S("Bicycling")});
    combo->setCurrentIndex(2);
    auto *edit = new QLineEdit(S("C:\\routes.csv"));
    auto *list = new QListWidget;
    list->addItems({S("one"), S("two"), S("three")});
    list->setCurrentRow(1);
    auto *label = new QLabel(S("12 addresses to be processed"));
    layout->addWidget(combo);
    layout->addWidget(edit);
    layout->addWidget(list);
    layout->addWidget(label);
    window.show();
    window.activateWindow();
    // The window must be active for setFocus to make the line edit the application's focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->setSelection(3, 6);
    QCOMPARE(QApplication::focusWidget(), edit);

    // Counts over all three applies; any emission means a restyle reset the combo box.
    QSignalSpy comboChanges(combo, &QComboBox::currentIndexChanged);
    for (const QString &name : {S("Carbon"), S("Metropolis UI Blue"), S("Windows")}) {
        QVERIFY(ThemeManager::instance().apply(name));
        QApplication::processEvents();
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(edit->text(), S("C:\\routes.csv"));
        QCOMPARE(edit->selectionStart(), 3);
        QCOMPARE(edit->selectedText(), S("routes"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(label->text(), S("12 addresses to be processed"));
        QCOMPARE(QApplication::focusWidget(), edit);
    }
    QCOMPARE(comboChanges.count(), 0);
}

// The dialog is never shown, and its palette is read without processing events. The theme must
// therefore reach unshown widgets at the moment apply returns.
void TestThemeManager::windowNotYetShownIsRestyledAtOnce()
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    QVERIFY(!dialog.isVisible());

    QVERIFY(ThemeManager::instance().apply(S("Metropolis UI Green")));
    // The reference points into m_catalogue, which outlives the test.
    const QPalette &green = m_catalogue.find(S("Metropolis UI Green"))->palette;
    QCOMPARE(dialog.palette().color(QPalette::Window), green.color(QPalette::Window));
    QCOMPARE(edit->palette().color(QPalette::Base), green.color(QPalette::Base));

    QVERIFY(ThemeManager::instance().apply(S("Tablet Dark")));
    const QPalette &dark = m_catalogue.find(S("Tablet Dark"))->palette;
    QCOMPARE(dialog.palette().color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(edit->palette().color(QPalette::Text), dark.color(QPalette::Text));

    QVERIFY(ThemeManager::instance().apply(S("Windows")));
    QCOMPARE(dialog.palette().color(QPalette::Window), m_startPalette.color(QPalette::Window));
    QCOMPARE(edit->palette().color(QPalette::Base), m_startPalette.color(QPalette::Base));
}

void TestThemeManager::everyThemeApplies_data()
{
    QTest::addColumn<QString>("name");
    // One row per catalogue theme, named after the theme.
    for (const Theme &theme : m_catalogue.themes())
        QTest::newRow(qPrintable(theme.name)) << theme.name;
}

void TestThemeManager::everyThemeApplies()
{
    QFETCH(QString, name);
    const Theme *theme = m_catalogue.find(name);
    QVERIFY(theme);
    // The style must exist here: otherwise the theme would silently fall back to Fusion.
    QVERIFY(QStyleFactory::keys().contains(theme->styleName, Qt::CaseInsensitive));
    // Qt only warns about a sheet it cannot parse; here that fails the test.
    QTest::failOnWarning(QRegularExpression(S("style ?sheet"), QRegularExpression::CaseInsensitiveOption));

    QVERIFY(ThemeManager::instance().apply(name));
    QCOMPARE(ThemeManager::instance().activeName(), name);
    QVERIFY(samePalette(QApplication::palette(), theme->palette));
    QCOMPARE(qApp->styleSheet(), theme->styleSheet);
    // Grabs the window that has been shown since initTestCase. The pixel at (1, 1) must be the
    // theme's Window colour, which shows the palette actually reached the painted widgets.
    const QImage picture = m_window->grab().toImage();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.pixelColor(1, 1), theme->palette.color(QPalette::Window));
}

void TestThemeManager::linksFollowTheTheme()
{
    QLabel label(S("<a href=\"https://example.com/\">a link to follow</a>"));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    // Carbon and Glow are carried themes; Windows checks that the system link colour comes back.
    for (const QString &name : {S("Carbon"), S("Glow"), S("Windows")}) {
        QVERIFY(ThemeManager::instance().apply(name));
        QApplication::processEvents();
        // For the system look the colour comes from the start palette, not from the catalogue.
        const QColor link = name == u"Windows" ? m_startPalette.color(QPalette::Link)
                                               : m_catalogue.find(name)->palette.color(QPalette::Link);
        // The underline is drawn in the link colour itself.
        const QImage picture = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        bool found = false;
        // Both loops stop at the first pixel that exactly equals the link colour.
        for (int y = 0; y < picture.height() && !found; ++y) {
            for (int x = 0; x < picture.width() && !found; ++x)
                found = picture.pixelColor(x, y) == link;
        }
        QVERIFY2(found, qPrintable(name + u": no pixel in " + link.name()));
    }
}

void TestThemeManager::textReadsOnTabPages_data()
{
    QTest::addColumn<QString>("name");
    for (const Theme &theme : m_catalogue.themes())
        QTest::newRow(qPrintable(theme.name)) << theme.name;
}

// Labels and group box titles stand on a tab page, which Fusion paints in a colour of its
// own, worked out from Button: the window's text must read on that colour, not only on
// Window.
void TestThemeManager::textReadsOnTabPages()
{
    QFETCH(QString, name);
    const Theme *theme = m_catalogue.find(name);
    QVERIFY(theme);
    QVERIFY(ThemeManager::instance().apply(name));
    auto *tabs = m_window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    // The empty Settings page leaves nothing drawn over its centre, so that pixel is the page
    // colour.
    tabs->setCurrentIndex(1); // an empty page
    QApplication::processEvents();
    QWidget *page = tabs->currentWidget();
    // The page centre is mapped into the tab widget's coordinates, because the picture is of the
    // whole tab widget.
    const QColor pageColour = tabs->grab().toImage().pixelColor(page->mapTo(tabs, page->rect().center()));
    // Goes back to the Routes page, which the other tests grab.
    tabs->setCurrentIndex(0);

    // A text colour to check, its label for the failure message, and the lowest ratio it may have
    // against the page. Disabled text gets the lower minimum.
    struct Text {
        const char *what;
        QColor colour;
        double minimum;
    };
    QList<Text> texts = {
        {"WindowText", theme->palette.color(QPalette::Active, QPalette::WindowText), 4.5},
        {"Inactive WindowText", theme->palette.color(QPalette::Inactive, QPalette::WindowText), 4.5},
        {"Disabled WindowText", theme->palette.color(QPalette::Disabled, QPalette::WindowText), 2.5},
    };
    // Captures the first six-digit hex colour inside a QGroupBox::title rule; "QGroupBox::title {
    // color: #123456; }" yields "#123456". A title given in three-digit or named form is not
    // matched and so goes unchecked.
    const QRegularExpression title(S("QGroupBox::title\\s*\\{[^}]*\\bcolor\\s*:\\s*(#[0-9a-fA-F]{6})"));
    const QRegularExpressionMatch titleColour = title.match(theme->styleSheet);
    if (titleColour.hasMatch())
        texts.append({"group box title", QColor::fromString(titleColour.captured(1)), 4.5});

    for (const Text &text : texts) {
        const double ratio = contrastRatio(text.colour, pageColour);
        // On failure, reports the text, both colours and the ratio to two decimal places.
        QVERIFY2(ratio >= text.minimum,
                 qPrintable(QStringLiteral("%1 %2 on the page's %3: %4:1")
                                .arg(QLatin1String(text.what), text.colour.name(), pageColour.name())
                                .arg(ratio, 0, 'f', 2)));
    }
}

void TestThemeManager::listTextReads_data()
{
    QTest::addColumn<QString>("name");
    for (const Theme &theme : m_catalogue.themes())
        QTest::newRow(qPrintable(theme.name)) << theme.name;
    // The system look is added as a row of its own.
    QTest::newRow("Windows") << S("Windows");
}

// A drop-down list's text, closed and in its open pop-up, as it is drawn: the pop-up draws
// its entries with the menus' palette, which a theme may give a window colour its edits'
// text does not read on.
void TestThemeManager::listTextReads()
{
    QFETCH(QString, name);
    QVERIFY(ThemeManager::instance().apply(name));
    auto *list = m_window->findChild<QComboBox *>(S("list"));
    QVERIFY(list);
    // Index 0 is current, so entry 1 ("Walking") is drawn plain in the open list.
    list->setCurrentIndex(0);
    QApplication::processEvents();

    // Closed: the entry's text on the list's face, between the frame and the arrow.
    const QImage closed = list->grab().toImage();
    // Starts 6 pixels from the left and 4 from the top and spans half the width. With the fixed
    // width of 200 that is 100 pixels, ending before the sample point and the arrow.
    const QRect face(6, 4, list->width() / 2, list->height() - 8);
    // The background is sampled at two thirds of the width (133 of 200) and mid-height, between
    // the text and the arrow.
    const double closedRatio = drawnContrast(closed, face, QPoint(list->width() * 2 / 3, list->height() / 2));
    QVERIFY2(closedRatio >= 4.5, qPrintable(S("closed: %1:1").arg(closedRatio, 0, 'f', 2)));

    // Open: an entry that is not the current one, so drawn plain.
    list->showPopup();
    QApplication::processEvents();
    QAbstractItemView *view = list->view();
    QVERIFY(view->isVisible());
    const QImage open = view->viewport()->grab().toImage();
    // Clipped to the grabbed image, so every pixel read lies inside it.
    const QRect entry = view->visualRect(view->model()->index(1, 0)).intersected(open.rect());
    // Hidden before the check, so a failed check does not leave the pop-up open for the next row.
    list->hidePopup();
    // The text area is inset 2 pixels left and 1 top and bottom and takes the left half of the
    // entry. The background is sampled 3 pixels in from the entry's right edge.
    const QRect text(entry.left() + 2, entry.top() + 1, entry.width() / 2, entry.height() - 2);
    const double openRatio = drawnContrast(open, text, QPoint(entry.right() - 3, entry.center().y()));
    QVERIFY2(openRatio >= 4.5, qPrintable(S("open: %1:1").arg(openRatio, 0, 'f', 2)));
}

// Creates the application and runs the private slots in order. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestThemeManager)
#include "test_theme_manager.moc"
