#pragma once
#include <QString>

// Every message box of the program goes through here: modal, one OK
// button, no icon. Tests replace the presenter to record what is shown.
namespace messages {

inline const QString appTitle = QStringLiteral("Tavrin");

class Presenter
{
public:
    virtual ~Presenter() = default;
    // Returns when the box has been dismissed.
    virtual void present(const QString &text, const QString &title) = 0;
};

void show(const QString &text, const QString &title = appTitle);

// Installs a presenter (nullptr restores the real dialog); returns the
// previous one.
Presenter *setPresenter(Presenter *p);

} // namespace messages
