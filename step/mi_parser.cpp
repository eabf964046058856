/*
 * Parses one gdb/MI output line with a cursor over a byte view: a prompt, or an optional decimal
 * token, a one-character record kind, then a C-string for stream records or a class name and
 * comma-led results for the others. Values nest through value() and group(), and the first
 * failure's message and column are kept for the caller. quote() goes the other way for command
 * arguments, escaping quote, backslash, newline, tab and carriage return.
 */
#include "mi_parser.h"

namespace step::mi {

// A linear search that returns the first match, so in a list such as stack=[frame=...,frame=...]
// it finds only the first frame.
const Value *Value::find(QStringView name) const
{
    for (const auto &item : items)
        if (item.first == name)
            return &item.second;
    return nullptr;
}

QString Value::text(QStringView name) const
{
    const Value *v = find(name);
    // Empty both when the member is missing and when it is a tuple or list.
    return v && v->isString() ? v->string : QString();
}

QList<const Value *> Value::elements() const
{
    QList<const Value *> out;
    out.reserve(items.size());
    for (const auto &item : items)
        out << &item.second;
    return out;
}

namespace {

class Reader
{
public:
    explicit Reader(QByteArrayView line)
        : s(line)
    {
        // Any run of trailing '\n' and '\r' goes, so the caller may pass a line with or without
        // its end.
        while (!s.isEmpty() && (s.back() == '\n' || s.back() == '\r'))
            s.chop(1);
    }

    QByteArrayView s;
    qsizetype i = 0;
    QString error;

    bool atEnd() const { return i >= s.size(); }
    char peek() const { return atEnd() ? '\0' : s[i]; }

    bool fail(const char *what)
    {
        // Only the first failure is kept, so the innermost place the parse went wrong is reported;
        // the column is 1-based, so i = 0 reads "column 1".
        if (error.isEmpty())
            error = QStringLiteral("%1 at column %2").arg(QString::fromLatin1(what)).arg(i + 1);
        return false;
    }

    bool expect(char c, const char *what)
    {
        if (peek() != c)
            return fail(what);
        ++i;
        return true;
    }

    // A name: a variable or record class, up to '=' or ',' (gdb's names
    // hold letters, digits, '-' and '_').
    bool name(QString *out)
    {
        const qsizetype start = i;
        while (!atEnd()) {
            const char c = s[i];
            // The name stops only at structural characters, so a space would become part of it.
            if (c == '=' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']' || c == '"')
                break;
            ++i;
        }
        // An empty name fails, as in "^done,=\"x\"" where '=' comes straight after the comma.
        if (i == start)
            return fail("a name expected");
        *out = QString::fromLatin1(s.sliced(start, i - start));
        return true;
    }

    bool cstring(QString *out)
    {
        if (!expect('"', "'\"' expected"))
            return false;
        // Bytes are gathered first and decoded once at the end, so the several octal escapes of
        // one UTF-8 character come out as one character.
        QByteArray bytes;
        while (true) {
            if (atEnd())
                return fail("unterminated string");
            const char c = s[i++];
            if (c == '"')
                break;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (atEnd())
                return fail("unterminated escape");
            const char e = s[i++];
            switch (e) {
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'r': bytes += '\r'; break;
            case 'a': bytes += '\a'; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            case 'v': bytes += '\v'; break;
            case 'e': bytes += '\x1b'; break;
            case '"': bytes += '"'; break;
            case '\\': bytes += '\\'; break;
            case '\'': bytes += '\''; break;
            default:
                if (e >= '0' && e <= '7') {
                    // Up to three octal digits: one byte.
                    int v = e - '0';
                    // The first digit plus at most two more: "\1012" gives byte 65 followed by the
                    // character '2'.
                    for (int n = 0; n < 2 && peek() >= '0' && peek() <= '7'; ++n)
                        v = v * 8 + (s[i++] - '0');
                    // A value above a byte wraps: "\777" is 511, which keeps 255.
                    bytes += char(v & 0xff);
                } else {
                    bytes += e; // an escape gdb does not use: keep the character
                }
            }
        }
        *out = QString::fromUtf8(bytes);
        return true;
    }

