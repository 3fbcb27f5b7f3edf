// The settings file's profile reader and writer over arbitrary file contents:
// writing one key keeps every other line byte for byte, the written value reads
// back as written, and no other key changes its value.
#include "FuzzSupport.h"

#include "i18n/CodePage.h"
#include "settings/ProfileFile.h"

#include <QFile>
#include <QList>

#include <stdexcept>

namespace trajetix::fuzz {

namespace {

// Describes how the file's bytes split into units: the mark's bytes, the unit size (2 for UTF-16),
// the byte order, and which encoding models the text.
struct Layout {
    QByteArray mark;
    int unit = 1;
    bool bigEndian = false;
    enum { CodePage, Utf8, Utf16 } kind = CodePage;
};

// Picks the layout from a leading byte-order mark. FF FE means little-endian UTF-16 and FE FF
// big-endian. With no mark, the file is code page text in single bytes and the mark is empty.
Layout layoutOf(const QByteArray &bytes)
{
    Layout layout;
    if (bytes.startsWith("\xFF\xFE")) {
        layout = {bytes.left(2), 2, false, Layout::Utf16};
    } else if (bytes.startsWith("\xFE\xFF")) {
        layout = {bytes.left(2), 2, true, Layout::Utf16};
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        layout = {bytes.left(3), 1, false, Layout::Utf8};
    }
    return layout;
}

// One character written as a single unit of the layout. In little-endian UTF-16, '\n' becomes 0A
// 00; in big-endian, 00 0A.
QByteArray unitOf(char c, const Layout &layout)
{
    if (layout.unit == 1)
        return QByteArray(1, c);
    return layout.bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
}

// The file's lines as bytes, each with its line break (LF, CR LF, or CR alone but
// in the file's last unit); the last one may lack it.
QList<QByteArray> rawLines(const QByteArray &bytes, const Layout &layout)
{
    const QByteArray lf = unitOf('\n', layout);
    const QByteArray cr = unitOf('\r', layout);
    QList<QByteArray> lines;
    qsizetype start = layout.mark.size();
    // Steps unit by unit from just after the mark. A trailing partial unit, such as the odd last
    // byte of a UTF-16 file, is never tested, but it stays in the last line.
    for (qsizetype pos = start; pos + layout.unit <= bytes.size(); pos += layout.unit) {
        const QByteArray unit = bytes.mid(pos, layout.unit);
        const qsizetype next = pos + layout.unit;
        // A CR breaks a line only when a whole unit follows it and that unit is not LF. In CR LF
        // the break falls after the LF. A CR in the final unit does not break and stays in the
        // last line.
        const bool loneCr =
            unit == cr && next + layout.unit <= bytes.size() && bytes.mid(next, layout.unit) != lf;
        if (unit == lf || loneCr) {
            lines.append(bytes.mid(start, next - start));
            start = next;
        }
    }
    // Bytes after the last break form one more line, which has no break.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v';
}

// Gives the text as the layout's encoding writes it. UTF-16 is written one QChar at a time, so
// surrogates pass as they stand.
QByteArray encoded(const QString &text, const Layout &layout)
{
    switch (layout.kind) {
    case Layout::CodePage:
        return codepage::encode(text);
    case Layout::Utf8:
        return text.toUtf8();
    case Layout::Utf16: {
        QByteArray out;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            out.append(layout.bigEndian ? high : low).append(layout.bigEndian ? low : high);
        }
        return out;
    }
    }
    return {};
}

// The reverse of encoded. For UTF-16, an odd last byte is dropped.
QString decoded(const QByteArray &bytes, const Layout &layout)
{
    switch (layout.kind) {
    case Layout::CodePage:
        return codepage::decode(bytes);
    case Layout::Utf8:
        return QString::fromUtf8(bytes);
    case Layout::Utf16: {
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const uchar a = uchar(bytes.at(i)), b = uchar(bytes.at(i + 1));
            text.append(QChar(char16_t(layout.bigEndian ? (a << 8 | b) : (b << 8 | a))));
        }
        return text;
    }
    }
    return {};
}

