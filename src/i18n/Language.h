#pragma once

#include <QLocale>
#include <QStringList>

namespace trajetix {

// Interface languages by index: the position in the language list, the column of
// every text table and the number of the flag picture.
enum Language { Portuguese, English, Spanish, German, French, Ukrainian, Chinese };
constexpr int LanguageCount = 7;

constexpr bool isLanguageIndex(int language)
{
    return language >= 0 && language < LanguageCount;
}

// The seven entries of the language list, in the language of that index.
QStringList languageNames(int language);
// The locale of the language's flag, for the numbers the window shows in it.
QLocale interfaceLocale(int language);

} // namespace trajetix
