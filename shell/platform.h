#pragma once
// The four window-system calls the frame makes while it loads. A Windows
// build makes the real calls (platform_win.cpp); elsewhere
// platform_emulated.cpp keeps a model of the system menu and the style
// word and gives the same effect through Qt.
// This header deliberately needs nothing but the C++ library.

#include <cstdint>

namespace platform {

using WindowHandle = std::uintptr_t;
using MenuHandle = std::uintptr_t;

inline constexpr unsigned kMfByPosition = 0x400;       // MF_BYPOSITION
inline constexpr int kGwlStyle = -16;                  // GWL_STYLE
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000u; // WS_MAXIMIZEBOX

MenuHandle getSystemMenu(WindowHandle window, bool revert);
bool deleteMenu(MenuHandle menu, unsigned position, unsigned flags);
std::int32_t getWindowLong(WindowHandle window, int index);
std::int32_t setWindowLong(WindowHandle window, int index, std::int32_t value);

} // namespace platform
