#include "batch/AddressReader.h"

#include "batch/Fingerprint.h"
#include "files/PosixFile.h"
#include "i18n/CodePage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace trajetix {

namespace {
constexpr qsizetype ChunkSize = 64 * 1024;
constexpr char CtrlZ = '\x1A';
} // namespace

AddressReader::~AddressReader()
{
    close();
}

bool AddressReader::open(const QString &fileName)
{
    close();
    m_error = FileError();
    m_fileName = fileName;
    m_fd = posixfile::openForReading(fileName);
    if (m_fd < 0) {
        fail(FileError::Action::Open, errno);
        return false;
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!posixfile::identityOf(m_fd, m_identity)) {
        fail(FileError::Action::Open, errno);
        close();
        return false;
    }
    struct stat st;
    if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
        m_sizeAtOpen = st.st_size;
    m_chunk.resize(ChunkSize);
    const qint64 got = posixfile::readFully(m_fd, m_chunk.data(), ChunkSize);
    if (got < 0) {
        fail(FileError::Action::Read, errno);
        close();
        return false;
    }
    m_bytesRead = got;
    m_chunk.resize(got);
    m_eof = got < ChunkSize;
    qsizetype markLength = 0;
    m_encoding = detectByteOrderMark(m_chunk.constData(), m_chunk.size(), markLength);
    m_pos = markLength;
    return true;
}

void AddressReader::fail(FileError::Action action, int code)
{
    m_error = FileError::of(action, m_fileName, code);
}

void AddressReader::close()
{
    if (m_fd >= 0)
        posixfile::closeFile(m_fd);
    m_fd = -1;
    m_chunk.clear();
    m_pos = 0;
    m_eof = false;
    m_sizeAtOpen = -1;
    m_bytesRead = 0;
    m_ended = false;
    m_lastLine = LineInfo();
    m_ctrlZ.reset();
    m_long.reset();
    m_lineCRs = 0;
    m_unitsOffset = 0;
    m_line.clear();
    m_units.clear();
    m_unitPos = 0;
    m_unitLine.clear();
    m_oddByte = false;
}

// Reads the next chunk into m_chunk; false on a read failure. At the end of the
// file m_chunk stays empty and m_eof is set.
bool AddressReader::fill()
{
    m_chunk.resize(ChunkSize);
    m_pos = 0;
    const qint64 got = m_eof ? 0 : posixfile::readSome(m_fd, m_chunk.data(), ChunkSize);
    if (got < 0) {
        fail(FileError::Action::Read, errno);
        m_chunk.clear();
        return false;
    }
    m_chunk.resize(got);
    m_bytesRead += got;
    if (got == 0) {
        m_eof = true;
        if (m_bytesRead < m_sizeAtOpen) {
            // Cut short by someone else while it was read.
            fail(FileError::Action::Read, EIO);
            m_ended = true;
            m_chunk.clear();
            return false;
        }
    }
    return true;
}

// A line over the limit, read to its end without being held: its first characters within
// the limit, and the fingerprint and length of all of it. Its text is checked as it goes,
// as a line held whole would be.
struct AddressReader::LongLine {
    explicit LongLine(qsizetype limit) : limit(limit) {}

    // Text with its CRs dropped.
    void add(QStringView text)
    {
        fingerprint.add(text);
        for (const QChar c : text) {
            // A surrogate pair counts its four bytes at its first half.
            const int bytes = c.unicode() < 0x80    ? 1
                              : c.unicode() < 0x800 ? 2
                              : c.isHighSurrogate() ? 4
                              : c.isLowSurrogate()  ? 0
                                                    : 3;
            length += bytes;
            if (prefixFull)
                continue;
            if (bytes > 0 && prefixBytes + bytes > limit) {
                prefixFull = true;
                continue;
            }
            prefix.append(c);
            prefixBytes += bytes;
        }
    }

    const qsizetype limit;
    QString prefix;
    qsizetype prefixBytes = 0;
    bool prefixFull = false;
    Fingerprint fingerprint;
    qint64 length = 0;
    // UTF-8: a sequence cut off by the end of the last piece, and the decoder that carries
    // it (a U+FEFF opening the line is text, as in a line held whole).
    QByteArray utf8Carry;
    QStringDecoder utf8{QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom};
    bool highPending = false; // UTF-16: the last unit was the first half of a pair
};

AddressReader::AddressReader() = default;

AddressReader::Status AddressReader::readLine(QString &line)
{
    if (m_fd < 0 || m_ended)
        return Status::End;
    m_lineCRs = 0;
    m_long.reset();
    if (m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE)
        return readUnitLine(line);
    return readByteLine(line);
}

