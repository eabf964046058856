/*
 * Gives a learner's program a pseudo-terminal of its own, one end kept by Tavrin and the other
 * handed to the program. Terminal::Private holds both descriptors, the notifiers on Tavrin's end
 * and input still waiting to go out. The order is open(), then the far end is handed over by name
 * or descriptor, then closeFarEnd(); after that readyRead() prompts read() and farEndClosed()
 * reports that nobody holds the far end any more. write() queues input and finishes it later when
 * the terminal takes more.
 */
#include "terminal.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace run {

class Terminal::Private
{
public:
    int near = -1; // Tavrin's end (the master side)
    int far = -1;  // the program's end, until handed over
    QString farName;
    QString error;
    QByteArray pendingInput;
    QSocketNotifier *readable = nullptr;
    QSocketNotifier *writable = nullptr;
    bool farClosed = false;  // Tavrin no longer holds the far end
    bool hungUp = false;     // nobody holds it any more, and all was read

    // Notifiers go before the descriptors they watch, and every field returns to its empty value,
    // so a second call closes nothing twice.
    void closeAll()
    {
        delete readable;
        readable = nullptr;
        delete writable;
        writable = nullptr;
#ifdef Q_OS_UNIX
        if (far >= 0)
            ::close(far);
        if (near >= 0)
            ::close(near);
#endif
        far = near = -1;
    }
};

Terminal::Terminal(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

Terminal::~Terminal() { d->closeAll(); }

bool Terminal::open()
{
#ifdef Q_OS_UNIX
    // A terminal already open keeps its pair; a second open() does nothing more.
    if (d->near >= 0)
        return true;
    // Records which call failed with the system's reason, then closes whatever had been opened so
    // far.
    const auto fail = [this](const char *what) {
        d->error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(::strerror(errno)));
        d->closeAll();
        return false;
    };
    d->near = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (d->near < 0)
        return fail("posix_openpt");
    // Either failure is reported under the name "unlockpt".
    if (::grantpt(d->near) != 0 || ::unlockpt(d->near) != 0)
        return fail("unlockpt");
    char name[128];
    if (::ptsname_r(d->near, name, sizeof name) != 0)
        return fail("ptsname");
    d->farName = QString::fromLocal8Bit(name);
    d->far = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (d->far < 0)
        return fail("open");

    termios t{};
    if (::tcgetattr(d->far, &t) != 0)
        return fail("tcgetattr");
    // Lines are read whole; nothing is echoed (the console shows what is
    // sent); no character the learner sends raises a signal or pauses
    // output; "\n" is written as it is.
    t.c_lflag |= ICANON;
    t.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | INLCR | IGNCR);
    t.c_oflag &= ~tcflag_t(ONLCR | OCRNL);
    if (::tcsetattr(d->far, TCSANOW, &t) != 0)
        return fail("tcsetattr");
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    ::ioctl(d->far, TIOCSWINSZ, &size);

    // Non-blocking, so the read and write loops stop at EAGAIN instead of holding the event loop
    // up.
    const int flags = ::fcntl(d->near, F_GETFL);
    ::fcntl(d->near, F_SETFL, flags | O_NONBLOCK);
    d->readable = new QSocketNotifier(d->near, QSocketNotifier::Read, this);
    connect(d->readable, &QSocketNotifier::activated, this, [this] {
        // With nobody left on the far end, reading says so once all that
        // was written has been read.
        if (d->farClosed && !hasOutput()) {
            // A zero timeout only asks for the state now: a hangup with no data left to read.
            pollfd p{d->near, POLLIN, 0};
            if (::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) {
                d->hungUp = true;
                d->readable->setEnabled(false);
                emit farEndClosed();
                return;
            }
        }
        emit readyRead();
    });
    d->writable = new QSocketNotifier(d->near, QSocketNotifier::Write, this);
    d->writable->setEnabled(false);
    // An empty write retries the pending input once the terminal takes more.
    connect(d->writable, &QSocketNotifier::activated, this, [this] { write(QByteArray()); });
    return true;
#else
    d->error = QStringLiteral("this system has no pseudo-terminals for Tavrin");
    return false;
#endif
}

bool Terminal::isOpen() const { return d->near >= 0; }

QString Terminal::errorString() const { return d->error; }

QString Terminal::farEndName() const { return d->farName; }

int Terminal::farEndDescriptor() const { return d->far; }

// farClosed is what lets the readable handler tell a hangup from a pause in output.
void Terminal::closeFarEnd()
{
#ifdef Q_OS_UNIX
    if (d->far >= 0)
        ::close(d->far);
#endif
    d->far = -1;
    d->farClosed = true;
}

QByteArray Terminal::read(qint64 max)
{
#ifdef Q_OS_UNIX
    if (d->near < 0 || max <= 0)
        return {};
    // Fills as much of `max` as is there now: with max 65536 and 100 bytes waiting, the array
    // comes back 100 bytes long.
    QByteArray bytes(max, Qt::Uninitialized);
    qint64 got = 0;
    while (got < max) {
        const ssize_t n = ::read(d->near, bytes.data() + got, size_t(max - got));
        if (n > 0) {
            got += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // nothing more now (EAGAIN), or nobody on the far end (EIO)
    }
    bytes.truncate(got);
    return bytes;
#else
    Q_UNUSED(max);
    return {};
#endif
}

bool Terminal::hasOutput() const
{
#ifdef Q_OS_UNIX
    if (d->near < 0)
        return false;
    int n = 0;
    // FIONREAD counts the bytes waiting on Tavrin's end; a failing ioctl counts as none.
    return ::ioctl(d->near, FIONREAD, &n) == 0 && n > 0;
#else
    return false;
#endif
}

void Terminal::write(const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    if (d->near < 0)
        return;
    // Input is sent in order: new bytes queue behind what the terminal had not yet taken.
    d->pendingInput += bytes;
    while (!d->pendingInput.isEmpty()) {
        const ssize_t n = ::write(d->near, d->pendingInput.constData(), size_t(d->pendingInput.size()));
        if (n > 0) {
            d->pendingInput.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            d->pendingInput.clear(); // nobody reads any more
        break;
    }
    // The write notifier is armed only while bytes wait, or it would fire on every turn of the
    // event loop.
    d->writable->setEnabled(!d->pendingInput.isEmpty());
#else
    Q_UNUSED(bytes);
#endif
}

} // namespace run
