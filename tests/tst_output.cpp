/*
 * Exercises the output side of the program with Qt Test: the stage view, the display view, the
 * holding screen and the coordinator that puts them in windows. View tests build a small project
 * with the helpers, wrap it in a store, attach a view and change the store, then read labels by
 * object name or pixels from a grabbed image. Window tests drive the coordinator and count its
 * changed signals. The store is declared before the view or coordinator that uses it, so it is
 * destroyed after them. A cleanup step after each run resets the application-wide appearance and
 * frees closed windows.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"
#include "Output/DisplayOutputView.h"
#include "Rendering/SlideRendererView.h"
#include "Output/StageOutputView.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

using StoreSetup = std::function<void(WorkspaceStore&)>;
// Makes the types usable as columns of a test data table; a StoreSetup column lets a row carry the
// code that prepares the store.
Q_DECLARE_METATYPE(StoreSetup)
Q_DECLARE_METATYPE(VorlaProject)
Q_DECLARE_METATYPE(OutputMode)
Q_DECLARE_METATYPE(AppAppearance)

namespace {

// sections x perSection slides titled "Slide n" with the body "Body n", sections "Section 1", ...
VorlaProject showProject(int sections, int perSection)
{
    // The slide number runs on across sections while each slide's order restarts at 0. With 3
    // sections of 4, Section 2 holds slides 5 to 8.
    VorlaProject project = ProjectTemplates::newBlankProject();
    int number = 0;
    for (int s = 0; s < sections; ++s) {
        // The id is random on each call, so tests look ids up by position and never write them
        // down.
        ServiceItem item{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), u"Section %1"_s.arg(s + 1),
                         ServiceItemType::song, s, std::nullopt, {}};
        for (int i = 0; i < perSection; ++i) {
            ++number;
            item.slides.append(
                ProjectTemplates::slide(u"Slide %1"_s.arg(number), u"Body %1"_s.arg(number), i, u"centerLyric"_s));
        }
        project.serviceItems.append(item);
    }
    return project;
}

// One slide with its layers hidden, so the body stays as given, on a plain background.
VorlaProject plainSlideProject(const QString& title, const QString& body, const QColor& background = Qt::red)
{
    VorlaProject project = showProject(1, 1);
    // A reference into the project's own lists, so the edits below land in the returned value.
    Slide& slide = project.serviceItems[0].slides[0];
    slide.title = title;
    slide.body = body;
    for (SlideElement& element : slide.design.elements)
        element.visible = false;
    // Kind and colour are set together, so the colour counts whatever background the template
    // brought along.
    slide.design.background.kind = SlideBackgroundKind::solid;
    slide.design.background.solidColor = RGBAColor::fromColor(background);
    return project;
}

// The position counts from 0 across all sections and must lie within the show, as at() has no
// fallback for an index out of range.
QString slideIDAt(const WorkspaceStore& store, qsizetype position)
{
    return store.flattenedSlides().at(position).id();
}

// Returns a setup to be run later, because a data table is built before the store exists. The id
// is looked up only when the setup runs. goLiveAt(2) makes the third slide live and leaves it
// selected.
StoreSetup goLiveAt(qsizetype position)
{
    return [position](WorkspaceStore& store) {
        store.selectSlide(slideIDAt(store, position), true);
        store.goLive();
    };
}

// Searches all levels below the parent for the type and the object name. A missing child ends the
// whole program, since QVERIFY returns without a value and so cannot be used in a function that
// has a result; callers may use the pointer unchecked.
template <typename T> T* child(const QWidget& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("missing child %s", qPrintable(name));
    return found;
}

QString labelText(const QWidget& view, const QString& name)
{
    return child<QLabel>(view, name)->text();
}

QString previewTitle(const QWidget& view, const QString& name)
{
    const std::optional<Slide>& slide = child<SlideRendererView>(view, name)->slide();
    return slide ? slide->title : u"<none>"_s;
}

// Allows slight rendering differences: (7, 7, 7) still counts as black, (8, 0, 0) does not.
bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8;
}

// Compares channel by channel, not by overall distance. With the default tolerance, a channel
// expected at 200 may read 190 to 210.
bool isNear(QRgb pixel, const QColor& color, int tolerance = 10)
{
    return qAbs(qRed(pixel) - color.red()) <= tolerance && qAbs(qGreen(pixel) - color.green()) <= tolerance
        && qAbs(qBlue(pixel) - color.blue()) <= tolerance;
}

// Samples every seventh pixel in both directions, which keeps a 1600 x 1000 image to 229 x 143
// reads. A lit area of at least 7 x 7 pixels always covers one of the samples.
bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (!isBlack(image.pixel(x, y)))
                return false;
    return true;
}

// Tests with exact two-screen coordinates ask this first and fall back to the primary screen's
// geometry otherwise.
bool twoScreens()
{
    return QGuiApplication::screens().size() >= 2;
}

// Deletes now what deleteLater() has scheduled. A plain processEvents() in a test body leaves
// deferred deletes waiting, so they are sent by type; the null receiver means every object.
void deletePendingWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot with the suffix _data
// fills a table, and the test of the same name then runs once per row. cleanup() is no test
// itself; it runs after each of these runs.
class Tst_output : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void stageTexts_data();
    void stageTexts();
    void stageBadgeColour_data();
    void stageBadgeColour();
    void stageFollowsStore();
    void stageHeaderFollowsEdits();
    void stageLayoutSizes_data();
    void stageLayoutSizes();
    void stageShowsTitlesAsWritten_data();
    void stageShowsTitlesAsWritten();
    void clockText_data();
    void clockText();
    void clockShowsNoPatternLetter();
    void clockRedrawsOnTick();
    void clockTickRepaintsOnlyTheClock();

    void displayModes_data();
    void displayModes();
    void displayRepaintsOnlyWhenItsDrawingChanges_data();
    void displayRepaintsOnlyWhenItsDrawingChanges();
    void holdingScreenKeepsItsSize_data();
    void holdingScreenKeepsItsSize();

    void displayWindowCoversItsScreen();
    void stageWindowAtItsPlace();
    void openTwiceFrontsTheWindow_data();
    void openTwiceFrontsTheWindow();
    void toggleOpensThenCloses_data();
    void toggleOpensThenCloses();
    void closedByHandIsForgotten_data();
    void closedByHandIsForgotten();
    void closeWithoutWindow();
    void noScreenOpensNoWindow();
    void appearanceReachesWindowsAndApplication();
    void coordinatorDeletesItsWindows();

private:
    // A member, so it outlives every store that the tests build on it.
    FakePanels m_panels;
};

// Runs after a failed test too, so a dark palette or a window left waiting for deletion does not
// carry over into the next one.
void Tst_output::cleanup()
{
    applyAppearance(AppAppearance::system);
    deletePendingWindows();
}

// Each row streams its values in the order of these columns. The next panel has two sources:
// nextTitle names the queued slide, while nextText and nextPreview show the slide after the live
// one. With the third slide live and still queued, the title reads "Slide 3" above "Body 4".
void Tst_output::stageTexts_data()
{
    QTest::addColumn<VorlaProject>("project");
    QTest::addColumn<StoreSetup>("setup");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("currentPreview");
    QTest::addColumn<QString>("nextTitle");
    QTest::addColumn<QString>("nextText");
    QTest::addColumn<QString>("nextPreview");

    // Section 1 holds slides 1 to 4, Section 2 slides 5 to 8 and Section 3 slides 9 to 12.
    const VorlaProject twelve = showProject(3, 4);
    const StoreSetup nothing = [](WorkspaceStore&) {};
    const StoreSetup thirdLive = goLiveAt(2);

    // With no slides every field needs its own placeholder, except the next title, which stays
    // empty.
    QTest::newRow("project without slides")
        << ProjectTemplates::newBlankProject() << nothing << u"LIVE"_s << u"No Section"_s << u"0 / 0"_s
        << u"No live slide"_s << u"<none>"_s << QString() << u"No next slide"_s << u"<none>"_s;
    QTest::newRow("first slide live at start")
        << twelve << nothing << u"LIVE"_s << u"Section 1"_s << u"1 / 12"_s << u"Body 1"_s << u"Slide 1"_s
        << u"Slide 1"_s << u"Body 2"_s << u"Slide 2"_s;
    QTest::newRow("third of twelve")
        << twelve << thirdLive << u"LIVE"_s << u"Section 1"_s << u"3 / 12"_s << u"Body 3"_s << u"Slide 3"_s
        << u"Slide 3"_s << u"Body 4"_s << u"Slide 4"_s;
    // Position 6 is the seventh slide, the third one of Section 2; the count runs over the whole
    // show and not within the section.
    QTest::newRow("section of a later slide")
        << twelve << goLiveAt(6) << u"LIVE"_s << u"Section 2"_s << u"7 / 12"_s << u"Body 7"_s << u"Slide 7"_s
        << u"Slide 7"_s << u"Body 8"_s << u"Slide 8"_s;
    // Blackout replaces only the badge and the current panel. The presenter still sees the place
    // in the show and what comes next.
    QTest::newRow("blackout keeps header and next panel")
        << twelve
        << StoreSetup([thirdLive](WorkspaceStore& store) {
               // The inner setup is captured by copy, because this function has returned by the
               // time the row runs.
               thirdLive(store);
               store.toggleBlackout();
           })
        << u"BLACKOUT"_s << u"Section 1"_s << u"3 / 12"_s << u"BLACKOUT"_s << u"<none>"_s << u"Slide 3"_s
        << u"Body 4"_s << u"Slide 4"_s;
    QTest::newRow("logo")
        << twelve
        << StoreSetup([thirdLive](WorkspaceStore& store) {
               thirdLive(store);
               store.toggleLogo();
           })
        << u"LOGO"_s << u"Section 1"_s << u"3 / 12"_s << u"LOGO / HOLDING"_s << u"<none>"_s << u"Slide 3"_s
        << u"Body 4"_s << u"Slide 4"_s;
    // The show does not wrap round: after slide 12 there is no next text or preview, even though
    // the first slide is queued and gives the title.
    QTest::newRow("last slide has no next, title still names the queue")
        << twelve
        << StoreSetup([](WorkspaceStore& store) {
               goLiveAt(11)(store);
               store.queueSlide(slideIDAt(store, 0));
           })
        << u"LIVE"_s << u"Section 3"_s << u"12 / 12"_s << u"Body 12"_s << u"Slide 12"_s << u"Slide 1"_s
        << u"No next slide"_s << u"<none>"_s;
    // Clearing the queue empties only the title; the next text still follows from the live slide.
    QTest::newRow("nothing queued leaves the title empty")
        << twelve << StoreSetup([](WorkspaceStore& store) { store.queueSlide(std::nullopt); }) << u"LIVE"_s
        << u"Section 1"_s << u"1 / 12"_s << u"Body 1"_s << u"Slide 1"_s << QString() << u"Body 2"_s << u"Slide 2"_s;
    // A live id that matches no entry counts as position 0, so the slide after it is the first
    // one: "0 / 12" with "Body 1" next.
    QTest::newRow("live id naming no slide")
        << twelve
        << StoreSetup([](WorkspaceStore& store) {
               store.queueSlide(u"00000000-0000-0000-0000-000000000000"_s);
               store.goLive();
           })
        << u"LIVE"_s << u"No Section"_s << u"0 / 12"_s << u"No live slide"_s << u"<none>"_s << QString()
        << u"Body 1"_s << u"Slide 1"_s;
    // An empty body falls back to the title, in the current text as well as in the preview's slide
    // title.
    QTest::newRow("empty body shows the title")
        << plainSlideProject(u"Welcome"_s, QString()) << nothing << u"LIVE"_s << u"Section 1"_s << u"1 / 1"_s
        << u"Welcome"_s << u"Welcome"_s << u"Welcome"_s << u"No next slide"_s << u"<none>"_s;
    QTest::newRow("empty body and title show nothing")
        << plainSlideProject(QString(), QString()) << nothing << u"LIVE"_s << u"Section 1"_s << u"1 / 1"_s
        << QString() << QString() << QString() << u"No next slide"_s << u"<none>"_s;
    // The fallback looks for an empty body, not a blank one, so three spaces are kept and the
    // title does not take their place.
    QTest::newRow("blank body is shown as it is")
        << plainSlideProject(u"Welcome"_s, u"   "_s) << nothing << u"LIVE"_s << u"Section 1"_s << u"1 / 1"_s
        << u"   "_s << u"Welcome"_s << u"Welcome"_s << u"No next slide"_s << u"<none>"_s;
}

// Checks all the texts of the stage view for one project and one prepared store state.
void Tst_output::stageTexts()
{
    QFETCH(VorlaProject, project);
    QFETCH(StoreSetup, setup);

    WorkspaceStore store(project, m_panels);
    StageOutputView view(store);
    // Runs after the view is built, so the expected texts can only appear if the view follows the
    // store's changes; filling the labels in the constructor would not be enough.
    setup(store);

    QTEST(labelText(view, u"stageBadge"_s), "badge");
    QTEST(labelText(view, u"stageSectionTitle"_s), "section");
    QTEST(labelText(view, u"stageSlideCount"_s), "position");
    QTEST(labelText(view, u"stageCurrentText"_s), "currentText");
    QTEST(previewTitle(view, u"stageCurrentPreview"_s), "currentPreview");
    QTEST(labelText(view, u"stageNextTitle"_s), "nextTitle");
    QTEST(labelText(view, u"stageNextText"_s), "nextText");
    QTEST(previewTitle(view, u"stageNextPreview"_s), "nextPreview");
    QCOMPARE(labelText(view, u"stageCurrentHeading"_s), u"CURRENT"_s);
    QCOMPARE(labelText(view, u"stageNextHeading"_s), u"NEXT"_s);
}

void Tst_output::stageBadgeColour_data()
{
    QTest::addColumn<OutputMode>("mode");
    QTest::addColumn<AppAppearance>("appearance");
    // Gives six rows, three modes in each of two schemes. The system appearance is left out
    // because its colours depend on the machine.
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        const QByteArray scheme = rawValue(appearance).toUtf8();
        QTest::newRow("live " + scheme) << OutputMode::live << appearance;
        QTest::newRow("blackout " + scheme) << OutputMode::blackout << appearance;
        QTest::newRow("logo " + scheme) << OutputMode::logo << appearance;
    }
}

void Tst_output::stageBadgeColour()
{
    QFETCH(OutputMode, mode);
    QFETCH(AppAppearance, appearance);

    WorkspaceStore store(showProject(1, 2), m_panels);
    StageOutputView view(store);
    // Applied to this view alone and before the mode changes, so the badge has to take its new
    // colour from the scheme already in force.
    applyAppearance(&view, appearance);
    if (mode == OutputMode::blackout)
        store.toggleBlackout();
    else if (mode == OutputMode::logo)
        store.toggleLogo();

    // Dereferencing needs a definite scheme, which the light and dark rows provide.
    const VorlaTheme& theme = VorlaTheme::current(*colorScheme(appearance));
    const QColor expected = mode == OutputMode::live ? theme.live
                          : mode == OutputMode::blackout ? theme.blackout
                                                         : theme.accent;
    view.resize(1180, 720);
    // grab() lays out and paints the view without showing it. Widget coordinates can be used as
    // image coordinates only at a device pixel ratio of 1.
    const QImage image = view.grab().toImage();
    const QLabel* badge = child<QLabel>(view, u"stageBadge"_s);
    // Inside the left padding, clear of the text and the rounded corners.
    QVERIFY(isNear(image.pixel(badge->mapTo(&view, QPoint(4, badge->height() / 2))), expected, 2));
    // The bottom corners lie in different panels: the left one in the current panel, the right one
    // in the next panel with its secondary background.
    QVERIFY(isNear(image.pixel(1, image.height() - 2), theme.panelBackground, 2));
    QVERIFY(isNear(image.pixel(image.width() - 2, image.height() - 2), theme.panelSecondaryBackground, 2));
}

// Reads the labels straight after each store call without running the event loop, so the view must
// update within the call itself.
void Tst_output::stageFollowsStore()
{
    WorkspaceStore store(showProject(3, 4), m_panels);
    StageOutputView view(store);
    QCOMPARE(labelText(view, u"stageSlideCount"_s), u"1 / 12"_s);

    store.nextLive();
    QCOMPARE(labelText(view, u"stageSlideCount"_s), u"2 / 12"_s);
    QCOMPARE(labelText(view, u"stageCurrentText"_s), u"Body 2"_s);
    QCOMPARE(previewTitle(view, u"stageNextPreview"_s), u"Slide 3"_s);

    // The live slide is kept during blackout: switching it off brings back slide 2, not the start
    // of the show.
    store.toggleBlackout();
    QCOMPARE(labelText(view, u"stageCurrentText"_s), u"BLACKOUT"_s);
    store.toggleBlackout();
    QCOMPARE(labelText(view, u"stageCurrentText"_s), u"Body 2"_s);
    QCOMPARE(previewTitle(view, u"stageCurrentPreview"_s), u"Slide 2"_s);
}

// The header reads only the live entry and the count; after each edit they equal what the whole
// show list gives.
void Tst_output::stageHeaderFollowsEdits()
{
    WorkspaceStore store(showProject(3, 4), m_panels);
    StageOutputView view(store);
    // Works out the header the long way from the full list and compares. QVERIFY2 inside a lambda
    // returns only from the lambda, so later steps still run after a failure, and the step text
    // tells which one failed.
    const auto check = [&store, &view](const char* step) {
        const QList<FlattenedSlide> show = store.flattenedSlides();
        // These stay as they are when no entry carries the live id, which matches the view's own
        // placeholders.
        QString section = u"No Section"_s;
        QString position = u"0"_s;
        for (const FlattenedSlide& entry : show) {
            if (entry.id() == store.liveSlideID()) {
                section = entry.serviceItemTitle;
                position = QString::number(entry.absoluteIndex + 1);
                break;
            }
        }
        QVERIFY2(labelText(view, u"stageSectionTitle"_s) == section, step);
        QVERIFY2(labelText(view, u"stageSlideCount"_s) == position + u" / "_s + QString::number(show.size()), step);
    };

    // Position 5 is slide 6, the second one in Section 2, so the header starts at "6 / 12".
    store.selectSlide(slideIDAt(store, 5), true);
    store.goLive();
    check("live in section 2");
    store.updateServiceItem(*store.selectedServiceItemID(), [](ServiceItem& item) { item.title = u"Renamed"_s; });
    check("section renamed");
    // Reordering changes the live slide's number though its id stays the same: once the second
    // section comes first, slide 6 of 12 counts as 2 of 12.
    store.moveSelectedServiceItem(-1);
    check("section moved up");
    store.addSlide();
    check("slide added");
    // Deletion acts on the selection, so the live slide is selected again in case adding a slide
    // has moved it.
    store.selectSlide(*store.liveSlideID(), true);
    store.deleteSelectedSlide();
    check("live slide deleted");
    // Undo and redo replace project content without a new go-live, so the header has to follow
    // that route as well.
    store.undo();
    check("undo");
    store.redo();
    check("redo");
}

void Tst_output::stageLayoutSizes_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("minimum size") << QSize(900, 540);
    QTest::newRow("default size") << QSize(1180, 720);
    QTest::newRow("full screen") << QSize(1920, 1080);
}

// Checks how the two panels divide the window: the next panel keeps a fixed width and the current
// panel takes the rest.
void Tst_output::stageLayoutSizes()
{
    QFETCH(QSize, windowSize);

    WorkspaceStore store(showProject(3, 4), m_panels);
    StageOutputView view(store);
    view.resize(windowSize);
    // Forces the pending layout of a view that is never shown; the geometry read below would not
    // be settled without it.
    view.grab();

    const QWidget* nextPanel = child<QWidget>(view, u"stageNextPanel"_s);
    const QWidget* currentPanel = child<QWidget>(view, u"stageCurrentPanel"_s);
    QCOMPARE(nextPanel->width(), 390);
    // Leaves 510 of 900, 790 of 1180 and 1530 of 1920.
    QCOMPARE(currentPanel->width(), windowSize.width() - 390);
    // QRect::right() is the last column inside the rectangle, hence one less than the window
    // width.
    QCOMPARE(nextPanel->geometry().right(), windowSize.width() - 1);

    const QWidget* nextPreview = child<QWidget>(view, u"stageNextPreview"_s);
    // The preview is 36 narrower than its panel, 390 - 36 = 354, the same allowance as in the
    // current panel below.
    QCOMPARE(nextPreview->size(), QSize(354, 185));

    // The current preview and text share the column evenly, the preview never below 230.
    const QWidget* currentPreview = child<QWidget>(view, u"stageCurrentPreview"_s);
    const QWidget* currentText = child<QWidget>(view, u"stageCurrentText"_s);
    QCOMPARE(currentPreview->width(), windowSize.width() - 390 - 36);
    QVERIFY(currentPreview->height() >= 230);
    // The even split is checked only when the text also has 230 or more; in a low window the
    // preview's minimum takes height from the text. One pixel of difference is allowed for an odd
    // total.
    if (currentText->height() >= 230)
        QVERIFY(qAbs(currentPreview->height() - currentText->height()) <= 1);
}

void Tst_output::stageShowsTitlesAsWritten_data()
{
    // A QLabel left on automatic text format treats such strings as rich text. It would then hide
    // the tags, and the h1 row would also make the label taller.
    QTest::addColumn<QString>("title");
    QTest::newRow("heading markup") << u"<h1>Big</h1>"_s;
    QTest::newRow("bold markup") << u"<b>Gloria</b> & <i>Credo</i>"_s;
}

// Section and slide titles that look like markup keep the header's height and are shown as typed.
void Tst_output::stageShowsTitlesAsWritten()
{
    QFETCH(QString, title);
    // Builds a shown stage whose section title and queued slide title are both the given text. The
    // store lives on the heap because the view refers to it, so moving the pair does not change
    // its address. The view is second in the pair and is therefore destroyed first.
    const auto stage = [this](const QString& text) {
        VorlaProject project = showProject(1, 2);
        project.serviceItems[0].title = text;
        project.serviceItems[0].slides[1].title = text;
        auto store = std::make_unique<WorkspaceStore>(project, m_panels);
        // Moves the queue from the first slide to the second, the one that was given the title, so
        // that it appears as the next title.
        store->queueNext();
        auto view = std::make_unique<StageOutputView>(*store);
        view->resize(1180, 720);
        view->show();
        QCoreApplication::processEvents();
        return std::pair(std::move(store), std::move(view));
    };
    // The plain title sets the heights that the markup title has to match.
    const auto [plainStore, plain] = stage(u"Big"_s);
    const auto [markupStore, markup] = stage(title);

    QCOMPARE(labelText(*markup, u"stageSectionTitle"_s), title);
    QCOMPARE(labelText(*markup, u"stageNextTitle"_s), title);
    for (const QString& name : {u"stageSectionTitle"_s, u"stageNextTitle"_s})
        QCOMPARE(child<QLabel>(*markup, name)->height(), child<QLabel>(*plain, name)->height());
    QCOMPARE(child<QLabel>(*markup, u"stageClock"_s)->parentWidget()->height(),
             child<QLabel>(*plain, u"stageClock"_s)->parentWidget()->height());
}

// Locales are named explicitly, so the results do not depend on the machine. Rows one second apart
// show that the seconds really are part of the text, even though a locale's short time format
// usually leaves them out.
void Tst_output::clockText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12-hour evening") << QLocale(QLocale::English, QLocale::UnitedStates) << QTime(21, 5, 7)
                                     << u"9:05:07 PM"_s;
    QTest::newRow("12-hour next second") << QLocale(QLocale::English, QLocale::UnitedStates) << QTime(21, 5, 8)
                                         << u"9:05:08 PM"_s;
    QTest::newRow("12-hour morning") << QLocale(QLocale::English, QLocale::UnitedStates) << QTime(9, 0, 59)
                                     << u"9:00:59 AM"_s;
    QTest::newRow("24-hour") << QLocale(QLocale::German, QLocale::Germany) << QTime(21, 5, 7) << u"21:05:07"_s;
    QTest::newRow("24-hour next second") << QLocale(QLocale::German, QLocale::Germany) << QTime(21, 5, 8)
                                         << u"21:05:08"_s;
    // The pattern "Bh:mm" names the day period with a letter Qt does not read.
    QTest::newRow("day period letter") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                                       << QTime(21, 5, 7) << u"\u4e0b\u53489:05:07"_s;
    // The literal h is quoted in the pattern and has to survive as text, not be read as another
    // hour field.
    QTest::newRow("quoted hour letter") << QLocale(QLocale::French, QLocale::Canada) << QTime(21, 5, 7)
                                        << u"21 h 05 07"_s;
}

// No locale's clock shows a letter of its pattern that Qt left unread: the only letters are the
// locale's AM/PM texts and the pattern's quoted literals.
void Tst_output::clockShowsNoPatternLetter()
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against an empty or tiny list, with which the loop below would pass without checking
    // anything.
    QVERIFY(locales.size() > 100);
    const QRegularExpression quoted(u"'[^']*'"_s);
    QStringList faults;
    for (const QLocale& locale : locales) {
        // One time before noon and one after, so both day-period texts are put to use.
        for (const QTime& time : {QTime(9, 5, 7), QTime(21, 5, 7)}) {
            QString rest = StageOutputView::clockText(time, locale);
            for (const QString& marker : {locale.amText(), locale.pmText()})
                if (!marker.isEmpty())
                    rest.remove(marker, Qt::CaseInsensitive);
            QRegularExpressionMatchIterator literals = quoted.globalMatch(locale.timeFormat(QLocale::ShortFormat));
            while (literals.hasNext()) {
                // Strips the quotes: 'h' becomes h. A doubled quote, which stands for a quote
                // character, leaves nothing and is skipped.
                const QString literal = literals.next().captured().mid(1).chopped(1);
                if (!literal.isEmpty())
                    rest.remove(literal);
            }
            for (const QChar c : std::as_const(rest)) {
                // Only ASCII letters count, as the letters of a time pattern are ASCII; text in
                // other scripts passes.
                if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                    // Collected rather than failed at once, so one run names all the locales
                    // concerned. The break ends the letter scan, which gives at most one entry per
                    // locale and time.
                    faults << locale.name() + u": "_s + StageOutputView::clockText(time, locale);
                    break;
                }
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
}

void Tst_output::clockText()
{
    QFETCH(QLocale, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);

    QString shown = StageOutputView::clockText(time, locale);
    // Locales may put a narrow or no-break space before the day-period marker.
    shown.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    QCOMPARE(shown, expected);
}

// Checks the timer and the redraw separately, so the test does not have to wait for a real tick.
void Tst_output::clockRedrawsOnTick()
{
    WorkspaceStore store(showProject(1, 1), m_panels);
    StageOutputView view(store);

    QList<QTimer*> clockTimers;
    // Expects exactly one running, repeating timer of one second. The view has not been shown, so
    // the timer must already start on construction.
    for (QTimer* timer : view.findChildren<QTimer*>())
        if (timer->isActive() && timer->interval() == 1000 && !timer->isSingleShot())
            clockTimers.append(timer);
    QCOMPARE(clockTimers.size(), 1);

    QLabel* clock = child<QLabel>(view, u"stageClock"_s);
    // Emptied first, so the text checked below can only come from the updateClock() call.
    clock->setText(QString());
    // The second may change during the call, so the time is read before and after, and either text
    // is accepted.
    const QString before = StageOutputView::clockText(QTime::currentTime(), QLocale());
    view.updateClock();
    const QString after = StageOutputView::clockText(QTime::currentTime(), QLocale());
    QVERIFY2(clock->text() == before || clock->text() == after, qPrintable(clock->text()));
}

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject
{
public:
    // The address serves only as a key. A widget that was never painted has no entry, and value()
    // then gives 0.
    QHash<const QObject*, int> counts;

protected:
    // Counts and passes the event on; the base class returns false, so the widget still paints
    // normally.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return QObject::eventFilter(watched, event);
    }
};

// A tick with nothing else changed must not repaint the slide previews (each a full slide render).
void Tst_output::clockTickRepaintsOnlyTheClock()
{
    // Three slides with the first one live, so the current and the next preview both have a slide
    // to draw.
    WorkspaceStore store(showProject(1, 3), m_panels);
    store.goLive();
    StageOutputView view(store);
    view.setGeometry(0, 0, 1920, 1080);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Gets the first paints over with before the filters are installed; otherwise they would be
    // counted as caused by the tick.
    QCoreApplication::processEvents();

    PaintCounter counter;
    QList<QWidget*> watched;
    // The clock is watched too, as proof that the counter does see paints.
    for (const QString& name : {u"stageCurrentPreview"_s, u"stageNextPreview"_s, u"stageCurrentText"_s,
                                u"stageNextText"_s, u"stageClock"_s}) {
        watched.append(child<QWidget>(view, name));
        watched.last()->installEventFilter(&counter);
    }
    QLabel* clock = child<QLabel>(view, u"stageClock"_s);
    const QString shown = clock->text();
    // The view's own timer brings the next second.
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != shown, 2500);
    // The paint comes through the event loop after the text has changed, so it is waited for and
    // not read at once.
    QTRY_VERIFY(counter.counts.value(clock) > 0);
    for (QWidget* widget : std::as_const(watched)) {
        if (widget != clock)
            QVERIFY2(counter.counts.value(widget) == 0, qPrintable(widget->objectName()));
    }
}

void Tst_output::displayModes_data()
{
    QTest::addColumn<VorlaProject>("project");
    QTest::addColumn<OutputMode>("mode");

    const VorlaProject red = plainSlideProject(u"Red"_s, u"Red"_s, Qt::red);
    QTest::newRow("live slide letterboxed") << red << OutputMode::live;
    QTest::newRow("blackout") << red << OutputMode::blackout;
    QTest::newRow("logo") << red << OutputMode::logo;
    QTest::newRow("live without a live slide") << ProjectTemplates::newBlankProject() << OutputMode::live;
}

// Checks the display view's pixels in each mode, at a window size that does not match the slide's
// shape.
void Tst_output::displayModes()
{
    QFETCH(VorlaProject, project);
    QFETCH(OutputMode, mode);

    WorkspaceStore store(project, m_panels);
    DisplayOutputView view(store);
    // Starts in live mode and must follow the store's switch without being rebuilt.
    view.resize(1600, 1000);
    view.grab();
    if (mode == OutputMode::blackout)
        store.toggleBlackout();
    else if (mode == OutputMode::logo)
        store.toggleLogo();
    const QImage image = view.grab().toImage();
    QCOMPARE(image.size(), QSize(1600, 1000));

    const bool hasLiveSlide = store.liveSlide().has_value();
    if (mode == OutputMode::live && hasLiveSlide) {
        // 16:9 in 16:10: black bars of 50 above and below, the slide between.
        QVERIFY(isBlack(image.pixel(800, 20)));
        QVERIFY(isBlack(image.pixel(800, 980)));
        QVERIFY(!isBlack(image.pixel(800, 500)));
        // Near the left edge and ten rows below the upper bar: the slide fills the full width.
        QVERIFY(!isBlack(image.pixel(5, 60)));
        // Exactly the renderer's picture of the live slide.
        const QImage rendered = SlideRendererView::render(store.liveSlide(), image.size()).convertToFormat(image.format());
        // Rows 49 and 50 lie on either side of the upper bar's edge, so a slide placed one pixel
        // too high or too low is noticed.
        for (const QPoint point : {QPoint(800, 500), QPoint(5, 60), QPoint(1595, 940), QPoint(800, 49), QPoint(800, 50)})
            QCOMPARE(image.pixel(point), rendered.pixel(point));
        QCOMPARE(child<SlideRendererView>(view, u"displayRenderer"_s)->slide(), store.liveSlide());
    } else if (mode == OutputMode::logo) {
        QVERIFY(isBlack(image.pixel(5, 5)));
        QVERIFY(isBlack(image.pixel(1595, 995)));
        bool hasGold = false;
        // Searches the middle column from the top and stops at the first gold pixel; where exactly
        // it lies is left to the holding screen's own test.
        for (int y = 0; y < image.height() && !hasGold; ++y)
            hasGold = isNear(image.pixel(800, y), HoldingScreenView::gold());
        QVERIFY(hasGold);
    } else {
        // Reached by blackout and by live mode without a slide, which must both give a black
        // picture.
        QVERIFY(allBlack(image));
    }
}

void Tst_output::displayRepaintsOnlyWhenItsDrawingChanges_data()
{
    // The number picks the case in the test's switch; drawn says whether that edit must cause a
    // repaint.
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("title") << 0 << false;
    QTest::newRow("footer") << 1 << false;
    QTest::newRow("layer name") << 2 << false;
    QTest::newRow("text") << 3 << true;
    QTest::newRow("layer moved") << 4 << true;
    QTest::newRow("background") << 5 << true;
}

// The room's screen is not redrawn for an edit of the live slide that draws nothing there, and an
// edit that does is shown at once, as a fresh composition draws it.
void Tst_output::displayRepaintsOnlyWhenItsDrawingChanges()
{
    QFETCH(int, edit);
    QFETCH(bool, drawn);
    WorkspaceStore store(showProject(1, 3), m_panels);
    // Makes the second slide both live and selected, so updateSelectedSlide() below edits the
    // slide on the display.
    goLiveAt(1)(store);
    DisplayOutputView view(store);
    view.resize(960, 540);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    auto* renderer = child<SlideRendererView>(view, u"displayRenderer"_s);
    PaintCounter counter;
    renderer->installEventFilter(&counter);

    store.updateSelectedSlide([edit](Slide& slide) {
        // Needs a template slide with at least one layer, since first() must not be called on an
        // empty list.
        SlideElement& first = slide.design.elements.first();
        switch (edit) {
        case 0: slide.title = u"Retitled"_s; break;
        case 1: slide.footer = u"Other footer"_s; break;
        case 2: first.name = u"Renamed"_s; break;
        case 3:
            // Changes every layer that has text, so it does not matter which of them is visible.
            for (SlideElement& element : slide.design.elements) {
                if (element.text)
                    element.text->text += u" and more"_s;
            }
            break;
        case 4: first.frame.x += 40; break;
        case 5: slide.design.background.solidColor = RGBAColor{0.8, 0.1, 0.1, 1}; break;
        }
    });
    QCoreApplication::processEvents();
    // Exactly one paint for a visible edit, so several updates within one change have to be
    // merged; none for the others.
    QCOMPARE(counter.counts.value(renderer), drawn ? 1 : 0);
    // Holds for the edits that draw nothing as well: the renderer takes over the new slide data
    // even when it skips the repaint.
    QCOMPARE(renderer->slide(), store.liveSlide());
    const QImage shown = renderer->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Empties the cache after the shown picture is taken, so the reference is composed anew and
    // not copied from a stored frame that might be out of date.
    SlideRendererView::clearFrameCache();
    QCOMPARE(shown, SlideRendererView::render(store.liveSlide(), QSize(960, 540)).convertToFormat(QImage::Format_RGB32));
}

void Tst_output::holdingScreenKeepsItsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("projector") << QSize(1280, 720);
    QTest::newRow("full hd") << QSize(1920, 1080);
    QTest::newRow("small") << QSize(640, 400);
}

// Finds the bar and the name by their colour and checks that neither grows or shrinks with the
// window.
void Tst_output::holdingScreenKeepsItsSize()
{
    QFETCH(QSize, size);

    HoldingScreenView view;
    view.resize(size);
    const QImage image = view.grab().toImage();
    const QColor gold = HoldingScreenView::gold();
    const int centre = size.width() / 2;

    // The bar: rows that are gold across 360 points and black just beyond.
    int barRows = 0;
    int firstBarRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Two probes lie just inside the bar's ends and two just outside, leaving the edge pixels
        // themselves unchecked. At a width of 1280 the centre is 640: columns 461 and 818 must be
        // gold, 458 and 821 black.
        if (isNear(image.pixel(centre - 179, y), gold, 2) && isNear(image.pixel(centre + 178, y), gold, 2)
            && isBlack(image.pixel(centre - 182, y)) && isBlack(image.pixel(centre + 181, y))) {
            if (firstBarRow < 0)
                firstBarRow = y;
            ++barRows;
        }
    }
    // Also stops the test when no bar was found, so firstBarRow is a real row from here on.
    QCOMPARE(barRows, 6);

    // The name lies above the bar, centred; its glyph height does not follow the window.
    int nameTop = -1, nameBottom = -1;
    for (int y = 0; y < firstBarRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The wide tolerance takes in the softened edges of the letters. One hit per row is
            // enough: the first such row gives the top, and the last one the bottom.
            if (isNear(image.pixel(x, y), gold, 60)) {
                if (nameTop < 0)
                    nameTop = y;
                nameBottom = y;
                break;
            }
        }
    }
    QVERIFY(nameTop >= 0);
    const int glyphHeight = nameBottom - nameTop;
    // The same limits apply to all three window sizes, so a name scaled with the window would not
    // fit them.
    QVERIFY2(glyphHeight > 40 && glyphHeight < 90, qPrintable(QString::number(glyphHeight)));
    QVERIFY(firstBarRow - nameBottom > 18);
    // Centred vertically: the bar sits a little below the middle, the blank line under it.
    QVERIFY(qAbs((nameTop + firstBarRow) / 2 - size.height() / 2) < 80);
    QVERIFY(isBlack(image.pixel(2, 2)));
}

// Checks the display window's flags, attributes and place, which decide how it behaves beside the
// operator's window.
void Tst_output::displayWindowCoversItsScreen()
{
    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    coordinator.openDisplayWindow(store, AppAppearance::system);

    QWidget* window = coordinator.displayWindow();
    QVERIFY(window);
    QVERIFY(coordinator.isDisplayWindowOpen());
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"VorlaDeck Display"_s);
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // It opens without taking the operator's keyboard, but may be activated, so the window manager
    // can switch between it and the operator window when both share one screen.
    QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window covers the screen by being frameless and having the screen's geometry, not
    // through the full-screen state.
    QVERIFY(!window->isFullScreen());
    // The window does not count when Qt decides whether the last window has closed, so an open
    // output does not keep the program running.
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // The window is the view itself, not a frame around it; the grabs and lookups in other tests
    // rely on that for the stage as well.
    QVERIFY(qobject_cast<DisplayOutputView*>(window));

    if (twoScreens()) {
        // The exact values belong to the two-screen test setup, where the second screen starts at
        // x = 1920.
        QCOMPARE(window->geometry(), QRect(1920, 0, 1280, 720));
        QCOMPARE(window->screen()->name(), u"2-projector"_s);
    } else {
        QCOMPARE(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    }
}

void Tst_output::stageWindowAtItsPlace()
{
    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    coordinator.openStageWindow(store, AppAppearance::system);

    QWidget* window = coordinator.stageWindow();
    QVERIFY(window);
    QVERIFY(coordinator.isStageWindowOpen());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"VorlaDeck Stage"_s);
    QVERIFY(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window->size(), QSize(1180, 720));
    QCOMPARE(window->minimumSize(), QSize(900, 540));
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(qobject_cast<StageOutputView*>(window));

    // 180 from the left and 160 above the bottom of the primary screen.
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window->geometry().x(), primary.x() + 180);
    if (twoScreens())
        QCOMPARE(window->geometry(), QRect(180, 1080 - 160 - 720, 1180, 720));
    else
        QCOMPARE(window->geometry().y(), std::max(primary.bottom() + 1 - 160 - 720, primary.top()));
}

// The flag chooses which of the two windows a run drives. Two later tests fill their tables from
// here, so a new row reaches them too.
void Tst_output::openTwiceFrontsTheWindow_data()
{
    QTest::addColumn<bool>("display");
    QTest::newRow("display") << true;
    QTest::newRow("stage") << false;
}

void Tst_output::openTwiceFrontsTheWindow()
{
    QFETCH(bool, display);

    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    auto open = [&] {
        if (display)
            coordinator.openDisplayWindow(store, AppAppearance::system);
        else
            coordinator.openStageWindow(store, AppAppearance::system);
    };
    auto window = [&] { return display ? coordinator.displayWindow() : coordinator.stageWindow(); };

    open();
    // A QPointer turns null when the widget is deleted, so a window that was replaced cannot pass
    // as the first one.
    QPointer<QWidget> first = window();
    // Hidden, not closed: the coordinator must still know the window and show the same one again.
    window()->hide();
    open();
    QCOMPARE(window(), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(display ? coordinator.isDisplayWindowOpen() : coordinator.isStageWindowOpen(), true);
    // Each open call signals a change, including the second one, which finds the window already
    // there.
    QCOMPARE(changes.count(), 2);

    const QString title = display ? u"VorlaDeck Display"_s : u"VorlaDeck Stage"_s;
    // topLevelWidgets() lists hidden windows too, so a duplicate is counted even if it is not on
    // screen.
    int windowsWithTitle = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        windowsWithTitle += widget->windowTitle() == title ? 1 : 0;
    QCOMPARE(windowsWithTitle, 1);
}

void Tst_output::toggleOpensThenCloses_data()
{
    openTwiceFrontsTheWindow_data();
}

void Tst_output::toggleOpensThenCloses()
{
    QFETCH(bool, display);

    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    auto toggle = [&] {
        if (display)
            coordinator.toggleDisplayWindow(store, AppAppearance::system);
        else
            coordinator.toggleStageWindow(store, AppAppearance::system);
    };
    auto isOpen = [&] { return display ? coordinator.isDisplayWindowOpen() : coordinator.isStageWindowOpen(); };
    auto window = [&] { return display ? coordinator.displayWindow() : coordinator.stageWindow(); };

    toggle();
    QVERIFY(isOpen());
    QPointer<QWidget> opened = window();
    QVERIFY(opened);
    QCOMPARE(changes.count(), 1);

    toggle();
    QVERIFY(!isOpen());
    QVERIFY(!window());
    // The widget may live on until its deferred delete is delivered, but it must already be gone
    // from the screen.
    QVERIFY(opened.isNull() || !opened->isVisible());
    QCOMPARE(changes.count(), 2);
    deletePendingWindows();
    QVERIFY(opened.isNull());
    // The later deletion must not signal again; the change was reported when the window closed.
    QCOMPARE(changes.count(), 2);

    // The other window is not touched.
    QVERIFY(!(display ? coordinator.isStageWindowOpen() : coordinator.isDisplayWindowOpen()));
}

void Tst_output::closedByHandIsForgotten_data()
{
    openTwiceFrontsTheWindow_data();
}

void Tst_output::closedByHandIsForgotten()
{
    QFETCH(bool, display);

    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    auto open = [&] {
        if (display)
            coordinator.openDisplayWindow(store, AppAppearance::system);
        else
            coordinator.openStageWindow(store, AppAppearance::system);
    };
    auto isOpen = [&] { return display ? coordinator.isDisplayWindowOpen() : coordinator.isStageWindowOpen(); };
    auto window = [&] { return display ? coordinator.displayWindow() : coordinator.stageWindow(); };

    open();
    QPointer<QWidget> first = window();
    // Installed after the window is open, so it counts only what closing causes.
    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    // Closes the widget directly, as the window manager would, without going through the
    // coordinator, which has to notice by itself.
    QVERIFY(first->close());
    QVERIFY(!isOpen());
    QVERIFY(!window());
    QCOMPARE(changes.count(), 1);
    deletePendingWindows();
    QVERIFY(first.isNull());
    QCOMPARE(changes.count(), 1);

    // Shows that no stale pointer is left: a new window is made after the first one is gone.
    open();
    QVERIFY(isOpen());
    QVERIFY(window());
    QVERIFY(window()->isVisible());
}

void Tst_output::closeWithoutWindow()
{
    WindowCoordinator coordinator;
    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    coordinator.closeDisplayWindow();
    coordinator.closeStageWindow();
    QVERIFY(!coordinator.isDisplayWindowOpen());
    QVERIFY(!coordinator.isStageWindowOpen());
    // Closing signals a change even when there is no window, once for each call.
    QCOMPARE(changes.count(), 2);
}

// Run by itself under a configuration of no screens (tests/no-screen.json): Qt would abort on creating a window.
void Tst_output::noScreenOpensNoWindow()
{
    if (!QGuiApplication::screens().isEmpty())
        QSKIP("needs the no-screen configuration");
    FakePanels panels;
    WorkspaceStore store(ProjectTemplates::demoProject(), panels);
    // Gives the store an edit that the failed attempts to open a window must leave in place.
    store.updateProjectName(u"Unsaved edit"_s);
    WindowCoordinator coordinator;
    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    coordinator.openDisplayWindow(store, AppAppearance::system);
    // Nothing is open, so the toggle is one more attempt to open. Each of the four calls signals a
    // change, though no window results.
    coordinator.toggleDisplayWindow(store, AppAppearance::system);
    coordinator.openStageWindow(store, AppAppearance::dark);
    coordinator.toggleStageWindow(store, AppAppearance::dark);
    QVERIFY(!coordinator.isDisplayWindowOpen());
    QVERIFY(!coordinator.isStageWindowOpen());
    QVERIFY(!coordinator.displayWindow());
    QVERIFY(!coordinator.stageWindow());
    QCOMPARE(changes.count(), 4);
    QCOMPARE(store.project().name, u"Unsaved edit"_s);
}

// Checks that one appearance call reaches both windows and the application palette, and that the
// drawn content follows.
void Tst_output::appearanceReachesWindowsAndApplication()
{
    WorkspaceStore store(showProject(1, 2), m_panels);
    WindowCoordinator coordinator;
    coordinator.openDisplayWindow(store, AppAppearance::light);
    coordinator.openStageWindow(store, AppAppearance::light);
    QCOMPARE(effectiveColorScheme(coordinator.stageWindow()), ColorScheme::light);

    QSignalSpy changes(&coordinator, &WindowCoordinator::changed);
    coordinator.updateAppearance(AppAppearance::dark);
    // One signal for the whole update, not one for each window.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(effectiveColorScheme(coordinator.stageWindow()), ColorScheme::dark);
    QCOMPARE(effectiveColorScheme(coordinator.displayWindow()), ColorScheme::dark);
    QVERIFY(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5);

    // The Stage content recolours with the window.
    const QImage dark = coordinator.stageWindow()->grab().toImage();
    QVERIFY(isNear(dark.pixel(1, dark.height() - 2), VorlaTheme::dark().panelBackground, 2));

    // A window opened later starts with the appearance given to its open.
    coordinator.closeStageWindow();
    // The last update was dark, so a light window shows that the argument of the open call decides
    // and not the earlier appearance.
    coordinator.openStageWindow(store, AppAppearance::light);
    QCOMPARE(effectiveColorScheme(coordinator.stageWindow()), ColorScheme::light);
    const QImage light = coordinator.stageWindow()->grab().toImage();
    QVERIFY(isNear(light.pixel(1, light.height() - 2), VorlaTheme::light().panelBackground, 2));
}

void Tst_output::coordinatorDeletesItsWindows()
{
    WorkspaceStore store(showProject(1, 2), m_panels);
    QPointer<QWidget> display;
    QPointer<QWidget> stage;
    {
        // The inner scope destroys the coordinator while the store is still alive, with both
        // windows open.
        WindowCoordinator coordinator;
        coordinator.openDisplayWindow(store, AppAppearance::system);
        coordinator.openStageWindow(store, AppAppearance::system);
        display = coordinator.displayWindow();
        stage = coordinator.stageWindow();
        QVERIFY(display && stage);
    }
    // No deferred deletes are sent before this check, so the windows must be deleted directly when
    // the coordinator goes away.
    QVERIFY(display.isNull());
    QVERIFY(stage.isNull());
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(Tst_output)
#include "tst_output.moc"
