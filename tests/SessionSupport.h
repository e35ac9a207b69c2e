#pragma once

// The real application under a private X server with a window manager, driven with real input and
// judged from outside, and the offscreen twin of its operator window that tells where to aim.

#include "FakeFilePanels.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MainWindow;
class QWidget;
class WindowCoordinator;
class WorkspaceStore;

// Raised by the harness when the session cannot go on; the test turns it into one failure message.
struct SessionFailure
{
    QString message;
};

// Polls a condition until it holds or the timeout passes; the test process keeps serving its own events.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20),
               std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// One top-level X window as the window manager sees it: its id, name and client area on the root window.
struct XWindow
{
    quint64 id = 0;
    QString name;
    QRect geometry;
};

// Xvfb (one or two monitors), openbox and the application, each started once and killed on destruction,
// also when the test fails half way. Short-lived commands (xdotool, xprop, xrandr, import) run to completion.
class XSession
{
public:
    explicit XSession(bool twoScreens);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the application with a fresh settings folder (and the given command-line arguments) and waits
    // until its operator window is on screen.
    void startApplication(const QString& binary, const QString& configHome, const QStringList& arguments = {});
    bool isApplicationRunning() const;
    // What the application printed so far, for the failure message only.
    QString applicationOutput();

    bool twoScreens() const { return m_twoScreens; }
    // The screen the Display covers: the second one, or the only one.
    QRect audienceScreen() const;

    // Runs a short X client to completion; throws SessionFailure when it fails.
    QByteArray run(const QString& program, const QStringList& arguments) const;

    // The application's mapped top-level windows whose name matches the pattern (a regular expression).
    QList<XWindow> windows(const QString& namePattern) const;
    std::optional<XWindow> window(const QString& namePattern,
                                  const std::function<bool(const XWindow&)>& accept = {}) const;
    XWindow waitForWindow(const QString& namePattern, const std::function<bool(const XWindow&)>& accept = {},
                          const QString& what = {}) const;
    // The window that has the keyboard, as the window manager announces it.
    std::optional<quint64> activeWindow() const;
    // The window types a window announces (for example _NET_WM_WINDOW_TYPE_POPUP_MENU).
    QStringList windowTypes(quint64 window) const;
    // A window the window manager does not manage: a menu or a combo box's list.
    bool isPopup(quint64 window) const;
    // The managed windows from bottom to top.
    QList<quint64> stackingOrder() const;
    // Where the managed windows above this one cover it, their frames included.
    QList<QRect> coveringAreas(quint64 window) const;

    // Input. Points are in the window's client coordinates.
    void key(const QString& keys) const;
    void type(const QString& text) const;
    void click(quint64 window, QPoint point, int count = 1) const;
    void moveTo(quint64 window, QPoint point) const;
    void press(quint64 window, QPoint point) const;
    void release() const;
    // Positive notches turn the wheel towards the operator (down), negative away (up).
    void wheel(quint64 window, QPoint point, int notches) const;

    // A screenshot of a rectangle of the root window.
    QImage grab(const QRect& area) const;

private:
    QProcessEnvironment clientEnvironment() const;
    void startServer();
    void startWindowManager();

    bool m_twoScreens;
    QString m_display;
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_application;
};

// A real operator window built offscreen in the test process, with its own store kept in the state the
// operator's actions should give: it tells where every control and layer is, and what the show should be.
class OperatorTwin
{
public:
    OperatorTwin();
    ~OperatorTwin();

    WorkspaceStore& store() const { return *m_store; }
    MainWindow& window() const { return *m_window; }
    WindowCoordinator& windowCoordinator() const { return *m_windows; }

    // Lets layouts and the canvas settle after a change of the store.
    void settle() const;
    // The visible widget of that object name; throws when there is none or more than one.
    QWidget* widget(const QString& objectName) const;
    bool isShown(const QString& objectName) const;
    // A point of a widget in the coordinates of its top-level window, at the given fraction of its size.
    QPoint pointIn(QWidget* widget, QPointF fraction = {0.5, 0.5}) const;
    // The rundown row of the slide at this place of the show order.
    QWidget* slideRow(int showIndex) const;
    // A point on a layer of the selected slide on the design canvas, at the given fraction of its frame.
    QPoint layerPoint(int elementIndex, QPointF fraction = {0.5, 0.5}) const;
    // The place of the selected slide's layer of that name, or of its first text layer.
    int layerIndex(const QString& name) const;
    int firstTextLayer() const;
    // The visible label showing exactly this text.
    QWidget* label(const QString& text) const;
    // The layer list's row of the selected slide's layer of that name.
    QWidget* layerRow(const QString& name) const;

    // The same mouse input as the real window gets, at the same point of the twin's top-level window.
    void click(QWidget* topLevel, QPoint point, int count = 1) const;
    void press(QPoint point) const;
    void moveTo(QPoint point) const;
    void release(QPoint point) const;
    void wheel(QPoint point, int notches) const;
    // Escape to the twin's open popup (a combo box list), as the real one got it.
    void closePopup() const;
    // The operator window as the twin draws it.
    QImage grab() const;

private:
    std::unique_ptr<FakePanels> m_panels;
    std::unique_ptr<WorkspaceStore> m_store;
    std::unique_ptr<WindowCoordinator> m_windows;
    std::unique_ptr<MainWindow> m_window;
};

// Mean absolute difference of two images of one size per colour channel (0 to 255), compared at a small
// size; the masked areas are left out.
double imageDistance(const QImage& a, const QImage& b, const QList<QRect>& masked = {});
