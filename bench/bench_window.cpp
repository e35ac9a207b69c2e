// The whole operator window as main() builds it, with the Display and the Stage open at 1920 x 1080 on
// two offscreen screens, over generated shows of 10, 4000 and 20000 slides. Each action is driven as the
// operator drives it (keys where the keyboard rests, a click into a field before typing, a mouse drag on
// the canvas) and timed until everything it posted has run: posted events, deferred deletes, zero
// timers and the paint of every dirty region of the shown windows.
//
//   bench_window [samples] [slides...]   the table (default 20 samples; 10 4000 20000 slides)
//   bench_window --rss FILE              one fresh window opening FILE; prints its resident memory
//
// Start-up against a bare QMainWindow is bench_startup's (run here as a child, offscreen and under Xvfb).

#include "BenchSupport.h"
#include "Console/RundownView.h"
#include "Console/VorlaDeckApp.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Rendering/SlideRendererView.h"
#include "Services/ProjectFileService.h"
#include "Theme/AppAppearance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr double frameMs = 1000.0 / 60;

// Counts every event the application delivers, so that a pass that delivers none means idle.
// Update requests are left out: settle() sends them itself, and one that finds nothing dirty is no work.
class EventTally : public QObject
{
public:
    qint64 events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            ++events;
        return false;
    }
};

EventTally* tally = nullptr;

// Runs what the last action left behind until a whole pass finds nothing more to do.
void settle()
{
    for (int pass = 0; pass < 200; ++pass) {
        const qint64 before = tally->events;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Paints the dirty regions of each window now rather than on its next update request.
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (window->isVisible()) {
                QEvent request(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(window, &request);
            }
        }
        if (tally->events == before)
            return;
    }
}

struct Timing
{
    double median = 0;
    double worst = 0;
    double displayPaints = 0; // per sample, inside the timed span
};

// `prepare` runs untimed before each sample, `action` is timed together with settle().
Timing measure(int samples, PaintCounter& paints, const QWidget* display, const std::function<void(int)>& prepare,
               const std::function<void(int)>& action)
{
    QList<double> times;
    int displayPaints = 0;
    for (int sample = -1; sample < samples; ++sample) {
        prepare(sample);
        settle();
        const int before = paints.counts.value(display);
        QElapsedTimer timer;
        timer.start();
        action(sample);
        settle();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (sample < 0)
            continue; // warms fonts and caches
        times.append(elapsed);
        displayPaints += paints.counts.value(display) - before;
    }
    return {median(times), *std::max_element(times.cbegin(), times.cend()), double(displayPaints) / samples};
}

void row(int slides, const char* action, const Timing& timing, double reference, const char* referenceName,
         const char* target)
{
    std::printf("%6d  %-38s %9.2f %9.2f %7.2fx %-14s %5.1f  %s\n", slides, action, timing.median, timing.worst,
                timing.median / reference, referenceName, timing.displayPaints, target);
    std::fflush(stdout);
}

void header()
{
    std::printf("%6s  %-38s %9s %9s %8s %-14s %5s  %s\n", "slides", "action", "median", "worst", "ratio", "to",
                "disp.", "target");
    std::printf("%6s  %-38s %9s %9s %8s %-14s %5s\n", "", "", "ms", "ms", "", "", "paints");
}

QWidget* focusOr(QWidget* fallback)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

qsizetype indexOf(const QList<FlattenedSlide>& slides, const std::optional<QString>& id)
{
    for (qsizetype i = 0; i < slides.size(); ++i) {
        if (id && slides.at(i).id() == *id)
            return i;
    }
    return -1;
}

// The operator window of the application with both output windows open, each at 1920 x 1080.
struct Console
{
    Console()
    {
        app.window.show();
        app.windows.openStageWindow(app.store, AppAppearance::dark);
        app.windows.openDisplayWindow(app.store, AppAppearance::dark);
        // The stage monitor is a full screen too; the coordinator gives the Stage its default place.
        app.windows.stageWindow()->setGeometry(QGuiApplication::primaryScreen()->geometry());
        app.window.activateWindow();
        if (!QTest::qWaitForWindowActive(&app.window))
            std::fprintf(stderr, "the operator window did not become active\n");
        settle();
        display = app.windows.displayWindow()->findChild<SlideRendererView*>(u"displayRenderer"_s);
    }

