#include "background_build.h"

#include "child_process.h"
#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>

namespace run {

namespace {

// How long a compiler may take to say its version.
constexpr int kProbeMs = 5000;

// Precompiled headers being built by some session of this process: one
// build of each is enough.
QSet<QString> &precompilesUnderway()
{
    static QSet<QString> underway;
    return underway;
}

// Ends a process for good, with everything it started; the object itself
// goes later, since this may run inside one of its own signals.
void retire(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    process->disconnect();
    endTree(*process);
    process.release()->deleteLater();
}

} // namespace

QProcessEnvironment environmentFor(const QString &folder)
{
#ifdef Q_OS_WIN
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMP"), QDir::toNativeSeparators(folder));
    env.insert(QStringLiteral("TEMP"), QDir::toNativeSeparators(folder));
#else
    // A short list, not Tavrin's whole environment: the search path and
    // the language, a plain terminal, and a home in the folder.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const QString &name : system.keys()) {
        if (name == u"PATH" || name == u"LANG" || name == u"LANGUAGE" || name.startsWith(u"LC_"))
            env.insert(name, system.value(name));
    }
    if (!env.contains(QStringLiteral("PATH")))
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("TMPDIR"), folder);
#endif
    return env;
}

VersionProbe::VersionProbe(const Compiler &compiler, const QString &workFolder, std::function<void()> done)
    : m_compiler(compiler)
    , m_process(std::make_unique<QProcess>())
    , m_done(std::move(done))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kProbeMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false); });
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(workFolder);
    m_process->setProcessEnvironment(environmentFor(workFolder));
    prepareChild(*m_process, {});
    connect(m_process.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    m_timeout.start();
    m_process->start(compiler.program, identityProbeArguments(compiler));
    if (m_process && m_process->state() != QProcess::NotRunning)
        adopt(*m_process);
}

VersionProbe::~VersionProbe()
{
    if (m_process) {
        m_process->disconnect();
        endTree(*m_process);
    }
}

void VersionProbe::finish(bool ok)
{
    m_timeout.stop();
    if (!m_process)
        return;
    rememberCompilerIdentity(m_compiler, ok ? identityFromProbe(m_compiler, m_process->readAll()) : QByteArray());
    retire(m_process);
    if (m_done)
        m_done(); // may delete this
}

BackgroundPrecompile::BackgroundPrecompile(const BuildRecipe &recipe)
{
    if (!recipe.canPrecompile())
        return;
    const QString target = recipe.precompiledHeaderPath();
    const CacheTrust trust = recipe.precompiledHeader().trust();
    if (trust == CacheTrust::Trusted || precompilesUnderway().contains(target))
        return;
    precompilesUnderway().insert(target);
    m_recipe = std::make_unique<BuildRecipe>(recipe);
    m_busy = true;
    if (trust == CacheTrust::Unchecked) {
        // Built by an earlier run of Tavrin: its content is checked first,
        // and a header that no longer matches is built again.
        const PrecompiledHeader &pch = m_recipe->precompiledHeader();
        checkCacheFiles(pch.cacheFolder(), {target}, this, [this](bool matched) {
            if (matched)
                finish();
            else
                build();
        });
        return;
    }
    build();
}

void BackgroundPrecompile::build()
{
    // Whatever is in the header's place is not what Tavrin built.
    m_recipe->discardPrecompiledHeader();
    m_scratch = ScratchFolder::create();
    if (!m_scratch) {
        finish();
        return;
    }
    const QString target = m_recipe->precompiledHeaderPath();
    m_output = target + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate(), 16);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(m_scratch->path());
    m_process->setProcessEnvironment(environmentFor(m_scratch->path()));
    // At low priority: the learner's program comes first.
    prepareChild(*m_process, {.lowPriority = true});
    connect(m_process.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    m_process->start(m_recipe->compiler().program, m_recipe->precompileArguments(m_output));
    if (m_process && m_process->state() != QProcess::NotRunning)
        adopt(*m_process);
}

BackgroundPrecompile::~BackgroundPrecompile()
{
    if (m_process) {
        m_process->disconnect();
        endTree(*m_process);
        m_process.reset();
    }
    if (m_busy) {
        if (!m_output.isEmpty())
            QFile::remove(m_output);
        precompilesUnderway().remove(m_recipe->precompiledHeaderPath());
    }
}

bool BackgroundPrecompile::isRunning() const { return m_busy; }

void BackgroundPrecompile::end(bool built)
{
    if (!m_process)
        return;
    retire(m_process);
    m_scratch.reset();
    if (!built || !m_recipe->adoptPrecompiledHeader(m_output)) {
        QFile::remove(m_output);
        finish();
        return;
    }
    m_output.clear();
    // Remembered as Tavrin built it (its hash taken off this thread)
    // before any build uses it.
    const PrecompiledHeader &pch = m_recipe->precompiledHeader();
    recordCacheFiles(pch.cacheFolder(), {pch.path()}, this, [this](bool) { finish(); });
}

void BackgroundPrecompile::finish()
{
    if (!m_busy)
        return;
    m_busy = false;
    precompilesUnderway().remove(m_recipe->precompiledHeaderPath());
    m_recipe.reset();
    m_scratch.reset();
}

} // namespace run
