// Builds each screen of the program from its fixed data.
#include "content/topics.h"
#include "glossary.h"
#include "help.h"
#include "howto.h"
#include "hub.h"
#include "pitfalls.h"
#include "pitfalls1.h"
#include "pitfalls2.h"
#include "placeholder.h"
#include "quiz.h"
#include "topic.h"

// Returns a new screen for `id`, parented to `parent`, and passes the registry on to each screen's
// constructor.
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
        // The six topic ids are taken as consecutive: subtracting Topic1 gives the index into
        // topics(), so Topic3 picks entry 2.
        return new TopicScreen(topics().at(std::size_t(static_cast<int>(id) - static_cast<int>(ScreenId::Topic1))),
                               registry, parent);
    case ScreenId::Quiz: return new QuizScreen(registry, parent);
    case ScreenId::Pitfalls: return new PitfallsMenuScreen(registry, parent);
    case ScreenId::Pitfalls1: return new SpotTheErrorScreen(registry, parent);
    case ScreenId::Pitfalls2: return new PracticeScreen(registry, parent);
    case ScreenId::Help: return new HelpScreen(registry, parent);
    case ScreenId::HowTo: return new HowToScreen(registry, parent);
    case ScreenId::Glossary: return new GlossaryScreen(registry, parent);
    // Any id not named above gets a PlaceholderScreen built from the transition table, so every id
    // yields a screen and none returns null.
    default: return new PlaceholderScreen(id, registry, parent);
    }
}
