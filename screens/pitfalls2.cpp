/*
 * Builds the practice screen: one tab for each practice page, each page with two headings, two
 * rules, and a row of segment and answer boxes for each entry of p.rows. The answers start hidden,
 * and a click on a segment shows the answer beside it. A frame on the row of the tabs holds a
 * one-line hint. Two local helpers make the locked code boxes and the grey headings.
 */
#include "pitfalls2.h"

#include "content/exercises.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/syscolors.h"

#include <QApplication>
#include <QTextDocument>

namespace {

// Makes a locked text box without a scroll bar, with the given name, control index and rectangle,
// holding `text` in the 9.75-point sans font.
ui::TextBox *codeBox(QWidget *page, const char *name, int index, double left, double top, double width,
                     double height, const char *text)
{
    auto *box = new ui::TextBox(page);
    ui::place(box, name, index, left, top, width, height);
    box->setFont(fonts::sans(9.75));
    box->setLocked(true);
    box->setScrollBar(false);
    // A slim inner margin, as on a classic edit box: the longer code lines
    // then fit the narrow boxes, and five lines show in full.
    box->document()->setDocumentMargin(1);
    box->setPlainText(QString::fromLatin1(text));
    return box;
}

// A bold heading in dark grey, centred and transparent so the page shows through; it is not linked
// for navigation.
ui::CaptionLabel *heading(QWidget *page, const char *name, const QRectF &r, const char *caption)
{
    auto *l = new ui::CaptionLabel(page);
    ui::place(l, name, -1, r.x(), r.y(), r.width(), r.height());
    l->setCaption(QString::fromLatin1(caption));
    l->setFont(fonts::sans(9.75, true));
    l->setForeground(QColor(64, 64, 64));
    l->setTransparent(true);
    l->setCentered(true);
    return l;
}

} // namespace

PracticeScreen::PracticeScreen(ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(ScreenId::Pitfalls2, registry, parent)
{
    const QIcon note = pictures::icon(QStringLiteral(":/assets/note-icon.svg"));
    const exercises::PracticeLayout &layout = exercises::practiceLayout();
    // One colour serves both rules on every page.
    const QColor rule = syscolor::color(syscolor::InactiveCaption);

    int index = 0;
    for (const exercises::PracticePage &p : exercises::practicePages()) {
        addTab(QString::fromLatin1(p.caption), QString::fromLatin1(p.key), note);
        ui::FrameBox *page = addStaggeredPage(index, layout.page0, layout.pageStagger);

        heading(page, p.leftHeading, layout.leftHeading, exercises::kSegmentHeading);
        heading(page, p.rightHeading, layout.rightHeading, exercises::kAnswerHeading);
        const QLineF &l = layout.leftRule, &r = layout.rightRule;
        new ui::LineWidget(page, p.leftRule, l.x1(), l.y1(), l.x2(), l.y2(), rule);
        new ui::LineWidget(page, p.rightRule, r.x1(), r.y1(), r.x2(), r.y2(), rule);

        for (std::size_t row = 0; row < p.rows.size(); ++row) {
            const exercises::PracticeRow &data = p.rows[row];
            // rowTops is indexed by row, so it must hold at least as many tops as the page has
            // rows.
            const double top = layout.rowTops[row];
            ui::TextBox *segment = codeBox(page, data.segmentBox, -1, p.segmentLeft, top, layout.boxWidth,
                                           layout.boxHeight, data.segment);
            ui::TextBox *answer = codeBox(page, data.answerBox, data.answerIndex, p.answerLeft, top,
                                          layout.boxWidth, layout.boxHeight, data.answer);
            // The answer is hidden before the connection is made, and show() is the only slot
            // connected, so a later click leaves the answer in view.
            answer->hide();
            // Only a mouse click reveals the answer; focus alone does not.
            connect(segment, &ui::TextBox::clicked, answer, &QWidget::show);
        }

        addBackLabel(page, p.backIndex, layout.back.x(), layout.back.y());
        ++index;
    }

    // The hint sits on the row of the tabs, to their right, above the strip.
    auto *frameTop = new ui::FrameBox(this);
    frameTop->setObjectName(QStringLiteral("Frametop"));
    frameTop->setRectTwips(layout.hintFrame);
    // Filling the frame's background keeps whatever lies behind it from showing around the hint.
    frameTop->setAutoFillBackground(true);
    auto *hint = new ui::CaptionLabel(frameTop);
    const QRectF &h = layout.hint;
    ui::place(hint, "Label1", -1, h.x(), h.y(), h.width(), h.height());
    hint->setCaption(QString::fromLatin1(exercises::kPracticeHint));
    // The hint takes button colours from the palette and the system button face, not the window
    // colours.
    hint->setForeground(QApplication::palette().color(QPalette::ButtonText));
    hint->setBackground(syscolor::color(syscolor::ButtonFace));
    hint->condenseToFit(1); // one line, as the frame holds no more
}
