#include "glossary.h"

#include "content/reference.h"
#include "shell/controls.h"

GlossaryScreen::GlossaryScreen(ScreenRegistry &registry, QWidget *parent)
    : ReferenceScreen(ScreenId::Glossary, glossaryPage(), registry, parent)
    , m_text(new ui::TextBox(this))
{
    ui::place(m_text, "Text1", -1, glossaryBoxRect());
    m_text->setScrollBar(true);
    m_text->setPlainText(glossaryText());
    m_text->setLocked(true);
    // The box comes first in reading order, so it has the focus when the
    // screen is shown, and the arrow and page keys scroll it.
    m_text->setFocusPolicy(Qt::StrongFocus);
}
