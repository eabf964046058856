#include "topic.h"

#include "content/common.h"
#include "content/topics.h"
#include "run/listing_actions.h"
#include "step/step_action.h"
#include "shell/controls.h"
#include "shell/items.h"

#include <QEvent>

TopicScreen::TopicScreen(const Topic &topic, ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(static_cast<ScreenId>(static_cast<int>(ScreenId::Topic1) + topic.screen - 1), registry, parent)
    , m_topic(topic)
{
    const TopicLayout &layout = topicLayout();
    int index = 0;
    for (const TopicPage &p : topic.pages) {
        addTab(QString::fromLatin1(p.caption), QString::fromLatin1(p.key));
        ui::FrameBox *page = addStaggeredPage(index, topic.page0, layout.pageStagger);

        auto *text = new ui::TextBox(page);
        ui::place(text, "Text1", index, layout.listing);
        // A screen reader names the box by its tab.
        text->setAccessibleName(ui::displayCaption(QString::fromLatin1(p.caption)));
        run::attachListingActions(*text, QString::fromLatin1(p.caption));
        step::attachStepAction(*text, QString::fromLatin1(p.caption));
        m_boxes.push_back(text);
        m_filled.push_back(false);
        linkLabel(ui::makeLabel(page, backLabel(index, layout.back)));
        // Laying out and shaping a listing is most of what a page costs,
        // and a learner may never open most tabs: each box gets its
        // listing when it is first shown, before it is drawn or can take
        // a key.
        if (index > 0)
            text->installEventFilter(this);
        ++index;
    }
    fillListing(0);
}

void TopicScreen::fillListing(std::size_t index)
{
    if (index >= m_boxes.size() || m_filled[index])
        return;
    m_filled[index] = true;
    m_boxes[index]->setPlainText(listingText(m_topic.pages[index].listing));
}

bool TopicScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i] == watched) {
                watched->removeEventFilter(this);
                fillListing(i);
                break;
            }
        }
    }
    return TabbedScreen::eventFilter(watched, event);
}
