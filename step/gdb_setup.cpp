#include "gdb_setup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace step {

namespace {

// The folders of the system's library headers. gdb's `skip -gfi` globs do
// not cross '/', so every folder gets a rule of its own.
const QStringList &libraryHeaderFolders()
{
    static const QStringList folders = [] {
        QStringList out;
        const QString root = QStringLiteral("/usr/include");
        if (!QFileInfo(root).isDir())
            return out;
        out << root;
        QStringList trees;
        trees << QDir(root).filePath(QStringLiteral("c++"));
        for (const QString &d : QDir(root).entryList({QStringLiteral("*-linux-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            trees << QDir(root).filePath(d);
        for (const QString &tree : std::as_const(trees)) {
            if (!QFileInfo(tree).isDir())
                continue;
            out << tree;
            QDirIterator it(tree, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
        }
        return out;
    }();
    return folders;
}

// Tavrin's Python for gdb, from the program's resources.
const QByteArray &tavrinPython()
{
    static const QByteArray text = [] {
        QFile f(QStringLiteral(":/step/tavrin_gdb.py"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return text;
}

// gdb's Python: the standard library's value printers (found without
// auto-loading anything), and one MI command that tells a frame's
// variables' declaration lines and its function's last line, which MI
// itself does not. The printers' module is large: its compiled form is
// read from `pycachePrefix`, which Tavrin's own background gdb filled
// (python_cache.h), when there is one; gdb itself writes no compiled file
// anywhere. And the skip rules for the library headers' folders, all at
// once rather than as many commands.
QString pythonSetup(const QString &pycachePrefix)
{
    // Paths as hex digits: no quoting to get wrong.
    const auto hex = [](const QString &path) { return QString::fromLatin1(QFile::encodeName(path).toHex()); };
    QStringList lines = {QStringLiteral("import gdb, os, sys"), QStringLiteral("sys.dont_write_bytecode = True")};
    if (!pycachePrefix.isEmpty())
        lines << QStringLiteral("sys.pycache_prefix = os.fsdecode(bytes.fromhex('%1'))").arg(hex(pycachePrefix));
    QStringList folders;
    for (const QString &folder : libraryHeaderFolders())
        folders << QStringLiteral("os.fsdecode(bytes.fromhex('%1'))").arg(hex(folder));
    lines << QStringLiteral("tavrin_skip_folders = [%1]").arg(folders.join(u','));
    // The script itself as hex digits too, run as if it were a file.
    lines << QStringLiteral("exec(compile(bytes.fromhex('%1').decode(), 'tavrin_gdb.py', 'exec'))")
                 .arg(QString::fromLatin1(tavrinPython().toHex()));
    return QStringLiteral("python exec(\"") + lines.join(QStringLiteral("\\n")) + QStringLiteral("\")");
}

} // namespace

QStringList gdbArguments(const QString &pycachePrefix)
{
    QStringList args = {QStringLiteral("--interpreter=mi3"), QStringLiteral("-nx"), QStringLiteral("-q")};
    for (const QString &setting : {
             QStringLiteral("set debuginfod enabled off"),
             // No separate debug files for the system's libraries
             // (libc6-dbg and the like): reading libc's takes longer
             // than the rest of a start, and the learner never sees
             // inside a library. Their own symbols and unwinding
             // tables still load, so a crash inside one unwinds to the
             // listing's line, and a step over a library call works.
             QStringLiteral("set debug-file-directory"),
             // Nor the libraries' own symbols at the start (the C
             // library's still load, for threads): the standard C++
             // library's take a good part of the run to main. A stop
             // outside the listing loads them all before the stack is
             // read, so that a crash or a wait for input inside a
             // library unwinds to the listing's line.
             QStringLiteral("set auto-solib-add off"),
             QStringLiteral("set auto-load off"),
             QStringLiteral("set startup-with-shell off"),
             QStringLiteral("set disable-randomization off"),
             QStringLiteral("set confirm off"),
             QStringLiteral("set pagination off"),
             QStringLiteral("set print elements 200"),
             QStringLiteral("set charset UTF-8"),
             pythonSetup(pycachePrefix),
         })
        args << QStringLiteral("-iex") << setting;
    return args;
}

} // namespace step
