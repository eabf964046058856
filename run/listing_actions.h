#pragma once
// The actions a listing box offers on the program it holds (running it,
// copying it in standard form). Screens that show a program call this for
// each of its boxes; the box's context menu and keys then carry them.
#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace checks {
struct Case;
}

class QAction;

namespace ui {
class TextBox;
}

namespace run {

// An entry of a listing box's menu, with its key, that needs a tool on the
// machine (a compiler, a debugger). Whether the tool exists is asked when
// the learner reaches for the entry (the menu opens, the key is pressed),
// never while Tavrin starts; without it the entry is greyed and reads
// `missingEntry`, and the key says `missingMessage` in a message box.
class ToolEntry : public QObject
{
public:
    struct Texts {
        const char *entry;
        const char *missingEntry;
        const char *missingMessage;
    };
    ToolEntry(ui::TextBox &box, QKeyCombination key, Texts texts, std::function<bool()> toolFound);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The entry was chosen (or its key pressed) and the tool was found.
    virtual void trigger() = 0;
    // Shows the entry as it stands now; false when the tool is missing.
    bool refresh();
    void sayMissing();

    ui::TextBox &m_box;
    QAction *m_action;

private:
    bool isKey(QEvent *e) const;

    QKeyCombination m_key;
    Texts m_texts;
    std::function<bool()> m_toolFound;
};

// `name` is how the learner knows the listing: its tab caption.
void attachListingActions(ui::TextBox &box, const QString &name);
// "Check My Fix": checks the program the box holds against `cases`.
void attachCheckAction(ui::TextBox &box, const QString &name, const std::vector<checks::Case> &cases);
} // namespace run
