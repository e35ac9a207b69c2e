/*
 * Paints a slide's background into a box: plain colour, gradient, picture or a placeholder for
 * video, then a black dimming layer over the result. A picture that cannot be loaded falls back to
 * the gradient, and a missing gradient to the solid colour. Blurring works in device pixels: the
 * visible part of the picture plus a margin is drawn into a layer of its own, blurred by three box
 * passes along the rows and three down the columns, and copied back under the box's clip. Blurred
 * layers of data URLs are kept in a small cache shared by all draws.
 */
#include "Views/SlideBackgroundRenderView.h"

#include "Platform/ViewSupport.h"
#include "Views/ElementRenderViews.h"
#include "Views/VorlaImageLoader.h"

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

// Box widths whose three passes approximate a Gaussian of the given standard deviation.
std::array<int, 3> boxRadiiForGaussian(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    // A box needs a middle sample, so its width must be odd; an even floor steps down by one, and
    // upper is then the next odd width.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // The number of passes that take the narrower box so that the summed variance comes closest to
    // sigma squared. For sigma 10 the ideal width is 20.02, so lower is 19 and upper 21; mIdeal is
    // -120 / -80 = 1.5, which rounds to 2, and the radii become 9, 9 and 10.
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    // A very small sigma gives radius 0 for all three: sigma 0.3 has lower 1 and mIdeal 2.87, so m
    // is 3 and the blur leaves the picture as it was.
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass down every column of a byte raster, zero beyond both ends: the running sums of all
// columns advance together row by row, which keeps the inner loop vectorised.
// The row loops run in fixed blocks of 16 so that the compiler vectorises them at every optimisation level.
constexpr size_t block = 16;

// Adds one row of bytes to the running column sums. The two ranges must not overlap, as __restrict
// promises; the last count % 16 columns go through the plain loop.
template <class Sum>
void addRow(Sum* __restrict sums, const uchar* __restrict row, size_t count)
{
    size_t i = 0;
    for (; i + block <= count; i += block)
        for (size_t k = 0; k < block; ++k)
            sums[i + k] = Sum(sums[i + k] + row[i + k]);
    for (; i < count; ++i)
        sums[i] = Sum(sums[i] + row[i]);
}

// Takes a row out of the sums again. The sums are unsigned, so a row may only be subtracted after
// addRow has added it.
template <class Sum>
void subtractRow(Sum* __restrict sums, const uchar* __restrict row, size_t count)
{
    size_t i = 0;
    for (; i + block <= count; i += block)
        for (size_t k = 0; k < block; ++k)
            sums[i + k] = Sum(sums[i + k] - row[i + k]);
    for (; i < count; ++i)
        sums[i] = Sum(sums[i] - row[i]);
}

// Narrow boxes (up to 257 samples) keep their sums in 16 bits, which doubles the vector width;
// wider ones use 32 bits. Both round to the nearest level and keep uniform areas exact.
void averageRow(uchar* __restrict out, const quint16* __restrict sums, size_t count, quint16 bias,
                quint16 reciprocal)
{
    // Written as the high half of a 16-bit product, which maps to one vector instruction.
    auto average = [bias, reciprocal](quint16 sum) {
        return uchar(quint16((quint32(quint16(sum + bias)) * quint32(reciprocal)) >> 16));
    };
    size_t i = 0;
    for (; i + block <= count; i += block)
        for (size_t k = 0; k < block; ++k)
            out[i + k] = average(sums[i + k]);
    for (; i < count; ++i)
        out[i] = average(sums[i]);
}

// The product must stay within 32 bits. At radius 250 a white column sums to 501 * 255 = 127755;
// with bias 250 and reciprocal 33488 the product is 4286631440, just under 2^32, and the shift by
// 24 gives 255.
void averageRow(uchar* __restrict out, const quint32* __restrict sums, size_t count, quint32 bias,
                quint32 reciprocal)
{
    size_t i = 0;
    for (; i + block <= count; i += block)
        for (size_t k = 0; k < block; ++k)
            out[i + k] = uchar(((sums[i + k] + bias) * reciprocal) >> 24);
    for (; i < count; ++i)
        out[i] = uchar(((sums[i] + bias) * reciprocal) >> 24);
}

// Slides a window of 2 * radius + 1 rows down the raster, so the cost per row does not depend on
// the radius. Source and target must be different buffers, because rows already averaged are still
// read when they leave the window.
template <class Sum>
void boxBlurColumns(const uchar* source, uchar* target, size_t rowBytes, int height, int radius,
                    std::vector<Sum>& sums)
{
    constexpr int shift = sizeof(Sum) == 2 ? 16 : 24;
    const quint32 count = quint32(2 * radius + 1);
    // Replaces the division by count with a multiplication and a shift, with half of count added
    // for rounding. For radius 1 and 16-bit sums the reciprocal is 21846 and the bias 1; samples
    // 10, 10 and 12 sum to 32, and 33 * 21846 >> 16 gives 11.
    const Sum reciprocal = Sum(((quint32(1) << shift) + count - 1) / count);
    const Sum bias = Sum(count / 2);
    sums.assign(rowBytes, 0);
    // The window of row 0 holds rows 0 to radius; the rows above it count as zero. The divisor
    // stays the full width, so the picture fades towards its ends.
    for (int y = 0; y <= std::min(radius, height - 1); ++y)
        addRow(sums.data(), source + rowBytes * size_t(y), rowBytes);
    // The average is written before the window moves on: row y + radius + 1 enters and row y -
    // radius leaves, which makes the sums right for row y + 1.
    for (int y = 0; y < height; ++y) {
        averageRow(target + rowBytes * size_t(y), sums.data(), rowBytes, bias, reciprocal);
        const int incoming = y + radius + 1;
        const int outgoing = y - radius;
        if (incoming < height)
            addRow(sums.data(), source + rowBytes * size_t(incoming), rowBytes);
        if (outgoing >= 0)
            subtractRow(sums.data(), source + rowBytes * size_t(outgoing), rowBytes);
    }
}

// Buffers reused by all passes over one image. The result of the latest pass is in raster, while
// spare only receives the next one.
struct BlurScratch
{
    std::vector<uchar> raster;
    std::vector<uchar> spare;
    std::vector<quint16> narrowSums;
    std::vector<quint32> wideSums;
};

// Transposes a raster of width x height pixels of type Pixel, in tiles for the cache.
template <class Pixel>
void transpose(const Pixel* source, size_t sourceStride, Pixel* target, size_t targetStride, int width, int height)
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < height; y0 += tile) {
        for (int x0 = 0; x0 < width; x0 += tile) {
            const int y1 = std::min(y0 + tile, height);
            const int x1 = std::min(x0 + tile, width);
            // Whole pixels are moved, so the four channel bytes of a 32-bit pixel stay together
            // and the byte-wise passes still average each channel with itself.
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    target[size_t(x) * targetStride + size_t(y)] = source[size_t(y) * sourceStride + size_t(x)];
        }
    }
}

