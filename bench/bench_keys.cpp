// A show key in the whole operator window, Display and Stage open, to the painted Display frame:
//   key      Right Arrow pressed where the keyboard rests, through the shortcut and the keyboard policy
//   direct   store.nextLive() called directly, the same step without the keyboard's path
// The difference is what the keyboard's path costs the operator on every slide change.
// Run: QT_QPA_PLATFORM=offscreen bench_keys [samples]

#include "BenchSupport.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Rendering/SlideRendererView.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void measure(const char* label, int samples, SlideRendererView* renderer, PaintCounter& counter,
             const std::function<void()>& step)
{
    QList<double> times;
    int missed = 0;
    for (int sample = 0; sample < samples + 1; ++sample) {
        const int before = counter.counts.value(renderer);
        QElapsedTimer timer;
        timer.start();
        step();
        QApplication::processEvents();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (sample == 0)
            continue; // warms fonts and caches
        if (counter.counts.value(renderer) == before)
            ++missed;
        times.append(elapsed);
    }
    std::printf("%-8s median %.3f ms, max %.3f ms over %d slide steps; %d without a Display paint\n", label,
                median(times), *std::max_element(times.cbegin(), times.cend()), samples, missed);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication();
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 40;

    NoPanels panels;
    WorkspaceStore store(ProjectTemplates::demoProject(), panels);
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

    auto* renderer = windows.displayWindow()->findChild<SlideRendererView*>(QStringLiteral("displayRenderer"));
    PaintCounter counter;
    renderer->installEventFilter(&counter);
    std::printf("operator window %d x %d, Display %d x %d, Stage %d x %d\n", window.width(), window.height(),
                renderer->width(), renderer->height(), windows.stageWindow()->width(), windows.stageWindow()->height());

    measure("key", samples, renderer, counter, [&window] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Right);
    });
    measure("direct", samples, renderer, counter, [&store] { store.nextLive(); });
    return 0;
}
