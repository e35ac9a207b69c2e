#include "Rendering/DeviceLayers.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// One box pass down every column of a byte raster, zero beyond both ends: the running sums of all
// columns advance together row by row, which keeps the inner loop vectorised.
// The row loops run in fixed blocks of 16 so that the compiler vectorises them at every optimisation level.
constexpr size_t block = 16;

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

template <class Sum>
void boxBlurColumns(const uchar* source, uchar* target, size_t rowBytes, int height, int radius,
                    std::vector<Sum>& sums)
{
    constexpr int shift = sizeof(Sum) == 2 ? 16 : 24;
    const quint32 count = quint32(2 * radius + 1);
    const Sum reciprocal = Sum(((quint32(1) << shift) + count - 1) / count);
    const Sum bias = Sum(count / 2);
    sums.assign(rowBytes, 0);
    for (int y = 0; y <= std::min(radius, height - 1); ++y)
        addRow(sums.data(), source + rowBytes * size_t(y), rowBytes);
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
        scratch.raster.swap(scratch.spare);
    }
}

template <class Pixel>
void blurImage(QImage& image, const std::array<int, 3>& radii)
{
    const int width = image.width();
    const int height = image.height();
    const size_t stride = size_t(image.bytesPerLine()) / sizeof(Pixel);
    auto* bits = reinterpret_cast<Pixel*>(image.bits());
    BlurScratch scratch;
    scratch.raster.resize(size_t(width) * size_t(height) * sizeof(Pixel));
    // Rows are blurred as the columns of the transposed raster.
    transpose(bits, stride, reinterpret_cast<Pixel*>(scratch.raster.data()), size_t(height), width, height);
    blurColumns(scratch, size_t(height) * sizeof(Pixel), width, radii);
    scratch.spare.resize(scratch.raster.size());
    transpose(reinterpret_cast<const Pixel*>(scratch.raster.data()), size_t(height),
              reinterpret_cast<Pixel*>(scratch.spare.data()), size_t(width), height, width);
    scratch.raster.swap(scratch.spare);
    blurColumns(scratch, size_t(width) * sizeof(Pixel), height, radii);
    for (int y = 0; y < height; ++y)
        std::copy_n(scratch.raster.data() + size_t(y) * size_t(width) * sizeof(Pixel), size_t(width) * sizeof(Pixel),
                    reinterpret_cast<uchar*>(bits + size_t(y) * stride));
}

} // namespace

namespace RenderGeometry {

// Box widths whose three passes approximate a Gaussian of the given standard deviation.
std::array<int, 3> boxRadiiForGaussian(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}


QRectF coverRect(const QSizeF& size, const QRectF& box)
{
    if (size.isEmpty())
        return box;
    const double factor = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF covered = size * factor;
    return QRectF(box.center().x() - covered.width() / 2, box.center().y() - covered.height() / 2,
                  covered.width(), covered.height());
}

QRect deviceBounds(const QPainter& painter, const QRectF& box)
{
    QRectF bounds = painter.deviceTransform().mapRect(box);
    if (painter.hasClipping())
        bounds &= painter.deviceTransform().mapRect(painter.clipBoundingRect());
    // A widget paints into its window's backing store at an offset, so the pixels that exist are
    // those of the engine's image, not of the widget the painter was opened on.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (target && target->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(target);
        bounds &= QRectF(0, 0, image->width(), image->height());
    }
    return bounds.toAlignedRect();
}

double deviceScale(const QPainter& painter)
{
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

void drawDeviceLayer(QPainter& painter, const QImage& layer, const QPoint& devicePosition, double opacity)
{
    QImage placed = layer;
    placed.setDevicePixelRatio(1);
    painter.save();
    // Device pixels, whatever the world transform, the backing-store offset and the pixel ratio.
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(devicePosition, placed);
    painter.restore();
}

void gaussianBlur(QImage& image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return;
    const std::array<int, 3> radii = boxRadiiForGaussian(sigma);
    if (image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8) {
        blurImage<uchar>(image, radii);
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    blurImage<quint32>(image, radii);
}

} // namespace RenderGeometry
