#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/JournalWriter.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"

namespace trajetix {

class FileLock;

// Writes the result file through a buffer: each row followed by CR LF, in
// Windows-1252 (characters it lacks as a close equivalent or '?') or, for an
// address file that had a byte-order mark, in UTF-8 starting with its mark.
// Every write, sync and close failure is kept and reported, never lost.
class ResultWriter {
  public:
    ResultWriter() = default;
    ~ResultWriter(); // closes without reporting; call close() to learn the outcome
    ResultWriter(const ResultWriter &) = delete;
    ResultWriter &operator=(const ResultWriter &) = delete;

    // Creates the file, or empties it if it exists. A name that leads to the file of
    // `input` (any spelling, symbolic or hard link) is refused before anything is
    // opened for writing, so that file stays untouched. False when it cannot be opened
    // (error() tells why). With a lock, the file is locked before it is emptied, and refused
    // untouched when another run holds it.
    bool open(const QString &fileName, const FileIdentity &input, FileLock *lock = nullptr);
    // Keeps the first keepBytes bytes of the file (created when missing), cuts what follows
    // and writes after them. Kept bytes count as the start of the file: the UTF-8 mark is
    // written only when none are kept.
    bool openToAppend(const QString &fileName, const FileIdentity &input, qint64 keepBytes,
                      FileLock *lock = nullptr);
    // Writes a new file beside fileName (same folder, a name of its own) that takes its
    // place only on commit(); until then fileName stays as it is, whatever happens. A file
    // this user may not write is refused as it would be for writing in place.
    bool openReplacement(const QString &fileName, const FileIdentity &input);

    void setUnicode(bool unicode) { m_unicode = unicode; }

    // After open: a thread of the writer's own hands the buffered rows to the system and
    // syncs them to disk once a second, so that a killed process or a power loss costs at
    // most the rows of the last second or so.
    void setDurable(bool durable);

    // The journal written with the rows (a record for each), synced with them, committed
    // with a replacement, closed with the file.
    void setJournal(std::unique_ptr<JournalWriter> journal);

    // False once any write has failed; the row is then not written. `line`: the fingerprint
    // of the line the row is for, for the journal (without it the journal ends here).
    bool writeRow(const QString &row, std::optional<quint64> line = std::nullopt);
    // A row already encoded (without CR LF, and without the mark), written as it is.
    bool writeEncodedRow(const QByteArray &row, std::optional<quint64> line = std::nullopt);
    // Hands the buffered rows to the system (no sync).
    bool flush();
    // Writes out the buffer and asks the system to put the file on disk.
    bool finish();
    // Writes out what is buffered (unless a write failed before), syncs it when durable, and
    // closes. A replacement that was not committed is removed.
    bool close();

    // For a replacement: finish(), then rename it over the file it replaces and sync the
    // folder. The writer is closed afterwards.
    bool commit();
    const QString &replacementName() const { return m_replacementName; }

    bool isOpen() const { return m_fd >= 0; }
    bool hasFailed() const;
    // Rows of this opening whose every byte has reached the system (a row cut short by a
    // failed write is not one of them).
    quint64 rowsWritten() const;
    // The first failure: of opening, or of a write, sync or close (action Write).
    FileError error() const;

  private:
    bool openFile(const QString &fileName, const FileIdentity &input, bool truncate, FileLock *lock);
    bool failToOpen(int code, FileError::Cause cause = FileError::Cause::System);
    bool flushLocked();
    bool fail();
    bool appendLocked(const QByteArray &encodedRow, std::optional<quint64> line);
    void syncJournalLocked();
    void stopTicker();
    void tick();

    int m_fd = -1;
    bool m_unicode = false;
    bool m_markWritten = false;
    bool m_failed = false;
    QString m_fileName; // as the run was given it
    FileError m_error;
    QByteArray m_buffer;
    QString m_replacementName; // the new file while it is written
    QString m_replacedName;    // the file it replaces
    std::unique_ptr<JournalWriter> m_journal;

    mutable std::mutex m_mutex; // the buffer, the failure, the descriptor's writes
    std::thread m_ticker;
    std::condition_variable m_tickerWake;
    bool m_tickerStop = false;
    bool m_dirty = false; // written to the system since the last sync
    quint64 m_rowsWritten = 0;
};

} // namespace trajetix
