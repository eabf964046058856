#pragma once
#include "shell/tabbed_screen.h"

#include <vector>

struct Topic;

namespace ui {
class TextBox;
}

// frm1 .. frm6: one editable listing per tab, built from the topic's data.
// A listing is laid out only for a page the learner sees: page 0's at
// once, every other one the first time its page is shown.
class TopicScreen : public TabbedScreen
{
    Q_OBJECT
public:
    TopicScreen(const Topic &topic, ScreenRegistry &registry, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillListing(std::size_t index);

    const Topic &m_topic;
    std::vector<ui::TextBox *> m_boxes;
    std::vector<bool> m_filled;
};
