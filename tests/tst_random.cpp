// Thousands of random clicks and keystrokes on the running program, drawn
// from a printed seed. After every step the whole program is compared with
// a small model of what the learner should see: which screens exist and in
// which order they are stacked, the page on view of every tabbed screen,
// the quiz's counters and verdicts, the findings and reports in message
// boxes, revealed practice answers and text typed into listings.
//
// TAVRIN_SEED picks the seed (otherwise the clock does), TAVRIN_STEPS the
// number of steps; both are printed, and a failure names the seed and the
// step, so any run can be repeated exactly.
#include "support/answer_sheet.h"
#include "support/testsupport.h"

#include "screens/quiz.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

using S = ScreenId;

namespace {

// Step count used when TAVRIN_STEPS is unset, not a number, or not above zero.
constexpr int kDefaultSteps = 3000;

// Converts a screen id to the index used by every per-screen array in the model and the walker;
// screenAt is its inverse, and the loops over kScreenCount rely on the ids running from 0 upwards.
int slot(S s) { return static_cast<int>(s); }
S screenAt(int i) { return static_cast<S>(i); }
QString nameOf(S s) { return QString::fromLatin1(screenName(s)); }

// Relies on Topic1 through Topic6 being consecutive ids.
bool isTopic(S s) { return slot(s) >= slot(S::Topic1) && slot(s) <= slot(S::Topic6); }
// Tabbed screens start on tab 1 when built; every other screen keeps tab 0 in the model.
bool isTabbed(S s) { return isTopic(s) || s == S::Quiz || s == S::Pitfalls1 || s == S::Pitfalls2; }

// ------------------------------------------------------------ what is known

// The quiz and the practice pages, as a learner with the answer sheet
// knows them.
using testing::answers::kPracticePairs;
using testing::answers::kQuizKey;
using testing::answers::quizReport;
// Title of the quiz verdicts and of the quiz report.
const QString kProgramTitle = QStringLiteral("Tavrin");
// Title of every finding box brought up by an exercise's answer button.
const QString kAnswerTitle = QStringLiteral("Answer");

// How many finding boxes each exercise's answer button brings up.
constexpr std::array<int, 5> kFindingCount = {1, 1, 5, 2, 2};

// Reads the position a widget has within its group of like-named controls, for example the option
// number of a radio button or the exercise number of a button's parent, or -1 when the property is
// not set.
int groupIndex(const QWidget *w)
{
    const QVariant v = w->property(ui::kIndexProperty);
    return v.isValid() ? v.toInt() : -1;
}

// ------------------------------------------------------------------ model

struct Expected {
    // A null text matches any recorded text, while the title must always match exactly.
    QString text; // null: any text (learnt the first time, see findings)
    QString title;
};

// What the program should be like, kept by the test alone.
struct Model {
    // Starts all Absent (see the constructor); the walker compares each entry with the registry
    // after every step.
    std::array<ScreenState, kScreenCount> state{};
    std::vector<S> stack; // displayed screens, back to front
    // Selected tab, counted from 1; it is reset to 1 on each build.
    std::array<int, kScreenCount> tab{};
    // Counts how often each screen has been built, so that check() can tell a legitimate rebuild
    // from an unexpected new instance.
    std::array<int, kScreenCount> builds{};

    // Quiz of the current visit.
    std::array<int, 13> attempts{};
    // -1 means no option is selected; it is reset together with attempts and score when the quiz
    // is built.
    std::array<int, 13> chosen{};
    // Questions answered right on their first attempt only.
    int score = 0;

    std::set<std::size_t> revealed; // into kPracticePairs
    bool glossaryFresh = false;     // built by this step: must be at the top
    std::vector<Expected> messages; // expected during this step

    // Every screen begins Absent, and the walker then shows Main to mirror the program's start.
    Model() { state.fill(ScreenState::Absent); }

    // Resets the state that belongs to one visit: the quiz counters, the revealed practice answers
    // and the glossary's scroll check.
    void build(S s)
    {
        ++builds[std::size_t(slot(s))];
        tab[std::size_t(slot(s))] = isTabbed(s) ? 1 : 0;
        if (s == S::Quiz) {
            attempts.fill(0);
            chosen.fill(-1);
            score = 0;
        }
        if (s == S::Pitfalls2)
            revealed.clear();
        if (s == S::Glossary)
            glossaryFresh = true;
    }
    // Builds an absent screen first, then moves it to the back of the stack, which is the front of
    // the display; for example [Main, Help] followed by show(Main) gives [Help, Main].
    void show(S s)
    {
        if (state[std::size_t(slot(s))] == ScreenState::Absent)
            build(s);
        state[std::size_t(slot(s))] = ScreenState::Displayed;
        stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
        stack.push_back(s);
    }
    // Does nothing when the screen already exists in any state; otherwise it is treated exactly
    // like show.
    void createWithoutShow(S s)
    {
        if (state[std::size_t(slot(s))] == ScreenState::Absent)
            show(s);
    }
    // Only a displayed screen becomes Hidden, and an absent one stays Absent; either way the
    // screen leaves the stack.
    void hide(S s)
    {
        if (state[std::size_t(slot(s))] == ScreenState::Displayed)
            state[std::size_t(slot(s))] = ScreenState::Hidden;
        stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
    }
    // Leaving the quiz brings up a report built from the score of this visit, so a report is
    // expected before the state is cleared; the next show then rebuilds the screen.
    void destroy(S s)
    {
        if (state[std::size_t(slot(s))] == ScreenState::Absent)
            return;
        if (s == S::Quiz)
            messages.push_back({quizReport(score), kProgramTitle});
        state[std::size_t(slot(s))] = ScreenState::Absent;
        stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
    }
    // The screen last in the stack, or nothing when no screen is displayed.
    std::optional<S> front() const
    {
        if (stack.empty())
            return std::nullopt;
        return stack.back();
    }

