/*
 * Times WorkspaceStore with no window and checks how its undo snapshots share memory. Each test
 * builds its own store, selects a slide or layer in the middle of the show, then runs edits, undo
 * steps, lookups or live steps. The tests on short shows use QBENCHMARK, the long shows
 * medianMicroseconds(), whose targets are printed and not asserted. The sharing checks rest on
 * Qt's implicitly shared lists and strings, whose copies point to one buffer until one of them is
 * changed.
 */
#include "BenchSupport.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// 200 sections of 20 slides; 20 of them carry a 2 MB photo.
VorlaProject photoShow()
{
    VorlaProject project = showProject(200, 20);
    addPhotos(project, 20);
    return project;
}

// The second field of statm is the resident size in pages, so 25600 pages of 4096 bytes give
// 104857600 bytes. Returns -1 when the file cannot be opened or has too few fields.
qint64 residentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Times the operation alone, with no event processing between runs. For 200 runs the median is
// index 100, the upper of the two middle values.
template<typename Operation>
double medianMicroseconds(int runs, Operation operation)
{
    QList<qint64> times;
    times.reserve(runs);
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        operation(i);
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2) / 1000.0;
}

// For 200 x 20 slides this picks index 2000, the first slide of the 101st section. The show must
// hold at least one slide.
void selectMiddleSlide(WorkspaceStore& store)
{
    const QList<FlattenedSlide> show = store.flattenedSlides();
    store.selectSlide(show.at(show.size() / 2).slide.id, true);
}

// Collects the addresses of the photo strings' buffers, not their content, so slides or snapshots
// sharing a string count once and a separate copy counts again. The pointers are only compared,
// never read through.
QSet<const QChar*> photoData(const VorlaProject& project)
{
    QSet<const QChar*> data;
    for (const ServiceItem& item : project.serviceItems) {
        for (const Slide& slide : item.slides) {
            if (slide.image)
                data.insert(slide.image->dataUrl.constData());
            if (slide.design.background.image)
                data.insert(slide.design.background.image->dataUrl.constData());
        }
    }
    return data;
}

// A store with a slide in the middle of the show selected, and one of its layers.
void selectMiddleLayer(WorkspaceStore& store)
{
    // The local list keeps the slide reference valid while the store changes its selection. The
    // slide needs at least one element, since first() requires a non-empty list.
    const QList<FlattenedSlide> show = store.flattenedSlides();
    const Slide& slide = show.at(show.size() / 2).slide;
    store.selectSlide(slide.id, true);
    store.selectElement(slide.design.elements.first().id);
}

void projects()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("demo") << false;
    QTest::newRow("40 sections x 10 slides") << true;
}

} // namespace