AddressReader::Status AddressReader::undecodable()
{
    fail(FileError::Action::Read, EILSEQ);
    m_ended = true;
    m_long.reset();
    m_ctrlZ.reset(); // the input ends at the error, whatever follows
    return Status::Error;
}

void AddressReader::stoppedByCtrlZ(qint64 fileOffset, qint64 width)
{
    m_ended = true;
    m_ctrlZ = CtrlZStop{m_lastLine.number + 1, m_sizeAtOpen < 0 ? -1 : m_sizeAtOpen - fileOffset - width};
}

// The line in work ends here (end of file or Ctrl-Z): a line, unless it is nothing but
// dropped CRs.
AddressReader::Status AddressReader::endByteLine(QString &line)
{
    if (m_long)
        return finishLongLine(line);
    const bool onlyCR = std::all_of(m_line.cbegin(), m_line.cend(), [](char c) { return c == '\r'; });
    return onlyCR ? Status::End : finishByteLine(line);
}

bool AddressReader::addBytes(const char *data, qsizetype size)
{
    if (!m_long) {
        m_line.append(data, size);
        if (m_lineLimit <= 0)
            return true;
        m_lineCRs += std::count(data, data + size, '\r');
        // Each byte but a CR is at least one byte in UTF-8: past the limit for certain.
        if (m_line.size() - m_lineCRs <= m_lineLimit)
            return true;
        m_long = std::make_unique<LongLine>(m_lineLimit);
        const QByteArray held = std::exchange(m_line, QByteArray());
        return addBytes(held.constData(), held.size());
    }
    QString text;
    if (m_encoding == TextEncoding::Utf8) {
        // Checked before the CRs go, so a CR can never mend a broken sequence.
        const QByteArray piece = m_long->utf8Carry + QByteArray::fromRawData(data, size);
        const qsizetype valid =
            utf8CompletePrefix(reinterpret_cast<const uchar *>(piece.constData()), piece.size());
        if (valid < 0)
            return false;
        m_long->utf8Carry = piece.mid(valid);
        text = m_long->utf8.decode(QByteArrayView(data, size));
    } else {
        text = codepage::decode(QByteArray::fromRawData(data, size));
    }
    text.remove(u'\r');
    m_long->add(text);
    return true;
}

AddressReader::Status AddressReader::readByteLine(QString &line)
{
    m_line.clear();
    for (;;) {
        if (m_pos >= m_chunk.size()) {
            if (!fill())
                return Status::Error;
            if (m_chunk.isEmpty()) {
                m_ended = true;
                return endByteLine(line);
            }
        }
        const char *start = m_chunk.constData() + m_pos;
        const qsizetype available = m_chunk.size() - m_pos;
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(available)));
        const qsizetype span = lf ? lf - start : available;
        if (const auto *z = static_cast<const char *>(std::memchr(start, CtrlZ, size_t(span)))) {
            if (!addBytes(start, z - start))
                return undecodable();
            stoppedByCtrlZ(m_bytesRead - m_chunk.size() + (z - m_chunk.constData()), 1);
            return endByteLine(line);
        }
        if (!addBytes(start, span))
            return undecodable();
        if (lf) {
            m_pos += span + 1;
            return m_long ? finishLongLine(line) : finishByteLine(line);
        }
        m_pos = m_chunk.size();
    }
}

AddressReader::Status AddressReader::finishByteLine(QString &line)
{
    if (m_encoding == TextEncoding::Utf8) {
        // Decoded before the CRs go, so a CR can never mend a broken sequence.
        if (!isValidUtf8(m_line.constData(), m_line.size()))
            return undecodable();
        // QString::fromUtf8 would drop a U+FEFF opening the line; after the file's own
        // mark it is text like any other (as it is in UTF-16 files).
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        line = decoder.decode(m_line);
        line.remove(u'\r');
    } else {
        m_line.replace("\r", "");
        line = codepage::decode(m_line);
    }
    m_line.clear();
    return lineRead(line);
}

AddressReader::Status AddressReader::finishLongLine(QString &line)
{
    if (!m_long->utf8Carry.isEmpty() || m_long->highPending)
        return undecodable();
    line = std::move(m_long->prefix);
    ++m_lastLine.number;
    m_lastLine.fingerprint = m_long->fingerprint.value();
    m_lastLine.cut = true;
    m_lastLine.length = m_long->length;
    m_long.reset();
    return Status::Line;
}