// Three box passes down the columns of a packed raster in place.
void blurColumns(BlurScratch& scratch, size_t rowBytes, int height, const std::array<int, 3>& radii)
{
    scratch.spare.resize(scratch.raster.size());
    for (int radius : radii) {
        if (radius <= 0)
            continue;
        if (radius <= 128)
            boxBlurColumns(scratch.raster.data(), scratch.spare.data(), rowBytes, height, radius, scratch.narrowSums);
        else
            boxBlurColumns(scratch.raster.data(), scratch.spare.data(), rowBytes, height, radius, scratch.wideSums);
        // The swap makes the fresh result the source of the next pass without copying it. A
        // skipped radius must not swap, or raster would hold stale data.
        scratch.raster.swap(scratch.spare);
    }
}

// Blurs in place through a packed copy. Pixel matters only for the transposing and the stride; the
// box passes see plain bytes. The pixel size must match the image's format.
template <class Pixel>
void blurImage(QImage& image, const std::array<int, 3>& radii)
{
    const int width = image.width();
    const int height = image.height();
    // Lines of a QImage may be padded to a multiple of four bytes, so the stride in pixels can
    // exceed the width; an 8-bit image 5 pixels wide has a stride of 8.
    const size_t stride = size_t(image.bytesPerLine()) / sizeof(Pixel);
    auto* bits = reinterpret_cast<Pixel*>(image.bits());
    BlurScratch scratch;
    scratch.raster.resize(size_t(width) * size_t(height) * sizeof(Pixel));
    // Rows are blurred as the columns of the transposed raster.
    transpose(bits, stride, reinterpret_cast<Pixel*>(scratch.raster.data()), size_t(height), width, height);
    // In the transposed raster a line holds one column of the image, so the row length is the
    // image's height and the number of rows its width.
    blurColumns(scratch, size_t(height) * sizeof(Pixel), width, radii);
    scratch.spare.resize(scratch.raster.size());
    transpose(reinterpret_cast<const Pixel*>(scratch.raster.data()), size_t(height),
              reinterpret_cast<Pixel*>(scratch.spare.data()), size_t(width), height, width);
    scratch.raster.swap(scratch.spare);
    blurColumns(scratch, size_t(width) * sizeof(Pixel), height, radii);
    // Copies line by line because the raster is packed while the image's lines may carry padding,
    // which stays untouched.
    for (int y = 0; y < height; ++y)
        std::copy_n(scratch.raster.data() + size_t(y) * size_t(width) * sizeof(Pixel), size_t(width) * sizeof(Pixel),
                    reinterpret_cast<uchar*>(bits + size_t(y) * stride));
}