    // A click on a link label; false when the model knows no such link.
    bool follow(S on, const QString &control)
    {
        const auto is = [&control](const char *name) { return control == QLatin1String(name); };
        switch (on) {
        case S::Main: {
            // Label1 through Label8 on the hub open these screens in this order, and the hub is
            // hidden afterwards.
            static const std::array<S, 8> plain = {S::Topic1, S::Topic2, S::Topic3,  S::Topic4,
                                                   S::Topic5, S::Topic6, S::Help, S::Pitfalls};
            for (std::size_t i = 0; i < plain.size(); ++i) {
                if (is(qPrintable(QStringLiteral("Label%1").arg(i + 1)))) {
                    show(plain[i]);
                    hide(S::Main);
                    return true;
                }
            }
            if (is("Label9")) { // the quiz comes into view as it is built
                createWithoutShow(S::Quiz);
                hide(S::Main);
                return true;
            }
            // The glossary is built fresh on each visit, which arms the check that it opens
            // scrolled to the top.
            if (is("Label10")) {
                show(S::Glossary);
                hide(S::Main);
                return true;
            }
            return false;
        }
        // Label9 replaces Help with HowTo; lblExit brings the hub to the front but leaves Help in
        // the stack behind it.
        case S::Help:
            if (is("Label9")) {
                show(S::HowTo);
                hide(S::Help);
                return true;
            }
            if (is("lblExit")) { // About stays displayed behind the hub
                show(S::Main);
                return true;
            }
            return false;
        // HowTo's only link goes back to Help.
        case S::HowTo:
            if (!is("lblExit"))
                return false;
            show(S::Help);
            hide(S::HowTo);
            return true;
        case S::Quiz:
        case S::Glossary: // both are discarded when left
            if (!is("lblExit"))
                return false;
            destroy(on);
            show(S::Main);
            return true;
        // Label8 opens Pitfalls1 and Label1 opens Pitfalls2, each in place of the menu.
        case S::Pitfalls:
            if (is("Label8") || is("Label1")) {
                show(is("Label8") ? S::Pitfalls1 : S::Pitfalls2);
                hide(S::Pitfalls);
                return true;
            }
            if (is("lblExit")) { // the menu stays displayed behind the hub
                show(S::Main);
                return true;
            }
            return false;
        // Both practice pages return to the menu and are only hidden, so what was typed or
        // revealed there persists.
        case S::Pitfalls1:
        case S::Pitfalls2:
            if (!is("lblExit"))
                return false;
            show(S::Pitfalls);
            hide(on);
            return true;
        // A topic's exit returns to the hub; any other link on a screen not listed above is
        // unknown to the model.
        default:
            if (!isTopic(on) || !is("lblExit"))
                return false;
            show(S::Main);
            hide(on);
            return true;
        }
    }

    // Selecting option `option` of question `q` (0-based). A click on the
    // option already selected selects nothing new.
    void select(int q, int option)
    {
        // A repeated click on the selected option counts nothing. Otherwise the attempt counter
        // rises, capped at 32767, and a verdict box is expected. Only a right answer on attempt 1
        // scores: wrong then right gives attempts 2 and no point.
        const std::size_t n = std::size_t(q);
        if (chosen[n] == option)
            return;
        chosen[n] = option;
        if (attempts[n] < 32767)
            ++attempts[n];
        if (option == kQuizKey[n]) {
            if (attempts[n] == 1)
                ++score;
            messages.push_back({testing::answers::rightVerdict(q + 1), kProgramTitle});
        } else {
            messages.push_back({testing::answers::wrongVerdict(), kProgramTitle});
        }
    }
};

// --------------------------------------------------------------- actions

enum class Kind { Link, Inert, Tab, Option, Button, Arrow, BoxClick, Type, Scroll, Key };

// The pointer nulls itself if the widget is deleted; weight is the chance of the action relative
// to the sum of all weights offered in the same step.
struct Action {
    Kind kind;
    QPointer<QWidget> widget;
    int weight;
};

// Verbs used in the step notes of the failure trail.
const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Link: return "click link";
    case Kind::Inert: return "click label";
    case Kind::Tab: return "click tab";
    case Kind::Option: return "click option";
    case Kind::Button: return "click button";
    case Kind::Arrow: return "click tab arrow";
    case Kind::BoxClick: return "click text box";
    case Kind::Type: return "type into";
    case Kind::Scroll: return "scroll";
    case Kind::Key: return "press key on";
    }
    return "?";
}

// Object name, or class name when there is none, followed by the group index when present, as in
// Option3(2).
QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(gone)");
    QString s = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    const int index = groupIndex(w);
    if (index >= 0)
        s += QStringLiteral("(%1)").arg(index);
    return s;
}

// Statistics printed at the end, to see what a run went through.
struct Tally {
    // Counts gathered from the expected messages and the steps, printed only after a run that
    // passes.
    int quizVisits = 0, glossaryVisits = 0, verdicts = 0, findings = 0, reveals = 0, typed = 0;
    std::map<QString, int> keysOn; // keys pressed, by the kind of control with the focus
    // Keyed by the report text after its "try.  " part.
    std::map<QString, int> reports; // by verdict band
    std::array<int, kScreenCount> stepsOn{};
};

// Drives a real Program step by step from a seeded generator, keeps the Model in step with each
// action, and compares the two after every step.
class Walker
{
public:
    // The generator is seeded from the seed alone, so the same seed and step count replay the same
    // walk.
    Walker(quint64 seed, int steps)
        : m_seed(seed)
        , m_steps(steps)
        , m_rng(seed)
    {
    }

