#pragma once

#include "Models/SlideDesignModels.h"

#include <QRectF>
#include <optional>

class QPainter;
namespace RenderText {
struct Outlines;
}

// Painters of one element's content inside its box; placing, rotating and fading the box is the
// composition's work.

// Where the padded text block sits in its box: horizontally by the alignment, always centred vertically.
Qt::Alignment frameAlignment(TextAlignmentValue value);

namespace SlideElementRenderView {
// Picks the painter by the element's kind; properties of other kinds are ignored.
void paint(QPainter& painter, const SlideElement& element, double scale, const QRectF& box);
}

namespace TextElementRenderView {
void paint(QPainter& painter, const TextElementProperties& text, double scale, const QRectF& box);
// The glyph outlines drawn in a box of the given size, both in canvas units.
const RenderText::Outlines& outlines(const TextElementProperties& text, const QSizeF& box);
}

namespace ImageElementRenderView {
// The picture covering the box, or the placeholder in fixed view points.
void paint(QPainter& painter, const std::optional<SlideMedia>& media, const QRectF& box);
}

namespace ShapeElementRenderView {
// Corner radius and stroke width are view points: they do not follow the scale.
void paint(QPainter& painter, const std::optional<ShapeProperties>& shape, const QRectF& box);
}

namespace LowerThirdElementRenderView {
void paint(QPainter& painter, const std::optional<LowerThirdProperties>& lowerThird, double scale,
           const QRectF& box);
}


