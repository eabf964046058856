#include "compiler.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace run {

namespace {

struct Search {
    bool done = false;
    std::optional<Compiler> found;
};

Search &search()
{
    static Search s;
    return s;
}

std::optional<Compiler> onPath(const QString &name, const QString &displayName, Compiler::Family family)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    return Compiler{QFileInfo(path).absoluteFilePath(), displayName, family};
}

#ifdef Q_OS_WIN
// MinGW installs that are often left off the PATH.
std::optional<Compiler> mingwOffPath()
{
    const QStringList roots = {QStringLiteral("C:/msys64/ucrt64/bin"), QStringLiteral("C:/msys64/mingw64/bin"),
                               QStringLiteral("C:/msys64/clang64/bin"), QStringLiteral("C:/mingw64/bin"),
                               QStringLiteral("C:/MinGW/bin")};
    const QString path = QStandardPaths::findExecutable(QStringLiteral("g++"), roots);
    if (path.isEmpty())
        return std::nullopt;
    return Compiler{QFileInfo(path).absoluteFilePath(), QStringLiteral("g++"), Compiler::Family::Gnu};
}
#endif

std::optional<Compiler> searchNow()
{
    if (auto c = onPath(QStringLiteral("g++"), QStringLiteral("g++"), Compiler::Family::Gnu))
        return c;
    if (auto c = onPath(QStringLiteral("clang++"), QStringLiteral("clang++"), Compiler::Family::Clang))
        return c;
#ifdef Q_OS_WIN
    if (auto c = mingwOffPath())
        return c;
    if (auto c = onPath(QStringLiteral("cl"), QStringLiteral("cl"), Compiler::Family::Msvc))
        return c;
#endif
    return std::nullopt;
}

} // namespace

std::optional<Compiler> findCompiler()
{
    Search &s = search();
    if (!s.done) {
        s.found = searchNow();
        s.done = true;
    }
    return s.found;
}

void forgetCompilerSearch() { search() = Search{}; }

} // namespace run
