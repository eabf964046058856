#include "compilation.h"

#include "background_build.h"
#include "build_recipe.h"
#include "child_process.h"
#include "content/console.h"
#include "explainer.h"
#include "prepared_compile.h"
#include "sandbox.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace run {

void setUpCompile(QProcess &process, const BuildRecipe &recipe, const QString &sourceFile, const QString &executable,
                  const QString &workFolder)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workFolder);
    process.setProcessEnvironment(environmentFor(workFolder));
    setSandboxedCommand(process, SandboxRole::Compile, workFolder, recipe.compiler().program,
                        recipe.compileArguments(sourceFile, executable));
    prepareChild(process, {.learnersCompile = true});
}

Compilation::Compilation(BuildRecipe &recipe, const QString &source, const QString &sourceFile,
                         const QString &executable, const QString &name, const QString &workFolder,
                         std::unique_ptr<PreparedCompile> prepared)
    : m_recipe(recipe)
    , m_explainer(std::make_unique<Explainer>(recipe.compiler().family, source))
    , m_source(source)
    , m_sourceFile(sourceFile)
    , m_executable(executable)
    , m_name(name)
    , m_workFolder(workFolder)
    , m_prepared(std::move(prepared))
{
}

Compilation::~Compilation() { abort(); }

void Compilation::abort()
{
    m_prepared.reset();
    if (!m_compiler)
        return;
    m_compiler->disconnect();
    endTree(*m_compiler);
    // It may be inside one of its own signals.
    m_compiler.release()->deleteLater();
}

void Compilation::start()
{
    m_withPrecompiled = m_recipe.hasPrecompiledHeader();
    // A compiler made ready ahead waits for the text.
    if (m_prepared && (m_compiler = m_prepared->takeCompiler())) {
        watchCompiler();
        m_prepared->feed(m_source);
        return;
    }
    m_prepared.reset();
    m_compiler = std::make_unique<QProcess>();
    setUpCompile(*m_compiler, m_recipe, m_sourceFile, m_executable, m_workFolder);
    watchCompiler();
    m_compiler->start();
    if (m_compiler && m_compiler->state() != QProcess::NotRunning)
        adopt(*m_compiler);
}

void Compilation::watchCompiler()
{
    connect(m_compiler.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        compilerFinished(code, status == QProcess::NormalExit);
    });
    connect(m_compiler.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
}

void Compilation::failedToStart()
{
    const QString error = m_compiler->errorString();
    abort();
    const QPointer<Compilation> alive(this);
    emit line(LineKind::Message, QStringLiteral("Tavrin could not start %1: %2").arg(m_recipe.compiler().program, error), 0);
    if (alive)
        emit finished(false);
}

void Compilation::compilerFinished(int code, bool normalExit)
{
    // A compiler made ready ahead that ended before it had all of the
    // text: the compile starts afresh the usual way, from the real file.
    if (m_prepared) {
        const bool fed = m_prepared->isFed();
        m_prepared.reset();
        if (!fed) {
            abort();
            if (writeListing(m_sourceFile, m_source)) {
                start();
                return;
            }
            const QPointer<Compilation> alive(this);
            emit line(LineKind::Message, QString::fromLatin1(console::kListingNotWrittenLine), 0);
            if (alive)
                emit finished(false);
            return;
        }
    }
    QString messages = QString::fromLocal8Bit(m_compiler->readAll());
    QProcess::ExitStatus status = normalExit ? QProcess::NormalExit : QProcess::CrashExit;
    realExit(*m_compiler, code, status);
    normalExit = status == QProcess::NormalExit;
    const bool ok = normalExit && code == 0 && QFileInfo::exists(m_executable);
    abort();
    // A compile a limit ended says so in one plain line, instead of the
    // driver's words about signals.
    if (const QString limit = ok ? QString() : compileLimitLine(messages, code, normalExit); !limit.isEmpty()) {
        const QPointer<Compilation> alive(this);
        emit line(LineKind::Message, limit, 0);
        if (alive)
            emit finished(false);
        return;
    }
    // A precompiled header the compiler passed over is made afresh by the
    // next background precompile; the learner is not told about it.
    if (m_withPrecompiled)
        m_recipe.dropIgnoredPrecompiledHeader(messages);
    // One the compiler could not read costs a second compile without it,
    // never a failure.
    if (!ok && m_withPrecompiled && !m_retried && m_recipe.mentionsPrecompiledHeader(messages)) {
        m_retried = true;
        m_recipe.discardPrecompiledHeader();
        start();
        return;
    }

    const QPointer<Compilation> alive(this);
    const auto explain = [&](const std::optional<Explanation> &e) {
        if (e)
            emit line(LineKind::Explanation, e->text, e->listingLine);
        return !alive.isNull();
    };
    QStringList lines = messages.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &message : std::as_const(lines)) {
        int listingLine = 0;
        const QString shown = m_recipe.presentMessage(message, m_sourceFile, m_name, &listingLine);
        if (shown.isNull())
            continue; // a line about Tavrin's own build, not the listing
        if (!explain(m_explainer->beforeMessage(shown, listingLine)))
            return;
        emit line(LineKind::Message, shown, listingLine);
        if (!alive)
            return; // stopped, or started afresh, by a listener
    }
    if (!explain(m_explainer->afterMessages()))
        return;
    emit finished(ok);
}

ListingBuild::ListingBuild() = default;

ListingBuild::~ListingBuild() { end(); }

void ListingBuild::start(BuildRecipe &recipe, const QString &source, const QString &sourceFile,
                         const QString &executable, const QString &name, const QString &workFolder,
                         std::unique_ptr<PreparedCompile> prepared)
{
    abort();
    m_compilation = std::make_unique<Compilation>(recipe, source, sourceFile, executable, name, workFolder,
                                                  std::move(prepared));
    connect(m_compilation.get(), &Compilation::line, this, &ListingBuild::line);
    connect(m_compilation.get(), &Compilation::finished, this, [this, &recipe](bool ok) {
        abort();
        if (ok && (!m_precompile || !m_precompile->isRunning()))
            m_precompile = std::make_unique<BackgroundPrecompile>(recipe);
        emit finished(ok);
    });
    m_compilation->start();
}

void ListingBuild::abort()
{
    if (!m_compilation)
        return;
    // It may be inside one of its own signals.
    m_compilation->disconnect(this);
    m_compilation->abort();
    m_compilation.release()->deleteLater();
}

void ListingBuild::end()
{
    // At once: this is for a session that goes, not a listener.
    if (m_compilation)
        m_compilation->disconnect(this);
    m_compilation.reset();
    m_precompile.reset();
}

bool ListingBuild::isPrecompiling() const { return m_precompile && m_precompile->isRunning(); }

} // namespace run