    // Runs the walk; returns an empty string or what went wrong.
    QString run()
    {
        // While a box is shown, onBox checks which screen is in front; the recorder also keeps the
        // boxes for checkMessages.
        testing::MessageRecorder recorder;
        recorder.whileShown = [this](const testing::Message &m) { onBox(m); };
        Program p;
        // Points at the local Program for the duration of run.
        m_program = &p;
        p.start();
        // The keyboard goes to the frame, as when the learner has it active.
        QApplication::setActiveWindow(&p.frame());
        m_model.show(S::Main);
        m_model.glossaryFresh = false;
        // Step 0 checks the state right after start, before any action.
        if (QString e = check(recorder); !e.isEmpty())
            return failure(0, e);
        for (m_step = 1; m_step <= m_steps; ++m_step) {
            // Cleared before the step because both the step and onBox may record an error in it.
            m_boxError.clear();
            step();
            // Lets pending events run, including deferred deletions, before the program is
            // compared with the model.
            testing::settle();
            if (QString e = check(recorder); !e.isEmpty())
                return failure(m_step, e);
            // Messages are compared per step, so both the recorded and the expected lists start
            // empty for the next one.
            recorder.clear();
            m_model.messages.clear();
        }
        m_program = nullptr;
        return {};
    }

    const Tally &tally() const { return m_tally; }

private:
    // Uniform-ish value in [0, n); n must be above zero.
    quint64 pick(quint64 n) { return m_rng() % n; }

    // Names the seed, the step and the total steps, followed by the notes of up to the last 12
    // steps.
    QString failure(int step, const QString &what) const
    {
        QString trail;
        for (const QString &t : m_trail)
            trail += QStringLiteral("\n    ") + t;
        return QStringLiteral("TAVRIN_SEED=%1, step %2 of %3: %4\n  last steps:%5")
            .arg(m_seed)
            .arg(step)
            .arg(m_steps)
            .arg(what, trail);
    }

    // Null when the registry reports no front screen.
    Screen *frontScreen() const
    {
        const auto f = m_program->registry().front();
        return f ? m_program->registry().screen(*f) : nullptr;
    }

    // Whether the learner can see the widget: shown, and inside the part
    // of the frame that is on view.
    bool onView(QWidget *w) const
    {
        if (!w->isVisible())
            return false;
        QWidget *client = m_program->frame().client();
        const QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
        return client->rect().intersects(r);
    }

    // Everything clickable or typable on the front screen, with how often
    // to choose it. The quiz and the glossary are entered and left often.
    std::vector<Action> actions()
    {
        std::vector<Action> out;
        Screen *front = frontScreen();
        const S on = front->id();
        // m_visitSteps counts the steps since the current quiz or glossary visit began.
        const bool leaveNow = m_visitSteps >= m_patience;
        for (ui::CaptionLabel *l : front->findChildren<ui::CaptionLabel *>()) {
            if (!onView(l))
                continue;
            if (!l->isClickable()) {
                out.push_back({Kind::Inert, l, 1});
                continue;
            }
            int weight = 3;
            const QString name = l->objectName();
            if (on == S::Main)
                weight = (name == QLatin1String("Label9") || name == QLatin1String("Label10")) ? 6 : 2;
            if ((on == S::Quiz || on == S::Glossary) && name == QLatin1String("lblExit"))
                weight = leaveNow ? 40 : 0;
            if (weight > 0)
                out.push_back({Kind::Link, l, weight});
        }
        // One Tab action per tabbed screen; the page number is drawn when it runs.
        if (auto *tabbed = qobject_cast<TabbedScreen *>(front))
            out.push_back({Kind::Tab, tabbed->tabStrip(), on == S::Quiz ? 8 : 6});
        for (QRadioButton *b : front->findChildren<QRadioButton *>()) {
            if (!onView(b))
                continue;
            int weight = 4;
            if (on == S::Quiz && m_skilled) {
                // Strips the six characters of "Option" and turns the 1-based question number into
                // an index, as in "Option12" giving 11.
                const int q = b->objectName().mid(6).toInt() - 1;
                // A skilled visit picks the key's option ten times as often as any other.
                weight = groupIndex(b) == kQuizKey[std::size_t(q)] ? 20 : 2;
            }
            out.push_back({Kind::Option, b, weight});
        }
        for (QPushButton *b : front->findChildren<QPushButton *>())
            if (onView(b))
                out.push_back({Kind::Button, b, 3});
        for (QToolButton *b : front->findChildren<QToolButton *>())
            if (onView(b) && b->isEnabled())
                out.push_back({Kind::Arrow, b, 1});
        for (ui::TextBox *box : front->findChildren<ui::TextBox *>()) {
            if (!onView(box))
                continue;
            out.push_back({Kind::BoxClick, box, on == S::Pitfalls2 ? 4 : 1});
            // Typing into a locked box is offered less often, and is expected to leave the text
            // unchanged.
            out.push_back({Kind::Type, box, box->isLocked() ? 1 : 3});
            out.push_back({Kind::Scroll, box, on == S::Glossary ? 4 : 1});
        }
        // A key press has no widget of its own; pressKey sends it wherever the focus is.
        out.push_back({Kind::Key, nullptr, 4});
        return out;
    }

    // The answer of a practice segment, revealed.
    void revealBy(const QWidget *segment)
    {
        for (std::size_t i = 0; i < kPracticePairs.size(); ++i)
            if (segment->objectName() == QLatin1String(kPracticePairs[i].segment))
                m_model.revealed.insert(i);
    }

    // A random point with x in [0, width) and y in [0, height).
    QPoint somewhereIn(const QWidget *w) { return QPoint(int(pick(quint64(w->width()))), int(pick(quint64(w->height())))); }

    // Builds "screen/object/index"; checkTyped splits it on '/' to find the box again.
    static QString boxKey(S on, const QWidget *box)
    {
        return nameOf(on) + QLatin1Char('/') + box->objectName() + QLatin1Char('/') + QString::number(groupIndex(box));
    }

