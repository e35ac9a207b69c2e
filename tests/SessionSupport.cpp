/*
 * Runs a virtual X server, a window manager and the real application as child processes, and keeps
 * an offscreen copy of the operator window inside the test process. The X side must come up in
 * order: server, window manager, then the application through startApplication(). XSession talks
 * to the display through short-lived command-line tools started by run(), whose text answers it
 * parses. OperatorTwin finds widgets, rows and layers and turns them into window-relative points,
 * which fit XSession's mouse calls. imageDistance() compares pictures such as the two grab()
 * methods return. Failures are thrown as SessionFailure, though a few window queries turn one into
 * an empty answer.
 */
#include "SessionSupport.h"

#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Editor/DesignCanvasView.h"
#include "Console/OperatorView.h"
#include "Console/SectionCardView.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <algorithm>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Where a tool is missing, the message names the Debian package that brings it (scripts/install-deps.sh installs them).
struct Tool
{
    // The name looked up on PATH; the package name below goes into the message alone.
    QString program;
    QString package;
};

const QList<Tool>& requiredTools()
{
    static const QList<Tool> tools = {
        {u"Xvfb"_s, u"xvfb"_s},           {u"openbox"_s, u"openbox"_s}, {u"xdotool"_s, u"xdotool"_s},
        {u"xrandr"_s, u"x11-xserver-utils"_s}, {u"xprop"_s, u"x11-utils"_s}, {u"xwininfo"_s, u"x11-utils"_s},  {u"import"_s, u"imagemagick"_s},
    };
    return tools;
}

// Collects all the missing tools before throwing, so one run names everything there is to install.
void requireTools()
{
    QStringList missing;
    for (const Tool& tool : requiredTools()) {
        if (QStandardPaths::findExecutable(tool.program).isEmpty())
            missing << u"%1 (Debian package %2)"_s.arg(tool.program, tool.package);
    }
    if (!missing.isEmpty())
        throw SessionFailure{u"Missing tools for the real-session tests: %1; ./scripts/install-deps.sh installs them"_s.arg(
            missing.join(u", "_s))};
}

// The server, the window manager and the application die with the test process, also when it is killed
// or aborts where no destructor runs.
void startWithTheTest(QProcess& process)
{
    // The modifier runs in the child between fork and exec, so it may make nothing but plain
    // system calls: no allocation, no Qt. It has to be set before start(). Linux sends the signal
    // when the thread that started the child ends, so start these processes from a thread that
    // outlives the session.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
}

// Does nothing for a process that never started or has already ended, so the destructor may call
// it for all three. The wait after the kill lets one process be gone before the next is stopped.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

} // namespace

// Checks the condition before the clock, so it is tested at least once. A slow condition, such as
// one that starts a tool, can overrun the timeout because the clock is read only between checks.
// Whatever the condition throws passes straight through and ends the wait.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (condition())
            return true;
        if (clock.elapsed() > timeout.count())
            return false;
        // Keeps this process's own events moving while it waits. processEvents() returns as soon
        // as nothing is pending, so the sleep is what spaces the checks out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(interval.count()));
        QThread::msleep(quint64(interval.count()));
    }
}

// ---- X session ----

XSession::XSession(bool twoScreens) : m_twoScreens(twoScreens)
{
    // The order is fixed: startServer() sets m_display, which clientEnvironment() hands to the
    // window manager and to the tools.
    requireTools();
    startServer();
    startWindowManager();
}

XSession::~XSession()
{
    // The application first, so it never sees its server go away under it.
    stop(m_application);
    // The window manager is a client of the server too, so the server goes last.
    stop(m_windowManager);
    stop(m_server);
}

// Valid once startServer() has set m_display; before that the children would get an empty DISPLAY.
QProcessEnvironment XSession::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    // The test process itself runs offscreen; its children belong to the X server.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Scaling settings inherited from the desktop would make the application's sizes differ from
    // screen pixels, and points and pictures from the twin would no longer fit. The Wayland and
    // authority entries belong to the caller's own desktop, not to this server.
    for (const QString& name : {u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s, u"QT_ENABLE_HIGHDPI_SCALING"_s,
                                u"QT_FONT_DPI"_s, u"WAYLAND_DISPLAY"_s, u"XAUTHORITY"_s})
        environment.remove(name);
    return environment;
}

