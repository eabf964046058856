/*
 * The FAQ screen: a ReferenceScreen filled from faqPage() under the HowTo id.
 */
#include "faq.h"

#include "content/reference.h"

FaqScreen::FaqScreen(ScreenRegistry &registry, QWidget *parent)
    : ReferenceScreen(ScreenId::HowTo, faqPage(), registry, parent)
{
}
