/*
 * Parses JSON text into JsonValue trees with a strict recursive-descent parser, and looks members
 * up by name. JsonValue::parse hands the text to a JsonParser, whose parseValue dispatches on the
 * next character to the object, array, string, word and number readers. These move one shared
 * position forward and return false at the first error, which abandons the whole document.
 * Containers count their depth as they nest, and members and items are appended in their order of
 * appearance.
 */
#include "http/JsonValue.h"

namespace trajetix {

const JsonValue *JsonValue::member(QStringView name) const
{
    // Scans in order and stops at the first match, so with duplicate names the earlier member
    // wins; a value that is not an object has no members and gets nullptr.
    for (const JsonMember &m : m_members) {
        if (m.name == name)
            return &m.value;
    }
    return nullptr;
}

// Recursive descent over UTF-16 text; strict: no comments, no trailing commas, no
// single quotes, no bare control characters in strings, no leading zeros or "+".
class JsonParser {
  public:
    explicit JsonParser(QStringView text) : m_text(text) {}

    std::optional<JsonValue> parseDocument()
    {
        JsonValue v;
        skipSpace();
        if (!parseValue(v, 0))
            return std::nullopt;
        skipSpace();
        // Text left after the value fails the document: "1 2" parses the 1 and then stops at the
        // 2.
        if (m_pos != m_text.size())
            return std::nullopt;
        return v;
    }

  private:
    QStringView m_text;
    qsizetype m_pos = 0;

    bool atEnd() const { return m_pos >= m_text.size(); }
    char16_t peek() const { return atEnd() ? 0 : m_text[m_pos].unicode(); }

    void skipSpace()
    {
        while (!atEnd()) {
            const char16_t c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    // Compares without consuming and advances only after the whole word matched; "tru" at the end
    // of the text fails.
    bool consumeWord(const char *word)
    {
        for (qsizetype i = 0; word[i]; ++i) {
            if (m_pos + i >= m_text.size() || m_text[m_pos + i].unicode() != char16_t(word[i]))
                return false;
        }
        m_pos += qsizetype(qstrlen(word));
        return true;
    }

    bool parseValue(JsonValue &v, int depth)
    {
        if (atEnd())
            return false;
        switch (peek()) {
        case '{':
            // Depth counts open containers: the top value starts at 0, so the outermost object or
            // array is depth 1, and a 513th level of nesting exceeds maxDepth and fails.
            return parseObject(v, depth + 1);
        case '[':
            return parseArray(v, depth + 1);
        case '"':
            v.m_type = JsonValue::Type::String;
            return parseString(v.m_text);
        // The type and text are set before the word is checked; a failed check discards the whole
        // parse, so no half-filled value escapes.
        case 't':
            v.m_type = JsonValue::Type::Bool;
            v.m_text = QStringLiteral("true");
            return consumeWord("true");
        case 'f':
            v.m_type = JsonValue::Type::Bool;
            v.m_text = QStringLiteral("false");
            return consumeWord("false");
        case 'n':
            v.m_type = JsonValue::Type::Null;
            v.m_text = QStringLiteral("null");
            return consumeWord("null");
        default:
            return parseNumber(v);
        }
    }

    bool parseObject(JsonValue &v, int depth)
    {
        if (depth > JsonValue::maxDepth)
            return false;
        v.m_type = JsonValue::Type::Object;
        ++m_pos; // '{'
        skipSpace();
        if (peek() == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"')
                return false;
            JsonMember m;
            if (!parseString(m.name))
                return false;
            skipSpace();
            if (peek() != ':')
                return false;
            ++m_pos;
            skipSpace();
            // Members are read at this object's depth; only an object or array inside raises it
            // again.
            if (!parseValue(m.value, depth))
                return false;
            v.m_members.push_back(std::move(m));
            skipSpace();
            // peek returns 0 at the end, which matches no expected character, so a truncated "{"
            // or "[1," fails here without a separate end check.
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == '}') {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    bool parseArray(JsonValue &v, int depth)
    {
        if (depth > JsonValue::maxDepth)
            return false;
        v.m_type = JsonValue::Type::Array;
        ++m_pos; // '['
        skipSpace();
        if (peek() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            JsonValue item;
            if (!parseValue(item, depth))
                return false;
            v.m_items.push_back(std::move(item));
            skipSpace();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == ']') {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    static int hexDigit(char16_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool parseString(QString &out)
    {
        ++m_pos; // opening quote
        out.clear();
        // Unescaped characters are copied in runs: runStart marks where the current run began, and
        // each run is appended at an escape or at the closing quote.
        qsizetype runStart = m_pos;
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == '"') {
                out.append(m_text.mid(runStart, m_pos - runStart));
                ++m_pos;
                return true;
            }
            // A raw control character below U+0020, such as a literal tab or newline, is not
            // allowed inside a string.
            if (c < 0x20)
                return false;
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            out.append(m_text.mid(runStart, m_pos - runStart));
            ++m_pos; // backslash
            if (atEnd())
                return false;
            const char16_t e = peek();
            ++m_pos;
            switch (e) {
            case '"':
                out.append(QLatin1Char('"'));
                break;
            case '\\':
                out.append(QLatin1Char('\\'));
                break;
            case '/':
                out.append(QLatin1Char('/'));
                break;
            case 'b':
                out.append(QChar(0x08));
                break;
            case 'f':
                out.append(QChar(0x0C));
                break;
            case 'n':
                out.append(QChar(0x0A));
                break;
            case 'r':
                out.append(QChar(0x0D));
                break;
            case 't':
                out.append(QChar(0x09));
                break;
            case 'u': {
                if (m_pos + 4 > m_text.size())
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(m_text[m_pos + i].unicode());
                    if (d < 0)
                        return false;
                    code = code * 16 + d;
                }
                m_pos += 4;
                // UTF-16 units go in as they are, so an escaped surrogate pair becomes the
                // character it encodes.
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                return false;
            }
            runStart = m_pos;
        }
        return false;
    }

    static bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

    bool parseNumber(JsonValue &v)
    {
        // Leading zeros are not rejected here: "01" reads as 0 and leaves the 1, which then fails
        // at the caller as trailing text or a missing separator.
        const qsizetype start = m_pos;
        if (peek() == '-')
            ++m_pos;
        // A lone "-", or one followed by a non-digit such as "-x", reaches the else branch and
        // fails.
        if (peek() == '0') {
            ++m_pos;
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_pos;
        } else {
            return false;
        }
        if (peek() == '.') {
            ++m_pos;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_pos;
        }
        v.m_type = JsonValue::Type::Number;
        // Kept as written, so 1.50 and 1e3 keep their exact spelling and precision.
        v.m_text = m_text.mid(start, m_pos - start).toString();
        return true;
    }
};

std::optional<JsonValue> JsonValue::parse(QStringView text)
{
    return JsonParser(text).parseDocument();
}

} // namespace trajetix
