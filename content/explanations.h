#pragma once
// Plain-words explanations of the compiler's messages for the mistakes
// beginners make most, and of the ways a program can end abnormally.
//
// Each rule has a regular expression for g++'s wording and one for
// clang++'s (matched against one line of messages, with typographic
// quotes already turned into '), the explanation, the glossary term it
// refers to, a small program that makes both compilers say it, and near
// misses: programs that look alike, on which it must stay silent.
//
// A compiler's message alone often fits several mistakes, so a rule may
// also look at the code: the line of the message must (or, written with a
// leading '!', must not) match `code`, and `check` tests the program as a
// whole. Where the message matches but the code does not fit, the next
// rule is tried, and a message no rule fits gets no explanation: a wrong
// explanation is worse than none.
//
// In an explanation, {line} stands for the line of the listing box the
// mistake is on, {name} for what the first non-empty capture of the
// pattern caught (else of the code pattern), {header} for the header a
// name needs.

#include <vector>

namespace explanations {

// Where the mistake is, seen from the line the compiler names.
enum class Where {
    AtLine,          // the line the compiler names (for a note: its error's line)
    OwnLine,         // the line the message names, also for a note
    StatementBefore, // a missing ';': when the compiler names the start of a
                     // line, the end of the code line before it; when it names
                     // the end of a line, that line; in the middle of a line
                     // something else is missing, and the rule does not fit
    LineBefore,      // the code line before the one the compiler names
};

// What a rule needs of the program as a whole.
enum class Check {
    None,
    TopLevel,          // the line stands outside any function (between braces, none open)
    InsideBraces,      // the line stands inside a function or other braces
    BracesBalanced,    // the program has as many '}' as '{'
    BracesUnbalanced,
    HeaderMissing,     // {name} is a standard name whose header is not included
    HeaderIncluded,    // ... whose header is included, without using namespace std
    NameSeenBefore,    // {name} is declared in the code above the line
    NameNotSeenBefore,
    FunctionDefined,   // the program defines a function called {name}
    FunctionNotDefined,
};

struct Rule {
    const char *id = "";
    const char *gnu = nullptr;   // pattern for g++'s wording
    const char *clang = nullptr; // pattern for clang++'s wording
    const char *text = "";       // the explanation, without "Explanation: "
    const char *glossary = nullptr; // glossary term, or nullptr
    Where where = Where::AtLine;
    bool oncePerRun = false;     // one mistake that the compiler reports on many lines
    const char *code = nullptr;  // pattern for the code of the message's line (see above);
                                 // for a note, of its error's line
    const char *namedCode = nullptr; // the same for the line the explanation names
    Check check = Check::None;
    // A note of the same message that shows the rule does not fit (e.g.
    // another candidate function that failed for another reason).
    const char *veto = nullptr;
    // A program that makes both compilers say it, and the line of that
    // program the explanation names (0: none).
    const char *sample = "";
    int sampleLine = 0;
    // Programs that look alike but are not this mistake: the rule must not
    // explain any of their messages.
    std::vector<const char *> nearMisses = {};
};

// In order: the first rule whose pattern matches a message, and whose
// code and check fit, explains it.
const std::vector<Rule> &rules();

// Library names a beginner uses, with the header that declares them.
struct LibraryName {
    const char *name;
    const char *header;     // as written in an #include, without <>
    const char *alsoFrom;   // an older header that declares it too, or nullptr
};
const std::vector<LibraryName> &libraryNames();

// A program that ended by a signal.
struct Ending {
    const char *signal; // as the status line names it, e.g. "SIGSEGV"
    const char *text;   // without "Explanation: "
};
const std::vector<Ending> &endings();

// A program that ended at the memory limit, whatever signal ended it.
extern const char *const kOutOfMemory;
// What the run-time checks found, in plain words; {line} is the listing's
// line, the other {names} are filled in as each text says.
struct FaultTexts {
    const char *indexPastEnd;      // {line} {verb} {array} {index} {count} {last}
    const char *indexPastEndOfVector; // {line} {array}
    const char *indexBeforeStart;  // {line} {array} {index}
    const char *overflow;          // {line} {a} {op} {b} {type} {max}
    const char *useAfterDelete;    // {line} {freedLine}
    const char *useAfterMove;      // {line} {freedLine}
    const char *deadLocal;         // {line} {name}
    const char *nullPointer;       // {line}
    const char *badMemory;         // {line}
    const char *divisionByZero;    // {line}
    const char *recursion;         // {line} {function}
    const char *missingReturn;     // {line} {function}
    const char *other;             // {line} {summary}
    // For the position line of Step Through: {array} {function} {name}.
    const char *shortIndex, *shortOverflow, *shortFreed, *shortMoved, *shortDeadLocal, *shortNull, *shortBadMemory,
        *shortDivision, *shortRecursion, *shortMissingReturn, *shortOther;
    // For the position line of a program stopped at Tavrin's memory limit.
    const char *shortMemory;
};
const FaultTexts &faultTexts();

extern const char *const kPrefix;         // "Explanation: "
extern const char *const kGlossaryRef;    // sentence naming the glossary term; %1 is the term

} // namespace explanations