    // Draws one weighted action. Example: weights 3, 1 and 4 give a total of 8; a roll of 5 passes
    // the first (leaving 2) and the second (leaving 1), then falls within the third.
    void step()
    {
        Screen *front = frontScreen();
        m_stepScreen = front->id();
        const S on = front->id();
        ++m_tally.stepsOn[std::size_t(slot(on))];
        const std::vector<Action> all = actions();
        int total = 0;
        for (const Action &a : all)
            total += a.weight;
        int roll = int(pick(quint64(total)));
        const Action *chosen = &all.front();
        for (const Action &a : all) {
            if (roll < a.weight) {
                chosen = &a;
                break;
            }
            roll -= a.weight;
        }
        QWidget *w = chosen->widget;
        QString note = QStringLiteral("%1: %2 %3 on %4").arg(m_step).arg(kindName(chosen->kind), describe(w), nameOf(on));
        // Build counts taken before the action reveal afterwards whether it started a new quiz or
        // glossary visit.
        const int quizBuilds = m_model.builds[std::size_t(slot(S::Quiz))];
        const int glossaryBuilds = m_model.builds[std::size_t(slot(S::Glossary))];

        switch (chosen->kind) {
        case Kind::Link:
        case Kind::Inert: {
            const QPoint at = somewhereIn(w);
            note += QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
            m_trail.push_back(note);
            // The name is taken before the click, since the click may lead to the screen holding
            // the label being destroyed.
            const QString name = w->objectName();
            testing::click(w, at);
            // The model follows only clickable links; an inert label must change nothing, which
            // check() verifies.
            if (chosen->kind == Kind::Link && !m_model.follow(on, name))
                m_boxError = QStringLiteral("%1 on %2 is clickable, yet leads nowhere known").arg(name, nameOf(on));
            break;
        }
        case Kind::Tab: {
            auto *tabbed = static_cast<TabbedScreen *>(front);
            const int count = tabbed->tabStrip()->count();
            // Tab positions are 1-based.
            int position = int(pick(quint64(count))) + 1;
            // In 7 of 10 tab clicks during a skilled visit, the walker goes to the tab numbered
            // like a question that has no option selected yet.
            if (on == S::Quiz && m_skilled && pick(10) < 7) {
                // A learner working through the quiz goes to a question not yet answered.
                std::vector<int> open;
                for (int q = 0; q < 13; ++q)
                    if (m_model.chosen[std::size_t(q)] < 0)
                        open.push_back(q + 1);
                if (!open.empty())
                    position = open[std::size_t(pick(open.size()))];
            }
            note += QStringLiteral(" %1").arg(position);
            m_trail.push_back(note);
            testing::clickTab(tabbed->tabStrip(), position);
            // The model assumes a tab click always lands on the page clicked.
            m_model.tab[std::size_t(slot(on))] = position;
            break;
        }
        case Kind::Option: {
            m_trail.push_back(note);
            const int q = w->objectName().mid(6).toInt() - 1;
            testing::click(w);
            // The group index of the button is the option number passed to the model.
            m_model.select(q, groupIndex(w));
            break;
        }
        case Kind::Button: {
            m_trail.push_back(note);
            // Expected findings are queued before the click because the boxes come up during it;
            // their texts are left null and learnt by checkMessages.
            const int exercise = groupIndex(w->parentWidget());
            for (int i = 0; i < kFindingCount[std::size_t(exercise)]; ++i)
                m_model.messages.push_back({QString(), kAnswerTitle});
            m_findingsOf = exercise;
            testing::click(w);
            break;
        }
        case Kind::Arrow:
            m_trail.push_back(note);
            testing::click(w);
            break;
        case Kind::BoxClick: {
            auto *box = static_cast<ui::TextBox *>(w);
            const QPoint at = somewhereIn(box->viewport());
            note += QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
            m_trail.push_back(note);
            const QString before = box->toPlainText();
            testing::click(box->viewport(), at);
            // Clicking in a listing may move the cursor but never change the text.
            if (box->toPlainText() != before)
                m_boxError = QStringLiteral("a click changed the text of %1").arg(describe(box));
            if (on == S::Pitfalls2)
                revealBy(box);
            break;
        }
        case Kind::Type: {
            auto *box = static_cast<ui::TextBox *>(w);
            // Letters, digits, a space and code punctuation, quotes included.
            static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 ;{}()<>=+-*&|\"'");
            QString typed;
            // One to eight characters.
            const int length = 1 + int(pick(8));
            for (int i = 0; i < length; ++i)
                typed += alphabet[qsizetype(pick(quint64(alphabet.size())))];
            note += QStringLiteral(" \"%1\"").arg(typed);
            m_trail.push_back(note);
            const QString before = box->toPlainText();
            const QTextCursor c = box->textCursor();
            QString expected = before;
            // An editable box replaces its selection with the typed text: "abc" with characters 1
            // to 2 selected and "xy" typed gives "axyc"; a locked box keeps its text.
            if (!box->isLocked())
                expected = before.left(c.selectionStart()) + typed + before.mid(c.selectionEnd());
            QTest::keyClicks(box, typed);
            // Space on a practice segment reveals its answer.
            if (on == S::Pitfalls2 && typed.contains(u' '))
                revealBy(box);
            if (box->toPlainText() != expected)
                m_boxError = QStringLiteral("typing \"%1\" into %2 left \"%3\"").arg(typed, describe(box),
                                                                                    box->toPlainText().left(200));
            // Only editable boxes are remembered, so checkTyped later verifies the text stays
            // while the screen lives.
            if (!box->isLocked()) {
                m_typed[boxKey(on, box)] = expected;
                m_tally.typed += int(typed.size());
            }
            break;
        }
        case Kind::Key:
            pressKey(on);
            break;
        case Kind::Scroll: {
            // Down in two of three cases, one to four pages at a time.
            const bool down = pick(3) != 0;
            const int times = 1 + int(pick(4));
            note += QStringLiteral(" %1 x%2").arg(down ? "down" : "up").arg(times);
            m_trail.push_back(note);
            for (int i = 0; i < times; ++i)
                QTest::keyClick(w, down ? Qt::Key_PageDown : Qt::Key_PageUp);
            break;
        }
        }
        // Keeps only the notes of the last 12 steps for the failure message.
        while (m_trail.size() > 12)
            m_trail.pop_front();

