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
// the PATH between cases).
void forgetCompilerSearch();

} // namespace run
