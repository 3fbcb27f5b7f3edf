#pragma once

#include <QString>

#include "files/FileError.h"

namespace trajetix {

// One run per result file: an exclusive lock on it (flock), held from before the first
// request to the end of the run, so that two runs never interleave their rows or pay every
// request twice. The system drops the lock with the process, so a killed run never leaves
// one behind. Only regular files are locked: a device or a pipe keeps no rows.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Locks the file when it exists, through a descriptor of its own, touching nothing in
    // it. False only when another run holds it (error() says so); a file that does not
    // exist yet, or that cannot be opened here, is locked once the run has opened it.
    bool lockExisting(const QString &fileName);
    // Locks the file open on `fd` unless this lock holds it already; the lock then lasts as
    // long as that descriptor stays open. False only when another run holds it.
    bool lockOpened(int fd, const QString &fileName);
    bool isLocked() const { return m_locked; }
    void release();

    const FileError &error() const { return m_error; }

  private:
    bool take(int fd, const QString &fileName);

    int m_fd = -1; // of its own, when lockExisting() took the lock
    bool m_locked = false;
    FileError m_error;
};

} // namespace trajetix
