/*
 * Hosts a check of a listing box's text in that box's console window. of() reuses a CheckConsole
 * already hosted there, or creates one that takes the console over. start() ends any earlier
 * CheckSession and starts a new one whose lines go to the console's transcript writer, with Stop
 * and Check Again in a button row below. The console's input stays disabled throughout, since each
 * case supplies its own input.
 */
#include "check_console.h"

#include "compiler.h"
#include "content/checks.h"
#include "content/console.h"
#include "shell/controls.h"
#include "shell/messages.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace run {

CheckConsole &CheckConsole::of(ui::TextBox &box, const QString &name)
{
    ConsoleWindow &console = ConsoleWindow::of(box, name);
    // qobject_cast gives null when the console hosts some other guest, such as a run or a step
    // session, so a new CheckConsole is made for it.
    if (auto *mine = qobject_cast<CheckConsole *>(console.guest()))
        return *mine;
    return *new CheckConsole(console, box, name);
}

CheckConsole::CheckConsole(ConsoleWindow &console, ui::TextBox &box, const QString &name)
    : ConsoleGuest(console)
    , m_box(&box)
    , m_name(name)
    , m_stop(new QPushButton(QString::fromLatin1(console::kStopCaption)))
    , m_again(new QPushButton(QString::fromLatin1(checks::kCheckAgainCaption)))
{
    auto *buttons = new QWidget(&console);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (QPushButton *b : {m_stop, m_again}) {
        b->setParent(buttons);
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // Ctrl+F5 checks again from anywhere in the console, as it checks from
    // the listing box.
    m_again->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_session)
            m_session->stop();
    });
    connect(m_again, &QPushButton::clicked, this, &CheckConsole::again);
    console.host(this, {checks::kTitleSuffix, nullptr, nullptr, buttons, QSize()});
    updateControls();
}

bool CheckConsole::isChecking() const { return m_session && m_session->isActive(); }

void CheckConsole::start(const Compiler &compiler, const std::vector<checks::Case> &cases)
{
    if (!m_box)
        return;
    // The old session is disconnected before it is destroyed, so its last lines and its finished
    // signal cannot reach this console.
    end();
    m_cases = cases;
    m_console.present();
    m_session = std::make_unique<CheckSession>();
    connect(m_session.get(), &CheckSession::line, &m_console.writer(), &TranscriptWriter::add);
    connect(m_session.get(), &CheckSession::finished, this, [this] {
        updateControls();
        m_console.sessionEnded(false);
    });
    // The check takes no input; Stop is the one thing to do while it runs.
    m_console.input().setEnabled(false);
    m_stop->setEnabled(true);
    m_stop->setFocus(Qt::OtherFocusReason);
    m_session->start(m_box->toPlainText(), m_name, compiler, m_cases);
    updateControls();
}

void CheckConsole::again()
{
    // Check Again uses the compiler found at the moment of the click, with the cases kept from the
    // last start().
    const std::optional<Compiler> compiler = findCompiler();
    if (compiler)
        start(*compiler, m_cases);
    else
        messages::show(QString::fromLatin1(console::kNoCompilerMessage));
}

void CheckConsole::end()
{
    if (!m_session)
        return;
    m_session->disconnect(this);
    m_session->disconnect(&m_console.writer());
    m_session.reset();
    // Lines the old session left queued in the writer are dropped, so they cannot mix into the
    // next report.
    m_console.writer().discardPending();
    updateControls();
}

void CheckConsole::updateControls()
{
    m_stop->setEnabled(isChecking());
    // Check Again stays enabled while a check runs, as long as the listing box still exists;
    // start() then ends the running check first.
    m_again->setEnabled(!m_box.isNull());
    m_console.input().setEnabled(false);
}

} // namespace run
