/*
 * Read-only code listing with a margin that shows line numbers, breakpoint dots and an arrow at
 * the caret's line, which is the Run to Cursor target. The margin is a child widget sitting in the
 * viewport's left margin; it repaints and scrolls in step with the text through the editor's
 * updateRequest signal. State is the lit line (one-based, 0 for none), with its crashed and stale
 * flags, plus the set of breakpoint lines, and updateSelections turns that state into the line
 * highlight. Breakpoints and the lit line are reported and set as one-based line numbers.
 */
#include "code_pane.h"

#include "content/stepper.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace step {

namespace {
QColor rgb(unsigned c) { return QColor::fromRgb(QRgb(c)); }
} // namespace

class CodePane::Margin : public QWidget
{
public:
    explicit Margin(CodePane *pane)
        : QWidget(pane)
        , m_pane(pane)
    {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {m_pane->marginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *e) override { m_pane->paintMargin(e); }
    // lineAt returns 0 below the last line, so such a click does nothing.
    void mousePressEvent(QMouseEvent *e) override
    {
        // A click in the margin sets or clears a breakpoint there.
        const int line = m_pane->lineAt(int(e->position().y()));
        if (line > 0)
            m_pane->toggleBreakpoint(line);
    }

private:
    CodePane *m_pane;
};

CodePane::CodePane(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_margin(new Margin(this))
{
    setAccessibleName(QString::fromLatin1(stepper::kCodeName));
    setReadOnly(true);
    // Read-only, yet with a caret the learner moves: it marks the line
    // Run to Cursor goes to.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // More lines can mean another digit, so the margin width is worked out again.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(marginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
        // When the text scrolls, the margin pixels are moved by the same amount; otherwise only
        // the strip beside the changed region is repainted.
        if (dy)
            m_margin->scroll(0, dy);
        else
            m_margin->update(0, r.y(), m_margin->width(), r.height());
    });
    // The target arrow follows the caret, so the margin is repainted whenever the caret moves.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { m_margin->update(); });
    setViewportMargins(marginWidth(), 0, 0, 0);
}

void CodePane::setListing(const QString &text)
{
    // All line state belongs to the old text and is cleared before the new text is set.
    m_lit = 0;
    m_crashed = false;
    m_stale = false;
    m_breakpoints.clear();
    setPlainText(text);
    updateSelections();
}

int CodePane::marginWidth() const
{
    // Digits counts from the block count, with room for at least two: 150 lines give 3, and if '9'
    // is 7 px wide and a line is 16 px high the width is 21 + 32 + 6 = 59.
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    const int number = fontMetrics().horizontalAdvance(u'9') * std::max(2, digits);
    // Room for the breakpoint's dot and the Run to Cursor mark beside
    // the number.
    return number + fontMetrics().height() * 2 + 6;
}

int CodePane::lineAt(int y) const
{
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    while (block.isValid()) {
        const QRectF r = blockBoundingGeometry(block).translated(offset);
        // The y coordinate is in viewport coordinates; the first block whose box contains it gives
        // its one-based line number.
        if (y >= r.top() && y < r.bottom())
            return block.blockNumber() + 1;
        // Blocks below y cannot match, so the search stops; 0 means no line.
        if (r.top() > y)
            break;
        block = block.next();
    }
    return 0;
}

void CodePane::paintMargin(QPaintEvent *e)
{
    QPainter p(m_margin);
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    const int h = fontMetrics().height();
    const int dot = std::max(6, h * 2 / 3);
    const int target = targetLine();
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    while (block.isValid()) {
        const QRectF r = blockBoundingGeometry(block).translated(offset);
        // Only blocks up to the bottom of the dirty rectangle are painted.
        if (r.top() > e->rect().bottom())
            break;
        const int line = block.blockNumber() + 1;
        const int top = int(r.top());
        if (m_breakpoints.contains(line)) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(stepper::breakpointColor()));
            p.drawEllipse(QRect(3, top + (h - dot) / 2, dot, dot));
        }
        if (line == target) {
            // A small arrow: Run to Cursor goes here.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(stepper::targetColor()));
            // The arrow sits just right of the dot's column, so both marks can show on one line.
            const int x = 3 + dot + 2;
            const QPolygon arrow({QPoint(x, top + h / 4), QPoint(x + h / 2, top + h / 2), QPoint(x, top + 3 * h / 4)});
            p.drawPolygon(arrow);
        }
        // The lit line's number is drawn in the text colour and the others in the dimmer
        // placeholder colour.
        p.setPen(line == m_lit ? palette().color(QPalette::Text) : palette().color(QPalette::PlaceholderText));
        p.drawText(QRect(0, top, m_margin->width() - 4, h), Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
        block = block.next();
    }
}

