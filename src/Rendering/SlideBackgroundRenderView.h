#pragma once

#include "Models/SlideDesignModels.h"

#include <QRectF>

class QPainter;

// Draws a slide background into the canvas box at the renderer's scale (view points per canvas unit).
namespace SlideBackgroundRenderView {

void paint(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box);
// The gradient layer; the solid colour when the background has no gradient.
void paintGradient(QPainter& painter, const SlideBackground& background, double scale, const QRectF& box);

} // namespace SlideBackgroundRenderView
