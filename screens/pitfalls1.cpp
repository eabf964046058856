/*
 * Builds the spot-the-error screen with one tab for each exercise. Each staggered page holds the
 * exercise's listing in a text box with the listing actions attached, an answer button and a back
 * label. The button shows the exercise's findings one message box at a time.
 */
#include "pitfalls1.h"

#include "content/exercises.h"
#include "run/listing_actions.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/messages.h"

SpotTheErrorScreen::SpotTheErrorScreen(ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(ScreenId::Pitfalls1, registry, parent)
{
    const QIcon note = pictures::icon(QStringLiteral(":/assets/note-icon.svg"));
    const exercises::ExerciseLayout &layout = exercises::exerciseLayout();
    int index = 0;
    for (const exercises::Exercise &ex : exercises::exercisePages()) {
        addTab(QString::fromLatin1(ex.caption), QString::fromLatin1(ex.key), note);
        ui::FrameBox *page = addStaggeredPage(index, layout.page0, layout.pageStagger);

        auto *listing = new ui::TextBox(page);
        const QRectF &t = layout.listing;
        ui::place(listing, "Text1", index, t.x(), t.y(), t.width(), t.height());
        listing->setFont(fonts::sans(9.75));
        listing->setPlainText(QString::fromLatin1(ex.listing));
        // The exercise caption is handed to the listing actions together with the box.
        run::attachListingActions(*listing, QString::fromLatin1(ex.caption));

        auto *button = new ui::CommandButton(QString::fromLatin1(exercises::kAnswerButtonCaption), page);
        const QRectF &b = layout.button;
        ui::place(button, ex.button, -1, b.x(), b.y(), b.width(), b.height());
        button->setFaceColor(QColor(224, 224, 224));
        // Each button knows only its own exercise, never the page on view.
        const std::vector<const char *> *findings = &ex.findings;
        connect(button, &QPushButton::clicked, this, [findings] {
            // Findings are shown in order, one message each; an exercise with no findings shows
            // nothing on a click.
            for (const char *finding : *findings)
                messages::show(QString::fromLatin1(finding), QString::fromLatin1(exercises::kAnswerTitle));
        });

        addBackLabel(page, ex.backIndex, layout.back.x(), layout.back.y());
        // The index gives each page's Text1 box its control index and is passed to
        // addStaggeredPage.
        ++index;
    }
}
