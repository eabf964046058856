#include "caption_label.h"

#include "controls.h"
#include "fonts.h"
#include "keyboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

class LabelAccessible final : public QAccessibleWidget
{
public:
    explicit LabelAccessible(CaptionLabel *l)
        : QAccessibleWidget(l, l->isClickable() ? QAccessible::Link : QAccessible::StaticText)
    {
    }
    CaptionLabel *label() const { return static_cast<CaptionLabel *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString s = label()->text();
            qsizetype i = 0;
            while (i < s.size() && s[i] == u' ')
                ++i;
            return s.mid(i);
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::Role role() const override
    {
        return label()->isClickable() ? QAccessible::Link : QAccessible::StaticText;
    }
    QStringList actionNames() const override
    {
        return label()->isClickable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && label()->isClickable())
            label()->click();
    }
};

QAccessibleInterface *labelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ui::CaptionLabel") && object && object->isWidgetType())
        return new LabelAccessible(static_cast<CaptionLabel *>(object));
    return nullptr;
}

struct FactoryInstaller {
    FactoryInstaller() { QAccessible::installFactory(labelFactory); }
};

// Whole-pixel blank, as classic label drawing used: a blank is a full pixel
// wider than its fractional width in some faces, and runs of leading
// blanks are what place the hub's topic names.
qreal blankWidth(const QFontMetricsF &fm) { return std::round(fm.horizontalAdvance(u' ')); }

qsizetype leadingBlanks(QStringView s)
{
    qsizetype lead = 0;
    while (lead < s.size() && s[lead] == u' ')
        ++lead;
    return lead;
}

// Width of a line as painted, trailing blanks included.
qreal drawnWidth(QStringView line, const QFontMetricsF &fm)
{
    const qsizetype lead = leadingBlanks(line);
    return lead * blankWidth(fm) + fm.horizontalAdvance(line.mid(lead).toString());
}

} // namespace

CaptionLabel::CaptionLabel(QWidget *parent)
    : QWidget(parent)
{
    static FactoryInstaller installer;
    setFont(fonts::sans());
    watchInputDevice();
}

void CaptionLabel::setClickable(bool on)
{
    m_clickable = on;
    // Tab only: a click on a label acts without moving the focus.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void CaptionLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    m_text = displayCaption(caption);
    m_linesWidth = -1;
    setAccessibleName(QString()); // name comes from the interface
    update();
}

void CaptionLabel::setTransparent(bool on)
{
    m_transparent = on;
    update();
}
void CaptionLabel::setCentered(bool on)
{
    m_centered = on;
    update();
}
void CaptionLabel::setForeground(const QColor &c)
{
    m_fore = c;
    update();
}
void CaptionLabel::setBackground(const QColor &c)
{
    m_back = c;
    update();
}

qreal CaptionLabel::lineWidth(const QString &line, const QFontMetricsF &fm)
{
    QStringView v(line);
    while (v.endsWith(u' '))
        v.chop(1);
    return drawnWidth(v, fm);
}

