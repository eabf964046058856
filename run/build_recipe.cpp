#include "build_recipe.h"
#include "runtime_faults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace run {

BuildRecipe::BuildRecipe(const Compiler &compiler, const QString &source, const QString &workFolder,
                         const QString &cache, BuildPurpose purpose)
    : m_compiler(compiler)
    , m_traits(inspectListing(source))
    , m_purpose(purpose)
    , m_checked(!checkFlags(compiler).isEmpty())
    , m_workFolder(workFolder)
    , m_linker(fastLinker(compiler))
{
    writeProgramStart();
    if (m_traits.usesCompatLayer()) {
        m_layerFolder = cache.isEmpty() ? QString()
                                        : QDir(cache).filePath(compatLayerFolderName());
        if (m_layerFolder.isEmpty() || !writeCompatLayer(m_layerFolder)) {
            m_layerFolder = QDir(workFolder).filePath(QStringLiteral("compat"));
            writeCompatLayer(m_layerFolder);
        }
    }
    if (m_traits.leadingHeaders.isEmpty())
        return;

    QByteArray prelude = "// The library headers the listing includes first, read (or precompiled) before it.\n";
    for (const QString &header : m_traits.leadingHeaders)
        prelude += "#include <" + header.toUtf8() + ">\n";
    // Only an identity asked already: the recipe is made on the GUI
    // thread, which never waits for the compiler to answer.
    const std::optional<QByteArray> identity =
        m_compiler.family == Compiler::Family::Msvc ? std::nullopt : knownCompilerIdentity(m_compiler);
    if (identity) {
        m_pch = PrecompiledHeader::forPrelude(m_compiler, cache, *identity, commonArguments(), prelude);
        // The compiler reads a precompiled header beside the prelude
        // without being asked: the cache's prelude is used only while
        // what is beside it is what Tavrin built, or nothing. Otherwise
        // the build goes without (the background precompile checks it, or
        // builds it again).
        if (!m_pch.isNull()) {
            const bool present = QFileInfo::exists(m_pch.path()) || QFileInfo(m_pch.path()).isSymLink();
            if (!m_pch.canPrecompile() || !present || m_pch.trust() == CacheTrust::Trusted) {
                m_preludePath = m_pch.preludePath();
                m_withPrecompiledHeader = present && m_pch.canPrecompile();
                return;
            }
        }
    }
    // Named after its content: listings that share the work folder each
    // get their own. In a folder of its own, as the layer and the program
    // start are: the debugger passes over the support files' folders when
    // it steps, and the listing's folder must not be one of them.
    const QString folder = QDir(workFolder).filePath(QStringLiteral("prelude"));
    m_preludePath = QDir(folder).filePath(
        QStringLiteral("prelude-%1.h")
            .arg(QString::fromLatin1(QCryptographicHash::hash(prelude, QCryptographicHash::Sha1).toHex().left(12))));
    if (!QDir().mkpath(folder) || !writeIfChanged(m_preludePath, prelude))
        m_preludePath.clear();
}

// Every program flushes its output on a fatal signal and leaves a note
// when memory ran out; a stepped one has its output unbuffered
// (run/compat/program_start.h). Written into the
// session's own folder, beside the listing, and force-included after the
// prelude.
void BuildRecipe::writeProgramStart()
{
    if (m_compiler.family == Compiler::Family::Msvc)
        return;
    const QString folder = QDir(m_workFolder).filePath(QStringLiteral("start"));
    const QString path = QDir(folder).filePath(QStringLiteral("program_start.h"));
    QByteArray content = compatLayerFile(QStringLiteral("program_start.h"));
    if (m_checked && !content.isEmpty())
        content.prepend("#define TAVRIN_CHECKED 1\n");
    if (m_purpose == BuildPurpose::Step && !content.isEmpty())
        content.prepend("#define TAVRIN_STEPPED 1\n");
    if (!content.isEmpty() && QDir().mkpath(folder) && writeIfChanged(path, content))
        m_startPath = path;
}

QString BuildRecipe::executableName() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("listing.exe");
#else
    return QStringLiteral("listing");
#endif
}

QString BuildRecipe::presentMessage(const QString &message, const QString &sourceFile, const QString &name,
                                    int *listingLine) const
{
    return presentCompilerMessage(message, sourceFile, name, supportFolders(), m_workFolder, listingLine);
}

