#pragma once

#include <QString>
#include <QStringList>

#include "cli/CommandOptions.h"

namespace trajetix::cli {

// What the command line asks for: a run with its options, the help, the version, or
// nothing but an error.
struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Error;
    CommandOptions options;
    QString text; // the help text, or what is wrong with the command line
};

// arguments as from QCoreApplication::arguments(), the program name first (its file name
// goes into the help's usage line).
ParsedCommandLine parseCommandLine(const QStringList &arguments);

} // namespace trajetix::cli
