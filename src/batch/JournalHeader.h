#pragma once

#include <QByteArray>
#include <QString>

#include "files/FileIdentity.h"

namespace trajetix {

// The journal a run keeps beside its result file, ".<result file name>.trajetix" in the same
// folder (after symbolic links): what was asked for each row, so that a resumed or retried
// run can tell a row from one written for another line.
//
// Little-endian binary: a header of 40 bytes, then one record of 12 bytes per row.
//   header: "TRJXJRNL", version (u32, 1), record size (u32, 12), the row its first record
//           is for (u64, 0-based), the address file's device and inode when it was written
//           (u64 each)
//   record: the fingerprint of the line the row was written for (u64), and the low 32 bits
//           of the fingerprint of the row's bytes as written (u32)
// Records are appended with the rows; a record cut short at the end is no record. A record
// whose row fingerprint is not that of the row at its place says nothing about that row.
struct JournalHeader {
    static constexpr qint64 Size = 40;
    static constexpr qint64 RecordSize = 12;
    static constexpr quint32 Version = 1;

    quint64 firstRow = 0;
    FileIdentity address;

    QByteArray encode() const;
    // False when the bytes are not a header of this version.
    static bool decode(const QByteArray &bytes, JournalHeader &header);
};

// Where the journal of a result file lives.
QString journalPathFor(const QString &resultPath);

} // namespace trajetix
