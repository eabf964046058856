#include "controls.h"

#include "fonts.h"
#include "twips.h"

#include <QAccessible>
#include <algorithm>
#include <array>
#include <cmath>
#include <QAccessibleWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QToolButton>

namespace ui {

void place(QWidget *w, const char *name, int index, double l, double t, double width, double height)
{
    w->setObjectName(QString::fromLatin1(name));
    if (index >= 0)
        w->setProperty(kIndexProperty, index);
    w->setGeometry(twips::rect(l, t, width, height));
}

QWidget *findMember(const QObject *root, const QString &name, int index)
{
    const auto all = root->findChildren<QWidget *>(name);
    for (QWidget *w : all) {
        const QVariant v = w->property(kIndexProperty);
        if (index < 0 ? !v.isValid() : (v.isValid() && v.toInt() == index))
            return w;
    }
    return nullptr;
}

QString displayCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue; // a lone '&' marks an access key
        }
        out += caption[i];
    }
    return out;
}

// ---------------------------------------------------------------- label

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

} // namespace

CaptionLabel::CaptionLabel(QWidget *parent)
    : QWidget(parent)
{
    static FactoryInstaller installer;
    setFont(fonts::sans());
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

namespace {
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

qreal CaptionLabel::lineWidth(const QString &line, const QFontMetricsF &fm)
{
    QStringView v(line);
    while (v.endsWith(u' '))
        v.chop(1);
    return drawnWidth(v, fm);
}

QStringList CaptionLabel::wrap(const QString &text, const QFontMetricsF &fm, qreal width)
{
    QStringList lines;
    const QStringList paragraphs = QString(text).remove(u'\r').split(u'\n');
    for (const QString &para : paragraphs) {
        const qsizetype n = para.size();
        if (n == 0) {
            lines << QString();
            continue;
        }
        qsizetype start = 0;
        while (start < n) {
            // The line breaks at the first character that takes it past the
            // width, measured as drawn from the line's start. A longer run
            // of characters is never narrower than a shorter one, so that
            // character is found by doubling and then halving the run, with
            // a handful of measurements instead of one per character. A
            // short rest is measured whole first: most captions fit on one
            // line, and then that one measurement settles it.
            const auto tooWide = [&](qsizetype i) {
                return drawnWidth(QStringView(para).mid(start, i - start + 1), fm) > width;
            };
            qsizetype i = n; // the breaking character, n if the rest fits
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
                    i = lo;
                    break;
                }
                if (probe == n - 1)
                    break;
                fitting = probe;
            }

            qsizetype end = n, next = n;
            if (i < n) {
                bool hasInk = false; // text before the breaking character
                qsizetype wordStart = -1; // where the last word up to it began
                for (qsizetype k = start; k <= i; ++k) {
                    const bool space = para[k] == u' ';
                    if (!space && (k == start || para[k - 1] == u' '))
                        wordStart = k;
                    if (!space && k < i)
                        hasInk = true;
                }
                const bool space = para[i] == u' ';
                if (space && hasInk) {
                    // Blanks after text hang at the end of the line.
                    qsizetype j = i;
                    while (j < n && para[j] == u' ')
                        ++j;
                    end = next = j;
                } else if (space) {
                    end = next = i; // a run of blanks wider than the line carries on
                } else if (wordStart > start) {
                    end = next = wordStart;
                } else {
                    end = next = i; // a word wider than the line breaks inside
                }
            }
            lines << para.mid(start, end - start);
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

void CaptionLabel::condenseToFit(int maxLines)
{
    QFont f = font();
    if (fits(f, maxLines))
        return;
    // Each try wraps the whole caption again in a font of its own, so few
    // stretches are tried. The widest one that fits lies between `fitting`
    // (seen to fit; below the range while none has) and `tooWide` (seen
    // not to fit; 100 is the font as it was), as a narrower font takes no
    // more room as a rule.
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
    // Glyph advances scale with the stretch, so a caption needs about the
    // share of its one-line width that its lines hold. That guess and the
    // stretch next to it settle a caption on one line; the rest of the
    // range is halved only when they do not.
    const QFontMetricsF fm(font());
    const int rows = std::max(1, int((height() + 0.5) / fm.height()));
    const qreal room = qreal(width()) * (maxLines > 0 ? std::min(rows, maxLines) : rows);
    const qreal oneLine = drawnWidth(m_text, fm);
    const int guess = oneLine > 0 ? std::clamp(int(100 * room / oneLine), kNarrowestStretch, 99) : 99;
    tryStretch(guess);
    if (fitting == guess && guess < 99)
        tryStretch(guess + 1);
    else if (tooWide == guess && guess > kNarrowestStretch)
        tryStretch(guess - 1);
    while (tooWide - fitting > 1)
        tryStretch((fitting + tooWide) / 2);
    // Hinted advances do not always shrink with the stretch, so when none
    // of the stretches tried fits, one that was skipped still might: a
    // caption cut off shows, so then every stretch is tried, widest first.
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

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_back.isValid() ? m_back : palette().color(QPalette::Window));
    p.setPen(m_fore.isValid() ? m_fore : palette().color(QPalette::WindowText));
    p.setFont(font());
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
        p.drawText(QPointF(x, y + fm.ascent()), inked);
        y += fm.height();
        if (y >= height())
            break;
    }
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

// ---------------------------------------------------------------- text box

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(fonts::sans());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChars(m_tabChars);
}

void TextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TextBox::setScrollBar(bool vertical)
{
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextBox::setTabChars(int chars)
{
    m_tabChars = chars;
    setTabStopDistance(QFontMetricsF(font()).averageCharWidth() * chars);
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void TextBox::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        setTabChars(m_tabChars);
}

void TextBox::addMenuAction(QAction *action, MenuPlace place)
{
    action->setShortcutContext(Qt::WidgetShortcut);
    addAction(action);
    m_menuActions.emplace_back(action, place);
}

void TextBox::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu(e->pos());
    const QList<QAction *> standard = menu->actions();
    QAction *first = standard.value(0);
    // The entry after the standard "Copy"; without one, the end of the menu.
    QAction *afterCopy = nullptr;
    for (qsizetype i = 0; i < standard.size(); ++i) {
        if (standard[i]->objectName() == QLatin1String("edit-copy")) {
            afterCopy = standard.value(i + 1);
            break;
        }
    }
    bool anyTop = false;
    for (const auto &[action, place] : m_menuActions) {
        if (place == MenuPlace::Top) {
            menu->insertAction(first, action);
            anyTop = true;
        } else {
            menu->insertAction(afterCopy, action);
        }
    }
    if (anyTop && first)
        menu->insertSeparator(first);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- frame

FrameBox::FrameBox(QWidget *parent, bool border)
    : QFrame(parent)
{
    if (border)
        setFrameStyle(QFrame::Box | QFrame::Sunken);
    else
        setFrameStyle(QFrame::NoFrame);
}

void FrameBox::setRectTwips(const QRectF &r)
{
    m_rect = r;
    setGeometry(twips::rect(r));
}

// ---------------------------------------------------------------- line

LineWidget::LineWidget(QWidget *parent, const char *name, double x1, double y1, double x2, double y2,
                       const QColor &color)
    : QWidget(parent)
    , m_line(x1, y1, x2, y2)
    , m_color(color)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect r = twips::rect(QRectF(m_line.p1(), m_line.p2()).normalized());
    setGeometry(r.x(), r.y(), std::max(1, r.width() + 1), std::max(1, r.height() + 1));
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(m_color, 1));
    const QPoint o = pos();
    p.drawLine(twips::point(m_line.x1(), m_line.y1()) - o, twips::point(m_line.x2(), m_line.y2()) - o);
}

