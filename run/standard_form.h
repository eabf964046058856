#pragma once
// The standard form of a program written for a pre-standard compiler: what
// "Copy as Standard C++" hands the learner. The listings are shown as they
// were written (`void main()`, `<iostream.h>`); today's compilers refuse
// both.
#include <QString>

namespace run {

// Returns `source` rewritten so that a current compiler accepts it:
//  - `void main(` at file scope becomes `int main(`;
//  - `#include <iostream.h>` and `<fstream.h>` lose their ".h", keeping the
//    line's own spacing (`#include<iostream.h>` becomes `#include<iostream>`);
//  - where such a header was replaced and the program has no
//    `using namespace std;` of its own at file scope, that line is added
//    after the last #include that comes before the first line of code (if
//    that #include stands in a conditional block, after the block's
//    #endif; with no #include before the code, after the last one), with
//    the line end that line has;
//  - a bare `return;` inside the body of `main` becomes `return 0;`; one
//    inside a lambda or a member function of a local class stays.
// Nothing else changes: comments, string and character literals, blanks,
// tabs and line ends (CR LF or LF) stay byte for byte, and only the `using`
// line is ever added. Code inside comments and literals is never touched.
// Line continuations (a backslash at a line's end) are read as the
// compiler reads them and stay where they are; a byte-order mark before
// the first line is kept.
// Code that is already standard comes back unchanged, so applying the
// function twice gives the same text as applying it once.
QString standardForm(const QString &source);

} // namespace run
