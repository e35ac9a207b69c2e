/*
 * Times the rundown panel on a WorkspaceStore: opening and replacing shows, typing into a section
 * title and clicking slide rows. Panel shows a RundownView in a window, and measure() repeats one
 * action, draining the event queue around it so that layout and painting count towards the action
 * that caused them. Times are only printed; the checks assert that the input reached the store.
 * Each test builds its own Panel, so no edit carries over.
 */
#include "BenchSupport.h"
#include "Services/ProjectFileService.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/RundownView.h"
#include "Console/SectionCardView.h"

#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Measured
{
    double median = 0;
    double worst = 0;
    double handled = 0; // median of the event alone, before the posted layout and paint events
};

// From the event to the panel updated: the event handled, the store's changed() refreshed, and
// whatever layout and painting that posted processed.
template<typename Operation>
Measured measure(int runs, Operation operation)
{
    QList<qint64> times;
    QList<qint64> handled;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        // Drains what the setup or the previous run left queued, so that it is not charged to this
        // run.
        QCoreApplication::processEvents();
        timer.start();
        operation(i);
        // The timer keeps running after this reading, so the total taken below includes the event
        // as well as the work it posted.
        handled.append(timer.nsecsElapsed());
        QCoreApplication::processEvents();
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    std::sort(handled.begin(), handled.end());
    // Nanoseconds become milliseconds. With 9 runs the median is index 4, the true middle; with 60
    // it is index 30, the upper of the two middle values. runs must be at least 1, or the lists
    // are empty.
    return {times.at(runs / 2) / 1e6, times.last() / 1e6, handled.at(runs / 2) / 1e6};
}

struct Panel
{
    explicit Panel(const VorlaProject& project = showProject(200, 20))
        : store(project, panels)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        rundown = new RundownView(store, &window);
        rundown->setFixedWidth(286);
        layout->addWidget(rundown);
        window.resize(286, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    // The order matters: store is built from panels, and members are destroyed in reverse, so
    // window deletes its child RundownView while the store it was given still exists.
    NoPanels panels;
    WorkspaceStore store;
    QWidget window;
    RundownView* rundown = nullptr;
};

} // namespace

