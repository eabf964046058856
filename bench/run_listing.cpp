// Time from Run to a listing's first output, against compiling and running
// the same program in standard form by hand (`g++ <file> && ./a.out`, both
// started with argument lists), side by side in one run:
//   plain  g++ <file> -o a.out, then ./a.out until its first output
//   cold   a RunSession with an empty cache folder (no layer written out,
//          no precompiled header)
//   warm   a new RunSession (a console's first Run) once the precompiled
//          header is in the cache, after the others' Runs
//   again  a second Run in the session of the cold one (the learner runs
//          the box again), once the compile for it has been made ready
// Each round runs them in turn, after one warm-up round; the medians of
// wall time and of the CPU time the children used until the first output
// are printed, with the targets: warm (either) at most 0.6 x plain for a
// checked run (the plain build is not checked), 0.5 x with --unchecked;
// cold at most 1.5 x plain.
//   tavrin-bench-run [-n ROUNDS] [--unchecked] [listing below content/listings] [caption]
#include "content/topics.h"
#include "run/cache_folder.h"
#include "run/cache_trust.h"
#include "run/compiler.h"
#include "run/run_session.h"
#include "run/runtime_faults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double wallMs = 0, cpuMs = 0;
};

double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3)
           + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The listing as a current compiler takes it without help.
QString standardForm(QString text)
{
    text.replace(QStringLiteral("#include<iostream.h>"), QStringLiteral("#include <iostream.h>"));
    text.replace(QStringLiteral("#include<fstream.h>"), QStringLiteral("#include <fstream.h>"));
    const bool legacy = text.contains(QLatin1String(".h>"));
    text.replace(QStringLiteral("#include <iostream.h>"), QStringLiteral("#include <iostream>"));
    text.replace(QStringLiteral("#include <fstream.h>"), QStringLiteral("#include <fstream>"));
    if (legacy)
        text.replace(QStringLiteral("void main"), QStringLiteral("using namespace std;\nint main"));
    else
        text.replace(QStringLiteral("void main"), QStringLiteral("int main"));
    return text;
}

