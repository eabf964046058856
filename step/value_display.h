#pragma once
// How the learner sees gdb's names, values and types: functions by the
// name written in the listing, characters with their codes, strings as
// text, and the standard library's long type names shortened.
#include "step_history.h"

#include <QString>

namespace step {

// The name gdb gives the entry point of a `void main()` listing, which
// Tavrin's compatibility layer renames.
extern const char *const kRenamedEntry;

// "Area(int, int)" -> "Area"; the renamed entry point -> "main".
QString functionName(const QString &gdbName);
// "97 'a'" -> "'a' (97)" for characters; strings stay in double quotes;
// a char array's trailing "'\000' <repeats 15 times>" goes.
QString displayValue(const QString &gdbValue, const QString &type);
// "std::vector<int, std::allocator<int> >" -> "std::vector<int>",
// "std::__cxx11::basic_string<char, ...>" -> "std::string".
QString displayType(const QString &gdbType);

// The elements of a string value as gdb quotes it: one per byte, as the
// program indexes it ('a' (97); a byte of a longer UTF-8 character says
// which character it is part of).
QList<Variable> stringCharacters(const QString &quoted);
// The string as shown: with its counts of characters and bytes when they
// differ.
QString stringValue(const QString &quoted);
// The text a char array holds up to its first zero, from its elements.
QString charArrayText(const QList<Variable> &elements);
// "{1, 2, 3}" or "{x = 1, y = 2}": the first elements or members, so a
// change shows at a glance without opening the value.
QString summary(const QList<Variable> &children, bool elements);

} // namespace step
