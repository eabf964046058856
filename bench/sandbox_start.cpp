// The sandbox's own cost: the time from starting a process to its end, for
// /bin/true started as a learner's program is (its limits, the user it
// runs as, the sandbox), against the same started plainly. Each round
// runs both in turn, after one warm-up round; the medians of wall time
// are printed, and their difference, which is what the sandbox adds to
// every Run and Step Through start.
//   tavrin-bench-sandbox [-n ROUNDS]
#include "run/background_build.h"
#include "run/child_process.h"
#include "run/sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Wall time of one start to end, in ms.
double once(const QString &folder, bool sandboxed)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(run::environmentFor(folder));
    if (sandboxed) {
        run::setSandboxedCommand(p, run::SandboxRole::Program, folder, QStringLiteral("/bin/true"), {});
        run::prepareChild(p, {.learnersProgram = true});
    } else {
        p.setProgram(QStringLiteral("/bin/true"));
    }
    QElapsedTimer clock;
    clock.start();
    p.start();
    p.waitForFinished(-1);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::fprintf(stderr, "the %s start failed\n", sandboxed ? "sandboxed" : "plain");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 20;
    if (argc > 2 && QByteArray(argv[1]) == "-n")
        rounds = std::max(1, atoi(argv[2]));
    bool known = false;
    run::whenSandboxKnown(&app, [&] { known = true; });
    while (!known)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!run::sandboxAvailable()) {
        std::printf("  The system offers no sandbox: nothing to measure.\n");
        return 0;
    }
    QTemporaryDir folder;
    std::vector<double> plain, boxed;
    for (int i = 0; i <= rounds; ++i) {
        const double p = once(folder.path(), false);
        const double b = once(folder.path(), true);
        if (i > 0) {
            plain.push_back(p);
            boxed.push_back(b);
        }
    }
    const double mp = median(plain), mb = median(boxed);
    std::printf("  %-40s %8.1f ms\n", "true, started plainly", mp);
    std::printf("  %-40s %8.1f ms\n", "true, started in the sandbox", mb);
    std::printf("  %-40s %8.1f ms\n", "the sandbox's own start", mb - mp);
    return 0;
}
