#pragma once
// A look at what a process and everything it started are doing: how much
// processor time they have used so far and whether any of them is running
// or ready to run. A program that stays asleep and uses no time while it
// has nothing more to read is waiting for input. Free of widgets; where
// the system shows no such thing, nothing is found.
#include <QtGlobal>

namespace run {

struct TreeActivity {
    bool found = false;       // the process is there to look at
    quint64 cpuTicks = 0;     // user and system time of all of them, in clock ticks
    bool anyRunnable = false; // one of them runs, waits for a processor or for the disk
};

TreeActivity sampleTree(qint64 pid);

} // namespace run
