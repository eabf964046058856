#pragma once
// The thirteen quiz items of frm7 and the pieces of its score report.
// Geometry is in twips, relative to the item's page frame.

#include <QRectF>
#include <QtGlobal>

#include <array>

namespace quiz {

inline constexpr int kQuestions = 13;
inline constexpr int kOptions = 4;

// Page 0's rectangle inside the screen; every page is stacked on it at load.
// Pages after the first are stored kPageStagger below each other.
inline constexpr QRectF kPage0{180, 540, 5535, 4620};
inline constexpr double kPageStagger = 120;

// Fixed places inside a page.
inline constexpr double kQuestionLeft = 180, kQuestionTop = 240;
inline constexpr double kSnippetLeft = 180, kSnippetWidth = 1515, kSnippetHeight = 315;
inline constexpr double kSnippetPointSize = 11.25;
inline constexpr double kOptionLeft = 180, kOptionTop = 840, kOptionStep = 360;
inline constexpr double kOptionWidth = 195, kOptionHeight = 255;
inline constexpr double kAnswerLeft = 600, kAnswerHeight = 255;
inline constexpr double kBackLeft = 60, kBackTop = 4320;

// One choice: the Label2 member shown beside the option button, its text
// (a label caption, so "&&" shows as "&") and its width.
struct Choice {
    int label;
    const char *text;
    double width;
};

struct Item {
    const char *tabCaption;
    const char *tabKey;
    const char *questionName;
    const char *question;
    double questionWidth, questionHeight;
    const char *snippetName; // nullptr when the item has no code snippet
    const char *snippet;
    double snippetTop;
    std::array<Choice, kOptions> choices; // in option order 0 to 3
    double option0Height;                 // option 0 is shorter on some pages
    int correct;                          // index of the correct option
    const char *correctVerdict;
    int backLabel; // the lblExit member on this page

    double optionTop(int option) const { return kOptionTop + kOptionStep * option; }
};

// Item N (1 to 13) is quizItems()[N - 1], shown on page N - 1 by tab N.
const std::array<Item, kQuestions> &quizItems();

inline constexpr const char *kWrongVerdict = "Incorrect Answer";

// The report shown when the quiz closes:
// opening, score, middle, question count, closing, verdict, ending.
inline constexpr const char *kReportOpening = "You got ";
inline constexpr const char *kReportMiddle = " answer(s) correct out of ";
inline constexpr const char *kReportClosing = " on your first try.  ";
inline constexpr const char *kReportEnding = " ";

// Verdict bands, checked top down: a score of at least `from` earns the
// verdict. A score of 0 matches no band and gets no verdict.
struct Band {
    qint16 from;
    const char *verdict;
};
inline constexpr std::array<Band, 3> kReportBands{{
    {11, "Great job!"},
    {7, "Not bad!"},
    {1, "You can do better."},
}};

} // namespace quiz
