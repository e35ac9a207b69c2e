// Frame times of the output windows, from the event that changes them to the painted window:
//   clock tick   one clock update of an open Stage window (1920 x 1080) with a text slide live;
//                only the clock may repaint, so the paints per step are counted and printed too
//   go live      store.goLive() with a new slide queued, to the Display window's painted frame (1920 x 1080)
// Run: QT_QPA_PLATFORM=offscreen bench_output [samples]   (the clock samples wait for whole seconds)

#include "BenchSupport.h"
#include "Platform/FontSubstitutes.h"
#include "Services/ProjectTemplates.h"
#include "State/FilePanels.h"
#include "State/WorkspaceStore.h"
#include "Output/DisplayOutputView.h"
#include "Rendering/SlideRendererView.h"
#include "Output/StageOutputView.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace {

QString describe(const QObject* object)
{
    const QString name = object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) + (name.isEmpty() ? QString() : u' ' + name);
}

void printPaints(const PaintCounter& counter, int ticks)
{
    for (auto it = counter.counts.cbegin(); it != counter.counts.cend(); ++it)
        std::printf("    %-40s %.1f paints per step\n", qPrintable(describe(it.key())), double(it.value()) / ticks);
}

// The text slides of the demo project in show order.
QList<QString> textSlideIDs(const WorkspaceStore& store)
{
    QList<QString> ids;
    for (const FlattenedSlide& entry : store.flattenedSlides()) {
        if (entry.slide.design.background.kind != SlideBackgroundKind::image)
            ids.append(entry.id());
    }
    return ids;
}

void benchClockTick(WorkspaceStore& store, int samples)
{
    const QList<QString> ids = textSlideIDs(store);
    store.queueSlide(ids.at(1));
    store.goLive();
    store.queueSlide(ids.at(2));

    StageOutputView stage(store);
    stage.setGeometry(0, 0, 1920, 1080);
    stage.show();
    QApplication::processEvents();
    stage.repaint();
    QApplication::processEvents();

    PaintCounter counter;
    QList<QWidget*> widgets = stage.findChildren<QWidget*>();
    widgets.append(&stage);
    for (QWidget* widget : widgets)
        widget->installEventFilter(&counter);
    auto* clock = stage.findChild<QLabel*>(QStringLiteral("stageClock"));

    QList<double> times;
    int clockPaints = 0;
    for (int sample = 0; sample < samples; ++sample) {
        // Just past the next whole second, so that the tick shows a new time.
        const int wait = 1000 - QTime::currentTime().msec() + 20;
        QThread::msleep(static_cast<unsigned long>(wait));
        const int before = counter.counts.value(clock);
        QElapsedTimer timer;
        timer.start();
        stage.updateClock();
        QApplication::processEvents();
        times.append(timer.nsecsElapsed() / 1e6);
        clockPaints += counter.counts.value(clock) - before;
    }
    std::printf("stage clock tick (1920 x 1080): median %.3f ms, max %.3f ms over %d ticks; clock painted %d times\n",
                median(times), *std::max_element(times.cbegin(), times.cend()), samples, clockPaints);
    printPaints(counter, samples);
}

// Runs the event loop for a while, as the operator's pause between queueing and going live does.
void idle(int milliseconds)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void benchGoLive(WorkspaceStore& store, int samples, bool pauseAfterQueueing)
{
    WindowCoordinator coordinator;
    coordinator.openDisplayWindow(store, AppAppearance::dark);
    QWidget* display = coordinator.displayWindow();
    if (display->size() != QSize(1920, 1080))
        display->setGeometry(0, 0, 1920, 1080);
    QApplication::processEvents();
    auto* renderer = display->findChild<SlideRendererView*>(QStringLiteral("displayRenderer"));

    PaintCounter counter;
    renderer->installEventFilter(&counter);
    display->installEventFilter(&counter);

    const QList<QString> ids = textSlideIDs(store);
    QList<double> times;
    QList<double> storeTimes;
    int missed = 0;
    for (int sample = 0; sample < samples + 1; ++sample) {
        store.queueSlide(ids.at(sample % ids.size()));
        QApplication::processEvents();
        if (pauseAfterQueueing)
            idle(400);
        const int before = counter.counts.value(renderer);
        QElapsedTimer timer;
        timer.start();
        store.goLive();
        const double stored = timer.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        // The first frame also warms fonts and caches.
        if (sample == 0) {
            counter.reset();
            continue;
        }
        if (counter.counts.value(renderer) == before)
            ++missed;
        times.append(elapsed);
        storeTimes.append(stored);
    }
    std::printf("display go live (%d x %d)%s: median %.3f ms, max %.3f ms over %d slides; %d without a renderer paint\n",
                renderer->width(), renderer->height(),
                pauseAfterQueueing ? ", queued 0.4 s ahead" : ", at once after queueing", median(times), *std::max_element(times.cbegin(), times.cend()),
                samples, missed);
    std::printf("    of which goLive() and the views' refresh: median %.3f ms; the rest is painting\n",
                median(storeTimes));
    printPaints(counter, samples);

    // The renderer alone, painting the same slides into an image of the window's size, in the
    // image format of the paint tests and in the window's own (RGB32 on the offscreen platform).
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QList<double> frames;
        QImage target(renderer->size(), format);
        for (const FlattenedSlide& entry : store.flattenedSlides()) {
            if (!ids.contains(entry.id()))
                continue;
            QElapsedTimer timer;
            timer.start();
            QPainter painter(&target);
            SlideRendererView::paint(painter, QRectF(target.rect()), entry.slide);
            painter.end();
            frames.append(timer.nsecsElapsed() / 1e6);
        }
        std::printf("    renderer alone at that size into %s: median %.3f ms per slide\n",
                    format == QImage::Format_RGB32 ? "RGB32" : "ARGB32 premultiplied", median(frames));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    registerFontSubstitutes();
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 10;

    NoPanels panels;
    WorkspaceStore store(ProjectTemplates::demoProject(), panels);
    benchGoLive(store, samples * 4, false);
    benchGoLive(store, samples * 4, true);
    benchClockTick(store, samples);
    return 0;
}
