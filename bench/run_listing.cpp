// Time from Run to a listing's first output, against compiling and running
// the same program in standard form by hand (`g++ <file> && ./a.out`, both
// started with argument lists), side by side in one run:
//   plain  g++ <file> -o a.out, then ./a.out until its first output
//   cold   a RunSession with an empty cache folder (no layer written out,
//          no precompiled header)
//   warm   a RunSession once the precompiled header is in the cache
// Each round runs the three in turn, after one warm-up round; the medians
// of wall time and of the CPU time the children used until the first
// output are printed, with the targets: warm at most 0.6 x plain (the run is checked, the plain build is not), cold at
// most 1.5 x plain.
//   tavrin-bench-run [-n ROUNDS] [listing below content/listings] [caption]
#include "content/topics.h"
#include "run/cache_folder.h"
#include "run/cache_trust.h"
#include "run/compiler.h"
#include "run/run_session.h"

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

Sample tavrinOnce(const run::Compiler &compiler, const QString &source, const QString &name)
{
    run::RunSession session;
    QEventLoop loop;
    Sample s;
    QElapsedTimer clock;
    double cpu0 = 0;
    bool first = true;
    QObject::connect(&session, &run::RunSession::line, &loop, [&](run::LineKind kind, const QString &text) {
        if (kind == run::LineKind::Output && first) {
            first = false;
            s = {double(clock.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu0};
            loop.quit();
        }
        if (kind == run::LineKind::Message || (kind == run::LineKind::Status && first))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QObject::connect(&session, &run::RunSession::finished, &loop, &QEventLoop::quit);
    cpu0 = childrenCpuMs();
    clock.start();
    session.start(source, name, compiler);
    loop.exec();
    if (first) {
        std::fprintf(stderr, "the run printed nothing\n");
        std::exit(1);
    }
    // Not timed: the program's end and the precompiled header it leaves
    // for the next runs.
    const auto pchTrusted = [] {
        const QString folder = run::buildCacheFolder();
        QDirIterator it(folder, {QStringLiteral("*.gch")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() && run::cacheFileTrust(folder, it.next()) == run::CacheTrust::Trusted;
    };
    // (Recorded as Tavrin's, too: its hash is taken in the background
    // after it is written, and until then a build goes without it.)
    QElapsedTimer waited;
    waited.start();
    while (session.isActive() || session.isPrecompiling() || (!pchTrusted() && waited.elapsed() < 10000)) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    if (args.size() >= 2 && args.front() == QLatin1String("-n")) {
        rounds = std::max(1, args.at(1).toInt());
        args = args.mid(2);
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

    std::vector<double> wall[3], cpu[3];
    for (int round = 0; round <= rounds; ++round) {
        Sample s[3];
        s[0] = plainOnce(compiler->program, plainSource, plainFolder);
        QDir(cache).removeRecursively();
        s[1] = tavrinOnce(*compiler, source, name);
        s[2] = tavrinOnce(*compiler, source, name);
        if (round == 0)
            continue; // warm-up: libraries and headers into the page cache
        for (int i = 0; i < 3; ++i) {
            wall[i].push_back(s[i].wallMs);
            cpu[i].push_back(s[i].cpuMs);
        }
        std::printf("round %d: plain %.0f ms, cold %.0f ms, warm %.0f ms\n", round, s[0].wallMs, s[1].wallMs,
                    s[2].wallMs);
    }

    const char *labels[3] = {"plain g++ && ./a.out", "Tavrin, cold cache", "Tavrin, warm cache"};
    std::printf("\n%s (%s) with %s, linked by %s; %d rounds, medians from Run to the first output\n",
                listing.constData(), qPrintable(name), qPrintable(compiler->program),
                linker.isEmpty() ? "the default linker" : qPrintable(linker), rounds);
    std::printf("  %-22s %9s %9s %8s %8s\n", "", "wall ms", "CPU ms", "x wall", "x CPU");
    double mw[3], mc[3];
    for (int i = 0; i < 3; ++i) {
        mw[i] = median(wall[i]);
        mc[i] = median(cpu[i]);
        if (i == 0)
            std::printf("  %-22s %9.0f %9.0f\n", labels[i], mw[i], mc[i]);
        else
            std::printf("  %-22s %9.0f %9.0f %8.2f %8.2f\n", labels[i], mw[i], mc[i], mw[i] / mw[0], mc[i] / mc[0]);
    }
    std::printf("  Targets: warm <= 0.6 x plain: %s (x%.2f); cold <= 1.5 x plain: %s (x%.2f)\n",
                mw[2] <= 0.6 * mw[0] ? "met" : "MISSED", mw[2] / mw[0], mw[1] <= 1.5 * mw[0] ? "met" : "MISSED",
                mw[1] / mw[0]);
    return 0;
}
