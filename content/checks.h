#pragma once
// Fixed data of checking a learner's fix of a spot-the-error exercise: the
// cases each exercise is checked against (an input and the output the
// corrected program prints for it), the plain words that name the first
// difference between what was expected and what came, and the lines of
// the check's report.

#include <vector>

namespace checks {

// One case: what the program is given on its standard input and what it
// must print. A hidden case is reported as passed or failed only, so a
// program that prints the shown cases' answers without computing them
// cannot pass it.
struct Case {
    const char *input;    // lines ending in "\n"; empty for none
    const char *expected; // exactly as the corrected program prints it
    bool hidden = false;
};

// The cases of the exercise whose tab caption is `caption`; empty for any
// other listing.
const std::vector<Case> &casesFor(const char *caption);

// How long one case may run.
constexpr int kTimeLimitSeconds = 5;

// The ways an output can differ from the expected one, in the order they
// are looked for; the first that applies names the difference.
enum class Rule {
    NoOutput,          // nothing printed where something was expected
    TimeLimit,         // the program ran past the time limit
    WaitedForInput,    // it waited for input the case does not give
    TrailingSpaces,    // spaces at the end of a line
    MissingFinalNewline,
    ExtraFinalNewline,
    ExtraSpace,        // a space more than expected inside a line
    ExtraSpaceAtStart,
    MissingSpace,      // a space fewer
    MissingSpaceAtStart,
    WrongOrder,        // the right lines in another order
    DifferentWord,     // the first word of a line that differs
    MissingWord,       // a line stops short
    ExtraWord,         // a line goes on
    EmptyLineExpected, // a line with text where an empty one belongs
    EmptyLineGot,      // an empty line where one with text belongs
    MissingLine,       // a line is not there (at the end or between others)
    ExtraLine,         // a line more than expected
};

struct RuleText {
    Rule rule;
    bool counts;      // false: the difference is ignored, the case can still pass
    const char *text; // %1.. as the rule says
};
// The table of the rules, one row each, in Rule's order.
const std::vector<RuleText> &rules();
const RuleText &rule(Rule r);

// The check's report. "%1" is the case's number, "%2" the number of cases.
extern const char *const kCheckEntry;           // the listing box's menu entry
extern const char *const kCheckEntryNoCompiler; // greyed, without a compiler
extern const char *const kTitleSuffix;          // after the tab caption
extern const char *const kCasePassed;
extern const char *const kCaseFailed;
extern const char *const kHiddenPassed;
extern const char *const kHiddenFailed;
extern const char *const kCaseNotRun;           // after a case that ran out of time
extern const char *const kInputHeading;
extern const char *const kNoInput;
extern const char *const kExpectedHeading;
extern const char *const kGotHeading;
extern const char *const kNothingPrinted;
extern const char *const kDifference;           // "%1" is a rule's text
extern const char *const kFixed;                // "%1": the number of cases
extern const char *const kNotYet;               // "%1" passed of "%2"
extern const char *const kDoesNotCompile;
extern const char *const kChecking;             // after the build, before the cases

} // namespace checks

namespace checks {
extern const char *const kCheckAgainCaption; // the console's button while it shows a check
} // namespace checks
