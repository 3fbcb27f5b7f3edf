#pragma once

#include <QString>

#include <optional>

namespace trajetix::cli {

// The ways the command line may give the API key. Only --key KEY shows the key to every
// user of the machine (ps, /proc/PID/cmdline); the others keep it out of the arguments.
struct KeyOptions {
    std::optional<QString> key;     // --key KEY
    QString keyFile;                // --key-file FILE; empty: not given
    bool fromStandardInput = false; // --key -
};

// The name of the environment variable that may hold the key when no option gives it.
inline constexpr char KeyVariable[] = "TRAJETIX_API_KEY";

} // namespace trajetix::cli
