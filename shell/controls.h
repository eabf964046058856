#pragma once
// Thin controls over Qt Widgets with the behaviour the screens rely on.
// All geometry passed in here is in twips.

#include "caption_label.h"

#include <QFrame>
#include <QLineF>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace ui {

// Property that carries a control's index within its indexed group.
inline constexpr const char *kIndexProperty = "index";

// Gives a control its object name, its group index (if >= 0) and its
// rectangle in twips.
void place(QWidget *w, const char *name, int index, const QRectF &rect);
void place(QWidget *w, const char *name, int index, double l, double t, double width, double height);

// Group index that findMember matches with any member, or a control in no group.
inline constexpr int kAnyIndex = -2;

// The first descendant of `root` with this object name and group index
// (index -1 matches a control that is not in a group) that `accept`, when
// given, takes.
QWidget *findMember(const QObject *root, const QString &name, int index = -1,
                    const std::function<bool(const QWidget *)> &accept = {});
template <class T>
T *member(const QObject *root, const QString &name, int index = -1)
{
    return qobject_cast<T *>(findMember(root, name, index));
}

// "&&" shows as "&"; a lone "&" only marks an access key and is not shown.
QString displayCaption(const QString &caption);

// Multi-line text box with a vertical scroll bar (or none); long lines
// wrap at the box width. A locked box cannot be edited, yet its text can
// still be selected and copied through the context menu or the copy key.
// Tab and Shift+Tab move on to the next and previous control, as in the
// classic multi-line box, rather than typing a tab.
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
    // Enter and Space act as a click (for a box that reacts to one).
    void setKeysClick(bool on) { m_keysClick = on; }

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
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    int m_tabChars = 4;
    bool m_keysClick = false;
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
    LineWidget(QWidget *parent, const char *name, const QLineF &line, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLineF m_line;
    QColor m_color;
};

// A push button that Enter presses too, not only Space, as on a classic
// form.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);
    void setFaceColor(const QColor &c);

protected:
    void keyPressEvent(QKeyEvent *e) override;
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
