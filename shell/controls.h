#pragma once
// Thin controls over Qt Widgets with the behaviour the screens rely on.
// All geometry passed in here is in twips.

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include <utility>
#include <vector>

namespace ui {

// Property that carries a control's index within its indexed group.
inline constexpr const char *kIndexProperty = "index";

// Gives a control its object name, its group index (if >= 0) and its
// rectangle in twips.
void place(QWidget *w, const char *name, int index, double l, double t, double width, double height);

// The first descendant of `root` with this object name and group index
// (index -1 matches a control that is not in a group).
QWidget *findMember(const QObject *root, const QString &name, int index = -1);
template <class T>
T *member(const QObject *root, const QString &name, int index = -1)
{
    return qobject_cast<T *>(findMember(root, name, index));
}

// "&&" shows as "&"; a lone "&" only marks an access key and is not shown.
QString displayCaption(const QString &caption);

// Label: wraps at word breaks inside its rectangle and keeps runs of
// spaces (a run longer than a line carries on to the next line), so
// leading spaces can push text along. Clickable anywhere in its rectangle:
// a click is a left-button release inside it.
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
    void setClickable(bool on) { m_clickable = on; }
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

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    bool fitsWrapped(const QFont &font, int maxLines, QStringList &lines) const;
    void keepLines(QStringList lines) const;

    // Wrapped lines, kept until the text or font changes, for the width
    // they were wrapped at (-1: none). A hidden label's pending resize
    // comes after it has been measured, so the width itself is compared.
    mutable QStringList m_lines;
    mutable int m_linesWidth = -1;
    QString m_caption, m_text;
    QColor m_fore, m_back;
    bool m_transparent = false, m_centered = false, m_clickable = false, m_pressed = false;
};

// Multi-line text box with a vertical scroll bar (or none); long lines
// wrap at the box width. A locked box cannot be edited, yet its text can
// still be selected and copied through the context menu or the copy key.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);
    void setLocked(bool locked);
    bool isLocked() const { return isReadOnly(); }
    void setScrollBar(bool vertical);
    // Tab stops every `chars` average character widths of the current font.
    void setTabChars(int chars);

    // Where a feature's entry goes in the box's context menu: above the
    // standard entries, or right after the standard "Copy".
    enum class MenuPlace { Top, AfterCopy };
    // Adds a feature's action to this box. Its shortcut works while the box
    // has the keyboard focus; the context menu lists it at `place`. The box
    // does not own the action.
    void addMenuAction(QAction *action, MenuPlace place);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    int m_tabChars = 4;
    std::vector<std::pair<QAction *, MenuPlace>> m_menuActions;
};

// Container; showing or hiding it shows or hides its contents. It keeps its
// rectangle in twips exactly as last set.
class FrameBox : public QFrame
{
    Q_OBJECT
public:
    explicit FrameBox(QWidget *parent = nullptr, bool border = false);
    QRectF rectTwips() const { return m_rect; }
    void setRectTwips(const QRectF &r);

private:
    QRectF m_rect;
};

// Straight line between two points, drawn only; mouse clicks go through.
class LineWidget : public QWidget
{
    Q_OBJECT
public:
    LineWidget(QWidget *parent, const char *name, double x1, double y1, double x2, double y2, const QColor &color);
    QLineF lineTwips() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLineF m_line;
    QColor m_color;
};

class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);
    void setFaceColor(const QColor &c);
};

// Tab strip: tabs with a caption and a key, addressed by 1-based position.
// `clicked` is reported after the selection has changed: on a user click
// (also on the tab already selected), on keyboard changes and whenever the
// selection is set from code, as the classic control did.
class TabStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);

    void addTab(const QString &caption, const QString &key, const QIcon &icon = {});
    int count() const;
    QString caption(int position) const;
    QString key(int position) const;
    int selected() const;          // 1-based position of the selected tab
    void setSelected(int position); // reports a click (see setReportsCodeSelection)
    // Whether selecting from code reports a click; on by default.
    void setReportsCodeSelection(bool on) { m_reportCode = on; }
    QTabBar *bar() const { return m_bar; }
    QRect tabRect(int position) const; // in this widget's coordinates

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QTabBar *m_bar;
    std::vector<QString> m_keys;
    bool m_reportCode = true;
    bool m_settingFromCode = false;
};

} // namespace ui
