#pragma once
// The transcript of a session of a listing (a run, a step session): the
// kinds of line it reports, in the order a learner reads them. Shared by
// the compile, the sessions and the console that shows them.

namespace run {

// One entry of a session's transcript.
enum class LineKind {
    Header,  // the first line: what is compiled with which compiler
    Message, // one line of the compiler's messages, naming the listing; or
             // a line of Tavrin's own (a limit that ended the program)
    Output,  // program output as it comes (a piece of text, not always a whole line)
    Echo,    // a line the learner sent to the program
    Status,  // the one final status line
    Explanation, // plain words: after the compiler message it explains, or
                 // just before the Status line of an abnormal end
};

} // namespace run
