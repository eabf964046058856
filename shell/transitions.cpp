/*
 * Builds the static table that ScreenRegistry::follow searches by screen and control name, where
 * the first row that matches is the one run. Steps are carried out in the order listed.
 */
#include "transitions.h"

namespace {
using S = ScreenId;
using T = TransitionStep;

// A hub entry or forward link: show the target, then hide the screen.
Transition forward(S on, const char *control, S target)
{
    // The target is shown first so that it takes the focus; hiding the source afterwards then
    // finds no focus inside it to release.
    return {on, control, {{T::Show, target}, {T::Hide, on}}};
}
} // namespace

const std::vector<Transition> &transitionTable()
{
    // The table is built on the first call and shared by every later call.
    static const std::vector<Transition> table = {
        forward(S::Main, "Label1", S::Topic1),
        forward(S::Main, "Label2", S::Topic2),
        forward(S::Main, "Label3", S::Topic3),
        forward(S::Main, "Label4", S::Topic4),
        forward(S::Main, "Label5", S::Topic5),
        forward(S::Main, "Label6", S::Topic6),
        forward(S::Main, "Label7", S::Help),
        forward(S::Main, "Label8", S::Pitfalls),
        {S::Main, "Label9", {{T::CreateWithoutShow, S::Quiz}, {T::Hide, S::Main}}},
        forward(S::Main, "Label10", S::Glossary),

        forward(S::Help, "Label9", S::HowTo),
        // About and the exercises menu stay displayed behind the hub.
        {S::Help, "lblExit", {{T::Show, S::Main}}},
        forward(S::HowTo, "lblExit", S::Help),

        forward(S::Topic1, "lblExit", S::Main),
        forward(S::Topic2, "lblExit", S::Main),
        forward(S::Topic3, "lblExit", S::Main),
        forward(S::Topic4, "lblExit", S::Main),
        forward(S::Topic5, "lblExit", S::Main),
        forward(S::Topic6, "lblExit", S::Main),

        // The quiz and the glossary are discarded when left.
        {S::Quiz, "lblExit", {{T::Destroy, S::Quiz}, {T::Show, S::Main}}},
        {S::Glossary, "lblExit", {{T::Destroy, S::Glossary}, {T::Show, S::Main}}},

        forward(S::Pitfalls, "Label8", S::Pitfalls1),
        forward(S::Pitfalls, "Label1", S::Pitfalls2),
        {S::Pitfalls, "lblExit", {{T::Show, S::Main}}},
        forward(S::Pitfalls1, "lblExit", S::Pitfalls),
        forward(S::Pitfalls2, "lblExit", S::Pitfalls),
    };
    return table;
}
