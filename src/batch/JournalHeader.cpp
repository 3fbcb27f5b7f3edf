/*
 * Encodes and decodes the 40-byte journal header at fixed little-endian offsets, and derives the
 * journal's path from the result file's real location.
 */
#include "batch/JournalHeader.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace trajetix {

namespace {
constexpr char Magic[8] = {'T', 'R', 'J', 'X', 'J', 'R', 'N', 'L'};
} // namespace

QByteArray JournalHeader::encode() const
{
    QByteArray bytes(Size, '\0');
    char *p = bytes.data();
    std::memcpy(p, Magic, sizeof Magic);
    // Version, record size, first row, device and inode follow the 8-byte magic at offsets 8, 12,
    // 16, 24 and 32; device and inode are widened to 64 bits.
    qToLittleEndian<quint32>(Version, p + 8);
    qToLittleEndian<quint32>(quint32(RecordSize), p + 12);
    qToLittleEndian<quint64>(firstRow, p + 16);
    qToLittleEndian<quint64>(quint64(address.device), p + 24);
    qToLittleEndian<quint64>(quint64(address.inode), p + 32);
    return bytes;
}

bool JournalHeader::decode(const QByteArray &bytes, JournalHeader &header)
{
    if (bytes.size() < Size || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        return false;
    const char *p = bytes.constData();
    // The header is filled in only after every check passes, so a false return leaves it
    // unchanged.
    if (qFromLittleEndian<quint32>(p + 8) != Version || qFromLittleEndian<quint32>(p + 12) != RecordSize)
        return false;
    header.firstRow = qFromLittleEndian<quint64>(p + 16);
    header.address.device = dev_t(qFromLittleEndian<quint64>(p + 24));
    header.address.inode = ino_t(qFromLittleEndian<quint64>(p + 32));
    return true;
}

QString journalPathFor(const QString &resultPath)
{
    const QFileInfo info(resultPath);
    const QString canonical = info.canonicalFilePath();
    // A result file that does not exist yet has no canonical path, so its absolute path is used
    // instead; /data/out.csv gives /data/.out.csv.trajetix.
    const QFileInfo file(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".trajetix");
}

} // namespace trajetix
