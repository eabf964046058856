/*
 * Defines the texts and colours declared in stepper.h for stepping through a listing. The texts
 * are plain C strings. A text that holds %1 to %4 is a numbered template, so whoever fills it must
 * supply that many values in the order the header gives. The colours are functions that return
 * 0xRRGGBB integers rather than constants.
 */
#include "stepper.h"

namespace stepper {

// The "&" before S marks the entry's keyboard mnemonic; the greyed variant has none.
const char *const kStepEntry = "&Step Through";
const char *const kStepEntryNoDebugger = "Step Through (no debugger found)";
const char *const kNoDebuggerMessage =
    "No debugger was found, so this listing cannot be stepped through. Install gdb and try again.";

const char *const kTitleSuffix = " - Step";

const char *const kPositionName = "Position";
const char *const kCodeName = "Code";
const char *const kVariablesName = "Variables";
const char *const kCallStackName = "Call Stack";
const char *const kNameColumn = "Name";
const char *const kValueColumn = "Value";
const char *const kTypeColumn = "Type";
const char *const kStepOver = "Step Over";
const char *const kStepInto = "Step Into";
const char *const kStepOut = "Step Out";
const char *const kContinue = "Continue";
const char *const kRunToCursor = "Run to Cursor";
const char *const kBack = "Back";
const char *const kForward = "Forward";
const char *const kStop = "Stop";
const char *const kPause = "Pause";
// With "Step Over" as the command and F10 as the key, this gives "Step Over (F10)".
const char *const kButtonWithKey = "%1 (%2)";

const char *const kPausedAt = "Paused at line %1 in %2";
const char *const kWaitingAt = "Waiting for input at line %1 in %2";
const char *const kCrashedAt = "Crashed at line %1 in %2";
const char *const kStoppedAtFault = "Stopped at line %1 in %2: %3";
const char *const kStepOfAt = "Step %1 of %2: line %3 in %4";
// The only pause text that tells the user to press the key again.
const char *const kBackAtNewest =
    "Back at the newest pause, line %1 in %2, where the program is: press the key again to go on from here";
const char *const kRunning = "Running";
const char *const kCompiling = "Compiling";

const char *const kNotDeclared = "(not yet declared)";
const char *const kNotSet = "?";
const char *const kNotSetTip = "%1 has not been given a value yet\nType: %2";
const char *const kChangedDescription = "Changed by the last step";
// For a string of 3 characters stored in 5 bytes, this gives "... (3 characters, 5 bytes)" after
// the string.
const char *const kCharactersAndBytes = "%1 (%2 characters, %3 bytes)";
const char *const kPartOfCharacter = "%1 (part of '%2')";
const char *const kGlobalsGroup = "Globals";
const char *const kReturnedName = "%1 returned";
const char *const kValueTip = "%1 = %2\nType: %3";
const char *const kCallEntry = "%1 (line %2)";

const char *const kNoTracing =
    "This system does not allow a debugger to follow a program (tracing is forbidden here), "
    "so the listing cannot be stepped through. Run still works.";
const char *const kDebuggerFailed = "The debugger stopped working: %1";
const char *const kNoTerminal = "Tavrin could not open a terminal for the program: %1";

} // namespace stepper

namespace stepper {
// Each value packs red, green and blue bytes in that order: 0xFFF0A0 is red FF, green F0, blue A0.
unsigned currentLineColor() { return 0xFFF0A0; }
unsigned crashLineColor() { return 0xFFB8B8; }
unsigned changedValueColor() { return 0xC00000; }
unsigned returnedColor() { return 0x1F5FA0; }
unsigned breakpointColor() { return 0xD02020; }
unsigned targetColor() { return 0x2060C0; }
unsigned staleLineColor() { return 0xE4E4E4; }
unsigned staleColor() { return 0x8C8C8C; }
// A column beside the frame: the code, the transcript, the variables and
// the call stack one above the other.
QSizeF windowSize() { return {6600, 14400}; }
} // namespace stepper
