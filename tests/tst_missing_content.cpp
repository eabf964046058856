// Content missing from the resources stops the program with a message
// naming it, instead of showing an empty box.
#include "content/topics.h"
#include "shell/fatal.h"
#include "shell/pictures.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <functional>
#include <map>

namespace {

struct Stopped {
    QString message;
};

[[noreturn]] void throwStopped(const QString &message) { throw Stopped{message}; }

// What asking for each kind of content does, by name; also run on its own
// in a child process (see main) to see the real stop.
const std::map<QString, std::function<void()>> &askers()
{
    static const std::map<QString, std::function<void()>> all = {
        {QStringLiteral("listing"), [] { listingText("iterations/while9.cpp"); }},
        {QStringLiteral("background"), [] { pictures::background(QStringLiteral(":/assets/nowhere.svg"), 1.0); }},
        {QStringLiteral("icon"),
         [] { pictures::icon(QStringLiteral(":/assets/nowhere-icon.svg")).pixmap(QSize(16, 16)); }},
    };
    return all;
}

} // namespace

class MissingContent : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { fatal::setHandler(nullptr); }

    void stopsNamingIt_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::addColumn<QString>("named");
        QTest::newRow("listing") << "listing" << ":/listings/iterations/while9.cpp";
        QTest::newRow("background picture") << "background" << ":/assets/nowhere.svg";
        QTest::newRow("icon") << "icon" << ":/assets/nowhere-icon.svg";
    }
    void stopsNamingIt()
    {
        QFETCH(QString, asker);
        QFETCH(QString, named);
        fatal::setHandler(&throwStopped);
        try {
            askers().at(asker)();
        } catch (const Stopped &s) {
            QVERIFY2(s.message.contains(named), qPrintable(s.message));
            return;
        }
        QFAIL("went on without the content");
    }

    // Content that is there is read without stopping.
    void presentContentIsRead()
    {
        fatal::setHandler(&throwStopped);
        QVERIFY(listingText("iterations/while1.cpp").contains(QLatin1String("while")));
        QVERIFY(!pictures::background(QStringLiteral(":/assets/hub.svg"), 1.0).isNull());
    }

    // Without a handler installed, the program really ends, and says why.
    void realStopEndsTheProgram()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ask"), QStringLiteral("listing")});
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, "the program went on");
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String(":/listings/iterations/while9.cpp")), qPrintable(err));
        QVERIFY2(!child.readAllStandardOutput().contains("went on"), "the program went on");
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--ask") == 0) {
        QApplication app(argc, argv);
        askers().at(QString::fromLatin1(argv[2]))();
        std::puts("went on");
        return 0;
    }
    QApplication app(argc, argv);
    MissingContent test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_missing_content.moc"
