/*
 * Creates the Qt application, prepares it, starts Program, then runs events.
 */
#include "shell/program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    Program program;
    program.start();
    return app.exec();
}
