#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include <array>

class QPainter;

// Device-pixel layers both renderers draw through: placing a picture, finding the pixels a painter
// reaches, and blurring a layer.
namespace RenderGeometry {

// The smallest uniform scaling of size that covers box, centred on it.
QRectF coverRect(const QSizeF& size, const QRectF& box);
// The device pixels the painter can still reach inside a box of its current coordinates.
QRect deviceBounds(const QPainter& painter, const QRectF& box);
// Device pixels per unit of the painter's current coordinates.
double deviceScale(const QPainter& painter);
// Draws a layer of device pixels at its device position, whatever the painter's transform.
void drawDeviceLayer(QPainter& painter, const QImage& layer, const QPoint& devicePosition, double opacity = 1);

// Box radii whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxRadiiForGaussian(double sigma);
// Gaussian blur (three box passes per axis) of a premultiplied ARGB32 or Alpha8 image in place;
// everything outside the image counts as transparent.
void gaussianBlur(QImage& image, double sigma);

} // namespace RenderGeometry