// What reading gives back for a written value: line breaks became blanks, the
// file's encoding kept what it can, blanks, tabs and vertical tabs at both ends are
// gone, a pair of enclosing quotes is gone, and at most 2047 characters remain.
QString expectedReadBack(const QString &value, const Layout &layout)
{
    QString text = value;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    // A round trip through the file's encoding, so the expected text is what that encoding gives
    // back for the written value.
    text = decoded(encoded(text, layout), layout);
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    // One enclosing pair of matching quotes is removed, and only after trimming. "'x'" gives x,
    // but "'x\"" is kept as it is.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    // Caps the result at 2047 UTF-16 units. If a high surrogate sits at index 2046, the cut falls
    // at 2046 so the pair is not split.
    if (text.size() > 2047)
        text.truncate(text.at(2046).isHighSurrogate() ? 2046 : 2047);
    return text;
}

// Predicts whether writeString accepts a section name (isKey false) or a key name. Both must be
// nonempty, have no blank at either end and hold no line break. A section may not contain ']'. A
// key may not contain '=' or start with ';' or '['.
bool validName(const QString &name, bool isKey)
{
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()) || name.contains(u'\r') ||
        name.contains(u'\n'))
        return false;
    if (!isKey)
        return !name.contains(u']');
    return !(name.contains(u'=') || name.startsWith(u';') || name.startsWith(u'['));
}

// Printable ASCII, tabs and vertical tabs, like every name the program uses and
// the blanks around them.
QString asciiName(const QByteArray &bytes)
{
    QString name;
    for (const char b : bytes)
        name.append(QChar(char16_t(b == '\t' || b == '\v' ? b : 0x20 + uchar(b) % 0x5F)));
    return name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed or short write throws, so no check runs against a file whose contents differ from
    // before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("scratch file cannot be written");
}

const QStringList probeSections = {QStringLiteral("DADOS"), QStringLiteral("Other"), QStringLiteral("x")};
const QStringList probeKeys = {QStringLiteral("caminhoenderecos"), QStringLiteral("mododeslocamento"),
                               QStringLiteral("chaveapigoogle"),   QStringLiteral("idioma"),
                               QStringLiteral("aparencia"),        QStringLiteral("k")};
// The default for every read, so that a missing key can be told apart from an empty value.
const QString absent = QStringLiteral("\u0001absent");

} // namespace

