#pragma once
#include "content/quiz_items.h"
#include "shell/tabbed_screen.h"

#include <array>

class QRadioButton;

// frm7: thirteen multiple-choice questions, one per page. Every selection
// of an option is answered with a verdict; a question scores only when its
// first selection is the correct option. Leaving the screen destroys it and
// its unload step reports the score.
class QuizScreen : public TabbedScreen
{
    Q_OBJECT
public:
    QuizScreen(ScreenRegistry &registry, QWidget *parent);

    void unload() override;

    const std::array<qint16, quiz::kQuestions> &attempts() const { return m_attempts; }
    qint16 firstTryScore() const { return m_firstTryScore; }
    qint16 questionCount() const { return m_questionCount; }

protected:
    void setUp() override;

private:
    void resetAttempts();
    // The answer procedure for question `question` (0-based).
    void answer(int question);

    std::array<std::array<QRadioButton *, quiz::kOptions>, quiz::kQuestions> m_options{};

    std::array<qint16, quiz::kQuestions> m_attempts{};
    qint16 m_firstTryScore = 0;
    qint16 m_questionCount = 0;
};
