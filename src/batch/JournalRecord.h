#pragma once

#include <QtGlobal>

namespace trajetix {

// One row's record in the journal (see JournalHeader.h): the fingerprint of the line the row
// was written for, and the low 32 bits of the fingerprint of the row's bytes as written;
// JournalHeader::RecordSize bytes, little-endian.
struct JournalRecord {
    quint64 line = 0;
    quint32 row = 0;

    void encodeInto(char *out) const;
    static JournalRecord decode(const char *in);
};

} // namespace trajetix
