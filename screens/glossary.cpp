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
    // Labels never take the focus; the box is first and only in the tab order.
    m_text->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_text);
}

void GlossaryScreen::showEvent(QShowEvent *e)
{
    ReferenceScreen::showEvent(e);
    m_text->setFocus(Qt::OtherFocusReason);
}
