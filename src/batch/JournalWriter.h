#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

#include "batch/JournalHeader.h"

namespace trajetix {

// Writes the journal of a result file along with its rows (the result writer drives it,
// under its own lock). A journal is a help, never a condition: when it cannot be written it
// ends, the run goes on, and the rows it has no record for are checked by what they carry.
class JournalWriter {
  public:
    enum class Placement {
        AtOnce,   // the new journal replaces the old one as soon as its header is written
        AtCommit, // only commit() puts it in place, with the new result file
    };

    JournalWriter() = default;
    ~JournalWriter() { close(); }
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // A new journal at `path`, written under a name of its own beside it first, so that a
    // journal is never half a header. `mode`: the permissions of its result file.
    bool create(const QString &path, const JournalHeader &header, mode_t mode, Placement placement);
    // The journal at `path` keeps its first `keepRecords` records; the next come after them.
    // False when it is no journal of this version or has fewer records.
    bool reopen(const QString &path, qint64 keepRecords, const FileIdentity &address);

    // The record of the next row. Without the line's fingerprint the journal ends here.
    void append(std::optional<quint64> line, quint32 row);
    // Hands the records to the system; false when the journal has ended.
    bool flush();
    // The descriptor to sync, -1 once the journal has ended. Stays open until close().
    int descriptor() const { return m_ended ? -1 : m_fd; }
    // No more records: a write or sync failed.
    void end();
    bool isActive() const { return m_fd >= 0 && !m_ended; }

    // Puts a journal made for commit in its place.
    bool commit();
    // Closes it; one never committed is removed.
    void close();

  private:
    int m_fd = -1;
    bool m_ended = false;
    QByteArray m_buffer;
    QString m_path;
    QString m_pendingName; // written there until commit()
};

} // namespace trajetix
