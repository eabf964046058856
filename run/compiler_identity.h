#pragma once
// The compiler's identity as far as precompiled headers care: its path and
// what it says about its version. Asked once per program run and compiler;
// empty when the compiler would not say (then nothing is precompiled).
//
// Run and Step Through ask without waiting (run::VersionProbe in
// background_build.h) before they make their recipe; the recipe itself
// only reads what is known.
#include "compiler.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace run {

// Asks and waits for the answer (up to a few seconds): never on the GUI
// thread; for tools and tests only.
QByteArray compilerIdentity(const Compiler &compiler);
// The identity if it has been asked already.
std::optional<QByteArray> knownCompilerIdentity(const Compiler &compiler);
// The arguments that make the compiler say its version, and the identity
// made of what it said.
QStringList identityProbeArguments(const Compiler &compiler);
QByteArray identityFromProbe(const Compiler &compiler, const QByteArray &output);
void rememberCompilerIdentity(const Compiler &compiler, const QByteArray &identity);

} // namespace run
