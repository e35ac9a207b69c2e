// Real sessions: the application binary under its own X server and window manager, driven with real
// keys and clicks, and judged only from outside (the saved file, the windows, screenshots of the Display).

#include "SessionSupport.h"

#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Views/DisplayOutputView.h"
#include "Views/OperatorView.h"
#include "Views/SlideRendererView.h"
#include "Windowing/MainWindow.h"
#include "Windowing/WindowCoordinator.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString operatorWindowName = u"^VorlaDeck$"_s;
const QString displayWindowName = u"^VorlaDeck Display$"_s;
const QString stageWindowName = u"^VorlaDeck Stage$"_s;
const QString savePanelName = u"^Save VorlaDeck Project$"_s;
const QString openPanelName = u"^Open VorlaDeck Project$"_s;
const QSize startPanelSize(700, 430);

// Below this mean difference per channel a screenshot shows the candidate image.
constexpr double sameImage = 12;

// Pictures of a failure go to the folder VORLADECK_SESSION_PICTURES names, when it is set.
void keepPicture(const QString& name, const QImage& image)
{
    const QString folder = qEnvironmentVariable("VORLADECK_SESSION_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    static int counter = 0;
    image.save(u"%1/%2-%3-%4.png"_s.arg(folder, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))
                   .arg(++counter)
                   .arg(name));
}

bool isOperatorWindow(const XWindow& window)
{
    // The alert and the one-pixel leader window carry the same name; the operator window is never below 1180x760.
    return window.geometry.width() >= 1180 && window.geometry.height() >= 760;
}

// What the Display can show: a slide of the show, black, the holding screen, or something else.
struct Shown
{
    enum class Kind { slide, black, holdingScreen, other, noWindow } kind = Kind::other;
    int slideIndex = -1;

    bool operator==(const Shown&) const = default;
};

} // namespace

// The operator at the console. Every step is an action on the real application; mouse input goes at the
// same point to the twin too, and keys give the twin's store the effect they should have. Expectations
// that fail are collected, so one run tells everything it saw; a step that cannot be carried out ends
// the row at once.
class Operator
{
public:
    explicit Operator(bool twoScreens);

    OperatorTwin& twin() { return *m_twin; }
    WorkspaceStore& twinStore() { return m_twin->store(); }
    QStringList failures() const { return m_failures; }
    XSession& session() { return m_session; }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // ---- keys ----
    void key(const QString& keys) const { m_session.key(keys); }
    void type(const QString& text) const { m_session.type(text); }
    // A show key: the twin's show takes the key's effect.
    void showKey(const QString& key);
    // The show keys in a row, the Display checked after each.
    void pressShowKeys(const QStringList& keys, const QString& when);

    // ---- mouse ----
    void click(const QString& objectName, int count = 1);
    void clickAt(QWidget* twinWidget, QPointF fraction = {0.5, 0.5}, int count = 1);
    void clickRow(int showIndex);
    void clickLayer(int elementIndex, int count = 1);
    void pressLayer(int elementIndex);
    void moveBy(QPoint offset);
    void release();
    void wheelOver(QWidget* twinWidget, int notches);
    // Turns the wheel over the inspector's scroll bar until the widget is wholly in view.
    void scrollInspectorTo(const QString& objectName);
    // Escape to the open list of a combo box, in the real window and the twin.
    void closePopup();

    // ---- windows and files ----
    void openStartPanel();
    void clickStartPanelButton(const QString& objectName);
    void loadDemo();
    void openDisplay();
    // Through the Output menu, so the keyboard stays where it was.
    void openDisplayFromMenu();
    void openMonitor();
    void openSongImport();
    void cancelSongImport();
    // Ctrl+O and a file typed into the open panel.
    void openFile(const QString& path);
    // Saves to the same file every time; the save panel is used when the application asks.
    void save();
    QJsonObject saved() const { return m_saved; }
    std::optional<XWindow> alert() const;
    XWindow operatorWindow() const;

