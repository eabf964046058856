/*
 * Holds the fixed data for checking a learner's corrected program. There is a table of cases for
 * each exercise, and each case pairs standard input with the exact output expected. A table of
 * difference rules carries each rule's report text, and a set of strings makes up the report's
 * messages. casesFor maps an exercise's tab caption to its case table, and rule looks up one row
 * of rules(). Both return references to static data, so the references stay valid for the whole
 * run.
 */
#include "checks.h"

#include <cstring>

namespace checks {

namespace {

// What the five programs print once they are put right. Each case's
// expected output is what the corrected program printed for its input;
// the exercise tests build the corrected programs with g++ and clang++ and
// hold them to every case.

#define EX1_START "Please enter your name\nPlease enter your age\nNow try to guess my age\n"
#define EX1_GUESS "Enter your guess\n"

#define EX2_START "\nPlease enter your car's model number\nWhen did you buy your car? \n"
#define EX2_END "\nIf your model number is the same as the year you bought your car in then your car is an original\n"

#define EX3_OUT "Calculates the area of a rectangle\n\nWidth=5\nHeight=5\nArea=25\n"

#define EX4_OUT "The sum of the integers from 1 to 100 is: 5050\n"

#define EX5_START "Enter n1\nEnter n2\nSum is: "

// Adjacent string literals join at compile time, so each expected text is EX1_START plus one
// EX1_GUESS per guess read. In the last case the guesses 1, 2, 15, 17 and 16 give five prompts,
// stopping at 16, the value the loop waits for.
const std::vector<Case> kExercise1 = {
    {"Ann\n30\n16\n", EX1_START EX1_GUESS},
    {"Bo\n12\n5\n16\n", EX1_START EX1_GUESS EX1_GUESS},
    {"Cy\n40\n20\n3\n16\n", EX1_START EX1_GUESS EX1_GUESS EX1_GUESS},
    {"Dee\n9\n1\n2\n15\n17\n16\n", EX1_START EX1_GUESS EX1_GUESS EX1_GUESS EX1_GUESS EX1_GUESS, true},
};

// A case prints the original line only when its two input lines are equal, as in 1999 and 1999.
// Both 1999 then 2001 and 2010 then 2009 print the fake line, and every case ends with EX2_END.
const std::vector<Case> kExercise2 = {
    {"1999\n1999\n", EX2_START "Your car is an original!\n" EX2_END},
    {"1999\n2001\n", EX2_START "Your car is a fake!\n" EX2_END},
    {"2010\n2009\n", EX2_START "Your car is a fake!\n" EX2_END},
    {"1987\n1987\n", EX2_START "Your car is an original!\n" EX2_END, true},
};

// The program reads nothing: whatever a case gives it, it prints the same.
const std::vector<Case> kExercise3 = {
    {"", EX3_OUT},
    {"7\n3\n", EX3_OUT},
    {"5\n", EX3_OUT, true},
};

// As in kExercise3, the input varies while the expected line stays the same, so the output must
// not depend on what is read.
const std::vector<Case> kExercise4 = {
    {"", EX4_OUT},
    {"50\n", EX4_OUT},
    {"100\n", EX4_OUT, true},
};

// Its last line has no line end, as the program was written.
const std::vector<Case> kExercise5 = {
    {"5\n7\n", EX5_START "12"},
    {"100\n-30\n", EX5_START "70"},
    {"0\n0\n", EX5_START "0"},
    {"123\n877\n", EX5_START "1000", true},
};

} // namespace

// Compares caption with each of the five entries using strcmp, and the first match wins. Caption
// must therefore be a non-null, NUL-terminated string that matches exactly: "Exercise 1" matches,
// "exercise 1" does not. Any other caption gets the empty vector.
const std::vector<Case> &casesFor(const char *caption)
{
    // Static, so the reference returned for an unknown caption stays valid after the call.
    static const std::vector<Case> none;
    struct Entry {
        const char *caption;
        const std::vector<Case> *cases;
    };
    static const Entry entries[] = {
        {"Exercise 1", &kExercise1}, {"Exercise 2", &kExercise2}, {"Exercise 3", &kExercise3},
        {"Exercise 4", &kExercise4}, {"Exercise 5", &kExercise5},
    };
    for (const Entry &e : entries)
        if (std::strcmp(e.caption, caption) == 0)
            return *e.cases;
    return none;
}

// Rows follow Rule's declaration order. Only TrailingSpaces and ExtraFinalNewline have counts set
// to false, so those two differences alone still let a case pass.
const std::vector<RuleText> &rules()
{
    // %1 is a line number (from 1), %2 and %3 are texts from the lines.
    static const std::vector<RuleText> table = {
        {Rule::NoOutput, true, "no output"},
        {Rule::TimeLimit, true, "the program did not finish within %1 seconds"},
        {Rule::WaitedForInput, true, "the program waited for more input than the case gives"},
        {Rule::TrailingSpaces, false, "line %1: spaces at the end of the line (they do not count)"},
        {Rule::MissingFinalNewline, true, "a newline is missing at the end"},
        {Rule::ExtraFinalNewline, false, "a newline more at the end (it does not count)"},
        {Rule::ExtraSpace, true, "line %1: an extra space after '%2'"},
        {Rule::ExtraSpaceAtStart, true, "line %1: an extra space at the start, before '%2'"},
        {Rule::MissingSpace, true, "line %1: a space is missing after '%2'"},
        {Rule::MissingSpaceAtStart, true, "line %1: a space is missing at the start, before '%2'"},
        {Rule::WrongOrder, true, "the right lines in the wrong order: line %1 should be '%2'"},
        {Rule::DifferentWord, true, "line %1: expected %2, got %3"},
        {Rule::MissingWord, true, "line %1: '%2' is missing at the end of the line"},
        {Rule::ExtraWord, true, "line %1: '%2' is more than expected at the end of the line"},
        {Rule::EmptyLineExpected, true, "line %1: expected an empty line, got '%2'"},
        {Rule::EmptyLineGot, true, "line %1: expected '%2', got an empty line"},
        {Rule::MissingLine, true, "line %1 is missing: it should be '%2'"},
        {Rule::ExtraLine, true, "line %1 is more than expected: '%2'"},
    };
    return table;
}

// Searches linearly by value, so the lookup does not depend on row order. A Rule without a row
// falls back to the first row, the NoOutput text.
const RuleText &rule(Rule r)
{
    for (const RuleText &row : rules())
        if (row.rule == r)
            return row;
    return rules().front();
}

const char *const kCheckEntry = "Check My &Fix";
const char *const kCheckEntryNoCompiler = "Check My Fix (no C++ compiler found)";
const char *const kTitleSuffix = " - Check";
// With %1 and %2 filled in, the second of Exercise 1's four cases reads "Case 2 of 4: passed".
const char *const kCasePassed = "Case %1 of %2: passed";
const char *const kCaseFailed = "Case %1 of %2: failed";
const char *const kHiddenPassed = "Case %1 of %2 (hidden): passed";
const char *const kHiddenFailed = "Case %1 of %2 (hidden): failed";
// %3 is the number of the case that did not finish, which these later cases name instead of a
// result.
const char *const kCaseNotRun = "Case %1 of %2: not run, since the program did not finish case %3";
const char *const kInputHeading = "Input:";
const char *const kNoInput = "  (none)";
const char *const kExpectedHeading = "Expected output:";
const char *const kGotHeading = "Your program printed:";
const char *const kNothingPrinted = "  (nothing)";
const char *const kDifference = "Difference: %1";
const char *const kFixed = "Fixed: all %1 cases pass.";
const char *const kNotYet = "Not yet: %1 of %2 cases pass.";
const char *const kDoesNotCompile = "Not yet: the program does not compile.";
const char *const kChecking = "Checking the program against %1 cases.";

} // namespace checks

namespace checks {
const char *const kCheckAgainCaption = "Check Again";
} // namespace checks
