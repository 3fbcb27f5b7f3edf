/*
 * Maps locale names and the locale environment variables to an interface-language index, which is
 * a code's position in a fixed list of seven.
 */
#include "cli/LocaleLanguage.h"

#include <QStringList>

#include "i18n/Language.h"

namespace trajetix::cli {

std::optional<int> languageOfLocaleName(const QString &name)
{
    // language[_territory][.codeset][@modifier]; a "-" also separates a territory ("pt-BR").
    qsizetype end = 0;
    // The scan stops at the first separator, so "zh_CN@x" gives "zh" and "pt-BR" gives "pt"; a
    // name with no separator is taken whole.
    while (end < name.size() && name.at(end) != u'_' && name.at(end) != u'-' && name.at(end) != u'.' &&
           name.at(end) != u'@')
        ++end;
    static const QStringList codes{QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("es"),
                                   QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("uk"),
                                   QStringLiteral("zh")};
    // Matching ignores case, so "DE" is German; the position in codes is the returned language,
    // and an unlisted code gives -1.
    const qsizetype index = codes.indexOf(name.left(end).toLower());
    if (index < 0)
        return std::nullopt;
    return int(index);
}

int languageFromEnvironment(const QProcessEnvironment &environment)
{
    const QStringList preferred =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    // Entries of LANGUAGE that name no known language are skipped, and the next entry is tried.
    for (const QString &entry : preferred) {
        if (const std::optional<int> language = languageOfLocaleName(entry))
            return *language;
    }
    for (const QString &variable :
         {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES"), QStringLiteral("LANG")}) {
        const QString value = environment.value(variable);
        // A value such as "C.UTF-8" counts as unset, so the next variable is tried.
        if (value.isEmpty() || value == u"C" || value == u"POSIX" || value.startsWith(u"C.") ||
            value.startsWith(u"POSIX."))
            continue;
        // The locale of messages is this one, whichever language it names.
        return languageOfLocaleName(value).value_or(Portuguese);
    }
    return Portuguese;
}

} // namespace trajetix::cli
