// Non-Windows side of the platform layer. Each window gets a model of the
// classic system menu and style word; changing them takes effect through
// Qt: without the Size item the window keeps its size, without the
// maximise bit it offers no maximise button.
#include "platform_emulated.h"

#include <QWidget>

#include <algorithm>
#include <map>

namespace platform {
namespace {

struct WindowState {
    std::vector<std::string> menu{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"};
    std::uint32_t style = emulated::kInitialStyle;
};

std::map<WindowHandle, WindowState> &states()
{
    static std::map<WindowHandle, WindowState> s;
    return s;
}

QWidget *widgetOf(WindowHandle h) { return reinterpret_cast<QWidget *>(h); }

void applyEffect(WindowHandle h, const WindowState &st)
{
    QWidget *w = widgetOf(h);
    if (!w)
        return;
    const bool sizeable = std::find(st.menu.begin(), st.menu.end(), "&Size") != st.menu.end();
    if (!sizeable)
        w->setFixedSize(w->size());
    const bool maximise = (st.style & kWsMaximizeBox) != 0;
    if (w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) != maximise)
        w->setWindowFlag(Qt::WindowMaximizeButtonHint, maximise);
}

} // namespace

MenuHandle getSystemMenu(WindowHandle window, bool revert)
{
    WindowState &st = states()[window];
    if (revert)
        st.menu = WindowState{}.menu;
    return window;
}

bool deleteMenu(MenuHandle menu, unsigned position, unsigned flags)
{
    auto it = states().find(menu);
    if (it == states().end() || !(flags & kMfByPosition) || position >= it->second.menu.size())
        return false;
    it->second.menu.erase(it->second.menu.begin() + position);
    applyEffect(menu, it->second);
    return true;
}

std::int32_t getWindowLong(WindowHandle window, int index)
{
    if (index != kGwlStyle)
        return 0;
    return static_cast<std::int32_t>(states()[window].style);
}

std::int32_t setWindowLong(WindowHandle window, int index, std::int32_t value)
{
    if (index != kGwlStyle)
        return 0;
    WindowState &st = states()[window];
    const std::int32_t old = static_cast<std::int32_t>(st.style);
    st.style = static_cast<std::uint32_t>(value);
    applyEffect(window, st);
    return old;
}

namespace emulated {
WindowHandle handleOf(QWidget *window) { return reinterpret_cast<WindowHandle>(window); }
std::vector<std::string> systemMenuItems(WindowHandle window) { return states()[window].menu; }
void forget(WindowHandle window) { states().erase(window); }
} // namespace emulated

} // namespace platform
