#pragma once

#include <QString>

#include <cstdio>

#include "cli/TerminalProgress.h"
#include "i18n/MessageSink.h"

namespace trajetix::cli {

// Messages as "<Kind>: <text>" lines on standard error. Quiet: information is not printed,
// only warnings and errors.
class ConsoleSink : public MessageSink {
  public:
    ConsoleSink(std::FILE *out, TerminalProgress *progress, bool quiet = false)
        : m_out(out), m_progress(progress), m_quiet(quiet)
    {
    }
    void showMessage(MessageKind kind, const QString &text) override;
    // The message's line, then each line of details as it is (a file's path and the system's
    // reason, from pathAndReason).
    void showMessageWithDetails(MessageKind kind, const QString &text, const QString &details) override;

  private:
    std::FILE *m_out;
    TerminalProgress *m_progress;
    bool m_quiet;
};

} // namespace trajetix::cli