// A blurred picture layer is a pure function of the picture and where it lands in the layer, so
// repainting an unchanged background (every store change reaches the Display) reuses it.
struct BlurredLayerKey
{
    QString dataUrl;
    QSize imageSize;
    QSize layerSize;
    QRectF placement;
    double sigma = 0;

    bool operator==(const BlurredLayerKey&) const = default;
};

// Keeps at most four layers, most recently used first, so the one dropped is the one unused for
// longest.
class BlurredLayers
{
public:
    // A hit moves to the front, which protects it from the next insert. The returned QImage shares
    // its pixels with the entry until one of them is changed.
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

    // Does not look for an equal key, so it is meant to follow a find that came back empty.
    void insert(const BlurredLayerKey& key, const QImage& layer)
    {
        m_entries.prepend({key, layer});
        if (m_entries.size() > 4)
            m_entries.resize(4);
    }

private:
    QList<std::pair<BlurredLayerKey, QImage>> m_entries;
};

// Draws the picture into a transparent layer the size of layerRect and blurs it, or returns the
// kept result. The cache lives as long as the process and has no lock, so drawing has to stay on
// one thread.
QImage blurredLayer(const QString& dataUrl, const QImage& image, const QRect& layerRect, const QRectF& cover,
                    const QTransform& deviceTransform, double sigma)
{
    static BlurredLayers layers;
    // Device coordinates are shifted so that the top-left corner of layerRect becomes pixel (0, 0)
    // of the layer.
    const QTransform toLayer = deviceTransform * QTransform::fromTranslate(-layerRect.x(), -layerRect.y());
    // Files may change between draws; only data URLs name their content.
    const bool keyed = toLayer.type() <= QTransform::TxScale && dataUrl.startsWith(u"data:");
    // The mapped rectangle describes the placement only under translation and scaling. Under
    // rotation or shear it is just a bounding box that different placements can share, so such
    // layers are not kept.
    const BlurredLayerKey key{dataUrl, image.size(), layerRect.size(), toLayer.mapRect(cover), sigma};
    if (keyed) {
        if (std::optional<QImage> kept = layers.find(key))
            return *kept;
    }
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and parts the picture does not cover must be transparent
    // for the blur to fade into them.
    layer.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur reads and rewrites the layer's pixels
        // directly.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        layerPainter.setTransform(toLayer);
        layerPainter.drawImage(cover, image);
    }
    SlideBackgroundRenderView::gaussianBlur(layer, sigma);
    if (keyed)
        layers.insert(key, layer);
    return layer;
}

