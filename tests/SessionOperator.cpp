/*
 * Operates the real application through its X session as a person would, with keys, clicks and
 * windows, and leads a twin inside the test process through the matching steps. The twin tells
 * where to click and what ought to be visible; screen grabs of the real windows are compared with
 * its pictures and with rendered slides. The two must therefore stay in step, and every aim relies
 * on both having the same layout. A step that cannot be carried out throws SessionFailure, while
 * an expectation that does not hold is added to m_failures and the session goes on.
 */
#include "SessionOperator.h"

#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Output/DisplayOutputView.h"
#include "Console/OperatorView.h"
#include "Rendering/SlideRendererView.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Pictures of a failure go to the folder VORLADECK_SESSION_PICTURES names, when it is set.
void keepPicture(const QString& name, const QImage& image)
{
    const QString folder = qEnvironmentVariable("VORLADECK_SESSION_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // One counter serves all pictures of the run, so a name used twice does not overwrite the
    // earlier file. With the data tag "two screens" the first picture "display" becomes
    // two-screens-1-display.png.
    static int counter = 0;
    image.save(u"%1/%2-%3-%4.png"_s.arg(folder, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))
                   .arg(++counter)
                   .arg(name));
}

} // namespace

bool isOperatorWindow(const XWindow& window)
{
    // The alert and the one-pixel leader window carry the same name; the operator window is never below 1180x760.
    return window.geometry.width() >= 1180 && window.geometry.height() >= 760;
}

// Sets up the folders and the twin before it starts the real application. The folder for saving is
// created up front because save() types a full path inside it.
Operator::Operator(bool twoScreens) : m_session(twoScreens)
{
    if (!m_folder.isValid())
        throw SessionFailure{u"No temporary folder"_s};
    m_savePath = m_folder.filePath(u"saved/service.vorladeck"_s);
    QDir().mkpath(m_folder.filePath(u"saved"_s));
    m_twin = std::make_unique<OperatorTwin>();
    m_session.startApplication(QStringLiteral(VORLADECK_APP_BINARY), m_folder.filePath(u"config"_s));
}

XWindow Operator::operatorWindow() const
{
    return m_session.waitForWindow(operatorWindowName, isOperatorWindow, u"the operator window"_s);
}

// Returns false when the window has not become active within ten seconds; the caller decides
// whether that is a failure or ends the session.
bool Operator::waitUntilActive(const XWindow& window) const
{
    return waitUntil([&] { return m_session.activeWindow() == window.id; }, 10s, 100ms);
}

// Looks once, without waiting, for a dialog that carries the operator window's name. Name, size
// and window type are all needed, since neither the name nor the size alone identifies it.
std::optional<XWindow> Operator::alert() const
{
    for (const XWindow& window : m_session.windows(operatorWindowName)) {
        if (!isOperatorWindow(window) && window.geometry.width() > 1
            && m_session.windowTypes(window.id).join(u' ').contains(u"DIALOG"_s))
            return window;
    }
    return std::nullopt;
}

// ---- keys ----

void Operator::showKey(const QString& key)
{
    m_session.key(key);
    WorkspaceStore& store = twinStore();
    if (key == u"space"_s || key == u"Return"_s)
        store.goLive();
    else if (key == u"Right"_s)
        store.nextLive();
    else if (key == u"Left"_s)
        store.previousLive();
    else if (key == u"Down"_s)
        store.queueNext();
    else if (key == u"Up"_s)
        store.queuePrevious();
    else if (key == u"b"_s)
        store.toggleBlackout();
    else if (key == u"l"_s)
        store.toggleLogo();
    else
        throw SessionFailure{u"%1 is no show key"_s.arg(key)};
    // Lets the twin catch up before its store or picture serves as the expectation.
    m_twin->settle();
}

// Checks after every single key, so a failure names the key that caused it and not just the
// sequence.
void Operator::pressShowKeys(const QStringList& keys, const QString& when)
{
    for (const QString& key : keys) {
        showKey(key);
        expectDisplayFollowsShow(u"%1 %2"_s.arg(key, when));
    }
}

// ---- mouse ----

XWindow Operator::realWindowOf(QWidget* twinTopLevel) const
{
    if (twinTopLevel == &m_twin->window())
        return operatorWindow();
    const QString title = twinTopLevel->windowTitle();
    const QSize size = twinTopLevel->size();
    return m_session.waitForWindow(
        u".*"_s, [&](const XWindow& w) { return w.geometry.size() == size && (title.isEmpty() || w.name == title); },
        u"\"%1\" of %2x%3"_s.arg(title).arg(size.width()).arg(size.height()));
}

