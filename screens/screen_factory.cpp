/*
 * Maps each screen id to a newly created screen of its class and hands on the registry and the
 * parent.
 */
#include "screen_factory.h"

#include "about.h"
#include "content/topics.h"
#include "exercises_menu.h"
#include "faq.h"
#include "glossary.h"
#include "hub.h"
#include "practice.h"
#include "quiz.h"
#include "spot_the_error.h"
#include "topic.h"

Screen *makeScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent)
{
    switch (id) {
    case ScreenId::Main: return new HubScreen(registry, parent);
    case ScreenId::Topic1:
    case ScreenId::Topic2:
    case ScreenId::Topic3:
    case ScreenId::Topic4:
    case ScreenId::Topic5:
    case ScreenId::Topic6:
        // Topic ids are counted from Topic1, so Topic4 maps to entry 3 of topics().
        return new TopicScreen(topics().at(std::size_t(static_cast<int>(id) - static_cast<int>(ScreenId::Topic1))),
                               registry, parent);
    case ScreenId::Quiz: return new QuizScreen(registry, parent);
    case ScreenId::Pitfalls: return new ExercisesMenuScreen(registry, parent);
    case ScreenId::Pitfalls1: return new SpotTheErrorScreen(registry, parent);
    case ScreenId::Pitfalls2: return new PracticeScreen(registry, parent);
    case ScreenId::Help: return new AboutScreen(registry, parent);
    case ScreenId::HowTo: return new FaqScreen(registry, parent);
    case ScreenId::Glossary: return new GlossaryScreen(registry, parent);
    // Count is not a screen, so it leaves the switch and ends at the unreachable marker.
    case ScreenId::Count: break;
    }
    // Only a value outside the listed ids gets here. Q_UNREACHABLE marks this as never reached,
    // and the return only satisfies the function's return type.
    Q_UNREACHABLE();
    return nullptr;
}
