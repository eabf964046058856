#pragma once
// The listing's text in the step console ("Code"): read-only, with line
// numbers in a margin, the line where the program stands lit (every row
// of a wrapped line; the crash colour after a crash; greyed while the
// program runs), breakpoints as red dots in the margin (F9 or a click in
// the margin), and a caret the learner places, by click or keys, to
// choose where Run to Cursor goes (also marked in the margin).
#include <QPlainTextEdit>
#include <QSet>

class QTextBlock;

namespace step {

// A cursor over all of `block`, to light every row of a wrapped line.
QTextCursor wholeLine(const QTextBlock &block);

class CodePane : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CodePane(QWidget *parent = nullptr);

    // Shows `text` (the listing stepped through), no line lit, no
    // breakpoints.
    void setListing(const QString &text);
    // Lights `line` (1-based; 0 for none) and scrolls it into view.
    void light(int line, bool crashed);
    int litLine() const { return m_lit; }
    // Greys the lit line (the program runs on from it).
    void setStale(bool stale);

    // The line Run to Cursor goes to: the caret's (1-based).
    int targetLine() const;
    void setTargetLine(int line);

    QList<int> breakpoints() const;
    bool hasBreakpoint(int line) const { return m_breakpoints.contains(line); }
    // Adds or removes a breakpoint on `line` (the caret's for 0).
    void toggleBreakpoint(int line = 0);

    // The margin's width, for its painting.
    int marginWidth() const;

signals:
    void breakpointToggled(int line, bool on);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    class Margin;
    void paintMargin(QPaintEvent *e);
    void updateSelections();
    int lineAt(int y) const;

    Margin *m_margin;
    int m_lit = 0;
    bool m_crashed = false;
    bool m_stale = false;
    QSet<int> m_breakpoints;
};

} // namespace step
