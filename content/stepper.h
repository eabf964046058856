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
extern const char *const kCodeName;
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
extern const char *const kPause;
// A button's text: %1 its command, %2 its key.
extern const char *const kButtonWithKey;

// The position label; %1 the line, %2 the function (%1 and %2 of "Step K
// of M" are K and M, then %3 the line and %4 the function).
extern const char *const kPausedAt;
extern const char *const kWaitingAt;
extern const char *const kCrashedAt;
// At a crash whose cause is known (%3: "index past the end of marks").
extern const char *const kStoppedAtFault;
extern const char *const kStepOfAt;
// A stepping key pressed while an earlier pause was shown: the view went
// to the newest pause, where the program is; %1 the line, %2 the function.
extern const char *const kBackAtNewest;
extern const char *const kRunning;   // the program runs between pauses
extern const char *const kCompiling; // the listing is being compiled

// Values and descriptions in the Variables tree.
extern const char *const kNotDeclared;
extern const char *const kNotSet;    // a value the program has not stored yet
extern const char *const kNotSetTip; // its tooltip; %1 the name, %2 the type
extern const char *const kChangedDescription;
// A string whose characters take more than a byte each: %1 the string,
// %2 its characters, %3 its bytes. A byte of such a character: %1 the
// byte's value, %2 the character.
extern const char *const kCharactersAndBytes;
extern const char *const kPartOfCharacter;
extern const char *const kGlobalsGroup; // the group of the listing's global variables
extern const char *const kReturnedName; // the row of a returned value; %1 the function
extern const char *const kValueTip;     // a row's tooltip; %1 the name, %2 the value, %3 the type
// A frame's entry in the Call Stack: %1 the function, %2 the line.
extern const char *const kCallEntry;

// Transcript lines.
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
// The text of a returned value's row, and of every row while the program
// runs (the values shown are then out of date).
unsigned returnedColor();
// The margin's breakpoint dot and Run to Cursor mark, and the lit line's
// background while the program runs on from it.
unsigned breakpointColor();
unsigned targetColor();
unsigned staleLineColor();
unsigned staleColor();
// The console's least client area while a session is shown in it, in twips.
QSizeF windowSize();
} // namespace stepper
