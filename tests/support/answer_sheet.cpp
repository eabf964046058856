/*
 * Quiz verdicts and the first-try score report as tests expect them; only question 13's right
 * verdict explains its answer.
 */
#include "answer_sheet.h"

namespace testing::answers {

QString rightVerdict(int question)
{
    return question == 13 ? QStringLiteral("Correct Answer.  x is incremented 'after' its value is added to sum.")
                          : QStringLiteral("Correct Answer");
}

QString wrongVerdict() { return QStringLiteral("Incorrect Answer"); }

QString quizReport(int score)
{
    // Scores of 11 or more praise, 7 to 10 are middling, 1 to 6 urge more; a score of 0 leaves the
    // verdict empty, so the report ends in three spaces.
    const char *verdict = score >= 11 ? "Great job!" : score >= 7 ? "Not bad!" : score >= 1 ? "You can do better." : "";
    return QStringLiteral("You got %1 answer(s) correct out of 13 on your first try.  ").arg(score) +
           QLatin1String(verdict) + QLatin1Char(' ');
}

} // namespace testing::answers