void XSession::startServer()
{
    // -displayfd picks a free display number and tells it, so parallel runs never collide; -noreset keeps the
    // monitors when the last client goes.
    const QString size = m_twoScreens ? u"3840x1080x24"_s : u"1920x1080x24"_s;
    m_server.setProgram(u"Xvfb"_s);
    m_server.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, size, u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
    // Standard output carries the display number, so the server's messages must stay apart from
    // it; they are read from standard error for the failure text.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    startWithTheTest(m_server);
    if (!m_server.waitForStarted(10000))
        throw SessionFailure{u"Xvfb did not start: %1"_s.arg(m_server.errorString())};
    // The number can arrive in pieces, so the output is gathered until the newline that ends it. A
    // server that exits early also ends the wait, and the empty number then leads to the failure
    // below instead of 30 idle seconds.
    QByteArray announced;
    const bool told = waitUntil(
        [&] {
            announced += m_server.readAllStandardOutput();
            return announced.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        30s);
    const QByteArray number = announced.trimmed();
    if (!told || number.isEmpty())
        throw SessionFailure{u"Xvfb told no display number: %1"_s.arg(QString::fromLocal8Bit(m_server.readAllStandardError()))};
    // An announced "99" and newline becomes ":99".
    m_display = u":"_s + QString::fromLatin1(number);

    if (m_twoScreens) {
        // Two monitors side by side on one screen: Qt sees two screens, "left" the primary.
        run(u"xrandr"_s, {u"--setmonitor"_s, u"left"_s, u"1920/508x1080/286+0+0"_s, u"screen"_s});
        // The form is width/millimetres x height/millimetres + x + y, so this monitor starts at x
        // = 1920, right where the first ends. The server's one output already belongs to "left";
        // "none" makes a monitor without an output.
        run(u"xrandr"_s, {u"--setmonitor"_s, u"right"_s, u"1920/508x1080/286+1920+0"_s, u"none"_s});
        const bool listed = waitUntil([&] {
            return QString::fromLocal8Bit(run(u"xrandr"_s, {u"--listmonitors"_s})).contains(u"Monitors: 2"_s);
        });
        if (!listed)
            throw SessionFailure{u"Xvfb %1 did not take the two monitors"_s.arg(m_display)};
    }
}

void XSession::startWindowManager()
{
    m_windowManager.setProgram(u"openbox"_s);
    m_windowManager.setProcessEnvironment(clientEnvironment());
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    startWithTheTest(m_windowManager);
    if (!m_windowManager.waitForStarted(10000))
        throw SessionFailure{u"openbox did not start: %1"_s.arg(m_windowManager.errorString())};
    // A started process does not manage windows yet. The window manager puts this property on the
    // root window when it takes over, and windows opened earlier could miss their frame, stacking
    // and focus handling.
    const bool managing = waitUntil([&] {
        return QString::fromLocal8Bit(run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}))
            .contains(u"window id #"_s);
    });
    if (!managing)
        throw SessionFailure{u"openbox did not take over the display %1"_s.arg(m_display)};
}

// The application reads and writes its settings below configHome, so the user's own stay untouched
// and the folder must last as long as the application. Needs the server and window manager that
// the constructor started.
void XSession::startApplication(const QString& binary, const QString& configHome)
{
    QProcessEnvironment environment = clientEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, configHome);
    m_application.setProgram(binary);
    m_application.setProcessEnvironment(environment);
    m_application.setProcessChannelMode(QProcess::MergedChannels);
    startWithTheTest(m_application);
    if (!m_application.waitForStarted(10000))
        throw SessionFailure{u"The application %1 did not start: %2"_s.arg(binary, m_application.errorString())};
    const XWindow operatorWindow = waitForWindow(u"^VorlaDeck$"_s, [](const XWindow& w) { return w.geometry.width() > 100; },
                                                 u"the operator window"_s);
    // Drawn, not just mapped: the first paint is not all one colour.
    const bool drawn = waitUntil([&] {
        // The area is the geometry found above and is not looked up again between tries.
        const QImage shot = grab(operatorWindow.geometry);
        const QRgb corner = shot.pixel(0, shot.height() - 1);
        // Every ninth pixel in each direction is enough: for a window of 1480 x 900 that is at
        // most 165 x 100 = 16,500 looks instead of 1,332,000. One pixel unlike the bottom left
        // corner proves that something was painted.
        for (int y = 0; y < shot.height(); y += 9) {
            for (int x = 0; x < shot.width(); x += 9) {
                if (shot.pixel(x, y) != corner)
                    return true;
            }
        }
        return false;
    });
    if (!drawn)
        throw SessionFailure{u"The operator window never drew itself"_s};
}