    // ---- expectations ----
    void expect(bool condition, const QString& failure);
    // The Display shows what the twin's show says: the live slide, black or the holding screen; held for
    // a while when steady, for keys that must not change it.
    void expectDisplayFollowsShow(const QString& after, bool steady = false);
    void expectWindow(const QString& namePattern, bool present, const QString& after);
    // The window stays for a while (it is not closed by what the operator just did).
    void expectWindowStays(const std::function<bool(const XWindow&)>& which, const QString& what, const QString& after);
    void expectActive(const QString& namePattern, const QString& after);
    void expectSavedName(const QString& name, const QString& after);
    // The twin's operator window, or one widget of it, looks like the real one.
    void expectLooksLikeTwin(const QString& after, QWidget* twinWidget = nullptr);
    // The operator window is in front: its area on screen looks like the twin, not like the slide.
    void expectOperatorInFront(const QString& after);
    void expectMenuPopup(bool open, const QString& after);
    // The open menu of the operator window, a popup window of its own.
    std::optional<XWindow> findMenuPopup() const;

private:
    Shown shownOnDisplay(double* distance = nullptr);
    Shown expectedOnDisplay() const;
    QString describe(const Shown& shown) const;
    void refreshCandidates();
    XWindow realWindowOf(QWidget* twinTopLevel) const;

    XSession m_session;
    QTemporaryDir m_folder;
    std::unique_ptr<OperatorTwin> m_twin;
    QStringList m_failures;
    QString m_savePath;
    QJsonObject m_saved;
    QPoint m_pointer;
    // The renderings the Display's screenshot is matched against, for the twin's project.
    std::optional<VorlaProject> m_candidatesFor;
    QList<QImage> m_slideImages;
    QImage m_black;
    QImage m_holdingScreen;
};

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
    m_twin->settle();
}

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

void Operator::clickAt(QWidget* twinWidget, QPointF fraction, int count)
{
    const QPoint point = m_twin->pointIn(twinWidget, fraction);
    m_session.click(realWindowOf(twinWidget->window()).id, point, count);
    m_twin->click(twinWidget->window(), point, count);
    if (twinWidget->window() == &m_twin->window())
        m_pointer = point;
}

void Operator::clickRow(int showIndex)
{
    // Left of the middle, clear of the row's marker pill.
    clickAt(m_twin->slideRow(showIndex), {0.3, 0.5});
}

void Operator::clickLayer(int elementIndex, int count)
{
    const QPoint point = m_twin->layerPoint(elementIndex);
    m_session.click(operatorWindow().id, point, count);
    m_twin->click(&m_twin->window(), point, count);
    m_pointer = point;
}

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
        m_pointer = start + offset * step / 4;
        m_session.moveTo(window, m_pointer);
        m_twin->moveTo(m_pointer);
    }
}

void Operator::release()
{
    m_session.release();
    m_twin->release(m_pointer);
}

void Operator::wheelOver(QWidget* twinWidget, int notches)
{
    m_pointer = m_twin->pointIn(twinWidget);
    m_session.wheel(operatorWindow().id, m_pointer, notches);
    m_twin->wheel(m_pointer, notches);
}

void Operator::scrollInspectorTo(const QString& objectName)
{
    auto* scroll = qobject_cast<QScrollArea*>(m_twin->widget(u"inspectorScroll"_s));
    QWidget* target = m_twin->widget(objectName);
    QScrollBar* bar = scroll->verticalScrollBar();
    for (int turn = 0; turn < 40; ++turn) {
        m_twin->settle();
        const QRect shown(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
        if (scroll->viewport()->rect().contains(shown))
            break;
        if (!bar->isVisible())
            throw SessionFailure{u"%1 lies outside the inspector, which cannot scroll"_s.arg(objectName)};
        wheelOver(bar, shown.top() < 0 ? -1 : 1);
    }
    // The aim below the fold holds only while the real inspector scrolled as the twin did.
    const XWindow window = operatorWindow();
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
    m_session.waitForWindow(u".*"_s, [](const XWindow& w) { return w.geometry.size() == startPanelSize; },
                            u"of the start panel"_s);
    twinStore().showStartPanel();
    m_twin->settle();
}

void Operator::clickStartPanelButton(const QString& objectName)
{
    QDialog* sheet = m_twin->window().operatorView()->startPanelSheet();
    QWidget* button = sheet->findChild<QWidget*>(objectName);
    if (!button)
        throw SessionFailure{u"The start panel has no %1"_s.arg(objectName)};
    clickAt(button);
}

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
}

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
    if (!waitUntil([&] { return findMenuPopup().has_value(); })) {
        keepPicture(u"menu"_s, m_session.grab(operatorWindow().geometry));
        throw SessionFailure{u"The Output menu did not open"_s};
    }
    m_session.key(u"Down"_s);
    m_session.key(u"Return"_s);
    m_session.waitForWindow(displayWindowName, {}, u"VorlaDeck Display"_s);
    m_twin->windowCoordinator().openDisplayWindow(twinStore(), AppAppearance::system);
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

