/*
 * Fills the window's menu bar, connects each item to the store or the window coordinator, and
 * installs the keyboard policy. The constructor does all the work: items are made by addItem, and
 * two small refresh functions then keep the undo and redo state and the output titles in step with
 * the changed signals. Handlers capture the store and coordinator as bare pointers, so both must
 * outlive the window's actions. The go-live action may be supplied by the caller, in which case
 * the menu shows that same action.
 */
#include "Console/VorlaCommands.h"

#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Console/KeyboardPolicy.h"
#include "Output/WindowCoordinator.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The action belongs to the menu's parent and so lives on with the menu bar. The receiver is the
// context of the connection: once it is destroyed, the call is no longer made. An empty shortcut
// leaves the item without a key.
QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut, QObject* receiver,
                 const std::function<void()>& call)
{
    auto* action = new QAction(title, menu->parentWidget());
    action->setShortcut(shortcut);
    // Every window of the application runs the show; the keyboard policy keeps the keys for text
    // inputs, menus and popups.
    action->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(action, &QAction::triggered, receiver, call);
    menu->addAction(action);
    return action;
}

// Names what the next click will do, so it has to be asked for again after every change of the
// window's state.
QString displayTitle(const WindowCoordinator& windows)
{
    return windows.isDisplayWindowOpen() ? QStringLiteral("Close Display Window") : QStringLiteral("Open Display Window");
}

QString monitorTitle(const WindowCoordinator& windows)
{
    return windows.isStageWindowOpen() ? QStringLiteral("Close Monitor Window") : QStringLiteral("Open Monitor Window");
}

} // namespace

