// The show keys in the whole operator window, Display (1920 x 1080 on a second screen) and Stage open,
// to the painted Display frame:
//   right    Right Arrow pressed where the keyboard rests, through the shortcut and the keyboard policy
//   direct   store.nextLive() called directly, the same step without the keyboard's path
//   space    Space with a slide queued 0.4 s before
//   drag     one move step of a layer drag on the design canvas, the dragged slide live
//   title    one keystroke in the inspector's slide title, which draws nothing anywhere
// Each step follows a pause of 0.3 s, as an operator's steps do; the frames each renderer composes
// are counted as the paints the renderers receive, and the frames composed anew (cache misses) in the step.
// Run: bench_keys [samples] [slides]; without QT_QPA_PLATFORM it runs offscreen on two 1920 x 1080 screens.

#include "BenchSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Rendering/SlideRendererView.h"
#include "Console/MainWindow.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Renderers
{
    QList<std::pair<QString, SlideRendererView*>> views;
    SlideRendererView* display = nullptr;
};

// Names the renderers by the window and the view that holds them.
Renderers findRenderers(MainWindow& window, WindowCoordinator& windows)
{
    Renderers found;
    found.display = windows.displayWindow()->findChild<SlideRendererView*>(u"displayRenderer"_s);
    found.views.append({u"display"_s, found.display});
    int n = 0;
    for (SlideRendererView* view : windows.stageWindow()->findChildren<SlideRendererView*>())
        found.views.append({u"stage%1"_s.arg(++n), view});
    n = 0;
    for (SlideRendererView* view : window.findChildren<SlideRendererView*>()) {
        const bool canvas = window.findChild<DesignCanvasView*>()->renderer() == view;
        found.views.append({canvas ? u"canvas"_s : u"thumb%1"_s.arg(++n), view});
    }
    return found;
}

void measure(const char* label, int samples, const Renderers& renderers, PaintCounter& counter,
             const std::function<void()>& setUp, const std::function<void()>& step)
{
    QList<double> times;
    int missed = 0;
    QHash<const QObject*, int> paints;
    qint64 composed = 0;
    qsizetype cacheBytes = 0;
    for (int sample = 0; sample < samples + 1; ++sample) {
        setUp();
        QTest::qWait(300);
        const QHash<const QObject*, int> before = counter.counts;
        const qint64 composedBefore = SlideRendererView::frameCacheUse().composed;
        QElapsedTimer timer;
        timer.start();
        step();
        QApplication::processEvents();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (sample == 0)
            continue; // warms fonts and caches
        composed += SlideRendererView::frameCacheUse().composed - composedBefore;
        cacheBytes = std::max(cacheBytes, SlideRendererView::frameCacheUse().bytes);
        if (counter.counts.value(renderers.display) == before.value(renderers.display))
            ++missed;
        for (const auto& [name, view] : renderers.views)
            paints[view] += counter.counts.value(view) - before.value(view);
        times.append(elapsed);
    }
    std::printf("%-7s median %7.3f ms, max %7.3f ms over %d steps; %d without a Display paint; %.1f frames "
                "composed a step; cache up to %.1f MB; paints:",
                label, median(times), *std::max_element(times.cbegin(), times.cend()), samples, missed,
                double(composed) / samples, cacheBytes / 1048576.0);
    for (const auto& [name, view] : renderers.views)
        std::printf(" %s %d", qPrintable(name), paints.value(view));
    std::printf("\n");
}