void Operator::cancelSongImport()
{
    auto* sheet = m_twin->window().findChild<QDialog*>(u"songImportSheet"_s);
    if (!sheet || !sheet->isVisible())
        throw SessionFailure{u"The twin's song import sheet is not open"_s};
    clickAt(sheet->findChild<QWidget*>(u"cancelButton"_s));
    if (!waitUntil([&] { return !m_session.window(u"^Paste Song Lyrics$"_s); }))
        throw SessionFailure{u"The song import sheet stayed open after Cancel"_s};
}

void Operator::openFile(const QString& file)
{
    m_session.key(u"ctrl+o"_s);
    m_session.waitForWindow(openPanelName, {}, u"Open VorlaDeck Project"_s);
    m_session.key(u"ctrl+a"_s);
    m_session.type(file);
    m_session.key(u"Return"_s);
    if (!waitUntil([&] { return !m_session.window(openPanelName); }))
        throw SessionFailure{u"The open panel stayed open"_s};
}

void Operator::save()
{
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
    bool panel = false;
    const bool answered = waitUntil([&] {
        panel = m_session.window(savePanelName).has_value();
        return panel || readSaved();
    }, 30s, 100ms);
    if (!answered)
        throw SessionFailure{u"Ctrl+S neither wrote %1 nor asked where"_s.arg(m_savePath)};
    if (!panel)
        return;
    // The file name field has the keyboard in the save panel.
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

void Operator::refreshCandidates()
{
    if (m_candidatesFor && *m_candidatesFor == twinStore().project())
        return;
    m_candidatesFor = twinStore().project();
    const QSize size = m_session.audienceScreen().size();
    m_slideImages.clear();
    for (const FlattenedSlide& entry : twinStore().flattenedSlides())
        m_slideImages.append(SlideRendererView::render(entry.slide, size).convertToFormat(QImage::Format_RGB32));
    m_black = QImage(size, QImage::Format_RGB32);
    m_black.fill(Qt::black);
    HoldingScreenView holding;
    holding.resize(size);
    m_holdingScreen = holding.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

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
        return u"slide %1 \"%2\""_s.arg(shown.slideIndex + 1)
            .arg(m_twin->store().flattenedSlides().value(shown.slideIndex).slide.title);
    case Shown::Kind::black: return u"black"_s;
    case Shown::Kind::holdingScreen: return u"the holding screen"_s;
    case Shown::Kind::noWindow: return u"no Display window"_s;
    case Shown::Kind::other: break;
    }
    return u"something that is no slide, black or the holding screen"_s;
}

void Operator::expectDisplayFollowsShow(const QString& after, bool steady)
{
    const Shown expected = expectedOnDisplay();
    Shown seen;
    double distance = 0;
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

void Operator::expectWindow(const QString& namePattern, bool present, const QString& after)
{
    if (waitUntil([&] { return m_session.window(namePattern).has_value() == present; }, 15s, 100ms))
        return;
    m_failures.append(u"After %1 the window %2 was %3"_s.arg(after, namePattern, present ? u"missing"_s : u"still there"_s));
}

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
            if (active == window.id && (namePattern != operatorWindowName || isOperatorWindow(window)))
                return true;
        }
        return false;
    };
    if (waitUntil(isActive, 15s, 100ms))
        return;
    QString activeName = u"none"_s;
    if (active) {
        try {
            activeName = QString::fromUtf8(m_session.run(u"xdotool"_s, {u"getwindowname"_s, QString::number(*active)})).trimmed();
        } catch (const SessionFailure&) {
        }
    }
    m_failures.append(u"After %1 the active window was \"%2\", not %3"_s.arg(after, activeName, namePattern));
}

void Operator::expectSavedName(const QString& name, const QString& after)
{
    const QString savedName = m_saved.value(u"name"_s).toString();
    expect(savedName == name, u"After %1 the saved project is named \"%2\", not \"%3\""_s.arg(after, savedName, name));
}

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
        return toTwin < toSlide && toTwin < 8;
    }, 15s, 200ms);
    expect(inFront, u"After %1 the operator window's area showed the Display (distance %2 to the operator window, %3 to the slide)"_s
                        .arg(after)
                        .arg(toTwin, 0, 'f', 1)
                        .arg(toSlide, 0, 'f', 1));
}

