#pragma once

#include <QString>

#include "batch/LineObserver.h"
#include "i18n/CommandTexts.h"
#include "i18n/MessageSink.h"

namespace trajetix::cli {

// What the command tells as the run's lines come to their turn, in input order whatever
// the number of jobs, so that its messages fall in the same place every time:
// - a notice once before the first request;
// - the service's own reason for a refusal once, as a warning, when the first refused
//   answer that gives one comes to its turn (so a user learns why: "API key not valid",
//   "… has not been used in project … or it is disabled"); the services mask the key;
// - each line too long to be sent, when its row is written as refused;
// - a Ctrl-Z that ended the input before the end of the file, after the last row.
class LineReporter : public LineObserver {
  public:
    LineReporter(MessageSink &messages, const CommandTexts &texts) : m_messages(messages), m_texts(texts) {}

    // Shown as a warning before the first request; empty: none.
    void setNoticeBeforeFirstRequest(const QString &notice) { m_notice = notice; }

    void beforeFirstRequest() override;
    void lineAnswered(const LineAnswer &answer) override;
    void lineTooLong(qint64 lineNumber, qint64 length) override;
    void inputEndedByCtrlZ(qint64 lineNumber, qint64 bytesNotRead) override;

  private:
    MessageSink &m_messages;
    const CommandTexts &m_texts;
    QString m_notice;
    bool m_reasonShown = false;
};

} // namespace trajetix::cli
