#pragma once
#include "shell/screen.h"

struct ReferencePage;

// Base of the About, FAQ and glossary screens: the gradient background and
// the labels, rules and "<< Back" label of a ReferencePage, all built in
// the constructor. The "<< Back" label follows the screen's transition.
class ReferenceScreen : public Screen
{
    Q_OBJECT
public:
    ReferenceScreen(ScreenId id, const ReferencePage &page, ScreenRegistry &registry, QWidget *parent);
};
