// One move step of a layer drag on the design canvas: a mouse move with the button held on the
// selected text layer of a demo slide, from the event to the repainted canvas (canvas area 1000 x 600).
// Run: QT_QPA_PLATFORM=offscreen bench_canvas [steps]

#include "BenchSupport.h"
#include "Platform/FontSubstitutes.h"
#include "Services/ProjectTemplates.h"
#include "State/FilePanels.h"
#include "State/WorkspaceStore.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Rendering/SlideRendererView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace {

// sendEvent delivers at once, so the target's handlers have finished when this returns and the
// event can live on the stack. Repaints they schedule still need processEvents.
void send(QWidget* target, QEvent::Type type, const QPointF& point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, target->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    registerFontSubstitutes();
    // Text that is no number reads as 0 and so becomes 10 steps.
    const int steps = argc > 1 ? std::max(10, atoi(argv[1])) : 200;

    NoPanels panels;
    WorkspaceStore store(ProjectTemplates::demoProject(), panels);
    // The first demo slide with an unlocked text layer.
    std::optional<SlideElement> layer;
    for (const FlattenedSlide& entry : store.flattenedSlides()) {
        for (const SlideElement& element : entry.slide.design.elements) {
            if (element.text && !element.locked && element.visible) {
                store.selectSlide(entry.id(), false);
                layer = element;
                break;
            }
        }
        // The inner break leaves only the slide's layers; this one ends the search, so the slide
        // selected in the store stays the one that holds the layer.
        if (layer)
            break;
    }
    if (!layer) {
        std::printf("no text layer in the demo project\n");
        return 1;
    }
    store.selectElement(layer->id);

    DesignCanvasView canvas(store);
    canvas.resize(1000, 700);
    canvas.show();
    // The first round of events lays the window out, so the area's size read below is a real one.
    QApplication::processEvents();
    auto* area = canvas.findChild<QWidget*>(QStringLiteral("canvasArea"));
    // The window holds more than the area, so it is resized by what the area lacks: an area of
    // 1000 x 640 would take 40 off the window's height.
    canvas.resize(canvas.size() + (QSize(1000, 600) - area->size()));
    QApplication::processEvents();

    CanvasEditingOverlay* overlay = canvas.overlay();
    {
        // The renderer alone, for comparison: one frame of the selected slide at the canvas size.
        QImage target(canvas.renderer()->size(), QImage::Format_ARGB32_Premultiplied);
        QList<double> frames;
        for (int frame = 0; frame < 30; ++frame) {
            QElapsedTimer timer;
            timer.start();
            QPainter painter(&target);
            SlideRendererView::paint(painter, QRectF(target.rect()), store.selectedSlide(), true, layer->id);
            // Ending the painter inside the timed span counts any drawing it has put off until
            // then.
            painter.end();
            frames.append(timer.nsecsElapsed() / 1e6);
        }
        std::printf("renderer alone (%d x %d): median %.3f ms\n", target.width(), target.height(), median(frames));
    }
    PaintCounter counter;
    // findChildren leaves out the canvas itself, hence the append. The filters go in after the
    // layout and the first paints, which therefore stay out of the counts.
    QList<QWidget*> widgets = canvas.findChildren<QWidget*>();
    widgets.append(&canvas);
    for (QWidget* widget : widgets)
        widget->installEventFilter(&counter);

    // A copy, taken before the press, so the starting point rests on the layer's frame before the
    // drag changes it.
    const SlideElement selected = *store.selectedElement();
    const CanvasSize canvasSize = store.selectedSlide()->design.canvasSize;
    const QRectF slideRect = DesignCanvasView::fittedRect(QSizeF(area->size()), canvasSize.width / canvasSize.height);
    // View pixels per canvas unit. At a scale of 0.5, a layer at x 200 and 400 wide is grabbed at
    // (200 + 100) * 0.5 = 150 pixels from the slide's left edge.
    const double scale = slideRect.width() / canvasSize.width;
    QPointF point(slideRect.x() + (selected.frame.x + selected.frame.width * 0.25) * scale,
                  slideRect.y() + (selected.frame.y + selected.frame.height * 0.5) * scale);

    send(overlay, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    // Handles the repaint of the press here, so that it does not fall into the first timed step.
    QApplication::processEvents();

    QList<double> times;
    int rendererPaints = 0;
    // Steps 0 to 19 go right and down, 20 to 39 return: 60 points across and 20 down, then back at
    // the start. The pointer thus stays near the layer however many steps are asked for.
    for (int step = 0; step < steps; ++step) {
        // Back and forth by 3 points, off the centre guides.
        point += QPointF((step / 20) % 2 == 0 ? 3 : -3, (step / 20) % 2 == 0 ? 1 : -1);
        const int before = counter.counts.value(canvas.renderer());
        QElapsedTimer timer;
        timer.start();
        send(overlay, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        // The move only schedules its repaint; this call carries it out, so it belongs inside the
        // timed span.
        QApplication::processEvents();
        times.append(timer.nsecsElapsed() / 1e6);
        // The difference counts just this step's paints, which leaves the press and the release
        // out of the printed total.
        rendererPaints += counter.counts.value(canvas.renderer()) - before;
    }
    // For a release the button is named as the cause but is no longer among those held.
    send(overlay, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();

    std::printf("canvas drag step (area %d x %d, slide %.0f x %.0f): median %.3f ms, max %.3f ms over %d steps; "
                "renderer painted %d times\n",
                area->width(), area->height(), slideRect.width(), slideRect.height(), median(times),
                *std::max_element(times.cbegin(), times.cend()), steps, rendererPaints);
    // These counts include the paints of the press and the release, unlike the total above. A
    // widget that was never painted has no entry, and the hash gives no fixed order.
    for (auto it = counter.counts.cbegin(); it != counter.counts.cend(); ++it) {
        const QString name = it.key()->objectName();
        std::printf("    %-45s %d paints\n",
                    qPrintable(QString::fromLatin1(it.key()->metaObject()->className()) + u' ' + name), it.value());
    }
    return 0;
}
