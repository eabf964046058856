/*
 * Sends every message to the current presenter, which is the built-in modal dialog until another
 * is installed.
 */
#include "messages.h"

#include <QApplication>
#include <QMessageBox>

namespace messages {
namespace {

class DialogPresenter final : public Presenter
{
public:
    void present(const QString &text, const QString &title) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setObjectName(QStringLiteral("messageBox"));
        // Plain text, so the message is shown exactly as given and never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

DialogPresenter g_dialog;
Presenter *g_current = &g_dialog;

} // namespace

void show(const QString &text, const QString &title) { g_current->present(text, title); }

Presenter *setPresenter(Presenter *p)
{
    Presenter *old = g_current;
    g_current = p ? p : &g_dialog;
    // The built-in dialog is reported as nullptr, so passing the result back restores it.
    return old == &g_dialog ? nullptr : old;
}

} // namespace messages
