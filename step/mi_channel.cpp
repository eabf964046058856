/*
 * Writes numbered MI commands to an attached gdb and splits its standard output into lines, each
 * parsed into a record. A result record carrying a token goes only to the callback sent with it,
 * and is dropped when none waits; every other record goes to the handler given at construction.
 * Standard error lines and log records also feed a log of at most fifty lines. detach() and
 * forgetPending() raise an epoch that makes a read in progress stop handing out records.
 */
#include "mi_channel.h"

#include <QProcess>

namespace step {

namespace {
// gdb's messages kept for saying why it failed.
constexpr int kLogKept = 50;
} // namespace

MiChannel::MiChannel(Callback other)
    : m_other(std::move(other))
{
}

MiChannel::~MiChannel() { detach(); }

void MiChannel::attach(QProcess *gdb)
{
    detach();
    m_gdb = gdb;
    m_buffer.clear();
    // The process is the connections' context object, so they end with it, and the QPointer m_gdb
    // turns null then.
    m_connections << QObject::connect(gdb, &QProcess::readyReadStandardOutput, gdb, [this] { read(); });
    m_connections << QObject::connect(gdb, &QProcess::readyReadStandardError, gdb, [this] {
        if (!m_gdb)
            return;
        const QString text = QString::fromLocal8Bit(m_gdb->readAllStandardError());
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
            addLog(line);
    });
}

void MiChannel::detach()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    m_gdb.clear();
    // Raising the epoch here makes a read() whose handler detached stop after that record.
    forgetPending();
}

void MiChannel::forgetPending()
{
    m_pending.clear();
    ++m_epoch;
}

void MiChannel::send(const QByteArray &command, Callback done)
{
    if (!m_gdb)
        return;
    // Tokens start at 1 and rise on every send, callback or not, so no two commands share one; the
    // first command goes out as "1" followed by its text.
    const qint64 token = m_nextToken++;
    if (done)
        m_pending.insert(token, std::move(done));
    m_gdb->write(QByteArray::number(token) + command + '\n');
}

void MiChannel::console(const QString &command)
{
    send("-interpreter-exec console " + mi::quote(command));
}

void MiChannel::addLog(const QString &text)
{
    m_log << text;
    // Only the latest kLogKept lines are kept; the oldest goes first.
    if (m_log.size() > kLogKept)
        m_log.removeFirst();
}

void MiChannel::read()
{
    if (!m_gdb)
        return;
    m_buffer += m_gdb->readAllStandardOutput();
    qsizetype start = 0;
    // Taken before any handler runs, so a later change shows that a handler forgot what was
    // pending.
    const quint64 epoch = m_epoch;
    while (true) {
        const qsizetype nl = m_buffer.indexOf('\n', start);
        if (nl < 0)
            break;
        const QByteArrayView line(m_buffer.constData() + start, nl - start);
        start = nl + 1;
        mi::Record r;
        // A line that is not MI output is consumed and skipped.
        if (!mi::parseRecord(line, &r))
            continue;
        if (r.type == mi::Record::Type::Log)
            addLog(r.text.trimmed());
        if (r.type == mi::Record::Type::Result && r.token >= 0) {
            if (Callback done = m_pending.take(r.token))
                done(r);
        } else if (m_other) {
            m_other(r);
        }
        // A handler that ended the session (or dropped what it waited
        // for) leaves the rest of this batch for the next read.
        if (m_epoch != epoch || !m_gdb)
            break;
    }
    // Only the bytes handed out go; a partial last line, or the lines left after an early stop,
    // stay for the next read().
    m_buffer.remove(0, start);
}

} // namespace step
