#pragma once
// Plain words for what the run-time checks found. A checked program
// (AddressSanitizer, UndefinedBehaviorSanitizer, the standard library's
// assertions) that goes wrong writes a report naming the compiled file's
// path, stack frames and addresses; this reads such a report and says in
// one line what happened, on which line of the listing, with the names
// and values involved. Free of widgets and of processes.
#include "compiler.h"

#include <QString>
#include <QStringList>

namespace run {

enum class FaultKind {
    None,
    IndexPastEnd,      // an array or vector element past either end
    Overflow,          // a whole-number result too large for its type
    UseAfterDelete,    // memory given back with delete (or free)
    UseAfterMove,      // a vector's old memory, after it grew
    DeadLocal,         // a local variable of a function that has returned
    NullPointer,
    BadMemory,         // memory the program does not own, through a wild pointer
    DivisionByZero,
    Recursion,         // a function calling itself without end
    MissingReturn,
    OutOfMemory,       // an allocation that failed: told as Tavrin's memory limit
    Other,             // some other fault the checks found
};

struct RuntimeFault {
    FaultKind kind = FaultKind::None;
    int line = 0;          // the listing's line where it happened, or 0
    QString function;      // the listing's function it happened in
    QString summary;       // one line: what the checks said, no paths or addresses
    QString explanation;   // begins with "Explanation: "
    QString shortName;     // for a position line, e.g. "index past the end of marks"

    bool found() const { return kind != FaultKind::None; }
};

// What a report says. `sourceFile` is the file the compiler was given (its
// path or its name): frames in it are the listing's; `source` is its text.
RuntimeFault readFaultReport(const QString &report, const QString &sourceFile, const QString &source);

// The line the standard library's assertions write before they stop a
// program (e.g. "/usr/include/c++/12/bits/stl_vector.h:1123: ...:
// Assertion '__n < this->size()' failed."): part of the report, not of the
// program's output.
bool isLibraryAssertion(const QString &line);

// Separates a checked program's output from the checks' report, which
// some of them write onto the program's terminal (g++'s
// UndefinedBehaviorSanitizer, the library's assertions): a report's first
// line (which may begin in the middle of a line the program left
// unfinished), and after it its stack frames, notes and the checks' own
// lines, are the report's; the first other line is the program's again
// (its last output, flushed as the checks end it, follows their report).
class ReportFilter
{
public:
    explicit ReportFilter(const QString &sourceFile);
    // Takes a piece of output; returns what of it is the program's own. A
    // last, unfinished line that may be a report's waits for the rest.
    QString take(const QString &piece);
    // At the end: what still waits and is not a report's.
    QString flush();
    const QString &report() const { return m_report; }

private:
    qsizetype reportStartIn(const QString &line) const;
    qsizetype unfinishedStartIn(const QString &line) const;

    QString m_sourceFile;
    QString m_sourceName;
    QString m_waiting;
    QString m_report;
    bool m_inReport = false;
    bool m_midLine = false; // the program's last output left its line unfinished
};

// For tests: build as with a compiler that has no checks (or stop doing so).
void setChecksDisabledForTests(bool disabled);

// The compiler flags of a checked build: AddressSanitizer and
// UndefinedBehaviorSanitizer and the standard library's assertions;
// empty for a compiler without them. (The reports need line tables at
// least: the build adds them, or full debug information.)
QStringList checkFlags(const Compiler &compiler);

// The environment a checked program runs with: reports without colour
// into files `reportBase`.<pid> instead of onto the terminal, the first
// fault ending the program by SIGABRT (a crash stays a crash), a pointer
// to a returned function's local caught, and no address-space limit of
// the checker's. With `memoryLimit` (bytes), the checks end the program
// themselves once its resident memory is past it, after flushing its
// output, as at any fault.
QStringList checkedEnvironment(const QString &reportBase, quint64 memoryLimit = 0);

} // namespace run
