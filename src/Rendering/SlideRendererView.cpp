#include "Rendering/SlideRendererView.h"

#include "Platform/FontSubstitutes.h"
#include "Theme/VorlaTheme.h"
#include "Rendering/DeviceLayers.h"
#include "Rendering/ElementRenderViews.h"
#include "Rendering/SlideBackgroundRenderView.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QPen dashedPen(const QColor& color, double width, double on, double off)
{
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in line widths.
    pen.setDashPattern({on / width, off / width});
    pen.setMiterLimit(10);
    return pen;
}

// How far a kind may draw outside its box before the renderer's clip (strokes on the edge, the
// lower third's column); a negative value means anywhere.
double overhang(const SlideElement& element)
{
    switch (element.kind) {
    case SlideElementKind::lowerThird:
        return -1;
    case SlideElementKind::shape:
        return element.shape ? std::max(element.shape->strokeWidth, 0.0) / 2 + 2 : 0;
    case SlideElementKind::image:
        return 2;
    default:
        return 1;
    }
}

// One element in its own coordinates: origin at the box centre, turned by the rotation.
void paintElement(QPainter& painter, const SlideElement& element, double scale)
{
    const CanvasFrame& frame = element.frame;
    const QRectF box(-frame.width * scale / 2, -frame.height * scale / 2, frame.width * scale, frame.height * scale);
    painter.save();
    painter.translate(frame.midX() * scale, frame.midY() * scale);
    painter.rotate(element.rotation);
    if (element.opacity >= 1) {
        SlideElementRenderView::paint(painter, element, scale, box);
    } else if (element.opacity > 0) {
        // Fading the finished drawing as one layer, so that a text's shadow does not show through its glyphs.
        const double reach = overhang(element);
        const QRect bounds = reach < 0 ? RenderGeometry::deviceBounds(painter, painter.clipBoundingRect())
                                       : RenderGeometry::deviceBounds(painter, box.adjusted(-reach, -reach, reach, reach));
        if (!bounds.isEmpty()) {
            QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            QPainter layerPainter(&layer);
            layerPainter.setRenderHints(painter.renderHints());
            layerPainter.setTransform(painter.deviceTransform()
                                      * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
            SlideElementRenderView::paint(layerPainter, element, scale, box);
            layerPainter.end();
            RenderGeometry::drawDeviceLayer(painter, layer, bounds.topLeft(), element.opacity);
        }
    }
    painter.restore();
}


// The letterbox backdrop and the fitted slide, drawn straight into the painter.
void paintDirect(QPainter& painter, const QRectF& box, const std::optional<Slide>& slide, bool showSafeArea,
                 const std::optional<QString>& selectedElementID)
{
    painter.fillRect(box, Qt::black);
    if (!slide)
        return;
    const CanvasSize canvas = slide->design.canvasSize;
    // A canvas without area has no scale: the backdrop alone is drawn.
    if (!(canvas.width > 0) || !(canvas.height > 0) || !std::isfinite(canvas.width) || !std::isfinite(canvas.height))
        return;
    const QRectF fitted = SlideRendererView::fittedRect(box.size(), canvas.width / canvas.height).translated(box.topLeft());
    if (fitted.isEmpty())
        return;
    registerFontSubstitutes();
    painter.save();
    painter.setClipRect(fitted, Qt::IntersectClip);
    painter.translate(fitted.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    SlideDesignRenderView::paint(painter, *slide, fitted.width() / canvas.width, showSafeArea, selectedElementID);
    painter.restore();
}

// A media reference that is not a data URL names a file, which can change between paints.
bool namesFile(const SlideMedia& media)
{
    return !media.dataUrl.startsWith(u"data:");
}

bool isCacheable(const std::optional<Slide>& slide)
{
    if (!slide)
        return true;
    const SlideDesign& design = slide->design;
    if (design.background.kind == SlideBackgroundKind::image && design.background.image
        && namesFile(*design.background.image))
        return false;
    for (const SlideElement& element : design.elements) {
        if (element.visible && element.kind == SlideElementKind::image && element.image
            && namesFile(*element.image))
            return false;
    }
    return true;
}

bool onPixelGrid(const QRectF& deviceBox, const QRect& aligned)
{
    constexpr double tolerance = 1e-6;
    return std::abs(deviceBox.left() - aligned.left()) < tolerance && std::abs(deviceBox.top() - aligned.top()) < tolerance
           && std::abs(deviceBox.width() - aligned.width()) < tolerance
           && std::abs(deviceBox.height() - aligned.height()) < tolerance;
}

// Whether an element draws the same in two compositions: a slide's name, lock and ids draw nothing,
// save that the selection outline follows whether the element is the selected one.
bool elementDrawsAlike(const SlideElement& a, bool aSelected, const SlideElement& b, bool bSelected)
{
    if (!a.visible && !b.visible)
        return true;
    return a.visible == b.visible && aSelected == bSelected && a.kind == b.kind && a.frame == b.frame
           && a.rotation == b.rotation && a.opacity == b.opacity && a.zIndex == b.zIndex && a.text == b.text
           && a.image == b.image && a.shape == b.shape && a.lowerThird == b.lowerThird;
}

bool isSelected(const SlideElement& element, const std::optional<QString>& selectedElementID)
{
    return selectedElementID && *selectedElementID == element.id;
}

// Whether two slides compose to the same pixels: the renderer reads the design alone, not the
// title, body, footer or media of the slide, nor the design's theme. Shared lists compare in O(1).
bool drawsAlike(const std::optional<Slide>& a, const std::optional<QString>& aSelected, const std::optional<Slide>& b,
                const std::optional<QString>& bSelected, bool showSafeArea)
{
    if (!a || !b)
        return !a && !b;
    const SlideDesign& x = a->design;
    const SlideDesign& y = b->design;
    if (x.canvasSize != y.canvasSize || (showSafeArea && x.safeAreaEnabled != y.safeAreaEnabled)
        || x.background != y.background || x.elements.size() != y.elements.size())
        return false;
    if (x.elements.constData() == y.elements.constData() && aSelected == bSelected)
        return true;
    for (qsizetype i = 0; i < x.elements.size(); ++i) {
        const SlideElement& p = x.elements.at(i);
        const SlideElement& q = y.elements.at(i);
        if (!elementDrawsAlike(p, isSelected(p, aSelected), q, isSelected(q, bSelected)))
            return false;
    }
    return true;
}

// What a composed frame is drawn from: the device size and scale, the guide flag and the drawn
// part of the slide (held as the slide, compared by what it draws).
struct FrameKey
{
    QSize size;
    double scaleX = 1;
    double scaleY = 1;
    bool showSafeArea = false;
    std::optional<QString> selectedElementID;
    std::optional<Slide> slide;

    bool operator==(const FrameKey& other) const
    {
        return size == other.size && scaleX == other.scaleX && scaleY == other.scaleY
               && showSafeArea == other.showSafeArea
               && drawsAlike(slide, selectedElementID, other.slide, other.selectedElementID, showSafeArea);
    }
};

// Recent frames, most recent first, shared by every renderer: the Display, the Stage previews, the
// canvas and the thumbnails each repaint on every store change, and a show step needs the frames of
// all of them (and those composed ahead for the queued and next slides). Bounded by memory, so that
// thumbnails do not push out the Display's frames, and by a count that keeps the search short.
class FrameCache
{
public:
    static constexpr qsizetype maximumBytes = 160 * 1024 * 1024;
    static constexpr qsizetype maximumCount = 48;

    std::optional<QImage> find(const FrameKey& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    void insert(const FrameKey& key, const QImage& frame)
    {
        ++m_composed;
        if (frame.sizeInBytes() > maximumBytes)
            return;
        m_entries.prepend({key, frame});
        m_bytes = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const qsizetype bytes = m_entries[i].second.sizeInBytes();
            if (m_bytes + bytes > maximumBytes || i >= maximumCount) {
                m_entries.resize(i);
                break;
            }
            m_bytes += bytes;
        }
    }

    void clear()
    {
        m_entries.clear();
        m_bytes = 0;
    }

    SlideRendererView::FrameCacheUse use() const { return {m_entries.size(), m_bytes, m_composed}; }

private:
    QList<std::pair<FrameKey, QImage>> m_entries;
    qsizetype m_bytes = 0;
    qint64 m_composed = 0;
};

FrameCache& frameCache()
{
    static FrameCache cache;
    return cache;
}

QImage composedFrame(const std::optional<Slide>& slide, const QSize& size, double scaleX, double scaleY,
                     bool showSafeArea, const std::optional<QString>& selectedElementID)
{
    FrameCache& cache = frameCache();
    const bool cacheable = isCacheable(slide);
    FrameKey key{size, scaleX, scaleY, showSafeArea, selectedElementID, slide};
    if (cacheable) {
        if (std::optional<QImage> kept = cache.find(key))
            return *kept;
    }
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.scale(scaleX, scaleY);
        paintDirect(painter, QRectF(0, 0, size.width() / scaleX, size.height() / scaleY), slide, showSafeArea,
                    selectedElementID);
    }
    if (cacheable)
        cache.insert(key, frame);
    return frame;
}

QList<SlideRendererView*>& rendererViews()
{
    static QList<SlideRendererView*> views;
    return views;
}

// Frames to compose ahead, one per turn of the event loop, so that a key pressed meanwhile waits
// for one frame at most.
class FramePreparer : public QObject
{
public:
    struct Job
    {
        QPointer<const SlideRendererView> view;
        Slide slide;
    };

    explicit FramePreparer(QObject* parent) : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &FramePreparer::composeNext);
    }

    void schedule(QList<Job> jobs)
    {
        m_jobs = std::move(jobs);
        if (m_jobs.isEmpty())
            m_timer.stop();
        else
            m_timer.start();
    }

