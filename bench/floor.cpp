// The floor: the least a Qt Widgets program does to show something. One
// window with one label, shown once; it quits after its first paint.
// The window has the size of Tavrin's frame (401 x 353), so both draw the
// same area.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(401, 353);
    QLabel label(QStringLiteral("Hello"), &window);
    label.move(20, 20);
    QuitAfterFirstPaint quit(&label);
    window.show();
    return app.exec();
}
