#pragma once
// The label engine: captions that wrap at word breaks inside their
// rectangle, keep runs of blanks, and can be set condensed to fit.
// All geometry passed in here is in pixels of the label.

#include <QColor>
#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

namespace ui {

// Label: wraps at word breaks inside its rectangle and keeps runs of
// spaces (a run longer than a line carries on to the next line), so
// leading spaces can push text along. Clickable anywhere in its rectangle:
// a click is a left-button release inside it. A clickable label is a link:
// Tab reaches it (a mouse click leaves the focus where it was), Enter and
// Space act as a click, and while it has the focus after the keyboard was
// used it draws a dotted rectangle round its text.
class CaptionLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    QString text() const { return m_text; } // as displayed
    void setTransparent(bool on);
    bool isTransparent() const { return m_transparent; }
    void setCentered(bool on);
    void setForeground(const QColor &c);
    void setBackground(const QColor &c);
    void setClickable(bool on);
    bool isClickable() const { return m_clickable; }

    // Lines as drawn for the current width and font.
    QStringList wrappedLines() const;
    static QStringList wrap(const QString &text, const QFontMetricsF &fm, qreal width);
    // Width of one wrapped line as it is drawn: leading blanks in whole
    // pixels, trailing blanks not counted.
    static qreal lineWidth(const QString &line, const QFontMetricsF &fm);

    // Whether the text shows in full with this font: every line within the
    // width, all lines within the height, and at most maxLines lines
    // (0: as many as the height holds). Lines wrapped in the label's own
    // font are kept for drawing.
    bool fits(const QFont &font, int maxLines = 0) const;
    // The screens were laid out for a classic face that its substitute
    // runs a little wider than; a caption that would spill out of its
    // rectangle is set condensed just enough to fit, never narrower than
    // kNarrowestStretch per cent. The rectangle stays as designed.
    static constexpr int kNarrowestStretch = 80;
    void condenseToFit(int maxLines = 0);

    // What a mouse click does; also the accessible default action.
    void click();

    // Where the focus mark is drawn: round the text as drawn, a pixel or
    // two clear of it, within the label's rectangle.
    QRect focusMarkRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // The two steps of wrapping one line of a paragraph that starts at
    // `start`: where the line overflows (the first character that takes
    // it past the width, or the paragraph's end when the rest fits), and
    // where it then breaks (the start of the next line).
    static qsizetype overflowAt(QStringView para, qsizetype start, const QFontMetricsF &fm, qreal width);
    static qsizetype breakAt(QStringView para, qsizetype start, qsizetype overflow);

    // The stretch that condenseToFit first tries: the share of the
    // caption's one-line width that the label's lines hold.
    int guessStretch(int maxLines) const;

    bool fitsWrapped(const QFont &font, int maxLines, QStringList &lines) const;
    void keepLines(QStringList lines) const;
    // Calls fn(top left, text, metrics) for each line as it is drawn.
    template <class Fn>
    void forEachDrawnLine(Fn &&fn) const;

    // Wrapped lines, kept until the text or font changes, for the width
    // they were wrapped at (-1: none). A hidden label's pending resize
    // comes after it has been measured, so the width itself is compared.
    mutable QStringList m_lines;
    mutable int m_linesWidth = -1;
    QString m_caption, m_text;
    QColor m_fore, m_back;
    bool m_transparent = false, m_centered = false, m_clickable = false, m_pressed = false;
};

} // namespace ui
