/*
 * Checks the theme catalogue and the colour helpers it relies on. It covers the compiled-in
 * themes, contrastRatio and readableOn, the palette and style sheet contrast of every carried
 * theme, how far apart themes are, case-insensitive find, parseTheme on good and bad input, and
 * catalogues read from a folder. Most checks are data-driven: each `_data` slot adds QTest rows
 * that the slot of the same name fetches column by column. The helpers validTheme, withRole and
 * json build the JSON that parseTheme and the folder tests read.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/TestFiles.h"
#include "themes/Contrast.h"
#include "themes/Theme.h"
#include "themes/ThemeCatalogue.h"

using namespace trajetix;

// Shorthand for QStringLiteral, used to keep the data rows to one line each.
#define S(text) QStringLiteral(text)

namespace {

// Written out here rather than taken from Qt's enum, so that a role the loader forgets
// shows up as a missing entry.
const char *const roleNames[] = {
    "WindowText",  "Button",        "Light",       "Midlight",        "Dark",
    "Mid",         "Text",          "BrightText",  "ButtonText",      "Base",
    "Window",      "Shadow",        "Highlight",   "HighlightedText", "Link",
    "LinkVisited", "AlternateBase", "ToolTipBase", "ToolTipText",     "PlaceholderText"};
// validTheme and the embedded-item check walk the groups in this order, so validTheme's window
// shades rise Active, Inactive, Disabled.
const char *const groupNames[] = {"Active", "Inactive", "Disabled"};

// Resource item and the theme name its data must carry.
struct EmbeddedItem {
    // Base name of the resource under ":/themes/", without ".json".
    const char *item;
    // The exact theme name the file must carry; the catalogue's names must equal this set, neither
    // more nor fewer.
    const char *name;
};
// Built once on first call and shared by embeddedCatalogueLoadsCleanly and the per-item rows; a
// theme added to the resources without a row here makes the name comparison fail.
const QList<EmbeddedItem> &embeddedItems()
{
    static const QList<EmbeddedItem> items = {
        {"AMAKRITS", "Amakrits"},
        {"AMETHYSTKAMRI", "Amethyst Kamri"},
        {"AQUAGRAPHITE", "Aqua Graphite"},
        {"AQUALIGHTSLATE", "Aqua Light Slate"},
        {"AURIC", "Auric"},
        {"CARBON", "Carbon"},
        {"CHARCOALDARKSLATE", "Charcoal Dark Slate"},
        {"COBALTXEMEDIA", "Cobalt XEMedia"},
        {"CYANDUSK", "Cyan Dusk"},
        {"CYANNIGHT", "Cyan Night"},
        {"EMERALDLIGHTSLATE", "Emerald Light Slate"},
        {"GLOSSY", "Glossy"},
        {"GLOW", "Glow"},
        {"GOLDENGRAPHITE", "Golden Graphite"},
        {"ICEBERGCLASSICO", "Iceberg Classico"},
        {"LAVENDERCLASSICO", "Lavender Classico"},
        {"LIGHT", "Light"},
        {"LUNA", "Luna"},
        {"METROPOLISUIBLACK", "Metropolis UI Black"},
        {"METROPOLISUIBLUE", "Metropolis UI Blue"},
        {"METROPOLISUIDARK", "Metropolis UI Dark"},
        {"METROPOLISUIGREEN", "Metropolis UI Green"},
        {"OBSIDIAN", "Obsidian"},
        {"ONYXBLUE", "Onyx Blue"},
        {"RUBYGRAPHITE", "Ruby Graphite"},
        {"SAPPHIREKAMRI", "Sapphire Kamri"},
        {"SILVER", "Silver"},
        {"SKY", "Sky"},
        {"SLATECLASSICO", "Slate Classico"},
        {"SMOKEYQUARTZKAMRI", "Smokey Quartz Kamri"},
        {"TABLETDARK", "Tablet Dark"},
        {"TABLETLIGHT", "Tablet Light"},
        {"TURQUOISEGRAY", "Turquoise Gray"},
        {"WINDOWS", "Windows10"},
        {"WINDOWSBLUE", "Windows10 Blue"},
        {"WINDOWSDARK", "Windows10 Dark"},
        {"WINDOWSGREEN", "Windows10 Green"},
        {"WINDOWSPURPLE", "Windows10 Purple"},
        {"WINDOWSSLATEGRAY", "Windows10 SlateGray"},
    };
    return items;
}

// A complete, valid theme; each group gets its own window colour so that a mix-up of
// groups shows.
QJsonObject validTheme()
{
    QJsonObject palette;
    // Trace: the first group gets "#101010", then shade becomes 0x40 ("#404040") and 0x70
    // ("#707070"); arg pads to two hex digits, so values below 0x10 would still give six digits.
    int shade = 0x10;
    for (const char *group : groupNames) {
        QJsonObject colours;
        for (const char *role : roleNames)
            colours.insert(QLatin1String(role), QStringLiteral("#203040"));
        // Inserted after the role loop, so it replaces the "#203040" just set for Window.
        colours.insert(QStringLiteral("Window"),
                       QStringLiteral("#%1%1%1").arg(shade, 2, 16, QLatin1Char('0')));
        shade += 0x30;
        palette.insert(QLatin1String(group), colours);
    }
    return QJsonObject{{S("name"), S("Test Theme")}, {S("style"), S("Fusion")}, {S("palette"), palette}};
}

// The theme is taken by value and toObject returns copies, so each changed level must be inserted
// back up to the top; the caller's object stays as it was.
QJsonObject withRole(QJsonObject theme, const QString &group, const QString &role, const QJsonValue &value)
{
    QJsonObject palette = theme.value(u"palette").toObject();
    QJsonObject colours = palette.value(group).toObject();
    // An undefined value removes the role instead of setting it, which is how a row builds a group
    // that lacks one role.
    if (value.isUndefined())
        colours.remove(role);
    else
        colours.insert(role, value);
    palette.insert(group, colours);
    theme.insert(QStringLiteral("palette"), palette);
    return theme;
}

// Serialises to the bytes parseTheme and writeFile take.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

} // namespace

class TestThemeCatalogue : public QObject {
    Q_OBJECT
  private slots:
    void embeddedCatalogueLoadsCleanly();
    void embeddedItemCarriesItsName_data();
    void embeddedItemCarriesItsName();
    void contrastRatios_data();
    void contrastRatios();
    void readableOnReachesTheMinimum_data();
    void readableOnReachesTheMinimum();
    void contrast_data();
    void contrast();
    void sheetColoursContrast_data();
    void sheetColoursContrast();
    void themesAreDistinct();
    void findIgnoresCase();
    void parseReadsEveryGroup();
    void parseJoinsSheetLines();
    void parseRefuses_data();
    void parseRefuses();
    void folderIsReadAtFirstQuery();
    void duplicateAndBrokenFilesAreLeftOut();
};

// A catalogue built without a folder reads only the compiled-in themes; none may report a load
// error.
void TestThemeCatalogue::embeddedCatalogueLoadsCleanly()
{
    ThemeCatalogue catalogue;
    QCOMPARE(catalogue.loadErrors(), QStringList());
    QStringList names;
    for (const Theme &theme : catalogue.themes())
        names << theme.name;
    QStringList expected;
    for (const auto &item : embeddedItems())
        expected << QString::fromLatin1(item.name);
    // Both lists are sorted, so this checks the set of names and not the catalogue's order.
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void TestThemeCatalogue::embeddedItemCarriesItsName_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    // The resource item doubles as the row tag, so a failure names the file.
    for (const auto &item : embeddedItems())
        QTest::newRow(item.item) << QString::fromLatin1(item.item) << QString::fromLatin1(item.name);
}

// Reads the compiled-in file itself, not through the loader, so the check does not
// share the loader's faults.
void TestThemeCatalogue::embeddedItemCarriesItsName()
{
    QFETCH(QString, item);
    QFETCH(QString, name);

    // Opens the resource directly; the failure message shows the path that could not be opened.
    QFile file(u":/themes/" + item + u".json");
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError error;
    // A parse failure leaves an empty object; the next check reports it before any field is
    // compared.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(u"name").toString(), name);
    QCOMPARE(root.value(u"style").toString(), QStringLiteral("Fusion"));

    const QJsonObject palette = root.value(u"palette").toObject();
    for (const char *group : groupNames) {
        const QJsonObject colours = palette.value(QLatin1String(group)).toObject();
        for (const char *role : roleNames) {
            // A missing or non-string entry gives an empty string, which QColor::fromString
            // rejects, so absent roles fail here too.
            const QString value = colours.value(QLatin1String(role)).toString();
            QVERIFY2(
                QColor::fromString(value).isValid(),
                qPrintable(
                    QStringLiteral("%1.%2 = '%3'").arg(QLatin1String(group), QLatin1String(role), value)));
        }
    }

    // A fresh catalogue must find the name and record this very file as its source, so two
    // resources cannot swap names unnoticed.
    ThemeCatalogue catalogue;
    const Theme *theme = catalogue.find(name);
    QVERIFY(theme);
    QCOMPARE(QFileInfo(theme->source).fileName(), item + u".json");
}

// The ratio does not depend on argument order (both black/white rows give 21). The two grey rows
// fall just either side of the 4.5 minimum that the contrast table requires.
void TestThemeCatalogue::contrastRatios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x40, 0x80, 0xc0) << QColor(0x40, 0x80, 0xc0) << 1.0;
    // The lightest grey that reads on white, and the first that does not.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    QTest::newRow("pure green on black") << QColor(Qt::green) << QColor(Qt::black) << 15.3;
}

void TestThemeCatalogue::contrastRatios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The ratio is computed a second time only for the failure text; the tolerance of 0.01 lets
    // two-decimal expected values stand for the exact ratio.
    QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

// readableOn must return a colour that reaches the minimum against the background. It must return
// the design colour itself exactly when that colour already does, as the kept column says.
void TestThemeCatalogue::readableOnReachesTheMinimum_data()
{
    QTest::addColumn<QColor>("design");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("kept"); // the design colour reads as it is
    QTest::newRow("blue link on a light page")
        << QColor(0, 0, 255) << QColor(0xef, 0xef, 0xef) << 4.5 << true;
    // Pure blue reaches only about 2.4:1 even on pure black, so on #1b1b1b it must be lightened;
    // on #efefef it keeps well over 4.5 and is left alone.
    QTest::newRow("blue link on a dark page")
        << QColor(0, 0, 255) << QColor(0x1b, 0x1b, 0x1b) << 4.5 << false;
    QTest::newRow("green on a dark page") << QColor(0, 128, 0) << QColor(0x20, 0x20, 0x20) << 4.5 << false;
    QTest::newRow("green on a mid green") << QColor(0, 128, 0) << QColor(0x1e, 0x6a, 0x39) << 4.5 << false;
    QTest::newRow("dimmed text on white") << QColor(0xc0, 0xc0, 0xc0) << QColor(Qt::white) << 2.5 << false;
    QTest::newRow("grey on mid grey") << QColor(0x80, 0x80, 0x80) << QColor(0x76, 0x76, 0x76) << 4.5 << false;
}

void TestThemeCatalogue::readableOnReachesTheMinimum()
{
    QFETCH(QColor, design);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    QFETCH(bool, kept);
    const QColor readable = readableOn(design, background, minimum);
    QVERIFY2(contrastRatio(readable, background) >= minimum, qPrintable(readable.name()));
    // Equality is checked both ways: an unneeded change fails, and so does keeping a colour that
    // is too weak.
    QCOMPARE(readable == design, kept);
    // The same hue, only lighter or darker.
    if (design.hslSaturation() > 0 && readable.hslSaturation() > 0)
        QCOMPARE(readable.hslHue(), design.hslHue());
}

// One row per theme, colour pair and group. The foreground must reach the minimum ratio against
// the background, and a maximum of 0 means no upper bound.
void TestThemeCatalogue::contrast_data()
{
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    // Disabled text must also stay dimmer than enabled text (0 when that does not apply).
    QTest::addColumn<double>("maximum");

    // inDisabled marks the pairs that are also checked in the Disabled group, at the lower
    // minimum.
    struct Pair {
        QPalette::ColorRole foreground, background;
        const char *label;
        bool inDisabled;
    };
    const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window, "WindowText/Window", true},
        {QPalette::ButtonText, QPalette::Button, "ButtonText/Button", true},
        {QPalette::Text, QPalette::Base, "Text/Base", true},
        {QPalette::HighlightedText, QPalette::Highlight, "HighlightedText/Highlight", true},
        {QPalette::Text, QPalette::AlternateBase, "Text/AlternateBase", false},
        {QPalette::Link, QPalette::Window, "Link/Window", false},
        {QPalette::ToolTipText, QPalette::ToolTipBase, "ToolTipText/ToolTipBase", false},
    };
    // Pop-up menus and the lists a drop-down list opens draw their entries in Text on
    // Window, with the palette the theme manager gives them.
    const Pair popup = {QPalette::Text, QPalette::Window, "pop-up Text/Window", false};

    ThemeCatalogue catalogue;
    for (const Theme &theme : catalogue.themes()) {
        const QPalette &p = theme.palette;
        for (const Pair &pair : pairs) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                // The row tag joins theme, group and pair, so a failing row says exactly which
                // colours are too close.
                QTest::addRow("%s %s %s", qPrintable(theme.name),
                              group == QPalette::Active ? "Active" : "Inactive", pair.label)
                    << p.color(group, pair.foreground) << p.color(group, pair.background) << 4.5 << 0.0;
            }
            if (!pair.inDisabled)
                continue;
            // Disabled text is dimmer on purpose but stays legible: at least 2.5:1.
            const bool text = pair.foreground != QPalette::HighlightedText;
            QTest::addRow("%s Disabled %s", qPrintable(theme.name), pair.label)
                << p.color(QPalette::Disabled, pair.foreground)
                << p.color(QPalette::Disabled, pair.background) << 2.5
                << (text ? contrastRatio(p.color(QPalette::Active, pair.foreground),
                                         p.color(QPalette::Active, pair.background))
                         : 0.0);
        }
        // The pop-up palette is derived from the theme's palette by popupPalette, and its Text on
        // Window is held to the full 4.5 in Active and Inactive.
        const QPalette menus = popupPalette(p);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QTest::addRow("%s %s %s", qPrintable(theme.name),
                          group == QPalette::Active ? "Active" : "Inactive", popup.label)
                << menus.color(group, popup.foreground) << menus.color(group, popup.background) << 4.5 << 0.0;
        }
    }
}

void TestThemeCatalogue::contrast()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    const double ratio = contrastRatio(foreground, background);
    // Gives colours and ratio to two decimals, e.g. "#777777 on #ffffff: 4.48:1".
    const QByteArray detail = QStringLiteral("%1 on %2: %3:1")
                                  .arg(foreground.name(), background.name())
                                  .arg(ratio, 0, 'f', 2)
                                  .toLatin1();
    QVERIFY2(ratio >= minimum, detail.constData());
    // Strictly below: disabled text exactly as strong as enabled text fails.
    if (maximum > 0)
        QVERIFY2(ratio < maximum, QByteArray("no dimmer than enabled text, " + detail).constData());
}

// Where a sheet gives push buttons (or group box titles) colours of their own, their text
// must read as well as the palette's, in every state the sheet names.
void TestThemeCatalogue::sheetColoursContrast_data()
{
    // The rows go to sheetColoursContrast, which needs a valid foreground and the given minimum
    // ratio.
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");

    // Takes a selector list up to "{" and a body up to the next "}"; nested braces are not
    // handled.
    const QRegularExpression blockPattern(S("([^{}]+)\\{([^}]*)\\}"));
    // Only lower-case property names ending in ";" are read, so a last property without a
    // semicolon is not seen.
    const QRegularExpression propertyPattern(S("([a-z-]+)\\s*:\\s*([^;]+);"));
    // Only six-digit hex colours are collected; other colour notations yield nothing here.
    const QRegularExpression colourPattern(S("#[0-9a-fA-F]{6}\\b"));
    // Returns every colour in the value, in order, so a gradient's stops all come back.
    auto colours = [&](const QString &value) {
        QList<QColor> found;
        for (const QRegularExpressionMatch &m : colourPattern.globalMatch(value))
            found << QColor::fromString(m.captured());
        return found;
    };

    ThemeCatalogue catalogue;
    for (const Theme &theme : catalogue.themes()) {
        // selector state ("", ":hover", ...) -> property -> value
        QMap<QString, QMap<QString, QString>> buttons;
        // Each block's properties are applied to every selector in its comma-separated list.
        for (const QRegularExpressionMatch &block : blockPattern.globalMatch(theme.styleSheet)) {
            QMap<QString, QString> properties;
            for (const QRegularExpressionMatch &p : propertyPattern.globalMatch(block.captured(2)))
                properties.insert(p.captured(1), p.captured(2).trimmed());
            for (QString selector : block.captured(1).split(u',')) {
                selector = selector.trimmed();
                if (selector == u"QGroupBox::title" && properties.contains(S("color"))) {
                    // value(0) gives an invalid colour when the title colour has no hex value, and
                    // sheetColoursContrast then fails on isValid.
                    QTest::addRow("%s group box title", qPrintable(theme.name))
                        << colours(properties.value(S("color"))).value(0)
                        << theme.palette.color(QPalette::Window) << 4.5;
                } else if (selector.startsWith(u"QPushButton")) {
                    // "QPushButton" has 11 characters, so the key is the state part: "" for the
                    // plain button, ":hover", ":disabled" and so on. A later block for the same
                    // state overrides earlier properties.
                    QMap<QString, QString> &state = buttons[selector.mid(11)];
                    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                        state.insert(it.key(), it.value());
                }
            }
        }
        // Each state is read as the plain button's properties with its own laid on top; the plain
        // state itself comes out unchanged.
        const QMap<QString, QString> plain = buttons.value(QString());
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
            QMap<QString, QString> effective = plain;
            for (auto p = it.value().cbegin(); p != it.value().cend(); ++p) {
                // background and background-color count as one fill: a state that sets either
                // drops both inherited ones. Trace: plain {color #fff, background-color #333} with
                // ":hover" {background #444} gives text #fff on #444 alone.
                if (p.key() == u"background" || p.key() == u"background-color") {
                    effective.remove(S("background"));
                    effective.remove(S("background-color"));
                }
                effective.insert(p.key(), p.value());
            }
            // Only the first text colour is used, but each fill colour found gets its own row.
            const QList<QColor> text = colours(effective.value(S("color")));
            const QList<QColor> fills =
                colours(effective.value(S("background")) + effective.value(S("background-color")));
            if (text.isEmpty() || fills.isEmpty())
                continue; // drawn from the palette, covered by the contrast table
            // The disabled state is held to the same 2.5 as disabled palette text.
            const bool disabled = it.key() == u":disabled";
            for (const QColor &fill : fills) {
                QTest::addRow("%s button%s on %s", qPrintable(theme.name), qPrintable(it.key()),
                              qPrintable(fill.name()))
                    << text.first() << fill << (disabled ? 2.5 : 4.5);
            }
        }
    }
}

void TestThemeCatalogue::sheetColoursContrast()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    // Guards the group box rows, where no hex colour may have been found.
    QVERIFY(foreground.isValid());
    const double ratio = contrastRatio(foreground, background);
    QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                              .arg(foreground.name(), background.name())
                                              .arg(ratio, 0, 'f', 2)));
}

// Two themes look alike when their window, button and highlight colours are all close.
void TestThemeCatalogue::themesAreDistinct()
{
    // Distance is the largest single channel difference, e.g. (10,200,30) against (40,190,30)
    // gives 30.
    auto distance = [](const QColor &a, const QColor &b) {
        return std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    ThemeCatalogue catalogue;
    const QList<Theme> &themes = catalogue.themes();
    // At least two themes are needed, or the pair loop below would check nothing.
    QVERIFY(themes.size() > 1);
    for (int i = 0; i < themes.size(); ++i) {
        // Starting at i + 1 checks each unordered pair once.
        for (int j = i + 1; j < themes.size(); ++j) {
            const QPalette &a = themes[i].palette, &b = themes[j].palette;
            // The largest of the three role distances; a pair passes when any one role differs by
            // 24 or more in some channel.
            const int apart =
                std::max({distance(a.color(QPalette::Window), b.color(QPalette::Window)),
                          distance(a.color(QPalette::Button), b.color(QPalette::Button)),
                          distance(a.color(QPalette::Highlight), b.color(QPalette::Highlight))});
            QVERIFY2(apart >= 24, qPrintable(themes[i].name + u" and " + themes[j].name + u" look alike"));
        }
    }
}

// Matching ignores case but must cover the whole name: a prefix and the empty string find nothing.
void TestThemeCatalogue::findIgnoresCase()
{
    ThemeCatalogue catalogue;
    for (const QString &name : {QStringLiteral("windows10 dark"), QStringLiteral("WINDOWS10 DARK"),
                                QStringLiteral("Windows10 Dark")}) {
        const Theme *theme = catalogue.find(name);
        QVERIFY2(theme, qPrintable(name));
        QCOMPARE(theme->name, QStringLiteral("Windows10 Dark"));
    }
    QVERIFY(!catalogue.find(QStringLiteral("Windows10 Dar")));
    QVERIFY(!catalogue.find(QString()));
    // The system look is not a carried theme.
    QVERIFY(!catalogue.find(QStringLiteral("Windows")));
}

void TestThemeCatalogue::parseReadsEveryGroup()
{
    QString error;
    // parseTheme returns an empty optional on failure and puts the reason in error.
    const std::optional<Theme> theme = parseTheme(json(validTheme()), &error);
    QVERIFY2(theme, qPrintable(error));
    QCOMPARE(theme->name, QStringLiteral("Test Theme"));
    QCOMPARE(theme->styleName, QStringLiteral("Fusion"));
    // The three window colours prove each group was read into its own palette group and not copied
    // from another.
    QCOMPARE(theme->palette.color(QPalette::Active, QPalette::Window), QColor(0x10, 0x10, 0x10));
    QCOMPARE(theme->palette.color(QPalette::Inactive, QPalette::Window), QColor(0x40, 0x40, 0x40));
    QCOMPARE(theme->palette.color(QPalette::Disabled, QPalette::Window), QColor(0x70, 0x70, 0x70));
    // The last role of the last group was read too.
    QCOMPARE(theme->palette.color(QPalette::Disabled, QPalette::PlaceholderText), QColor(0x20, 0x30, 0x40));
    // A theme without a styleSheet key gets an empty sheet.
    QVERIFY(theme->styleSheet.isEmpty());
}

// The array form is joined with "\n" and no trailing newline; a plain string is taken as it is.
void TestThemeCatalogue::parseJoinsSheetLines()
{
    QJsonObject object = validTheme();
    object.insert(QStringLiteral("styleSheet"),
                  QJsonArray{S("QPushButton {"), S("    color: #ffffff;"), S("}")});
    std::optional<Theme> theme = parseTheme(json(object));
    QVERIFY(theme);
    QCOMPARE(theme->styleSheet, QStringLiteral("QPushButton {\n    color: #ffffff;\n}"));

    object.insert(QStringLiteral("styleSheet"), QStringLiteral("QLabel { color: red; }"));
    theme = parseTheme(json(object));
    QVERIFY(theme);
    QCOMPARE(theme->styleSheet, QStringLiteral("QLabel { color: red; }"));
}

// Each row gives the input bytes and a piece of text the error must contain.
void TestThemeCatalogue::parseRefuses_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");

    const QJsonObject valid = validTheme();
    // Both lambdas copy valid, so each row changes one thing only.
    auto without = [&](const char *key) {
        QJsonObject object = valid;
        object.remove(QLatin1String(key));
        return json(object);
    };
    auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject object = valid;
        object.insert(QLatin1String(key), value);
        return json(object);
    };
    // Removes a whole group rather than a single role, to check that every group is required.
    QJsonObject noDisabled = valid;
    QJsonObject palette = noDisabled.value(u"palette").toObject();
    palette.remove(QStringLiteral("Disabled"));
    noDisabled.insert(QStringLiteral("palette"), palette);

    QTest::newRow("not JSON") << QByteArray("{\"name\": ") << S("not JSON");
    QTest::newRow("array") << QByteArray("[]") << S("not a JSON object");
    QTest::newRow("no name") << without("name") << S("name");
    QTest::newRow("blank name") << with("name", S("   ")) << S("name");
    // Names must already be trimmed: a trailing blank is refused, not stripped.
    QTest::newRow("name with trailing blank") << with("name", S("Carbon ")) << S("name");
    QTest::newRow("no style") << without("style") << S("style");
    QTest::newRow("no palette") << without("palette") << S("palette");
    QTest::newRow("no disabled group") << json(noDisabled) << S("Disabled");
    QTest::newRow("inactive link missing")
        << json(withRole(valid, S("Inactive"), S("Link"), QJsonValue::Undefined))
        << S("Inactive lacks the role Link");
    QTest::newRow("named colour") << json(withRole(valid, S("Active"), S("Window"), S("red")))
                                  << S("Active.Window");
    QTest::newRow("short colour") << json(withRole(valid, S("Active"), S("Base"), S("#12345")))
                                  << S("Active.Base");
    QTest::newRow("not hex") << json(withRole(valid, S("Disabled"), S("Text"), S("#12345g")))
                             << S("Disabled.Text");
    // A colour must be a string; a number is refused and the error names the group and role.
    QTest::newRow("colour as number") << json(withRole(valid, S("Active"), S("Mid"), 42)) << S("Active.Mid");
    QTest::newRow("unknown role") << json(withRole(valid, S("Active"), S("Accent"), S("#000000")))
                                  << S("Accent");
    // NoRole is refused even though it is a value of Qt's role enum.
    QTest::newRow("NoRole") << json(withRole(valid, S("Active"), S("NoRole"), S("#000000"))) << S("NoRole");
    // styleSheet must be a string or an array of strings; one non-string line refuses the whole
    // theme.
    QTest::newRow("sheet a number") << with("styleSheet", 3) << S("styleSheet");
    QTest::newRow("sheet line a number")
        << with("styleSheet", QJsonArray{S("QLabel {"), 1, S("}")}) << S("styleSheet");
}

void TestThemeCatalogue::parseRefuses()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!parseTheme(data, &error));
    // Containment rather than equality, so the error may add detail around the reason.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestThemeCatalogue::folderIsReadAtFirstQuery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Built on an empty folder: the file written after construction is still found, so the folder
    // is read at the first query, not in the constructor.
    ThemeCatalogue catalogue(dir.path());
    writeFile(dir.filePath(QStringLiteral("ANY.json")), json(validTheme()));
    QVERIFY(catalogue.find(QStringLiteral("test theme")));
    // Known from then on: later files are not picked up.
    QJsonObject other = validTheme();
    other.insert(QStringLiteral("name"), QStringLiteral("Later"));
    writeFile(dir.filePath(QStringLiteral("LATER.json")), json(other));
    QVERIFY(!catalogue.find(QStringLiteral("Later")));
    // Only the file present at the first query counts.
    QCOMPARE(catalogue.themes().size(), 1);
}

// Files are read in name order (A to E); the expected themes and errors below follow that order.
void TestThemeCatalogue::duplicateAndBrokenFilesAreLeftOut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QJsonObject first = validTheme();
    first.insert(QStringLiteral("name"), QStringLiteral("Ocean"));
    QJsonObject second = validTheme();
    second.insert(QStringLiteral("name"), QStringLiteral("OCEAN"));
    writeFile(dir.filePath(QStringLiteral("A.json")), json(first));
    writeFile(dir.filePath(QStringLiteral("B.json")), json(second));
    writeFile(dir.filePath(QStringLiteral("C.json")), QByteArray("{ broken"));
    writeFile(dir.filePath(QStringLiteral("D.json")), json(validTheme()));
    writeFile(dir.filePath(QStringLiteral("notes.txt")), QByteArray("not a theme"));
    QJsonObject system = validTheme();
    system.insert(QStringLiteral("name"), QStringLiteral("windows"));
    writeFile(dir.filePath(QStringLiteral("E.json")), json(system));

    // Built after the files exist, and the first themes() call reads them.
    ThemeCatalogue catalogue(dir.path());
    // Only A ("Ocean") and D ("Test Theme") are kept; notes.txt is skipped without an error, since
    // only three errors are expected.
    QCOMPARE(catalogue.themes().size(), 2);
    QCOMPARE(catalogue.themes().at(0).name, QStringLiteral("Ocean"));
    QCOMPARE(catalogue.themes().at(1).name, QStringLiteral("Test Theme"));
    const QStringList errors = catalogue.loadErrors();
    QCOMPARE(errors.size(), 3);
    // Names that differ only in case count as duplicates: the later file B is refused, and its
    // error names A, which holds the name.
    QVERIFY2(errors.at(0).startsWith(u"B.json: ") && errors.at(0).contains(u"A.json"),
             qPrintable(errors.at(0)));
    QVERIFY2(errors.at(1).startsWith(u"C.json: not JSON"), qPrintable(errors.at(1)));
    // The lower-case "windows" is refused as the name of the system look, so that check ignores
    // case too.
    QVERIFY2(errors.at(2).startsWith(u"E.json: ") && errors.at(2).contains(u"system look"),
             qPrintable(errors.at(2)));
}

// Creates main, which builds the application object and runs every private slot in declaration
// order; the moc include is needed because the class is declared in this file.
QTEST_MAIN(TestThemeCatalogue)
#include "test_theme_catalogue.moc"
