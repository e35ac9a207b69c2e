/*
 * Drives WorkspaceStore through its public calls and compares the project, selection, queue, live
 * slide, output mode and error text that it reports afterwards. The tests start from a small
 * fixture project or an empty one, with FakePanels standing in for file dialogs: a test sets the
 * URL a panel returns and can read how often it was asked. Positions in the flattened show serve
 * as shorthand for slides and are turned into ids before an operation runs. Settings persist
 * outside the stores, so init() clears them ahead of each run. Slots ending in _data supply rows
 * to the slot of the same name.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectFileService.h"
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"
#include "State/UndoRedoStore.h"
#include "State/WorkspaceStore.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry values through QVariant, so the enums used as columns have to
// be known to the meta-type system. The macro specializes a Qt template and therefore stands at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(OutputMode)
Q_DECLARE_METATYPE(SlideElementKind)

namespace {

// Welcome [W1, W2], Song [S1, S2, S3], Closing [C1]: six slides, show positions 0 to 5.
QList<ServiceItem> fixtureItems()
{
    // Builds the slides of one section with orderIndex equal to list position. The slide ids are
    // not spelled out here, so tests read them back with showIDs() instead of writing them as
    // literals.
    auto slides = [](const QStringList& titles, const QString& templateID) {
        QList<Slide> result;
        for (qsizetype i = 0; i < titles.size(); ++i)
            result.append(ProjectTemplates::slide(titles.at(i), titles.at(i) + u" body"_s, i, templateID));
        return result;
    };
    // Section ids are fixed literals because tests name them directly, for example item-song. The
    // orderIndex values 0, 1, 2 match the list positions; tests that insert another section rely
    // on ties being resolved by list order.
    return {
        {u"item-welcome"_s, u"Welcome"_s, ServiceItemType::welcome, 0, std::nullopt,
         slides({u"W1"_s, u"W2"_s}, u"welcome"_s)},
        {u"item-song"_s, u"Song"_s, ServiceItemType::song, 1, std::nullopt,
         slides({u"S1"_s, u"S2"_s, u"S3"_s}, u"centerLyric"_s)},
        {u"item-closing"_s, u"Closing"_s, ServiceItemType::closing, 2, std::nullopt,
         slides({u"C1"_s}, u"closing"_s)},
    };
}

// Wraps the sections in a project whose other fields are constant. The fixed UTC timestamp keeps
// the fixture independent of the clock, and an empty list gives a project without sections.
VorlaProject projectWith(const QList<ServiceItem>& items)
{
    return {u"project-1"_s, u"Fixture"_s, 2, ProjectKind::service,
            QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc()), items};
}

// Lists slide ids by show position, so at(3) is S2 in the fixture. The result is a copy: a test
// takes it before an edit and can still name slides that the edit moves or removes.
QStringList showIDs(const WorkspaceStore& store)
{
    QStringList ids;
    for (const FlattenedSlide& entry : store.flattenedSlides())
        ids.append(entry.slide.id);
    return ids;
}

QStringList showTitles(const WorkspaceStore& store)
{
    QStringList titles;
    for (const FlattenedSlide& entry : store.flattenedSlides())
        titles.append(entry.slide.title);
    return titles;
}

// Goes by list order, not stacking order, and by the presence of text properties, not by the
// element's kind. Gives nullopt for a slide without text, so callers check the result before they
// dereference it.
std::optional<QString> firstTextElementID(const Slide& slide)
{
    for (const SlideElement& element : slide.design.elements) {
        if (element.text)
            return element.id;
    }
    return std::nullopt;
}

// Translates the -1 used in data rows into "no slide". Other values must be valid positions,
// because QStringList::at() does not accept an index outside the list.
std::optional<QString> idAt(const QStringList& ids, int index)
{
    return index < 0 ? std::nullopt : std::optional<QString>(ids.at(index));
}

// The fixture show reached the way an operator gets there: sections added to a new project, so
// the show has slides and nothing has gone live yet.
std::unique_ptr<WorkspaceStore> storeWithNothingLive(FakePanels& panels)
{
    // Starting from an empty project matters: a store constructed with slides sends the first one
    // live at once, whereas adding sections leaves the live slide unset. The returned store keeps
    // using the caller's panels, so those must outlive it.
    auto store = std::make_unique<WorkspaceStore>(projectWith({}), panels);
    const QList<ServiceItem> items = fixtureItems();
    for (const ServiceItem& item : items)
        store->addServiceItem(item.type);
    // Sections are matched by position, because the added ones have ids of their own and not the
    // item-... literals of the fixture. The slides are taken over whole, so the show ends up with
    // the fixture's titles and order. These edits leave undo history behind, which callers have to
    // allow for.
    for (qsizetype i = 0; i < items.size(); ++i) {
        store->updateServiceItem(store->project().serviceItems.at(i).id, [&](ServiceItem& target) {
            target.title = items.at(i).title;
            target.slides = items.at(i).slides;
        });
    }
    return store;
}

// Reaches the mode by toggling, so it expects the store to be in live mode: from blackout,
// toggleBlackout() would lead back to live. Call it after goLive(), which resets the mode. For
// OutputMode::live there is nothing to do.
void setMode(WorkspaceStore& store, OutputMode mode)
{
    if (mode == OutputMode::blackout)
        store.toggleBlackout();
    else if (mode == OutputMode::logo)
        store.toggleLogo();
}

// Encodes a tiny image in memory. The picture is the same on each call, so a test can write one
// result to disk and compare the stored data URL with a second result.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the bytes into the temporary directory and returns the local file URL. The directory
// object must stay alive while the file is needed, since QTemporaryDir removes its contents when
// destroyed.
QUrl writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    // Aborts the whole run, because a test that goes on without its input file would report a
    // misleading failure in the store.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write test file");
    // The file is flushed and closed when the QFile goes out of scope, so the content is complete
    // by the time the caller receives the URL.
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

using StoreOperation = std::function<void(WorkspaceStore&, FakePanels&)>;

} // namespace

// Lets a data row hold a function as a column value. It has to follow the alias and stand outside
// the unnamed namespace, for the same reason as the enum declarations above.
Q_DECLARE_METATYPE(StoreOperation)

class Tst_store : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. QSettings objects built without arguments take their location
    // from these two names, so they must be set before init() creates the first one.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(u"VorlaDeck"_s);
        QCoreApplication::setApplicationName(u"VorlaDeck"_s);
    }
    // QtTest calls this ahead of each test function and again for each data row. Without it,
    // settings left by one test could show up in the next, and checks such as an empty recent list
    // would depend on the order of tests.
    void init() { QSettings().clear(); }

    // ---- Core: initial state, show order, lookups ----

    // The show order is kept between reads; every kind of project change must show through it,
    // read before and after the change, in the list, in the lookups and in stepping live.
    void showOrderFollowsEveryProjectChange()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // Collects the expected titles straight from the project, in array order and without
        // sorting. The comparison therefore also requires that the store keeps its arrays in show
        // order and not just their orderIndex values.
        const auto titlesFromArrays = [&store] {
            QStringList titles;
            for (const ServiceItem& item : store.project().serviceItems) {
                for (const Slide& slide : item.slides)
                    titles.append(slide.title);
            }
            return titles;
        };
        QCOMPARE(showTitles(store), titlesFromArrays());

        // Position 2 is S1, selected and queued. Moving it by one gives S2, S1, S3 within Song, so
        // after S1 goes live the next slide is S3 at position 4. nextLive() also selects S3, which
        // is why the title edit below lands on it.
        store.selectSlide(showIDs(store).at(2), true); // S1
        store.moveSelectedSlide(1);
        // The extra parentheses keep the commas of the braced list from being read as separators
        // between macro arguments. The same applies to the other braced values passed to QCOMPARE.
        QCOMPARE(showTitles(store), (QStringList{u"W1"_s, u"W2"_s, u"S2"_s, u"S1"_s, u"S3"_s, u"C1"_s}));
        store.goLive();
        store.nextLive();
        QCOMPARE(store.liveSlide()->title, u"S3"_s);
        store.updateSelectedSlide([](Slide& slide) { slide.title = u"S3 edited"_s; });
        QCOMPARE(store.selectedSlide()->title, u"S3 edited"_s);
        QCOMPARE(store.flattenedSlides().at(4).slide.title, u"S3 edited"_s);

        // Going live and stepping leave no history entry, so the first undo takes back the title
        // and the second takes back the move. The redo then repeats the move, but not the title
        // edit.
        store.undo();
        QCOMPARE(store.flattenedSlides().at(4).slide.title, u"S3"_s);
        store.undo();
        QCOMPARE(showTitles(store), titlesFromArrays());
        QCOMPARE(showTitles(store).mid(2, 2), (QStringList{u"S1"_s, u"S2"_s}));
        store.redo();
        QCOMPARE(showTitles(store).mid(2, 2), (QStringList{u"S2"_s, u"S1"_s}));

        // The selected section is still Song, at index 1, so moving it by -1 makes it the first
        // section and its title must appear in the first show entry.
        store.moveSelectedServiceItem(-1);
        QCOMPARE(store.flattenedSlides().first().serviceItemTitle, u"Song"_s);
        QCOMPARE(showTitles(store), titlesFromArrays());

        // Replacing the whole project must drop the kept order too. The last check is written as
        // an equivalence, so it holds whether or not the new project has slides: a next slide
        // exists exactly when the show is not empty.
        store.newBlankProject();
        QCOMPARE(showTitles(store), titlesFromArrays());
        QCOMPARE(store.nextSlide().has_value(), !titlesFromArrays().isEmpty());
    }

    // The show order is kept per section and rebuilt only where an edit wrote; after every step of
    // a series of edits, undos and redos, the list and the lookups equal a fresh build from the
    // project, and the project equals its normalization from scratch.
    void keptShowOrderAgreesWithFreshBuild()
    {
        QList<ServiceItem> items = fixtureItems();
        // The empty section gets orderIndex 1, the same as Song, so the fixture contains a tie. A
        // stable sort keeps the empty section ahead of Song because it comes first in the list.
        items.insert(1, ServiceItem{u"item-empty"_s, u"Empty"_s, ServiceItemType::custom, 1, std::nullopt, {}});
        items[3].slides.append(items.at(0).slides.at(0)); // an id twice: the first in show order wins
        FakePanels panels;
        WorkspaceStore store(projectWith(items), panels);

        // Independent model of the show order: sort sections, then slides within each, both by
        // orderIndex, and number the entries from 0. Sorting must be stable so that equal indexes
        // keep their array order, as with the two sections that share index 1.
        const auto freshShow = [&store] {
            QList<FlattenedSlide> show;
            QList<ServiceItem> sorted = store.project().serviceItems;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const ServiceItem& a, const ServiceItem& b) { return a.orderIndex < b.orderIndex; });
            // The slides are sorted in place on a copy of the section list. Qt containers detach
            // on write, so the store's own project is not touched by the comparison.
            for (ServiceItem& item : sorted) {
                std::stable_sort(item.slides.begin(), item.slides.end(),
                                 [](const Slide& a, const Slide& b) { return a.orderIndex < b.orderIndex; });
                for (const Slide& slide : std::as_const(item.slides))
                    show.append(FlattenedSlide{item.id, item.title, item.type, slide, show.size()});
            }
            return show;
        };
        // Compares the kept order, the count, the lookups and the next slide with the model.
        // QVERIFY2 and QCOMPARE return from this lambda only, so after a failure the later steps
        // still run; the first step reported is the one to look at.
        const auto check = [&store, &freshShow](const char* step) {
            const QList<FlattenedSlide> fresh = freshShow();
            QVERIFY2(store.flattenedSlides() == fresh, step);
            QCOMPARE(store.flattenedSlideCount(), fresh.size());
            for (const FlattenedSlide& entry : fresh) {
                // Looks the expected entry up by id instead of using the loop's own entry. For the
                // id that occurs twice, both rounds must give the earlier position.
                const auto first = std::find_if(fresh.cbegin(), fresh.cend(),
                                                [&entry](const FlattenedSlide& e) { return e.id() == entry.id(); });
                QVERIFY2(store.flattenedSlide(entry.id()) == *first, step);
            }
            QVERIFY(!store.flattenedSlide(u"no-such-slide"_s));
            // With no live slide, or a live id that is not in the show, this ends at cend(). The
            // comparison with an optional is false when the optional is empty.
            const auto live = std::find_if(fresh.cbegin(), fresh.cend(),
                                           [&store](const FlattenedSlide& e) { return e.id() == store.liveSlideID(); });
            // Three cases: nothing live gives the first slide or none for an empty show, the last
            // slide live gives none, and otherwise the slide after the live one is expected.
            const std::optional<Slide> expectedNext = live == fresh.cend()
                ? (fresh.isEmpty() ? std::nullopt : std::optional<Slide>(fresh.first().slide))
                : (live + 1 == fresh.cend() ? std::nullopt : std::optional<Slide>((live + 1)->slide));
            QVERIFY2(store.nextSlide() == expectedNext, step);
            QVERIFY2(store.project() == ProjectNormalizer::normalized(store.project()), step);
        };

        // The steps depend on each other, so their order is part of the test. Position 3 is S2,
        // since the empty section adds no slides: W1, W2, S1, S2. Later, the two undos take back
        // both section moves and the single redo repeats the move up. The closing loops walk
        // through the whole remaining history in both directions.
        const QList<std::pair<const char*, std::function<void()>>> steps{
            {"select S2", [&] { store.selectSlide(freshShow().at(3).id(), true); }},
            {"title", [&] { store.updateSelectedSlide([](Slide& slide) { slide.title = u"Typed"_s; }); }},
            {"layer text", [&] {
                 // The text is dereferenced in the edit, so a layer that has text must be selected
                 // first. The blanks around the new text exercise the trimmed slide body that the
                 // normalization comparison covers.
                 store.selectElement(firstTextElementID(*store.selectedSlide()));
                 store.updateSelectedElement([](SlideElement& element) { element.text->text = u" New body "_s; });
             }},
            {"template", [&] { store.applyTemplateToSelectedSlide(u"lowerThird"_s); }},
            {"move slide", [&] { store.moveSelectedSlide(1); }},
            {"duplicate slide", [&] { store.duplicateSelectedSlide(); }},
            {"go live, next", [&] { store.goLive(); store.nextLive(); }},
            {"move section up", [&] { store.moveSelectedServiceItem(-1); }},
            {"move section down", [&] { store.moveSelectedServiceItem(1); }},
            {"undo", [&] { store.undo(); }},
            {"undo", [&] { store.undo(); }},
            {"redo", [&] { store.redo(); }},
            {"delete slide", [&] { store.deleteSelectedSlide(); }},
            {"add section", [&] { store.addServiceItem(ServiceItemType::scripture); }},
            {"add slide", [&] { store.addSlide(); }},
            {"delete section", [&] { store.deleteSelectedServiceItem(); }},
            {"undo all", [&] { while (store.canUndo()) store.undo(); }},
            {"redo all", [&] { while (store.canRedo()) store.redo(); }},
        };
        // Checked once before any step, so that a wrong initial order is not blamed on the first
        // edit.
        check("start");
        for (const auto& [name, step] : steps) {
            step();
            check(name);
        }
    }

    void initialStateSelectsQueuesAndSendsFirstSlideLive()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        QCOMPARE(showTitles(store), (QStringList{u"W1"_s, u"W2"_s, u"S1"_s, u"S2"_s, u"S3"_s, u"C1"_s}));
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);
        QCOMPARE(store.selectedSlideID(), ids.first());
        QCOMPARE(store.queuedSlideID(), ids.first());
        QCOMPARE(store.liveSlideID(), ids.first());

        // The constructor selects the first element that has text. Repair after an edit differs:
        // it takes the first element of whatever kind.
        const std::optional<QString> firstText = firstTextElementID(*store.selectedSlide());
        QVERIFY(firstText);
        QCOMPARE(store.selectedElementID(), firstText);
        QCOMPARE(store.selectedElement()->id, *firstText);
        QCOMPARE(store.outputMode(), OutputMode::live);
        // Constructing a store is not an edit, so there is no history and nothing to save.
        QVERIFY(!store.canUndo());
        QVERIFY(!store.canRedo());
        QVERIFY(!store.hasUnsavedChanges());
        QVERIFY(!store.currentFileURL());
        QVERIFY(!store.isStartPanelPresented());
    }

    void emptyProjectHasNoSelection()
    {
        // With no slides there is nothing to fall back on, so the ids stay empty instead of
        // pointing at something that does not exist.
        FakePanels panels;
        WorkspaceStore store(projectWith({}), panels);
        QVERIFY(!store.selectedServiceItemID());
        QVERIFY(!store.selectedSlideID());
        QVERIFY(!store.queuedSlideID());
        QVERIFY(!store.liveSlideID());
        QVERIFY(!store.selectedElementID());
        QVERIFY(!store.nextSlide());
        QVERIFY(!store.canUndo());
        QVERIFY(!store.canRedo());
    }

    void absoluteIndexSkipsItemsWithoutSlides()
    {
        QList<ServiceItem> items = fixtureItems();
        // Welcome fills positions 0 and 1 and the inserted section fills none, so S1 keeps
        // position 2 even though Song is now the third section. The numbering must run on without
        // a gap.
        items.insert(1, ServiceItem{u"item-empty"_s, u"Empty"_s, ServiceItemType::custom, 1, std::nullopt, {}});
        FakePanels panels;
        WorkspaceStore store(projectWith(items), panels);
        const QList<FlattenedSlide> show = store.flattenedSlides();
        QCOMPARE(show.size(), 6);
        for (qsizetype i = 0; i < show.size(); ++i)
            QCOMPARE(show.at(i).absoluteIndex, i);
        QCOMPARE(show.at(2).serviceItemID, u"item-song"_s);
        QCOMPARE(show.at(2).serviceItemTitle, u"Song"_s);
        QCOMPARE(show.at(2).serviceItemType, ServiceItemType::song);
    }

    void nextSlideFollowsLiveSlide()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        QCOMPARE(store.nextSlide()->id, ids.at(1));

        // With C1 live there is no next slide. The preview does not wrap around, although
        // nextLive() from the last slide does go back to the first.
        store.queueSlide(ids.last());
        store.goLive();
        QVERIFY(!store.nextSlide());

        // A live id that names no slide counts as nothing live.
        store.selectSlide(u"ghost"_s, true);
        store.goLive();
        QCOMPARE(store.liveSlideID(), u"ghost"_s);
        QVERIFY(!store.liveSlide());
        QCOMPARE(store.nextSlide()->id, ids.first());

        // A store in which nothing has gone live gives the same answer as one with an unknown live
        // id: the first slide counts as next.
        auto bare = storeWithNothingLive(panels);
        QVERIFY(!bare->liveSlideID());
        QCOMPARE(bare->nextSlide()->id, showIDs(*bare).first());
    }

    // ---- Notification: exactly one changed() per public call ----

    void everyPublicCallEmitsChangedOnce_data()
    {
        // A row holds the call to make and whether it runs on an empty project. Many rows are
        // calls that fail, are cancelled or find nothing to do, because these must notify just
        // like successful ones.
        QTest::addColumn<bool>("emptyProject");
        QTest::addColumn<StoreOperation>("operation");
        // Shorthand for rows on the fixture project. Rows that need an empty project spell out the
        // flag themselves.
        auto row = [](const char* name, StoreOperation operation) { QTest::newRow(name) << false << operation; };
        // On an empty project addSlide() creates a section instead. The row makes sure that one
        // public call relying on the work of another does not notify twice.
        QTest::newRow("addSlide turning into addServiceItem")
            << true << StoreOperation([](WorkspaceStore& s, FakePanels&) { s.addSlide(); });
        QTest::newRow("nextLive on an empty show")
            << true << StoreOperation([](WorkspaceStore& s, FakePanels&) { s.nextLive(); });
        row("undo with empty history", [](WorkspaceStore& s, FakePanels&) { s.undo(); });
        row("redo with empty history", [](WorkspaceStore& s, FakePanels&) { s.redo(); });
        row("updateProjectName", [](WorkspaceStore& s, FakePanels&) { s.updateProjectName(u"New"_s); });
        row("setters", [](WorkspaceStore& s, FakePanels&) { s.setErrorMessage(std::nullopt); });
        row("selectSlide", [](WorkspaceStore& s, FakePanels&) { s.selectSlide(showIDs(s).at(2), true); });
        row("queueSlide", [](WorkspaceStore& s, FakePanels&) { s.queueSlide(std::nullopt); });
        row("goLive", [](WorkspaceStore& s, FakePanels&) { s.goLive(); });
        row("nextLive", [](WorkspaceStore& s, FakePanels&) { s.nextLive(); });
        row("previousLive", [](WorkspaceStore& s, FakePanels&) { s.previousLive(); });
        row("queueNext selects through selectSlide", [](WorkspaceStore& s, FakePanels&) { s.queueNext(); });
        row("queuePrevious at the start", [](WorkspaceStore& s, FakePanels&) { s.queuePrevious(); });
        row("toggleBlackout", [](WorkspaceStore& s, FakePanels&) { s.toggleBlackout(); });
        row("toggleLogo", [](WorkspaceStore& s, FakePanels&) { s.toggleLogo(); });
        row("addServiceItem", [](WorkspaceStore& s, FakePanels&) { s.addServiceItem(ServiceItemType::song); });
        row("addSlide", [](WorkspaceStore& s, FakePanels&) { s.addSlide(); });
        row("updateServiceItem", [](WorkspaceStore& s, FakePanels&) {
            s.updateServiceItem(u"item-song"_s, [](ServiceItem& item) { item.title = u"Hymn"_s; });
        });
        row("deleteSelectedServiceItem", [](WorkspaceStore& s, FakePanels&) { s.deleteSelectedServiceItem(); });
        row("moveSelectedServiceItem refused", [](WorkspaceStore& s, FakePanels&) { s.moveSelectedServiceItem(-1); });
        row("duplicateSelectedSlide", [](WorkspaceStore& s, FakePanels&) { s.duplicateSelectedSlide(); });
        row("deleteSelectedSlide", [](WorkspaceStore& s, FakePanels&) { s.deleteSelectedSlide(); });
        row("moveSelectedSlide", [](WorkspaceStore& s, FakePanels&) { s.moveSelectedSlide(1); });
        row("importSong", [](WorkspaceStore& s, FakePanels&) { s.importSong(u"Hymn"_s, u"Line one"_s); });
        row("importSong blank", [](WorkspaceStore& s, FakePanels&) { s.importSong(u"Hymn"_s, u"\n \n"_s); });
        row("updateSelectedSlide", [](WorkspaceStore& s, FakePanels&) {
            s.updateSelectedSlide([](Slide& slide) { slide.title = u"T"_s; });
        });
        row("applyTemplate", [](WorkspaceStore& s, FakePanels&) { s.applyTemplateToSelectedSlide(u"warmAmber"_s); });
        row("addTextLayer", [](WorkspaceStore& s, FakePanels&) { s.addTextLayer(SlideElementKind::text); });
        row("addShapeLayer", [](WorkspaceStore& s, FakePanels&) { s.addShapeLayer(); });
        row("addImageLayer cancelled", [](WorkspaceStore& s, FakePanels&) { s.addImageLayerWithPanel(); });
        // Setting the URL makes the fake panel answer with a file that cannot be read. Rows that
        // leave the URL unset behave like a cancelled panel.
        row("setBackgroundImage unreadable", [](WorkspaceStore& s, FakePanels& p) {
            p.imageURL = QUrl::fromLocalFile(u"/nonexistent/picture.png"_s);
            s.setBackgroundImageWithPanel();
        });
        row("selectElement", [](WorkspaceStore& s, FakePanels&) { s.selectElement(std::nullopt); });
        row("updateSelectedElement", [](WorkspaceStore& s, FakePanels&) {
            s.updateSelectedElement([](SlideElement& element) { element.frame.x += 10; });
        });
        row("deleteSelectedElement", [](WorkspaceStore& s, FakePanels&) { s.deleteSelectedElement(); });
        row("duplicateSelectedElement", [](WorkspaceStore& s, FakePanels&) { s.duplicateSelectedElement(); });
        row("bringForward", [](WorkspaceStore& s, FakePanels&) { s.bringSelectedElementForward(); });
        row("sendBackward", [](WorkspaceStore& s, FakePanels&) { s.sendSelectedElementBackward(); });
        row("showStartPanel", [](WorkspaceStore& s, FakePanels&) { s.showStartPanel(); });
        row("newBlankProject", [](WorkspaceStore& s, FakePanels&) { s.newBlankProject(); });
        row("newSundayServiceProject", [](WorkspaceStore& s, FakePanels&) { s.newSundayServiceProject(); });
        row("loadDemoProject", [](WorkspaceStore& s, FakePanels&) { s.loadDemoProject(); });
        row("openProjectWithPanel cancelled", [](WorkspaceStore& s, FakePanels&) { s.openProjectWithPanel(); });
        row("openProject failing", [](WorkspaceStore& s, FakePanels&) {
            s.openProject(QUrl::fromLocalFile(u"/nonexistent/show.vorladeck"_s));
        });
        row("openProjectWithPanel failing", [](WorkspaceStore& s, FakePanels& p) {
            p.openURL = QUrl::fromLocalFile(u"/nonexistent/show.vorladeck"_s);
            s.openProjectWithPanel();
        });
        // The store has no file yet, so saving turns into saving under a new name, and the folder
        // in the path does not exist. Two nested public operations and an error still have to add
        // up to one signal.
        row("saveProject through saveProjectAs", [](WorkspaceStore& s, FakePanels& p) {
            p.saveURL = QUrl::fromLocalFile(u"/nonexistent/dir/show.vorladeck"_s);
            s.saveProject();
        });
    }

    void everyPublicCallEmitsChangedOnce()
    {
        QFETCH(bool, emptyProject);
        QFETCH(StoreOperation, operation);
        FakePanels panels;
        WorkspaceStore store(projectWith(emptyProject ? QList<ServiceItem>() : fixtureItems()), panels);
        // The spy is attached after construction, so it counts signals from the operation alone.
        // The count must be exactly one: zero would leave listeners with old state, and two would
        // make them refresh twice for one call.
        QSignalSpy spy(&store, &WorkspaceStore::changed);
        operation(store, panels);
        QCOMPARE(spy.count(), 1);
    }

    // ---- Undo history ----

    void undoRedoStoreKeepsSixtySnapshots()
    {
        // Tests the history class by itself, with projects that differ in their id, so that each
        // snapshot can be recognized when it comes back.
        UndoRedoStore history;
        auto named = [](int n) { return VorlaProject{QString::number(n), QString(), 2, ProjectKind::blank, {}, {}}; };
        // Registers 61 snapshots, ids 0 to 60, which is one more than the history holds. The
        // oldest has to go.
        for (int n = 0; n < 61; ++n)
            history.registerSnapshot(named(n));

        int undone = 0;
        VorlaProject current = named(61);
        std::optional<VorlaProject> previous;
        // undo() takes the current state, keeps it for redo and returns the previous one, or
        // nullopt when nothing is left. Starting from 61 it yields 60, 59 and so on down to 1,
        // which is 60 steps. Passing the returned project back in as current is what makes the
        // redo chain correct.
        while ((previous = history.undo(current))) {
            QCOMPARE(previous->id, QString::number(60 - undone));
            current = *previous;
            ++undone;
        }
        QCOMPARE(undone, 60); // snapshot 0 was dropped
        QCOMPARE(current.id, u"1"_s);
        QVERIFY(history.canRedo());

        int redone = 0;
        // Walks the same chain forward from 1 to 61, which shows that the states handed to undo()
        // were kept in order.
        while ((previous = history.redo(current))) {
            current = *previous;
            ++redone;
        }
        QCOMPARE(redone, 60);
        QCOMPARE(current.id, u"61"_s);

        // One undo puts 61 back on the redo side. Registering a new snapshot must discard it,
        // because the redo state no longer follows from the edited project.
        history.undo(current);
        history.registerSnapshot(named(99));
        QVERIFY(!history.canRedo());
        history.reset();
        QVERIFY(!history.canUndo());
        QVERIFY(!history.redo(current));
    }

    void sixtyOneEditsKeepSixtyUndoSteps()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // The first rename records the name Fixture and the following ones record Name 1 to Name
        // 60, 61 entries in total. With a limit of 60 the Fixture entry is lost, so undoing
        // everything stops at Name 1, and a further undo changes nothing.
        for (int n = 1; n <= 61; ++n)
            store.updateProjectName(u"Name %1"_s.arg(n));
        for (int n = 0; n < 60; ++n) {
            QVERIFY(store.canUndo());
            store.undo();
        }
        QCOMPARE(store.project().name, u"Name 1"_s);
        QVERIFY(!store.canUndo());
        store.undo();
        QCOMPARE(store.project().name, u"Name 1"_s);
    }

    void undoRestoresProjectButNotLiveState()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        const VorlaProject before = store.project();

        store.updateSelectedElement([](SlideElement& element) { element.frame.x += 100; });
        const VorlaProject edited = store.project();
        QVERIFY(edited != before);
        // Queueing, going live and blackout happen after the edit but register no snapshot. The
        // next undo therefore takes back the frame edit and leaves what the audience sees alone.
        store.queueSlide(ids.at(3));
        store.goLive();
        store.toggleBlackout();

        store.undo();
        QCOMPARE(store.project(), before);
        QCOMPARE(store.liveSlideID(), ids.at(3));
        QCOMPARE(store.queuedSlideID(), ids.at(3));
        QCOMPARE(store.outputMode(), OutputMode::blackout);
        QVERIFY(store.canRedo());

        store.redo();
        QCOMPARE(store.project(), edited);
        QVERIFY(store.hasUnsavedChanges());

        // An edit made after an undo starts a new line of history, so the undone frame edit can no
        // longer be redone.
        store.undo();
        store.updateProjectName(u"Other"_s);
        QVERIFY(!store.canRedo());
    }

    void undoWithEmptyHistoryKeepsCleanState()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // With nothing to restore, neither call may mark the project as changed.
        store.undo();
        store.redo();
        QVERIFY(!store.hasUnsavedChanges());
    }

    void updateProjectNameStoresEmptyText()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // An empty name is stored as it is and counts as an edit. A replacement name comes in only
        // when a file name is proposed, as saveAsProposesName() shows.
        store.updateProjectName(QString());
        QCOMPARE(store.project().name, QString());
        QVERIFY(store.canUndo());
        QVERIFY(store.hasUnsavedChanges());
    }

    // ---- Selection repair ----

    void repairReplacesVanishedSlidesByFirstSlide()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // Selecting S2 without queueing makes Song the target of addSlide(). The new slide is then
        // selected, queued and live at the same time, so the single undo below makes all three ids
        // point at a slide that is gone.
        store.selectSlide(ids.at(3), false);
        store.addSlide(); // into Song, selected and queued
        const QString added = *store.selectedSlideID();
        store.queueSlide(added);
        store.goLive();

        store.undo();
        // The selection does not go to a neighbour in Song but to the first slide of the show, and
        // the selected section moves along with it.
        QCOMPARE(store.selectedSlideID(), ids.first());
        QCOMPARE(store.queuedSlideID(), ids.first());
        QCOMPARE(store.liveSlideID(), ids.first());
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);
    }

    void repairReplacesVanishedElementByFirstElement()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.addShapeLayer();
        const QString shapeID = *store.selectedElementID();
        // Put an image first so the replacement is of another kind than text.
        store.updateSelectedSlide([](Slide& slide) {
            // A copy of the first element, changed to an image without text and put at the front
            // of the list. It tells a repair that takes the first element apart from one that
            // takes the first text element.
            SlideElement image = slide.design.elements.first();
            image.id = u"image-1"_s;
            image.kind = SlideElementKind::image;
            image.text = std::nullopt;
            slide.design.elements.prepend(image);
        });
        // The shape is removed through a general slide edit and not with deleteSelectedElement(),
        // which would choose the new selection by its own rule, the frontmost layer.
        store.selectElement(shapeID);
        store.updateSelectedSlide([&shapeID](Slide& slide) {
            slide.design.elements.removeIf([&](const SlideElement& e) { return e.id == shapeID; });
        });
        QCOMPARE(store.selectedElementID(), u"image-1"_s);

        // selectElement() stores an unknown id without checking it. The lookup finds nothing, and
        // the id is replaced only when the next edit runs the repair.
        store.selectElement(u"stale"_s);
        QVERIFY(!store.selectedElement());
        store.updateProjectName(u"x"_s);
        QCOMPARE(store.selectedElementID(), u"image-1"_s);
    }

    void repairLeavesStaleElementWithoutSelectedSlide()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith({}), panels);
        // Without a selected slide there are no elements to choose from, so the repair leaves the
        // unknown id as it is instead of clearing it.
        store.selectElement(u"stale"_s);
        store.updateProjectName(u"x"_s);
        QCOMPARE(store.selectedElementID(), u"stale"_s);
    }

    // ---- Live, queue and output ----

    void stepping_data()
    {
        // The columns give the state before the call, then the state expected after it. Slides are
        // show positions, and the operation is a name that stepping() looks up in a table.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("live"); // -1: nothing live
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("queued"); // -1: nothing queued
        QTest::addColumn<OutputMode>("mode");
        QTest::addColumn<int>("expectedSelected");
        QTest::addColumn<int>("expectedQueued");
        QTest::addColumn<int>("expectedLive");
        QTest::addColumn<OutputMode>("expectedMode");
        const OutputMode live = OutputMode::live;
        const OutputMode black = OutputMode::blackout;
        const OutputMode logo = OutputMode::logo;
        // Show: W1=0 W2=1 | S1=2 S2=3 S3=4 | C1=5
        QTest::newRow("next from the middle") << "nextLive" << 3 << 3 << 3 << live << 4 << 4 << 4 << live;
        // From the last slide nextLive() wraps to position 0. previousLive() does not wrap: on the
        // first slide it sends that slide again, which still selects and queues it and ends a
        // blackout.
        QTest::newRow("next wraps from the last") << "nextLive" << 5 << 5 << 5 << live << 0 << 0 << 0 << live;
        QTest::newRow("next ends blackout") << "nextLive" << 1 << 0 << 0 << black << 2 << 2 << 2 << live;
        // With nothing live the step starts from position 2, which is both selected and queued
        // here, and sends 3. previousLive() does the same in the other direction and sends 1.
        QTest::newRow("next, nothing live") << "nextLive" << -1 << 2 << 2 << live << 3 << 3 << 3 << live;
        QTest::newRow("previous stays on first") << "previousLive" << 0 << 4 << 4 << black << 0 << 0 << 0 << live;
        QTest::newRow("previous from the middle") << "previousLive" << 3 << 3 << 3 << logo << 2 << 2 << 2 << live;
        QTest::newRow("previous, nothing live") << "previousLive" << -1 << 2 << 2 << live << 1 << 1 << 1 << live;
        // The queue rows change neither the live slide nor the output mode. They show where
        // queueNext() starts: from the queued slide if there is one, else from the live slide,
        // else from the selected one. At the end of the show it leaves selection and queue as they
        // were.
        QTest::newRow("queueNext from queued") << "queueNext" << 0 << 0 << 2 << black << 3 << 3 << 0 << black;
        QTest::newRow("queueNext at the end") << "queueNext" << 0 << 1 << 5 << live << 1 << 5 << 0 << live;
        QTest::newRow("queueNext from live") << "queueNext" << 3 << 0 << -1 << live << 4 << 4 << 3 << live;
        QTest::newRow("queueNext from selected") << "queueNext" << -1 << 1 << -1 << live << 2 << 2 << -1 << live;
        QTest::newRow("queuePrevious at start") << "queuePrevious" << 2 << 3 << 0 << live << 3 << 0 << 2 << live;
        QTest::newRow("queuePrevious from queued") << "queuePrevious" << 5 << 5 << 3 << logo << 2 << 2 << 5 << logo;
        // goLive() prefers the queued slide and keeps the selection, so selected 1 and queued 4
        // gives 4 live with 1 still selected. With nothing queued, the selected slide is queued
        // and sent. Both rows end in live mode.
        QTest::newRow("goLive sends queued") << "goLive" << 0 << 1 << 4 << black << 1 << 4 << 4 << live;
        QTest::newRow("goLive queues selected") << "goLive" << 0 << 3 << -1 << logo << 3 << 3 << 3 << live;
    }

    void stepping()
    {
        QFETCH(QString, operation);
        QFETCH(int, live);
        QFETCH(int, selected);
        QFETCH(int, queued);
        QFETCH(OutputMode, mode);
        QFETCH(int, expectedSelected);
        QFETCH(int, expectedQueued);
        QFETCH(int, expectedLive);
        QFETCH(OutputMode, expectedMode);

        FakePanels panels;
        // A store constructed with slides has a live slide from the start, so rows with nothing
        // live need the other way of building the show.
        std::unique_ptr<WorkspaceStore> store = live < 0
            ? storeWithNothingLive(panels)
            : std::make_unique<WorkspaceStore>(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(*store);
        // The order of the setup matters. goLive() needs the slide queued and resets the mode, so
        // it comes first; the selection is then set without queueing, the queue gets its own
        // value, and the mode is set last.
        if (live >= 0) {
            store->queueSlide(ids.at(live));
            store->goLive();
        }
        store->selectSlide(ids.at(selected), false);
        store->queueSlide(idAt(ids, queued));
        setMode(*store, mode);
        // Taken now and not assumed to be false, because storeWithNothingLive() reaches its state
        // through edits that leave history and unsaved changes.
        const bool couldUndo = store->canUndo();
        const bool wasUnsaved = store->hasUnsavedChanges();
        const VorlaProject before = store->project();

        const QHash<QString, std::function<void()>> operations{
            {u"nextLive"_s, [&] { store->nextLive(); }},
            {u"previousLive"_s, [&] { store->previousLive(); }},
            {u"queueNext"_s, [&] { store->queueNext(); }},
            {u"queuePrevious"_s, [&] { store->queuePrevious(); }},
            {u"goLive"_s, [&] { store->goLive(); }},
        };
        // The name in the data row must be a key of the table. For an unknown one value() returns
        // an empty function, and calling that throws std::bad_function_call.
        operations.value(operation)();

        QCOMPARE(store->selectedSlideID(), idAt(ids, expectedSelected));
        QCOMPARE(store->queuedSlideID(), idAt(ids, expectedQueued));
        QCOMPARE(store->liveSlideID(), idAt(ids, expectedLive));
        QCOMPARE(store->outputMode(), expectedMode);
        // Stepping is a matter of the running show, not of the document: the project, the history
        // and the unsaved flag must be as before.
        QCOMPARE(store->project(), before);
        QCOMPARE(store->canUndo(), couldUndo);
        QCOMPARE(store->hasUnsavedChanges(), wasUnsaved);
    }

    void toggles_data()
    {
        // A toggle returns to live only from its own mode. From the other mode it switches
        // straight over, so blackout pressed during logo gives blackout and not live.
        QTest::addColumn<OutputMode>("mode");
        QTest::addColumn<bool>("blackout"); // else logo
        QTest::addColumn<OutputMode>("expected");
        QTest::newRow("blackout from live") << OutputMode::live << true << OutputMode::blackout;
        QTest::newRow("blackout from blackout") << OutputMode::blackout << true << OutputMode::live;
        QTest::newRow("blackout from logo") << OutputMode::logo << true << OutputMode::blackout;
        QTest::newRow("logo from live") << OutputMode::live << false << OutputMode::logo;
        QTest::newRow("logo from logo") << OutputMode::logo << false << OutputMode::live;
        QTest::newRow("logo from blackout") << OutputMode::blackout << false << OutputMode::logo;
    }

    void toggles()
    {
        QFETCH(OutputMode, mode);
        QFETCH(bool, blackout);
        QFETCH(OutputMode, expected);
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        setMode(store, mode);
        // Kept to show that the toggles hide or replace the output without changing which slide is
        // live.
        const std::optional<QString> liveID = store.liveSlideID();
        blackout ? store.toggleBlackout() : store.toggleLogo();
        QCOMPARE(store.outputMode(), expected);
        QCOMPARE(store.liveSlideID(), liveID);
    }

    void nextLiveKeepsItemAndElementSelection()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // W2 is live and selected, the last slide of Welcome, so the next step crosses into Song.
        store.queueSlide(ids.at(1));
        store.goLive();
        store.selectSlide(ids.at(1), false);
        store.selectElement(store.selectedSlide()->design.elements.first().id);
        const std::optional<QString> elementID = store.selectedElementID();

        store.nextLive();
        QCOMPARE(store.liveSlideID(), ids.at(2));
        // nextLive() moves the selected slide but leaves the selected section and element ids
        // alone. The element id still names a layer of W2, so selectedElement() finds nothing on
        // S1.
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);
        QCOMPARE(store.selectedElementID(), elementID);
        QVERIFY(!store.selectedElement());
    }

    void queueNextClearsElementSelection()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // Confirms that an element is selected beforehand; otherwise the check at the end would
        // pass without showing anything. Unlike nextLive(), queueNext() drops the element
        // selection.
        QVERIFY(store.selectedElementID());
        store.queueNext();
        QCOMPARE(store.selectedSlideID(), showIDs(store).at(1));
        QVERIFY(!store.selectedElementID());
    }

    void steppingAnEmptyShowChangesNothing()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith({}), panels);
        // Blackout is set first so that a change of mode becomes visible: the steps on an empty
        // show must not end it. goLive() does switch to live mode, even with no slide to send.
        store.toggleBlackout();
        store.nextLive();
        store.previousLive();
        store.queueNext();
        store.queuePrevious();
        QCOMPARE(store.outputMode(), OutputMode::blackout);
        QVERIFY(!store.selectedSlideID());
        QVERIFY(!store.liveSlideID());
        store.goLive();
        QCOMPARE(store.outputMode(), OutputMode::live);
        QVERIFY(!store.liveSlideID());
    }

    void goLiveWithNothingSelectedSendsFirstSlide()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith({}), panels);
        store.addServiceItem(ServiceItemType::song);
        store.deleteSelectedSlide(); // the section stays, empty; nothing is selected or queued
        QVERIFY(!store.selectedSlideID());
        QVERIFY(!store.queuedSlideID());
        QVERIFY(!store.liveSlideID());
        // Kept in a variable because the ids are compared below. They are put into a section that
        // is already there, so the show gains slides while nothing is selected. The repair
        // replaces ids that have vanished but does not fill in missing ones.
        const QList<Slide> slides = fixtureItems().at(1).slides;
        store.updateServiceItem(store.project().serviceItems.first().id,
                                [&](ServiceItem& item) { item.slides = slides; });
        QVERIFY(!store.selectedSlideID());

        // With neither a queued nor a selected slide, goLive() falls back to the first of the
        // show. It queues that slide but leaves the selection empty.
        store.goLive();
        QCOMPARE(store.liveSlideID(), slides.first().id);
        QCOMPARE(store.queuedSlideID(), slides.first().id);
        QVERIFY(!store.selectedSlideID());
    }

    void selectSlideStoresUnknownID()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // The flag decides whether the queue follows. Here the section changes to Song while W1
        // stays queued.
        store.selectSlide(ids.at(3), false);
        QCOMPARE(store.selectedServiceItemID(), u"item-song"_s);
        QCOMPARE(store.queuedSlideID(), ids.first());

        // An unknown id is stored for selection and queue without a check, and the section and
        // element selections are cleared since no owner is found. The live slide is not affected.
        // The next edit then repairs the ids to W1.
        store.selectSlide(u"ghost"_s, true);
        QCOMPARE(store.selectedSlideID(), u"ghost"_s);
        QCOMPARE(store.queuedSlideID(), u"ghost"_s);
        QVERIFY(!store.selectedServiceItemID());
        QVERIFY(!store.selectedElementID());
        QCOMPARE(store.liveSlideID(), ids.first());

        store.updateProjectName(u"x"_s);
        QCOMPARE(store.selectedSlideID(), ids.first());
        QCOMPARE(store.queuedSlideID(), ids.first());
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);
    }

    // ---- Guards ----

    void failedGuardsRecordNothing_data()
    {
        // Collects calls whose precondition fails. They must return before a snapshot is
        // registered, or the user would get undo steps that do nothing.
        QTest::addColumn<bool>("emptyProject");
        QTest::addColumn<StoreOperation>("operation");
        auto row = [](const char* name, bool empty, StoreOperation operation) {
            QTest::newRow(name) << empty << operation;
        };
        row("delete item, none selected", true, [](WorkspaceStore& s, FakePanels&) { s.deleteSelectedServiceItem(); });
        row("move item, none selected", true, [](WorkspaceStore& s, FakePanels&) { s.moveSelectedServiceItem(1); });
        row("move first item up", false, [](WorkspaceStore& s, FakePanels&) { s.moveSelectedServiceItem(-1); });
        // A new store has W1 selected, so the last section must be selected through its slide C1
        // before moving down can be refused.
        row("move last item down", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectSlide(showIDs(s).last(), false);
            s.moveSelectedServiceItem(1);
        });
        // Selecting an unknown slide clears the selected section, so this is refused for the same
        // reason as having none selected.
        row("move item that does not exist", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectSlide(u"ghost"_s, false);
            s.moveSelectedServiceItem(1);
        });
        row("duplicate slide, none", true, [](WorkspaceStore& s, FakePanels&) { s.duplicateSelectedSlide(); });
        row("delete slide, none", true, [](WorkspaceStore& s, FakePanels&) { s.deleteSelectedSlide(); });
        row("move slide, none", true, [](WorkspaceStore& s, FakePanels&) { s.moveSelectedSlide(1); });
        row("import blank lyrics", false, [](WorkspaceStore& s, FakePanels&) {
            s.importSong(u"Hymn"_s, u"  \n\t\n  "_s);
        });
        row("update slide, none", true, [](WorkspaceStore& s, FakePanels&) {
            s.updateSelectedSlide([](Slide& slide) { slide.title = u"x"_s; });
        });
        row("apply template, none", true, [](WorkspaceStore& s, FakePanels&) {
            s.applyTemplateToSelectedSlide(u"welcome"_s);
        });
        row("text layer, none", true, [](WorkspaceStore& s, FakePanels&) { s.addTextLayer(SlideElementKind::text); });
        row("shape layer, none", true, [](WorkspaceStore& s, FakePanels&) { s.addShapeLayer(); });
        row("image panel cancelled", false, [](WorkspaceStore& s, FakePanels&) { s.addImageLayerWithPanel(); });
        row("background panel cancelled", false, [](WorkspaceStore& s, FakePanels&) {
            s.setBackgroundImageWithPanel();
        });
        // A new store on the fixture has an element selected, so these rows clear that selection
        // first to reach the guard.
        row("update element, none", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(std::nullopt);
            s.updateSelectedElement([](SlideElement& element) { element.zIndex = 50; });
        });
        // An element id alone is not enough: with no selected slide there is nothing to edit, and
        // the call must stop before recording.
        row("element selected, no slide", true, [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(u"element"_s);
            s.bringSelectedElementForward();
        });
        row("delete element, none", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(std::nullopt);
            s.deleteSelectedElement();
        });
        row("duplicate element, none", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(std::nullopt);
            s.duplicateSelectedElement();
        });
        row("send backward, none", false, [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(std::nullopt);
            s.sendSelectedElementBackward();
        });
    }

    void failedGuardsRecordNothing()
    {
        QFETCH(bool, emptyProject);
        QFETCH(StoreOperation, operation);
        FakePanels panels;
        WorkspaceStore store(projectWith(emptyProject ? QList<ServiceItem>() : fixtureItems()), panels);
        // Comparing the whole project also catches a change made without a history entry, which
        // canUndo() alone would miss.
        const VorlaProject before = store.project();
        operation(store, panels);
        QCOMPARE(store.project(), before);
        QVERIFY(!store.canUndo());
        QVERIFY(!store.hasUnsavedChanges());
    }

    void changesThatFindNothingStillRecord_data()
    {
        // The counterpart to the guards above. These calls pass because something is selected or
        // named, even if it does not exist or cannot move further. The store then records a step
        // and marks the project changed although its content stays equal.
        QTest::addColumn<StoreOperation>("operation");
        auto row = [](const char* name, StoreOperation operation) { QTest::newRow(name) << operation; };
        row("move first slide up", [](WorkspaceStore& s, FakePanels&) { s.moveSelectedSlide(-1); });
        // Position 1 is W2, the last slide of Welcome. Slides move only within their section, so
        // there is no place to go even though the show continues.
        row("move last slide of an item down", [](WorkspaceStore& s, FakePanels&) {
            s.selectSlide(showIDs(s).at(1), false);
            s.moveSelectedSlide(1);
        });
        row("update unknown item", [](WorkspaceStore& s, FakePanels&) {
            s.updateServiceItem(u"ghost"_s, [](ServiceItem& item) { item.title = u"x"_s; });
        });
        row("update unknown slide", [](WorkspaceStore& s, FakePanels&) {
            s.selectSlide(u"ghost"_s, false);
            s.updateSelectedSlide([](Slide& slide) { slide.title = u"x"_s; });
        });
        row("update element not on slide", [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(u"ghost"_s);
            s.updateSelectedElement([](SlideElement& element) { element.zIndex = 50; });
        });
        row("duplicate element not on slide", [](WorkspaceStore& s, FakePanels&) {
            s.selectElement(u"ghost"_s);
            s.duplicateSelectedElement();
        });
    }

    void changesThatFindNothingStillRecord()
    {
        QFETCH(StoreOperation, operation);
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const VorlaProject before = store.project();
        operation(store, panels);
        QCOMPARE(store.project(), before);
        QVERIFY(store.canUndo());
        QVERIFY(store.hasUnsavedChanges());
    }

    // ---- Rundown editing ----

    void addServiceItemOnEmptyProject()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith({}), panels);
        store.addServiceItem(ServiceItemType::custom);
        QCOMPARE(store.project().serviceItems.size(), 1);
        // A reference into the project's list, valid until the next edit. The second half of the
        // test therefore takes a new reference after adding another section.
        const ServiceItem& item = store.project().serviceItems.first();
        QCOMPARE(item.title, u"New Section"_s);
        QCOMPARE(item.slides.size(), 1);
        QCOMPARE(item.slides.first().title, u"New Slide"_s);
        QCOMPARE(store.selectedServiceItemID(), item.id);
        QCOMPARE(store.selectedSlideID(), item.slides.first().id);
        QCOMPARE(store.queuedSlideID(), item.slides.first().id);
        // Adding a section selects and queues its first slide but does not put anything in front
        // of the audience.
        QVERIFY(!store.liveSlideID());

        store.addServiceItem(ServiceItemType::song);
        const ServiceItem& song = store.project().serviceItems.last();
        QCOMPARE(song.title, u"Song"_s);
        QCOMPARE(song.orderIndex, 1);
        // The starting slide is built from the default template of the section type, so its theme
        // must agree with that lookup.
        QCOMPARE(song.slides.first().design.themeId, ProjectTemplates::defaultTemplate(ServiceItemType::song));
    }

    void addSlideTargets()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);

        // S2 selects Song, so the new slide is appended there with orderIndex 3 and not placed
        // after S2. It becomes selected and queued while W1 stays live.
        store.selectSlide(ids.at(3), false);
        store.addSlide();
        const ServiceItem& song = store.project().serviceItems.at(1);
        QCOMPARE(song.slides.size(), 4);
        QCOMPARE(song.slides.last().title, u"New Slide"_s);
        QCOMPARE(song.slides.last().orderIndex, 3);
        QCOMPARE(store.selectedSlideID(), song.slides.last().id);
        QCOMPARE(store.queuedSlideID(), song.slides.last().id);
        QCOMPARE(store.liveSlideID(), ids.first());

        store.selectSlide(u"ghost"_s, false); // no item selected: the first item gets it
        store.addSlide();
        QCOMPARE(store.project().serviceItems.first().slides.size(), 3);
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);

        // With no section at all, addSlide() creates one of type custom, the same as adding a
        // section by hand.
        WorkspaceStore empty(projectWith({}), panels);
        empty.addSlide();
        QCOMPARE(empty.project().serviceItems.size(), 1);
        QCOMPARE(empty.project().serviceItems.first().title, u"New Section"_s);
        QCOMPARE(empty.project().serviceItems.first().type, ServiceItemType::custom);
    }

    void deleteSelectedServiceItem_data()
    {
        // Covers what happens to the live slide: it stays if it survives the deletion, and
        // otherwise, or if nothing was live, the first remaining slide goes live. Expected
        // positions refer to the show before the deletion, so the last row expects S2 by its old
        // position 3 although it has moved to 1.
        QTest::addColumn<int>("live"); // -1: nothing live
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expectedLive");
        // Show: W1=0 W2=1 | S1=2 S2=3 S3=4 | C1=5; the first remaining slide is W1 unless Welcome goes.
        QTest::newRow("nothing live sends first slide live") << -1 << 3 << 0;
        QTest::newRow("live slide elsewhere stays") << 5 << 3 << 5;
        QTest::newRow("live slide inside deleted item") << 4 << 3 << 0;
        QTest::newRow("deleting the first item") << 3 << 1 << 3;
    }

    void deleteSelectedServiceItem()
    {
        QFETCH(int, live);
        QFETCH(int, selected);
        QFETCH(int, expectedLive);
        FakePanels panels;
        std::unique_ptr<WorkspaceStore> store = live < 0
            ? storeWithNothingLive(panels)
            : std::make_unique<WorkspaceStore>(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(*store);
        if (live >= 0) {
            store->queueSlide(ids.at(live));
            store->goLive();
        }
        store->selectSlide(ids.at(selected), false);
        // Read before the deletion, and from the store instead of a literal, since the sections
        // from storeWithNothingLive() have other ids than the fixture.
        const QString deletedItem = *store->selectedServiceItemID();
        store->deleteSelectedServiceItem();

        const QList<ServiceItem>& items = store->project().serviceItems;
        QCOMPARE(items.size(), 2);
        // The remaining sections must be numbered 0 and 1 without a gap, whichever section was
        // removed.
        for (qsizetype i = 0; i < items.size(); ++i) {
            QVERIFY(items.at(i).id != deletedItem);
            QCOMPARE(items.at(i).orderIndex, i);
        }
        // The selection goes to the first remaining section, not to a neighbour of the deleted
        // one.
        const QString firstSlide = items.first().slides.first().id;
        QCOMPARE(store->selectedServiceItemID(), items.first().id);
        QCOMPARE(store->selectedSlideID(), firstSlide);
        QCOMPARE(store->queuedSlideID(), firstSlide);
        QCOMPARE(store->liveSlideID(), ids.at(expectedLive));
    }

    void deletingEveryItemClearsTheShow()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // No reselection is needed in the loop: each deletion selects the first remaining section,
        // so the three calls remove Welcome, Song and Closing in turn.
        for (int n = 0; n < 3; ++n)
            store.deleteSelectedServiceItem();
        QVERIFY(store.project().serviceItems.isEmpty());
        QVERIFY(!store.selectedServiceItemID());
        QVERIFY(!store.selectedSlideID());
        QVERIFY(!store.queuedSlideID());
        QVERIFY(!store.liveSlideID());
    }

    void moveSelectedServiceItemSwapsAndKeepsSelection()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // The move swaps two sections and does not shift the ones between. With an offset of 2,
        // Welcome and Closing change places and Song stays in the middle; a shift would have given
        // Song, Closing, Welcome.
        store.moveSelectedServiceItem(2);
        const QList<ServiceItem>& items = store.project().serviceItems;
        QCOMPARE(items.at(0).id, u"item-closing"_s);
        QCOMPARE(items.at(1).id, u"item-song"_s);
        QCOMPARE(items.at(2).id, u"item-welcome"_s);
        QCOMPARE(items.at(2).orderIndex, 2);
        QCOMPARE(store.selectedServiceItemID(), u"item-welcome"_s);
        QCOMPARE(store.selectedSlideID(), ids.first());
        QCOMPARE(store.liveSlideID(), ids.first());
        // The show order follows the sections, so C1 now comes first while W1 is still selected
        // and live.
        QCOMPARE(showIDs(store).first(), ids.last());
    }

    void moveSelectedSlideStaysInItsItem()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // S1 trades places with S2 inside Song, and the selection follows the slide instead of
        // staying at the position. Its orderIndex must match the new place.
        store.selectSlide(showIDs(store).at(2), false);
        store.moveSelectedSlide(1);
        QCOMPARE(showTitles(store), (QStringList{u"W1"_s, u"W2"_s, u"S2"_s, u"S1"_s, u"S3"_s, u"C1"_s}));
        QCOMPARE(store.project().serviceItems.at(1).slides.at(1).orderIndex, 1);
        QCOMPARE(store.selectedSlide()->title, u"S1"_s);
    }

    void deleteSelectedSlide_data()
    {
        // Shows which slide is selected after a deletion: the one that moved into the gap, else
        // the one before it in the same section, else the first of the show. Deleting S2 gives S3,
        // deleting S3 gives S2, and deleting C1 gives W1 because Closing is then empty.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("deletedIsLive");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("middle slide") << 3 << false << u"S3"_s;
        QTest::newRow("last slide of item") << 4 << false << u"S2"_s;
        QTest::newRow("only slide of item") << 5 << false << u"W1"_s;
        QTest::newRow("live middle slide") << 3 << true << u"S3"_s;
        QTest::newRow("live only slide") << 5 << true << u"W1"_s;
    }

    void deleteSelectedSlide()
    {
        QFETCH(int, deleted);
        QFETCH(bool, deletedIsLive);
        QFETCH(QString, expectedTitle);
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // Either the slide to be deleted is live, or W2 at position 1, which no row deletes.
        store.queueSlide(ids.at(deletedIsLive ? deleted : 1));
        store.goLive();
        store.selectSlide(ids.at(deleted), false);
        store.deleteSelectedSlide();

        // Deleting the only slide of a section leaves the section in place, so the count stays at
        // three.
        QCOMPARE(store.project().serviceItems.size(), 3);
        QCOMPARE(store.selectedSlide()->title, expectedTitle);
        QCOMPARE(store.queuedSlideID(), store.selectedSlideID());
        // A deleted live slide is replaced by the newly selected one; a live slide elsewhere is
        // not disturbed.
        QCOMPARE(store.liveSlideID(), deletedIsLive ? store.selectedSlideID() : ids.at(1));
        // The fixture titles tell the owner: those starting with S belong to Song. The other title
        // that can be expected here is W1 from Welcome.
        const QString owner = store.selectedSlide()->title.startsWith(u'S') ? u"item-song"_s : u"item-welcome"_s;
        QCOMPARE(store.selectedServiceItemID(), owner);
        for (const ServiceItem& item : store.project().serviceItems) {
            for (qsizetype i = 0; i < item.slides.size(); ++i)
                QCOMPARE(item.slides.at(i).orderIndex, i);
        }
    }

    void duplicateSelectedSlideKeepsElementIDs()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        const QString elementID = *store.selectedElementID();
        store.duplicateSelectedSlide();

        QCOMPARE(showTitles(store), (QStringList{u"W1"_s, u"W1 Copy"_s, u"W2"_s, u"S1"_s, u"S2"_s, u"S3"_s,
                                                 u"C1"_s}));
        // Copies, not references, because the store is edited again further down. The duplicate
        // sits right after its original and pushes W2 to orderIndex 2.
        const Slide copy = store.flattenedSlides().at(1).slide;
        const Slide original = store.flattenedSlides().at(0).slide;
        QVERIFY(copy.id != original.id);
        QCOMPARE(copy.orderIndex, 1);
        QCOMPARE(store.project().serviceItems.first().slides.at(2).orderIndex, 2);
        // The design is copied with its element ids. That is why the selected element id from
        // before still resolves on the new slide, and why code must not treat element ids as
        // unique across slides.
        QCOMPARE(copy.design, original.design);
        QCOMPARE(store.selectedSlideID(), copy.id);
        QCOMPARE(store.queuedSlideID(), copy.id);
        QCOMPARE(store.liveSlideID(), ids.first());
        QCOMPARE(store.selectedElementID(), elementID);
        QCOMPARE(store.selectedElement()->id, elementID);

        // The suffix is added without looking at the title, so an empty one gives the suffix with
        // its leading blank.
        store.updateSelectedSlide([](Slide& slide) { slide.title.clear(); });
        store.duplicateSelectedSlide();
        QCOMPARE(store.selectedSlide()->title, u" Copy"_s);
    }

    void importSongTrimsAndSelects()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const QStringList ids = showIDs(store);
        // Blanks around the title and empty lines around the lyrics must not end up in the result.
        // The new section goes to the end with orderIndex 3, its first slide is selected and
        // queued, and the live slide stays.
        store.importSong(u"  Amazing Grace \n"_s, u"\n\nVerse 1\nAmazing grace\n\nChorus\nHow sweet\n\n"_s);
        const ServiceItem& song = store.project().serviceItems.last();
        QCOMPARE(song.title, u"Amazing Grace"_s);
        QCOMPARE(song.type, ServiceItemType::song);
        QCOMPARE(song.orderIndex, 3);
        QVERIFY(!song.slides.isEmpty());
        QCOMPARE(store.selectedServiceItemID(), song.id);
        QCOMPARE(store.selectedSlideID(), song.slides.first().id);
        QCOMPARE(store.queuedSlideID(), song.slides.first().id);
        QCOMPARE(store.liveSlideID(), ids.first());
    }

    // ---- Slide design and element editing ----

    void addTextLayer_data()
    {
        // The kind decides the layer's name and starting text. The remaining expectations in
        // addTextLayer() are the same for the three kinds.
        QTest::addColumn<SlideElementKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << SlideElementKind::text << u"Text"_s << u"New text"_s;
        QTest::newRow("scripture") << SlideElementKind::scriptureText << u"Scripture"_s << u"Scripture text"_s;
        QTest::newRow("lyric") << SlideElementKind::songLyricText << u"Lyric"_s << u"Lyric text"_s;
    }

    void addTextLayer()
    {
        QFETCH(SlideElementKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, text);
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // Puts the highest zIndex, 10, on the first element and 3 on the last. A new layer must
        // get 11, one above the maximum; a calculation based on the last element would give 4.
        store.updateSelectedSlide([](Slide& slide) {
            slide.design.elements = {slide.design.elements.first(), slide.design.elements.first()};
            slide.design.elements[0].zIndex = 10;
            slide.design.elements[1].zIndex = 3;
            slide.design.elements[1].id = u"second"_s;
        });
        store.addTextLayer(kind);

        const SlideElement element = store.selectedSlide()->design.elements.last();
        QCOMPARE(store.selectedElementID(), element.id);
        QCOMPARE(element.id.size(), 36);
        QCOMPARE(element.name, name);
        QCOMPARE(element.kind, kind);
        QCOMPARE(element.frame, (CanvasFrame{360, 370, 1200, 240}));
        QCOMPARE(element.zIndex, 11);
        QCOMPARE(element.opacity, 1.0);
        QCOMPARE(element.rotation, 0.0);
        QVERIFY(!element.locked);
        QVERIFY(element.visible);
        // The three kinds share the lyric text style and differ only in the text placed in it. The
        // other property groups must stay unset, so that the layer has a single kind of content.
        QCOMPARE(element.text, TextElementProperties::lyric(text));
        QVERIFY(!element.shape && !element.image && !element.lowerThird);
    }

    void addShapeLayer()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.addShapeLayer();
        // Read through the selection, which also shows that the new layer is selected. The layer's
        // opacity of 0.55 and the last component of the fill colour, 0.45, are separate values and
        // are checked separately.
        const SlideElement shape = *store.selectedElement();
        QCOMPARE(shape.name, u"Shape"_s);
        QCOMPARE(shape.kind, SlideElementKind::shape);
        QCOMPARE(shape.frame, (CanvasFrame{420, 420, 1080, 190}));
        QCOMPARE(shape.opacity, 0.55);
        QCOMPARE(shape.shape,
                 (ShapeProperties{ShapeKind::rectangle, RGBAColor{0, 0, 0, 0.45}, RGBAColor::amber(), 0, 16}));
        QVERIFY(!shape.text);
        QCOMPARE(store.selectedSlide()->design.elements.last().id, shape.id);
    }

    void addImageLayer_data()
    {
        // Both files contain the same PNG bytes. The type follows the file name, so an unknown
        // extension gives the general binary type even though the content is an image.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("png") << u"cross.png"_s << u"image/png"_s;
        QTest::newRow("unknown extension") << u"cross.zzqx"_s << u"application/octet-stream"_s;
    }

    void addImageLayer()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QTemporaryDir dir;
        FakePanels panels;
        // The file must exist before the command runs, because the store reads it during the call.
        // The directory lives until the end of the test.
        panels.imageURL = writeFile(dir, fileName, pngBytes());
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.addImageLayerWithPanel();

        const SlideElement image = *store.selectedElement();
        QCOMPARE(image.name, fileName);
        QCOMPARE(image.kind, SlideElementKind::image);
        QCOMPARE(image.frame, (CanvasFrame{360, 220, 1200, 675}));
        QCOMPARE(image.image->mimeType, mimeType);
        const QString base64 = QString::fromLatin1(pngBytes().toBase64());
        // The picture is embedded in the project as a data URL, in the form data:image/png;base64,
        // followed by the encoded bytes, so the project does not depend on the original file.
        QCOMPARE(image.image->dataUrl, u"data:"_s + mimeType + u";base64,"_s + base64);
        QVERIFY(!store.errorMessage());
        QVERIFY(store.canUndo());
    }

    void imageCommandsReadTheFileBeforeLookingAtTheSelection()
    {
        FakePanels panels;
        panels.imageURL = QUrl::fromLocalFile(u"/nonexistent/picture.png"_s);
        // There is no slide that could take an image, yet the unreadable file produces an error.
        // That fixes the order: the panel is asked and the file read before the selection is
        // checked.
        WorkspaceStore store(projectWith({}), panels);
        store.addImageLayerWithPanel();
        QCOMPARE(panels.imageCount, 1);
        QVERIFY(store.errorMessage());
        QVERIFY(!store.errorMessage()->isEmpty());
        QVERIFY(!store.canUndo());

        QTemporaryDir dir;
        panels.imageURL = writeFile(dir, u"cross.png"_s, pngBytes());
        // Clears the error of the first call, so that the check below speaks for the second call
        // alone. There a readable file meets no selected slide, which ends without an error and
        // without a history entry.
        store.setErrorMessage(std::nullopt);
        store.setBackgroundImageWithPanel();
        QCOMPARE(panels.imageCount, 2);
        QVERIFY(!store.errorMessage());
        QVERIFY(!store.canUndo());
    }

    void unreadableImageSetsErrorAndKeepsSlide()
    {
        FakePanels panels;
        panels.imageURL = QUrl::fromLocalFile(u"/nonexistent/picture.png"_s);
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        const VorlaProject before = store.project();
        // The read fails before anything is recorded, so the user sees an error but has no empty
        // step to undo.
        store.setBackgroundImageWithPanel();
        QVERIFY(store.errorMessage());
        QCOMPARE(store.project(), before);
        QVERIFY(!store.canUndo());
    }

    void setBackgroundImage_data()
    {
        // Setting a background image raises the dimming to at least 0.35: 0.18 becomes 0.35, while
        // 0.6 is already above and stays.
        QTest::addColumn<double>("dim");
        QTest::addColumn<double>("expectedDim");
        QTest::newRow("low dim raised") << 0.18 << 0.35;
        QTest::newRow("high dim kept") << 0.6 << 0.6;
    }

    void setBackgroundImage()
    {
        QFETCH(double, dim);
        QFETCH(double, expectedDim);
        QTemporaryDir dir;
        FakePanels panels;
        panels.imageURL = writeFile(dir, u"sky.png"_s, pngBytes());
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // The blur gets a distinct value so that the test can tell a kept setting from a reset
        // one.
        store.updateSelectedSlide([dim](Slide& slide) {
            slide.design.background.dimAmount = dim;
            slide.design.background.blurAmount = 7;
        });
        const RGBAColor solid = store.selectedSlide()->design.background.solidColor;
        store.setBackgroundImageWithPanel();

        const Slide slide = *store.selectedSlide();
        QCOMPARE(slide.design.background.kind, SlideBackgroundKind::image);
        QCOMPARE(slide.design.background.dimAmount, expectedDim);
        QCOMPARE(slide.design.background.blurAmount, 7.0);
        QCOMPARE(slide.design.background.solidColor, solid);
        QCOMPARE(slide.design.background.image->name, u"sky.png"_s);
        // The slide holds the image in two places, on itself and in the background, and both have
        // to agree.
        QCOMPARE(slide.image, slide.design.background.image);
    }

    void deleteSelectedElementSelectsFrontmost()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateSelectedSlide([](Slide& slide) {
            const SlideElement base = slide.design.elements.first();
            slide.design.elements.clear();
            // Stacking and list order differ on purpose, and b and c share the top value 9. After
            // d is deleted, the frontmost layer is chosen, and of two equal ones the earlier in
            // the list, so b.
            const QList<std::pair<QString, qint64>> layers{{u"a"_s, 5}, {u"b"_s, 9}, {u"c"_s, 9}, {u"d"_s, 2}};
            for (const auto& [id, z] : layers) {
                SlideElement element = base;
                element.id = id;
                element.zIndex = z;
                slide.design.elements.append(element);
            }
        });
        store.selectElement(u"d"_s);
        store.deleteSelectedElement();
        QCOMPARE(store.selectedElementID(), u"b"_s);
        QCOMPARE(store.selectedSlide()->design.elements.size(), 3);

        // Leaves a as the only layer. Deleting it clears the element selection, although the slide
        // does not end up without elements.
        store.updateSelectedSlide([](Slide& slide) { slide.design.elements.resize(1); });
        store.selectElement(u"a"_s);
        store.deleteSelectedElement();
        QVERIFY(!store.selectedElementID());
        QVERIFY(!store.selectedSlide()->design.elements.isEmpty());
    }

    void duplicateSelectedElement()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateSelectedElement([](SlideElement& element) { element.locked = true; });
        const SlideElement original = *store.selectedElement();
        const Slide slide = *store.selectedSlide();
        // The highest zIndex on the slide before copying. The copy must lie one above it, so it is
        // in front of all layers and not just of its original.
        qint64 top = 0;
        for (const SlideElement& element : slide.design.elements)
            top = std::max(top, element.zIndex);

        store.duplicateSelectedElement();
        const SlideElement copy = *store.selectedElement();
        QCOMPARE(store.selectedSlide()->design.elements.last().id, copy.id);
        QVERIFY(copy.id != original.id);
        QCOMPARE(copy.name, original.name + u" Copy"_s);
        // The copy is shifted by 42 in both directions so that it does not cover its original
        // exactly. The locked state is copied too.
        QCOMPARE(copy.frame, original.frame.offsetBy(42, 42));
        QCOMPARE(copy.zIndex, top + 1);
        QVERIFY(copy.locked);
        QCOMPARE(copy.text, original.text);
    }

    void stackingOrderIsNotClamped()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // Starts at 0 to show that there is no lower bound: one step back gives -1, and two steps
        // forward give 1.
        store.updateSelectedElement([](SlideElement& element) { element.zIndex = 0; });
        store.sendSelectedElementBackward();
        QCOMPARE(store.selectedElement()->zIndex, -1);
        store.bringSelectedElementForward();
        store.bringSelectedElementForward();
        QCOMPARE(store.selectedElement()->zIndex, 1);
    }

    void updateSelectedElementRecomputesBody()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.selectSlide(showIDs(store).at(2), false); // S1, centerLyric: one lyric element
        store.selectElement(store.selectedSlide()->design.elements.first().id);
        store.updateSelectedElement([](SlideElement& element) {
            // The slide has one lyric layer, so the body is that layer's text with the surrounding
            // blanks and line break removed. The test expects both the frame and the text change
            // from a single edit.
            element.frame.x = 12;
            element.text->text = u"  Fresh words \n"_s;
        });
        QCOMPARE(store.selectedElement()->frame.x, 12.0);
        QCOMPARE(store.selectedSlide()->body, u"Fresh words"_s);
    }

    void applyTemplateReplacesDesign()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // A copy of the layers before the change. The template brings new elements with new ids,
        // so no old id may remain, and the selection moves to the first text element of the new
        // design.
        const QList<SlideElement> oldElements = store.selectedSlide()->design.elements;
        store.applyTemplateToSelectedSlide(u"scriptureReading"_s);
        const Slide slide = *store.selectedSlide();
        QCOMPARE(slide.design.themeId, u"scriptureReading"_s);
        for (const SlideElement& element : slide.design.elements) {
            for (const SlideElement& old : oldElements)
                QVERIFY(element.id != old.id);
        }
        QCOMPARE(store.selectedElementID(), firstTextElementID(slide));

        // A template name that is not known is accepted and stored as the theme id.
        store.applyTemplateToSelectedSlide(u"noSuchTemplate"_s);
        QCOMPARE(store.selectedSlide()->design.themeId, u"noSuchTemplate"_s);
    }

    void selectElementStoresUnknownID()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.selectElement(u"ghost"_s);
        QCOMPARE(store.selectedElementID(), u"ghost"_s);
        QVERIFY(!store.selectedElement());
        QVERIFY(!store.canUndo());
        // An unrelated edit is enough to repair the stored id, since the repair runs after project
        // changes of whatever kind.
        store.updateProjectName(u"x"_s);
        QCOMPARE(store.selectedElementID(), store.selectedSlide()->design.elements.first().id);
    }

    // ---- Project file flows ----

    void loadingReplacesEverything()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        QTemporaryDir dir;
        // Gives the store a file and a recent entry. The edit, the blackout and the start panel
        // that follow move the rest of its state away from the defaults, so that a field the
        // loading forgets to reset would be noticed.
        panels.saveURL = QUrl::fromLocalFile(dir.filePath(u"show.vorladeck"_s));
        store.saveProjectAs();
        store.updateProjectName(u"Edited"_s);
        store.toggleBlackout();
        store.showStartPanel();
        // Called twice to show that it does not toggle: the panel stays presented.
        store.showStartPanel();
        QVERIFY(store.isStartPanelPresented());
        const QList<RecentProject> recent = store.recentProjects();

        store.newBlankProject();
        QCOMPARE(store.project().name, u"Untitled VorlaDeck"_s);
        QVERIFY(!store.hasUnsavedChanges());
        QVERIFY(!store.canUndo());
        QVERIFY(!store.currentFileURL());
        QVERIFY(!store.isStartPanelPresented());
        QVERIFY(!store.selectedSlideID() && !store.queuedSlideID() && !store.liveSlideID());
        QCOMPARE(store.outputMode(), OutputMode::live);
        // The list of recent projects belongs to the application and not to the loaded project, so
        // it survives.
        QCOMPARE(store.recentProjects(), recent);

        // Sets another mode before the second load. A project with slides also starts with its
        // first slide selected, queued and live, as in a newly constructed store.
        store.toggleLogo();
        store.loadDemoProject();
        const QStringList ids = showIDs(store);
        QVERIFY(!ids.isEmpty());
        QCOMPARE(store.selectedSlideID(), ids.first());
        QCOMPARE(store.queuedSlideID(), ids.first());
        QCOMPARE(store.liveSlideID(), ids.first());
        QCOMPARE(store.outputMode(), OutputMode::live);
        QCOMPARE(store.recentProjects(), recent);
    }

    void saveAndOpenRoundTrip()
    {
        QTemporaryDir dir;
        const QUrl url = QUrl::fromLocalFile(dir.filePath(u"show.vorladeck"_s));
        FakePanels panels;
        panels.saveURL = url;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateProjectName(u"Easter"_s);
        store.saveProject(); // no file yet: asks for one
        QCOMPARE(panels.saveCount, 1);
        QCOMPARE(panels.lastDefaultName, u"Easter"_s);
        QCOMPARE(store.currentFileURL(), url);
        QVERIFY(QFile::exists(url.toLocalFile()));
        QVERIFY(!store.hasUnsavedChanges());
        // Saving clears the unsaved flag but keeps the history, so the user can still undo edits
        // made before the save.
        QVERIFY(store.canUndo());
        QCOMPARE(store.recentProjects().first().path, url.toLocalFile());
        QCOMPARE(store.recentProjects().first().name, u"Easter"_s);
        const VorlaProject saved = store.project();

        store.updateProjectName(u"Easter Sunday"_s);
        store.saveProject(); // to the same file without asking
        QCOMPARE(panels.saveCount, 1);
        // The file now holds Easter Sunday while the store is back at Easter. An undo after saving
        // has to count as an unsaved change.
        store.undo();
        QVERIFY(store.hasUnsavedChanges());

        // A second store reads the file, so the comparison covers what was written to disk. Its
        // sections must equal those saved earlier, because only the name was changed in between.
        // The blackout shows that opening resets the mode.
        WorkspaceStore other(projectWith({}), panels);
        panels.openURL = url;
        other.toggleBlackout();
        other.openProjectWithPanel();
        QCOMPARE(other.project().name, u"Easter Sunday"_s);
        QCOMPARE(other.project().serviceItems, saved.serviceItems);
        QCOMPARE(other.currentFileURL(), url);
        QCOMPARE(other.outputMode(), OutputMode::live);
        QCOMPARE(other.liveSlideID(), showIDs(other).first());
        QCOMPARE(other.recentProjects().first().path, url.toLocalFile());
        QCOMPARE(other.recentProjects().first().name, u"Easter Sunday"_s);
        QVERIFY(!other.errorMessage());
    }

    void openingABrokenFileKeepsEverything()
    {
        QTemporaryDir dir;
        const QUrl broken = writeFile(dir, u"broken.vorladeck"_s, "this is not a project");
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        // Creates history, unsaved changes and a selection other than the first slide. Without
        // them, a failed open that reset the store would look the same as one that left it alone.
        store.updateProjectName(u"Edited"_s);
        store.selectSlide(showIDs(store).at(3), true);
        const VorlaProject before = store.project();
        const std::optional<QString> selected = store.selectedSlideID();

        store.openProject(broken);
        QCOMPARE(store.errorMessage(), u"That file does not look like a VorlaDeck project."_s);
        QCOMPARE(store.project(), before);
        QCOMPARE(store.selectedSlideID(), selected);
        QVERIFY(!store.currentFileURL());
        QVERIFY(store.recentProjects().isEmpty());
        QVERIFY(store.canUndo());
        QVERIFY(store.hasUnsavedChanges());
    }

    void cancelledPanelsChangeNothing()
    {
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateProjectName(u"Edited"_s);
        // An earlier message is set to show that cancelling a panel neither reports an error nor
        // clears one. The counters confirm that the panels were really asked.
        store.setErrorMessage(u"older"_s);
        const VorlaProject before = store.project();
        store.saveProject();
        store.openProjectWithPanel();
        QCOMPARE(panels.saveCount, 1);
        QCOMPARE(panels.openCount, 1);
        QVERIFY(!store.currentFileURL());
        QVERIFY(store.hasUnsavedChanges());
        QCOMPARE(store.project(), before);
        QCOMPARE(store.errorMessage(), u"older"_s);
    }

    void saveAsProposesName_data()
    {
        // The file name is proposed from the project name. Slashes, backslashes, line feeds and
        // tabs become hyphens, because a name like Advent 1/2 would otherwise mean a file 2 in a
        // folder Advent 1. An empty name gets a default, while one made of blanks is kept.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty") << QString() << u"VorlaDeck"_s;
        QTest::newRow("spaces") << u"   "_s << u"   "_s;
        QTest::newRow("plain") << u"Sunday"_s << u"Sunday"_s;
        QTest::newRow("slash") << u"Christmas Eve 12/24"_s << u"Christmas Eve 12-24"_s;
        QTest::newRow("slash naming a folder") << u"Advent 1/2"_s << u"Advent 1-2"_s;
        QTest::newRow("parent folder") << u"../Easter"_s << u"..-Easter"_s;
        QTest::newRow("backslash") << u"Youth\\Evening"_s << u"Youth-Evening"_s;
        QTest::newRow("line feed and tab") << u"Vespers\nPart\t2"_s << u"Vespers-Part-2"_s;
        QTest::newRow("other characters stay") << u"Sermon: \"Hope\" (été) ?"_s << u"Sermon: \"Hope\" (été) ?"_s;
    }

    void saveAsProposesName()
    {
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        FakePanels panels;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateProjectName(name);
        // No save URL is set, so the panel counts as cancelled and nothing is written. The fake
        // still records the name it was offered.
        store.saveProjectAs();
        QCOMPARE(panels.lastDefaultName, proposed);
    }

    void failedSaveKeepsUnsavedState()
    {
        FakePanels panels;
        // The folder is missing, so the write fails after the panel has returned a URL. The store
        // may take over the new file and list it as recent only once the write has succeeded.
        panels.saveURL = QUrl::fromLocalFile(u"/nonexistent/dir/show.vorladeck"_s);
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.updateProjectName(u"Edited"_s);
        const VorlaProject before = store.project();
        store.saveProjectAs();
        QCOMPARE(store.errorMessage(), u"VorlaDeck could not save the project."_s);
        QCOMPARE(store.currentFileURL(), std::nullopt);
        QVERIFY(store.hasUnsavedChanges());
        QCOMPARE(store.project(), before);
        QVERIFY(store.recentProjects().isEmpty());
    }

    void failedSaveAsKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QUrl old = QUrl::fromLocalFile(dir.filePath(u"show.vorladeck"_s));
        FakePanels panels;
        panels.saveURL = old;
        WorkspaceStore store(projectWith(fixtureItems()), panels);
        store.saveProjectAs();
        QCOMPARE(store.currentFileURL(), old);

        store.updateProjectName(u"Christmas Eve"_s);
        // The second target lies in a folder that does not exist. The failed attempt must not
        // replace the working file URL, or later saves would go to a place that cannot be written.
        panels.saveURL = QUrl::fromLocalFile(dir.filePath(u"missing folder/show.vorladeck"_s));
        store.saveProjectAs();
        QCOMPARE(store.errorMessage(), u"VorlaDeck could not save the project."_s);
        QCOMPARE(store.currentFileURL(), old);
        QVERIFY(store.hasUnsavedChanges());
        QCOMPARE(store.recentProjects().size(), 1);

        // The next Save writes the file that exists, without asking again.
        store.setErrorMessage(std::nullopt);
        // The panel count stays at 2, one for each saveProjectAs() call, so this save went
        // straight to the old file. Reading the file back confirms that the renamed project
        // reached the disk.
        store.saveProject();
        QCOMPARE(panels.saveCount, 2);
        QVERIFY(!store.errorMessage());
        QVERIFY(!store.hasUnsavedChanges());
        QCOMPARE(ProjectFileService::loadProject(old).name, u"Christmas Eve"_s);
    }
};

// Generates a main() that creates the application object and runs the slots. The moc output is
// included below because a class with Q_OBJECT defined in a .cpp file needs its meta-object code
// in the same translation unit.
QTEST_MAIN(Tst_store)
#include "tst_store.moc"
