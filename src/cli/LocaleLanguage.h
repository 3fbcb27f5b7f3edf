#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace trajetix::cli {

// The interface language a locale name stands for: "pt_BR.UTF-8", "de", "zh_CN@x" and
// "en-GB" name Portuguese, German, Chinese and English. nullopt for any other language and
// for "C" and "POSIX".
std::optional<int> languageOfLocaleName(const QString &name);

// The language of messages and rows when --language is not given, from the user's locale.
// LANGUAGE is a list of preferred languages separated by ":", tried in order; then the
// locale of messages, which is the first of LC_ALL, LC_MESSAGES and LANG that is set (LC_ALL
// overrides the other two, LC_MESSAGES overrides LANG). Empty values, "C" and "POSIX" are
// passed over, as if not set. The first of these that is one of the seven languages wins;
// none: Portuguese.
int languageFromEnvironment(const QProcessEnvironment &environment);

} // namespace trajetix::cli