void Operator::click(const QString& objectName, int count)
{
    clickAt(m_twin->widget(objectName), {0.5, 0.5}, count);
}

// Takes the point from the twin's layout and clicks it in both windows. The fraction is relative
// to the widget: {0.5, 0.5} is its middle.
void Operator::clickAt(QWidget* twinWidget, QPointF fraction, int count)
{
    const QPoint point = m_twin->pointIn(twinWidget, fraction);
    // The real click comes first, while the twin's window is certainly still there to look up its
    // counterpart; the click may close it.
    m_session.click(realWindowOf(twinWidget->window()).id, point, count);
    m_twin->click(twinWidget->window(), point, count);
    // m_pointer is kept in operator window coordinates, so a click in another window must not
    // change it.
    if (twinWidget->window() == &m_twin->window())
        m_pointer = point;
}

void Operator::clickRow(int showIndex)
{
    // Left of the middle, clear of the row's marker pill.
    clickAt(m_twin->slideRow(showIndex), {0.3, 0.5});
}

// Aims at the element's place on the twin's canvas. The point is remembered, so a following moveBy
// starts from it.
void Operator::clickLayer(int elementIndex, int count)
{
    const QPoint point = m_twin->layerPoint(elementIndex);
    m_session.click(operatorWindow().id, point, count);
    m_twin->click(&m_twin->window(), point, count);
    m_pointer = point;
}

// Starts a drag: the button stays down in both until release(), with moveBy() calls in between.
void Operator::pressLayer(int elementIndex)
{
    m_pointer = m_twin->layerPoint(elementIndex);
    m_session.press(operatorWindow().id, m_pointer);
    m_twin->press(m_pointer);
}

void Operator::moveBy(QPoint offset)
{
    // In small steps, as a hand moves.
    const QPoint start = m_pointer;
    const quint64 window = operatorWindow().id;
    for (int step = 1; step <= 4; ++step) {
        // Every step is computed from the start, so rounding does not add up and the last one
        // lands exactly on start + offset. An offset of (40, 20) passes (10, 5), (20, 10) and (30,
        // 15) first.
        m_pointer = start + offset * step / 4;
        m_session.moveTo(window, m_pointer);
        m_twin->moveTo(m_pointer);
    }
}

// Ends the drag at the last remembered position, which is where the real pointer is too.
void Operator::release()
{
    m_session.release();
    m_twin->release(m_pointer);
}

// Turns the wheel over the same point in both windows. Negative notches scroll up, as
// scrollInspectorTo() uses them.
void Operator::wheelOver(QWidget* twinWidget, int notches)
{
    m_pointer = m_twin->pointIn(twinWidget);
    m_session.wheel(operatorWindow().id, m_pointer, notches);
    m_twin->wheel(m_pointer, notches);
}

