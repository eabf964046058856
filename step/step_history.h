#pragma once
// The pauses of one step session, kept so the learner can go back and
// forward through them: where the program stood (line, function, call
// stack) and every variable of every call as it was then. Free of widgets.
#include <QList>
#include <QtGlobal>
#include <QString>

#include <deque>

namespace step {

struct Variable {
    QString name;
    QString value;  // as shown: 'a' (97), "text", 5; empty for a structure
    QString type;
    bool declared = true;  // false: its declaration has not been reached yet
    bool changed = false;  // its value differs from the pause before (set by StepHistory)
    QList<Variable> children; // elements and members
};

struct Frame {
    QString function; // as written in the listing ("main", "Area")
    int line = 0;     // line of the listing box
    QList<Variable> variables; // parameters first, then locals
};

struct Pause {
    enum class Kind { Paused, Crashed };
    Kind kind = Kind::Paused;
    QList<Frame> frames; // innermost call first; never empty
    QList<Variable> globals; // the listing's global variables, in the order written
    // What the step to this pause returned from a call, if it left one
    // that returns a value.
    QString returnedFrom;  // the function
    QString returnedValue; // as shown
    QString returnedType;
    // At a crash: what the run-time checks found, or the limit reached,
    // in a few words ("index past the end of marks"), if known.
    QString cause;
    int line() const { return frames.isEmpty() ? 0 : frames.first().line; }
    QString function() const { return frames.isEmpty() ? QString() : frames.first().function; }
};

class StepHistory
{
public:
    // The latest pauses kept: this many, or fewer where they would take
    // more memory than kKeptBytes (by an estimate of what each pause holds
    // that the pause before does not share).
    static constexpr int kKept = 10000;
    static constexpr qsizetype kKeptBytes = qsizetype(64) << 20;

    // Adds the newest pause, marks what changed since the one before (a
    // call's variables are compared with the same call's, matched from
    // the outermost call in), and makes it the one viewed.
    void add(Pause pause);
    void clear();

    int size() const { return int(m_pauses.size()); }
    bool isEmpty() const { return m_pauses.empty(); }
    // The pause viewed, 0-based; size() - 1 is the newest.
    int position() const { return m_position; }
    bool atNewest() const { return m_position == size() - 1; }
    const Pause &viewed() const { return m_pauses.at(size_t(m_position)); }
    const Pause &newest() const { return m_pauses.back(); }
    const Pause &at(int i) const { return m_pauses.at(size_t(i)); }

    bool canGoBack() const { return m_position > 0; }
    bool canGoForward() const { return m_position < size() - 1; }
    bool back();
    bool forward();
    void toNewest() { m_position = size() - 1; }

private:
    std::deque<Pause> m_pauses;
    std::deque<qsizetype> m_bytes; // each pause's own share, as estimated
    qsizetype m_totalBytes = 0;
    int m_position = -1;
};

// Marks in `now` every variable (and element, and member) whose value is
// not the one it had in `before`, or that has just been declared.
void markChanges(QList<Variable> &now, const QList<Variable> &before);

} // namespace step