bool XSession::isApplicationRunning() const
{
    return m_application.state() == QProcess::Running;
}

// Reading empties the buffer, so each call returns what came since the one before. Both output
// channels are in it, merged by startApplication().
QString XSession::applicationOutput()
{
    return QString::fromLocal8Bit(m_application.readAll());
}

// The right-hand monitor, or the whole screen when there is just one. The numbers must agree with
// the screen size and monitors set up in startServer().
QRect XSession::audienceScreen() const
{
    return m_twoScreens ? QRect(1920, 0, 1920, 1080) : QRect(0, 0, 1920, 1080);
}

// Runs one tool to its end and returns its standard output. It blocks without running the event
// loop, so the twin does not move meanwhile. A tool that does not start, finish or succeed throws;
// callers that can live with a failure catch it themselves.
QByteArray XSession::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(clientEnvironment());
    process.start();
    if (!process.waitForStarted(10000))
        throw SessionFailure{u"%1 did not start: %2"_s.arg(program, process.errorString())};
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        throw SessionFailure{u"%1 %2 did not finish"_s.arg(program, arguments.join(u' '))};
    }
    const QByteArray output = process.readAllStandardOutput();
    // xdotool search answers 1 when nothing matches; that is an empty answer, not a failure.
    if (process.exitStatus() != QProcess::NormalExit
        || (process.exitCode() != 0 && !(program == u"xdotool"_s && arguments.value(0) == u"search"_s)))
        throw SessionFailure{u"%1 %2 failed: %3"_s.arg(program, arguments.join(u' '),
                                                      QString::fromLocal8Bit(process.readAllStandardError()))};
    return output;
}

