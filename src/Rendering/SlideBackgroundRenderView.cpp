/*
 * Fills a box with a slide's background as a flat colour, a gradient, a picture with optional
 * blur, or a labelled placeholder for video, then lays a black dimming wash over the result. A
 * picture that does not load falls back to the gradient, and a missing gradient falls back to the
 * solid colour. Blurring happens in device pixels on a separate layer, and the latest layers stay
 * in a small cache that outlives the call.
 */
#include "Rendering/SlideBackgroundRenderView.h"

#include "Platform/ViewSupport.h"
#include "Rendering/DeviceLayers.h"
#include "Rendering/RenderText.h"
#include "Rendering/VorlaImageLoader.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Beyond this many device pixels a blur is a plain wash anyway; the cap bounds the layers' memory.
constexpr double maximumBlurSigma = 250;

// A blurred picture layer is a pure function of the picture and where it lands in the layer, so
// repainting an unchanged background (every store change reaches the Display) reuses it.
struct BlurredLayerKey
{
    QString dataUrl;
    QSize imageSize;
    QSize layerSize;
    // Relative to the layer's own corner, so a background moved by whole device pixels can still
    // match.
    QRectF placement;
    double sigma = 0;

    bool operator==(const BlurredLayerKey&) const = default;
};

// Most recently used first: a hit moves to the front, and a fifth entry pushes out the last one.
class BlurredLayers
{
public:
    std::optional<QImage> find(const BlurredLayerKey& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    // Does not look for an equal key, so call it only after find has missed.
    void insert(const BlurredLayerKey& key, const QImage& layer)
    {
        m_entries.prepend({key, layer});
        if (m_entries.size() > 4)
            m_entries.resize(4);
    }

private:
    QList<std::pair<BlurredLayerKey, QImage>> m_entries;
};

// Draws the picture into a layer the size of layerRect and blurs it there. The transform maps to
// device pixels first and then subtracts the layer's corner, so the caller must draw the result
// back at layerRect's top left.
QImage blurredLayer(const QString& dataUrl, const QImage& image, const QRect& layerRect, const QRectF& cover,
                    const QTransform& deviceTransform, double sigma)
{
    static BlurredLayers layers;
    const QTransform toLayer = deviceTransform * QTransform::fromTranslate(-layerRect.x(), -layerRect.y());
    // Files may change between draws; only data URLs name their content.
    const bool keyed = toLayer.type() <= QTransform::TxScale && dataUrl.startsWith(u"data:");
    // Under rotation or shear the mapped rectangle is only a bounding box and would not identify
    // the placement, hence the limit to scaling above.
    const BlurredLayerKey key{dataUrl, image.size(), layerRect.size(), toLayer.mapRect(cover), sigma};
    if (keyed) {
        if (std::optional<QImage> kept = layers.find(key))
            return *kept;
    }
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the same pixels.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        layerPainter.setTransform(toLayer);
        layerPainter.drawImage(cover, image);
    }
    RenderGeometry::gaussianBlur(layer, sigma);
    if (keyed)
        layers.insert(key, layer);
    return layer;
}

void paintImage(QPainter& painter, const QString& dataUrl, const QImage& image, double radius, const QRectF& box)
{
    const QRectF cover = RenderGeometry::coverRect(image.size(), box);
    painter.save();
    // The blurred layer is larger than the visible area, so this clip keeps its margin out of the
    // surroundings.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius <= 0) {
        painter.drawImage(cover, image);
        painter.restore();
        return;
    }
    // The radius is the Gaussian's standard deviation, as a text shadow's radius is.
    const double sigma = std::min(radius * RenderGeometry::deviceScale(painter), maximumBlurSigma);
    const QRect visible = RenderGeometry::deviceBounds(painter, box);
    const std::array<int, 3> radii = RenderGeometry::boxRadiiForGaussian(sigma);
    // Three box passes spread a pixel by the sum of their radii: 9, 10 and 10 give a reach of 30,
    // so the layer grows by up to 30 pixels on each side.
    const int reach = radii[0] + radii[1] + radii[2] + 1;
    // The layer reaches past the visible area by the blur's support, so the result inside is exact;
    // beyond the picture's edge everything is transparent anyway.
    const QRect layerRect = visible.adjusted(-reach, -reach, reach, reach)
                            & painter.deviceTransform().mapRect(cover).toAlignedRect();
    // An empty size would make a null image that cannot be painted on.
    if (visible.isEmpty() || layerRect.isEmpty()) {
        painter.restore();
        return;
    }
    const QImage layer = blurredLayer(dataUrl, image, layerRect, cover, painter.deviceTransform(), sigma);
    RenderGeometry::drawDeviceLayer(painter, layer, layerRect.topLeft());
    painter.restore();
}