std::optional<XWindow> Operator::findMenuPopup() const
{
    for (const XWindow& window : m_session.windows(operatorWindowName)) {
        if (!isOperatorWindow(window) && m_session.windowTypes(window.id).join(u' ').contains(u"POPUP_MENU"_s))
            return window;
    }
    return std::nullopt;
}

void Operator::expectMenuPopup(bool open, const QString& after)
{
    const bool seen = waitUntil([&] { return findMenuPopup().has_value() == open; }, open ? 10s : 5s, 100ms);
    expect(seen, u"After %1 %2"_s.arg(after, open ? u"no menu opened"_s : u"a menu stayed open"_s));
}

// ---- the scenarios ----

using Scenario = std::function<void(Operator&)>;
Q_DECLARE_METATYPE(Scenario)

namespace {

const QStringList showKeys = {u"space"_s, u"Right"_s, u"b"_s, u"l"_s};

// Where two saved values differ, as paths with the old and the new value.
QStringList jsonDifferences(const QJsonValue& was, const QJsonValue& now, const QString& path)
{
    if (was == now)
        return {};
    QStringList differences;
    if (was.isObject() && now.isObject()) {
        const QJsonObject a = was.toObject();
        const QJsonObject b = now.toObject();
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys))
            differences += jsonDifferences(a.value(key), b.value(key), path + u'.' + key);
        return differences;
    }
    if (was.isArray() && now.isArray() && was.toArray().size() == now.toArray().size()) {
        for (qsizetype index = 0; index < was.toArray().size(); ++index)
            differences += jsonDifferences(was.toArray().at(index), now.toArray().at(index), u"%1[%2]"_s.arg(path).arg(index));
        return differences;
    }
    const auto shown = [](const QJsonValue& value) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    return {u"%1 %2 -> %3"_s.arg(path, shown(was), shown(now))};
}

QJsonArray savedSlides(const QJsonObject& project)
{
    QJsonArray slides;
    for (const QJsonValue& item : project.value(u"serviceItems"_s).toArray()) {
        for (const QJsonValue& slide : item.toObject().value(u"slides"_s).toArray())
            slides.append(slide);
    }
    return slides;
}

QJsonObject savedSlide(const QJsonObject& project, int showIndex)
{
    return savedSlides(project).at(showIndex).toObject();
}

QJsonArray savedLayers(const QJsonObject& project, int showIndex)
{
    return savedSlide(project, showIndex).value(u"design"_s).toObject().value(u"elements"_s).toArray();
}

QJsonObject savedLayer(const QJsonObject& project, int showIndex, const QString& id)
{
    for (const QJsonValue& layer : savedLayers(project, showIndex)) {
        if (layer.toObject().value(u"id"_s).toString() == id)
            return layer.toObject();
    }
    return {};
}

QString frameText(const QJsonObject& layer)
{
    const QJsonObject f = layer.value(u"frame"_s).toObject();
    return u"%1,%2 %3x%4"_s.arg(f.value(u"x"_s).toDouble()).arg(f.value(u"y"_s).toDouble())
        .arg(f.value(u"width"_s).toDouble())
        .arg(f.value(u"height"_s).toDouble());
}

// The demo's slide ids are new on every load; the saved file tells the real ones by place.
QString savedLayerID(const QJsonObject& project, int showIndex, int elementIndex)
{
    return savedLayers(project, showIndex).at(elementIndex).toObject().value(u"id"_s).toString();
}

// The show from the start panel to the Stage: the Display follows every show key.
void normalShow(Operator& op)
{
    op.loadDemo();
    op.expectLooksLikeTwin(u"loading the demo"_s);
    op.openDisplay();
    op.expectDisplayFollowsShow(u"opening the Display"_s);
    op.clickRow(2);
    op.showKey(u"space"_s);
    op.expectDisplayFollowsShow(u"a click on row 3 and Space"_s);
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"Right"_s);
    op.showKey(u"b"_s);
    op.expectDisplayFollowsShow(u"b"_s);
    op.showKey(u"b"_s);
    op.expectDisplayFollowsShow(u"b again"_s);
    op.showKey(u"l"_s);
    op.expectDisplayFollowsShow(u"l"_s);
    op.showKey(u"l"_s);
    op.expectDisplayFollowsShow(u"l again"_s);
    op.openMonitor();
    op.click(u"displayButton"_s);
    op.expectWindow(displayWindowName, false, u"the Display button again"_s);
    op.expectWindow(stageWindowName, true, u"the Display button again"_s);
}

