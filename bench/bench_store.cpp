#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

class NoPanels : public FilePanels
{
public:
    std::optional<QUrl> runProjectOpenPanel() override { return std::nullopt; }
    std::optional<QUrl> runImageOpenPanel() override { return std::nullopt; }
    std::optional<QUrl> runProjectSavePanel(const QString&) override { return std::nullopt; }
};

// 40 sections of 10 slides, cycling through the built-in designs.
VorlaProject largeProject()
{
    VorlaProject project = ProjectTemplates::newBlankProject();
    const QList<SlideTemplate>& templates = ProjectTemplates::templates();
    for (int section = 0; section < 40; ++section) {
        ServiceItem item{newUUIDString(), u"Section %1"_s.arg(section + 1), ServiceItemType::song, section,
                         std::nullopt, {}};
        for (int n = 0; n < 10; ++n) {
            const QString templateID = templates.at((section * 10 + n) % templates.size()).id;
            item.slides.append(ProjectTemplates::slide(u"Slide %1"_s.arg(n + 1),
                                                       u"Line one of %1\nLine two"_s.arg(n + 1), n, templateID,
                                                       u"Footer"_s));
        }
        project.serviceItems.append(item);
    }
    return project;
}

// A store with a slide in the middle of the show selected, and one of its layers.
void selectMiddleLayer(WorkspaceStore& store)
{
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
        WorkspaceStore store(large ? largeProject() : ProjectTemplates::demoProject(), panels);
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
        WorkspaceStore store(large ? largeProject() : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
        const VorlaProject before = store.project();
        store.updateSelectedElement([](SlideElement& element) { element.frame = element.frame.offsetBy(1, 1); });
        qsizetype shared = 0;
        for (qsizetype i = 0; i < before.serviceItems.size(); ++i)
            shared += before.serviceItems.at(i).slides.isSharedWith(store.project().serviceItems.at(i).slides);
        qInfo("sections shared with the previous snapshot: %lld of %lld", qlonglong(shared),
              qlonglong(before.serviceItems.size()));
        QCOMPARE(shared, before.serviceItems.size() - 1);
    }

    // One undo and one redo per iteration, so the history never runs out.
    void undoRedo_data() { projects(); }
    void undoRedo()
    {
        QFETCH(bool, large);
        NoPanels panels;
        WorkspaceStore store(large ? largeProject() : ProjectTemplates::demoProject(), panels);
        selectMiddleLayer(store);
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
        WorkspaceStore store(large ? largeProject() : ProjectTemplates::demoProject(), panels);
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
};

QTEST_GUILESS_MAIN(BenchStore)
#include "bench_store.moc"
