#pragma once
#include "reference_screen.h"

namespace ui {
class TextBox;
}

// frm8: the glossary as one locked, scrolling text. The text box takes the
// focus when the screen is shown, so the arrow and page keys scroll it.
class GlossaryScreen : public ReferenceScreen
{
    Q_OBJECT
public:
    GlossaryScreen(ScreenRegistry &registry, QWidget *parent);
    ui::TextBox *text() const { return m_text; }

private:
    ui::TextBox *m_text;
};
