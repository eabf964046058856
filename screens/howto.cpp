/*
 * Built the same way as the FAQ screen: faqPage() shown under the HowTo id.
 */
#include "howto.h"

#include "content/reference.h"

HowToScreen::HowToScreen(ScreenRegistry &registry, QWidget *parent)
    : ReferenceScreen(ScreenId::HowTo, faqPage(), registry, parent)
{
}
