#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

#include "i18n/CommandTexts.h"
#include "i18n/MessageSink.h"

namespace trajetix::cli {

// The ways the command line may give the API key. Only --key KEY shows the key to every
// user of the machine (ps, /proc/PID/cmdline); the others keep it out of the arguments.
struct KeyOptions {
    std::optional<QString> key;     // --key KEY
    QString keyFile;                // --key-file FILE; empty: not given
    bool fromStandardInput = false; // --key -
};

// The name of the environment variable that may hold the key.
inline constexpr char KeyVariable[] = "TRAJETIX_API_KEY";

// A first line longer than this is no key (a key is about 40 characters).
constexpr qsizetype MaxKeyLineBytes = 4096;

// The first line of a key file or of standard input: the bytes up to the first LF, without
// that LF or a CR just before it; nothing else is removed, but a UTF-8 byte-order mark at the
// very start is no part of the text. Reads no byte past that LF.
struct KeyLine {
    enum class Status { Read, TooLong, Failed };
    Status status = Status::Failed;
    QByteArray text;
    int errorNumber = 0; // Failed: why
};
KeyLine readKeyLine(int fd);

// The key from the first source given, in this order: --key KEY, --key-file FILE, --key -,
// the environment variable (when set and not empty), then savedKey(). A key file readable by
// group or others gets a warning. On a terminal, --key - asks for the key without echoing it.
// nullopt after an error message: a key file that cannot be read, or whose first line is
// too long. The key itself never goes into a message.
std::optional<QString> chooseApiKey(const KeyOptions &options, const QProcessEnvironment &environment,
                                    const std::function<QString()> &savedKey, MessageSink &messages,
                                    const CommandTexts &texts);

} // namespace trajetix::cli
