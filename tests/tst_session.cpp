// Real sessions: the application binary under its own X server and window manager, driven with real
// keys and clicks, and judged only from outside (the saved file, the windows, screenshots of the Display).

#include "SessionSupport.h"

#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Views/DisplayOutputView.h"
#include "Views/OperatorView.h"
#include "Views/SlideRendererView.h"
#include "Windowing/MainWindow.h"

#include <QDialog>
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
    return window.geometry.width() > 100 && window.geometry.height() > 100;
}

// What the Display can show: a slide of the show, black, the holding screen, or something else.
struct Shown
{
    enum class Kind { slide, black, holdingScreen, other, noWindow } kind = Kind::other;
    int slideIndex = -1;

    bool operator==(const Shown&) const = default;
};

} // namespace

// The operator at the console: every step is an action on the real application, and the twin follows
// with the state that action should give. Expectations that fail are collected, so one run tells
// everything it saw; a step that cannot be carried out ends the row at once.
class Operator
{
public:
    explicit Operator(bool twoScreens);
    ~Operator();

    OperatorTwin& twin() { return *m_twin; }
    WorkspaceStore& twinStore() { return m_twin->store(); }
    QStringList failures() const { return m_failures; }

    // ---- steps ----
    void key(const QString& keys) const { m_session.key(keys); }
    void type(const QString& text) const { m_session.type(text); }
    // A show key: the twin's show takes the key's effect.
    void showKey(const QString& key);
    void click(const QString& objectName, int count = 1);
    void clickAt(QWidget* twinWidget, QPointF fraction = {0.5, 0.5}, int count = 1);
    void clickRow(int showIndex);
    void clickLayer(int elementIndex, int count = 1);
    void openStartPanel();
    void clickStartPanelButton(const QString& objectName);
    void loadDemo();
    void openDisplay();
    void openMonitor();
    // Saves through the save panel the first time, straight to the same file afterwards.
    void save();
    QJsonObject saved() const { return m_saved; }

    // ---- expectations ----
    void expect(bool condition, const QString& failure);
    // The Display shows what the twin's show says: the live slide, black or the holding screen.
    void expectDisplayFollowsShow(const QString& after);
    void expectWindow(const QString& namePattern, bool present, const QString& after);
    void expectActive(const QString& namePattern, const QString& after);
    void expectSavedName(const QString& name, const QString& after);
    // The twin's operator window looks like the real one: the harness aims right.
    void expectTwinMatches(const QString& after);

    XSession& session() { return m_session; }
    XWindow operatorWindow() const;

private:
    Shown shownOnDisplay(double* distance = nullptr);
    Shown expectedOnDisplay() const;
    QString describe(const Shown& shown) const;
    void refreshCandidates();

    XSession m_session;
    QTemporaryDir m_folder;
    std::unique_ptr<OperatorTwin> m_twin;
    QStringList m_failures;
    std::optional<QString> m_savePath;
    QJsonObject m_saved;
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
    m_twin = std::make_unique<OperatorTwin>();
    m_session.startApplication(QStringLiteral(VORLADECK_APP_BINARY), m_folder.filePath(u"config"_s));
}

Operator::~Operator() = default;

XWindow Operator::operatorWindow() const
{
    return m_session.waitForWindow(operatorWindowName, isOperatorWindow, u"the operator window"_s);
}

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
}

void Operator::click(const QString& objectName, int count)
{
    clickAt(m_twin->widget(objectName), {0.5, 0.5}, count);
}

void Operator::clickAt(QWidget* twinWidget, QPointF fraction, int count)
{
    const QPoint point = m_twin->pointIn(twinWidget, fraction);
    if (twinWidget->window() == &m_twin->window()) {
        m_session.click(operatorWindow().id, point, count);
        return;
    }
    const QSize size = twinWidget->window()->size();
    const XWindow window = m_session.waitForWindow(u".*"_s, [size](const XWindow& w) { return w.geometry.size() == size; },
                                                   u"of %1x%2"_s.arg(size.width()).arg(size.height()));
    m_session.click(window.id, point, count);
}

