// The longest stall of the event loop while a console shows a flood of
// output, per pattern of output. A timer asks for a turn every millisecond
// from the program's start to the end of drawing; the longest gap between
// two turns is the longest the windows could not answer. Each program
// floods until Tavrin's output limit stops it.
//   tavrin-bench-stall [-n ROUNDS]
// Prints, per pattern, the longest gap (worst of the rounds) and the
// median of the rounds' longest gaps, against the target of 50 ms; and the
// most CPU time the GUI thread spent between two turns, which a busy
// machine does not inflate (a gap can also be time the thread waited for a
// core).
#include "run/compiler.h"
#include "run/console_window.h"
#include "shell/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Pattern {
    const char *name;
    const char *source;
};

const Pattern kPatterns[] = {
    {"empty lines", "#include <iostream>\nint main() { for (;;) std::cout << '\\n'; }\n"},
    {"short lines", "#include <iostream>\nint main() { for (int i = 0;; ++i) std::cout << i % 10 << '\\n'; }\n"},
    {"one endless line", "#include <iostream>\nint main() { for (;;) std::cout << 'x'; }\n"},
    {"carriage returns", "#include <iostream>\nint main() { for (int i = 0;; ++i) std::cout << i << '\\r'; }\n"},
    {"invalid UTF-8", "#include <cstdio>\nint main() { for (;;) std::fputs(\"\\xff\\xfe\\xc3(\\xa0\\xe2\\x82\", stdout); }\n"},
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Stall {
    double wallMs = 0; // the longest gap between two turns
    double cpuMs = 0;  // the most CPU time spent between two turns
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One run of `source` in a console; the longest gap between turns, in ms,
// from the program's start until the console has drawn the end.
Stall longestStall(const QString &source, const run::Compiler &compiler)
{
    QWidget frame;
    frame.resize(400, 300);
    auto *box = new ui::TextBox(&frame);
    box->setPlainText(source);
    frame.show();
    auto *console = new run::ConsoleWindow(*box, QStringLiteral("Flood"));
    auto *transcript = console->findChild<QPlainTextEdit *>();
    QPushButton *stop = nullptr;
    for (QPushButton *b : console->findChildren<QPushButton *>())
        if (b->accessibleName() == QLatin1String("Stop"))
            stop = b;

    QElapsedTimer clock;
    Stall longest;
    qint64 last = -1;
    double lastCpu = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        if (last >= 0) {
            longest.wallMs = std::max(longest.wallMs, double(now - last) / 1e6);
            longest.cpuMs = std::max(longest.cpuMs, cpu - lastCpu);
        }
        last = now;
        lastCpu = cpu;
    });
    console->run(compiler);
    // Timing starts once the program runs (the compile is not drawing).
    while (!transcript->toPlainText().contains(QLatin1String("\n")) || transcript->document()->blockCount() < 2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    clock.start();
    tick.start();
    const auto ended = [&] {
        const QString last = transcript->document()->lastBlock().text();
        return last.startsWith(QLatin1String("Program ")) && stop && !stop->isEnabled();
    };
    QElapsedTimer guard;
    guard.start();
    while (!ended() && guard.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tick.stop();
    console->close();
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int rounds = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "-n")
            rounds = std::max(1, atoi(argv[++i]));
    const std::optional<run::Compiler> compiler = run::findCompiler();
    if (!compiler) {
        std::fprintf(stderr, "no C++ compiler found\n");
        return 1;
    }
    std::printf("%-18s %10s %10s %10s %10s  (target: at most 50 ms; %d rounds)\n", "pattern", "worst ms",
                "median ms", "worst CPU", "median CPU", rounds);
    bool met = true;
    for (const Pattern &p : kPatterns) {
        std::vector<double> walls, cpus;
        for (int r = 0; r < rounds; ++r) {
            const Stall s = longestStall(QString::fromLatin1(p.source), *compiler);
            walls.push_back(s.wallMs);
            cpus.push_back(s.cpuMs);
        }
        const double worst = *std::max_element(walls.begin(), walls.end());
        met = met && worst <= 50;
        std::printf("%-18s %10.1f %10.1f %10.1f %10.1f\n", p.name, worst, median(walls),
                    *std::max_element(cpus.begin(), cpus.end()), median(cpus));
        std::fflush(stdout);
    }
    std::printf("target %s\n", met ? "met" : "missed");
    return 0;
}
