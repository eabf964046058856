#pragma once
#include <QByteArray>
#include <QString>

// What the program cannot go on without. A resource missing from the
// program, or a toolkit call that fails, stops it with an error message;
// nothing is shown half-built in its place.
namespace fatal {

// Shows the message and ends the program; never returns.
[[noreturn]] void stop(const QString &message);

// The bytes of a resource built into the program (":/..."); stops the
// program with a message naming it when it is missing.
QByteArray resource(const QString &path);
// Stops the program unless the resource is built in.
void requireResource(const QString &path);

// Tests replace what stopping does, to see the message; a handler must not
// return (it throws, say). nullptr restores the real one. Returns the
// previous handler.
using Handler = void (*)(const QString &message);
Handler setHandler(Handler handler);

} // namespace fatal