void Operator::clickRow(int showIndex)
{
    QWidget* row = m_twin->slideRow(showIndex);
    // Left of the middle, clear of the row's marker pill.
    clickAt(row, {0.3, 0.5});
    twinStore().selectSlide(twinStore().flattenedSlides().at(showIndex).slide.id, true);
}

void Operator::clickLayer(int elementIndex, int count)
{
    const QPoint point = m_twin->layerPoint(elementIndex);
    m_session.click(operatorWindow().id, point, count);
    twinStore().selectElement(twinStore().selectedSlide()->design.elements.at(elementIndex).id);
}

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
    twinStore().loadDemoProject();
    m_twin->settle();
    const bool closed = waitUntil([&] {
        return !m_session.window(u".*"_s, [](const XWindow& w) { return w.geometry.size() == startPanelSize; });
    });
    if (!closed)
        throw SessionFailure{u"The start panel stayed open after Open Demo Service"_s};
}

void Operator::openDisplay()
{
    click(u"displayButton"_s);
    m_session.waitForWindow(displayWindowName, {}, u"VorlaDeck Display"_s);
}

void Operator::openMonitor()
{
    click(u"monitorButton"_s);
    m_session.waitForWindow(stageWindowName, {}, u"VorlaDeck Stage"_s);
}

void Operator::save()
{
    const auto readSaved = [this] {
        QFile file(*m_savePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return false;
        m_saved = document.object();
        return true;
    };
    if (m_savePath) {
        // The saved file goes first, so its return tells the save is done.
        QFile::remove(*m_savePath);
        m_session.key(u"ctrl+s"_s);
        if (!waitUntil(readSaved, 30s))
            throw SessionFailure{u"Ctrl+S wrote no file to %1"_s.arg(*m_savePath)};
        return;
    }
    m_session.key(u"ctrl+s"_s);
    m_session.waitForWindow(savePanelName, {}, u"Save VorlaDeck Project"_s);
    m_savePath = m_folder.filePath(u"saved/service.vorladeck"_s);
    QDir().mkpath(m_folder.filePath(u"saved"_s));
    // The file name field has the keyboard in the save panel.
    m_session.key(u"ctrl+a"_s);
    m_session.type(*m_savePath);
    m_session.key(u"Return"_s);
    if (!waitUntil(readSaved, 30s))
        throw SessionFailure{u"The save panel wrote no file to %1"_s.arg(*m_savePath)};
    if (!waitUntil([&] { return !m_session.window(savePanelName); }))
        throw SessionFailure{u"The save panel stayed open"_s};
}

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
    if (!m_session.window(displayWindowName))
        return {Shown::Kind::noWindow};
    refreshCandidates();
    const QImage shot = m_session.grab(m_session.audienceScreen());
    Shown nearest;
    double best = std::numeric_limits<double>::max();
    const auto consider = [&](const QImage& candidate, Shown shown) {
        const double d = imageDistance(shot, candidate);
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

void Operator::expectDisplayFollowsShow(const QString& after)
{
    const Shown expected = expectedOnDisplay();
    Shown seen;
    double distance = 0;
    if (waitUntil([&] { return (seen = shownOnDisplay(&distance)) == expected; }, 15s, 100ms))
        return;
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

void Operator::expectTwinMatches(const QString& after)
{
    const XWindow window = operatorWindow();
    double distance = 0;
    const bool matches = waitUntil([&] {
        distance = imageDistance(m_session.grab(window.geometry), m_twin->grab());
        return distance < 4;
    }, 10s, 200ms);
    if (!matches) {
        keepPicture(u"real"_s, m_session.grab(window.geometry));
        keepPicture(u"twin"_s, m_twin->grab());
    }
    expect(matches, u"After %1 the operator window differs from its twin (distance %2)"_s.arg(after).arg(distance, 0, 'f', 2));
}

// ---- the scenarios ----

using Scenario = void (*)(Operator&);
Q_DECLARE_METATYPE(Scenario)

namespace {

// The show from the start panel to the Stage: the Display follows every show key.
void normalShow(Operator& op)
{
    op.loadDemo();
    op.expectTwinMatches(u"loading the demo"_s);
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
