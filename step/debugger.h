#pragma once
// Finding the debugger the stepper drives (gdb). Nothing is looked up at
// start-up: the first call searches the PATH, later calls answer from that
// search.
#include <QString>

namespace step {

// The absolute path of gdb on the PATH, or empty when there is none.
QString findDebugger();

// Forgets the search, so the next findDebugger() looks again (tests change
// the PATH between cases).
void forgetDebuggerSearch();

} // namespace step
