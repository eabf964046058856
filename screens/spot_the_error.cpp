/*
 * Builds the spot-the-error screen from exercises::exercisePages(): one tab and one staggered page
 * per exercise. Each page holds the exercise's listing in a text box and an answer button. The box
 * gets listing, step and check actions, all keyed by the exercise caption. The button's click
 * shows that exercise's findings in order, one message box after another.
 */
#include "spot_the_error.h"

#include "content/checks.h"
#include "content/common.h"
#include "content/exercises.h"
#include "run/listing_actions.h"
#include "step/step_action.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/items.h"
#include "shell/messages.h"
#include "shell/pictures.h"

SpotTheErrorScreen::SpotTheErrorScreen(ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(ScreenId::Pitfalls1, registry, parent)
{
    const QIcon note = pictures::icon(QStringLiteral(":/assets/note-icon.svg"));
    const exercises::ExerciseLayout &layout = exercises::exerciseLayout();
    int index = 0;
    // `index` counts pages from 0 and becomes the listing's group index, so each page's "Text1"
    // can be told apart by findMember.
    for (const exercises::Exercise &ex : exercises::exercisePages()) {
        addTab(QString::fromLatin1(ex.caption), QString::fromLatin1(ex.key), note);
        ui::FrameBox *page = addStaggeredPage(index, layout.page0, layout.pageStagger);

        auto *listing = new ui::TextBox(page);
        ui::place(listing, "Text1", index, layout.listing);
        listing->setFont(fonts::sans(layout.listingPointSize));
        listing->setPlainText(QString::fromLatin1(ex.listing));
        listing->setAccessibleName(ui::displayCaption(QString::fromLatin1(ex.caption)));
        run::attachListingActions(*listing, QString::fromLatin1(ex.caption));
        step::attachStepAction(*listing, QString::fromLatin1(ex.caption));
        run::attachCheckAction(*listing, QString::fromLatin1(ex.caption), checks::casesFor(ex.caption));

        auto *button = new ui::CommandButton(QString::fromLatin1(exercises::kAnswerButtonCaption), page);
        // Index -1 puts the button in no group, so it is found by its own object name alone.
        ui::place(button, ex.button, -1, layout.button);
        button->setFaceColor(layout.buttonFace);
        // Each button knows only its own exercise, never the page on view.
        const std::vector<const char *> *findings = &ex.findings;
        connect(button, &QPushButton::clicked, this, [findings] {
            for (const char *finding : *findings)
                messages::show(QString::fromLatin1(finding), QString::fromLatin1(exercises::kAnswerTitle));
        });

        // The back label's slot comes from the exercise's own backIndex, not from the page
        // counter.
        linkLabel(ui::makeLabel(page, backLabel(ex.backIndex, layout.back)));
        ++index;
    }
}
