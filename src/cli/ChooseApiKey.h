#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <optional>

#include "cli/KeyOptions.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSink.h"

namespace trajetix::cli {

// The key from the first source given, in this order: --key KEY, --key-file FILE, --key -,
// the environment variable (when set and not empty), then savedKey(). A key file readable by
// group or others gets a warning. On a terminal, --key - asks for the key without echoing it.
// nullopt after an error message: a key file that cannot be read, or whose first line is
// too long. The key itself never goes into a message.
std::optional<QString> chooseApiKey(const KeyOptions &options, const QProcessEnvironment &environment,
                                    const std::function<QString()> &savedKey, MessageSink &messages,
                                    const CommandTexts &texts);

} // namespace trajetix::cli