// Joins two answers by window id: xdotool tells which visible windows are the application's,
// xwininfo tells their names and places. The result keeps xdotool's order, which is not the
// stacking order; use stackingOrder() for that.
QList<XWindow> XSession::windows(const QString& namePattern) const
{
    // Every window of the session that matters is the application's; searching by name misses its popups.
    const QStringList ids = QString::fromLatin1(run(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--classname"_s, u"^vorladeck$"_s}))
                                .split(u'\n', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return {};
    const QRegularExpression name(namePattern);
    // One look at the whole tree gives every window's name and its place on the root (xdotool's geometry
    // is off by the frame under openbox).
    const QString tree = QString::fromUtf8(run(u"xwininfo"_s, {u"-root"_s, u"-tree"_s}));
    // Captures the id, the name, width and height, then the position on the root; the offsets
    // between them are relative to the parent and are skipped. A line ending in "1480x900+1+20
    // +221+90" gives size 1480 x 900 at (221, 90). A place left of or above the screen reads "+-5"
    // and gives -5. A window without a name gets an empty one.
    static const QRegularExpression line(uR"re(^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$)re"_s,
                                         QRegularExpression::MultilineOption);
    QHash<quint64, XWindow> known;
    for (const QRegularExpressionMatch& match : line.globalMatch(tree)) {
        XWindow window;
        window.id = match.captured(1).toULongLong(nullptr, 16);
        window.name = match.captured(2);
        window.geometry = QRect(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(3).toInt(),
                                match.captured(4).toInt());
        known.insert(window.id, window);
    }
    QList<XWindow> found;
    for (const QString& id : ids) {
        // xdotool prints ids in decimal, xwininfo in hexadecimal: 31457287 here is 0x1e00007
        // there, hence the different bases. A window that closed between the two commands is not
        // in the tree and is dropped.
        const auto window = known.constFind(id.trimmed().toULongLong());
        if (window != known.cend() && name.match(window->name).hasMatch())
            found.append(*window);
    }
    return found;
}

// Returns the first window that fits; an empty accept function takes any window with a matching
// name.
std::optional<XWindow> XSession::window(const QString& namePattern, const std::function<bool(const XWindow&)>& accept) const
{
    for (const XWindow& candidate : windows(namePattern)) {
        if (!accept || accept(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Asks again until a window fits, and throws after 30 seconds, so callers get a real window or the
// row ends. The result is a snapshot: its geometry does not follow later moves.
XWindow XSession::waitForWindow(const QString& namePattern, const std::function<bool(const XWindow&)>& accept,
                                const QString& what) const
{
    std::optional<XWindow> found;
    waitUntil([&] {
        found = window(namePattern, accept);
        return found.has_value();
    }, 30s, 100ms);
    if (!found)
        throw SessionFailure{u"No window %1 appeared"_s.arg(what.isEmpty() ? namePattern : what)};
    return *found;
}

// xdotool fails when no window is active, for instance while focus is changing hands; that counts
// as no answer, so callers can poll.
std::optional<quint64> XSession::activeWindow() const
{
    try {
        const QByteArray id = run(u"xdotool"_s, {u"getactivewindow"_s}).trimmed();
        if (!id.isEmpty())
            return id.toULongLong();
    } catch (const SessionFailure&) {
    }
    return std::nullopt;
}

// Takes what follows the "=" and splits it at the commas. The entries keep the blanks around them,
// as in " _NET_WM_WINDOW_TYPE_MENU", so compare with contains() or trim first. A window without
// the property, or one already gone, gives an empty list.
QStringList XSession::windowTypes(quint64 window) const
{
    try {
        const QString answer = QString::fromLatin1(run(u"xprop"_s, {u"-id"_s, QString::number(window), u"_NET_WM_WINDOW_TYPE"_s}));
        return answer.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    } catch (const SessionFailure&) {
        return {};
    }
}

// Override redirect marks windows that bypass the window manager, as menus and combo box lists do.
// A window that closed in the meantime counts as no popup.
bool XSession::isPopup(quint64 window) const
{
    try {
        return QString::fromLatin1(run(u"xwininfo"_s, {u"-id"_s, QString::number(window)}))
            .contains(u"Override Redirect State: yes"_s);
    } catch (const SessionFailure&) {
        return false;
    }
}

// Ids from bottom to top, as the window manager publishes them. Windows it does not manage, popups
// among them, are not listed.
QList<quint64> XSession::stackingOrder() const
{
    QList<quint64> order;
    const QString answer = QString::fromLatin1(run(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s}));
    const QRegularExpression id(u"0x[0-9a-fA-F]+"_s);
    // The part up to the first "#" is the property's name and label; the ids follow it.
    for (const QRegularExpressionMatch& match : id.globalMatch(answer.section(u'#', 1)))
        order.append(match.captured().toULongLong(nullptr, 16));
    return order;
}

// Areas of the application's own windows stacked above the given one, suited as masks for
// imageDistance(). They are in root coordinates, so shift them before masking a picture of a
// single window. Empty when the window is not in the stacking list.
QList<QRect> XSession::coveringAreas(quint64 window) const
{
    const QList<quint64> order = stackingOrder();
    const qsizetype below = order.indexOf(window);
    if (below < 0)
        return {};
    QList<QRect> areas;
    for (const XWindow& shown : windows(u".*"_s)) {
        // Popups have index -1 and so never count as above. A window at (100, 100) of 800 x 600
        // covers (94, 70) to a size of 812 x 636 with its frame.
        if (order.indexOf(shown.id) > below)
            // openbox's frame: the title bar above, a thin border around.
            areas.append(shown.geometry.adjusted(-6, -30, 6, 6));
    }
    return areas;
}

// Names no window, so the keys go to whichever one has the keyboard; wait for the right one to be
// active first. The string is a single xdotool key or chord, such as "ctrl+o".
void XSession::key(const QString& keys) const
{
    run(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"60"_s, keys});
}

void XSession::type(const QString& text) const
{
    run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, text});
}

// The point is relative to the window's content. Moving and clicking in one command leaves no gap
// between them, and 80 ms between repeats is short enough for a count of 2 to arrive as a double
// click.
void XSession::click(quint64 window, QPoint point, int count) const
{
    run(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, QString::number(window), QString::number(point.x()),
                       QString::number(point.y()), u"click"_s, u"--repeat"_s, QString::number(count), u"--delay"_s,
                       u"80"_s, u"1"_s});
}

void XSession::moveTo(quint64 window, QPoint point) const
{
    // No --sync: it waits for ever when the pointer is already there. The X server keeps the order anyway.
    run(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, QString::number(window), QString::number(point.x()),
                       QString::number(point.y())});
}

// The button stays down in the server after xdotool has exited, so moveTo() calls that follow are
// a drag until release() ends it.
void XSession::press(quint64 window, QPoint point) const
{
    moveTo(window, point);
    run(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
}

void XSession::release() const
{
    run(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
}

// Positive notches turn the wheel down, negative ones up, as in OperatorTwin::wheel(). X reports
// the wheel as buttons: 5 is down, 4 is up.
void XSession::wheel(quint64 window, QPoint point, int notches) const
{
    if (notches == 0)
        return;
    moveTo(window, point);
    run(u"xdotool"_s, {u"click"_s, u"--repeat"_s, QString::number(std::abs(notches)), u"--delay"_s, u"80"_s,
                       notches > 0 ? u"5"_s : u"4"_s});
}

// Cuts the area out of the root window, so whatever lies on top of it is in the picture.
// OperatorTwin::grab() differs here: it draws the window alone.
QImage XSession::grab(const QRect& area) const
{
    const QByteArray png = run(u"import"_s, {u"-window"_s, u"root"_s, u"-crop"_s,
                                             u"%1x%2+%3+%4"_s.arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                                             u"png:-"_s});
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        throw SessionFailure{u"The screenshot of %1,%2 %3x%4 could not be read"_s.arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())};
    return image.convertToFormat(QImage::Format_RGB32);
}

// ---- Offscreen twin ----

OperatorTwin::OperatorTwin()
    : m_panels(std::make_unique<FakePanels>())
    , m_store(std::make_unique<WorkspaceStore>(ProjectTemplates::newBlankProject(), *m_panels))
    , m_windows(std::make_unique<WindowCoordinator>())
    , m_window(std::make_unique<MainWindow>(*m_store, *m_windows))
{
    m_window->resize(1480, 900);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        throw SessionFailure{u"The offscreen twin of the operator window did not show"_s};
    settle();
}

// Takes things down in reverse of how they were built, since the window holds on to the store and
// the coordinator, and the store to the panels. Spelled out here, the order does not hang on how
// the members are declared.
OperatorTwin::~OperatorTwin()
{
    m_window.reset();
    m_windows.reset();
    m_store.reset();
    m_panels.reset();
}

// Handling one event can post others, such as a layout change followed by a repaint; further
// rounds pick up what the earlier ones queued.
void OperatorTwin::settle() const
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Insists on exactly one visible widget of that name. Hidden ones are passed over; none or several
// throws, so a click never lands on an arbitrary choice.
QWidget* OperatorTwin::widget(const QString& objectName) const
{
    settle();
    QList<QWidget*> shown;
    for (QWidget* candidate : m_window->findChildren<QWidget*>(objectName)) {
        if (candidate->isVisible())
            shown.append(candidate);
    }
    if (shown.size() != 1)
        throw SessionFailure{u"The twin has %1 visible widgets named %2"_s.arg(shown.size()).arg(objectName)};
    return shown.first();
}

bool OperatorTwin::isShown(const QString& objectName) const
{
    settle();
    const QList<QWidget*> candidates = m_window->findChildren<QWidget*>(objectName);
    return std::any_of(candidates.cbegin(), candidates.cend(), [](const QWidget* w) { return w->isVisible(); });
}

// The result is relative to the widget's own top-level window, which may be a dialog. In a widget
// of 200 x 40 the fraction (0.5, 0.5) gives its local point (100, 20). A fraction of 1 lies just
// past the last pixel, outside the widget.
QPoint OperatorTwin::pointIn(QWidget* widget, QPointF fraction) const
{
    settle();
    const QPoint local(qRound(widget->width() * fraction.x()), qRound(widget->height() * fraction.y()));
    return widget->mapTo(widget->window(), local);
}

// Takes a position in the flattened show, counted from 0, and finds the visible row with the same
// slide id. A slide whose row is hidden throws, just as an index outside the show does.
QWidget* OperatorTwin::slideRow(int showIndex) const
{
    settle();
    const QList<FlattenedSlide> show = m_store->flattenedSlides();
    if (showIndex < 0 || showIndex >= show.size())
        throw SessionFailure{u"The show has no slide %1"_s.arg(showIndex + 1)};
    for (SlideRowView* row : m_window->findChildren<SlideRowView*>()) {
        if (row->isVisible() && row->slideID() == show.at(showIndex).slide.id)
            return row;
    }
    throw SessionFailure{u"The twin shows no row for slide %1"_s.arg(showIndex + 1)};
}

QPoint OperatorTwin::layerPoint(int elementIndex, QPointF fraction) const
{
    settle();
    const std::optional<Slide> slide = m_store->selectedSlide();
    if (!slide || elementIndex < 0 || elementIndex >= slide->design.elements.size())
        throw SessionFailure{u"The selected slide has no layer %1"_s.arg(elementIndex + 1)};
    QWidget* overlay = widget(u"canvasEditingOverlay"_s);
    const CanvasSize size = slide->design.canvasSize;
    // The slide is drawn with its proportions kept, so one scale serves both directions. If the
    // fitted area starts at x = 20 and is 960 wide for a canvas of 1920, the scale is 0.5; the
    // middle of a layer at x = 400 with width 200 is then 20 + (400 + 100) * 0.5 = 270.
    const QRectF fitted = DesignCanvasView::fittedRect(QSizeF(overlay->size()), size.width / size.height);
    const double scale = fitted.width() / size.width;
    const CanvasFrame& frame = slide->design.elements.at(elementIndex).frame;
    const QPointF onCanvas(fitted.x() + (frame.x + frame.width * fraction.x()) * scale,
                           fitted.y() + (frame.y + frame.height * fraction.y()) * scale);
    return overlay->mapTo(m_window.get(), onCanvas.toPoint());
}

// With several layers of the same name the lowest index wins. No selected slide skips the loop and
// ends in the same failure.
int OperatorTwin::layerIndex(const QString& name) const
{
    const std::optional<Slide> slide = m_store->selectedSlide();
    for (int index = 0; slide && index < slide->design.elements.size(); ++index) {
        if (slide->design.elements.at(index).name == name)
            return index;
    }
    throw SessionFailure{u"The selected slide has no layer named %1"_s.arg(name)};
}

// Locked and hidden layers are passed over, so the index suits layerPoint() for a layer that can
// be clicked and edited.
int OperatorTwin::firstTextLayer() const
{
    const std::optional<Slide> slide = m_store->selectedSlide();
    for (int index = 0; slide && index < slide->design.elements.size(); ++index) {
        const SlideElement& element = slide->design.elements.at(index);
        if (element.text && !element.locked && element.visible)
            return index;
    }
    throw SessionFailure{u"The selected slide has no text layer"_s};
}

QWidget* OperatorTwin::label(const QString& text) const
{
    settle();
    for (QLabel* candidate : m_window->findChildren<QLabel*>()) {
        if (candidate->isVisible() && candidate->text() == text)
            return candidate;
    }
    throw SessionFailure{u"The twin shows no label \"%1\""_s.arg(text)};
}

// The rows share one object name, so the text of the name label inside tells them apart.
QWidget* OperatorTwin::layerRow(const QString& name) const
{
    settle();
    for (QWidget* row : m_window->findChildren<QWidget*>(u"layerRow"_s)) {
        auto* shownName = row->findChild<QLabel*>(u"layerName"_s);
        if (row->isVisible() && shownName && shownName->text() == name)
            return row;
    }
    throw SessionFailure{u"The twin's layer list has no row %1"_s.arg(name)};
}

// Sends the click to the window rather than to a widget, so Qt picks the receiver by position as
// it does for real input. A count of 2 makes a double click; any other count makes a single one.
void OperatorTwin::click(QWidget* topLevel, QPoint point, int count) const
{
    QWindow* window = topLevel->windowHandle();
    if (!window)
        throw SessionFailure{u"The twin's window %1 is not shown"_s.arg(topLevel->objectName())};
    if (count == 2)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, point);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
    settle();
}

// press(), moveTo() and release() work on the main window alone, with points in its coordinates.
// Every press needs its release, or the twin stays in the middle of a drag.
void OperatorTwin::press(QPoint point) const
{
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    settle();
}

void OperatorTwin::moveTo(QPoint point) const
{
    QTest::mouseMove(m_window->windowHandle(), point);
    settle();
}

void OperatorTwin::release(QPoint point) const
{
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    settle();
}

void OperatorTwin::wheel(QPoint point, int notches) const
{
    // One event a notch, each to the widget under the pointer at that moment, as X delivers them. Only a
    // spontaneous wheel event travels up to the parents, so the way up is walked here as Qt walks it.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        settle();
        // Looked up again for each notch, because the one before may have scrolled another widget
        // under the pointer.
        QWidget* target = m_window->childAt(point);
        if (!target)
            target = m_window.get();
        QPointF local = target->mapFrom(m_window.get(), QPointF(point));
        const QPointF global(m_window->mapToGlobal(point));
        // Qt counts 120 for one notch, negative when turning down.
        const QPoint angle(0, notches > 0 ? -120 : 120);
        for (QWidget* receiver = target; receiver; receiver = receiver->parentWidget()) {
            // Built anew for each receiver, since the position is relative to it. A widget that
            // does not want the wheel leaves the event ignored, and the walk goes on to its
            // parent.
            QWheelEvent event(local, global, QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            if (QApplication::sendEvent(receiver, &event) && event.isAccepted())
                break;
            if (receiver->isWindow() || receiver->testAttribute(Qt::WA_NoMousePropagation))
                break;
            // Turns the position into the parent's coordinates: (5, 5) in a child placed at (10,
            // 40) becomes (15, 45).
            local += receiver->pos();
        }
    }
    settle();
}

// Acts on whichever popup is open in the test process and does nothing when there is none.
void OperatorTwin::closePopup() const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    settle();
}

