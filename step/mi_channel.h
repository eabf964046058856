#pragma once
// The line to gdb's machine interface: commands go out with a token each,
// gdb's answers come back as records; the answer to a command goes to the
// callback it was sent with, every other record to the channel's handler.
// The channel reads the gdb process it is given; starting and ending that
// process is the session's. Free of widgets.
#include "mi_parser.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QProcess;

namespace step {

class MiChannel
{
public:
    using Callback = std::function<void(const mi::Record &)>;

    // `other` gets every record that answers no command sent with a
    // callback (stops, the program's output, gdb's own messages).
    explicit MiChannel(Callback other);
    ~MiChannel();
    MiChannel(const MiChannel &) = delete;
    MiChannel &operator=(const MiChannel &) = delete;

    // Reads `gdb` from now on (its standard output as records, its
    // standard error into log()).
    void attach(QProcess *gdb);
    // Stops reading and forgets every callback still waiting.
    void detach();
    bool isAttached() const { return !m_gdb.isNull(); }

    void send(const QByteArray &command, Callback done = {});
    // A command of gdb's console (`skip`, `sharedlibrary`).
    void console(const QString &command);
    // Forgets every callback still waiting; answers to them are dropped.
    void forgetPending();
    // Commands sent whose answers have not come yet, with a callback.
    int pendingCount() const { return int(m_pending.size()); }

    // Reads what gdb has written so far and hands it out.
    void read();

    // gdb's own latest messages (standard error and log records), for
    // saying why it failed.
    const QStringList &log() const { return m_log; }

private:
    void addLog(const QString &text);

    Callback m_other;
    QPointer<QProcess> m_gdb;
    QList<QMetaObject::Connection> m_connections;
    QByteArray m_buffer;
    QStringList m_log;
    qint64 m_nextToken = 1;
    QHash<qint64, Callback> m_pending;
    // Changes whenever what was read so far must no longer be handed out.
    quint64 m_epoch = 0;
};

} // namespace step
