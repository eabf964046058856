#pragma once
// Notices the first paint event a widget receives. The floor and the
// start-up benchmark quit the same way: once the watched widget has been
// painted, a queued quit lets the rest of that repaint (its children, the
// flush to the window) finish first.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

class QuitAfterFirstPaint : public QObject
{
public:
    explicit QuitAfterFirstPaint(QWidget *watched)
    {
        watched->installEventFilter(this);
        // A program that never paints is a broken benchmark, not a slow one.
        QTimer::singleShot(60000, this, [] {
            std::fputs("no paint within 60 s\n", stderr);
            std::exit(2);
        });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            o->removeEventFilter(this);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};
