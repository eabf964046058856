#pragma once
// Finding a C++ compiler for the learner's programs. Nothing is looked up
// at start-up: the first call searches the PATH, later calls answer from
// that search.
#include <QString>

#include <optional>

namespace run {

struct Compiler {
    enum class Family { Gnu, Clang, Msvc };
    QString program;     // absolute path of the executable
    QString displayName; // how the transcript names it, e.g. "g++"
    Family family = Family::Gnu;
};

// The first compiler found: g++, then clang++ (on Windows also a MinGW g++
// and cl). Empty when there is none.
std::optional<Compiler> findCompiler();

// Forgets the search, so the next findCompiler() looks again (tests change
// the PATH between cases); forgets the linker searches too.
void forgetCompilerSearch();

// The fastest linker installed that links a working program with
// `compiler`: "lld", "mold" or "gold" (as -fuse-ld= takes it), timed on a
// small program; empty for the compiler's own default when none works.
// Looked for at first use, never at start-up: the first call for a
// compiler starts the search off the calling thread and answers empty
// until it is done, so it never waits for another process. With `wait`
// it waits (benchmarks, tests).
QString fastLinker(const Compiler &compiler, bool wait = false);

} // namespace run
