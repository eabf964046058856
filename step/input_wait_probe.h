#pragma once
// Whether a running program is blocked reading its input: how the stepper
// tells "Waiting for input" from a program that computes. Asked of Linux's
// /proc; elsewhere the answer is always no.
#include <QtGlobal>

namespace step {

// True while process `pid` sleeps in a read().
bool blockedInRead(qint64 pid);

} // namespace step
