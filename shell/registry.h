#pragma once
#include "screen_id.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Screen;
class QWidget;

enum class ScreenState { Absent, Hidden, Displayed };

// Holds at most one instance of each screen and carries out the screen
// changes of the transition table.
class ScreenRegistry : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<Screen *(ScreenId, ScreenRegistry &, QWidget *parent)>;

    ScreenRegistry(QWidget *client, Factory factory);
    ~ScreenRegistry() override;

    // Builds the screen (and runs its load step) if it has no window, then
    // displays it in front of all others.
    Screen *show(ScreenId id);
    // Builds the screen and runs its load step if it has no window; being a
    // child of the frame it is then displayed in front. Does nothing to a
    // screen that already has a window.
    Screen *createWithoutShow(ScreenId id);
    // Takes the screen off the display; it keeps all of its state.
    void hide(ScreenId id);
    // Runs the unload step, then removes the window and its controls.
    void destroy(ScreenId id);
    // Destroys every screen that has a window, each running its unload step.
    void destroyAll();

    ScreenState state(ScreenId id) const;
    Screen *screen(ScreenId id) const;
    // Displayed screens, back to front.
    std::vector<ScreenId> displayed() const;
    std::optional<ScreenId> front() const;

    // Runs the transition for a click on `control` of screen `on`. Returns
    // false when the table has no such row.
    bool follow(ScreenId on, const QString &control);

signals:
    void built(ScreenId id);

private:
    Screen *build(ScreenId id);

    QWidget *m_client;
    Factory m_factory;
    std::array<QPointer<Screen>, kScreenCount> m_slots{};
};
