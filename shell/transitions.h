#pragma once
#include "screen_id.h"

#include <vector>

// The table of screen changes: for each clickable control, the steps it
// runs, in order.
struct TransitionStep {
    enum Op { Show, CreateWithoutShow, Hide, Destroy } op;
    ScreenId target;
};

struct Transition {
    ScreenId on;
    const char *control;
    std::vector<TransitionStep> steps;
};

const std::vector<Transition> &transitionTable();