private:
    void composeNext()
    {
        while (!m_jobs.isEmpty()) {
            const Job job = m_jobs.takeFirst();
            if (job.view && job.view->window()->isVisible()) {
                job.view->prepare(job.slide);
                break;
            }
        }
        if (!m_jobs.isEmpty())
            m_timer.start();
    }

    QTimer m_timer;
    QList<Job> m_jobs;
};

} // namespace

SlideRendererView::SlideRendererView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rendererViews().append(this);
}

SlideRendererView::~SlideRendererView()
{
    rendererViews().removeOne(this);
}

void SlideRendererView::prepareInShownViews(const QList<Slide>& slides)
{
    // Owned by the application, so that it goes before the event loop does.
    static QPointer<FramePreparer> preparer;
    if (!preparer) {
        if (!QCoreApplication::instance())
            return;
        preparer = new FramePreparer(QCoreApplication::instance());
    }
    if (slides.isEmpty()) {
        preparer->schedule({});
        return;
    }
    QList<SlideRendererView*> views;
    for (SlideRendererView* view : std::as_const(rendererViews())) {
        if (view->width() > 0 && view->height() > 0 && view->window()->isVisible())
            views.append(view);
    }
    std::stable_sort(views.begin(), views.end(), [](const SlideRendererView* a, const SlideRendererView* b) {
        return qint64(a->width()) * a->height() > qint64(b->width()) * b->height();
    });
    QList<FramePreparer::Job> jobs;
    for (const SlideRendererView* view : std::as_const(views)) {
        for (const Slide& slide : slides)
            jobs.append({view, slide});
    }
    preparer->schedule(std::move(jobs));
}

