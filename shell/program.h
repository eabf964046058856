#pragma once
#include "frame.h"
#include "registry.h"

#include <memory>

// The running program: the frame and the registry of its screens.
class Program
{
public:
    Program();
    ~Program();

    // Start-up: the frame runs its load steps while invisible, then the hub
    // is shown, which brings the frame into view.
    void start();

    FrameWindow &frame() { return *m_frame; }
    ScreenRegistry &registry() { return *m_registry; }

private:
    std::unique_ptr<FrameWindow> m_frame;
    std::unique_ptr<ScreenRegistry> m_registry;
};

// Process-wide set-up every entry point needs before the first widget:
// application name and version, font substitutes.
void prepareApplication();
