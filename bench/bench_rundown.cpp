#include "BenchSupport.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/RundownView.h"
#include "Console/SectionCardView.h"

#include <QLineEdit>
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
        QCoreApplication::processEvents();
        timer.start();
        operation(i);
        handled.append(timer.nsecsElapsed());
        QCoreApplication::processEvents();
        times.append(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    std::sort(handled.begin(), handled.end());
    return {times.at(runs / 2) / 1e6, times.last() / 1e6, handled.at(runs / 2) / 1e6};
}

struct Panel
{
    Panel()
        : store(showProject(200, 20), panels)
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
    void sectionTitleKeystroke()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        SectionCardView* card = panel.rundown->cards().at(1);
        QLineEdit* field = card->titleField();
        field->setFocus();
        field->end(false);
        const Measured typed = measure(60, [field](int) { QTest::keyClick(field, Qt::Key_A); });
        qInfo("keystroke in a section title: median %.2f ms, worst %.2f ms (target 16 ms); the event alone %.2f ms",
              typed.median, typed.worst, typed.handled);
        QCOMPARE(panel.store.project().serviceItems.at(1).title, u"Section 2"_s + QString(60, u'a'));
        QCOMPARE(field->text(), panel.store.project().serviceItems.at(1).title);
    }

    void slideRowClick()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        const QList<SectionCardView*> cards = panel.rundown->cards();
        // Alternate between rows of the first two cards, which lie in view.
        QList<SlideRowView*> rows;
        for (int i = 0; i < 3; ++i) {
            rows.append(cards.at(0)->rows().at(i));
            rows.append(cards.at(1)->rows().at(i));
        }
        const Measured clicked = measure(60, [&rows](int i) {
            SlideRowView* row = rows.at(i % rows.size());
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, row->height() / 2));
        });
        qInfo("click on a slide row: median %.2f ms, worst %.2f ms (target 16 ms); the event alone %.2f ms",
              clicked.median, clicked.worst, clicked.handled);
        QCOMPARE(panel.store.selectedSlideID(), rows.at(59 % rows.size())->slideID());
    }
};

QTEST_MAIN(BenchRundown)
#include "bench_rundown.moc"
