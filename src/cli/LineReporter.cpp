/*
 * Passes run events to the message sink as warnings: the notice before the first request, the
 * service's reason for the first refusal that gives one, over-long lines and an input ended early
 * by Ctrl-Z.
 */
#include "cli/LineReporter.h"

#include "cli/RunMessages.h"

namespace trajetix::cli {

void LineReporter::beforeFirstRequest()
{
    if (!m_notice.isEmpty())
        m_messages.showMessage(MessageKind::Warning, m_notice);
}

void LineReporter::lineAnswered(const LineAnswer &answer)
{
    // m_reasonShown is set only once a reason is actually shown, so a refused answer without a
    // service message does not use up the single reason shown per run.
    if (m_reasonShown || answer.kind != LineAnswer::Kind::Refused || answer.serviceMessage.isEmpty())
        return;
    m_reasonShown = true;
    m_messages.showMessage(MessageKind::Warning, answer.serviceMessage);
}

void LineReporter::lineTooLong(qint64 lineNumber, qint64 length)
{
    m_messages.showMessage(MessageKind::Warning,
                           m_texts.lineTooLong.arg(QString::number(lineNumber), QString::number(length)));
}

void LineReporter::inputEndedByCtrlZ(qint64 lineNumber, qint64 bytesNotRead)
{
    const QString warning = ctrlZWarning({lineNumber, bytesNotRead}, m_texts);
    if (!warning.isEmpty())
        m_messages.showMessage(MessageKind::Warning, warning);
}

} // namespace trajetix::cli
