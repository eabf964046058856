#include "topic.h"

#include "content/topics.h"
#include "shell/controls.h"

TopicScreen::TopicScreen(const Topic &topic, ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(static_cast<ScreenId>(static_cast<int>(ScreenId::Topic1) + topic.screen - 1), registry, parent)
{
    int index = 0;
    for (const TopicPage &p : topic.pages) {
        addTab(QString::fromLatin1(p.caption), QString::fromLatin1(p.key));
        // Pages are stored one below the other; loading stacks them on page 0.
        QRectF stored = topic.page0;
        stored.moveTop(topic.page0.top() + index * 360);
        ui::FrameBox *page = addPage(index, stored);

        auto *text = new ui::TextBox(page);
        ui::place(text, "Text1", index, 0, 120, 5535, 4245);
        text->setPlainText(listingText(p.listing));
        addBackLabel(page, index, 0, 4380);
        ++index;
    }
}
