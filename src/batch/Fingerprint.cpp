/*
 * Computes a 64-bit hash over bytes fed in any number of pieces, buffering a partial 8-byte word
 * between calls. add() mixes each full little-endian word into the state, and value() folds in the
 * leftover tail and the total length on a local copy, so more bytes may still be added after
 * reading it.
 */
#include "batch/Fingerprint.h"

#include <QtEndian>

#include <cstring>

namespace trajetix {

namespace {

constexpr quint64 K1 = 0x87c37b91114253d5ULL;
constexpr quint64 K2 = 0x4cf5ad432745937fULL;

quint64 rotateLeft(quint64 x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

} // namespace

// One lane of MurmurHash3's x64 mixing, with its finaliser.
void Fingerprint::mix(quint64 word)
{
    word *= K1;
    word = rotateLeft(word, 31);
    word *= K2;
    m_state ^= word;
    m_state = rotateLeft(m_state, 27) * 5 + 0x52dce729;
}

void Fingerprint::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return; // an empty text may have no data at all
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype n = bytes.size();
    m_length += quint64(n);
    // Feeding "abc" and then "defghij" leaves 3 bytes in the tail, takes 5 more to fill it and
    // mixes it, then keeps 2: the same words as a single 10-byte add.
    if (m_tailSize > 0) {
        const qsizetype take = qMin<qsizetype>(8 - m_tailSize, n);
        std::memcpy(m_tail + m_tailSize, p, size_t(take));
        m_tailSize += int(take);
        p += take;
        n -= take;
        if (m_tailSize < 8)
            return;
        mix(qFromLittleEndian<quint64>(m_tail));
        m_tailSize = 0;
    }
    for (; n >= 8; p += 8, n -= 8)
        mix(qFromLittleEndian<quint64>(p));
    std::memcpy(m_tail, p, size_t(n));
    m_tailSize = int(n);
}

void Fingerprint::add(QStringView text)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    add(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
#else
    // Each code unit is swapped to little-endian first, so big-endian machines hash the same bytes
    // as little-endian ones.
    for (const QChar c : text) {
        const char16_t unit = qToLittleEndian(c.unicode());
        add(QByteArrayView(reinterpret_cast<const char *>(&unit), 2));
    }
#endif
}

quint64 Fingerprint::value() const
{
    quint64 h = m_state;
    // The tail is padded with zero bytes, so only the length mixed in below keeps "a" apart from
    // "a" followed by a zero byte.
    if (m_tailSize > 0) {
        unsigned char last[8] = {};
        std::memcpy(last, m_tail, size_t(m_tailSize));
        quint64 word = qFromLittleEndian<quint64>(last) * K1;
        h ^= rotateLeft(word, 31) * K2;
    }
    h ^= m_length;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace trajetix