// Takes a choice byte, pieces for the section, key and value, and then the rest of the input as
// the file's earlier contents.
FUZZ_TARGET(profile_file, data)
{
    Input input(data);
    const quint8 choice = input.byte();
    const QByteArray sectionBytes = input.piece(16);
    const QByteArray keyBytes = input.piece(16);
    const quint8 valueHow = input.byte();
    const QByteArray valueBytes = input.piece(6000);
    const QByteArray before = input.rest();

    QString section;
    // Bits 0-1 pick the section: a fixed name, the same name in another case, a second fixed name,
    // or an arbitrary one.
    switch (choice & 3) {
    case 0:
        section = QStringLiteral("DADOS");
        break;
    case 1:
        section = QStringLiteral("dados");
        break;
    case 2:
        section = QStringLiteral("Other");
        break;
    default:
        section = asciiName(sectionBytes);
    }
    QString key;
    // Bits 2-3 pick the key in the same way.
    switch ((choice >> 2) & 3) {
    case 0:
        key = QStringLiteral("chaveapigoogle");
        break;
    case 1:
        key = QStringLiteral("IDIOMA");
        break;
    case 2:
        key = QStringLiteral("k");
        break;
    default:
        key = asciiName(keyBytes);
    }
    const QString value = textFromBytes(valueBytes, valueHow);
    // There is no file only when bit 4 is set and the earlier contents are empty. Otherwise the
    // file is written, even when it is empty.
    const bool fileExists = !(choice & 0x10) || !before.isEmpty();

    const QString path = scratchPath(QStringLiteral("config.ini"));
    // Removing the file first keeps a file left over from an earlier run from standing in for a
    // missing one.
    QFile::remove(path);
    if (fileExists)
        writeFile(path, before);

    ProfileFile profile(path);
    QList<QString> probesBefore;
    QStringList sections = probeSections;
    sections.append(section);
    QStringList keys = probeKeys;
    keys.append(key);
    // Before writing, reads every probe section with every probe key, the chosen names included,
    // for comparison afterwards.
    for (const QString &s : std::as_const(sections))
        for (const QString &k : std::as_const(keys))
            probesBefore.append(profile.readString(s, k, absent));

    // The write must succeed exactly when both names are valid.
    const bool namesValid = validName(section, false) && validName(key, true);
    try {
        profile.writeString(section, key, value);
        FUZZ_CHECK(namesValid, u"invalid name accepted: " + show(section) + u' ' + show(key));
    } catch (const std::invalid_argument &) {
        FUZZ_CHECK(!namesValid, u"valid name refused: " + show(section) + u' ' + show(key));
        // A refused write must leave the file byte for byte as it was, and nothing more is checked
        // after that.
        FUZZ_CHECK(readFile(path) == before, QStringLiteral("a refused write changed the file"));
        return;
    } catch (const SettingsError &error) {
        // Any SettingsError on a write with valid names fails the run.
        FUZZ_CHECK(false, u"write failed: " + error.message());
    }

    const QByteArray after = readFile(path);
    const Layout layout = layoutOf(before);
    // When the file had no mark, the mark is empty and this check holds trivially.
    FUZZ_CHECK(after.startsWith(layout.mark), QStringLiteral("byte-order mark lost"));

    // Every line but the one written (or the lines added) stays byte for byte.
    const QList<QByteArray> oldLines = rawLines(before, layout);
    const QList<QByteArray> newLines = rawLines(after, layout);
    // Matches the common leading lines and then the common trailing lines, without letting them
    // overlap. What lies between is what was removed and added: old A B C and new A X C give B
    // removed and X added.
    qsizetype prefix = 0;
    while (prefix < oldLines.size() && prefix < newLines.size() && oldLines.at(prefix) == newLines.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix &&
           oldLines.at(oldLines.size() - 1 - suffix) == newLines.at(newLines.size() - 1 - suffix))
        ++suffix;
    const QList<QByteArray> removed = oldLines.mid(prefix, oldLines.size() - prefix - suffix);
    QList<QByteArray> added = newLines.mid(prefix, newLines.size() - prefix - suffix);
    const QString context = u"before " + showBytes(before) + u" after " + showBytes(after);

    // Every written line must end in CR LF, in the file's own units.
    const QByteArray crlf = unitOf('\r', layout) + unitOf('\n', layout);
    const QByteArray lf = unitOf('\n', layout);
    bool lastLineTerminated = false;
    const auto terminated = [&](const QByteArray &line) {
        return line.size() % layout.unit == 0 && line.endsWith(lf);
    };
    // The only removed line is the unterminated last one, and lines were added. The writer may
    // have just given that line a break.
    if (removed.size() == 1 && prefix + 1 == oldLines.size() && !terminated(removed.first()) &&
        !added.isEmpty()) {
        // A last line without a line break gets one when a line is added after it.
        // (A UTF-16 file's stray odd last byte is dropped then.)
        QByteArray last = removed.first();
        last.chop(last.size() % layout.unit);
        // A last line ending in CR gets only LF; any other gets CR LF.
        const QByteArray breakAdded = last.endsWith(unitOf('\r', layout)) ? lf : crlf;
        if (added.first() == last + breakAdded) {
            added.removeFirst();
            // (Nothing after it: the line was the key's own and was rewritten unchanged.)
            lastLineTerminated = true;
        }
    }
    // In every other case, at most one old line may go, and if one goes, exactly one line must
    // replace it.
    if (!lastLineTerminated) {
        FUZZ_CHECK(removed.size() <= 1, u"more than one line changed: " + context);
        FUZZ_CHECK(removed.isEmpty() || added.size() == 1, u"a line was replaced by several: " + context);
    }
    FUZZ_CHECK(added.size() <= 2, u"more than two lines added: " + context);
    for (const QByteArray &line : std::as_const(added))
        FUZZ_CHECK(line.endsWith(crlf), u"a written line lacks CR LF: " + context);

    // Read through the same ProfileFile object after the write.
    const QString readBack = profile.readString(section, key, absent);
    const QString expected = expectedReadBack(value, layout);
    FUZZ_CHECK(readBack == expected,
               u"read back " + show(readBack) + u" expected " + show(expected) + u' ' + context);

    qsizetype probe = 0;
    for (const QString &s : std::as_const(sections)) {
        for (const QString &k : std::as_const(keys)) {
            const QString now = profile.readString(s, k, absent);
            // Names compare without regard to case. With section "dados" and key "IDIOMA", the
            // probe DADOS/idioma counts as the written key, so it may change.
            const bool written =
                s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
            FUZZ_CHECK(written || now == probesBefore.at(probe),
                       u"key " + show(s) + u'/' + show(k) + u" changed from " + show(probesBefore.at(probe)) +
                           u" to " + show(now) + u' ' + context);
            ++probe;
        }
    }
}

} // namespace trajetix::fuzz
