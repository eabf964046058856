/*
 * Cuts C++ text into tokens one at a time: next reads the single token that starts at a given
 * position, and the caller moves on from that token's end. Newlines, runs of blanks, comments and
 * numbers are recognised first. A word directly before a quote is checked for a raw or plain
 * literal prefix; any other word is an identifier. Literals are skipped by the quoted or raw
 * helpers, and a closed literal also takes a trailing suffix word.
 */
#include "cpp_lexer.h"

#include <QString>

namespace run::lex {

namespace {

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A newline is not a blank here; it is a token of its own.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\f' || u == '\v';
}

// Past a string or character literal whose opening quote is at `i`;
// `closed` tells whether its closing quote was found.
qsizetype skipQuoted(QStringView s, qsizetype i, bool &closed)
{
    closed = false;
    const QChar quote = s[i];
    const qsizetype n = s.size();
    // A backslash takes the next character whatever it is, so an escaped quote never closes the
    // literal. An unescaped LF stops the scan before the LF and leaves the literal open.
    for (qsizetype j = i + 1; j < n; ++j) {
        if (s[j] == u'\\') {
            ++j; // the escaped character (a CR LF after a backslash joins lines)
            if (j + 1 < n && s[j] == u'\r' && s[j + 1] == u'\n')
                ++j;
        } else if (s[j] == quote) {
            closed = true;
            return j + 1;
        } else if (s[j] == u'\n') {
            return j;
        }
    }
    // The text ran out before a closing quote, so `closed` stays false.
    return n;
}

// Past a raw string literal whose opening quote is at `i`: R"delim( ... )delim".
qsizetype skipRaw(QStringView s, qsizetype i, bool &closed)
{
    closed = false;
    const qsizetype open = s.indexOf(u'(', i + 1);
    // With no '(' anywhere after the quote, the raw literal runs to the text's end, unclosed.
    if (open < 0)
        return s.size();
    // The delimiter is whatever lies between the quote and the first '('. For R"xy(a)xy" the
    // closing sequence is )xy" and the token ends just after it.
    const QString close = u')' + s.mid(i + 1, open - i - 1).toString() + u'"';
    const qsizetype end = s.indexOf(close, open + 1);
    if (end < 0)
        return s.size();
    closed = true;
    return end + close.size();
}

// Past the number starting at `i`, digit separators and exponents included
// (what the preprocessor reads as one number).
qsizetype skipNumber(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    // The first character (a digit, or a '.' before a digit) is already known to belong, so the
    // scan starts after it.
    qsizetype j = i + 1;
    while (j < n) {
        const QChar c = s[j];
        if (isIdentChar(c) || c == u'.') {
            ++j;
        } else if (c == u'\'' && j + 1 < n && isIdentChar(s[j + 1])) {
            j += 2;
        } else if ((c == u'+' || c == u'-') && QStringView(u"eEpP").contains(s[j - 1])) {
            ++j;
        } else {
            break;
        }
    }
    return j;
}

qsizetype skipWord(QStringView s, qsizetype i)
{
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return i;
}

bool isLiteralPrefix(QStringView word)
{
    return word == u"u8" || word == u"u" || word == u"U" || word == u"L";
}

bool isRawPrefix(QStringView word)
{
    return word == u"R" || word == u"u8R" || word == u"uR" || word == u"UR" || word == u"LR";
}

} // namespace

bool isIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

Token next(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    const QChar after = i + 1 < n ? s[i + 1] : QChar();
    // Every token starts at i; the lambda turns an end position into a length.
    const auto token = [i](Kind kind, qsizetype end) { return Token{kind, i, end - i}; };

    if (c == u'\n')
        return token(Kind::Newline, i + 1);
    if (isBlank(c)) {
        qsizetype j = i + 1;
        while (j < n && isBlank(s[j]))
            ++j;
        return token(Kind::Blank, j);
    }
    if (c == u'/' && after == u'/') {
        const qsizetype eol = s.indexOf(u'\n', i);
        return token(Kind::LineComment, eol < 0 ? n : eol);
    }
    if (c == u'/' && after == u'*') {
        const qsizetype close = s.indexOf(u"*/", i + 2);
        return token(Kind::BlockComment, close < 0 ? n : close + 2);
    }
    // A '.' starts a number only when a digit follows, as in .5; otherwise it is a single Punct.
    if (isDigit(c) || (c == u'.' && isDigit(after)))
        return token(Kind::Number, skipNumber(s, i));

    qsizetype quote = -1; // a literal starts there
    bool raw = false;
    if (c == u'"' || c == u'\'') {
        quote = i;
    } else if (isIdentChar(c)) {
        const qsizetype end = skipWord(s, i);
        const QStringView word = s.mid(i, end - i);
        // A raw prefix counts only before a double quote. R' is read as an identifier followed by
        // a character literal.
        if (end < n && s[end] == u'"' && isRawPrefix(word)) {
            quote = end;
            raw = true;
        } else if (end < n && (s[end] == u'"' || s[end] == u'\'') && isLiteralPrefix(word)) {
            quote = end;
        } else {
            return token(Kind::Identifier, end);
        }
    } else {
        return token(Kind::Punct, i + 1);
    }

    bool closed = false;
    qsizetype end = raw ? skipRaw(s, quote, closed) : skipQuoted(s, quote, closed);
    // A closed literal may carry a suffix: "text"s, '\n'_c.
    if (closed && end < n && isIdentChar(s[end]) && !isDigit(s[end]))
        end = skipWord(s, end);
    // The kind follows the quote character, so u8"x" is a String and L'x' a Char, each token
    // starting at its prefix.
    return token(s[quote] == u'\'' ? Kind::Char : Kind::String, end);
}

} // namespace run::lex