void send(QWidget* target, QEvent::Type type, const QPointF& point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = screens.filePath(u"screens.json"_s);
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
                { "name": "main", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpiX": 96, "logicalDpiY": 96 },
                { "name": "projector", "x": 1920, "y": 0, "width": 1920, "height": 1080, "logicalDpiX": 96, "logicalDpiY": 96 }
            ] })");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    prepareApplication();
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 30;
    const int slides = argc > 2 ? std::max(2, atoi(argv[2])) : 10;

    NoPanels panels;
    const int perSection = std::min(slides, 40);
    WorkspaceStore store(showProject((slides + perSection - 1) / perSection, perSection), panels);
    WindowCoordinator windows;
    MainWindow window(store, windows);
    window.show();
    windows.openStageWindow(store, AppAppearance::dark);
    windows.openDisplayWindow(store, AppAppearance::dark);
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the operator window did not become active\n");
        return 1;
    }
    QApplication::processEvents();

    const Renderers renderers = findRenderers(window, windows);
    PaintCounter counter;
    for (const auto& [name, view] : renderers.views)
        view->installEventFilter(&counter);
    std::printf("%lld slides; operator window %d x %d, Display %d x %d, Stage %d x %d\n",
                static_cast<long long>(store.flattenedSlides().size()), window.width(), window.height(),
                renderers.display->width(), renderers.display->height(), windows.stageWindow()->width(),
                windows.stageWindow()->height());

    const QList<FlattenedSlide> show = store.flattenedSlides();
    // Steps start over from the first slide before the show's end, at the same place for every run.
    const auto startOverNearEnd = [&store, &show] {
        const std::optional<Slide> live = store.liveSlide();
        const qsizetype at = live ? std::find_if(show.cbegin(), show.cend(),
                                                 [&live](const FlattenedSlide& entry) { return entry.id() == live->id; })
                                        - show.cbegin()
                                  : -1;
        if (at < 0 || at + 3 >= std::min<qsizetype>(show.size(), 12)) {
            store.selectSlide(show.first().id(), true);
            store.goLive();
        }
    };
    const auto pressWhereTheKeyboardRests = [&window](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key);
    };

    measure("right", samples, renderers, counter, startOverNearEnd,
            [&] { pressWhereTheKeyboardRests(Qt::Key_Right); });
    measure("direct", samples, renderers, counter, startOverNearEnd, [&store] { store.nextLive(); });
    measure("space", samples, renderers, counter,
            [&] {
                startOverNearEnd();
                store.queueSlide(store.nextSlide() ? std::optional<QString>(store.nextSlide()->id) : std::nullopt);
            },
            [&] { pressWhereTheKeyboardRests(Qt::Key_Space); });

    // The drag: the selected slide live, its first text layer selected, the button held on it.
    {
        DesignCanvasView* canvas = window.findChild<DesignCanvasView*>();
        store.selectSlide(show.at(1).id(), true);
        store.goLive();
        std::optional<SlideElement> layer;
        const Slide dragged = *store.selectedSlide();
        for (const SlideElement& element : dragged.design.elements) {
            if (element.text && !element.locked && element.visible) {
                layer = element;
                break;
            }
        }
        store.selectElement(layer ? std::optional<QString>(layer->id) : std::nullopt);
        QApplication::processEvents();
        CanvasEditingOverlay* overlay = canvas->overlay();
        const CanvasSize canvasSize = dragged.design.canvasSize;
        const QRectF slideRect = canvas->renderer()->geometry();
        const double scale = slideRect.width() / canvasSize.width;
        QPointF point = overlay->mapFrom(canvas->renderer()->parentWidget(), slideRect.topLeft())
                        + QPointF((layer->frame.x + layer->frame.width * 0.25) * scale,
                                  (layer->frame.y + layer->frame.height * 0.5) * scale);
        send(overlay, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
        int stepCount = 0;
        measure("drag", samples, renderers, counter, [] {}, [&] {
            point += QPointF((stepCount / 10) % 2 == 0 ? 3 : -3, (stepCount / 10) % 2 == 0 ? 1 : -1);
            ++stepCount;
            send(overlay, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        });
        send(overlay, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }

    // A title keystroke on the live slide.
    if (auto* title = window.findChild<QLineEdit*>(u"slideTitleField"_s)) {
        title->setFocus();
        QApplication::processEvents();
        measure("title", samples, renderers, counter, [] {}, [title] { QTest::keyClick(title, Qt::Key_A); });
    }
    return 0;
}
