/*
 * Routes every unrecoverable condition to one place: stop calls the installed handler, if any,
 * before qFatal, so a test handler that throws sees the message first. The resource helpers stop
 * when a built-in file cannot be opened or does not exist.
 */
#include "fatal.h"

#include <QFile>

#include <cstdlib>

namespace fatal {

namespace {
Handler g_handler = nullptr;

[[noreturn]] void stopForReal(const QString &message)
{
    qFatal("Tavrin: %s", qPrintable(message));
    std::abort(); // qFatal does not return; this keeps [[noreturn]] honest
}
} // namespace

void stop(const QString &message)
{
    if (g_handler)
        g_handler(message);
    // Reached when no handler is set, or when a handler returns after all.
    stopForReal(message);
}

Handler setHandler(Handler handler)
{
    Handler previous = g_handler;
    g_handler = handler;
    return previous;
}

QByteArray resource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        stop(QStringLiteral("the resource %1 is missing from the program").arg(path));
    return f.readAll();
}

void requireResource(const QString &path)
{
    if (!QFile::exists(path))
        stop(QStringLiteral("the resource %1 is missing from the program").arg(path));
}

} // namespace fatal
