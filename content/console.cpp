/*
 * Defines the texts and sizes used when running a listing. These include the menu entry captions
 * with and without a compiler, and the console window's captions, font sizes and colour. They also
 * include the transcript lines that report a learner's program or its compile being ended at a
 * resource limit, or run without a sandbox.
 */
#include "console.h"

namespace console {

const char *const kRunEntry = "&Run";
const char *const kRunEntryNoCompiler = "Run (no C++ compiler found)";
const char *const kNoCompilerMessage =
    "No C++ compiler was found, so this listing cannot be run. Install g++ or clang++ and try again.";

const char *const kTitleSuffix = " - Run";
const char *const kOutputName = "Output";
const char *const kInputName = "Input";
const char *const kInputHint = "Input for the program; Enter sends it";
const char *const kStopCaption = "Stop";
const char *const kRunAgainCaption = "Run Again";

// As tall as the frame's client area, a little wider.
QSizeF windowSize() { return {7500, 5295}; }

// The transcript and explanation faces both use 9.75 points, so the fixed-pitch transcript and the
// proportional explanations match in size.
double transcriptPointSize() { return 9.75; }

double explanationPointSize() { return 9.75; }

QColor explanationColour() { return QColor(0x0b, 0x4f, 0x8a); }

} // namespace console

namespace console {

const char *const kUncheckedHeader = ", without run-time checks (this compiler has none)";
// %1 receives the limit already formatted, such as "2 GiB", so these lines do no unit conversion
// themselves.
const char *const kMemoryLimitLine = "The program used more memory than Tavrin allows (%1) and was ended.";
const char *const kFileSizeLimitLine = "The program wrote a file larger than Tavrin allows (%1) and was ended.";

} // namespace console

namespace console {

const char *const kProcessLimitLine = "The program started more processes than Tavrin allows (%1) and was ended.";
const char *const kNoSandboxLine =
    "This system offers no sandbox, so the program runs with your own permissions: it can change your files.";

const char *const kCompileMemoryLimitLine =
    "The compiler needed more memory than Tavrin allows (%1) and was stopped.";
// Here %1 is a duration, e.g. "60 seconds", not a size.
const char *const kCompileTimeLimitLine =
    "The compiler worked longer than Tavrin allows (%1 of processor time) and was stopped.";
const char *const kCompileFileSizeLimitLine =
    "The compiler wrote a file larger than Tavrin allows (%1) and was stopped.";
const char *const kListingNotWrittenLine = "Tavrin could not write the listing to a scratch folder.";

} // namespace console
