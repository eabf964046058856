#pragma once
// A small C++ lexer: just enough of the language's lexical rules to tell
// code from comments, string and character literals (raw strings and
// prefixes included) and numbers (digit separators included), so that
// nothing that reads a listing ever looks into a comment or a literal.
// It works on the text as given: line continuations are the caller's
// business (standard_form.cpp splices them out first).
#include <QStringView>

namespace run::lex {

enum class Kind {
    Blank,        // spaces, tabs, CR, form feeds
    Newline,      // one LF
    LineComment,  // from // to the line's end (the LF not included)
    BlockComment, // /* ... */, or to the text's end when never closed
    String,       // "...", with its prefix (u8, u, U, L, R) and suffix; raw ones whole
    Char,         // '...', with its prefix and suffix
    Number,       // 12, 1'000, 0x1Fu, .5e-3f
    Identifier,   // a word
    Punct,        // any other single character
};

struct Token {
    Kind kind = Kind::Blank;
    qsizetype at = 0;     // where it starts
    qsizetype length = 0; // at least 1
    qsizetype end() const { return at + length; }
};

// The token that starts at `at` (which is less than text.size()). A
// string or character literal left open ends at its line's end, as the
// compiler's own recovery does, so one stray quote cannot swallow the rest
// of the program; a raw string left open runs to the text's end.
Token next(QStringView text, qsizetype at);

// Whether `c` may be part of a word (letters, digits, '_', and anything
// beyond ASCII).
bool isIdentChar(QChar c);

} // namespace run::lex
