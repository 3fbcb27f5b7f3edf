#pragma once

#include <QByteArray>
#include <QString>

#include "files/FileError.h"

namespace trajetix {

// Reads a result file row by row: each row without its CR LF, the first one without the
// UTF-8 mark. A last row without CR LF is reported as incomplete, not as a row.
class ResultRowReader {
  public:
    enum class Status { Row, End, Incomplete, Error };

    ResultRowReader() = default;
    ~ResultRowReader();
    ResultRowReader(const ResultRowReader &) = delete;
    ResultRowReader &operator=(const ResultRowReader &) = delete;

    bool open(const QString &fileName);
    bool hasByteOrderMark() const { return m_mark; }
    Status readRow(QByteArray &row);
    void close();
    const FileError &error() const { return m_error; }

  private:
    bool fill();
    void fail(FileError::Action action);

    int m_fd = -1;
    QString m_fileName;
    FileError m_error;
    bool m_mark = false;
    bool m_eof = false;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
};

} // namespace trajetix
