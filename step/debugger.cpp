/*
 * Looks up gdb on the PATH once and caches the answer, an empty one included, until
 * forgetDebuggerSearch() clears it.
 */
#include "debugger.h"

#include <QStandardPaths>

#include <optional>

namespace step {

namespace {
std::optional<QString> &found()
{
    static std::optional<QString> path;
    return path;
}
} // namespace

QString findDebugger()
{
    if (!found())
        found() = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    return *found();
}

void forgetDebuggerSearch() { found().reset(); }

} // namespace step
