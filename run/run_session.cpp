#include "run_session.h"

#include "compiler.h"

namespace run {

RunSession::RunSession(QObject *parent)
    : QObject(parent)
{
}

RunSession::~RunSession() = default;

void RunSession::start(const QString &, const QString &, const Compiler &) {}

void RunSession::sendLine(const QString &) {}

void RunSession::stop() {}

bool RunSession::isActive() const { return false; }

bool RunSession::isRunning() const { return false; }

} // namespace run
