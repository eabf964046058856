#include "program.h"

#include "fonts.h"

#include <QApplication>

Screen *makeScreen(ScreenId id, ScreenRegistry &registry, QWidget *parent); // screens/catalog.cpp

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QApplication::setApplicationDisplayName(QString());
    fonts::installSubstitutes();
}

Program::Program()
    : m_frame(std::make_unique<FrameWindow>())
    , m_registry(std::make_unique<ScreenRegistry>(m_frame->client(), &makeScreen))
{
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
