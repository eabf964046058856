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
// UndefinedBehaviorSanitizer, the library's assertions): everything from
// the first line of a report on is the report's, since the first fault
// ends the program.
class ReportFilter
{
public:
    explicit ReportFilter(const QString &sourceFile);
    // Takes a piece of output; returns what of it is the program's own. A
    // last, unfinished line that may begin a report waits for the rest.
    QString take(const QString &piece);
    // At the end: what still waits and is not a report.
    QString flush();
    const QString &report() const { return m_report; }
    bool inReport() const { return m_inReport; }

private:
    QString m_sourceName;
    QString m_waiting;
    QString m_report;
    bool m_inReport = false;
};

// The compiler flags of a checked build: AddressSanitizer and
// UndefinedBehaviorSanitizer, the standard library's assertions, and the
// line tables the reports need; empty for a compiler without them.
QStringList checkFlags(const Compiler &compiler);

// The environment a checked program runs with: reports without colour
// into files `reportBase`.<pid> instead of onto the terminal, the first
// fault ending the program by SIGABRT (a crash stays a crash), a pointer
// to a returned function's local caught, and Tavrin's own memory limit in
// place of the checker's.
QStringList checkedEnvironment(const QString &reportBase);

} // namespace run
