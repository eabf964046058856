/*
 * Builds the program's top-level frame, sized in twips, and the load steps that adjust it through
 * the platform layer. The handle is the native window id on Windows and the widget address
 * elsewhere, where the emulated layer keeps the menu and style model for that address.
 * runLoadSteps reads the frame's size and the platform state, so it runs after construction.
 * Closing calls the stored handler, if any, before accepting the event.
 */
#include "frame.h"

#include "pictures.h"
#include "syscolors.h"
#include "twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#ifndef Q_OS_WIN
#include "platform_emulated.h"
#endif

FrameWindow::FrameWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("MDIFormMain"));
    setWindowIcon(pictures::icon(QStringLiteral(":/assets/program-icon.svg")));
    const QSize client = twips::size(6015, 5295);
    resize(client);
    m_client->setObjectName(QStringLiteral("client"));
    // The client covers the whole window rectangle, because the window was resized to exactly the
    // client size.
    m_client->setGeometry(QRect(QPoint(0, 0), client));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, syscolor::color(syscolor::ActiveBorder));
    m_client->setPalette(pal);
}

platform::WindowHandle FrameWindow::handle()
{
#ifdef Q_OS_WIN
    return static_cast<platform::WindowHandle>(winId());
#else
    return platform::emulated::handleOf(this);
#endif
}

void FrameWindow::removeSystemMenuItems(const std::array<bool, 7> &flags)
{
    const platform::MenuHandle menu = platform::getSystemMenu(handle(), false);
    for (int position = 6; position >= 0; --position) {
        if (flags[std::size_t(position)])
            platform::deleteMenu(menu, unsigned(position), platform::kMfByPosition);
    }
}

QSizeF FrameWindow::displaySizeTwips()
{
    const QSize px = QGuiApplication::primaryScreen()->geometry().size();
    return {twips::fromPx(px.width()), twips::fromPx(px.height())};
}

QSizeF FrameWindow::outerSizeTwips() const
{
    const QSize px = frameGeometry().size();
    return {twips::fromPx(px.width()), twips::fromPx(px.height())};
}

QPointF centredPosition(QSizeF display, QSizeF outer)
{
    // Example: a 19200 x 14400 twip display and a 6000 x 5000 frame give top 7200 - 2500 = 4700
    // and left 9600 - 3000 = 6600.
    const float top = float(display.height()) / 2.0f - float(outer.height()) / 2.0f;
    const float left = float(display.width()) / 2.0f - float(outer.width()) / 2.0f;
    return {double(left), double(top)};
}

void FrameWindow::runLoadSteps()
{
    // Only position 2 is set: the Size item, in the menu's starting order.
    removeSystemMenuItems({false, false, true, false, false, false, false});
    const QPointF pos = centredPosition(displaySizeTwips(), outerSizeTwips());
    // Top first, then left, as the toolkit receives them.
    move(x(), twips::px(pos.y()));
    move(twips::px(pos.x()), y());
    // Read-modify-write of the style word: the mask clears only bit 0x00010000, kWsMaximizeBox,
    // and keeps every other bit.
    const std::int32_t style = platform::getWindowLong(handle(), platform::kGwlStyle);
    platform::setWindowLong(handle(), platform::kGwlStyle,
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(style) & 0xFFFEFFFFu));
}

void FrameWindow::closeEvent(QCloseEvent *e)
{
    if (m_onClose)
        m_onClose();
    e->accept();
}
