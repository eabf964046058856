// A stand-in for Tavrin in tests that kill Tavrin: it runs one listing
// (the first argument, compiled with the compiler named by the second) the
// way the console does and passes the program's output to its own
// standard output, until it is told to end or killed. A third argument,
// "no-sandbox", makes it behave as on a system that offers no sandbox.
#include "run/compiler.h"
#include "run/run_session.h"
#include "run/sandbox.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    if (argc > 3 && qstrcmp(argv[3], "no-sandbox") == 0)
        run::setSandboxDisabledForTests(true);
    run::RunSession session;
    QObject::connect(&session, &run::RunSession::line, &app, [](run::LineKind, const QString &text, int) {
        std::fputs(text.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    const QString compiler = QString::fromLocal8Bit(argv[2]);
    session.start(QString::fromLocal8Bit(argv[1]), QStringLiteral("Runner"),
                  {compiler, QFileInfo(compiler).fileName(),
                   compiler.contains(QLatin1String("clang")) ? run::Compiler::Family::Clang : run::Compiler::Family::Gnu});
    return app.exec();
}
