#pragma once

#include <QByteArray>
#include <QString>

namespace trajetix::cli {

// The file --report writes. A regular file (or a new one) is replaced whole, through a
// temporary file beside it; anything else that is there already (/dev/stdout, a pipe, a
// device) is written to as it is, never replaced by a file of that name.
class ReportFile {
  public:
    // Whether the report can go to `path`: a writable folder for a file, or a writable
    // device or pipe.
    static bool canWrite(const QString &path);
    // Empty when written; else the system's reason.
    static QString write(const QString &path, const QByteArray &bytes);
};

} // namespace trajetix::cli