    VorlaDeckApp app;
    SlideRendererView* display = nullptr;
};

double residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

int runResident(const QString& file)
{
    Console console;
    console.app.store.openProject(QUrl::fromLocalFile(file));
    settle();
    if (console.app.store.flattenedSlides().isEmpty()) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(file));
        return 1;
    }
    std::printf("%.1f\n", residentMegabytes());
    return 0;
}

// Resident memory of a fresh process that opened `file` into the window, or -1.
double residentAfterOpening(const QString& file)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {u"--rss"_s, file});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

void benchmarkShow(int slides, int samples, const QString& folder)
{
    const int perSection = slides >= 20 ? 20 : 5;
    const QUrl url = QUrl::fromLocalFile(folder + u"/show-%1.vorladeck"_s.arg(slides));
    ProjectFileService::save(showProject(std::max(1, slides / perSection), perSection), url);

    const int fileSamples = slides >= 20000 ? 3 : 5;
    QList<double> loads;
    for (int i = 0; i < fileSamples; ++i) {
        QElapsedTimer timer;
        timer.start();
        const VorlaProject loaded = ProjectFileService::loadProject(url);
        loads.append(timer.nsecsElapsed() / 1e6);
    }
    const double loadMs = median(loads);
    std::printf("%6d  %-38s %9.2f\n", slides, "loadProject alone (reference)", loadMs);

    Console console;
    WorkspaceStore& store = console.app.store;
    MainWindow& window = console.app.window;
    PaintCounter paints;
    console.display->installEventFilter(&paints);

    const auto nothing = [](int) {};
    // Open into the window, then replace by a new blank project, in turn; the last open stays.
    QList<double> opens, replaces;
    for (int i = 0; i < fileSamples; ++i) {
        if (i > 0) {
            QElapsedTimer timer;
            timer.start();
            store.newBlankProject();
            settle();
            replaces.append(timer.nsecsElapsed() / 1e6);
        }
        QElapsedTimer timer;
        timer.start();
        store.openProject(url);
        settle();
        opens.append(timer.nsecsElapsed() / 1e6);
    }
    row(slides, "open a project into the window", {median(opens), *std::max_element(opens.cbegin(), opens.cend()), 0},
        loadMs, "loadProject", "<= 1.5x loadProject");
    row(slides, "replace it by a new blank project",
        {median(replaces), *std::max_element(replaces.cbegin(), replaces.cend()), 0}, frameMs, "frame", "<= 50 ms");
    if (store.flattenedSlides().size() != slides) {
        std::fprintf(stderr, "the window shows %lld slides, not %d\n", qlonglong(store.flattenedSlides().size()),
                     slides);
        return;
    }

    // Back to the first slide, untimed, when the show has no slide after the live one.
    const auto fromStartAtEnd = [&store](int) {
        const QList<FlattenedSlide> order = store.flattenedSlides();
        if (indexOf(order, store.liveSlideID()) >= order.size() - 1) {
            store.queueSlide(order.first().id());
            store.goLive();
        }
    };
    row(slides, "Right Arrow (next slide live)",
        measure(samples, paints, console.display, fromStartAtEnd,
                [&window](int) { QTest::keyClick(focusOr(&window), Qt::Key_Right); }),
        frameMs, "frame", "<= 12 ms");
    // An operator steps after a verse, not within milliseconds: the Display has had its idle moment.
    row(slides, "Right Arrow, 0.4 s after the last step",
        measure(samples, paints, console.display,
                [&fromStartAtEnd](int sample) {
                    fromStartAtEnd(sample);
                    QTest::qWait(400);
                },
                [&window](int) { QTest::keyClick(focusOr(&window), Qt::Key_Right); }),
        frameMs, "frame", "<= 12 ms");
    row(slides, "  the same step by store.nextLive()",
        measure(samples, paints, console.display, fromStartAtEnd, [&store](int) { store.nextLive(); }), frameMs,
        "frame", "");

    const auto queueAhead = [&store](int) {
        const QList<FlattenedSlide> order = store.flattenedSlides();
        const qsizetype live = indexOf(order, store.liveSlideID());
        store.queueSlide(order.at(live + 1 < order.size() ? live + 1 : 0).id());
        QTest::qWait(400);
    };
    row(slides, "Space, a slide queued 0.4 s before",
        measure(samples, paints, console.display, queueAhead,
                [&window](int) { QTest::keyClick(focusOr(&window), Qt::Key_Space); }),
        frameMs, "frame", "<= 8 ms");

    auto* titleField = window.findChild<QLineEdit*>(u"slideTitleField"_s);
    if (titleField && titleField->isVisible()) {
        click(titleField);
        titleField->end(false);
        row(slides, "keystroke in the inspector's slide title",
            measure(samples, paints, console.display, nothing, [titleField](int) { QTest::keyClick(titleField, Qt::Key_A); }),
            frameMs, "frame", "<= 8 ms");
        if (!store.selectedSlide()->title.endsWith(QString(samples + 1, u'a')))
            std::printf("%6d  the keys did not reach the slide title\n", slides);
    } else {
        std::printf("%6d  no slide title field in the inspector\n", slides);
    }

    // The title field of the second section, found by what it shows. The rundown builds only the cards
    // in view, so the list is scrolled from the top a page at a time until the card is there, as the
    // operator scrolls to it.
    QLineEdit* sectionField = nullptr;
    const QString sectionTitle = store.project().serviceItems.at(1).title;
    auto* rundown = window.findChild<RundownView*>();
    auto* rundownList = rundown->findChild<QScrollArea*>(u"rundownList"_s);
    QScrollBar* rundownBar = rundownList ? rundownList->verticalScrollBar() : nullptr;
    if (rundownBar) {
        rundownBar->setValue(rundownBar->minimum());
        settle();
    }
    for (;;) {
        for (QLineEdit* field : rundown->findChildren<QLineEdit*>()) {
            if (field->isVisible() && field->text() == sectionTitle
                && field->visibleRegion().contains(field->rect().center()))
                sectionField = field;
        }
        if (sectionField || !rundownBar || rundownBar->value() >= rundownBar->maximum())
            break;
        rundownBar->setValue(rundownBar->value() + rundownBar->pageStep());
        settle();
    }
    if (sectionField) {
        click(sectionField);
        sectionField->end(false);
        row(slides, "keystroke in a section title",
            measure(samples, paints, console.display, nothing,
                    [sectionField](int) { QTest::keyClick(sectionField, Qt::Key_A); }),
            frameMs, "frame", "<= 8 ms");
        if (store.project().serviceItems.at(1).title != sectionTitle + QString(samples + 1, u'a'))
            std::printf("%6d  the keys did not reach the section title\n", slides);
    } else {
        std::printf("%6d  no title field shows \"%s\" in the rundown\n", slides, qPrintable(sectionTitle));
    }

    // A drag of the first free text layer of a slide that is live, so the Display and Stage follow it.
    std::optional<SlideElement> layer;
    for (const FlattenedSlide& entry : store.flattenedSlides()) {
        for (const SlideElement& element : entry.slide.design.elements) {
            if (!layer && element.text && !element.locked && element.visible) {
                store.selectSlide(entry.id(), true);
                store.goLive();
                layer = element;
            }
        }
        if (layer)
            break;
    }
    auto* canvas = window.findChild<DesignCanvasView*>();
    if (!layer || !canvas) {
        std::printf("%6d  no free text layer to drag\n", slides);
        return;
    }
    store.selectElement(layer->id);
    settle();
    CanvasEditingOverlay* overlay = canvas->overlay();
    auto* area = canvas->findChild<QWidget*>(u"canvasArea"_s);
    const CanvasSize canvasSize = store.selectedSlide()->design.canvasSize;
    const QRectF slideRect =
        DesignCanvasView::fittedRect(QSizeF(area->size()), canvasSize.width / canvasSize.height);
    const double scale = slideRect.width() / canvasSize.width;
    const QPointF inArea(slideRect.x() + (layer->frame.x + layer->frame.width * 0.25) * scale,
                         slideRect.y() + (layer->frame.y + layer->frame.height * 0.5) * scale);
    QPoint point = overlay->mapFromGlobal(area->mapToGlobal(inArea.toPoint()));
    QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    row(slides, "canvas drag step, the slide live",
        measure(samples, paints, console.display, nothing,
                [&point, overlay](int sample) {
                    // Back and forth by 3 points, off the centre guides.
                    point += (sample / 10) % 2 == 0 ? QPoint(3, 1) : QPoint(-3, -1);
                    QTest::mouseMove(overlay, point);
                }),
        frameMs, "frame", "<= 8 ms");
    QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    if (store.selectedElement()->frame == layer->frame)
        std::printf("%6d  the drag did not move the layer\n", slides);
}

} // namespace

