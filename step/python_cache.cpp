#include "python_cache.h"

#include "run/cache_trust.h"
#include "run/child_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace step {

namespace {

// One background compile at a time in this process.
bool &underway()
{
    static bool busy = false;
    return busy;
}

// What is in the folder: its regular files, and whether anything else is
// there (a link, a device, anything but a folder).
struct Contents {
    QStringList files;
    bool strange = false;
};

Contents contentsOf(const QString &folder)
{
    Contents out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isSymLink())
            out.strange = true;
        else if (info.isFile())
            out.files << info.filePath();
        else if (!info.isDir())
            out.strange = true;
    }
    return out;
}

// The Python that compiles the value printers (and gdb's own modules they
// use) into `prefix`; paths as hex digits, so no quoting to get wrong.
QString compileCommand(const QString &prefix)
{
    const auto hex = [](const QString &path) { return QString::fromLatin1(QFile::encodeName(path).toHex()); };
    const QStringList lines = {
        QStringLiteral("import compileall, gdb, os, sys"),
        QStringLiteral("sys.pycache_prefix = os.fsdecode(bytes.fromhex('%1'))").arg(hex(prefix)),
        QStringLiteral("for d in ['/usr/share/gcc/python/libstdcxx', os.path.join(gdb.PYTHONDIR, 'gdb')]:"),
        QStringLiteral("    if os.path.isdir(d):"),
        QStringLiteral("        compileall.compile_dir(d, quiet=2)"),
    };
    return QStringLiteral("python exec(\"") + lines.join(QStringLiteral("\\n")) + QStringLiteral("\")");
}

} // namespace

QString PythonCache::folderIn(const QString &cacheFolder)
{
    return cacheFolder.isEmpty() ? QString() : QDir(cacheFolder).filePath(QStringLiteral("python"));
}

PythonCache::PythonCache(const QString &cacheFolder)
    : m_cacheFolder(cacheFolder)
    , m_folder(folderIn(cacheFolder))
{
    if (m_folder.isEmpty() || underway())
        return;
    const QFileInfo folder(m_folder);
    if (folder.isSymLink() || (folder.exists() && !folder.isDir())) {
        run::discardCacheFile(m_cacheFolder, m_folder);
        compile();
        return;
    }
    const Contents contents = contentsOf(m_folder);
    bool unchecked = false;
    bool untrusted = contents.strange || contents.files.isEmpty();
    for (const QString &file : contents.files) {
        switch (run::cacheFileTrust(m_cacheFolder, file)) {
        case run::CacheTrust::Trusted: break;
        case run::CacheTrust::Unchecked: unchecked = true; break;
        case run::CacheTrust::Untrusted: untrusted = true; break;
        }
    }
    if (untrusted)
        compile();
    else if (unchecked)
        check(contents.files);
    else
        m_prefix = m_folder;
}

PythonCache::~PythonCache()
{
    if (m_process) {
        m_process->disconnect();
        run::endTree(*m_process);
        m_process.reset();
    }
    if (m_busy)
        underway() = false;
}

void PythonCache::compile()
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    // Whatever is there goes, recorded or not: the new files are all Tavrin's.
    removeFolder();
    if (gdb.isEmpty() || !QDir().mkpath(m_folder))
        return;
    m_busy = underway() = true;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setWorkingDirectory(m_folder);
    run::prepareChild(*m_process, {.lowPriority = true});
    connect(m_process.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        retire();
        const Contents made = contentsOf(m_folder);
        if (status != QProcess::NormalExit || code != 0 || made.strange || made.files.isEmpty()) {
            removeFolder();
            finish();
            return;
        }
        // Remembered as Tavrin wrote them before any session reads them.
        run::recordCacheFiles(m_cacheFolder, made.files, this, [this](bool) { finish(); });
    });
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        retire();
        finish();
    });
    m_process->start(gdb, {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-q"),
                           QStringLiteral("-iex"), QStringLiteral("set auto-load off"), QStringLiteral("-iex"),
                           compileCommand(m_folder)});
    if (m_process && m_process->state() != QProcess::NotRunning)
        run::adopt(*m_process);
}

void PythonCache::check(const QStringList &files)
{
    m_busy = underway() = true;
    run::checkCacheFiles(m_cacheFolder, files, this, [this](bool matched) {
        if (matched) {
            finish();
            return;
        }
        finish();
        m_busy = underway() = true;
        compile();
        if (!m_process)
            finish();
    });
}

void PythonCache::removeFolder()
{
    if (QFileInfo(m_folder).isSymLink()) {
        QFile::remove(m_folder); // the link, never what it points to
        return;
    }
    for (const QString &file : contentsOf(m_folder).files)
        run::discardCacheFile(m_cacheFolder, file);
    QDir(m_folder).removeRecursively();
}

void PythonCache::retire()
{
    // Ended for good (and forgotten as Tavrin's) before it goes; the object
    // itself goes later, since this runs inside one of its signals.
    run::endTree(*m_process);
    m_process->disconnect();
    m_process.release()->deleteLater();
}

void PythonCache::finish()
{
    if (m_busy)
        underway() = false;
    m_busy = false;
}

} // namespace step