    bool value(Value *out)
    {
        // The first character alone chooses the kind; a name or a bare word here fails.
        switch (peek()) {
        case '"':
            out->kind = Value::Kind::String;
            return cstring(&out->string);
        case '{':
            out->kind = Value::Kind::Tuple;
            return group('}', true, out);
        case '[':
            out->kind = Value::Kind::List;
            return group(']', false, out);
        default:
            return fail("a value expected");
        }
    }

    // The body of a tuple or list, from its opening bracket on.
    bool group(char close, bool tuple, Value *out)
    {
        // Skips the opening bracket; an empty "{}" or "[]" ends at once with no items.
        ++i;
        if (peek() == close) {
            ++i;
            return true;
        }
        while (true) {
            std::pair<QString, Value> item;
            // An item that starts as a value has no name, which only a list allows; it is stored
            // with an empty name, and each element is judged on its own, so a list may mix both
            // forms.
            if (peek() == '"' || peek() == '{' || peek() == '[') {
                if (tuple)
                    return fail("a name expected");
            } else {
                if (!name(&item.first) || !expect('=', "'=' expected"))
                    return false;
            }
            if (!value(&item.second))
                return false;
            out->items.append(std::move(item));
            if (peek() == ',') {
                ++i;
                continue;
            }
            // After an item only ',' or the closing bracket may follow.
            return expect(close, tuple ? "'}' or ',' expected" : "']' or ',' expected");
        }
    }

    // ("," result)* up to the end of the line.
    bool results(Value *out)
    {
        // A line that ends right after its class gets an empty tuple of results.
        out->kind = Value::Kind::Tuple;
        while (!atEnd()) {
            if (!expect(',', "',' expected"))
                return false;
            std::pair<QString, Value> item;
            // gdb's +download records carry a bare tuple: kept, unnamed.
            const bool bare = peek() == '{';
            if (!bare && (!name(&item.first) || !expect('=', "'=' expected")))
                return false;
            if (!value(&item.second))
                return false;
            out->items.append(std::move(item));
        }
        return true;
    }
};

} // namespace

bool parseRecord(QByteArrayView line, Record *record, QString *error)
{
    Reader r(line);
    Record rec;
    bool ok = false;
    // Compared trimmed, so "(gdb) " with a trailing space is a prompt too.
    if (r.s.trimmed() == QByteArrayView("(gdb)")) {
        rec.type = Record::Type::Prompt;
        ok = true;
    } else {
        qsizetype digits = 0;
        while (digits < r.s.size() && r.s[digits] >= '0' && r.s[digits] <= '9')
            ++digits;
        if (digits > 0) {
            bool okToken = false;
            // A run of digits too long for a 64-bit number leaves the token at -1, but the digits
            // are still consumed.
            rec.token = r.s.first(digits).toLongLong(&okToken);
            if (!okToken)
                rec.token = -1;
            r.i = digits;
        }
        // At the end of the line peek() gives '\0', which falls to the default case and fails.
        const char kind = r.peek();
        ++r.i;
        switch (kind) {
        case '~':
        case '@':
        case '&':
            rec.type = kind == '~' ? Record::Type::Console : kind == '@' ? Record::Type::Target : Record::Type::Log;
            // Stream records may carry no token and nothing after their string.
            ok = digits == 0 ? r.cstring(&rec.text) && (r.atEnd() || r.fail("text after the string"))
                             : r.fail("a stream record takes no token");
            break;
        case '^':
        case '*':
        case '+':
        case '=':
            rec.type = kind == '^'   ? Record::Type::Result
                       : kind == '*' ? Record::Type::Exec
                       : kind == '+' ? Record::Type::Status
                                     : Record::Type::Notify;
            // The class runs up to the first ',': "^done,value=\"1\"" gives class "done" and one
            // result, value = "1".
            ok = r.name(&rec.recordClass) && r.results(&rec.results);
            break;
        default:
            // Steps back so the error's column points at the unknown kind character.
            --r.i;
            ok = r.fail("not a gdb/MI record");
        }
    }
    // On failure `record` is left as it was.
    if (!ok) {
        if (error)
            *error = r.error;
        return false;
    }
    *record = std::move(rec);
    return true;
}

QByteArray quote(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // Only a lower bound: each escape adds a byte.
    out.reserve(bytes.size() + 2);
    out += '"';
    // Works on UTF-8 bytes; any byte other than the five escaped, non-ASCII ones included, goes
    // through as it is.
    for (const char c : bytes) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace step::mi