int main(int argc, char** argv)
{
    // A first launch of a new user: private settings, so opening shows leaves no recent-projects entries behind.
    QTemporaryDir screens;
    qputenv("XDG_CONFIG_HOME", screens.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", screens.path().toLocal8Bit());
    // Two 1920 x 1080 screens unless the caller chose a platform: the operator's and the audience's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile config(screens.filePath(u"screens.json"_s));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
    { "name": "1-main", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpiX": 96, "logicalDpiY": 96 },
    { "name": "2-projector", "x": 1920, "y": 0, "width": 1920, "height": 1080, "logicalDpiX": 96, "logicalDpiY": 96 }
] })");
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    prepareApplication();
    EventTally events;
    tally = &events;
    app.installEventFilter(&events);

    if (argc > 2 && qstrcmp(argv[1], "--rss") == 0)
        return runResident(QString::fromLocal8Bit(argv[2]));

    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 20;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.append(std::max(10, atoi(argv[i])));
    if (sizes.isEmpty())
        sizes = {10, 4000, 20000};

    QTemporaryDir folder;
    {
        Console probe;
        std::printf("operator window %d x %d, Display %d x %d on %s, Stage %d x %d; %d samples per row\n\n",
                    probe.app.window.width(), probe.app.window.height(), probe.display->width(),
                    probe.display->height(), qPrintable(probe.app.windows.displayWindow()->screen()->name()),
                    probe.app.windows.stageWindow()->width(), probe.app.windows.stageWindow()->height(), samples);
    }
    settle();
    header();
    for (int slides : std::as_const(sizes))
        benchmarkShow(slides, samples, folder.path());

    // Memory of a fresh window with a show of 4000 slides, with and without 20 embedded 2 MB photos.
    VorlaProject show = showProject(200, 20);
    ProjectFileService::save(show, QUrl::fromLocalFile(folder.filePath(u"plain.vorladeck"_s)));
    addPhotos(show, 20);
    ProjectFileService::save(show, QUrl::fromLocalFile(folder.filePath(u"photos.vorladeck"_s)));
    show = {};
    std::printf("\nresident memory after opening 4000 slides: %.1f MB; with 20 photos of 2 MB: %.1f MB "
                "(target <= 300 MB)\n",
                residentAfterOpening(folder.filePath(u"plain.vorladeck"_s)),
                residentAfterOpening(folder.filePath(u"photos.vorladeck"_s)));
    std::fflush(stdout);

    // Start-up to the first painted window against a bare QMainWindow, in bench_startup's fresh processes.
    const QString startup = QCoreApplication::applicationDirPath() + u"/bench_startup"_s;
    for (const QStringList& arguments : {QStringList{u"15"_s}, QStringList{u"--xvfb"_s, u"15"_s}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(startup, arguments);
        std::printf("\n");
        std::fflush(stdout);
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            std::printf("bench_startup %s failed\n", qPrintable(arguments.join(u' ')));
    }
    return 0;
}