VorlaCommands::VorlaCommands(WorkspaceStore& store, WindowCoordinator& windows, QMainWindow& window,
                             QAction* goLiveAction, std::function<void()> showSettings)
{
    QMenuBar* bar = window.menuBar();
    const QKeySequence none;
    WorkspaceStore* s = &store;
    WindowCoordinator* w = &windows;

    // The desktop has no application menu of its own, so File carries Settings and Quit as well.
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    m_newProject = addItem(file, QStringLiteral("New Project..."), QKeySequence(Qt::CTRL | Qt::Key_N), &window,
                           [s] { s->showStartPanel(); });
    m_newBlankProject = addItem(file, QStringLiteral("New Blank Project"), none, &window, [s] { s->newBlankProject(); });
    m_newSundayService = addItem(file, QStringLiteral("New Sunday Service"), none, &window,
                                 [s] { s->newSundayServiceProject(); });
    file->addSeparator();
    m_open = addItem(file, QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), &window,
                     [s] { s->openProjectWithPanel(); });
    m_save = addItem(file, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &window, [s] { s->saveProject(); });
    m_saveAs = addItem(file, QStringLiteral("Save As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &window,
                       [s] { s->saveProjectAs(); });
    file->addSeparator();
    // The standard key takes the platform's own binding, and the item has no shortcut where the
    // platform defines none.
    m_settings = addItem(file, QStringLiteral("Settings..."), QKeySequence(QKeySequence::Preferences), &window,
                         [showSettings] {
                             if (showSettings)
                                 showSettings();
                         });
    // On macOS, Qt uses this role to move the item into the application menu; the quit role below
    // works in the same way.
    m_settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    m_quit = addItem(file, QStringLiteral("Quit"), QKeySequence(QKeySequence::Quit), &window, [] { QCoreApplication::quit(); });
    m_quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    m_undo = addItem(edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &window, [s] { s->undo(); });
    m_redo = addItem(edit, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &window,
                     [s] { s->redo(); });

    QMenu* transport = bar->addMenu(QStringLiteral("Transport"));
    // Space belongs to the transport bar's action; a second action with Space would make the key ambiguous.
    m_goLive = goLiveAction;
    // Without a supplied action a substitute is made, owned by the window, so Space and the menu
    // item work even with no transport bar.
    if (!m_goLive) {
        m_goLive = new QAction(QStringLiteral("Go Live"), &window);
        m_goLive->setShortcut(QKeySequence(Qt::Key_Space));
        QObject::connect(m_goLive, &QAction::triggered, &window, [s] { s->goLive(); });
    }
    // A supplied action arrives with a narrower reach, limited to its own window; this brings it
    // in line with the other items.
    m_goLive->setShortcutContext(Qt::ApplicationShortcut);
    transport->addAction(m_goLive);
    // An action of its own for Return, which calls the same store command as Space.
    m_goLiveReturn = addItem(transport, QStringLiteral("Go Live"), QKeySequence(Qt::Key_Return), &window,
                             [s] { s->goLive(); });
    transport->addSeparator();
    m_nextLive = addItem(transport, QStringLiteral("Next Live Slide"), QKeySequence(Qt::Key_Right), &window,
                         [s] { s->nextLive(); });
    m_previousLive = addItem(transport, QStringLiteral("Previous Live Slide"), QKeySequence(Qt::Key_Left), &window,
                             [s] { s->previousLive(); });
    m_queueNext = addItem(transport, QStringLiteral("Queue Next"), QKeySequence(Qt::Key_Down), &window,
                          [s] { s->queueNext(); });
    m_queuePrevious = addItem(transport, QStringLiteral("Queue Previous"), QKeySequence(Qt::Key_Up), &window,
                              [s] { s->queuePrevious(); });
    transport->addSeparator();
    m_toggleBlackout = addItem(transport, QStringLiteral("Toggle Blackout"), QKeySequence(Qt::Key_B), &window,
                               [s] { s->toggleBlackout(); });
    m_toggleLogo = addItem(transport, QStringLiteral("Toggle Logo"), QKeySequence(Qt::Key_L), &window,
                           [s] { s->toggleLogo(); });
    // A held key must not flash the audience's screen between two modes.
    m_toggleBlackout->setAutoRepeat(false);
    m_toggleLogo->setAutoRepeat(false);

    QMenu* output = bar->addMenu(QStringLiteral("Output"));
    // The appearance is read when the item is chosen, not when the menu is built.
    m_displayWindow = addItem(output, displayTitle(windows), none, &window,
                              [s, w] { w->toggleDisplayWindow(*s, readAppearanceSetting()); });
    m_monitorWindow = addItem(output, monitorTitle(windows), none, &window,
                              [s, w] { w->toggleStageWindow(*s, readAppearanceSetting()); });

    // The connections live as long as the actions, which belong to the window, not to this object.
    QAction* undo = m_undo;
    QAction* redo = m_redo;
    const auto refreshHistory = [s, undo, redo] {
        undo->setEnabled(s->canUndo());
        redo->setEnabled(s->canRedo());
    };
    // The action is the context here, so the connection ends with it and the function cannot touch
    // a deleted undo action.
    QObject::connect(s, &WorkspaceStore::changed, undo, refreshHistory);
    // Sets the starting state, as no signal may have come yet. A disabled action ignores its
    // shortcut as well as its menu item.
    refreshHistory();

    QAction* display = m_displayWindow;
    QAction* monitor = m_monitorWindow;
    const auto refreshOutput = [w, display, monitor] {
        display->setText(displayTitle(*w));
        monitor->setText(monitorTitle(*w));
    };
    QObject::connect(w, &WindowCoordinator::changed, display, refreshOutput);
    refreshOutput();

    // Owned by the window, so it stays in force after this constructor has returned.
    auto* keyboard = new KeyboardPolicy(&window);
    // Comes after the Edit menu is built, because the policy is handed the finished undo and redo
    // actions.
    keyboard->setOperatorWindow(&window, m_undo, m_redo);
    // Whatever field had the keyboard belonged to the project that a load just replaced.
    QObject::connect(s, &WorkspaceStore::projectLoaded, keyboard, &KeyboardPolicy::sendHome);
}
