#pragma once
#include "reference_screen.h"

// frmHowTo: three questions on compiling the samples, each followed by its
// answer (Label2: even members questions, odd members answers).
class FaqScreen : public ReferenceScreen
{
    Q_OBJECT
public:
    FaqScreen(ScreenRegistry &registry, QWidget *parent);
};