        // A new visit to the quiz or the glossary decides how long it lasts.
        if (m_model.builds[std::size_t(slot(S::Quiz))] != quizBuilds) {
            ++m_tally.quizVisits;
            // Mostly short visits; now and then a learner who knows the
            // answers stays long enough to reach the higher report bands.
            static constexpr std::array<int, 3> lengths = {1, 4, 12};
            // One quiz visit in four is skilled and lasts 60 to 89 steps; the others last 1, 4 or
            // 12.
            m_skilled = pick(4) == 0;
            m_patience = m_skilled ? 60 + int(pick(30)) : lengths[std::size_t(pick(lengths.size()))];
            m_visitSteps = 0;
        } else if (m_model.builds[std::size_t(slot(S::Glossary))] != glossaryBuilds) {
            ++m_tally.glossaryVisits;
            static constexpr std::array<int, 3> lengths = {1, 3, 10};
            m_patience = lengths[std::size_t(pick(lengths.size()))];
            m_visitSteps = 0;
        } else {
            ++m_visitSteps;
        }
        // Sorts this step's expected boxes: answer titles are findings, texts starting "You got "
        // are quiz reports, the rest are verdicts.
        for (const Expected &e : m_model.messages) {
            if (e.title == kAnswerTitle)
                ++m_tally.findings;
            else if (e.text.startsWith(QLatin1String("You got ")))
                ++m_tally.reports[e.text.section(QLatin1String("try.  "), 1).trimmed()];
            else
                ++m_tally.verdicts;
        }
        // The largest number of answers revealed at once, since a rebuild of Pitfalls2 clears the
        // set.
        m_tally.reveals = std::max(m_tally.reveals, int(m_model.revealed.size()));
    }

    // A key pressed where the keyboard focus is: Tab and Shift+Tab move
    // on (out of a listing too), Space presses the focused control (a
    // link, a button, an option, a practice segment), Up and Down move
    // inside an option group (selecting the next option when the focused
    // one is selected) and between a menu's entries, Left and Right move
    // along the tabs; all but Tab move inside a listing.
    void pressKey(S on)
    {
        // keys and keyNames are parallel arrays indexed by the same k.
        static constexpr std::array<Qt::Key, 7> keys = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Up,
                                                        Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        static constexpr std::array<const char *, 7> keyNames = {"Tab", "Shift+Tab", "Space", "Up",
                                                                 "Down", "Left", "Right"};
        const std::size_t k = std::size_t(pick(keys.size()));
        // The key goes through the window, as a real one does, and lands on
        // the control that has the focus.
        QWidget *target = QApplication::focusWidget();
        const QString note = QStringLiteral("%1: press %2 on %3 (focus on %4)")
                   .arg(m_step)
                   .arg(QLatin1String(keyNames[k]), nameOf(on), target ? describe(target) : QStringLiteral("nothing"));
        m_trail.push_back(note);

        ++m_tally.keysOn[target ? QString::fromLatin1(target->metaObject()->className()) : QStringLiteral("nothing")];
        // Space is the only key expected to change an editable listing; the other keys only move
        // around in it.
        auto *box = qobject_cast<ui::TextBox *>(target);
        QString before, expected;
        if (box) {
            before = box->toPlainText();
            expected = before;
            const QTextCursor c = box->textCursor();
            // An editable listing takes Space as text.
            if (!box->isLocked() && keys[k] == Qt::Key_Space)
                expected = before.left(c.selectionStart()) + u' ' + before.mid(c.selectionEnd());
            if (on == S::Pitfalls2 && keys[k] == Qt::Key_Space)
                revealBy(box);
        }
        // The model follows a focused link before the key is sent, as with a click.
        auto *link = qobject_cast<ui::CaptionLabel *>(target);
        if (link && link->isClickable() && keys[k] == Qt::Key_Space && !m_model.follow(on, link->objectName()))
            m_boxError = QStringLiteral("%1 on %2 takes Space, yet leads nowhere known").arg(describe(link), nameOf(on));
        auto *option = qobject_cast<QRadioButton *>(target);
        // Taken before the key is sent, because Up and Down select the next option only when the
        // focused one was already selected.
        const bool wasChecked = option && option->isChecked();
        auto *tabbed = qobject_cast<TabbedScreen *>(m_program->registry().screen(on));
        // Left and Right move the model's tab only when the focus is on the tab bar itself.
        const bool onTabs = tabbed && target == tabbed->tabStrip()->bar();
        // Space on an answer button expects the same findings as a click on it.
        if (auto *button = qobject_cast<QPushButton *>(target); button && keys[k] == Qt::Key_Space) {
            const int exercise = groupIndex(button->parentWidget());
            for (int i = 0; i < kFindingCount[std::size_t(exercise)]; ++i)
                m_model.messages.push_back({QString(), kAnswerTitle});
            m_findingsOf = exercise;
        }

        // Backtab is sent with Shift, as a real Shift+Tab is.
        QTest::keyClick(m_program->frame().windowHandle(), keys[k],
                        keys[k] == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);

        // Four options per question: Down from option 3 and Up from option 0 select nothing new.
        if (option && on == S::Quiz) {
            const int q = option->objectName().mid(6).toInt() - 1;
            const int index = groupIndex(option);
            if (keys[k] == Qt::Key_Space)
                m_model.select(q, index);
            else if (wasChecked && keys[k] == Qt::Key_Down && index < 3)
                m_model.select(q, index + 1);
            else if (wasChecked && keys[k] == Qt::Key_Up && index > 0)
                m_model.select(q, index - 1);
            else if (keys[k] == Qt::Key_Left || keys[k] == Qt::Key_Right) {
                // Where these lead in a column of options is the toolkit's
                // affair; whatever becomes selected is answered.
                for (int o = 0; o < 4; ++o)
                    if (o != m_model.chosen[std::size_t(q)] &&
                        ui::member<QRadioButton>(option->parentWidget(), option->objectName(), o)->isChecked())
                        m_model.select(q, o);
            }
        }
        // Right stops at the last tab and Left at tab 1; neither wraps around.
        if (onTabs) {
            int &tab = m_model.tab[std::size_t(slot(on))];
            if (keys[k] == Qt::Key_Right && tab < tabbed->tabStrip()->count())
                ++tab;
            else if (keys[k] == Qt::Key_Left && tab > 1)
                --tab;
        }
        if (box) {
            if (box->toPlainText() != expected)
                m_boxError = QStringLiteral("%1 on %2 left \"%3\"").arg(QLatin1String(keyNames[k]), describe(box),
                                                                        box->toPlainText().left(200));
            // A Space typed into an editable listing joins the text checkTyped expects it to keep.
            if (!box->isLocked() && expected != before)
                m_typed[boxKey(on, box)] = expected;
        }
    }

    // While a box is up, the screen it belongs to is still in front: the
    // quiz too, while its report is up.
    void onBox(const testing::Message &m)
    {
        const auto front = m_program->registry().front();
        if (m_boxError.isEmpty() && front != m_stepScreen)
            m_boxError = QStringLiteral("\"%1\" came up with %2 in front, not %3")
                             .arg(m.text, front ? nameOf(*front) : QStringLiteral("nothing"), nameOf(m_stepScreen));
    }

    // Returns the first mismatch found, checking in this order: an error set during the step, the
    // stack and states, instances and their deletion, pages, quiz, revealed answers, glossary
    // scroll, typed text, focus, then message boxes.
    QString check(const testing::MessageRecorder &recorder)
    {
        if (!m_boxError.isEmpty())
            return m_boxError;
        ScreenRegistry &r = m_program->registry();

        // Which screens are displayed, back to front, which are hidden and
        // which are gone for good.
        QStringList want, have;
        for (S s : m_model.stack)
            want << nameOf(s);
        for (S s : r.displayed())
            have << nameOf(s);
        // Both the set and the order of displayed screens must match.
        if (want != have)
            return QStringLiteral("displayed %1, expected %2").arg(have.join(u','), want.join(u','));
        for (int i = 0; i < kScreenCount; ++i) {
            const S s = screenAt(i);
            const ScreenState expected = m_model.state[std::size_t(i)];
            if (r.state(s) != expected)
                return QStringLiteral("%1 is in state %2, expected %3").arg(nameOf(s)).arg(int(r.state(s))).arg(int(expected));
            Screen *screen = r.screen(s);
            if (expected == ScreenState::Absent) {
                if (screen)
                    return QStringLiteral("%1 should be gone").arg(nameOf(s));
                continue;
            }
            if (!screen)
                return QStringLiteral("%1 has no screen").arg(nameOf(s));
            // Every existing screen fills the frame from its top-left corner.
            if (screen->pos() != QPoint(0, 0))
                return QStringLiteral("%1 is not at the top-left corner").arg(nameOf(s));
            if (screen->isVisible() != (expected == ScreenState::Displayed))
                return QStringLiteral("%1 is %2 on the display").arg(nameOf(s), screen->isVisible() ? "visible" : "not visible");
            // The same instance for as long as the model has not rebuilt it.
            QPointer<Screen> &known = m_known[std::size_t(i)];
            int &seen = m_seenBuilds[std::size_t(i)];
            // seen starts at 0 while builds is at least 1 for an existing screen, so the first
            // sighting after each build records the instance instead of failing.
            if (seen == m_model.builds[std::size_t(i)] && known.data() != screen)
                return QStringLiteral("%1 was replaced by a new instance").arg(nameOf(s));
            known = screen;
            seen = m_model.builds[std::size_t(i)];
        }
        // A destroyed screen's widgets are really deleted once events have run.
        for (int i = 0; i < kScreenCount; ++i) {
            // The QPointer nulls itself once the old screen is deleted.
            if (m_model.state[std::size_t(i)] == ScreenState::Absent && m_known[std::size_t(i)])
                return QStringLiteral("%1 was destroyed, yet its widgets live on").arg(nameOf(screenAt(i)));
        }

        for (int i = 0; i < kScreenCount; ++i) {
            auto *tabbed = qobject_cast<TabbedScreen *>(r.screen(screenAt(i)));
            if (!tabbed)
                continue;
            if (QString e = checkPages(tabbed, m_model.tab[std::size_t(i)]); !e.isEmpty())
                return nameOf(screenAt(i)) + QLatin1String(": ") + e;
        }
        if (auto *quiz = qobject_cast<QuizScreen *>(r.screen(S::Quiz)))
            if (QString e = checkQuiz(quiz); !e.isEmpty())
                return QStringLiteral("frm7: ") + e;
        if (auto *practice = qobject_cast<TabbedScreen *>(r.screen(S::Pitfalls2)))
            if (QString e = checkRevealed(practice); !e.isEmpty())
                return QStringLiteral("frmPitfalls2: ") + e;
        // The glossary is checked once, in the step that built it, and the flag is then cleared.
        if (m_model.glossaryFresh) {
            m_model.glossaryFresh = false;
            auto *box = ui::member<ui::TextBox>(r.screen(S::Glossary), QStringLiteral("Text1"));
            if (!box || box->verticalScrollBar()->value() != 0)
                return QStringLiteral("the glossary does not open at the top");
        }
        if (QString e = checkTyped(); !e.isEmpty())
            return e;
        if (QString e = checkFocus(); !e.isEmpty())
            return e;
        return checkMessages(recorder);
    }

    // One visible page, its tab selected, every page on page 0's rectangle.
    static QString checkPages(TabbedScreen *s, int tab)
    {
        if (s->tabStrip()->selected() != tab)
            return QStringLiteral("tab %1 selected, expected %2").arg(s->tabStrip()->selected()).arg(tab);
        if (s->currentPage() != tab)
            return QStringLiteral("current page %1, expected %2").arg(s->currentPage()).arg(tab);
        const QRectF first = s->page(0)->rectTwips();
        int visible = 0;
        for (int i = 0; i <= s->highestPageIndex(); ++i) {
            ui::FrameBox *page = s->page(i);
            if (page->rectTwips() != first || page->geometry() != s->page(0)->geometry())
                return QStringLiteral("page %1 is not on page 0's rectangle").arg(i);
            if (page->isVisibleTo(s)) {
                ++visible;
                if (i != tab - 1)
                    return QStringLiteral("page %1 is visible under tab %2").arg(i).arg(tab);
            }
        }
        if (visible != 1)
            return QStringLiteral("%1 pages visible").arg(visible);
        return {};
    }

    // Thirteen questions of four options each; a question with nothing selected must match chosen
    // -1.
    QString checkQuiz(QuizScreen *quiz) const
    {
        if (quiz->questionCount() != 13)
            return QStringLiteral("question count %1").arg(quiz->questionCount());
        if (quiz->firstTryScore() != m_model.score)
            return QStringLiteral("score %1, expected %2").arg(quiz->firstTryScore()).arg(m_model.score);
        for (int q = 0; q < 13; ++q) {
            if (quiz->attempts()[std::size_t(q)] != m_model.attempts[std::size_t(q)])
                return QStringLiteral("question %1: %2 attempts, expected %3")
                    .arg(q + 1)
                    .arg(quiz->attempts()[std::size_t(q)])
                    .arg(m_model.attempts[std::size_t(q)]);
            int checked = -1;
            for (int o = 0; o < 4; ++o) {
                auto *b = ui::member<QRadioButton>(quiz, QStringLiteral("Option%1").arg(q + 1), o);
                if (b && b->isChecked()) {
                    if (checked >= 0)
                        return QStringLiteral("question %1 has two options selected").arg(q + 1);
                    checked = o;
                }
            }
            if (checked != m_model.chosen[std::size_t(q)])
                return QStringLiteral("question %1: option %2 selected, expected %3")
                    .arg(q + 1)
                    .arg(checked)
                    .arg(m_model.chosen[std::size_t(q)]);
        }
        return {};
    }

    // Revealed answers stay revealed; no answer shows without its click.
    QString checkRevealed(TabbedScreen *s) const
    {
        for (std::size_t i = 0; i < kPracticePairs.size(); ++i) {
            const testing::answers::PracticePair &p = kPracticePairs[i];
            auto *answer = ui::member<ui::TextBox>(s, QString::fromLatin1(p.answer), p.answerIndex);
            if (!answer)
                return QStringLiteral("no answer box %1").arg(QLatin1String(p.answer));
            const bool shown = answer->isVisibleTo(s->page(p.page - 1));
            if (shown != (m_model.revealed.count(i) != 0))
                return QStringLiteral("answer %1 is %2").arg(QLatin1String(p.answer), shown ? "revealed unasked" : "hidden");
        }
        return {};
    }

    // Keys go to a control the learner sees on the front screen, never to
    // one on a screen that is hidden or behind.
    QString checkFocus() const
    {
        QWidget *f = QApplication::focusWidget();
        if (!f)
            return {};
        if (!f->isVisible())
            return QStringLiteral("the keyboard focus is on %1, which is not on view").arg(describe(f));
        for (QWidget *w = f; w; w = w->parentWidget()) {
            if (auto *screen = qobject_cast<Screen *>(w)) {
                if (m_program->registry().front() != screen->id())
                    return QStringLiteral("the keyboard focus is on %1 of %2, which is not in front")
                        .arg(describe(f), nameOf(screen->id()));
                break;
            }
        }
        return {};
    }

    // Text typed into a listing stays there while its screen lives.
    QString checkTyped() const
    {
        for (const auto &[key, text] : m_typed) {
            const QStringList parts = key.split(u'/');
            S on = S::Main;
            for (int i = 0; i < kScreenCount; ++i)
                if (parts[0] == nameOf(screenAt(i)))
                    on = screenAt(i);
            Screen *screen = m_program->registry().screen(on);
            if (!screen)
                return QStringLiteral("%1 with typed text is gone").arg(parts[0]);
            auto *box = ui::member<ui::TextBox>(screen, parts[1], parts[2].toInt());
            if (!box || box->toPlainText() != text)
                return QStringLiteral("%1 lost what was typed into it").arg(key);
        }
        return {};
    }

    // Counts, order and titles must all agree, and a null expected text accepts any text. After
    // that, the first findings of an exercise are stored, and any later findings for the same
    // exercise must equal them.
    QString checkMessages(const testing::MessageRecorder &recorder)
    {
        const auto &got = recorder.messages;
        const auto &want = m_model.messages;
        const auto list = [](const auto &ms) {
            QStringList out;
            for (const auto &m : ms)
                out << QStringLiteral("[%1] %2").arg(m.title, m.text.isNull() ? QStringLiteral("*") : m.text);
            return out.join(QLatin1String("; "));
        };
        bool same = got.size() == want.size();
        for (std::size_t i = 0; same && i < got.size(); ++i)
            same = got[i].title == want[i].title && (want[i].text.isNull() || got[i].text == want[i].text);
        if (!same)
            return QStringLiteral("message boxes {%1}, expected {%2}").arg(list(got), list(want));
        // The same answer button always brings up the same findings.
        if (m_findingsOf >= 0) {
            QStringList texts;
            for (const auto &m : got)
                texts << m.text;
            // m_findingsOf is reset so that later steps without an answer button skip this check.
            auto [it, fresh] = m_findings.emplace(m_findingsOf, texts);
            m_findingsOf = -1;
            if (!fresh && it->second != texts)
                return QStringLiteral("exercise %1 gave different findings this time").arg(it->first + 1);
        }
        return {};
    }

    quint64 m_seed;
    int m_steps;
    std::mt19937_64 m_rng;
    Program *m_program = nullptr;
    Model m_model;
    Tally m_tally;
    int m_step = 0;
    // Front screen at the start of the step; onBox compares against it.
    S m_stepScreen = S::Main;
    QString m_boxError;
    std::deque<QString> m_trail;
    std::map<QString, QString> m_typed; // box key -> its text
    // Exercise index to the finding texts first seen for it.
    std::map<int, QStringList> m_findings;
    int m_findingsOf = -1;
    // Last instance seen for each screen, compared with the registry while the build count is
    // unchanged.
    std::array<QPointer<Screen>, kScreenCount> m_known{};
    std::array<int, kScreenCount> m_seenBuilds{};
    // Steps into the current quiz or glossary visit, and the count at which its exit link becomes
    // likely.
    int m_visitSteps = 0, m_patience = 0;
    // Set for a quiz visit that favours right answers and unanswered questions.
    bool m_skilled = false;
};

