#pragma once
#include "shell/tabbed_screen.h"

struct Topic;

// frm1 .. frm6: one editable listing per tab, built from the topic's data.
class TopicScreen : public TabbedScreen
{
    Q_OBJECT
public:
    TopicScreen(const Topic &topic, ScreenRegistry &registry, QWidget *parent);
};
