#pragma once
// Inspection of the emulated window-system state (non-Windows builds).
#include "platform.h"

#include <string>
#include <vector>

class QWidget;

namespace platform::emulated {

// The standard window style of a sizeable top-level window with a system
// menu, minimise and maximise boxes.
inline constexpr std::uint32_t kInitialStyle = 0x02CF0000u;

WindowHandle handleOf(QWidget *window);
std::vector<std::string> systemMenuItems(WindowHandle window);
void forget(WindowHandle window);

} // namespace platform::emulated
