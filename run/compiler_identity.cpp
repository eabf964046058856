/*
 * Keeps, per compiler path, an identity made of the compiler's version output and its executable's
 * size and modification time. compilerIdentity answers from that store or runs the probe itself,
 * waiting up to five seconds; a failed or timed-out probe is stored as an empty identity, which
 * later calls then return.
 */
#include "compiler_identity.h"

#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QProcess>

namespace run {

namespace {
QHash<QString, QByteArray> &knownIdentities()
{
    // Keyed by the compiler's program path; created at first use.
    static QHash<QString, QByteArray> known;
    return known;
}
} // namespace

std::optional<QByteArray> knownCompilerIdentity(const Compiler &compiler)
{
    const auto it = knownIdentities().constFind(compiler.program);
    if (it == knownIdentities().constEnd())
        return std::nullopt;
    return *it;
}

QStringList identityProbeArguments(const Compiler &compiler)
{
    // cl prints its version when started without arguments.
    return compiler.family == Compiler::Family::Msvc ? QStringList() : QStringList{QStringLiteral("--version")};
}

QByteArray identityFromProbe(const Compiler &compiler, const QByteArray &output)
{
    const QFileInfo exe(compiler.program);
    // For example "/usr/bin/g++\n<output>\n<size> <ms>": a different executable at the same path
    // changes the identity.
    return compiler.program.toUtf8() + '\n' + output + '\n' + QByteArray::number(exe.size()) + ' '
           + QByteArray::number(exe.lastModified().toMSecsSinceEpoch());
}

void rememberCompilerIdentity(const Compiler &compiler, const QByteArray &identity)
{
    knownIdentities().insert(compiler.program, identity);
}

QByteArray compilerIdentity(const Compiler &compiler)
{
    if (const std::optional<QByteArray> known = knownCompilerIdentity(compiler))
        return *known;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(compiler.program, identityProbeArguments(compiler));
    QByteArray identity;
    if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit)
        identity = identityFromProbe(compiler, probe.readAll());
    else {
        // Killed and given a moment to end before the QProcess goes out of scope.
        probe.kill();
        probe.waitForFinished(1000);
    }
    rememberCompilerIdentity(compiler, identity);
    return identity;
}

} // namespace run
