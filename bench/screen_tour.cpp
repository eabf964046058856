// The tour: Tavrin starts as it always does, then every screen is reached
// once through the transition table (as the learner's clicks would reach
// it), shown, painted, every tab of it selected once and painted, and left
// again by its "<< Back" link. Prints, one line each:
//   start   ms=<from main() to the hub's first paint> cpu_ms=<CPU time since the process began>
//   screen  <name> ms=<click to first paint> cpu_ms=<the same in CPU time>
//           build_ms=<click to built> widgets=<n>
//   tab     <name> <position> ms=<selection to the page's first paint>
//   total   ms=<from main() to the end of the tour> cpu_ms=<CPU time since the process began>
// Message boxes are answered at once so the tour never waits for a person.
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/registry.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"
#include "shell/controls.h"
#include "shell/transitions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <array>
#include <cstdio>
#include <ctime>

namespace {

QElapsedTimer g_clock;
double nowMs() { return double(g_clock.nsecsElapsed()) / 1e6; }
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class AnswerAtOnce final : public messages::Presenter
{
public:
    void present(const QString &, const QString &) override {}
};

// Runs the event loop until `w` has received a paint event and that repaint
// has finished. False if nothing was painted within the time limit.
class PaintWait final : public QObject
{
public:
    bool wait(QWidget *w)
    {
        m_painted = false;
        w->installEventFilter(this);
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(10000);
        m_loop.exec();
        w->removeEventFilter(this);
        return m_painted;
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_loop.quit(); // takes effect once this repaint is complete
        }
        return false;
    }

private:
    QEventLoop m_loop;
    bool m_painted = false;
};

class Tour
{
public:
    explicit Tour(Program &p)
        : m_program(p)
    {
        QObject::connect(&p.registry(), &ScreenRegistry::built, [this](ScreenId) { m_builtAt = nowMs(); });
    }

    void visit(ScreenId on)
    {
        for (const Transition &t : transitionTable()) {
            if (t.on != on || QLatin1String(t.control) == QLatin1String("lblExit"))
                continue;
            const ScreenId target = targetOf(t);
            if (m_seen[std::size_t(target)])
                continue;
            m_seen[std::size_t(target)] = true;
            enter(on, t.control, target);
            visit(target);
            leave(target, on);
        }
    }

    bool complete() const
    {
        bool all = true;
        for (int i = 0; i < kScreenCount; ++i) {
            if (!m_seen[std::size_t(i)]) {
                std::fprintf(stderr, "not reached: %s\n", screenName(static_cast<ScreenId>(i)));
                all = false;
            }
        }
        return all && m_ok;
    }

    void markStart() { m_seen[std::size_t(ScreenId::Main)] = true; }
    void fail(const QString &what)
    {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        m_ok = false;
    }

private:
    static ScreenId targetOf(const Transition &t)
    {
        for (const TransitionStep &s : t.steps)
            if (s.op == TransitionStep::Show || s.op == TransitionStep::CreateWithoutShow)
                return s.target;
        return t.on;
    }

    void enter(ScreenId from, const char *control, ScreenId target)
    {
        const QString name = QString::fromLatin1(screenName(target));
        const double t0 = nowMs();
        const double c0 = cpuMs();
        m_builtAt = t0;
        PaintWait wait;
        if (!m_program.registry().follow(from, QString::fromLatin1(control)))
            return fail(QStringLiteral("no transition %1.%2").arg(QString::fromLatin1(screenName(from)), QString::fromLatin1(control)));
        Screen *s = m_program.registry().screen(target);
        if (!s)
            return fail(QStringLiteral("%1 was not built").arg(name));
        const bool painted = wait.wait(s);
        const double t1 = nowMs();
        const double c1 = cpuMs();
        if (!painted)
            fail(QStringLiteral("%1 was never painted").arg(name));
        m_out << "screen " << name << " ms=" << (t1 - t0) << " cpu_ms=" << (c1 - c0) << " build_ms=" << (m_builtAt - t0)
              << " widgets=" << s->findChildren<QWidget *>().size() << '\n';

        if (auto *tabbed = qobject_cast<TabbedScreen *>(s)) {
            ui::TabStrip *strip = tabbed->tabStrip();
            // Tab 1 was selected by the load step and painted with the
            // screen; it is selected again last, after all the others.
            const int count = strip->count();
            for (int k = 2; k <= count + 1 && count > 1; ++k) {
                const int position = k <= count ? k : 1;
                const double a = nowMs();
                strip->setSelected(position);
                QWidget *page = tabbed->page(tabbed->currentPage() - 1);
                const bool ok = page && wait.wait(page);
                const double b = nowMs();
                if (!ok)
                    fail(QStringLiteral("%1 tab %2 was never painted").arg(name).arg(position));
                m_out << "tab " << name << ' ' << position << " ms=" << (b - a) << '\n';
            }
        }
        m_out.flush();
    }

    void leave(ScreenId target, ScreenId back)
    {
        if (!m_program.registry().follow(target, QStringLiteral("lblExit")))
            return fail(QStringLiteral("%1 has no way back").arg(QString::fromLatin1(screenName(target))));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_program.registry().front() != back)
            fail(QStringLiteral("leaving %1 did not return to %2")
                     .arg(QString::fromLatin1(screenName(target)), QString::fromLatin1(screenName(back))));
    }

    Program &m_program;
    std::array<bool, kScreenCount> m_seen{};
    double m_builtAt = 0;
    bool m_ok = true;
    QTextStream m_out{stdout};
};

} // namespace

int main(int argc, char *argv[])
{
    g_clock.start();
    QApplication app(argc, argv);
    AnswerAtOnce answer;
    messages::setPresenter(&answer);

    prepareApplication();
    Program program;
    program.start();
    PaintWait hub;
    if (!hub.wait(program.registry().screen(ScreenId::Main))) {
        std::fputs("the hub was never painted\n", stderr);
        return 2;
    }
    QTextStream(stdout) << "start ms=" << nowMs() << " cpu_ms=" << cpuMs() << '\n';

    Tour tour(program);
    tour.markStart();
    tour.visit(ScreenId::Main);
    QTextStream(stdout) << "total ms=" << nowMs() << " cpu_ms=" << cpuMs() << '\n';
    return tour.complete() ? 0 : 1;
}
