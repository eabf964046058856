#pragma once
// A check of the learner's fix shown in the listing box's console, in
// place of a run: the report in the transcript, Stop and Check Again
// below it.
#include "check_session.h"
#include "console_window.h"

#include <QPointer>

#include <memory>
#include <vector>

class QPushButton;

namespace run {

class CheckConsole : public ConsoleGuest
{
    Q_OBJECT
public:
    // The box's console with a check in it (taken over from a run or a
    // step session, or the check already there).
    static CheckConsole &of(ui::TextBox &box, const QString &name);

    // Checks the box's current text against `cases`, ending what still ran.
    void start(const Compiler &compiler, const std::vector<checks::Case> &cases);
    bool isChecking() const;

    void end() override;
    void takeLine(const QString &) override {}

private:
    CheckConsole(ConsoleWindow &console, ui::TextBox &box, const QString &name);
    void again();
    void updateControls();

    QPointer<ui::TextBox> m_box;
    QString m_name;
    std::vector<checks::Case> m_cases;
    std::unique_ptr<CheckSession> m_session;
    QPushButton *m_stop;
    QPushButton *m_again;
};

} // namespace run
