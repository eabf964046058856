#include "practice.h"

#include "content/common.h"
#include "content/exercises.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/items.h"
#include "shell/pictures.h"
#include "shell/syscolors.h"

#include <QApplication>
#include <QTextDocument>

namespace {

ui::TextBox *codeBox(QWidget *page, const char *name, int index, const QRectF &rect, double pointSize,
                     const char *text)
{
    auto *box = new ui::TextBox(page);
    ui::place(box, name, index, rect);
    box->setFont(fonts::sans(pointSize));
    box->setLocked(true);
    box->setScrollBar(false);
    // A slim inner margin, as on a classic edit box: the longer code lines
    // then fit the narrow boxes, and five lines show in full.
    box->document()->setDocumentMargin(1);
    box->setPlainText(QString::fromLatin1(text));
    return box;
}

} // namespace

PracticeScreen::PracticeScreen(ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(ScreenId::Pitfalls2, registry, parent)
{
    const QIcon note = pictures::icon(QStringLiteral(":/assets/note-icon.svg"));
    const exercises::PracticeLayout &layout = exercises::practiceLayout();

    int index = 0;
    for (const exercises::PracticePage &p : exercises::practicePages()) {
        addTab(QString::fromLatin1(p.caption), QString::fromLatin1(p.key), note);
        ui::FrameBox *page = addStaggeredPage(index, layout.page0, layout.pageStagger);

        for (const ui::LabelItem &heading : exercises::practiceHeadings(p))
            ui::makeLabel(page, heading);
        for (const ui::RuleItem &rule : exercises::practiceRules(p))
            ui::makeRule(page, rule);

        for (std::size_t row = 0; row < p.rows.size(); ++row) {
            const exercises::PracticeRow &data = p.rows[row];
            const double top = layout.rowTops[row];
            const QSizeF box(layout.boxWidth, layout.boxHeight);
            ui::TextBox *segment = codeBox(page, data.segmentBox, -1, QRectF(QPointF(p.segmentLeft, top), box),
                                           layout.boxPointSize, data.segment);
            ui::TextBox *answer = codeBox(page, data.answerBox, data.answerIndex,
                                          QRectF(QPointF(p.answerLeft, top), box), layout.boxPointSize, data.answer);
            answer->hide();
            // A click reveals the answer, or Enter or Space on the segment;
            // focus alone does not.
            segment->setKeysClick(true);
            segment->setAccessibleDescription(QString::fromLatin1(exercises::kPracticeHint));
            connect(segment, &ui::TextBox::clicked, answer, &QWidget::show);
        }

        linkLabel(ui::makeLabel(page, backLabel(p.backIndex, layout.back)));
        ++index;
    }

    // The hint sits on the row of the tabs, to their right, above the strip.
    auto *frameTop = new ui::FrameBox(this);
    frameTop->setObjectName(QStringLiteral("Frametop"));
    frameTop->setRectTwips(layout.hintFrame);
    frameTop->setAutoFillBackground(true);
    auto *hint = new ui::CaptionLabel(frameTop);
    ui::place(hint, "Label1", -1, layout.hint);
    hint->setCaption(QString::fromLatin1(exercises::kPracticeHint));
    hint->setForeground(QApplication::palette().color(QPalette::ButtonText));
    hint->setBackground(syscolor::color(syscolor::ButtonFace));
    hint->condenseToFit(1); // one line, as the frame holds no more
}
