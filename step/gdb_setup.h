#pragma once
// How gdb is started for a step session: its arguments (machine
// interface, no init files, nothing looked up on the network or loaded
// from beside the program) and the Python it runs first (step/tavrin_gdb.py:
// the value printers, the skip rules, the commands that tell what MI does
// not). Free of widgets.
#include <QString>
#include <QStringList>

namespace step {

// gdb's command line; `pycachePrefix` (may be empty) is where gdb's
// Python reads the compiled modules Tavrin made (python_cache.h).
QStringList gdbArguments(const QString &pycachePrefix);

} // namespace step
