#include "registry.h"

#include "screen.h"
#include "transitions.h"

#include <QApplication>
#include <QCoreApplication>

namespace {
struct ScreenInfo {
    const char *name;
    double width, height;
};
constexpr ScreenInfo kScreens[kScreenCount] = {
    {"frmMain", 5970, 5265},      {"frm1", 6000, 5265},         {"frm2", 5970, 5265},
    {"frm3", 5970, 5265},         {"frm4", 5970, 5235},         {"frm5", 5970, 5265},
    {"frm6", 5970, 5265},         {"frm7", 5970, 5265},         {"frm8", 5970, 5265},
    {"frmHelp", 5970, 5265},      {"frmHowTo", 6000, 5265},     {"frmPitfalls", 5970, 5265},
    {"frmPitfalls1", 5970, 5265}, {"frmPitfalls2", 5970, 5625},
};
int slot(ScreenId id) { return static_cast<int>(id); }

// A screen taken off the display gives up the keyboard focus. Qt moves it
// on only when another control on view can take it; otherwise keys would
// keep going to the hidden screen (typing on the hub into a listing left
// behind, say).
void releaseFocus(Screen *s)
{
    QWidget *f = QApplication::focusWidget();
    if (f && (f == s || s->isAncestorOf(f)))
        f->clearFocus();
}
} // namespace

const char *screenName(ScreenId id) { return kScreens[slot(id)].name; }
double screenWidthTwips(ScreenId id) { return kScreens[slot(id)].width; }
double screenHeightTwips(ScreenId id) { return kScreens[slot(id)].height; }

ScreenRegistry::ScreenRegistry(QWidget *client, Factory factory)
    : m_client(client)
    , m_factory(std::move(factory))
{
}

ScreenRegistry::~ScreenRegistry()
{
    for (auto &s : m_slots)
        delete s.data();
}

Screen *ScreenRegistry::build(ScreenId id)
{
    Screen *s = m_factory(id, *this, m_client);
    m_slots[slot(id)] = s;
    s->load();
    emit built(id);
    return s;
}

Screen *ScreenRegistry::show(ScreenId id)
{
    Screen *s = m_slots[slot(id)];
    if (!s)
        s = build(id);
    s->show();
    s->raise();
    s->takeFocus();
    return s;
}

Screen *ScreenRegistry::createWithoutShow(ScreenId id)
{
    Screen *s = m_slots[slot(id)];
    if (s)
        return s;
    return show(id);
}

void ScreenRegistry::hide(ScreenId id)
{
    if (Screen *s = m_slots[slot(id)]) {
        s->hide();
        releaseFocus(s);
    }
}

void ScreenRegistry::destroy(ScreenId id)
{
    Screen *s = m_slots[slot(id)];
    if (!s)
        return;
    s->unload();
    m_slots[slot(id)] = nullptr;
    s->hide();
    releaseFocus(s);
    // The click that asked for this may still be running inside the
    // screen, so the widgets go once control is back in the event loop
    // (or with the frame, if that comes first).
    s->deleteLater();
}

void ScreenRegistry::destroyAll()
{
    for (int i = 0; i < kScreenCount; ++i)
        destroy(static_cast<ScreenId>(i));
}

ScreenState ScreenRegistry::state(ScreenId id) const
{
    const Screen *s = m_slots[slot(id)];
    if (!s)
        return ScreenState::Absent;
    return s->isVisibleTo(m_client) ? ScreenState::Displayed : ScreenState::Hidden;
}

Screen *ScreenRegistry::screen(ScreenId id) const { return m_slots[slot(id)]; }

std::vector<ScreenId> ScreenRegistry::displayed() const
{
    std::vector<ScreenId> out;
    // Children are kept in stacking order, bottom first.
    for (QObject *o : m_client->children()) {
        auto *s = qobject_cast<Screen *>(o);
        if (s && m_slots[slot(s->id())] == s && s->isVisibleTo(m_client))
            out.push_back(s->id());
    }
    return out;
}

std::optional<ScreenId> ScreenRegistry::front() const
{
    const auto d = displayed();
    if (d.empty())
        return std::nullopt;
    return d.back();
}

bool ScreenRegistry::follow(ScreenId on, const QString &control)
{
    for (const Transition &t : transitionTable()) {
        if (t.on != on || control != QLatin1String(t.control))
            continue;
        for (const TransitionStep &step : t.steps) {
            switch (step.op) {
            case TransitionStep::Show: show(step.target); break;
            case TransitionStep::CreateWithoutShow: createWithoutShow(step.target); break;
            case TransitionStep::Hide: hide(step.target); break;
            case TransitionStep::Destroy: destroy(step.target); break;
            }
        }
        return true;
    }
    return false;
}