// Wheels notch by notch until the twin shows the whole target, then makes sure the real inspector
// arrived at the same place. The target has to fit into the viewport, since a partly visible one
// counts as not yet shown.
void Operator::scrollInspectorTo(const QString& objectName)
{
    auto* scroll = qobject_cast<QScrollArea*>(m_twin->widget(u"inspectorScroll"_s));
    QWidget* target = m_twin->widget(objectName);
    QScrollBar* bar = scroll->verticalScrollBar();
    for (int turn = 0; turn < 40; ++turn) {
        // The target's position is only current once the twin has handled the previous notch.
        m_twin->settle();
        const QRect shown(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
        if (scroll->viewport()->rect().contains(shown))
            break;
        if (!bar->isVisible())
            throw SessionFailure{u"%1 lies outside the inspector, which cannot scroll"_s.arg(objectName)};
        // Wheeling over the scroll bar keeps the pointer off the controls inside the inspector. A
        // target whose top is at -30 needs a notch up; one that reaches below the viewport needs a
        // notch down.
        wheelOver(bar, shown.top() < 0 ? -1 : 1);
    }
    // The aim below the fold holds only while the real inspector scrolled as the twin did.
    const XWindow window = operatorWindow();
    // The area is in window coordinates, which the twin's picture uses directly; for the real
    // screen it is moved by the window's position.
    const QRect area(scroll->mapTo(&m_twin->window(), QPoint(0, 0)), scroll->size());
    double distance = 0;
    const bool same = waitUntil([&] {
        distance = imageDistance(m_session.grab(area.translated(window.geometry.topLeft())), m_twin->grab().copy(area));
        return distance < 4;
    }, 10s, 200ms);
    if (!same) {
        keepPicture(u"real-inspector"_s, m_session.grab(area.translated(window.geometry.topLeft())));
        keepPicture(u"twin-inspector"_s, m_twin->grab().copy(area));
        throw SessionFailure{u"The real inspector did not scroll as its twin (distance %1)"_s.arg(distance, 0, 'f', 2)};
    }
}

void Operator::closePopup()
{
    m_session.key(u"Escape"_s);
    m_twin->closePopup();
}

// ---- windows and files ----

void Operator::openStartPanel()
{
    m_session.key(u"ctrl+n"_s);
    const XWindow panel = m_session.waitForWindow(
        u".*"_s, [](const XWindow& w) { return w.geometry.size() == startPanelSize; }, u"of the start panel"_s);
    expect(waitUntilActive(panel), u"The start panel opened without the keyboard"_s);
    twinStore().showStartPanel();
    m_twin->settle();
}

// Needs openStartPanel() first, because the button is looked up in the twin's open sheet.
void Operator::clickStartPanelButton(const QString& objectName)
{
    QDialog* sheet = m_twin->window().operatorView()->startPanelSheet();
    QWidget* button = sheet->findChild<QWidget*>(objectName);
    if (!button)
        throw SessionFailure{u"The start panel has no %1"_s.arg(objectName)};
    clickAt(button);
}

// Goes through the start panel like an operator. The real side counts as done when no window of
// the panel's size is left; the twin is checked by its project's name.
void Operator::loadDemo()
{
    openStartPanel();
    clickStartPanelButton(u"openDemoServiceButton"_s);
    const bool closed = waitUntil([&] {
        return !m_session.window(u".*"_s, [](const XWindow& w) { return w.geometry.size() == startPanelSize; });
    });
    if (!closed)
        throw SessionFailure{u"The start panel stayed open after Open Demo Service"_s};
    if (twinStore().project().name != ProjectTemplates::demoProject().name)
        throw SessionFailure{u"The twin did not load the demo"_s};
}

void Operator::openDisplay()
{
    click(u"displayButton"_s);
    m_session.waitForWindow(displayWindowName, {}, u"VorlaDeck Display"_s);
    // The offscreen platform activates every window it shows; the real Display never takes the keyboard.
    m_twin->window().activateWindow();
    m_twin->settle();
}

// The twin's menu bar only tells where to click. The menu itself is used in the real application
// alone, and the twin opens its Display through the window coordinator.
void Operator::openDisplayFromMenu()
{
    auto* bar = m_twin->window().menuBar();
    QAction* output = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == u"Output"_s)
            output = action;
    }
    if (!output)
        throw SessionFailure{u"The menu bar has no Output menu"_s};
    const QPoint point = bar->mapTo(&m_twin->window(), bar->actionGeometry(output).center());
    // Its first item opens the Display; the menu gives the keyboard back when it closes.
    m_session.click(operatorWindow().id, point);
    // The keys below may only go out once the menu is open: in the operator window Down queues the
    // next slide and Return goes live.
    if (!waitUntil([&] { return findPopup(u"POPUP_MENU"_s).has_value(); })) {
        keepPicture(u"menu"_s, m_session.grab(operatorWindow().geometry));
        throw SessionFailure{u"The Output menu did not open"_s};
    }
    m_session.key(u"Down"_s);
    m_session.key(u"Return"_s);
    m_session.waitForWindow(displayWindowName, {}, u"VorlaDeck Display"_s);
    m_twin->windowCoordinator().openDisplayWindow(twinStore(), AppAppearance::system);
    m_twin->window().activateWindow();
    m_twin->settle();
}

void Operator::openMonitor()
{
    click(u"monitorButton"_s);
    m_session.waitForWindow(stageWindowName, {}, u"VorlaDeck Stage"_s);
}

void Operator::openSongImport()
{
    click(u"pasteLyricsButton"_s);
    m_session.waitForWindow(u"^Paste Song Lyrics$"_s, {}, u"Paste Song Lyrics"_s);
}

// Requires the sheet to be open in the twin. The click goes to both, and only the real window's
// disappearance is waited for.
void Operator::cancelSongImport()
{
    auto* sheet = m_twin->window().findChild<QDialog*>(u"songImportSheet"_s);
    if (!sheet || !sheet->isVisible())
        throw SessionFailure{u"The twin's song import sheet is not open"_s};
    clickAt(sheet->findChild<QWidget*>(u"cancelButton"_s));
    if (!waitUntil([&] { return !m_session.window(u"^Paste Song Lyrics$"_s); }))
        throw SessionFailure{u"The song import sheet stayed open after Cancel"_s};
}