// ---------------------------------------------------------------- button

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(displayCaption(caption), parent)
{
    setFont(fonts::sans());
}

void CommandButton::setFaceColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

// ---------------------------------------------------------------- tab strip

TabStrip::TabStrip(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
{
    setFont(fonts::sans());
    m_bar->setObjectName(QStringLiteral("tabs"));
    m_bar->setUsesScrollButtons(true);
    m_bar->setExpanding(false);
    m_bar->setElideMode(Qt::ElideNone);
    m_bar->setDrawBase(false);
    m_bar->setIconSize(QSize(16, 16));
    // The scroll arrows are for the mouse; Tab goes from the tabs to the page.
    for (QToolButton *arrow : m_bar->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int) {
        if (!m_settingFromCode)
            emit clicked();
    });
    // A click on the tab that is already selected changes nothing, yet it
    // is still reported.
    connect(m_bar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_bar->currentIndex())
            emit clicked();
    });
}

void TabStrip::addTab(const QString &caption, const QString &key, const QIcon &icon)
{
    m_settingFromCode = true;
    m_bar->addTab(icon, displayCaption(caption));
    m_settingFromCode = false;
    m_keys.push_back(key);
}

int TabStrip::count() const { return m_bar->count(); }
QString TabStrip::caption(int position) const { return m_bar->tabText(position - 1); }
QString TabStrip::key(int position) const { return m_keys.at(std::size_t(position - 1)); }
int TabStrip::selected() const { return m_bar->currentIndex() + 1; }

void TabStrip::setSelected(int position)
{
    m_settingFromCode = true;
    m_bar->setCurrentIndex(position - 1);
    m_settingFromCode = false;
    if (m_reportCode)
        emit clicked();
}

QRect TabStrip::tabRect(int position) const
{
    return m_bar->tabRect(position - 1).translated(m_bar->pos());
}

void TabStrip::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    const int barHeight = m_bar->sizeHint().height();
    opt.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
    opt.tabBarSize = m_bar->sizeHint();
    opt.tabBarRect = QRect(0, 0, width(), barHeight);
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}

} // namespace ui