class BenchStore : public QObject
{
    Q_OBJECT

private slots:
    void moveFrame_data() { projects(); }
    void moveFrame()
    {
        QFETCH(bool, large);
        NoPanels panels;
        WorkspaceStore store(large ? showProject(40, 10) : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
        QBENCHMARK {
            store.updateSelectedElement([](SlideElement& element) { element.frame = element.frame.offsetBy(1, 1); });
        }
        QVERIFY(store.canUndo());
    }

    // An edit copies only the section it touches; the snapshot before it shares all others.
    void snapshotSharing_data() { projects(); }
    void snapshotSharing()
    {
        QFETCH(bool, large);
        NoPanels panels;
        WorkspaceStore store(large ? showProject(40, 10) : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
        const VorlaProject before = store.project();
        store.updateSelectedElement([](SlideElement& element) { element.frame = element.frame.offsetBy(1, 1); });
        qsizetype shared = 0;
        for (qsizetype i = 0; i < before.serviceItems.size(); ++i)
            shared += before.serviceItems.at(i).slides.isSharedWith(store.project().serviceItems.at(i).slides);
        qInfo("sections shared with the previous snapshot: %lld of %lld", qlonglong(shared),
              qlonglong(before.serviceItems.size()));
        // The edited layer lies in one section, so of 40 sections 39 must still share their slides
        // with the earlier copy.
        QCOMPARE(shared, before.serviceItems.size() - 1);
    }

    // One undo and one redo per iteration, so the history never runs out.
    void undoRedo_data() { projects(); }
    void undoRedo()
    {
        QFETCH(bool, large);
        NoPanels panels;
        WorkspaceStore store(large ? showProject(40, 10) : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
        // Gives undo a step to take back. Redo restores it, so each iteration ends where it began
        // and canUndo() still holds afterwards.
        store.updateSelectedElement([](SlideElement& element) { element.frame = element.frame.offsetBy(1, 1); });
        QBENCHMARK {
            store.undo();
            store.redo();
        }
        QVERIFY(store.canUndo());
    }

    // What every view reads on each changed(): the show order and the slide lookups.
    void lookups_data() { projects(); }
    void lookups()
    {
        QFETCH(bool, large);
        NoPanels panels;
        WorkspaceStore store(large ? showProject(40, 10) : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
        qsizetype seen = 0;
        QBENCHMARK {
            seen += store.flattenedSlides().size();
            seen += store.selectedSlide() ? 1 : 0;
            seen += store.nextSlide() ? 1 : 0;
            seen += store.selectedElement() ? 1 : 0;
        }
        QVERIFY(seen > 0);
    }

    // The show of a long service: one slide title edit and one section title edit (snapshot, change,
    // normalization, repair, then the lookups every view reads), and one step live.
    void showScale_data()
    {
        QTest::addColumn<int>("sections");
        QTest::newRow("4000 slides") << 200;
        QTest::newRow("20000 slides") << 1000;
    }
    void showScale()
    {
        QFETCH(int, sections);
        NoPanels panels;
        VorlaProject project = showProject(sections, 20);
        addPhotos(project, 20);
        WorkspaceStore store(project, panels);
        selectMiddleSlide(store);
        store.goLive();
        qsizetype seen = 0;
        // Called inside each timed operation, so every median below covers the change and these
        // lookups together.
        const auto readViews = [&store, &seen] {
            seen += store.selectedSlide() ? 1 : 0;
            seen += store.queuedSlide() ? 1 : 0;
            seen += store.liveSlide() ? 1 : 0;
            seen += store.nextSlide() ? 1 : 0;
            seen += store.flattenedSlide(store.liveSlideID()) ? 1 : 0;
            seen += store.flattenedSlideCount();
        };

        const double edit = medianMicroseconds(200, [&](int i) {
            store.updateSelectedSlide([i](Slide& slide) { slide.title = u"Title %1"_s.arg(i); });
            readViews();
        });
        // Dereferencing relies on the middle slide selected above, which gives the store a
        // selected section.
        const QString sectionID = *store.selectedServiceItemID();
        const double sectionEdit = medianMicroseconds(200, [&](int i) {
            store.updateServiceItem(sectionID, [i](ServiceItem& item) { item.title = u"Section %1"_s.arg(i); });
            readViews();
        });
        const double step = medianMicroseconds(200, [&](int) {
            store.nextLive();
            readViews();
        });
        qInfo("slide title edit: median %.1f us (target 2000 us)", edit);
        qInfo("section title edit: median %.1f us", sectionEdit);
        qInfo("nextLive: median %.1f us (target 500 us)", step);
        QVERIFY(seen > 0);
        // The middle slide has index sections * 20 / 2 = sections * 10, and 200 steps add 200:
        // index 2200 of 4000 slides or 10200 of 20000, well short of the end.
        QCOMPARE(store.liveSlide()->id, store.flattenedSlides().at(sections * 10 + 200).slide.id);
    }

    // 60 undo snapshots of title edits share the photos instead of copying them.
    void showHistoryMemory()
    {
        NoPanels panels;
        const qint64 empty = residentBytes();
        WorkspaceStore store(photoShow(), panels);
        const qint64 oneProject = residentBytes() - empty;
        selectMiddleSlide(store);
        // A second baseline after the selection, so that only the edits count as added memory and
        // not the work of selecting.
        const qint64 before = residentBytes();
        for (int i = 0; i < 60; ++i)
            store.updateSelectedSlide([i](Slide& slide) { slide.title = u"Title %1"_s.arg(i); });
        const qint64 added = residentBytes() - before;
        qInfo("one project: %.1f MB resident; 60 snapshots add %.2f MB (%.2f %%, target < 10 %%)",
              oneProject / 1e6, added / 1e6, 100.0 * added / oneProject);

        QSet<const QChar*> data = photoData(store.project());
        // Each undo brings back one older state, so together with the current project the set
        // covers 61 states.
        for (int i = 0; i < 60; ++i) {
            store.undo();
            data.unite(photoData(store.project()));
        }
        qInfo("distinct photo buffers across the project and its 60 snapshots: %lld", qlonglong(data.size()));
        // Shared photos leave 20 buffers however many snapshots exist; a copy in each state would
        // give 61 x 20 = 1220.
        QCOMPARE(data.size(), 20);
        QVERIFY(added < oneProject / 10);
    }
};

// No widget is used here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(BenchStore)
#include "bench_store.moc"
