#include "Output/WindowCoordinator.h"

#include "Output/DisplayOutputView.h"
#include "Output/StageOutputView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString displayWindowTitle = QStringLiteral("VorlaDeck Display");
const QString stageWindowTitle = QStringLiteral("VorlaDeck Stage");

// The audience screen: the second in the list when there is one, else the primary screen.
QScreen* displayScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.size() >= 2 ? screens.at(1) : QGuiApplication::primaryScreen();
}

// The Stage window's fixed place is given from the bottom-left corner of the primary screen, y upwards;
// a primary screen too low for it keeps the window's top on the screen.
QRect stageWindowFrame()
{
    constexpr int left = 180, bottom = 160, width = 1180, height = 720;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {left, bottom, width, height};
    const QRect screen = primary->geometry();
    const int top = std::max(screen.y() + screen.height() - bottom - height, primary->availableGeometry().top());
    return {screen.x() + left, top, width, height};
}

// Output windows belong to the coordinator: they are deleted when closed and never keep the application running.
void prepareOutputWindow(QWidget* window, const QString& title, AppAppearance appearance)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(title);
    applyAppearance(window, appearance);
}

void releaseWindow(QWidget* window, QObject* watcher)
{
    if (!window)
        return;
    QObject::disconnect(window, nullptr, watcher, nullptr);
    window->removeEventFilter(watcher);
    delete window;
}

} // namespace

WindowCoordinator::WindowCoordinator(QObject* parent) : QObject(parent) {}

WindowCoordinator::~WindowCoordinator()
{
    releaseWindow(m_displayWindow, this);
    releaseWindow(m_stageWindow, this);
}

void WindowCoordinator::openDisplayWindow(WorkspaceStore& store, AppAppearance appearance)
{
    if (m_displayWindow) {
        // Fronted without activating it, so the operator's window keeps the keyboard.
        m_displayWindow->show();
        m_displayWindow->raise();
        m_isDisplayWindowOpen = true;
        emit changed();
        return;
    }

    // With no screen at all (every monitor unplugged) a window cannot be made, and Qt would abort the
    // application with the operator's unsaved edits; the Display then simply stays closed.
    if (QGuiApplication::screens().isEmpty()) {
        emit changed();
        return;
    }
    QScreen* screen = displayScreen();
    const QRect frame = screen ? screen->geometry() : QRect(120, 120, 1280, 720);

    auto* window = new DisplayOutputView(store);
    // Borderless at the normal level. It opens without taking the keyboard, but it can be activated:
    // a window that never takes focus is left out of the window manager's switcher, and with one
    // screen the operator window beneath it could then not be brought back.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    prepareOutputWindow(window, displayWindowTitle, appearance);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &WindowCoordinator::forgetWindow);
    if (screen)
        window->setScreen(screen);
    // A borderless window over the whole screen frame, not the platform's full-screen mode.
    window->setGeometry(frame);
    window->show();
    window->raise();

    m_displayWindow = window;
    m_isDisplayWindowOpen = true;
    emit changed();
}

void WindowCoordinator::closeDisplayWindow()
{
    // Forgotten before closing, so the close is not taken for one by hand.
    if (QWidget* window = m_displayWindow.data()) {
        m_displayWindow = nullptr;
        window->close();
    }
    m_displayWindow = nullptr;
    m_isDisplayWindowOpen = false;
    emit changed();
}

void WindowCoordinator::openStageWindow(WorkspaceStore& store, AppAppearance appearance)
{
    if (m_stageWindow) {
        m_stageWindow->setWindowState(m_stageWindow->windowState() & ~Qt::WindowMinimized);
        m_stageWindow->show();
        m_stageWindow->raise();
        m_stageWindow->activateWindow();
        m_isStageWindowOpen = true;
        emit changed();
        return;
    }

    if (QGuiApplication::screens().isEmpty()) {
        emit changed();
        return;
    }
    auto* window = new StageOutputView(store);
    window->setWindowFlags(Qt::Window);
    prepareOutputWindow(window, stageWindowTitle, appearance);
    window->setMinimumSize(900, 540);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &WindowCoordinator::forgetWindow);
    window->setGeometry(stageWindowFrame());
    window->show();
    window->raise();
    window->activateWindow();

    m_stageWindow = window;
    m_isStageWindowOpen = true;
    emit changed();
}

void WindowCoordinator::closeStageWindow()
{
    if (QWidget* window = m_stageWindow.data()) {
        m_stageWindow = nullptr;
        window->close();
    }
    m_stageWindow = nullptr;
    m_isStageWindowOpen = false;
    emit changed();
}

void WindowCoordinator::toggleDisplayWindow(WorkspaceStore& store, AppAppearance appearance)
{
    if (m_isDisplayWindowOpen)
        closeDisplayWindow();
    else
        openDisplayWindow(store, appearance);
}

void WindowCoordinator::toggleStageWindow(WorkspaceStore& store, AppAppearance appearance)
{
    if (m_isStageWindowOpen)
        closeStageWindow();
    else
        openStageWindow(store, appearance);
}

void WindowCoordinator::updateAppearance(AppAppearance appearance)
{
    applyAppearance(m_displayWindow, appearance);
    applyAppearance(m_stageWindow, appearance);
    applyAppearance(appearance);
    emit changed();
}

bool WindowCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && (watched == m_displayWindow || watched == m_stageWindow))
        forgetWindow(watched);
    return QObject::eventFilter(watched, event);
}

// A held window that was closed by hand or destroyed: the next open creates a fresh one.
void WindowCoordinator::forgetWindow(QObject* window)
{
    // A held window that is being destroyed may already read as null through its QPointer.
    const bool display = window == m_displayWindow || (m_displayWindow.isNull() && m_isDisplayWindowOpen);
    const bool stage = window == m_stageWindow || (m_stageWindow.isNull() && m_isStageWindowOpen);
    if (!display && !stage)
        return;
    if (display) {
        m_displayWindow = nullptr;
        m_isDisplayWindowOpen = false;
    }
    if (stage) {
        m_stageWindow = nullptr;
        m_isStageWindowOpen = false;
    }
    emit changed();
}
