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
//    `using namespace std;` of its own, that line is added right after the
//    last #include line, with the line end that line has;
//  - a bare `return;` inside the body of `main` becomes `return 0;`.
// Nothing else changes: comments, string and character literals, blanks,
// tabs and line ends (CR LF or LF) stay byte for byte, and only the `using`
// line is ever added. Code inside comments and literals is never touched.
// Code that is already standard comes back unchanged, so applying the
// function twice gives the same text as applying it once.
QString standardForm(const QString &source);

} // namespace run