void CodePane::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    // The margin covers the space kept free by setViewportMargins, at the left edge of the
    // contents.
    m_margin->setGeometry(QRect(cr.left(), cr.top(), marginWidth(), cr.height()));
}

void CodePane::keyPressEvent(QKeyEvent *e)
{
    // F9 without modifiers toggles a breakpoint on the caret's line.
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        toggleBreakpoint();
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

int CodePane::targetLine() const { return textCursor().blockNumber() + 1; }

void CodePane::setTargetLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    // A line outside the listing leaves the caret where it is.
    if (block.isValid())
        setTextCursor(QTextCursor(block));
}

QList<int> CodePane::breakpoints() const
{
    QList<int> out(m_breakpoints.begin(), m_breakpoints.end());
    // The set keeps no order, so the lines are sorted ascending.
    std::sort(out.begin(), out.end());
    return out;
}

void CodePane::toggleBreakpoint(int line)
{
    // Zero or less means the caret's line; a line outside 1..blockCount is ignored and nothing is
    // emitted.
    if (line <= 0)
        line = targetLine();
    if (line <= 0 || line > blockCount())
        return;
    const bool on = !m_breakpoints.contains(line);
    if (on)
        m_breakpoints.insert(line);
    else
        m_breakpoints.remove(line);
    m_margin->update();
    // The signal carries the line and its new state, true when a breakpoint was added.
    emit breakpointToggled(line, on);
}

void CodePane::light(int line, bool crashed)
{
    // A new lit line also clears the stale flag.
    m_lit = line;
    m_crashed = crashed;
    m_stale = false;
    updateSelections();
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    // Into view without moving the caret (the learner's, for Run to
    // Cursor): the scroll bar counts rows, wrapped ones too.
    const QRectF r = blockBoundingGeometry(block).translated(contentOffset());
    const QRect view = viewport()->rect();
    if (r.top() < view.top() || r.bottom() > view.bottom()) {
        const int rows = std::max(1, view.height() / std::max(1, fontMetrics().lineSpacing()));
        // The scroll bar counts visual rows, so the lit line is put about a third of the way down:
        // with 30 rows on view and the line starting at row 100, the value becomes 90.
        verticalScrollBar()->setValue(std::max(0, block.firstLineNumber() - rows / 3));
    }
    m_margin->update();
}

void CodePane::setStale(bool stale)
{
    // An unchanged flag skips rebuilding the selections.
    if (m_stale == stale)
        return;
    m_stale = stale;
    updateSelections();
}

void CodePane::updateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    const QTextBlock block = document()->findBlockByNumber(m_lit - 1);
    // m_lit of 0, or a line past the end, leaves no highlight.
    if (m_lit > 0 && block.isValid()) {
        QTextEdit::ExtraSelection lit;
        // The whole line, so that every row of a wrapped line is lit.
        lit.cursor = wholeLine(block);
        // Stale outranks crashed, which outranks the plain current-line colour.
        const unsigned colour = m_stale     ? stepper::staleLineColor()
                                : m_crashed ? stepper::crashLineColor()
                                            : stepper::currentLineColor();
        lit.format.setBackground(rgb(colour));
        lit.format.setForeground(palette().color(QPalette::Text));
        // FullWidthSelection paints the background out to the viewport's edge, not only under the
        // text.
        lit.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << lit;
    }
    setExtraSelections(selections);
}

} // namespace step
