#pragma once
// Fixed texts and geometry of running a listing: the entry a listing box's
// menu gains and the console window a run is shown in. Sizes are in twips.

#include <QColor>
#include <QSizeF>

namespace console {

extern const char *const kRunEntry;           // the listing box's menu entry
extern const char *const kRunEntryNoCompiler; // the same entry, greyed, when no compiler exists
extern const char *const kNoCompilerMessage;  // what F5 says when no compiler exists

extern const char *const kTitleSuffix; // after the listing's tab caption
extern const char *const kOutputName;  // accessible name of the transcript
extern const char *const kInputName;   // accessible name of the input line
extern const char *const kInputHint;   // shown in the empty input line
extern const char *const kStopCaption;
extern const char *const kRunAgainCaption;

// The console's client area when it opens.
QSizeF windowSize();
// Point size of the transcript's fixed-pitch face.
double transcriptPointSize();
// Explanations of the compiler's messages are set in the proportional
// face, in a colour of their own.
double explanationPointSize();
QColor explanationColour();

} // namespace console

namespace console {

// The limits a learner's program runs within, and what the transcript says
// when one of them ended it.
constexpr quint64 kAddressSpaceLimitMiB = 2048; // or half the machine's memory, if that is less
constexpr quint64 kFileSizeLimitMiB = 256;
// "%1" is the limit, e.g. "2 GiB".
extern const char *const kMemoryLimitLine;
// Added to the header line of a run whose compiler has no run-time checks.
extern const char *const kUncheckedHeader;
extern const char *const kFileSizeLimitLine;

} // namespace console

namespace console {

// The most processes a learner's program (with all it starts) may have at
// once, and what the transcript says when it reached it.
constexpr int kProcessLimit = 256;
// "%1" is the limit.
extern const char *const kProcessLimitLine;
// The header's line where the system offers no sandbox.
extern const char *const kNoSandboxLine;

// The limits the compile of a learner's text runs within, and what the
// transcript says when one of them ended it.
constexpr quint64 kCompileMemoryLimitMiB = 2048;
constexpr int kCompileTimeLimitSeconds = 60; // processor time
// "%1" is the limit, e.g. "2 GiB" or "60 seconds".
extern const char *const kCompileMemoryLimitLine;
extern const char *const kCompileTimeLimitLine;
extern const char *const kCompileFileSizeLimitLine;
// When the learner's text could not be put where the compiler reads it.
extern const char *const kListingNotWrittenLine;

} // namespace console
