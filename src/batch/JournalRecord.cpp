#include "batch/JournalRecord.h"

#include <QtEndian>

namespace trajetix {

void JournalRecord::encodeInto(char *out) const
{
    qToLittleEndian<quint64>(line, out);
    qToLittleEndian<quint32>(row, out + 8);
}

JournalRecord JournalRecord::decode(const char *in)
{
    return {qFromLittleEndian<quint64>(in), qFromLittleEndian<quint32>(in + 8)};
}

} // namespace trajetix
