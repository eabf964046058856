// Windows side of the platform layer: the real calls.
#include "platform.h"

#include <windows.h>

namespace platform {

// Wraps GetSystemMenu: with revert false it returns the window's menu for changing; with revert
// true Windows restores the default menu and the handle returned is null.
MenuHandle getSystemMenu(WindowHandle window, bool revert)
{
    return reinterpret_cast<MenuHandle>(GetSystemMenu(reinterpret_cast<HWND>(window), revert ? TRUE : FALSE));
}

bool deleteMenu(MenuHandle menu, unsigned position, unsigned flags)
{
    return DeleteMenu(reinterpret_cast<HMENU>(menu), position, flags) != FALSE;
}

// Reads a 32-bit window value through the ANSI call; index is a GWL_ offset such as GWL_STYLE.
std::int32_t getWindowLong(WindowHandle window, int index)
{
    return static_cast<std::int32_t>(GetWindowLongA(reinterpret_cast<HWND>(window), index));
}

// Returns the value it replaced, as SetWindowLongA does.
std::int32_t setWindowLong(WindowHandle window, int index, std::int32_t value)
{
    return static_cast<std::int32_t>(SetWindowLongA(reinterpret_cast<HWND>(window), index, value));
}

} // namespace platform
