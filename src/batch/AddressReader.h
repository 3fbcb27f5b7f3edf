#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include "batch/AddressPair.h"
#include "batch/TextEncoding.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"

namespace trajetix {

// Reads an address file line by line, holding one chunk and the line in work.
// A line ends at LF; every CR is dropped (so CR LF ends a line too, a CR alone joins
// the text around it, and a CR at the end of the file vanishes); the character
// 0x1A ends the input; text after the last LF is one more line, an LF at the end
// adds none. A byte-order mark (UTF-8, UTF-16 LE/BE) chooses the decoding and is not
// part of the text; without one the bytes are Windows-1252.
class AddressReader {
  public:
    enum class Status { Line, End, Error };

    // What the reader knows of the line readLine() gave last.
    struct LineInfo {
        qint64 number = 0;       // its place in the file, from 1
        quint64 fingerprint = 0; // Fingerprint::ofText of the whole line
        // Longer than the line limit: readLine() gave only its first characters.
        bool cut = false;
        qint64 length = 0; // a cut line's length: the bytes of its text in UTF-8
    };
    // Where a Ctrl-Z ended the input.
    struct CtrlZStop {
        qint64 line = 0;          // the line it stands on, from 1
        qint64 bytesNotRead = -1; // the file's bytes after it; -1 when its size is unknown (a pipe)
    };

    AddressReader();
    ~AddressReader();
    AddressReader(const AddressReader &) = delete;
    AddressReader &operator=(const AddressReader &) = delete;

    // Opens the file and reads its first chunk; false when it is missing, a folder,
    // or cannot be read (error() tells why).
    bool open(const QString &fileName);
    bool isOpen() const { return m_fd >= 0; }
    TextEncoding encoding() const { return m_encoding; }
    bool hasByteOrderMark() const { return m_encoding != TextEncoding::Windows1252; }
    const FileIdentity &identity() const { return m_identity; }

    // A line whose text takes more than `utf8Bytes` bytes in UTF-8 (CRs dropped, the line
    // break not counted) is read to its end without being held: readLine() gives its first
    // characters that fit in the limit, and lastLine() says it was cut. 0: no limit.
    void setLineLimit(qsizetype utf8Bytes) { m_lineLimit = utf8Bytes; }

    // Error: a read failure, or text that its mark's encoding cannot decode
    // (invalid UTF-8, an unpaired UTF-16 surrogate, a lone byte at the end of UTF-16),
    // or a file that ends before the size it had when it was opened (cut short while
    // it was read: its last line read would be only part of a line).
    Status readLine(QString &line);
    const LineInfo &lastLine() const { return m_lastLine; }
    // Set once a Ctrl-Z has ended the input (not when its line could not be read).
    const std::optional<CtrlZStop> &ctrlZStop() const { return m_ctrlZ; }
    void close();
    // Why open() or readLine() failed: EILSEQ for text that cannot be decoded, EIO for a
    // file cut short while it was read.
    const FileError &error() const { return m_error; }

  private:
    struct LongLine;

    void fail(FileError::Action action, int code);
    bool fill();
    Status readByteLine(QString &line);
    Status readUnitLine(QString &line);
    bool addBytes(const char *data, qsizetype size);
    bool addUnits(QStringView units);
    Status endByteLine(QString &line);
    Status endUnitLine(QString &line);
    Status finishByteLine(QString &line);
    Status finishUnitLine(QString &line);
    Status finishLongLine(QString &line);
    Status lineRead(QString &line);
    Status undecodable();
    void stoppedByCtrlZ(qint64 fileOffset, qint64 width);

    int m_fd = -1;
    QString m_fileName;
    FileError m_error;
    LineInfo m_lastLine;
    std::optional<CtrlZStop> m_ctrlZ;
    qsizetype m_lineLimit = 0;
    TextEncoding m_encoding = TextEncoding::Windows1252;
    FileIdentity m_identity;
    QByteArray m_chunk; // bytes read and not yet used start at m_pos
    qsizetype m_pos = 0;
    bool m_eof = false;       // the file has no more bytes
    qint64 m_sizeAtOpen = -1; // of a regular file; -1 for anything else
    qint64 m_bytesRead = 0;
    bool m_ended = false; // no more lines (end of file or 0x1A reached)
    QByteArray m_line;    // the 8-bit or UTF-8 line in work
    QString m_units;      // UTF-16 text decoded; not yet used from m_unitPos on
    qsizetype m_unitPos = 0;
    qint64 m_unitsOffset = 0;         // the file offset of m_units' first unit
    QString m_unitLine;               // the UTF-16 line in work
    qsizetype m_lineCRs = 0;          // CRs in the line in work
    std::unique_ptr<LongLine> m_long; // the line in work, once it is over the limit
    bool m_oddByte = false;
    char m_pendingByte = 0;
};

} // namespace trajetix