quint64 seedFromEnvironment()
{
    bool ok = false;
    // A missing or unparsable seed falls back to the current time in milliseconds; either way
    // run() prints it.
    const quint64 seed = qEnvironmentVariable("TAVRIN_SEED").toULongLong(&ok);
    return ok ? seed : quint64(QDateTime::currentMSecsSinceEpoch());
}

int stepsFromEnvironment()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("TAVRIN_STEPS", &ok);
    return ok && steps > 0 ? steps : kDefaultSteps;
}

} // namespace

class RandomInteraction : public QObject
{
    Q_OBJECT
private slots:
    // Application setup shared by both tests.
    void initTestCase() { prepareApplication(); }

    void randomWalkMatchesTheModel()
    {
        const quint64 seed = seedFromEnvironment();
        const int steps = stepsFromEnvironment();
        // Printed before the walk, so the seed is known even if the run stops early.
        qInfo("TAVRIN_SEED=%llu TAVRIN_STEPS=%d", static_cast<unsigned long long>(seed), steps);
        Walker walker(seed, steps);
        const QString failure = walker.run();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        // The tally is printed only after a walk that passed.
        const Tally &t = walker.tally();
        QStringList reports;
        for (const auto &[band, n] : t.reports)
            reports << QStringLiteral("\"%1\" x%2").arg(band).arg(n);
        QStringList where;
        for (int i = 0; i < kScreenCount; ++i)
            where << QStringLiteral("%1 %2").arg(nameOf(screenAt(i))).arg(t.stepsOn[std::size_t(i)]);
        qInfo("steps on each screen: %s", qPrintable(where.join(QLatin1String(", "))));
        QStringList keys;
        for (const auto &[kind, n] : t.keysOn)
            keys << QStringLiteral("%1 %2").arg(kind).arg(n);
        qInfo("keys pressed with the focus on: %s", qPrintable(keys.join(QLatin1String(", "))));
        qInfo("%d quiz visits, %d glossary visits, %d verdicts, %d findings, %d answers revealed, %d characters typed; "
              "reports: %s",
              t.quizVisits, t.glossaryVisits, t.verdicts, t.findings, t.reveals, t.typed,
              qPrintable(reports.join(QLatin1String(", "))));
    }

