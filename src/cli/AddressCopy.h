#pragma once

#include <QString>

#include "files/FileError.h"

namespace trajetix::cli {

// An address file that can be read only once (a pipe, /dev/stdin, a process substitution),
// copied whole to a private temporary file: the command reads the address file more than
// once (to count its lines, to plan a resumed run, to run). The copy has no name in any
// folder, so nothing is left behind however the command ends; path() reaches it while
// this object lives.
class AddressCopy {
  public:
    AddressCopy() = default;
    ~AddressCopy();
    AddressCopy(const AddressCopy &) = delete;
    AddressCopy &operator=(const AddressCopy &) = delete;

    // Whether `path` must be copied: it opens to something other than a regular file or a
    // folder. A name that cannot be opened is left to the run, which reports it.
    static bool isNeeded(const QString &path);

    // Copies all of `path` into a temporary file in `folder`; false when it cannot be read
    // or the copy cannot be written (error() tells which file and why).
    bool make(const QString &path, const QString &folder);
    // Where the copy is read, while this object lives.
    QString path() const;
    const FileError &error() const { return m_error; }

  private:
    int m_fd = -1;
    FileError m_error;
};

} // namespace trajetix::cli
