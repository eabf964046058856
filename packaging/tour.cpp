// Renders every screen and every tab of Tavrin to PNG files, so the whole
// program can be seen at a glance:  tavrin-tour <folder>
#include "shell/controls.h"
#include "shell/program.h"
#include "shell/screen.h"
#include "shell/tabbed_screen.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    // The folder is the first argument, else "tour" under the working folder; mkpath makes any
    // missing parents and leaves an existing folder as it is.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tour");
    QDir().mkpath(out);

    Program program;
    program.start();
    int shot = 0;
    // Pending events run before the grab, so the picture shows the latest selection. Shots are
    // numbered in the order taken, padded to three digits: the seventh shot of "frmX-tab2" becomes
    // "<out>/007-frmX-tab2.png".
    const auto save = [&](const QString &name) {
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(out).arg(++shot, 3, 10, QChar(u'0')).arg(name);
        program.frame().grab().save(file);
        QTextStream(stdout) << file << '\n';
    };

    for (int i = 0; i < kScreenCount; ++i) {
        const auto id = static_cast<ScreenId>(i);
        Screen *s = program.registry().show(id);
        const QString name = QString::fromLatin1(screenName(id));
        if (auto *tabbed = qobject_cast<TabbedScreen *>(s)) {
            // Tabs are numbered from 1 up to count() inclusive.
            for (int t = 1; t <= tabbed->tabStrip()->count(); ++t) {
                tabbed->tabStrip()->setSelected(t);
                save(QStringLiteral("%1-tab%2").arg(name).arg(t));
            }
            // Selecting tab 1 again leaves each tabbed screen on its first tab.
            tabbed->tabStrip()->setSelected(1);
        } else {
            save(name);
        }
        program.registry().hide(id);
    }
    return 0;
}