void SlideRendererView::setSlide(const std::optional<Slide>& slide)
{
    if (m_slide == slide)
        return;
    // A change of what the slide does not draw (its title, notes or section) repaints nothing; a
    // slide reading a file is drawn again on every change, as the file may have changed.
    const bool redraw = !isCacheable(slide) || !isCacheable(m_slide)
                        || !drawsAlike(m_slide, m_selectedElementID, slide, m_selectedElementID, m_showSafeArea);
    m_slide = slide;
    if (redraw)
        update();
}

void SlideRendererView::setShowSafeArea(bool show)
{
    if (m_showSafeArea == show)
        return;
    m_showSafeArea = show;
    update();
}

void SlideRendererView::setSelectedElementID(const std::optional<QString>& id)
{
    if (m_selectedElementID == id)
        return;
    const bool redraw = !drawsAlike(m_slide, m_selectedElementID, m_slide, id, m_showSafeArea);
    m_selectedElementID = id;
    if (redraw)
        update();
}

QRectF SlideRendererView::fittedRect(const QSizeF& container, double aspectRatio)
{
    const double width = container.width();
    const double height = container.height();
    if (!(width > 0) || !(height > 0) || !(aspectRatio > 0) || !std::isfinite(aspectRatio))
        return QRectF();
    QSizeF fitted;
    if (width / height > aspectRatio)
        fitted = QSizeF(height * aspectRatio, height);
    else
        fitted = QSizeF(width, width / aspectRatio);
    return QRectF((width - fitted.width()) / 2, (height - fitted.height()) / 2, fitted.width(), fitted.height());
}

