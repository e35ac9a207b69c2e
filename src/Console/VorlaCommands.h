#pragma once

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class WindowCoordinator;
class WorkspaceStore;

// The menu bar of the operator window: File, Edit, Transport and Output. The show runs from bare keys
// (Space, Return, the arrows, "b", "l") in every window of the application; the window's KeyboardPolicy
// keeps them for text inputs, menus and popups. The actions belong to the window; this object only
// keeps pointers to them.
class VorlaCommands
{
public:
    // goLiveAction is the transport bar's Space action, shown in the Transport menu as it is.
    VorlaCommands(WorkspaceStore& store, WindowCoordinator& windows, QMainWindow& window, QAction* goLiveAction,
                  std::function<void()> showSettings);

    QAction* newProjectAction() const { return m_newProject; }
    QAction* newBlankProjectAction() const { return m_newBlankProject; }
    QAction* newSundayServiceAction() const { return m_newSundayService; }
    QAction* openAction() const { return m_open; }
    QAction* saveAction() const { return m_save; }
    QAction* saveAsAction() const { return m_saveAs; }
    QAction* settingsAction() const { return m_settings; }
    QAction* quitAction() const { return m_quit; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    QAction* goLiveAction() const { return m_goLive; }
    QAction* goLiveReturnAction() const { return m_goLiveReturn; }
    QAction* nextLiveAction() const { return m_nextLive; }
    QAction* previousLiveAction() const { return m_previousLive; }
    QAction* queueNextAction() const { return m_queueNext; }
    QAction* queuePreviousAction() const { return m_queuePrevious; }
    QAction* toggleBlackoutAction() const { return m_toggleBlackout; }
    QAction* toggleLogoAction() const { return m_toggleLogo; }
    QAction* displayWindowAction() const { return m_displayWindow; }
    QAction* monitorWindowAction() const { return m_monitorWindow; }

private:
    QAction* m_newProject = nullptr;
    QAction* m_newBlankProject = nullptr;
    QAction* m_newSundayService = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_goLive = nullptr;
    QAction* m_goLiveReturn = nullptr;
    QAction* m_nextLive = nullptr;
    QAction* m_previousLive = nullptr;
    QAction* m_queueNext = nullptr;
    QAction* m_queuePrevious = nullptr;
    QAction* m_toggleBlackout = nullptr;
    QAction* m_toggleLogo = nullptr;
    QAction* m_displayWindow = nullptr;
    QAction* m_monitorWindow = nullptr;
};