AddressReader::Status AddressReader::lineRead(QString &line)
{
    ++m_lastLine.number;
    m_lastLine.fingerprint = Fingerprint::ofText(line);
    m_lastLine.cut = false;
    m_lastLine.length = 0;
    // Held whole, yet longer than the limit in UTF-8 (characters of two or three bytes).
    if (m_lineLimit > 0 && line.size() * 3 > m_lineLimit) {
        LongLine whole(m_lineLimit);
        whole.add(line);
        if (whole.length > m_lineLimit) {
            line = std::move(whole.prefix);
            m_lastLine.cut = true;
            m_lastLine.length = whole.length;
        }
    }
    return Status::Line;
}

AddressReader::Status AddressReader::endUnitLine(QString &line)
{
    if (m_long)
        return finishLongLine(line);
    const bool onlyCR =
        std::all_of(m_unitLine.cbegin(), m_unitLine.cend(), [](QChar c) { return c == u'\r'; });
    return onlyCR ? Status::End : finishUnitLine(line);
}

bool AddressReader::addUnits(QStringView units)
{
    if (!m_long) {
        m_unitLine.append(units);
        if (m_lineLimit <= 0)
            return true;
        m_lineCRs += units.count(u'\r');
        if (m_unitLine.size() - m_lineCRs <= m_lineLimit)
            return true;
        m_long = std::make_unique<LongLine>(m_lineLimit);
        const QString held = std::exchange(m_unitLine, QString());
        return addUnits(held);
    }
    // Surrogates come in pairs; a pair never spans an LF or a CR.
    for (const QChar c : units) {
        if (m_long->highPending) {
            if (!c.isLowSurrogate())
                return false;
            m_long->highPending = false;
        } else if (c.isHighSurrogate()) {
            m_long->highPending = true;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    QString text = units.toString();
    text.remove(u'\r');
    m_long->add(text);
    return true;
}

AddressReader::Status AddressReader::readUnitLine(QString &line)
{
    m_unitLine.clear();
    for (;;) {
        if (m_unitPos >= m_units.size()) {
            // Turn the next bytes into code units, keeping a lone last byte for later.
            m_units.clear();
            m_unitPos = 0;
            while (m_units.isEmpty()) {
                if (m_pos >= m_chunk.size()) {
                    if (!fill())
                        return Status::Error;
                    if (m_chunk.isEmpty()) {
                        m_ended = true;
                        if (m_oddByte)
                            return undecodable();
                        return endUnitLine(line);
                    }
                }
                QByteArray bytes;
                if (m_oddByte)
                    bytes.append(m_pendingByte);
                bytes.append(m_chunk.constData() + m_pos, m_chunk.size() - m_pos);
                m_unitsOffset = m_bytesRead - (m_chunk.size() - m_pos) - (m_oddByte ? 1 : 0);
                m_pos = m_chunk.size();
                m_oddByte = bytes.size() % 2 != 0;
                if (m_oddByte)
                    m_pendingByte = bytes.back();
                const qsizetype count = bytes.size() / 2;
                m_units.resize(count);
                char16_t *out = reinterpret_cast<char16_t *>(m_units.data());
                const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
                for (qsizetype i = 0; i < count; ++i)
                    out[i] = m_encoding == TextEncoding::Utf16BE ? qFromBigEndian<char16_t>(in + 2 * i)
                                                                 : qFromLittleEndian<char16_t>(in + 2 * i);
            }
        }
        const QStringView rest = QStringView(m_units).mid(m_unitPos);
        const qsizetype lf = rest.indexOf(u'\n');
        const qsizetype span = lf >= 0 ? lf : rest.size();
        const qsizetype z = rest.left(span).indexOf(QChar(0x1A));
        if (z >= 0) {
            if (!addUnits(rest.left(z)))
                return undecodable();
            stoppedByCtrlZ(m_unitsOffset + 2 * (m_unitPos + z), 2);
            return endUnitLine(line);
        }
        if (!addUnits(rest.left(span)))
            return undecodable();
        if (lf >= 0) {
            m_unitPos += span + 1;
            return m_long ? finishLongLine(line) : finishUnitLine(line);
        }
        m_unitPos = m_units.size();
    }
}

AddressReader::Status AddressReader::finishUnitLine(QString &line)
{
    // Surrogates come in pairs; a pair never spans an LF, so a line can be checked alone.
    const qsizetype n = m_unitLine.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = m_unitLine.at(i);
        if (c.isHighSurrogate() && i + 1 < n && m_unitLine.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return undecodable();
    }
    m_unitLine.remove(u'\r');
    line = m_unitLine;
    m_unitLine.clear();
    return lineRead(line);
}

} // namespace trajetix