void SlideRendererView::paint(QPainter& painter, const QRectF& box, const std::optional<Slide>& slide,
                              bool showSafeArea, const std::optional<QString>& selectedElementID)
{
    // Every grid-aligned paint goes through a composed frame, cached or not, so that a repaint from
    // the cache is the very image a first paint gives.
    const QTransform device = painter.deviceTransform();
    const QRectF deviceBox = device.mapRect(box);
    const QRect aligned = deviceBox.toAlignedRect();
    const bool onGrid = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0
                        && !aligned.isEmpty() && onPixelGrid(deviceBox, aligned)
                        && painter.opacity() >= 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!onGrid) {
        paintDirect(painter, box, slide, showSafeArea, selectedElementID);
        return;
    }
    const QImage frame = composedFrame(slide, aligned.size(), device.m11(), device.m22(), showSafeArea,
                                       selectedElementID);
    painter.save();
    // The frame is opaque, so copying it gives what blending would, at the cost of a memory copy.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    RenderGeometry::drawDeviceLayer(painter, frame, aligned.topLeft());
    painter.restore();
}

QImage SlideRendererView::render(const std::optional<Slide>& slide, const QSize& size, bool showSafeArea,
                                 const std::optional<QString>& selectedElementID)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), slide, showSafeArea, selectedElementID);
    return image;
}

void SlideRendererView::prepare(const std::optional<Slide>& slide) const
{
    if (width() <= 0 || height() <= 0 || !isCacheable(slide))
        return;
    // The frame a paint of the widget would look up (its box at the device scale, on the pixel grid),
    // left in the frame cache; a frame already there costs only the look-up.
    const qreal ratio = devicePixelRatioF();
    const QRectF deviceBox = QTransform::fromScale(ratio, ratio).mapRect(QRectF(rect()));
    const QRect aligned = deviceBox.toAlignedRect();
    if (!aligned.isEmpty() && onPixelGrid(deviceBox, aligned))
        composedFrame(slide, aligned.size(), ratio, ratio, m_showSafeArea, m_selectedElementID);
}

SlideRendererView::FrameCacheUse SlideRendererView::frameCacheUse()
{
    return frameCache().use();
}

void SlideRendererView::clearFrameCache()
{
    frameCache().clear();
}

void SlideRendererView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_slide, m_showSafeArea, m_selectedElementID);
}

namespace SlideDesignRenderView {

void paint(QPainter& painter, const Slide& slide, double scale, bool showSafeArea,
           const std::optional<QString>& selectedElementID)
{
    const SlideDesign& design = slide.design;
    const QRectF canvas(0, 0, design.canvasSize.width * scale, design.canvasSize.height * scale);
    SlideBackgroundRenderView::paint(painter, design.background, scale, canvas);

    QList<const SlideElement*> elements;
    elements.reserve(design.elements.size());
    for (const SlideElement& element : design.elements) {
        if (element.visible)
            elements.append(&element);
    }
    std::stable_sort(elements.begin(), elements.end(),
                     [](const SlideElement* a, const SlideElement* b) { return a->zIndex < b->zIndex; });

    const QPen selectionPen = dashedPen(colorFromHex(QStringLiteral("#e0a134")), 2, 7, 5);
    for (const SlideElement* element : std::as_const(elements)) {
        paintElement(painter, *element, scale);
        if (selectedElementID && *selectedElementID == element->id) {
            const CanvasFrame& frame = element->frame;
            painter.save();
            painter.setPen(selectionPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(frame.x * scale, frame.y * scale, frame.width * scale, frame.height * scale));
            painter.restore();
        }
    }

    if (showSafeArea && design.safeAreaEnabled) {
        painter.save();
        painter.setPen(dashedPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1, 8, 8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(90 * scale, 75 * scale, (design.canvasSize.width - 180) * scale,
                                (design.canvasSize.height - 150) * scale));
        painter.restore();
    }
}

} // namespace SlideDesignRenderView