// The show keys reach the show at launch and after every sheet and alert, never the project name.
void showKeysAfterSheets(Operator& op)
{
    const QString untitled = ProjectTemplates::newBlankProject().name;
    op.openDisplayFromMenu();
    op.pressShowKeys(showKeys, u"at launch"_s);
    op.expectLooksLikeTwin(u"the show keys at launch"_s, op.twin().widget(u"outputBadge"_s));
    op.save();
    op.expectSavedName(untitled, u"the show keys at launch"_s);

    op.loadDemo();
    op.pressShowKeys(showKeys, u"after loading the demo"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after loading the demo"_s);

    op.openSongImport();
    op.cancelSongImport();
    op.pressShowKeys(showKeys, u"after cancelling the song import"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after cancelling the song import"_s);

    const QString broken = op.path(u"broken.vorladeck"_s);
    QFile file(broken);
    if (!file.open(QIODevice::WriteOnly) || file.write("not json") < 0)
        throw SessionFailure{u"Could not write %1"_s.arg(broken)};
    file.close();
    op.openFile(broken);
    if (!waitUntil([&] { return op.alert().has_value(); }))
        throw SessionFailure{u"Opening a broken file showed no alert"_s};
    op.key(u"Return"_s);
    if (!waitUntil([&] { return !op.alert().has_value(); }))
        throw SessionFailure{u"Return did not close the alert"_s};
    op.pressShowKeys(showKeys, u"after closing the alert"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after closing the alert"_s);
}

// The Stage window takes the keyboard when it opens, and the show keys still run the show from there.
void stageKeepsShowKeys(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.clickRow(1);
    op.showKey(u"space"_s);
    op.expectDisplayFollowsShow(u"a click on row 2 and Space"_s);
    op.openMonitor();
    op.expectActive(stageWindowName, u"opening the Monitor"_s);
    op.pressShowKeys({u"Right"_s, u"b"_s, u"b"_s, u"l"_s}, u"in the Stage window"_s);
}

// Keys pressed in the start panel neither close it nor replace the project; Escape closes it.
void startPanelKeepsProject(Operator& op)
{
    const QString name = u"Evening Service"_s;
    op.loadDemo();
    op.click(u"projectNameField"_s);
    op.key(u"ctrl+a"_s);
    op.type(name);
    op.twinStore().updateProjectName(name);
    // A click on the canvas beside the slide leaves the field.
    op.clickAt(op.twin().widget(u"canvasArea"_s), {0.5, 0.02});
    op.save();
    op.expectSavedName(name, u"renaming the project"_s);
    op.openStartPanel();
    const auto isStartPanel = [](const XWindow& w) { return w.geometry.size() == startPanelSize; };
    op.key(u"space"_s);
    op.expectWindowStays(isStartPanel, u"the start panel"_s, u"Space in the start panel"_s);
    op.key(u"Return"_s);
    op.expectWindowStays(isStartPanel, u"the start panel"_s, u"Return in the start panel"_s);
    op.key(u"Escape"_s);
    if (!waitUntil([&] { return !op.session().window(u".*"_s, isStartPanel); }))
        throw SessionFailure{u"Escape did not close the start panel"_s};
    op.twinStore().setIsStartPanelPresented(false);
    op.save();
    op.expectSavedName(name, u"Space and Return in the start panel"_s);
    QStringList titles;
    for (const QJsonValue& slide : savedSlides(op.saved()))
        titles.append(slide.toObject().value(u"title"_s).toString());
    QStringList expected;
    for (const FlattenedSlide& entry : op.twinStore().flattenedSlides())
        expected.append(entry.slide.title);
    op.expect(titles == expected, u"The saved slides are [%1], not the demo's [%2]"_s.arg(titles.join(u", "_s), expected.join(u", "_s)));
}

// On one screen the Display covers everything; the show keys keep working and Alt+Tab brings the console back.
void oneScreen(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.expectDisplayFollowsShow(u"opening the Display"_s);
    const XWindow display = op.session().waitForWindow(displayWindowName);
    op.session().click(display.id, QPoint(display.geometry.width() / 2, display.geometry.height() / 2));
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"a click on the Display and Right"_s);
    op.key(u"alt+Tab"_s);
    op.expectActive(operatorWindowName, u"Alt+Tab"_s);
    op.expectOperatorInFront(u"Alt+Tab"_s);
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"Alt+Tab and Right"_s);
    op.expectLooksLikeTwin(u"Alt+Tab and Right"_s, op.twin().widget(u"livePreviewRenderer"_s));
}

// Alt gives the keyboard to the menu bar: arrows and Return walk the menus and leave the show alone.
void menuBarKeyboard(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.clickRow(1);
    op.expectDisplayFollowsShow(u"a click on row 2"_s);
    QWidget* bar = op.twin().window().menuBar();
    const XWindow window = op.operatorWindow();
    const QRect barArea(bar->mapTo(&op.twin().window(), QPoint(0, 0)), bar->size());
    const QImage before = op.session().grab(barArea.translated(window.geometry.topLeft()));
    op.key(u"alt"_s);
    const bool highlighted = waitUntil([&] {
        return imageDistance(op.session().grab(barArea.translated(window.geometry.topLeft())), before) > 0.05;
    }, 5s, 100ms);
    op.expect(highlighted, u"Alt did not highlight the menu bar"_s);
    op.key(u"Right"_s);
    op.expectDisplayFollowsShow(u"Alt and Right"_s, true);
    op.key(u"Down"_s);
    op.expectMenuPopup(true, u"Alt, Right and Down"_s);
    op.expectDisplayFollowsShow(u"Alt, Right and Down"_s, true);
    op.key(u"Return"_s);
    op.expectDisplayFollowsShow(u"Alt, Right, Down and Return"_s, true);
    op.key(u"Escape"_s);
    op.key(u"Escape"_s);
    op.expectMenuPopup(false, u"Escape Escape"_s);
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"leaving the menus and Right"_s);
}