Sample plainOnce(const QString &compiler, const QString &source, const QString &folder)
{
    const QString exe = QDir(folder).filePath(QStringLiteral("a.out"));
    QFile::remove(exe);
    const double cpu0 = childrenCpuMs();
    QElapsedTimer clock;
    clock.start();
    QProcess cc;
    cc.setWorkingDirectory(folder);
    cc.start(compiler, {source, QStringLiteral("-o"), exe});
    if (!cc.waitForFinished(600000) || cc.exitCode() != 0) {
        std::fprintf(stderr, "the plain compile failed:\n%s\n", cc.readAllStandardError().constData());
        std::exit(1);
    }
    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(exe, QStringList());
    program.waitForReadyRead(60000);
    Sample s{double(clock.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu0};
    program.kill();
    program.waitForFinished(10000);
    return s;
}

// One Run in `session`, timed to its first output; then, not timed, the
// program's end, the precompiled header it leaves for the next runs and,
// with `nextReady`, the compile made ready for the session's next run (as
// after any run, once Tavrin is idle).
Sample tavrinOnce(run::RunSession &session, const run::Compiler &compiler, const QString &source, const QString &name,
                  bool nextReady)
{
    QEventLoop loop;
    Sample s;
    QElapsedTimer clock;
    double cpu0 = 0;
    bool first = true;
    const QMetaObject::Connection lines =
        QObject::connect(&session, &run::RunSession::line, &loop, [&](run::LineKind kind, const QString &text) {
            if (kind == run::LineKind::Output && first) {
                first = false;
                s = {double(clock.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu0};
                loop.quit();
            }
            if (kind == run::LineKind::Message || (kind == run::LineKind::Status && first))
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    const QMetaObject::Connection ended = QObject::connect(&session, &run::RunSession::finished, &loop, &QEventLoop::quit);
    cpu0 = childrenCpuMs();
    clock.start();
    session.start(source, name, compiler);
    loop.exec();
    if (first) {
        std::fprintf(stderr, "the run printed nothing\n");
        std::exit(1);
    }
    const auto pchTrusted = [] {
        const QString folder = run::buildCacheFolder();
        QDirIterator it(folder, {QStringLiteral("*.gch")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() && run::cacheFileTrust(folder, it.next()) == run::CacheTrust::Trusted;
    };
    // (Recorded as Tavrin's, too: its hash is taken in the background
    // after it is written, and until then a build goes without it.)
    QElapsedTimer waited;
    waited.start();
    while (session.isActive() || session.isPrecompiling() || (!pchTrusted() && waited.elapsed() < 10000)
           || (nextReady && !session.isNextCompileReady() && waited.elapsed() < 10000)) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(lines);
    QObject::disconnect(ended);
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    bool unchecked = false;
    for (bool more = true; more;) {
        more = false;
        if (args.size() >= 2 && args.front() == QLatin1String("-n")) {
            rounds = std::max(1, args.at(1).toInt());
            args = args.mid(2);
            more = true;
        }
        if (!args.isEmpty() && args.front() == QLatin1String("--unchecked")) {
            // Built as where the compiler has no checks.
            run::setChecksDisabledForTests(true);
            unchecked = true;
            args = args.mid(1);
            more = true;
        }
    }
    const QByteArray listing = args.value(0, QStringLiteral("iterations/while1.cpp")).toUtf8();
    const QString name = args.value(1, QStringLiteral("While 1"));
    const QString source = listingText(listing.constData());
    if (source.isEmpty()) {
        std::fprintf(stderr, "no listing %s\n", listing.constData());
        return 2;
    }
    const std::optional<run::Compiler> compiler = run::findCompiler();
    if (!compiler) {
        std::fprintf(stderr, "no C++ compiler on the PATH\n");
        return 2;
    }

    // Found at Tavrin's first Run, in the background; settled before timing.
    const QString linker = run::fastLinker(*compiler, true);

    QTemporaryDir root;
    const QString cache = root.filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    const QString plainFolder = root.filePath(QStringLiteral("plain"));
    QDir().mkpath(plainFolder);
    const QString plainSource = QDir(plainFolder).filePath(QStringLiteral("listing.cpp"));
    {
        QFile f(plainSource);
        if (!f.open(QIODevice::WriteOnly) || f.write(standardForm(source).toUtf8()) < 0)
            return 1;
    }

    constexpr int kinds = 4;
    std::vector<double> wall[kinds], cpu[kinds];
    for (int round = 0; round <= rounds; ++round) {
        Sample s[kinds];
        s[0] = plainOnce(compiler->program, plainSource, plainFolder);
        QDir(cache).removeRecursively();
        {
            // A console's first Run with an empty cache, and its second.
            run::RunSession console;
            s[1] = tavrinOnce(console, *compiler, source, name, true);
            s[3] = tavrinOnce(console, *compiler, source, name, true);
        }
        {
            // A new console's first Run, the cache warm.
            run::RunSession console;
            s[2] = tavrinOnce(console, *compiler, source, name, true);
        }
        if (round == 0)
            continue; // warm-up: libraries and headers into the page cache
        for (int i = 0; i < kinds; ++i) {
            wall[i].push_back(s[i].wallMs);
            cpu[i].push_back(s[i].cpuMs);
        }
        std::printf("round %d: plain %.0f ms, cold %.0f ms, warm %.0f ms, again %.0f ms (CPU %.0f, %.0f, %.0f, %.0f)\n",
                    round, s[0].wallMs, s[1].wallMs, s[2].wallMs, s[3].wallMs, s[0].cpuMs, s[1].cpuMs, s[2].cpuMs,
                    s[3].cpuMs);
    }

    const char *labels[kinds] = {"plain g++ && ./a.out", "Tavrin, cold cache", "Tavrin, warm cache",
                                 "Tavrin, run again"};
    std::printf("\n%s (%s) with %s, linked by %s; %d rounds, medians from Run to the first output\n",
                listing.constData(), qPrintable(name), qPrintable(compiler->program),
                linker.isEmpty() ? "the default linker" : qPrintable(linker), rounds);
    std::printf("  %-22s %9s %9s %8s %8s\n", "", "wall ms", "CPU ms", "x wall", "x CPU");
    double mw[kinds], mc[kinds];
    for (int i = 0; i < kinds; ++i) {
        mw[i] = median(wall[i]);
        mc[i] = median(cpu[i]);
        if (i == 0)
            std::printf("  %-22s %9.0f %9.0f\n", labels[i], mw[i], mc[i]);
        else
            std::printf("  %-22s %9.0f %9.0f %8.2f %8.2f\n", labels[i], mw[i], mc[i], mw[i] / mw[0], mc[i] / mc[0]);
    }
    // The checks cost time of their own: a checked warm run may take up to
    // 0.6 x, an unchecked one 0.5 x.
    const double warmTarget = unchecked ? 0.5 : 0.6;
    const auto verdict = [&](int i, double target) { return mw[i] <= target * mw[0] ? "met" : "MISSED"; };
    std::printf("  Targets (%s): warm <= %.1f x plain: first run %s (x%.2f), run again %s (x%.2f); "
                "cold <= 1.5 x plain: %s (x%.2f)\n",
                unchecked ? "unchecked" : "checked", warmTarget, verdict(2, warmTarget), mw[2] / mw[0],
                verdict(3, warmTarget), mw[3] / mw[0], verdict(1, 1.5), mw[1] / mw[0]);
    return 0;
}