// Opens a file in the real application only; the twin's project is left as it is, so a caller that
// compares the two afterwards has to load the same project there.
void Operator::openFile(const QString& file)
{
    m_session.key(u"ctrl+o"_s);
    const XWindow panel = m_session.waitForWindow(openPanelName, {}, u"Open VorlaDeck Project"_s);
    // Typed before the panel has the keyboard, the path would land in the operator window.
    if (!waitUntilActive(panel))
        throw SessionFailure{u"The open panel never got the keyboard"_s};
    // Selecting everything first makes the typed path replace whatever the name field already
    // holds.
    m_session.key(u"ctrl+a"_s);
    m_session.type(file);
    m_session.key(u"Return"_s);
    if (!waitUntil([&] { return !m_session.window(openPanelName); }))
        throw SessionFailure{u"The open panel stayed open"_s};
}

// Saves with Ctrl+S and reads the result into m_saved. The application either writes straight to
// m_savePath or asks for a place first, and both ways are handled. A project that already belongs
// to another file would be written there, and the wait would run out.
void Operator::save()
{
    // Succeeds only with a complete JSON object, so a file that is missing, empty or half written
    // just means another round of waiting. m_saved changes on success alone.
    const auto readSaved = [this] {
        QFile file(m_savePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return false;
        m_saved = document.object();
        return true;
    };
    // The file goes first, so its return tells the save is done.
    QFile::remove(m_savePath);
    m_session.key(u"ctrl+s"_s);
    std::optional<XWindow> panel;
    // Waits for whichever comes first. With no panel the file has been read in this very loop, so
    // nothing is left to do.
    const bool answered = waitUntil([&] {
        panel = m_session.window(savePanelName);
        return panel || readSaved();
    }, 30s, 100ms);
    if (!answered)
        throw SessionFailure{u"Ctrl+S neither wrote %1 nor asked where"_s.arg(m_savePath)};
    if (!panel)
        return;
    // The file name field has the keyboard in the save panel, once the panel has it.
    if (!waitUntilActive(*panel))
        throw SessionFailure{u"The save panel never got the keyboard"_s};
    m_session.key(u"ctrl+a"_s);
    m_session.type(m_savePath);
    m_session.key(u"Return"_s);
    if (!waitUntil(readSaved, 30s))
        throw SessionFailure{u"The save panel wrote no file to %1"_s.arg(m_savePath)};
    if (!waitUntil([&] { return !m_session.window(savePanelName); }))
        throw SessionFailure{u"The save panel stayed open"_s};
}

// ---- expectations ----

void Operator::expect(bool condition, const QString& failure)
{
    if (!condition)
        m_failures.append(failure);
}

// Renders everything the Display could show, at the audience screen's size, and keeps it until the
// project changes. Rendering all slides on each poll would be slow. Positions in m_slideImages
// equal those in flattenedSlides().
void Operator::refreshCandidates()
{
    if (m_candidatesFor && *m_candidatesFor == twinStore().project())
        return;
    m_candidatesFor = twinStore().project();
    const QSize size = m_session.audienceScreen().size();
    m_slideImages.clear();
    // All candidates are brought to one pixel format, so the comparison sees only differences in
    // content.
    for (const FlattenedSlide& entry : twinStore().flattenedSlides())
        m_slideImages.append(SlideRendererView::render(entry.slide, size).convertToFormat(QImage::Format_RGB32));
    m_black = QImage(size, QImage::Format_RGB32);
    m_black.fill(Qt::black);
    HoldingScreenView holding;
    holding.resize(size);
    m_holdingScreen = holding.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Grabs the audience screen and names the candidate nearest to it, or "other" when even that one
// is not close enough. The distance is not written when there is no Display window.
Shown Operator::shownOnDisplay(double* distance)
{
    const std::optional<XWindow> display = m_session.window(displayWindowName);
    if (!display)
        return {Shown::Kind::noWindow};
    refreshCandidates();
    const QRect screen = m_session.audienceScreen();
    // Windows in front of the Display (one screen) hide parts of it; the rest must show the output.
    QList<QRect> hidden;
    for (const QRect& area : m_session.coveringAreas(display->id))
        hidden.append(area.translated(-screen.topLeft()));
    const QImage shot = m_session.grab(screen);
    Shown nearest;
    double best = std::numeric_limits<double>::max();
    const auto consider = [&](const QImage& candidate, Shown shown) {
        const double d = imageDistance(shot, candidate, hidden);
        // Only a strictly smaller distance replaces the best, so of equal pictures the first wins:
        // black, then the holding screen, then slides in order. Shows used here need slides that
        // look different.
        if (d < best) {
            best = d;
            nearest = shown;
        }
    };
    consider(m_black, {Shown::Kind::black});
    consider(m_holdingScreen, {Shown::Kind::holdingScreen});
    for (int index = 0; index < m_slideImages.size(); ++index)
        consider(m_slideImages.at(index), {Shown::Kind::slide, index});
    if (distance)
        *distance = best;
    return best < sameImage ? nearest : Shown{Shown::Kind::other};
}

// Derives the right output from the twin's store. Blackout and logo take precedence over the live
// slide; with no live slide, or one that is no longer in the show, the screen should be black.
Shown Operator::expectedOnDisplay() const
{
    const WorkspaceStore& store = m_twin->store();
    if (store.outputMode() == OutputMode::blackout)
        return {Shown::Kind::black};
    if (store.outputMode() == OutputMode::logo)
        return {Shown::Kind::holdingScreen};
    const QList<FlattenedSlide> show = store.flattenedSlides();
    for (int index = 0; index < show.size(); ++index) {
        if (show.at(index).slide.id == store.liveSlideID())
            return {Shown::Kind::slide, index};
    }
    return {Shown::Kind::black};
}

QString Operator::describe(const Shown& shown) const
{
    switch (shown.kind) {
    case Shown::Kind::slide:
        // Slides are counted from one for the reader. value() gives an empty slide for an index
        // beyond the show, so the message can still be built.
        return u"slide %1 \"%2\""_s.arg(shown.slideIndex + 1)
            .arg(m_twin->store().flattenedSlides().value(shown.slideIndex).slide.title);
    case Shown::Kind::black: return u"black"_s;
    case Shown::Kind::holdingScreen: return u"the holding screen"_s;
    case Shown::Kind::noWindow: return u"no Display window"_s;
    case Shown::Kind::other: break;
    }
    return u"something that is no slide, black or the holding screen"_s;
}

// The expectation is taken once at the start, so the twin must already have carried out the step.
// Polling gives the real application ten seconds to follow.
void Operator::expectDisplayFollowsShow(const QString& after, bool steady)
{
    const Shown expected = expectedOnDisplay();
    Shown seen;
    double distance = 0;
    // Each try stores what it saw and how far off it was, so the failure message reports the last
    // look.
    bool held = waitUntil([&] { return (seen = shownOnDisplay(&distance)) == expected; }, 10s, 100ms);
    // Keys that must not change the show: it keeps what it showed for a while.
    if (held && steady)
        held = !waitUntil([&] { return (seen = shownOnDisplay(&distance)) != expected; }, 1500ms, 100ms);
    if (held)
        return;
    keepPicture(u"display"_s, m_session.grab(m_session.audienceScreen()));
    m_failures.append(u"After %1 the Display showed %2 (distance %3), not %4"_s.arg(after, describe(seen))
                          .arg(distance, 0, 'f', 1)
                          .arg(describe(expected)));
}

// Waits for the window to appear or to vanish, depending on present, and notes a failure after 15
// seconds.
void Operator::expectWindow(const QString& namePattern, bool present, const QString& after)
{
    if (waitUntil([&] { return m_session.window(namePattern).has_value() == present; }, 15s, 100ms))
        return;
    m_failures.append(u"After %1 the window %2 was %3"_s.arg(after, namePattern, present ? u"missing"_s : u"still there"_s));
}

// Passing takes the full 1.5 seconds, since only the passage of time can show that the window did
// not close.
void Operator::expectWindowStays(const std::function<bool(const XWindow&)>& which, const QString& what, const QString& after)
{
    const bool gone = waitUntil([&] { return !m_session.window(u".*"_s, which); }, 1500ms, 100ms);
    expect(!gone, u"After %1 %2 closed"_s.arg(after, what));
}

void Operator::expectActive(const QString& namePattern, const QString& after)
{
    std::optional<quint64> active;
    const auto isActive = [&] {
        active = m_session.activeWindow();
        for (const XWindow& window : m_session.windows(namePattern)) {
            // Other windows share the operator window's name, so for that pattern the size must
            // fit as well; an active alert would otherwise pass as the operator window.
            if (active == window.id && (namePattern != operatorWindowName || isOperatorWindow(window)))
                return true;
        }
        return false;
    };
    if (waitUntil(isActive, 15s, 100ms))
        return;
    QString activeName = u"none"_s;
    if (active) {
        // The name is only wanted for the message. If the window has gone in the meantime the
        // lookup throws, and the failure is still noted, with "none" as the name.
        try {
            activeName = QString::fromUtf8(m_session.run(u"xdotool"_s, {u"getwindowname"_s, QString::number(*active)})).trimmed();
        } catch (const SessionFailure&) {
        }
    }
    m_failures.append(u"After %1 the active window was \"%2\", not %3"_s.arg(after, activeName, namePattern));
}

// Compares the name in the file read by the latest save(), so a save has to come first. A file
// without a name gives an empty one.
void Operator::expectSavedName(const QString& name, const QString& after)
{
    const QString savedName = m_saved.value(u"name"_s).toString();
    expect(savedName == name, u"After %1 the saved project is named \"%2\", not \"%3\""_s.arg(after, savedName, name));
}

// Compares the whole operator window, or just the part a given twin widget covers. It polls for
// ten seconds because the real window may still be repainting.
void Operator::expectLooksLikeTwin(const QString& after, QWidget* twinWidget)
{
    const XWindow window = operatorWindow();
    QRect area(QPoint(0, 0), window.geometry.size());
    if (twinWidget)
        area = QRect(twinWidget->mapTo(&m_twin->window(), QPoint(0, 0)), twinWidget->size());
    double distance = 0;
    const bool matches = waitUntil([&] {
        distance = imageDistance(m_session.grab(area.translated(window.geometry.topLeft())), m_twin->grab().copy(area));
        return distance < 4;
    }, 10s, 200ms);
    if (!matches) {
        keepPicture(u"real"_s, m_session.grab(area.translated(window.geometry.topLeft())));
        keepPicture(u"twin"_s, m_twin->grab().copy(area));
    }
    const QString part = twinWidget ? twinWidget->objectName() : u"operator window"_s;
    expect(matches, u"After %1 the %2 differs from its twin (distance %3)"_s.arg(after, part).arg(distance, 0, 'f', 2));
}

// Decides whether the operator window or the Display is visible where both overlap, by comparing
// the grabbed area with the twin and with the same cut-out of the live slide.
void Operator::expectOperatorInFront(const QString& after)
{
    const XWindow window = operatorWindow();
    refreshCandidates();
    const QRect onAudience = window.geometry.translated(-m_session.audienceScreen().topLeft());
    const Shown live = expectedOnDisplay();
    const QImage slide = live.kind == Shown::Kind::slide ? m_slideImages.at(live.slideIndex).copy(onAudience)
                                                         : m_black.copy(onAudience);
    double toTwin = 0;
    double toSlide = 0;
    const bool inFront = waitUntil([&] {
        const QImage shot = m_session.grab(window.geometry);
        toTwin = imageDistance(shot, m_twin->grab());
        toSlide = imageDistance(shot, slide);
        // Being nearer to the twin than to the slide is not enough, because a third picture could
        // be that as well; the fixed limit demands a real likeness.
        return toTwin < toSlide && toTwin < 8;
    }, 15s, 200ms);
    expect(inFront, u"After %1 the operator window's area showed the Display (distance %2 to the operator window, %3 to the slide)"_s
                        .arg(after)
                        .arg(toTwin, 0, 'f', 1)
                        .arg(toSlide, 0, 'f', 1));
}

// Looks once for a popup of the given type, where "POPUP_MENU" stands for
// _NET_WM_WINDOW_TYPE_POPUP_MENU. An empty type accepts any popup.
std::optional<XWindow> Operator::findPopup(const QString& type) const
{
    for (const XWindow& window : m_session.windows(u".*"_s)) {
        if (isOperatorWindow(window) || !m_session.isPopup(window.id))
            continue;
        if (type.isEmpty() || m_session.windowTypes(window.id).join(u' ').contains(u"_NET_WM_WINDOW_TYPE_"_s + type))
            return window;
    }
    return std::nullopt;
}

// Serves both directions: it waits up to ten seconds for a popup to be there or for none to be
// left.
void Operator::expectPopup(const QString& type, bool open, const QString& after)
{
    const bool seen = waitUntil([&] { return findPopup(type).has_value() == open; }, 10s, 100ms);
    expect(seen, u"After %1 %2"_s.arg(after, open ? u"no popup opened"_s : u"a popup stayed open"_s));
}
