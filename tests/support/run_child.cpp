// A stand-in for Tavrin in tests that kill Tavrin: it runs one listing
// (the first argument, compiled with the compiler named by the second) the
// way the console does and passes the program's output to its own
// standard output, until it is told to end or killed. With a third
// argument, a debugger, it steps through the listing instead, as Step
// Through does, and says "paused" at each pause; a third argument
// "no-sandbox" makes it run as on a system that offers no sandbox.
#include "run/compiler.h"
#include "run/run_session.h"
#include "run/sandbox.h"
#include "step/step_session.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    if (argc > 3 && qstrcmp(argv[3], "no-sandbox") == 0)
        run::setSandboxDisabledForTests(true);
    const QString listing = QString::fromLocal8Bit(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);
    const run::Compiler compiler{program, QFileInfo(program).fileName(),
                                 program.contains(QLatin1String("clang")) ? run::Compiler::Family::Clang
                                                                          : run::Compiler::Family::Gnu};
    const auto show = [](run::LineKind, const QString &text, int) { say(text); };
    if (argc > 3 && qstrcmp(argv[3], "no-sandbox") != 0) {
        step::StepSession session;
        QObject::connect(&session, &step::StepSession::line, &app, show);
        QObject::connect(&session, &step::StepSession::paused, &app, [] { say(QStringLiteral("paused")); });
        session.start(listing, QStringLiteral("Runner"), compiler, QString::fromLocal8Bit(argv[3]));
        return app.exec();
    }
    run::RunSession session;
    QObject::connect(&session, &run::RunSession::line, &app, show);
    session.start(listing, QStringLiteral("Runner"), compiler);
    return app.exec();
}