// The radius is in the painter's units and serves as the Gaussian's standard deviation once
// converted to device pixels. The clip cuts off what the covering picture and the blur margin put
// outside the box.
void paintImage(QPainter& painter, const QString& dataUrl, const QImage& image, double radius, const QRectF& box)
{
    const QRectF cover = RenderGeometry::coverRect(image.size(), box);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius <= 0) {
        painter.drawImage(cover, image);
        painter.restore();
        return;
    }
    const double sigma = std::min(radius * RenderGeometry::deviceScale(painter), maximumBlurSigma);
    const QRect visible = RenderGeometry::deviceBounds(painter, box);
    const std::array<int, 3> radii = boxRadiiForGaussian(sigma);
    // Three passes carry a pixel at most the sum of their radii. For sigma 10 that is 9 + 9 + 10,
    // plus one spare pixel, so the margin is 29.
    const int reach = radii[0] + radii[1] + radii[2] + 1;
    // The layer reaches past the visible area by the blur's support, so the result inside is exact;
    // beyond the picture's edge everything is transparent anyway.
    const QRect layerRect = visible.adjusted(-reach, -reach, reach, reach)
                            & painter.deviceTransform().mapRect(cover).toAlignedRect();
    if (visible.isEmpty() || layerRect.isEmpty()) {
        painter.restore();
        return;
    }
    const QImage layer = blurredLayer(dataUrl, image, layerRect, cover, painter.deviceTransform(), sigma);
    RenderGeometry::drawDeviceLayer(painter, layer, layerRect.topLeft());
    painter.restore();
}

// Fills the box with the solid colour and centres the label on it. The label is laid out at 28
// canvas units and only its outlines are scaled.
void paintVideoPlaceholder(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box)
{
    painter.fillRect(box, background.solidColor.displayColor());
    // Written as a negation so that a NaN scale returns here too.
    if (!(scale > 0))
        return;
    const QFont font = RenderText::font(systemFont(13).family(), 28, QFont::DemiBold);
    const RenderText::Label& label = RenderText::label(QStringLiteral("Video Background"), font);
    // The scaling applies first and the translation after it, so the offset is in box units. At
    // scale 0.5 a label 240 wide takes up 120 and starts 60 left of the centre.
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
        const std::optional<QImage> image =
            background.image
                ? VorlaImageLoader::image(*background.image, box.size() * RenderGeometry::deviceScale(painter))
                : std::nullopt;
        // A loaded picture implies that background.image is set, so it can be dereferenced here.
        // The blur amount is in canvas units and follows the scale.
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
    // Drawn last so that it darkens every kind alike. Amounts above 1 are capped, as an alpha
    // beyond 1 is no valid colour.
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
        // The radius follows the scale but not the box. On a 1920 x 1080 box at scale 1 the
        // corners are about 1101 from the centre, beyond 760, so they show the plain start colour.
        const double radius = 760 * scale;
        if (radius <= 0) {
            painter.fillRect(box, start);
            return;
        }
        QRadialGradient radial(box.center(), radius);
        // The radial gradient runs the other way round from the linear ones: the end colour is in
        // the middle and the start colour outside.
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
    // This direction has already returned above; the label only keeps the value named in the
    // switch.
    case GradientDirection::radialHint:
        from = box.topLeft();
        to = box.bottomRight();
        break;
    }
    QLinearGradient linear(from, to);
    linear.setColorAt(0, start);
    linear.setColorAt(1, end);
    painter.fillRect(box, linear);
}

// Blurs in place and may change the image's format: anything but the two 8-bit formats comes back
// as premultiplied ARGB32. A sigma that is zero, negative or NaN leaves the image alone.
void gaussianBlur(QImage& image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return;
    const std::array<int, 3> radii = boxRadiiForGaussian(sigma);
    if (image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8) {
        blurImage<uchar>(image, radii);
        return;
    }
    // Averaging needs premultiplied colours, otherwise the hidden colour of transparent pixels
    // would bleed into their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    blurImage<quint32>(image, radii);
}

} // namespace SlideBackgroundRenderView
