// The entries of the language list in each language.
// Every text is kept exactly as the program shows or writes it, blanks included.
#include "i18n/Language.h"

#include <QLocale>

namespace trajetix {

// Row l is the list as written in language l, and column m is the name of language m; both count
// in Language enum order, so languageNames(German)[French] is "Französisch".
QStringList languageNames(int language)
{
    // The index must be 0..6; Q_ASSERT checks it only in builds without QT_NO_DEBUG, and nothing
    // else bounds the array read below.
    Q_ASSERT(isLanguageIndex(language));
    // Built once, on the first call, and kept until exit; C++ runs that construction once even if
    // two threads make the first call together.
    static const QStringList table[LanguageCount] = {
        {QStringLiteral("Português"), QStringLiteral("Inglês"), QStringLiteral("Espanhol"), QStringLiteral("Alemão"), QStringLiteral("Francês"), QStringLiteral("Ucraniano"), QStringLiteral("Chinês")},
        {QStringLiteral("Portuguese"), QStringLiteral("English"), QStringLiteral("Spanish"), QStringLiteral("German"), QStringLiteral("French"), QStringLiteral("Ukrainian"), QStringLiteral("Chinese")},
        {QStringLiteral("Portugués"), QStringLiteral("Inglés"), QStringLiteral("Español"), QStringLiteral("Alemán"), QStringLiteral("Francés"), QStringLiteral("Ucranio"), QStringLiteral("Chino")},
        {QStringLiteral("Portugiesisch"), QStringLiteral("Englisch"), QStringLiteral("Spanisch"), QStringLiteral("Deutsch"), QStringLiteral("Französisch"), QStringLiteral("Ukrainisch"), QStringLiteral("Chinesisch")},
        {QStringLiteral("Portugais"), QStringLiteral("Anglais"), QStringLiteral("Espagnol"), QStringLiteral("Allemand"), QStringLiteral("Français"), QStringLiteral("Ukrainien"), QStringLiteral("Chinois")},
        {QStringLiteral("португальська"), QStringLiteral("англійська"), QStringLiteral("іспанська"), QStringLiteral("німецька"), QStringLiteral("французький"), QStringLiteral("український"), QStringLiteral("китайський")},
        {QStringLiteral("葡萄牙语"), QStringLiteral("英语"), QStringLiteral("西班牙语"), QStringLiteral("德语"), QStringLiteral("法语"), QStringLiteral("乌克兰"), QStringLiteral("中国人")},
    };
    // Returned by value, but Qt's implicit sharing lets the copy use the table's data until the
    // caller changes it.
    return table[language];
}

// Each language gets one fixed country, so decimals follow it: toString(0.5) reads "0,5" for
// German and "0.5" for English.
QLocale interfaceLocale(int language)
{
    Q_ASSERT(isLanguageIndex(language));
    static const QLocale locales[LanguageCount] = {
        QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::Spanish, QLocale::Spain),     QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),     QLocale(QLocale::Ukrainian, QLocale::Ukraine),
        QLocale(QLocale::Chinese, QLocale::China),
    };
    return locales[language];
}

} // namespace trajetix
