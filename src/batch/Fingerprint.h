#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace trajetix {

// A 64-bit hash of a text or of bytes, fed in pieces or whole, the same either way, and the
// same on every machine and in every version (a run's journal keeps it on disk). Not for
// secrets: it tells an edited line from the one a row was written for.
class Fingerprint {
  public:
    // UTF-16 code units, each as two bytes, low byte first.
    void add(QStringView text);
    void add(QByteArrayView bytes);
    quint64 value() const;

    static quint64 ofText(QStringView text)
    {
        Fingerprint f;
        f.add(text);
        return f.value();
    }
    // A row's bytes, as its journal record keeps them.
    static quint32 ofRow(QByteArrayView row)
    {
        Fingerprint f;
        f.add(row);
        return quint32(f.value());
    }

  private:
    void mix(quint64 word);

    quint64 m_state = 0x5452414a45544958ULL;
    quint64 m_length = 0;
    unsigned char m_tail[8] = {};
    int m_tailSize = 0;
};

} // namespace trajetix
