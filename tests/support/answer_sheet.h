#pragma once
// What a learner holding the answer sheet knows: the quiz's key and
// verdicts, the rule of its score report, and which practice segment
// reveals which correction. Written down here on its own, never read from
// the program's content, so that a slip in the content fails the tests
// instead of being copied into what they expect.
#include <QString>

#include <array>

namespace testing::answers {

inline constexpr int kQuestionCount = 13;

// The correct option (0 to 3) of questions 1 to 13.
inline constexpr std::array<int, kQuestionCount> kQuizKey = {1, 3, 0, 2, 2, 0, 1, 0, 2, 2, 0, 2, 3};

// The verdict on the correct option of a question (1-based); question 13
// explains its answer.
QString rightVerdict(int question);
QString wrongVerdict();

// The report that leaving the quiz brings, for a first-try score.
QString quizReport(int score);

// A segment box on a practice page and the answer box a click on it reveals.
struct PracticePair {
    int page; // 1-based tab
    const char *segment;
    const char *answer;
    int answerIndex; // group index of the answer box, -1: in no group
};
inline constexpr std::array<PracticePair, 9> kPracticePairs = {{
    {1, "Text3", "txt1a", -1},
    {1, "Text4", "txt2a", -1},
    {1, "Text5", "txt1", 2},
    {2, "Text21", "txt22", -1},
    {2, "Text23", "txt24", -1},
    {2, "Text25", "txt26", -1},
    {3, "Text31", "Text32", -1},
    {3, "Text33", "Text34", -1},
    {3, "Text35", "Text36", -1},
}};

} // namespace testing::answers
