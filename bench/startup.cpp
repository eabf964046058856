// Tavrin's real start path, exactly as main.cpp runs it, until the hub has
// been painted once; then it quits.
#include "firstpaint.h"

#include "shell/program.h"
#include "shell/registry.h"
#include "shell/screen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    Program program;
    program.start();
    // The hub is built by start(); its first paint comes from the event loop.
    QuitAfterFirstPaint quit(program.registry().screen(ScreenId::Main));
    return app.exec();
}
