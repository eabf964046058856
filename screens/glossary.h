#pragma once
#include "reference_screen.h"

namespace ui {
class TextBox;
}

// frm8: the glossary as one locked, scrolling text. The text box is the
// only control that takes the focus, so the arrow and page keys scroll it
// while the screen is displayed.
class GlossaryScreen : public ReferenceScreen
{
    Q_OBJECT
public:
    GlossaryScreen(ScreenRegistry &registry, QWidget *parent);
    ui::TextBox *text() const { return m_text; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    ui::TextBox *m_text;
};
