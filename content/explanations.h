#pragma once
// Plain-words explanations of the compiler's messages for the mistakes
// beginners make most, and of the ways a program can end abnormally.
//
// Each rule has a regular expression for g++'s wording and one for
// clang++'s (matched against one line of messages, with typographic
// quotes already turned into '), the explanation, the glossary term it
// refers to, and a small program that makes both compilers say it.
//
// In an explanation, {line} stands for the line of the listing box the
// mistake is on, and {name} for what the first non-empty capture of the
// pattern caught (a variable's name, a header).

#include <vector>

namespace explanations {

// Where the mistake is, seen from the line the compiler names.
enum class Where {
    AtLine,          // the line the compiler names (for a note: its error's line)
    StatementBefore, // the same line, or, when the compiler names the start of a
                     // line, the end of the code line before it (a missing ';')
};

struct Rule {
    const char *id;
    const char *gnu;      // pattern for g++'s wording
    const char *clang;    // pattern for clang++'s wording
    const char *text;     // the explanation, without "Explanation: "
    const char *glossary; // glossary term, or nullptr
    Where where;
    bool oncePerRun;      // one mistake that the compiler reports on many lines
    // A program that makes both compilers say it, and the line of that
    // program the explanation names (0: none).
    const char *sample;
    int sampleLine;
};

// In order: the first rule whose pattern matches a message explains it.
const std::vector<Rule> &rules();

// A program that ended by a signal.
struct Ending {
    const char *signal; // as the status line names it, e.g. "SIGSEGV"
    const char *text;   // without "Explanation: "
};
const std::vector<Ending> &endings();

// A program that ended at the memory limit, whatever signal ended it.
extern const char *const kOutOfMemory;

extern const char *const kPrefix;         // "Explanation: "
extern const char *const kGlossaryRef;    // sentence naming the glossary term; %1 is the term

} // namespace explanations
