/*
 * Turns each message into a "<Kind>: text" line, followed by its details if there are any. The
 * progress display is cleared first, and information is dropped when quiet.
 */
#include "cli/ConsoleSink.h"

#include "cli/PrintLine.h"

namespace trajetix::cli {

void ConsoleSink::showMessage(MessageKind kind, const QString &text)
{
    showMessageWithDetails(kind, text, QString());
}

void ConsoleSink::showMessageWithDetails(MessageKind kind, const QString &text, const QString &details)
{
    if (m_quiet && kind == MessageKind::Information)
        return;
    // A null progress pointer just skips the clearing.
    if (m_progress)
        m_progress->clear();
    printLine(m_out, messageKindTitle(kind) + QStringLiteral(": ") + text);
    if (!details.isEmpty())
        printLine(m_out, details);
}

} // namespace trajetix::cli