// The wheel over a control the operator did not click scrolls past it; over a clicked control it works.
void wheelOverControls(Operator& op)
{
    const int slide = 2;
    op.loadDemo();
    op.clickRow(slide);
    op.clickLayer(op.twin().firstTextLayer());
    op.save();
    const QJsonArray before = op.saved().value(u"serviceItems"_s).toArray();
    QStringList controls = {u"templatePicker"_s, u"backgroundTypePicker"_s};
    if (op.twinStore().selectedSlide()->design.background.kind == SlideBackgroundKind::gradient)
        controls << u"gradientDirectionPicker"_s;
    controls << u"dimSlider"_s << u"fontPicker"_s << u"weightPicker"_s << u"opacitySlider"_s << u"lineHeightSlider"_s
             << u"trackingSlider"_s;
    for (const QString& control : std::as_const(controls)) {
        op.scrollInspectorTo(control);
        op.wheelOver(op.twin().widget(control), 3);
        op.wheelOver(op.twin().widget(control), -2);
    }
    op.save();
    const QJsonArray after = op.saved().value(u"serviceItems"_s).toArray();
    QStringList differences = jsonDifferences(before, after, u"serviceItems"_s);
    if (differences.size() > 6)
        differences = differences.mid(0, 6) << u"and %1 more"_s.arg(differences.size() - 6);
    op.expect(after == before, u"The wheel over controls nobody clicked changed the saved service: %1"_s.arg(
                                   differences.join(u"; "_s)));

    // A click gives the picker the wheel: its list opens, Escape closes it, and the wheel then changes the type.
    const QString kindBefore = savedSlide(op.saved(), slide).value(u"design"_s).toObject().value(u"background"_s)
                                   .toObject().value(u"kind"_s).toString();
    op.scrollInspectorTo(u"backgroundTypePicker"_s);
    op.click(u"backgroundTypePicker"_s);
    op.closePopup();
    op.wheelOver(op.twin().widget(u"backgroundTypePicker"_s), 1);
    op.save();
    const QString kindAfter = savedSlide(op.saved(), slide).value(u"design"_s).toObject().value(u"background"_s)
                                  .toObject().value(u"kind"_s).toString();
    op.expect(kindAfter != kindBefore, u"The wheel over the clicked Type picker left the background %1"_s.arg(kindAfter));
}