void paintVideoPlaceholder(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box)
{
    painter.fillRect(box, background.solidColor.displayColor());
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0))
        return;
    const QFont font = RenderText::font(systemFont(13).family(), 28, QFont::DemiBold);
    // The reference points into the label cache, which a later insertion may empty, so use it
    // before asking for another label.
    const RenderText::Label& label = RenderText::label(QStringLiteral("Video Background"), font);
    // Scaling comes first, so the offset is in view points: a 240 by 34 label at scale 0.5 covers
    // 120 by 17, and around a centre of (480, 270) it starts at (420, 261.5).
    QTransform placement = QTransform::fromScale(scale, scale);
    placement *= QTransform::fromTranslate(box.center().x() - label.size.width() * scale / 2,
                                           box.center().y() - label.size.height() * scale / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    label.outlines.fill(painter, QColor::fromRgbF(1, 1, 1, 0.38f), placement);
    painter.restore();
}

} // namespace

namespace SlideBackgroundRenderView {

void paint(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box)
{
    switch (background.kind) {
    case SlideBackgroundKind::solid:
        painter.fillRect(box, background.solidColor.displayColor());
        break;
    case SlideBackgroundKind::gradient:
        paintGradient(painter, background, scale, box);
        break;
    case SlideBackgroundKind::image: {
        // Asks for the size in device pixels: a 960 by 540 box at device scale 2 requests 1920 by
        // 1080.
        const std::optional<QImage> image =
            background.image
                ? VorlaImageLoader::image(*background.image, box.size() * RenderGeometry::deviceScale(painter))
                : std::nullopt;
        if (image)
            paintImage(painter, background.image->dataUrl, *image, background.blurAmount * scale, box);
        else
            paintGradient(painter, background, scale, box);
        break;
    }
    case SlideBackgroundKind::video:
        paintVideoPlaceholder(painter, background, scale, box);
        break;
    }
    // An amount of 0.4 keeps 60% of the colour beneath; anything from 1 up gives solid black.
    if (background.dimAmount > 0)
        painter.fillRect(box, QColor::fromRgbF(0, 0, 0, float(std::min(background.dimAmount, 1.0))));
}

void paintGradient(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box)
{
    if (!background.gradient) {
        painter.fillRect(box, background.solidColor.displayColor());
        return;
    }
    const GradientBackground& gradient = *background.gradient;
    const QColor start = gradient.startColor.displayColor();
    const QColor end = gradient.endColor.displayColor();
    if (gradient.direction == GradientDirection::radialHint) {
        const double radius = 760 * scale;
        if (radius <= 0) {
            painter.fillRect(box, start);
            return;
        }
        // The end colour sits at the centre and the start colour at the rim, continuing beyond it.
        // At scale 0.5 the radius is 380.
        QRadialGradient radial(box.center(), radius);
        radial.setColorAt(0, end);
        radial.setColorAt(1, start);
        painter.fillRect(box, radial);
        return;
    }
    QPointF from;
    QPointF to;
    switch (gradient.direction) {
    case GradientDirection::vertical:
        from = QPointF(box.center().x(), box.top());
        to = QPointF(box.center().x(), box.bottom());
        break;
    case GradientDirection::horizontal:
        from = QPointF(box.left(), box.center().y());
        to = QPointF(box.right(), box.center().y());
        break;
    case GradientDirection::diagonal:
    case GradientDirection::radialHint:
        // Colour follows the distance along this diagonal, so in a 16:9 box the top right corner
        // is about 76% of the way to the end colour and the bottom left about 24%.
        from = box.topLeft();
        to = box.bottomRight();
        break;
    }
    QLinearGradient linear(from, to);
    linear.setColorAt(0, start);
    linear.setColorAt(1, end);
    painter.fillRect(box, linear);
}

} // namespace SlideBackgroundRenderView
