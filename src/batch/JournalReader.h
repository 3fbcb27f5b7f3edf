#pragma once

#include <QByteArray>
#include <QString>

#include "batch/JournalHeader.h"
#include "batch/JournalRecord.h"

namespace trajetix {

// Reads the journal kept beside a result file, record by record, never whole.
class JournalReader {
  public:
    JournalReader() = default;
    ~JournalReader() { close(); }
    JournalReader(const JournalReader &) = delete;
    JournalReader &operator=(const JournalReader &) = delete;

    // False when there is no journal there (a file written by the window of an older
    // version, or copied without it), or what is there is not a journal of this version.
    bool open(const QString &path);
    void close();

    const JournalHeader &header() const { return m_header; }
    // Complete records: a record cut short at the end does not count.
    qint64 records() const { return m_records; }
    // The record of row `row` (0-based), for rows asked in rising order; false when the
    // journal has none for it.
    bool recordFor(qint64 row, JournalRecord &record);

  private:
    int m_fd = -1;
    JournalHeader m_header;
    qint64 m_records = 0;
    QByteArray m_buffer; // records from m_bufferFirst on
    qint64 m_bufferFirst = -1;
};

} // namespace trajetix
