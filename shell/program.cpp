#include "program.h"

#include "fonts.h"

#include "content/common.h"
#include "screens/screen_factory.h"

#include <QApplication>

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QApplication::setApplicationDisplayName(QString());
    fonts::installSubstitutes();
    // The classic sans face is the whole program's default, as it was the
    // system's for dialogs: message boxes use it, and no widget has to load
    // a second face just to lay itself out before taking the screen's font.
    QApplication::setFont(fonts::sans());
}

Program::Program()
    : m_frame(std::make_unique<FrameWindow>())
    , m_registry(std::make_unique<ScreenRegistry>(m_frame->client(), &makeScreen))
{
    m_frame->setWindowTitle(QString::fromLatin1(kFrameCaption));
    m_frame->setCloseHandler([this] { m_registry->destroyAll(); });
}

Program::~Program()
{
    m_registry.reset();
    m_frame.reset();
}

void Program::start()
{
    m_frame->runLoadSteps();
    m_registry->show(ScreenId::Main);
    m_frame->show();
}
