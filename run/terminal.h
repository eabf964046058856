#pragma once
// A pseudo-terminal for a learner's program. The program's standard input,
// output and error are the terminal's far end, so its C and C++ libraries
// buffer as they do in a terminal (line by line), and what it writes to
// either stream arrives in the order written. Free of widgets: the run
// session reads it for the console, the stepper hands its far end to the
// debugger for the program it debugs.
//
// The terminal does not echo: the console shows each line the learner
// sends itself. Output is not translated (a line end stays "\n"); input is
// read a line at a time, and no key sends a signal or pauses output.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace run {

class Terminal : public QObject
{
    Q_OBJECT
public:
    explicit Terminal(QObject *parent = nullptr);
    // Closes both ends. Processes that still hold the far end get end of
    // file on reading and an error on writing.
    ~Terminal() override;

    // Opens a new terminal pair; false (and errorString()) when the system
    // has none to give.
    bool open();
    bool isOpen() const;
    QString errorString() const;

    // The far end's device name ("/dev/pts/7"), for a debugger's
    // -inferior-tty-set, and its descriptor, for a child about to exec
    // (it is closed on exec; the child dups it onto 0, 1 and 2).
    QString farEndName() const;
    int farEndDescriptor() const;
    // Closes Tavrin's own copy of the far end, once the program holds it:
    // when the program and everything it started have closed it too,
    // farEndClosed() follows the last of their output. A debugger that
    // opens the far end by name needs Tavrin's copy kept until then.
    void closeFarEnd();

    // What the program wrote and has not been read yet, at most `max`
    // bytes; never blocks.
    QByteArray read(qint64 max);
    // True when read() would return something now.
    bool hasOutput() const;

    // Queues `bytes` for the program's standard input; what the terminal
    // cannot take now is written as it makes room, never blocking.
    void write(const QByteArray &bytes);

signals:
    // Output is waiting to be read.
    void readyRead();
    // Every holder of the far end has closed it, and all they wrote has
    // been read (only after closeFarEnd()).
    void farEndClosed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace run