class BenchRundown : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<int>("sections");
        QTest::newRow("10 slides") << 1;
        QTest::newRow("4000 slides") << 200;
        QTest::newRow("20000 slides") << 1000;
    }

    // Opening a saved show into the panel against the same open in a store with no panel, then
    // replacing it by a blank project and typing into a section title of the open show.
    void sizes()
    {
        QFETCH(int, sections);
        const int slides = sections == 1 ? 10 : 20;
        QTemporaryDir folder;
        const QUrl file = QUrl::fromLocalFile(folder.filePath(u"show.vorladeck"_s));
        ProjectFileService::save(showProject(sections, slides), file);
        // Larger shows get fewer runs: 41 for 1 section, 9 for 200, 5 for 1000. All are odd, so
        // index runs / 2 is the middle value.
        const int runs = sections >= 1000 ? 5 : sections >= 200 ? 9 : 41;

        NoPanels bare;
        WorkspaceStore alone(ProjectTemplates::newBlankProject(), bare);
        // Going through a blank project makes each open a change from blank to the show, as in the
        // panel loop below; this figure therefore covers both calls.
        const Measured storeOnly = measure(runs, [&alone, &file](int) {
            alone.newBlankProject();
            alone.openProject(file);
        });
        // The store's own share of a title keystroke and of the replace, with no panel listening.
        const QString firstID = alone.project().serviceItems.at(0).id;
        const Measured storeTitle = measure(std::max(runs, 21), [&alone, &firstID](int) {
            alone.updateServiceItem(firstID, [](ServiceItem& item) { item.title += u'a'; });
        });
        QList<double> storeReplaced;
        for (int i = 0; i < runs; ++i) {
            alone.openProject(file);
            QElapsedTimer clock;
            clock.start();
            alone.newBlankProject();
            storeReplaced.append(clock.nsecsElapsed() / 1e6);
        }

        Panel panel(ProjectTemplates::newBlankProject());
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        QList<double> opened;
        QList<double> replaced;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            QCoreApplication::processEvents();
            timer.start();
            panel.store.openProject(file);
            QCoreApplication::processEvents();
            opened.append(timer.nsecsElapsed() / 1e6);
            timer.start();
            panel.store.newBlankProject();
            QCoreApplication::processEvents();
            replaced.append(timer.nsecsElapsed() / 1e6);
        }
        // The loop ended on a blank project, so the show is opened once more for the memory
        // reading and the typing.
        panel.store.openProject(file);
        QCoreApplication::processEvents();
        QCOMPARE(panel.store.project().serviceItems.size(), sections);
        qint64 residentKB = 0;
        QFile status(u"/proc/self/status"_s);
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                // The label is six characters long, so mid(6) leaves the figure in kB: "VmRSS:
                // 51200 kB" gives 51200, printed as 50 MB.
                if (line.startsWith("VmRSS:"))
                    residentKB = line.mid(6).trimmed().split(' ').first().toLongLong();
            }
        }

        QLineEdit* field = panel.rundown->cards().at(0)->titleField();
        field->setFocus();
        // Puts the cursor at the end without selecting, so the typed letters are appended and do
        // not replace the title.
        field->end(false);
        const Measured typed = measure(std::max(runs, 21), [field](int) { QTest::keyClick(field, Qt::Key_A); });
        QCOMPARE(field->text(), panel.store.project().serviceItems.at(0).title);

        qInfo("%d slides: open %.1f ms (store alone, new blank + open %.1f ms), replace by blank %.1f ms "
              "(store alone %.1f ms), title keystroke %.2f ms (worst %.2f ms; store alone %.2f ms), %lld cards built, "
              "resident %lld MB with the show open",
              sections * slides, median(opened), storeOnly.median, median(replaced), median(storeReplaced),
              typed.median, typed.worst, storeTitle.median, qlonglong(panel.rundown->cards().size()),
              qlonglong(residentKB / 1024));
    }

    void sectionTitleKeystroke()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        // Only the cards in view are built; the first one is.
        SectionCardView* card = panel.rundown->cards().at(0);
        QLineEdit* field = card->titleField();
        field->setFocus();
        field->end(false);
        const Measured typed = measure(60, [field](int) { QTest::keyClick(field, Qt::Key_A); });
        qInfo("keystroke in a section title: median %.2f ms, worst %.2f ms (target 16 ms); the event alone %.2f ms",
              typed.median, typed.worst, typed.handled);
        // The 60 runs have no warm-up and add one letter each, so a lost or doubled key fails
        // here.
        QCOMPARE(panel.store.project().serviceItems.at(0).title, u"Section 1"_s + QString(60, u'a'));
        QCOMPARE(field->text(), panel.store.project().serviceItems.at(0).title);
    }

    void slideRowClick()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        const QList<SectionCardView*> cards = panel.rundown->cards();
        // Alternate between rows of the first card, which lies in view.
        QList<SlideRowView*> rows;
        for (int i = 0; i < 3; ++i) {
            // The resulting order is rows 0, 3, 1, 4, 2, 5, so two successive clicks never hit the
            // same row, even when the index wraps.
            rows.append(cards.at(0)->rows().at(i));
            rows.append(cards.at(0)->rows().at(i + 3));
        }
        const Measured clicked = measure(60, [&rows](int i) {
            SlideRowView* row = rows.at(i % rows.size());
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, row->height() / 2));
        });
        qInfo("click on a slide row: median %.2f ms, worst %.2f ms (target 16 ms); the event alone %.2f ms",
              clicked.median, clicked.worst, clicked.handled);
        // The last run has i = 59, and 59 % 6 = 5, the last entry of the list.
        QCOMPARE(panel.store.selectedSlideID(), rows.at(59 % rows.size())->slideID());
    }
};

QTEST_MAIN(BenchRundown)
#include "bench_rundown.moc"
