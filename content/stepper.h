#pragma once
// Fixed texts of stepping through a listing: the listing box's menu entry,
// the controls it adds to the console and the lines it shows.

#include <QSizeF>

namespace stepper {

extern const char *const kStepEntry;           // the listing box's menu entry
extern const char *const kStepEntryNoDebugger; // the same entry, greyed, without a debugger
extern const char *const kNoDebuggerMessage;   // what F10 says then

extern const char *const kTitleSuffix; // after the listing's tab caption

// Accessible names (and captions) of the window's parts.
extern const char *const kPositionName;
extern const char *const kVariablesName;
extern const char *const kCallStackName;
extern const char *const kNameColumn;
extern const char *const kValueColumn;
extern const char *const kTypeColumn;
extern const char *const kStepOver;
extern const char *const kStepInto;
extern const char *const kStepOut;
extern const char *const kContinue;
extern const char *const kRunToCursor;
extern const char *const kBack;
extern const char *const kForward;
extern const char *const kStop;

// The position label; %1 the line, %2 the function (%1 and %2 of "Step K
// of M" are K and M, then %3 the line and %4 the function).
extern const char *const kPausedAt;
extern const char *const kWaitingAt;
extern const char *const kCrashedAt;
extern const char *const kStepOfAt;
extern const char *const kRunning;   // the program runs between pauses
extern const char *const kCompiling; // the listing is being compiled

// Values and descriptions in the Variables tree.
extern const char *const kNotDeclared;
extern const char *const kChangedDescription;
// A frame's entry in the Call Stack: %1 the function, %2 the line.
extern const char *const kCallEntry;

// Transcript lines. %1 the function, %2 the value.
extern const char *const kReturned;
extern const char *const kNoTracing;        // the system forbids tracing
extern const char *const kDebuggerFailed;   // gdb could not start or ended early; %1 why
extern const char *const kNoTerminal;       // no pseudo-terminal; %1 why

} // namespace stepper

namespace stepper {
// Colours (0xRRGGBB): the current line's background in the listing box,
// the background of the line where the program crashed, and the text of a
// value the last step changed.
unsigned currentLineColor();
unsigned crashLineColor();
unsigned changedValueColor();
// The console's least client area while a session is shown in it, in twips.
QSizeF windowSize();
} // namespace stepper