QStringList BuildRecipe::commonArguments() const
{
    QStringList args;
    if (m_compiler.family == Compiler::Family::Msvc) {
        args << QStringLiteral("/nologo") << QStringLiteral("/EHsc") << QStringLiteral("/std:c++17")
             << QStringLiteral("/W3");
        if (m_purpose == BuildPurpose::Step)
            args << QStringLiteral("/Zi") << QStringLiteral("/Od");
        if (!m_layerFolder.isEmpty())
            args << QStringLiteral("/I") << QDir::toNativeSeparators(m_layerFolder);
        return args;
    }
    args << QStringLiteral("-std=c++17") << QStringLiteral("-Wall") << QStringLiteral("-fdiagnostics-color=never");
    // A debugger's build: every line and variable as written. These
    // flags are part of a precompiled header's key, so a stepping build
    // gets a header of its own.
    if (m_purpose == BuildPurpose::Step) {
        args << QStringLiteral("-g") << QStringLiteral("-O0")
             // A local declared without a value holds a known pattern
             // until the program first stores into it, so the stepper
             // can show it as not set yet rather than as whatever the
             // stack held (often 0, which teaches "variables start at 0").
             << QStringLiteral("-ftrivial-auto-var-init=pattern")
             // A variable nobody uses yet is a normal sight in a listing
             // being stepped through; the warning only crowds the transcript.
             << QStringLiteral("-Wno-unused-variable");
        // clang++ leaves out the description of library classes it
        // expects elsewhere (std::string's among them), and the
        // debugger could not show their values.
        if (m_compiler.family == Compiler::Family::Clang)
            args << QStringLiteral("-fstandalone-debug");
    }
    // g++ sees a variable used before it has a value only when it
    // optimises (clang at -O0 too). Unchecked, -O1 costs little over -O0;
    // with the checks it costs half as much again as the rest of the
    // compile, where -Og costs a third of that and sees the same uses
    // (as "may be used uninitialized" where -O1 says "is used").
    else if (m_compiler.family == Compiler::Family::Gnu)
        args << (m_checked ? QStringLiteral("-Og") : QStringLiteral("-O1"));
    // Run-time checks (part of the precompiled header's key too, so each
    // check set has its own header).
    if (m_checked) {
        args << checkFlags(m_compiler);
        // The reports name lines: a run's build needs the line tables
        // (a stepping build has full debug information already).
        if (m_purpose == BuildPurpose::Run)
            args << QStringLiteral("-g1");
        // g++ describes where AddressSanitizer's guarded locals live by a
        // register that holds it only now and then, so gdb would show
        // wrong values at a pause inside a line (where a fault stops the
        // program). Stepping keeps locals in their plain places; the
        // undefined-behaviour checks still catch an index past the end of
        // a local array.
        if (m_purpose == BuildPurpose::Step && m_compiler.family == Compiler::Family::Gnu)
            args << QStringLiteral("--param=asan-stack=0");
    }
    // Columns count characters, as the listing box does, not tab stops.
    if (m_compiler.family == Compiler::Family::Gnu)
        args << QStringLiteral("-fdiagnostics-column-unit=byte");
    if (!m_layerFolder.isEmpty())
        args << QStringLiteral("-I") << m_layerFolder;
    return args;
}

QStringList BuildRecipe::compileArguments(const QString &sourceFile, const QString &executable) const
{
    QStringList args = commonArguments();
    const QString voidMain = QDir(m_layerFolder).filePath(QStringLiteral("void_main.h"));
    if (m_compiler.family == Compiler::Family::Msvc) {
        if (!m_preludePath.isEmpty())
            args << QStringLiteral("/FI") + QDir::toNativeSeparators(m_preludePath);
        if (m_traits.voidMain)
            args << QStringLiteral("/FI") + QDir::toNativeSeparators(voidMain);
        args << QDir::toNativeSeparators(sourceFile)
             << QStringLiteral("/Fe:") + QDir::toNativeSeparators(executable)
             << QStringLiteral("/Fo:") + QDir::toNativeSeparators(QFileInfo(executable).absolutePath()) + u'\\';
        return args;
    }
    // The prelude first: a precompiled header is only used as the first
    // thing a translation unit reads.
    args << QStringLiteral("-pipe");
    if (!m_linker.isEmpty())
        args << QStringLiteral("-fuse-ld=") + m_linker;
    // g++ passes over a precompiled header it cannot use without a word;
    // this makes it say so (dropIgnoredPrecompiledHeader()).
    if (m_compiler.family == Compiler::Family::Gnu && canPrecompile())
        args << QStringLiteral("-Winvalid-pch");
    if (!m_preludePath.isEmpty())
        args << QStringLiteral("-include") << m_preludePath;
    if (!m_startPath.isEmpty())
        args << QStringLiteral("-include") << m_startPath;
    if (m_traits.voidMain)
        args << QStringLiteral("-include") << voidMain;
    args << sourceFile << QStringLiteral("-o") << executable;
    return args;
}

QStringList BuildRecipe::supportFolders() const
{
    QStringList folders;
    if (!m_layerFolder.isEmpty())
        folders << m_layerFolder;
    if (!m_preludePath.isEmpty())
        folders << QFileInfo(m_preludePath).absolutePath();
    if (!m_startPath.isEmpty())
        folders << QFileInfo(m_startPath).absolutePath();
    return folders;
}

bool BuildRecipe::canPrecompile() const
{
    return m_pch.canPrecompile();
}

QString BuildRecipe::precompiledHeaderPath() const
{
    return m_pch.path();
}

bool BuildRecipe::hasPrecompiledHeader() const
{
    return m_withPrecompiledHeader && m_pch.isPresent();
}

QStringList BuildRecipe::precompileArguments(const QString &output) const
{
    const QString prelude = m_pch.isNull() ? m_preludePath : m_pch.preludePath();
    return commonArguments() << QStringLiteral("-x") << QStringLiteral("c++-header") << prelude
                             << QStringLiteral("-o") << output;
}

bool BuildRecipe::adoptPrecompiledHeader(const QString &builtFile) const
{
    return m_pch.adopt(builtFile);
}

void BuildRecipe::discardPrecompiledHeader() const
{
    m_pch.discard();
}

bool BuildRecipe::dropIgnoredPrecompiledHeader(QString &messages) const
{
    return m_pch.dropIgnored(messages);
}

bool BuildRecipe::mentionsPrecompiledHeader(const QString &messages) const
{
    return PrecompiledHeader::mentionedIn(messages);
}

} // namespace run
