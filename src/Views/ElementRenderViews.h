#pragma once

#include "Models/SlideDesignModels.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;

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


// Text of the renderer laid out once in canvas units and drawn as glyph outlines, so that a slide
// wraps the same at every scale and on every device resolution.
namespace RenderText {

// The family at a fractional pixel size (canvas units), unhinted so that outlines scale evenly.
QFont font(const QString& family, double pixelSize, QFont::Weight weight);

struct Block
{
    QList<QGlyphRun> glyphs; // positioned in the block, origin at its top-left corner
    QSizeF size;             // widest line by the sum of line heights and spacings
    bool fits = true;        // no line wider than the width asked for
};

// Paragraphs split at line feeds, wrapped at word boundaries to width (no wrapping when width <= 0),
// each line aligned inside the block width; lineSpacing is added between lines. breakWords also
// breaks words wider than a line; lines that would end below maxHeight (when >= 0) are left out.
Block layout(const QString& text, const QFont& font, double width, Qt::Alignment alignment,
             double lineSpacing, bool breakWords = false, double maxHeight = -1);
// Glyph outlines kept one path per glyph: the raster engine fills many small paths far faster than
// one path spanning a whole line.
struct Outlines
{
    QList<QPainterPath> glyphs;

    bool isEmpty() const { return glyphs.isEmpty(); }
    QRectF boundingRect() const;
    Outlines translated(double dx, double dy) const;
    // Fills every glyph in color, mapped by placement on top of the painter's transform.
    void fill(QPainter& painter, const QColor& color, const QTransform& placement = QTransform()) const;
};

// The outlines of a block's glyphs.
Outlines outline(const Block& block);

struct Label
{
    Outlines outlines;
    QSizeF size;
};
// Left-aligned text wrapped to width (one line when width <= 0), words broken where they must;
// kept for the next draw of the same text.
const Label& label(const QString& text, const QFont& font, double width = -1);

} // namespace RenderText

// Geometry shared by the painters.
namespace RenderGeometry {

// The smallest uniform scaling of size that covers box, centred on it.
QRectF coverRect(const QSizeF& size, const QRectF& box);
// The device pixels the painter can still reach inside a box of its current coordinates.
QRect deviceBounds(const QPainter& painter, const QRectF& box);
// Device pixels per unit of the painter's current coordinates.
double deviceScale(const QPainter& painter);
// Draws a layer of device pixels at its device position, whatever the painter's transform.
void drawDeviceLayer(QPainter& painter, const QImage& layer, const QPoint& devicePosition, double opacity = 1);

} // namespace RenderGeometry