    // Found by the walk: a screen taken off the display kept the keyboard
    // focus when the screen shown instead had nothing to take it, so keys
    // pressed on the hub went into the listing just left behind.
    void keysNeverReachAHiddenScreen()
    {
        testing::MessageRecorder messages;
        Program p;
        p.start();
        QApplication::setActiveWindow(&p.frame());
        Screen *hub = p.registry().screen(S::Main);
        // Label1 on the hub opens Topic1, and clicking inside its listing gives the listing the
        // focus.
        testing::click(ui::member<ui::CaptionLabel>(hub, QStringLiteral("Label1")));
        auto *topic = static_cast<TabbedScreen *>(p.registry().screen(S::Topic1));
        auto *box = ui::member<ui::TextBox>(topic, QStringLiteral("Text1"), 0);
        testing::click(box->viewport());
        QVERIFY(box->hasFocus());
        const QString text = box->toPlainText();
        // Leaving by page 0's exit hides the topic while its listing still holds the focus.
        testing::click(ui::member<ui::CaptionLabel>(topic->page(0), QStringLiteral("lblExit"), 0));
        QCOMPARE(p.registry().front(), S::Main);
        // The keys go to the hub, whose entry left by has the focus: Enter
        // there opens the topic again.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return})
            QTest::keyClick(p.frame().windowHandle(), key);
        QCOMPARE(p.registry().front(), S::Topic1);
        // The listing's text is unchanged, and no box came up along the way.
        QCOMPARE(box->toPlainText(), text);
        QVERIFY(messages.messages.empty());
    }
};

// Generates main, which runs every private slot of RandomInteraction.
QTEST_MAIN(RandomInteraction)
#include "tst_random.moc"
