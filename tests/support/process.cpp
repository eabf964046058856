/*
 * Starts a tool with the given environment and merges stdout and stderr. It blocks without limit
 * until the tool ends, then returns its exit code and output.
 */
#include "process.h"

#include <QProcess>

namespace testing {

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted()) {
        r.output = p.errorString();
        return r;
    }
    p.waitForFinished(-1);
    // A crash yields -1 here, because exitCode() carries no meaning after an abnormal exit.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace testing
