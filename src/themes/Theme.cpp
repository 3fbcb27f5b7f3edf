/*
 * Turns one theme's JSON data into a Theme, refusing the whole theme at the first fault and
 * setting the error text. parseTheme checks the document, the name and the style, then reads the
 * Active, Inactive and Disabled groups through readGroup. readGroup demands every palette role as
 * a hex colour and rejects any key that is not a role. The style sheet is read last. fail stores
 * the text and returns false, so readGroup can return its result directly.
 */
#include "themes/Theme.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace trajetix {

namespace {

// error may be null, in which case the message is dropped.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// A colour is "#rrggbb" or "#aarrggbb"; named colours are refused so that every theme
// file says exactly what it draws with.
bool readColour(const QJsonValue &value, QColor *colour)
{
    const QString text = value.toString();
    // The form is checked before parsing: only a leading '#' with 7 or 9 characters passes. Names
    // such as "red" and short "#rgb" are refused, and isValid then rejects non-hex digits.
    if (!text.startsWith(u'#') || (text.size() != 7 && text.size() != 9))
        return false;
    *colour = QColor::fromString(text);
    return colour->isValid();
}

bool readGroup(const QJsonObject &palette, QPalette::ColorGroup group, QPalette *out, QString *error)
{
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    // Group and role names are Qt's enum keys, so the JSON keys read like "Active" and
    // "WindowText".
    const QString groupName = QString::fromLatin1(groups.valueToKey(group));
    const QJsonValue groupValue = palette.value(groupName);
    if (!groupValue.isObject())
        return fail(error, u"palette has no group " + groupName);
    const QJsonObject colours = groupValue.toObject();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        // NoRole lies inside 0..NColorRoles, but it is neither required nor set.
        if (role == QPalette::NoRole)
            continue;
        const QString roleName = QString::fromLatin1(roles.valueToKey(role));
        if (!colours.contains(roleName))
            return fail(error, groupName + u" lacks the role " + roleName);
        QColor colour;
        if (!readColour(colours.value(roleName), &colour))
            return fail(error, groupName + u'.' + roleName + u" is not a colour of the form #rrggbb");
        out->setColor(group, QPalette::ColorRole(role), colour);
    }
    // A second pass catches keys beyond the roles. keyToValue accepts NoRole and NColorRoles as
    // enum keys, so those two are refused by name.
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        bool known = false;
        roles.keyToValue(it.key().toLatin1().constData(), &known);
        if (!known || it.key() == u"NoRole" || it.key() == u"NColorRoles")
            return fail(error, groupName + u" has the unknown role " + it.key());
    }
    return true;
}

} // namespace

std::optional<Theme> parseTheme(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        fail(error,
             u"not JSON: " + parseError.errorString() + u" at offset " + QString::number(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        fail(error, QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject root = document.object();

    Theme theme;
    theme.name = root.value(u"name").toString();
    // " Dark" and "Dark " fail the second test; "   " and a missing name fail the first.
    if (theme.name.trimmed().isEmpty() || theme.name != theme.name.trimmed()) {
        fail(error, QStringLiteral("name missing, empty or with blanks at either end"));
        return std::nullopt;
    }
    // toString gives the empty text for a missing or non-string value, so both count as a missing
    // style.
    theme.styleName = root.value(u"style").toString();
    if (theme.styleName.isEmpty()) {
        fail(error, QStringLiteral("style missing"));
        return std::nullopt;
    }

    const QJsonValue paletteValue = root.value(u"palette");
    if (!paletteValue.isObject()) {
        fail(error, QStringLiteral("palette missing"));
        return std::nullopt;
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Each group fills the same palette; a failure in any group drops the theme, partly filled
        // palette included.
        if (!readGroup(paletteValue.toObject(), group, &theme.palette, error))
            return std::nullopt;
    }

    // The sheet may be one string or, easier to read in the file, a list of lines.
    const QJsonValue sheet = root.value(u"styleSheet");
    if (sheet.isString()) {
        theme.styleSheet = sheet.toString();
    } else if (sheet.isArray()) {
        QStringList lines;
        for (const QJsonValue &line : sheet.toArray()) {
            if (!line.isString()) {
                fail(error, QStringLiteral("styleSheet holds a line that is not a string"));
                return std::nullopt;
            }
            lines << line.toString();
        }
        theme.styleSheet = lines.join(u'\n');
    } else if (!sheet.isUndefined() && !sheet.isNull()) {
        fail(error, QStringLiteral("styleSheet is neither a string nor a list of lines"));
        return std::nullopt;
    }
    return theme;
}

} // namespace trajetix
