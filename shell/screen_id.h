#pragma once
#include <QString>

// The fourteen screens of the program, each with its fixed name.
enum class ScreenId : int {
    Main,      // frmMain: the hub
    Topic1,    // frm1 .. frm6: topic screens
    Topic2,
    Topic3,
    Topic4,
    Topic5,
    Topic6,
    Quiz,      // frm7
    Glossary,  // frm8
    Help,      // frmHelp: About
    HowTo,     // frmHowTo: FAQ
    Pitfalls,  // frmPitfalls: exercises menu
    Pitfalls1, // frmPitfalls1: spot-the-error exercises
    Pitfalls2, // frmPitfalls2: practice pages
    Count
};

inline constexpr int kScreenCount = static_cast<int>(ScreenId::Count);

const char *screenName(ScreenId id);
// Client size in twips.
double screenWidthTwips(ScreenId id);
double screenHeightTwips(ScreenId id);