qsizetype CaptionLabel::overflowAt(QStringView para, qsizetype start, const QFontMetricsF &fm, qreal width)
{
    // Measured as drawn from the line's start. A longer run of characters
    // is never narrower than a shorter one, so the run is doubled and then
    // halved rather than measured one character at a time; a short rest is
    // measured whole first, as most captions fit on one line.
    const qsizetype n = para.size();
    const auto tooWide = [&](qsizetype i) { return drawnWidth(para.mid(start, i - start + 1), fm) > width; };
    qsizetype fitting = start; // the run up to here fits (or is the first character)
    for (qsizetype step = n - start <= 64 ? n - start : 16;; step *= 2) {
        const qsizetype probe = std::min(n - 1, start + step);
        if (probe > start && tooWide(probe)) {
            qsizetype lo = fitting + 1, hi = probe;
            while (lo < hi) {
                const qsizetype mid = lo + (hi - lo) / 2;
                if (tooWide(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        }
        if (probe == n - 1)
            return n;
        fitting = probe;
    }
}

qsizetype CaptionLabel::breakAt(QStringView para, qsizetype start, qsizetype overflow)
{
    const qsizetype n = para.size();
    if (overflow >= n)
        return n;
    bool hasInk = false;      // text before the overflowing character
    qsizetype wordStart = -1; // where the last word up to it began
    for (qsizetype k = start; k <= overflow; ++k) {
        const bool space = para[k] == u' ';
        if (!space && (k == start || para[k - 1] == u' '))
            wordStart = k;
        if (!space && k < overflow)
            hasInk = true;
    }
    if (para[overflow] == u' ') {
        if (!hasInk)
            return overflow; // a run of blanks wider than the line carries on
        // Blanks after text hang at the end of the line.
        qsizetype j = overflow;
        while (j < n && para[j] == u' ')
            ++j;
        return j;
    }
    if (wordStart > start)
        return wordStart;
    return overflow; // a word wider than the line breaks inside
}

QStringList CaptionLabel::wrap(const QString &text, const QFontMetricsF &fm, qreal width)
{
    QStringList lines;
    const QStringList paragraphs = QString(text).remove(u'\r').split(u'\n');
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        for (qsizetype start = 0; start < para.size();) {
            const qsizetype next = breakAt(para, start, overflowAt(para, start, fm, width));
            lines << para.mid(start, next - start);
            start = next;
        }
    }
    return lines;
}

bool CaptionLabel::fits(const QFont &f, int maxLines) const
{
    QStringList lines;
    const bool fit = fitsWrapped(f, maxLines, lines);
    if (f == font())
        keepLines(std::move(lines));
    return fit;
}

bool CaptionLabel::fitsWrapped(const QFont &f, int maxLines, QStringList &lines) const
{
    const QFontMetricsF fm(f);
    lines = wrap(m_text, fm, width());
    if (lines.size() * fm.height() > height() + 0.5 || (maxLines > 0 && lines.size() > maxLines))
        return false;
    for (const QString &line : lines)
        if (lineWidth(line, fm) > width())
            return false;
    return true;
}

void CaptionLabel::keepLines(QStringList lines) const
{
    m_lines = std::move(lines);
    m_linesWidth = width();
}

int CaptionLabel::guessStretch(int maxLines) const
{
    // Glyph advances scale with the stretch, so a caption needs about the
    // share of its one-line width that its lines hold.
    const QFontMetricsF fm(font());
    const int rows = std::max(1, int((height() + 0.5) / fm.height()));
    const qreal room = qreal(width()) * (maxLines > 0 ? std::min(rows, maxLines) : rows);
    const qreal oneLine = drawnWidth(m_text, fm);
    return oneLine > 0 ? std::clamp(int(100 * room / oneLine), kNarrowestStretch, 99) : 99;
}

void CaptionLabel::condenseToFit(int maxLines)
{
    QFont f = font();
    if (fits(f, maxLines))
        return;
    // Each try wraps the whole caption again, so few stretches are tried.
    // The widest one that fits lies between `fitting` (seen to fit; below
    // the range while none has) and `tooWide` (seen not to fit; 100 is the
    // font as it was), as a narrower font takes no more room as a rule.
    int fitting = kNarrowestStretch - 1, tooWide = 100;
    QStringList fittingLines; // as wrapped at `fitting`
    const auto tryStretch = [&](int stretch) {
        f.setStretch(stretch);
        QStringList lines;
        if (fitsWrapped(f, maxLines, lines)) {
            fitting = stretch;
            fittingLines = std::move(lines);
        } else {
            tooWide = stretch;
        }
    };

    // Guess: the guessed stretch and its neighbour settle a one-line caption.
    const int guess = guessStretch(maxLines);
    tryStretch(guess);
    if (fitting == guess && guess < 99)
        tryStretch(guess + 1);
    else if (tooWide == guess && guess > kNarrowestStretch)
        tryStretch(guess - 1);

    // Narrow: halve the rest of the range.
    while (tooWide - fitting > 1)
        tryStretch((fitting + tooWide) / 2);

    // Sweep: hinted advances do not always shrink with the stretch, so when
    // none tried fits, one that was skipped still might; a caption cut off
    // shows, so every stretch is tried then, widest first.
    for (int stretch = 99; fitting < kNarrowestStretch && stretch >= kNarrowestStretch; --stretch)
        tryStretch(stretch);

    f.setStretch(std::max(fitting, int(kNarrowestStretch)));
    setFont(f);
    // The caption is drawn with the lines it was just measured in.
    if (fitting >= kNarrowestStretch && font() == f)
        keepLines(std::move(fittingLines));
}

QStringList CaptionLabel::wrappedLines() const
{
    if (m_linesWidth != width())
        keepLines(wrap(m_text, QFontMetricsF(font()), width()));
    return m_lines;
}

void CaptionLabel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        m_linesWidth = -1;
    QWidget::changeEvent(e);
}

void CaptionLabel::click() { emit clicked(); }

template <class Fn>
void CaptionLabel::forEachDrawnLine(Fn &&fn) const
{
    const QFontMetricsF fm(font());
    qreal y = 0;
    for (const QString &line : wrappedLines()) {
        // Leading blanks become an offset in whole-pixel blanks, so they
        // indent exactly as the wrapping measured them.
        const qsizetype lead = leadingBlanks(line);
        QString inked = line.mid(lead);
        while (inked.endsWith(u' '))
            inked.chop(1);
        qreal x = lead * blankWidth(fm);
        if (m_centered)
            x = (width() - x - fm.horizontalAdvance(inked)) / 2.0 + x;
        fn(QPointF(x, y), inked, fm);
        y += fm.height();
        if (y >= height())
            break;
    }
}

QRect CaptionLabel::focusMarkRect() const
{
    QRectF ink;
    forEachDrawnLine([&](QPointF at, const QString &inked, const QFontMetricsF &fm) {
        if (!inked.isEmpty())
            ink |= QRectF(at, QSizeF(fm.horizontalAdvance(inked), fm.height()));
    });
    if (ink.isEmpty())
        ink = rect();
    return ink.toAlignedRect().adjusted(-2, -1, 2, 1).intersected(rect());
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_back.isValid() ? m_back : palette().color(QPalette::Window));
    const QColor fore = m_fore.isValid() ? m_fore : palette().color(QPalette::WindowText);
    p.setPen(fore);
    p.setFont(font());
    forEachDrawnLine([&](QPointF at, const QString &inked, const QFontMetricsF &fm) {
        p.drawText(at + QPointF(0, fm.ascent()), inked);
    });
    if (hasFocus() && keyboardInUse()) {
        // A dotted rectangle in the text's colour, its gaps in the colour
        // that stands out most against it, so it shows on any picture.
        // A one-pixel outline covers its rectangle's width and height plus one.
        const QRect r = focusMarkRect().adjusted(0, 0, -1, -1);
        p.setPen(QPen(fore.lightness() > 127 ? Qt::black : Qt::white, 1));
        p.drawRect(r);
        QPen dots(fore, 1, Qt::CustomDashLine);
        dots.setDashPattern({1, 1});
        p.setPen(dots);
        p.drawRect(r);
    }
}

void CaptionLabel::keyPressEvent(QKeyEvent *e)
{
    const bool acts = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (m_clickable && acts && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        if (!e->isAutoRepeat())
            click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CaptionLabel::focusInEvent(QFocusEvent *e)
{
    update();
    QWidget::focusInEvent(e);
}

void CaptionLabel::focusOutEvent(QFocusEvent *e)
{
    update();
    QWidget::focusOutEvent(e);
}

void CaptionLabel::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent *e)
{
    const bool inside = rect().contains(e->position().toPoint());
    const bool wasPressed = m_pressed;
    m_pressed = false;
    e->accept();
    if (wasPressed && inside && e->button() == Qt::LeftButton && m_clickable)
        click();
}

} // namespace ui
