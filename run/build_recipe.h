#pragma once
// How a listing becomes a program: the one recipe that Tavrin's runs and
// the sample checks share. Free of widgets and of processes: it inspects
// the text, writes the compatibility layer and a prelude header out, and
// says which arguments to hand to the compiler.
//
// Pre-standard code (`void main()`, <iostream.h>, <fstream.h>) compiles as
// written through the compatibility layer in run/compat, which is built
// into the program: its old headers go on the include path, and only a
// listing that really declares `void main()` gets the header that renames
// it behind a real `int main`. Everything is force-included, so no line of
// the listing moves. Standard code compiles unchanged.
//
// The library headers a listing includes before its first line of code go
// into a prelude header that is force-included first; once per compiler
// identity, flags and set of headers it is precompiled into the user's
// cache folder. A missing, stale or broken precompiled header only costs
// time: the compiler then reads the prelude as plain text.
//
// The parts live beside it: what the text says (listing_traits.h), the
// layer (compat_layer.h), the cache folder (cache_folder.h), the
// compiler's identity (compiler_identity.h), the precompiled header
// (precompiled_header.h), and the compiler's messages as the learner is
// shown them (compiler_messages.h).
#include "cache_folder.h"
#include "compat_layer.h"
#include "compiler.h"
#include "compiler_identity.h"
#include "compiler_messages.h"
#include "listing_traits.h"
#include "precompiled_header.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace run {

// What the program is built for: a run, or stepping through it in a
// debugger (debug information, no optimisation, so every line and
// variable is there as written).
enum class BuildPurpose { Run, Step };

class BuildRecipe
{
public:
    // `workFolder` is the run's private scratch folder; it takes what the
    // cache folder cannot. Without a cache folder nothing is precompiled,
    // and the layer and prelude are written to the work folder, which
    // several listings may share.
    BuildRecipe(const Compiler &compiler, const QString &source, const QString &workFolder,
                const QString &cacheFolder = buildCacheFolder(), BuildPurpose purpose = BuildPurpose::Run);

    const Compiler &compiler() const { return m_compiler; }
    const ListingTraits &traits() const { return m_traits; }
    BuildPurpose purpose() const { return m_purpose; }
    // The program is built with run-time checks (AddressSanitizer,
    // UndefinedBehaviorSanitizer, the library's assertions): every build,
    // for a run or for stepping, whose compiler has them.
    bool checked() const { return m_checked; }

    // The name of the executable to build in the work folder.
    QString executableName() const;
    // Compiler arguments that compile and link `sourceFile` into `executable`.
    QStringList compileArguments(const QString &sourceFile, const QString &executable) const;
    // Folders of the layer and the prelude: the compiler may name files in
    // them, and the transcript names those files without their folder.
    QStringList supportFolders() const;
    // One line of the compiler's messages as the learner is shown it: the
    // source file called `name`, no folder of the build named (files of
    // the layer by their bare names), the renamed entry point of a
    // `void main()` listing called main again, the linker's scratch object
    // files by the listing's name. `listingLine` receives the line of the
    // listing the message names, or 0. A null string: the line is about
    // Tavrin's own part of the build (its prelude, the command line) and
    // is left out.
    QString presentMessage(const QString &message, const QString &sourceFile, const QString &name,
                           int *listingLine) const;

    // Precompiled header of the prelude (precompiled_header.h). Only with
    // a compiler whose identity is known already (compiler_identity.h):
    // the recipe never waits for one.
    bool canPrecompile() const;             // this compiler, a prelude and a cache folder
    bool hasPrecompiledHeader() const;      // this build uses it: the cache holds it as Tavrin built it
    const PrecompiledHeader &precompiledHeader() const { return m_pch; }
    QString precompiledHeaderPath() const;  // where it is or goes
    // Arguments that precompile the prelude into `output`; build into a
    // temporary name beside precompiledHeaderPath() and rename it there.
    QStringList precompileArguments(const QString &output) const;
    // Takes a freshly built file into the cache (atomically) and prunes old
    // entries; false when it could not.
    bool adoptPrecompiledHeader(const QString &builtFile) const;
    // Removes a precompiled header the compiler could not read.
    void discardPrecompiledHeader() const;
    // Takes the compiler's warnings that it passed over the precompiled
    // header out of `messages` (they are no concern of the learner's) and,
    // if there were any, removes the header so that it is built again; when
    // it passes over one built by this Tavrin, the prelude is not
    // precompiled any more while Tavrin runs. True when there were such
    // warnings.
    bool dropIgnoredPrecompiledHeader(QString &messages) const;

    // True when the compiler's own messages say the precompiled header was
    // unusable (then the build is tried again without it). Only messages
    // of the compiler itself count, never a quoted line of the listing or
    // a message about the listing's own code.
    bool mentionsPrecompiledHeader(const QString &messages) const;

private:
    QStringList commonArguments() const;
    void writeProgramStart();

    Compiler m_compiler;
    ListingTraits m_traits;
    BuildPurpose m_purpose = BuildPurpose::Run;
    bool m_checked = false;
    QString m_workFolder;
    QString m_layerFolder;   // where the compatibility layer was written
    QString m_preludePath;   // empty when the listing includes no library header
    PrecompiledHeader m_pch; // null without a cache entry for the prelude
    QString m_startPath;     // the start every program gets; empty when it could not be written
    bool m_withPrecompiledHeader = false; // the prelude force-included is the one beside it
    QString m_linker;        // for -fuse-ld=; empty for the compiler's default
};

} // namespace run