// Letters typed into the canvas's text editor stay in the layer's text after a click on the inspector.
void inlineEditorKeepsLetters(Operator& op, const std::function<QWidget*(Operator&, const QString& layerName)>& target,
                              QPointF where)
{
    op.loadDemo();
    op.openDisplay();
    const int layer = op.twin().firstTextLayer();
    const SlideElement element = op.twinStore().selectedSlide()->design.elements.at(layer);
    op.clickLayer(layer, 2);
    op.type(u"xyz"_s);
    op.clickAt(target(op, element.name), where);
    op.type(u"qbr"_s);
    op.twinStore().updateSelectedElement([&](SlideElement& edited) {
        if (edited.id == element.id && edited.text)
            edited.text->text = element.text->text + u"xyzqbr"_s;
    });
    op.expectDisplayFollowsShow(u"typing into the canvas editor"_s);
    op.save();
    const QString text = savedLayers(op.saved(), 0).at(layer).toObject().value(u"text"_s).toObject().value(u"text"_s).toString();
    op.expect(text.contains(u"xyz"_s) && text.contains(u"qbr"_s),
              u"The layer's saved text is \"%1\", without all of \"xyz\" and \"qbr\""_s.arg(text));
}

// A layer drag in progress while the show steps on leaves the new slide's layers where they were.
void dragDuringSlideStep(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.save();
    const QJsonArray before = savedLayers(op.saved(), 1);
    op.pressLayer(op.twin().firstTextLayer());
    op.moveBy({6, 4});
    op.moveBy({12, 8});
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"Right during a drag"_s);
    op.moveBy({40, 30});
    op.moveBy({60, 40});
    op.release();
    op.save();
    const QJsonArray after = savedLayers(op.saved(), 1);
    for (int index = 0; index < before.size(); ++index) {
        const QJsonObject was = before.at(index).toObject();
        const QJsonObject now = after.at(index).toObject();
        op.expect(was.value(u"frame"_s) == now.value(u"frame"_s),
                  u"Layer \"%1\" of the new live slide moved from %2 to %3"_s.arg(was.value(u"name"_s).toString(),
                                                                                 frameText(was), frameText(now)));
    }
}

enum class Gesture { click, drag, doubleClick };

// A frame field being typed into loses the keyboard to the canvas: the number goes to its own layer or
// nowhere, never to the layer clicked next, and the show keys work again.
void frameFieldLosesKeys(Operator& op, Gesture gesture, bool returnAfter)
{
    op.loadDemo();
    op.openDisplay();
    const Slide slide = *op.twinStore().selectedSlide();
    const int a = op.twin().firstTextLayer();
    int b = -1;
    for (int index = 0; index < slide.design.elements.size(); ++index) {
        const SlideElement& element = slide.design.elements.at(index);
        // A layer without text, so a double click opens no editor that would keep the keys.
        if (!element.text && !element.locked && element.visible && index != a)
            b = index;
    }
    if (b < 0)
        throw SessionFailure{u"The first slide has no second layer without text"_s};
    op.save();
    const QString aID = savedLayerID(op.saved(), 0, a);
    const QString bID = savedLayerID(op.saved(), 0, b);
    const QJsonObject aBefore = savedLayer(op.saved(), 0, aID);
    op.clickLayer(a);
    op.scrollInspectorTo(u"frameXField"_s);
    op.click(u"frameXField"_s);
    op.key(u"ctrl+a"_s);
    op.type(u"123"_s);
    switch (gesture) {
    case Gesture::click: op.clickLayer(b); break;
    case Gesture::doubleClick: op.clickLayer(b, 2); break;
    case Gesture::drag:
        op.pressLayer(b);
        op.moveBy({30, 24});
        op.release();
        break;
    }
    if (returnAfter)
        op.showKey(u"Return"_s);
    op.save();
    // The twin got the same mouse input but no typed number: its layer B is where B belongs.
    const SlideElement twinB = op.twinStore().project().serviceItems.first().slides.first().design.elements.at(b);
    const QJsonObject bAfter = savedLayer(op.saved(), 0, bID);
    const QJsonObject frame = bAfter.value(u"frame"_s).toObject();
    const bool bRight = std::abs(frame.value(u"x"_s).toDouble() - twinB.frame.x) < 0.6
        && std::abs(frame.value(u"y"_s).toDouble() - twinB.frame.y) < 0.6
        && std::abs(frame.value(u"width"_s).toDouble() - twinB.frame.width) < 0.6
        && std::abs(frame.value(u"height"_s).toDouble() - twinB.frame.height) < 0.6;
    op.expect(bRight, u"Layer \"%1\" is at %2, not at %3,%4 %5x%6"_s.arg(bAfter.value(u"name"_s).toString(), frameText(bAfter))
                          .arg(twinB.frame.x)
                          .arg(twinB.frame.y)
                          .arg(twinB.frame.width)
                          .arg(twinB.frame.height));
    const double aX = savedLayer(op.saved(), 0, aID).value(u"frame"_s).toObject().value(u"x"_s).toDouble();
    const double aOld = aBefore.value(u"frame"_s).toObject().value(u"x"_s).toDouble();
    op.expect(aX == 123 || aX == aOld, u"Layer \"%1\" has x %2, neither 123 nor its old %3"_s.arg(aBefore.value(u"name"_s).toString())
                                           .arg(aX)
                                           .arg(aOld));
    op.pressShowKeys({u"Right"_s, u"space"_s, u"b"_s}, u"after leaving the X field"_s);
}

} // namespace

