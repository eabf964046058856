#include "quiz.h"

#include "content/common.h"
#include "shell/controls.h"
#include "shell/fonts.h"
#include "shell/items.h"
#include "shell/messages.h"

#include <QRadioButton>

#include <algorithm>
#include <limits>

namespace {
// The report: score out of the number of questions, then the verdict of
// the score's band.
QString reportText(qint16 score, qint16 questions)
{
    const char *verdict = "";
    for (const quiz::Band &band : quiz::kReportBands) {
        if (score >= band.from) {
            verdict = band.verdict;
            break;
        }
    }
    return QString::fromLatin1(quiz::kReportOpening) + QString::number(score) +
           QString::fromLatin1(quiz::kReportMiddle) + QString::number(questions) +
           QString::fromLatin1(quiz::kReportClosing) + QString::fromLatin1(verdict) +
           QString::fromLatin1(quiz::kReportEnding);
}

} // namespace

QuizScreen::QuizScreen(ScreenRegistry &registry, QWidget *parent)
    : TabbedScreen(ScreenId::Quiz, registry, parent)
{
    using namespace quiz;
    for (int q = 0; q < kQuestions; ++q) {
        const Item &item = quizItems()[std::size_t(q)];
        addTab(QString::fromLatin1(item.tabCaption), QString::fromLatin1(item.tabKey));

        ui::FrameBox *page = addStaggeredPage(q, kPage0, kPageStagger, true);
        // The page is opaque in the window colour, like the labels on it, so
        // the strip's lighter body does not show around them.
        page->setAutoFillBackground(true);

        auto *question = new ui::CaptionLabel(page);
        ui::place(question, item.questionName, -1, kQuestionLeft, kQuestionTop, item.questionWidth,
                  item.questionHeight);
        question->setCaption(QString::fromLatin1(item.question));
        question->condenseToFit();

        if (item.snippetName) {
            auto *snippet = new ui::CaptionLabel(page);
            ui::place(snippet, item.snippetName, -1, kSnippetLeft, item.snippetTop, kSnippetWidth, kSnippetHeight);
            snippet->setFont(fonts::mono(kSnippetPointSize));
            snippet->setCaption(QString::fromLatin1(item.snippet));
            snippet->condenseToFit();
        }

        // Each question has its own group of four option buttons; sharing the
        // page as parent makes them exclusive among themselves only. They are
        // as narrow as their circle, so they carry no text: the answer label
        // beside each one says what it stands for.
        const QByteArray groupName = QStringLiteral("Option%1").arg(q + 1).toLatin1();
        for (int o = 0; o < kOptions; ++o) {
            auto *option = new QRadioButton(page);
            option->setFont(fonts::sans());
            ui::place(option, groupName.constData(), o, kOptionLeft, item.optionTop(o), kOptionWidth,
                      o == 0 ? item.option0Height : kOptionHeight);
            // Screen readers get the answer the circle stands for.
            option->setAccessibleName(ui::displayCaption(QString::fromLatin1(item.choices[std::size_t(o)].text)));
            m_options[std::size_t(q)][std::size_t(o)] = option;
            // An option "becomes selected" when it turns from clear to
            // selected, whether by a click, the arrow keys or code. A click
            // on the option that is already selected selects nothing new, so
            // it is no attempt and brings no verdict.
            connect(option, &QRadioButton::toggled, this, [this, q](bool on) {
                if (on)
                    answer(q);
            });
        }

        // Answer labels only describe their option; they take no part in
        // answering.
        for (int o = 0; o < kOptions; ++o) {
            const Choice &c = item.choices[std::size_t(o)];
            auto *label = new ui::CaptionLabel(page);
            ui::place(label, "Label2", c.label, kAnswerLeft, item.optionTop(o), c.width, kAnswerHeight);
            label->setCaption(QString::fromLatin1(c.text));
            label->condenseToFit();
        }

        linkLabel(ui::makeLabel(page, backLabel(item.backLabel, {kBackLeft, kBackTop})));
    }
}

void QuizScreen::setUp()
{
    m_questionCount = quiz::kQuestions;
    m_firstTryScore = 0;
    resetAttempts();
}

void QuizScreen::resetAttempts() { m_attempts.fill(0); }

void QuizScreen::answer(int question)
{
    const std::size_t n = std::size_t(question);
    // The attempt is counted first, so the counter includes this selection.
    // It stops at the largest 16-bit value instead of wrapping round.
    qint16 &tries = m_attempts[n];
    if (tries < std::numeric_limits<qint16>::max())
        ++tries;

    // The first selected option in order 0 to 3 is the answer, whichever
    // button raised the event.
    int chosen = -1;
    for (int o = 0; o < quiz::kOptions; ++o) {
        if (m_options[n][std::size_t(o)]->isChecked()) {
            chosen = o;
            break;
        }
    }
    if (chosen < 0)
        return;

    const quiz::Item &item = quiz::quizItems()[n];
    if (chosen == item.correct) {
        if (tries == 1)
            ++m_firstTryScore;
        messages::show(QString::fromLatin1(item.correctVerdict));
    } else {
        messages::show(QString::fromLatin1(quiz::kWrongVerdict));
    }
}

void QuizScreen::unload() { messages::show(reportText(m_firstTryScore, m_questionCount)); }
