/*
 * Drives the slide editing canvas with mouse and key events, then checks what reached the project
 * store and what the canvas shows. Apart from the pure geometry and styling checks, each test
 * builds its own Fixture, in which fake file panels serve a WorkspaceStore and a DesignCanvasView
 * works on that store. Gestures go to the view's overlay in overlay points, which the fixed view
 * size makes half a canvas unit, so 50 points of mouse travel are 100 units in a stored frame. The
 * expected frames follow from that scale and from the layer layout in fixtureProject. Undo depth
 * is checked along with the frames, because the number of recorded steps is part of the expected
 * behaviour.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Console/KeyboardPolicy.h"
#include "Editor/InlineTextEditor.h"
#include "Rendering/SlideRendererView.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The id doubles as the name and as the source of the text, so layer "wide" holds "wide text". The
// text or shape properties are filled in to match the kind; tests that read a layer's text through
// the optional rely on this.
SlideElement layer(const QString& id, SlideElementKind kind, CanvasFrame frame, qint64 zIndex, bool locked = false,
                   bool visible = true)
{
    SlideElement element;
    element.id = id;
    element.name = id;
    element.kind = kind;
    element.frame = frame;
    element.locked = locked;
    element.visible = visible;
    element.zIndex = zIndex;
    if (kind == SlideElementKind::text || kind == SlideElementKind::songLyricText)
        element.text = TextElementProperties::lyric(id + u" text"_s);
    if (kind == SlideElementKind::shape)
        element.shape = ShapeProperties{ShapeKind::rectangle, RGBAColor::charcoal(), std::nullopt, 0, 16};
    return element;
}

// One slide of overlapping layers (canvas units, 1920 x 1080) and a second plain slide:
//   lyric  z1 (100,100 800x400)          shape z2 (500,300 600x300) covers lyric's corner
//   hidden z0 (1300,700 200x100) text    locked z3 (1200,600 400x300) shape above hidden
//   wide   z1 (200,800 400x100) text, stored after lyric (same zIndex: on top of it where they meet)
VorlaProject fixtureProject()
{
    // The template supplies the slide's remaining fields. Its id and layers are then replaced by
    // fixed ones, so tests can select by id and work out hits and frames from known numbers.
    Slide first = ProjectTemplates::slide(u"Amazing Grace"_s, u"body"_s, 0, u"centerLyric"_s);
    first.id = u"SLIDE-1"_s;
    // The storage order matters as well as zIndex: the resize test reaches "wide" as element 4,
    // and the editor test reaches "lyric" as element 0.
    first.design.elements = {
        layer(u"lyric"_s, SlideElementKind::songLyricText, {100, 100, 800, 400}, 1),
        layer(u"shape"_s, SlideElementKind::shape, {500, 300, 600, 300}, 2),
        layer(u"hidden"_s, SlideElementKind::text, {1300, 700, 200, 100}, 0, false, false),
        layer(u"locked"_s, SlideElementKind::shape, {1200, 600, 400, 300}, 3, true),
        layer(u"wide"_s, SlideElementKind::text, {200, 800, 400, 100}, 1),
    };
    Slide second = ProjectTemplates::slide(u"Welcome"_s, u"Good morning"_s, 1, u"centerLyric"_s);
    second.id = u"SLIDE-2"_s;

    VorlaProject project = ProjectTemplates::newBlankProject();
    project.serviceItems = {ServiceItem{u"ITEM-1"_s, u"Song"_s, ServiceItemType::song, 0, std::nullopt, {first, second}}};
    return project;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending then runs once per row, fetching the columns by name.
class Tst_canvas : public QObject
{
    Q_OBJECT

private:
    // The real column at a size where the slide is drawn at scale 0.5 from (24, 24) of the canvas area.
    struct Fixture
    {
        // Members are destroyed in reverse order, so the view goes before the store it was built
        // on, and the store before its panels. Keep this order when adding members.
        FakePanels panels;
        std::unique_ptr<WorkspaceStore> store;
        std::unique_ptr<DesignCanvasView> view;
        CanvasEditingOverlay* overlay = nullptr;

        explicit Fixture(const VorlaProject& project = fixtureProject())
        {
            store = std::make_unique<WorkspaceStore>(project, panels);
            view = std::make_unique<DesignCanvasView>(*store);
            overlay = view->overlay();
            view->resize(1008, 800);
            view->show();
            // The header's height is not fixed here but measured, as the part of the shown view
            // that the overlay does not take. Adding 588 to it leaves a canvas area of 1008 x 588,
            // and 24 points of margin on each side leave 960 x 540, exactly half of 1920 x 1080.
            const int header = view->height() - overlay->height();
            view->resize(1008, header + 588);
            QCoreApplication::processEvents();
        }

        // A canvas point in overlay coordinates.
        QPointF at(double x, double y) const { return QPointF(24 + x * 0.5, 24 + y * 0.5); }
        // Finds a layer of the selected slide and returns a copy, so it has to be called again
        // after a change. A slide must be selected. An unknown id gives a default element rather
        // than a failure.
        SlideElement element(const QString& id) const
        {
            const std::optional<Slide> slide = store->selectedSlide();
            for (const SlideElement& element : slide->design.elements) {
                if (element.id == id)
                    return element;
            }
            return {};
        }
        // Counts the undo steps by undoing until none is left, then redoes the same number, so the
        // store ends at the history position it started from. A test can therefore go on undoing
        // or editing after the count.
        int undoDepth()
        {
            int depth = 0;
            while (store->canUndo()) {
                store->undo();
                ++depth;
            }
            for (int i = 0; i < depth; ++i)
                store->redo();
            return depth;
        }
    };

    // Delivers the event directly to the given widget, without a search for the widget under the
    // point. Positions outside the widget therefore arrive too, which drags that leave the canvas
    // need. `buttons` is the state after the event: held for press and move, none for release.
    static void send(QWidget* widget, QEvent::Type type, const QPointF& point,
                     Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Press, then one move event per step towards `to` (with the button held), then release.
    static void drag(QWidget* widget, QPointF from, QPointF to, int steps, const std::function<void()>& beforeRelease = {})
    {
        send(widget, QEvent::MouseButtonPress, from);
        // Each position is computed from the start, not added to the previous one, so the last
        // move lands on `to` before the release. With 10 steps over 100 points the moves are at
        // 10, 20 and so on up to 100.
        for (int i = 1; i <= steps; ++i)
            send(widget, QEvent::MouseMove, from + (to - from) * (double(i) / steps));
        // The hook runs while the button is still down, the one moment at which state that belongs
        // to the running gesture, such as the centre guides, can be read.
        if (beforeRelease)
            beforeRelease();
        send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // A complete click comes first, so the layer passes through the ordinary press and release
    // handling before the double-click event arrives. The second press and the double-click share
    // one release.
    static void doubleClick(QWidget* widget, const QPointF& point)
    {
        send(widget, QEvent::MouseButtonPress, point);
        send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
        send(widget, QEvent::MouseButtonPress, point);
        send(widget, QEvent::MouseButtonDblClick, point);
        send(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
    }

    // The canvas area as drawn with the shadow as a live effect on the renderer, for comparison
    // with the canvas's cached shadow.
    static QImage canvasWithShadowEffect(const DesignCanvasView& view)
    {
        // The reference repeats the size of the renderer's parent and the renderer's geometry
        // within it, so both images can be compared pixel by pixel.
        const QWidget* area = view.renderer()->parentWidget();
        const QColor background = VorlaTheme::current(&view).canvasBackground;
        QWidget reference;
        reference.setPalette(view.palette());
        reference.resize(area->size());
        QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        // The renderer belongs to the reference widget and the effect to the renderer. Both are
        // freed when the reference leaves scope, after the image has been drawn.
        auto* renderer = new SlideRendererView(&reference);
        renderer->setGeometry(view.renderer()->geometry());
        renderer->setSlide(view.renderer()->slide());
        renderer->setShowSafeArea(true);
        auto* shadow = new QGraphicsDropShadowEffect(renderer);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 10);
        QColor color(Qt::black);
        // The shadow's strength depends on the colour scheme, so a cache that ignores a change of
        // scheme gives a visibly different image.
        color.setAlphaF(effectiveColorScheme(&view) == ColorScheme::dark ? 0.45f : 0.18f);
        shadow->setColor(color);
        renderer->setGraphicsEffect(shadow);
        // Drawing the children alone keeps the reference widget's own window background out, so
        // what shows around the slide is the canvas background the image was filled with.
        reference.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

private slots:
    // The rectangle keeps 24 points free on each side and is centred. In the first row 1000 x 600
    // leaves 952 x 552; width 952 at 16:9 needs height 535.5, which fits, and y is (600 - 535.5) /
    // 2 = 32.25. In the second, height 504 gives width 896.
    void fittedRect_data()
    {
        QTest::addColumn<QSizeF>("container");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRectF>("expected");
        const double wide = 1920.0 / 1080.0;
        QTest::newRow("width limits") << QSizeF(1000, 600) << wide << QRectF(24, 32.25, 952, 535.5);
        QTest::newRow("height limits") << QSizeF(1008, 552) << wide << QRectF(56, 24, 896, 504);
        QTest::newRow("exact ratio takes the width branch") << QSizeF(1000, 583.5) << wide << QRectF(24, 24, 952, 535.5);
        // A width of 40 is less than the two margins together, so the size becomes zero instead of
        // negative and the empty rectangle sits at the container's centre. An empty container
        // gives a null rectangle at the origin instead.
        QTest::newRow("narrower than the margins") << QSizeF(40, 300) << wide << QRectF(20, 150, 0, 0);
        QTest::newRow("empty container") << QSizeF(0, 300) << wide << QRectF();
        QTest::newRow("square canvas") << QSizeF(1048, 548) << 1.0 << QRectF(274, 24, 500, 500);
    }
    void fittedRect()
    {
        QFETCH(QSizeF, container);
        QFETCH(double, ratio);
        QFETCH(QRectF, expected);
        const QRectF rect = DesignCanvasView::fittedRect(container, ratio);
        // The four parts are compared one by one, so a failure names the side that is off.
        QCOMPARE(rect.x(), expected.x());
        QCOMPARE(rect.y(), expected.y());
        QCOMPARE(rect.width(), expected.width());
        QCOMPARE(rect.height(), expected.height());
    }

    void headerFollowsTheSelectedSlide()
    {
        Fixture f;
        auto* title = f.view->findChild<QLabel*>(u"canvasTitle"_s);
        auto* caption = f.view->findChild<QLabel*>(u"canvasCaption"_s);
        QCOMPARE(title->text(), u"Amazing Grace"_s);
        QCOMPARE(caption->text(), u"1920 x 1080  |  16:9 canvas"_s);
        QVERIFY(f.overlay->isVisible());
        QVERIFY(!f.view->findChild<QWidget*>(u"emptyCanvasState"_s)->isVisible());
        QCOMPARE(f.view->renderer()->slide()->id, u"SLIDE-1"_s);
        QCOMPARE(f.view->renderer()->geometry(), QRect(24, 24, 960, 540));

        f.store->selectSlide(u"SLIDE-2"_s, false);
        QCOMPARE(title->text(), u"Welcome"_s);
    }

    // Each add button is judged by the layer the store has selected afterwards, so adding a layer
    // must also select it.
    void headerButtonsAddLayers()
    {
        Fixture f;
        QTest::mouseClick(f.view->findChild<QPushButton*>(u"addTextLayerButton"_s), Qt::LeftButton);
        QCOMPARE(f.store->selectedElement()->kind, SlideElementKind::text);
        QCOMPARE(f.store->selectedElement()->text->text, u"New text"_s);
        QTest::mouseClick(f.view->findChild<QPushButton*>(u"addLyricLayerButton"_s), Qt::LeftButton);
        QCOMPARE(f.store->selectedElement()->kind, SlideElementKind::songLyricText);
        QTest::mouseClick(f.view->findChild<QPushButton*>(u"addImageLayerButton"_s), Qt::LeftButton);
        QCOMPARE(f.panels.imageCount, 1);
        // The five fixture layers plus the new text and lyric layers make 7. The image button
        // opened the panel once but added no layer.
        QCOMPARE(f.store->selectedSlide()->design.elements.size(), 7);
    }

    // The shadow is drawn from a cache: it must match the effect's drawing and follow the
    // renderer's size and the colour scheme.
    void cachedShadowMatchesTheEffect()
    {
        Fixture f;
        // The reference holds no selection marks, so a selected layer would make the images differ
        // for a reason that has nothing to do with the shadow.
        f.store->selectElement(std::nullopt);
        QWidget* area = f.view->renderer()->parentWidget();
        const auto matchesTheEffect = [&] {
            QCoreApplication::processEvents();
            // Both images must have the same pixel format, as the comparison is for exact equality
            // with no tolerance.
            const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return shown == canvasWithShadowEffect(*f.view);
        };
        QVERIFY(matchesTheEffect());
        // The new size changes the fitted slide, so a shadow cached for the old size would no
        // longer match.
        f.view->resize(f.view->width() - 200, f.view->height() - 100);
        QVERIFY2(matchesTheEffect(), "after a resize");
        // Running through both schemes forces at least one change, whichever scheme the view
        // started in.
        for (AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
            applyAppearance(f.view.get(), appearance);
            QVERIFY2(matchesTheEffect(), qPrintable(rawValue(appearance)));
        }
        // A shadow shows below the slide, not above it.
        const QImage shown = area->grab().toImage();
        // QRect::bottom() is the last row inside the slide, so the second sample lies six rows
        // below that row. The downward offset of 10 outweighs the blur at the top edge, where
        // three rows above the slide is still plain background.
        const QRect slide = f.view->renderer()->geometry();
        const QColor background = VorlaTheme::current(f.view.get()).canvasBackground;
        QCOMPARE(shown.pixelColor(slide.center().x(), slide.top() - 3), background);
        QVERIFY(shown.pixelColor(slide.center().x(), slide.bottom() + 6) != background);
    }

    // A blank project has no slide to select. The controls stay usable in this state, and adding a
    // text layer must leave no undo step behind.
    void emptyStateWithoutSlide()
    {
        Fixture f(ProjectTemplates::newBlankProject());
        QVERIFY(!f.store->selectedSlide());
        QCOMPARE(f.view->findChild<QLabel*>(u"canvasTitle"_s)->text(), u"No Slide"_s);
        QVERIFY(f.view->findChild<QWidget*>(u"emptyCanvasState"_s)->isVisible());
        QVERIFY(!f.overlay->isVisible());
        QVERIFY(!f.view->renderer()->slide());
        QTest::mouseClick(f.view->findChild<QPushButton*>(u"addTextLayerButton"_s), Qt::LeftButton);
        QVERIFY(!f.store->canUndo());
        // The image panel is still shown; the store drops the file without a slide.
        QTest::mouseClick(f.view->findChild<QPushButton*>(u"addImageLayerButton"_s), Qt::LeftButton);
        QCOMPARE(f.panels.imageCount, 1);
    }

    // The points are in canvas units. (700, 400) lies in both lyric and shape, and shape wins with
    // zIndex 2 over 1. (1400, 750) lies in locked and hidden, and locked is skipped although it is
    // higher.
    void clickSelectsTopmostUnlockedLayer_data()
    {
        QTest::addColumn<QPointF>("canvasPoint");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lyric alone") << QPointF(200, 200) << u"lyric"_s;
        QTest::newRow("shape covers lyric") << QPointF(700, 400) << u"shape"_s;
        QTest::newRow("equal zIndex: later stored wins") << QPointF(300, 850) << u"wide"_s;
        QTest::newRow("locked passes clicks to the hidden layer below") << QPointF(1400, 750) << u"hidden"_s;
        QTest::newRow("locked over nothing") << QPointF(1550, 850) << u"shape"_s; // unchanged selection
        QTest::newRow("empty canvas") << QPointF(1800, 50) << u"shape"_s;
    }
    void clickSelectsTopmostUnlockedLayer()
    {
        QFETCH(QPointF, canvasPoint);
        QFETCH(QString, expected);
        Fixture f;
        // The shape is selected beforehand so that the rows that hit nothing selectable can show
        // that the old selection stays.
        f.store->selectElement(u"shape"_s);
        QTest::mouseClick(f.overlay, Qt::LeftButton, {}, f.at(canvasPoint.x(), canvasPoint.y()).toPoint());
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(expected));
        // Selecting a layer is not an edit and records no undo step.
        QVERIFY(!f.store->canUndo());
    }

    // The pointer ends about 1.7 points from the press, which counts as hand jitter: no frame
    // changes and no undo step appears, even though three move events arrived.
    void dragBelowThresholdDoesNothing()
    {
        Fixture f;
        f.store->selectElement(u"shape"_s);
        const CanvasFrame before = f.element(u"lyric"_s).frame;
        drag(f.overlay, f.at(200, 200), f.at(200, 200) + QPointF(1.2, 1.2), 3);
        QCOMPARE(f.element(u"lyric"_s).frame, before);
        QVERIFY(!f.store->canUndo());
        // Released without a drag, the press was a click.
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"lyric"_s));
    }

    void dragMovesTheFrameOneUndoStepPerMove()
    {
        Fixture f;
        // 100 points right and 40 down at scale 0.5, ten move events.
        drag(f.overlay, f.at(200, 200), f.at(200, 200) + QPointF(100, 40), 10);
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"lyric"_s));
        QCOMPARE(f.element(u"lyric"_s).frame, (CanvasFrame{300, 180, 800, 400}));
        QCOMPARE(f.undoDepth(), 10);
        // Each of the ten moves covers 10 x 4 points, or 20 x 8 canvas units. Undoing one of them
        // takes the frame from (300, 180) back to (280, 172), not to where the drag began.
        f.store->undo();
        QCOMPARE(f.element(u"lyric"_s).frame, (CanvasFrame{280, 172, 800, 400}));
        QVERIFY(!f.overlay->showVerticalCenterGuide());
    }

    void dragIsNotClampedToTheCanvas()
    {
        Fixture f;
        drag(f.overlay, f.at(200, 200), f.at(200, 200) + QPointF(-200, -200), 4);
        // 200 points are 400 units, so the corner goes from 100 to -300 on both axes and part of
        // the layer lies outside the slide.
        QCOMPARE(f.element(u"lyric"_s).frame, (CanvasFrame{-300, -300, 800, 400}));
    }

    // An invisible layer still answers to the mouse. The press also lies inside the locked shape
    // above it, which lets the drag through; 50 points to the left take x from 1300 to 1200.
    void hiddenLayerCanBeMoved()
    {
        Fixture f;
        drag(f.overlay, f.at(1400, 750), f.at(1400, 750) + QPointF(-50, 0), 2);
        QCOMPARE(f.element(u"hidden"_s).frame, (CanvasFrame{1200, 700, 200, 100}));
    }

    // A layer snaps when its centre is less than 18 canvas units from the slide's centre (960,
    // 540). At x 745 the centre is 945, 15 away, so x becomes 760. At x 742 it is 942, exactly 18
    // away, and the layer stays. Each axis is decided separately.
    void centerSnap_data()
    {
        QTest::addColumn<double>("targetX");
        QTest::addColumn<double>("targetY");
        QTest::addColumn<CanvasFrame>("expected");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        // The "wide" layer is 400 x 100: centred at x 760, y 490.
        QTest::newRow("x within 18 snaps") << 745.0 << 800.0 << CanvasFrame{760, 800, 400, 100} << true << false;
        QTest::newRow("x exactly 18 away stays") << 742.0 << 800.0 << CanvasFrame{742, 800, 400, 100} << false << false;
        QTest::newRow("y within 18 snaps") << 200.0 << 480.0 << CanvasFrame{200, 490, 400, 100} << false << true;
        QTest::newRow("both axes") << 770.0 << 500.0 << CanvasFrame{760, 490, 400, 100} << true << true;
    }
    void centerSnap()
    {
        QFETCH(double, targetX);
        QFETCH(double, targetY);
        QFETCH(CanvasFrame, expected);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        Fixture f;
        const QPointF start = f.at(300, 850);
        // The press is inside the layer, and the distance to its corner stays the same during the
        // drag. The mouse therefore travels the difference between the target and the stored
        // corner (200, 800), halved into points: target x 745 needs 272.5.
        const QPointF end = start + QPointF((targetX - 200) * 0.5, (targetY - 800) * 0.5);
        bool shownVertical = false;
        bool shownHorizontal = false;
        // The guides are read before the release because they are gone afterwards.
        drag(f.overlay, start, end, 5, [&] {
            shownVertical = f.overlay->showVerticalCenterGuide();
            shownHorizontal = f.overlay->showHorizontalCenterGuide();
        });
        QCOMPARE(f.element(u"wide"_s).frame, expected);
        QCOMPARE(shownVertical, vertical);
        QCOMPARE(shownHorizontal, horizontal);
        // The guides go when the drag ends.
        QVERIFY(!f.overlay->showVerticalCenterGuide());
        QVERIFY(!f.overlay->showHorizontalCenterGuide());
    }

    // The frame follows the distance from the press, not from the snapped position. The second
    // move stands 300 points from the start, so x is 200 + 600 = 800. Adding the last 27.5 points
    // to the snapped 760 would give 815 instead.
    void snapReleasesFurtherAway()
    {
        Fixture f;
        const QPointF start = f.at(300, 850);
        send(f.overlay, QEvent::MouseButtonPress, start);
        send(f.overlay, QEvent::MouseMove, start + QPointF(272.5, 0)); // x 745: snapped
        QCOMPARE(f.element(u"wide"_s).frame.x, 760.0);
        send(f.overlay, QEvent::MouseMove, start + QPointF(300, 0)); // x 800: centre 1000, released
        QCOMPARE(f.element(u"wide"_s).frame.x, 800.0);
        QVERIFY(!f.overlay->showVerticalCenterGuide());
        send(f.overlay, QEvent::MouseButtonRelease, start + QPointF(300, 0), Qt::NoButton);
    }

    // The new size is first raised to at least 80 x 48, then cut at the slide's edge. Starting at
    // x 1880 with width 40, a move of -30 points gives -20, the minimum makes it 80, and the cap
    // 1920 - 1880 brings it back to 40. The edge can thus leave a layer smaller than the minimum.
    void resize_data()
    {
        QTest::addColumn<CanvasFrame>("start");
        QTest::addColumn<QPointF>("movement"); // points
        QTest::addColumn<CanvasFrame>("expected");
        QTest::newRow("grows from the top-left corner") << CanvasFrame{100, 100, 400, 200} << QPointF(50, 25)
                                                        << CanvasFrame{100, 100, 500, 250};
        QTest::newRow("minimum 80 x 48") << CanvasFrame{100, 100, 400, 200} << QPointF(-1000, -1000)
                                         << CanvasFrame{100, 100, 80, 48};
        QTest::newRow("cap after the minimum, shrinking") << CanvasFrame{1880, 100, 40, 200} << QPointF(-30, 0)
                                                          << CanvasFrame{1880, 100, 40, 200};
        QTest::newRow("cap after the minimum, growing") << CanvasFrame{1880, 100, 40, 200} << QPointF(30, 0)
                                                        << CanvasFrame{1880, 100, 40, 200};
        QTest::newRow("past the edge is cut back") << CanvasFrame{1500, 100, 600, 200} << QPointF(4, 0)
                                                   << CanvasFrame{1500, 100, 420, 200};
        QTest::newRow("bottom cap") << CanvasFrame{100, 1050, 400, 200} << QPointF(0, 10)
                                    << CanvasFrame{100, 1050, 400, 30};
        // At or past the edge the cap would leave no size: the minimum stands.
        QTest::newRow("starting past the right edge") << CanvasFrame{1950, 100, 100, 200} << QPointF(-100, 0)
                                                      << CanvasFrame{1950, 100, 80, 200};
    }
    // The start frame is written into the project before the fixture is built, so it is not an
    // undo step and the depth counts the mouse moves alone.
    void resize()
    {
        QFETCH(CanvasFrame, start);
        QFETCH(QPointF, movement);
        QFETCH(CanvasFrame, expected);
        VorlaProject project = fixtureProject();
        SlideElement& target = project.serviceItems[0].slides[0].design.elements[4]; // "wide", nothing above it here
        target.frame = start;
        // The raised zIndex puts the handle above the other layers. Otherwise a higher layer under
        // the corner could take the press.
        target.zIndex = 10;
        Fixture f(project);
        f.store->selectElement(u"wide"_s);
        // For some rows the corner lies outside the slide, and even outside the overlay: x 2100 is
        // at 1074 points in a widget 1008 wide.
        const QPointF corner = f.at(start.x + start.width, start.y + start.height);
        drag(f.overlay, corner, corner + movement, 4);
        QCOMPARE(f.element(u"wide"_s).frame, expected);
        // A move that leaves the frame as it was still counts as a step, as in the rows capped at
        // width 40. The smallest first move, 1 point in the row that moves 4 over four steps, is
        // already enough to start resizing.
        QCOMPARE(f.undoDepth(), 4);
        QVERIFY(!f.overlay->showVerticalCenterGuide());
    }

    void gestureEndsWhenItsLayerLeavesTheCanvas_data()
    {
        // A drag or resize still under way when the slide shown changes (the live slide stepped with
        // an arrow key during the gesture) or its layer goes; the gesture starts on "wide".
        QTest::addColumn<bool>("resize");
        QTest::addColumn<std::function<void(WorkspaceStore&)>>("change");
        const std::function<void(WorkspaceStore&)> nextSlide = [](WorkspaceStore& store) { store.nextLive(); };
        // A duplicate carries the same layer ids, on another slide.
        const std::function<void(WorkspaceStore&)> duplicate = [](WorkspaceStore& store) {
            store.duplicateSelectedSlide();
        };
        // Another layer is selected after the deletion, so a gesture that went on with whatever is
        // selected would change lyric and be noticed.
        const std::function<void(WorkspaceStore&)> layerDeleted = [](WorkspaceStore& store) {
            store.deleteSelectedElement();
            store.selectElement(u"lyric"_s);
        };
        QTest::newRow("move, next slide") << false << nextSlide;
        QTest::newRow("resize, next slide") << true << nextSlide;
        QTest::newRow("move, duplicate slide") << false << duplicate;
        QTest::newRow("resize, duplicate slide") << true << duplicate;
        QTest::newRow("move, layer deleted") << false << layerDeleted;
        QTest::newRow("resize, layer deleted") << true << layerDeleted;
    }

    void gestureEndsWhenItsLayerLeavesTheCanvas()
    {
        QFETCH(bool, resize);
        QFETCH(std::function<void(WorkspaceStore&)>, change);
        Fixture f;
        f.store->selectElement(u"wide"_s);
        // (600, 900) is the bottom right corner of "wide", where the resize handle sits; (300,
        // 850) is inside the layer.
        const QPointF from = resize ? f.at(600, 900) : f.at(300, 850);
        send(f.overlay, QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 3; ++step)
            send(f.overlay, QEvent::MouseMove, from + QPointF(10, 6) * step);
        // The gesture must really be under way before the change, or the comparison at the end
        // would pass without testing anything.
        QVERIFY(f.element(u"wide"_s).frame != (CanvasFrame{200, 800, 400, 100}));

        change(*f.store);
        // The copy is taken after the change itself, so that the comparison covers what the later
        // mouse events do. It spans the whole project, since a stray gesture could alter a layer
        // on either slide.
        const VorlaProject changed = f.store->project();
        for (int step = 4; step <= 8; ++step)
            send(f.overlay, QEvent::MouseMove, from + QPointF(10, 6) * step);
        send(f.overlay, QEvent::MouseButtonRelease, from + QPointF(80, 48), Qt::NoButton);
        QCOMPARE(f.store->project(), changed);
        QVERIFY(!f.overlay->showVerticalCenterGuide());
        QVERIFY(!f.overlay->showHorizontalCenterGuide());
    }

    // Moving both axes by 0.6 points is about 0.85 points in all, which is still a click on the
    // handle and leaves size and history alone.
    void resizeBelowThresholdDoesNothing()
    {
        Fixture f;
        f.store->selectElement(u"wide"_s);
        drag(f.overlay, f.at(600, 900), f.at(600, 900) + QPointF(0.6, 0.6), 2);
        QCOMPARE(f.element(u"wide"_s).frame, (CanvasFrame{200, 800, 400, 100}));
        QVERIFY(!f.store->canUndo());
    }

    // Hit testing follows the stacking order even for the selected layer's handle. The press moves
    // and selects the shape, 20 points taking its x from 500 to 540, while lyric keeps its size.
    void handleUnderHigherLayerBelongsToIt()
    {
        Fixture f;
        f.store->selectElement(u"lyric"_s);
        // Lyric's corner (900, 500) lies under the shape (z 2): the press moves the shape.
        drag(f.overlay, f.at(900, 500), f.at(900, 500) + QPointF(20, 0), 2);
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"shape"_s));
        QCOMPARE(f.element(u"shape"_s).frame, (CanvasFrame{540, 300, 600, 300}));
        QCOMPARE(f.element(u"lyric"_s).frame, (CanvasFrame{100, 100, 800, 400}));
    }

    // The press is 4 points outside the corner on both axes, yet it takes the handle. What counts
    // is the distance travelled, 50 points or 100 units across and none down, so the width goes
    // from 600 to 700 without a jump of the corner to the pointer.
    void handleIsNotAMove()
    {
        Fixture f;
        f.store->selectElement(u"shape"_s);
        // The handle's circle reaches past the layer's corner (1100, 600).
        drag(f.overlay, f.at(1100, 600) + QPointF(4, 4), f.at(1100, 600) + QPointF(54, 4), 2);
        QCOMPARE(f.element(u"shape"_s).frame, (CanvasFrame{500, 300, 700, 300}));
    }

    void doubleClickEditsTextThroughTheStore()
    {
        Fixture f;
        // Keyboard focus is given to widgets of the active window, so the focus check below
        // depends on this.
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        doubleClick(f.overlay, f.at(200, 200));
        QCOMPARE(f.overlay->editingElementID(), std::optional<QString>(u"lyric"_s));
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"lyric"_s));
        CanvasTextLayerEditor* editor = f.overlay->textEditor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->geometry(), QRect(74, 74, 400, 200));
        QCOMPARE(editor->textValue(), u"lyric text"_s);
        QTRY_VERIFY(editor->textEdit()->hasFocus());
        // Opening the editor changes nothing in the project. The first undo step comes from
        // typing.
        QVERIFY(!f.store->canUndo());

        QCOMPARE(editor->textEdit()->textCursor().position(), 10); // typing continues the text
        QTest::keyClicks(editor->textEdit(), u"!abcd"_s);
        QCOMPARE(f.element(u"lyric"_s).text->text, u"lyric text!abcd"_s);
        // Each typed character is written to the store at once as its own step, so five keys give
        // five steps.
        QCOMPARE(f.undoDepth(), 5);
        // The body follows the lowest visible text layer.
        QCOMPARE(f.store->selectedSlide()->body, u"lyric text!abcd"_s);

        // While editing the layer does not move.
        drag(editor->textEdit()->viewport(), QPointF(100, 100), QPointF(150, 100), 3);
        QCOMPARE(f.element(u"lyric"_s).frame, (CanvasFrame{100, 100, 800, 400}));

        QTest::keyClick(editor->textEdit(), Qt::Key_Escape);
        // Escape ends the editing but keeps the layer selected, and the typed text stays because
        // it is already in the store.
        QVERIFY(!f.overlay->editingElementID());
        QVERIFY(!editor->isVisible());
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"lyric"_s));
    }

    // The window's actions use plain keys as shortcuts, and the editor has to claim those keys
    // while it has the focus. The final text shows that the keys arrived as typing, and the empty
    // list shows that no action fired as well.
    void liveShowKeysStayInTheEditor()
    {
        Fixture f;
        QStringList triggered;
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return),
                                        QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_B), QKeySequence(Qt::Key_L)}) {
            auto* action = new QAction(f.view.get());
            action->setShortcut(key);
            connect(action, &QAction::triggered, this, [&triggered, key] { triggered.append(key.toString()); });
            f.view->addAction(action);
        }
        // Shortcuts of an inactive window do not fire, so without activation an empty list would
        // prove nothing.
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        doubleClick(f.overlay, f.at(300, 850));
        QTextEdit* edit = f.overlay->textEditor()->textEdit();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Space);
        QTest::keyClick(edit, Qt::Key_B);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_L);
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Right);
        QCOMPARE(triggered, QStringList());
        QCOMPARE(f.element(u"wide"_s).text->text, u"wide text b\nl"_s);
    }

    void undoWhileEditingGoesThroughTheStore()
    {
        Fixture f;
        auto* undo = new QAction(f.view.get());
        undo->setShortcut(QKeySequence::Undo);
        connect(undo, &QAction::triggered, f.store.get(), &WorkspaceStore::undo);
        f.view->addAction(undo);
        // Declared after the fixture, the policy is destroyed first, while the window and the
        // action it was given still exist.
        KeyboardPolicy keyboard;
        keyboard.setOperatorWindow(f.view.get(), undo);
        f.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        doubleClick(f.overlay, f.at(300, 850));
        QTextEdit* edit = f.overlay->textEditor()->textEdit();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, u"XY"_s);
        QCOMPARE(f.element(u"wide"_s).text->text, u"wide textXY"_s);
        // Ctrl+Z undoes one store step, the Y. The editor has to take over the store's text and
        // put the caret behind it: "wide textX" has 10 characters.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.element(u"wide"_s).text->text, u"wide textX"_s);
        QCOMPARE(f.overlay->textEditor()->textValue(), u"wide textX"_s);
        QCOMPARE(edit->textCursor().position(), 10);
    }

    // With font size 78 at scale 0.5 the editor's font is 39, and line height 1.12 adds 0.12 x 39
    // = 4.68 between lines. A line height below 1 adds nothing. The expected inset is 0.55 of the
    // scaled padding, 0.55 x 9 = 4.95, and at least 4.
    void editorStyling_data()
    {
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("inset");
        QTest::newRow("lyric at half size") << 1.12 << 18.0 << 0.5 << 39.0 << 4.68 << 4.95;
        QTest::newRow("tight lines never negative") << 0.85 << 18.0 << 0.5 << 39.0 << 0.0 << 4.95;
        QTest::newRow("no padding") << 1.0 << 0.0 << 0.5 << 39.0 << 0.0 << 4.0;
        QTest::newRow("tiny scale") << 1.2 << 18.0 << 0.05 << 3.9 << 0.78 << 4.0;
    }
    void editorStyling()
    {
        QFETCH(double, lineHeight);
        QFETCH(double, padding);
        QFETCH(double, scale);
        QFETCH(double, fontSize);
        QFETCH(double, spacing);
        QFETCH(double, inset);
        TextElementProperties text = TextElementProperties::lyric(u"x"_s);
        text.fontSize = 78;
        text.lineHeight = lineHeight;
        text.padding = padding;
        QCOMPARE(CanvasTextLayerEditor::fontSize(text, scale), fontSize);
        // An absolute tolerance is used because two rows expect a spacing of 0, where the relative
        // comparison of QCOMPARE is of no use.
        QVERIFY(qAbs(CanvasTextLayerEditor::lineSpacing(text, scale) - spacing) < 1e-9);
        QVERIFY(qAbs(CanvasTextLayerEditor::padding(text, scale) - inset) < 1e-9);
    }

    // Uppercase affects how the slide is drawn, not the stored text. The editor has to show the
    // stored form, since it writes back what it holds.
    void editorShowsStoredTextNotUppercased()
    {
        VorlaProject project = fixtureProject();
        project.serviceItems[0].slides[0].design.elements[0].text->uppercase = true;
        project.serviceItems[0].slides[0].design.elements[0].text->alignment = TextAlignmentValue::right;
        project.serviceItems[0].slides[0].design.elements[0].text->backgroundFill = RGBAColor{1, 0, 0, 0.5};
        Fixture f(project);
        doubleClick(f.overlay, f.at(200, 200));
        CanvasTextLayerEditor* editor = f.overlay->textEditor();
        QCOMPARE(editor->textValue(), u"lyric text"_s);
        QCOMPARE(editor->textEdit()->document()->defaultTextOption().alignment(), Qt::AlignTrailing);
        QCOMPARE(editor->textEdit()->font().family(), u"Avenir Next"_s);
        QCOMPARE(editor->textEdit()->font().weight(), QFont::DemiBold);
        const QImage image = editor->grab().toImage();
        // The fill at half strength over whatever lies below: clearly red, not the input background.
        const QColor fill = image.pixelColor(image.width() / 2, 3);
        // Half-strength red over a grey background puts red about 127 above green and blue. The
        // limit of 100 leaves room for a slightly tinted background.
        QVERIFY2(fill.red() - fill.green() > 100 && fill.red() - fill.blue() > 100, qPrintable(fill.name()));
    }

    void doubleClickOnShapeStartsNoEditing()
    {
        Fixture f;
        doubleClick(f.overlay, f.at(700, 400));
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"shape"_s));
        QVERIFY(!f.overlay->editingElementID());
        // There may be no editor object at all when no text layer has been edited, so a null
        // pointer passes too.
        QVERIFY(!f.overlay->textEditor() || !f.overlay->textEditor()->isVisible());
    }

    // The second double-click needs no closing step before it: the same overlay moves its editor
    // to the new layer, at (24 + 200 / 2, 24 + 800 / 2) = (124, 424) and half the layer's size.
    void doubleClickOnAnotherTextLayerSwitches()
    {
        Fixture f;
        doubleClick(f.overlay, f.at(200, 200));
        doubleClick(f.overlay, f.at(300, 850));
        QCOMPARE(f.overlay->editingElementID(), std::optional<QString>(u"wide"_s));
        QCOMPARE(f.overlay->textEditor()->textValue(), u"wide text"_s);
        QCOMPARE(f.overlay->textEditor()->geometry(), QRect(124, 424, 200, 50));

        // The handle stays above the editor and still resizes the edited layer.
        CanvasTextLayerEditor* editor = f.overlay->textEditor();
        // The points are in the editor's own coordinates, 2 points inside its 200 x 50 corner.
        // Moving by 20 x 10 points adds 40 x 20 units to the layer, and the editor follows to 220
        // x 60.
        drag(editor, QPointF(198, 48), QPointF(218, 58), 2);
        QCOMPARE(f.element(u"wide"_s).frame, (CanvasFrame{200, 800, 440, 120}));
        QCOMPARE(editor->geometry(), QRect(124, 424, 220, 60));
        QCOMPARE(f.overlay->editingElementID(), std::optional<QString>(u"wide"_s));
    }

    void changingTheSlideEndsEditing()
    {
        Fixture f;
        doubleClick(f.overlay, f.at(200, 200));
        QVERIFY(f.overlay->editingElementID());
        f.store->selectSlide(u"SLIDE-2"_s, false);
        QVERIFY(!f.overlay->editingElementID());
        QVERIFY(!f.overlay->textEditor()->isVisible());
        // Going back to the first slide must not resume the editing that the change of slide
        // ended.
        f.store->selectSlide(u"SLIDE-1"_s, false);
        QVERIFY(!f.overlay->editingElementID());
        QVERIFY(!f.overlay->textEditor()->isVisible());
    }

    void selectingAnotherLayerEndsEditing()
    {
        Fixture f;
        doubleClick(f.overlay, f.at(200, 200));
        QTextEdit* edit = f.overlay->textEditor()->textEdit();
        // A click on the shape, which lies over the edited layer, lands on the editor first.
        const QPoint onShape = (f.at(700, 400) - QPointF(74, 74)).toPoint();
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->viewport()->mapFrom(f.overlay->textEditor(), onShape));
        QCOMPARE(f.store->selectedElementID(), std::optional<QString>(u"shape"_s));
        QVERIFY(!f.overlay->editingElementID());

        // Choosing the selected slide again clears the layer selection: nothing is left to type into.
        doubleClick(f.overlay, f.at(200, 200));
        f.store->selectSlide(u"SLIDE-1"_s, false);
        QVERIFY(!f.overlay->editingElementID());
        // Starting and ending an edit without typing leaves no undo step, however the edit ends.
        QVERIFY(!f.store->canUndo());
    }

    // Locking hides the editor but keeps the id of the layer being edited, so unlocking brings the
    // editor back without another double-click.
    void lockingKeepsTheEditingLayer()
    {
        Fixture f;
        doubleClick(f.overlay, f.at(200, 200));
        f.store->updateSelectedElement([](SlideElement& element) { element.locked = true; });
        QVERIFY(!f.overlay->textEditor()->isVisible());
        QCOMPARE(f.overlay->editingElementID(), std::optional<QString>(u"lyric"_s));
        f.store->updateSelectedElement([](SlideElement& element) { element.locked = false; });
        QVERIFY(f.overlay->textEditor()->isVisible());
    }
};

// QTEST_MAIN supplies a main function with a QApplication, which the widgets here need. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(Tst_canvas)
#include "tst_canvas.moc"