class Tst_session : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operatorSession_data();
    void operatorSession();
};

void Tst_session::initTestCase()
{
    QSettings(u"VorlaDeck"_s, u"VorlaDeck"_s).clear();
    prepareApplication();
}

void Tst_session::operatorSession_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<bool>("twoScreens");
    QTest::newRow("normal show") << Scenario(normalShow) << true;
    QTest::newRow("show keys after sheets") << Scenario(showKeysAfterSheets) << true;
    QTest::newRow("stage keeps show keys") << Scenario(stageKeepsShowKeys) << true;
    QTest::newRow("start panel keeps project") << Scenario(startPanelKeepsProject) << true;
    QTest::newRow("one screen") << Scenario(oneScreen) << false;
    QTest::newRow("menu bar keyboard") << Scenario(menuBarKeyboard) << true;
    QTest::newRow("wheel over controls") << Scenario(wheelOverControls) << true;

    struct EditorTarget
    {
        const char* name;
        std::function<QWidget*(Operator&, const QString&)> widget;
        QPointF where;
    };
    const QList<EditorTarget> editorTargets = {
        {"layer row", [](Operator& op, const QString& name) { return op.twin().layerRow(name); }, {0.5, 0.5}},
        // The Slide block's margin below its last row, clear of every control.
        {"block background", [](Operator& op, const QString&) { return op.twin().widget(u"slideTitleField"_s)->parentWidget(); },
         {0.5, 0.97}},
        {"Layers label", [](Operator& op, const QString&) { return op.twin().label(u"Layers"_s); }, {0.5, 0.5}},
    };
    for (const EditorTarget& target : editorTargets) {
        QTest::newRow(qPrintable(u"inline editor, click on %1"_s.arg(QString::fromLatin1(target.name))))
            << Scenario([target](Operator& op) { inlineEditorKeepsLetters(op, target.widget, target.where); }) << true;
    }

    QTest::newRow("drag during slide step") << Scenario(dragDuringSlideStep) << true;

    const QList<std::pair<const char*, Gesture>> gestures = {
        {"click", Gesture::click}, {"drag", Gesture::drag}, {"double-click", Gesture::doubleClick}};
    for (const auto& [name, gesture] : gestures) {
        for (const bool returnAfter : {true, false}) {
            QTest::newRow(qPrintable(u"frame field, %1 on another layer%2"_s.arg(QString::fromLatin1(name),
                                                                                returnAfter ? u", Return"_s : QString())))
                << Scenario([gesture, returnAfter](Operator& op) { frameFieldLosesKeys(op, gesture, returnAfter); }) << true;
        }
    }
}

void Tst_session::operatorSession()
{
    QFETCH(Scenario, scenario);
    QFETCH(bool, twoScreens);
    std::unique_ptr<Operator> op;
    std::optional<QString> stopped;
    try {
        op = std::make_unique<Operator>(twoScreens);
        scenario(*op);
    } catch (const SessionFailure& failure) {
        stopped = failure.message;
    }
    QStringList failures = op ? op->failures() : QStringList();
    if (stopped)
        failures.append(u"Stopped: "_s + *stopped);
    else if (!op->session().isApplicationRunning())
        failures.append(u"The application was no longer running at the end"_s);
    const QString output = op ? op->session().applicationOutput().trimmed() : QString();
    op.reset();
    if (!failures.isEmpty()) {
        if (!output.isEmpty())
            qInfo().noquote() << "Application output:" << output;
        QFAIL(qPrintable(failures.join(u"\n   "_s)));
    }
}

QTEST_MAIN(Tst_session)
#include "tst_session.moc"