QImage OperatorTwin::grab() const
{
    settle();
    return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean difference per colour channel, from 0 for equal pictures to 255 for black against white.
// Masks are in full-size pixels and are painted at the same place in both pictures, so the
// pictures should have the same size when there are any.
double imageDistance(const QImage& a, const QImage& b, const QList<QRect>& masked)
{
    // A tenth of the size in each direction: small shifts of antialiased edges barely count.
    const QSize size(std::max(1, a.width() / 10), std::max(1, a.height() / 10));
    QImage first = a.convertToFormat(QImage::Format_RGB32);
    QImage second = b.convertToFormat(QImage::Format_RGB32);
    // Masked areas are black in both and in the mask; only wholly unmasked small pixels count.
    QImage mask(a.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (const QRect& area : masked) {
        for (QImage* image : {&first, &second, &mask}) {
            // The painter ends with each turn of the loop, before the image is read for scaling.
            QPainter painter(image);
            painter.fillRect(area, Qt::black);
        }
    }
    const QImage left = first.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage right = second.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage kept = mask.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    qint64 counted = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        const auto* k = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Smooth scaling turns a small pixel on the edge of a mask grey; it mixes in painted
            // black and is left out. The mask has no colour, so one channel is enough.
            if (qRed(k[x]) != 255)
                continue;
            ++counted;
            sum += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x]))
                 + std::abs(qBlue(l[x]) - qBlue(r[x]));
        }
    }
    // Differences of 6, 3 and 0 in a single counted pixel give 9 / 3 = 3. When the masks leave no
    // pixel to count the result is 0, the same as for equal pictures.
    return counted ? sum / (3.0 * double(counted)) : 0;
}
