#pragma once
// How gdb is started for a step session: its arguments (machine
// interface, no init files, nothing looked up on the network or loaded
// from beside the program) and the Python it runs first (step/tavrin_gdb.py:
// the value printers, the skip rules, the commands that tell what MI does
// not). Free of widgets.
#include <QString>
#include <QStringList>

namespace step {

// gdb's command line; `cacheFolder` (may be empty) keeps the compiled
// Python between sessions.
QStringList gdbArguments(const QString &cacheFolder);

} // namespace step
