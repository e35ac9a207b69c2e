/*
 * Draws the elements of a slide into a QPainter: text, images, shapes and lower thirds.
 * SlideElementRenderView::paint picks the painter for an element's kind. Text is shaped by
 * RenderText::layout, turned into glyph paths by RenderText::outline and filled through a
 * transform, so one layout in canvas units serves several output scales. RenderGeometry converts
 * between logical and device pixels for the layers that shadows and outlines are built in.
 * Layouts, labels, glyph paths and effect layers sit in function-local static caches without a
 * lock, so painting has to stay on one thread.
 */
#include "Views/ElementRenderViews.h"

#include "Platform/ViewSupport.h"
#include "Views/SlideBackgroundRenderView.h"
#include "Views/VorlaImageLoader.h"

#include <QFontInfo>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Share of the free horizontal space that goes to the left of the content: 0 for left, 0.5 for
// centred, 1 for right. With 100 units free, centred content therefore starts at 50.
double horizontalFactor(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return 0.5;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return 0;
}

// Fonts are sized in points by Qt; this converts the renderer's pixel sizes at the layout resolution.
double pointsPerPixel()
{
    // Measured once per process. 72 points are one inch, so the probe's pixel size equals the
    // logical DPI: at 96 DPI the ratio is 0.75, and a 40 pixel font is requested as 30 points.
    static const double ratio = [] {
        QFont probe;
        probe.setPointSizeF(72);
        const int dpi = QFontInfo(probe).pixelSize();
        return dpi > 0 ? 72.0 / dpi : 1.0;
    }();
    return ratio;
}

// Laid-out text is kept by everything that decides its outlines, so a redraw of unchanged text
// skips shaping and glyph loading; large glyphs are not cached by the raster engine.
template <class Key, class Value>
class LayoutCache
{
public:
    // Returns null on a miss. The pointer leads into the hash, so it must not be kept across an
    // insert.
    const Value* find(const Key& key) const
    {
        const auto found = m_entries.constFind(key);
        return found == m_entries.constEnd() ? nullptr : &found.value();
    }
    const Value& insert(const Key& key, Value value)
    {
        // At 512 entries the whole cache is dropped instead of tracking use; the texts still on
        // screen are laid out again at their next paint.
        if (m_entries.size() >= 512)
            m_entries.clear();
        return m_entries.insert(key, std::move(value)).value();
    }

private:
    QHash<Key, Value> m_entries;
};

// Colours, shadow and scale are left out on purpose, because they do not change the outlines. A
// new property that affects wrapping, size or position must be added here, or stale layouts are
// returned.
struct TextBoxKey
{
    QString text;
    QString fontFamily;
    TextFontWeight weight;
    TextAlignmentValue alignment;
    double fontSize;
    double lineHeight;
    double characterSpacing;
    double padding;
    double width;
    double height;

    bool operator==(const TextBoxKey&) const = default;
};

// Equality is defaulted and picks up a new field by itself, but this list does not; a field left
// out here only causes more collisions, not wrong hits.
size_t qHash(const TextBoxKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.fontFamily, int(key.weight), int(key.alignment), key.fontSize,
                      key.lineHeight, key.characterSpacing, key.padding, key.width, key.height);
}

// The font is held as its QFont::key() string, which covers family, size and weight. The width
// belongs to the key because it decides the wrapping.
struct LabelKey
{
    QString text;
    QString font;
    double width;

    bool operator==(const LabelKey&) const = default;
};

size_t qHash(const LabelKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width);
}

// Glyph outlines by font engine and glyph: the engine loads each outline at full size through the
// font's hinting program, which costs more than laying out and filling a whole slide of text.
const QPainterPath& glyphPath(const QRawFont& font, quint32 glyph)
{
    static QHash<std::pair<QRawFont, quint32>, QPainterPath> paths;
    const std::pair<QRawFont, quint32> key{font, glyph};
    const auto found = paths.constFind(key);
    if (found != paths.constEnd())
        return found.value();
    // A bound on memory: the table is emptied when it reaches 16384 glyphs and fills again on
    // demand.
    if (paths.size() >= 16384)
        paths.clear();
    return paths.insert(key, font.pathForGlyph(glyph)).value();
}

QColor whiteAt(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// Lengths are given in the units of the pen width, which must not be zero. A width of 2 with 8 on
// and 6 off gives the Qt pattern 4, 3.
QPen dashedPen(const QColor& color, double width, double on, double off)
{
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in line widths.
    pen.setDashPattern({on / width, off / width});
    pen.setMiterLimit(10);
    return pen;
}

// Only the family name is used; callers choose the size and weight through RenderText::font.
QString systemFamily()
{
    return systemFont(13).family();
}

// The padded text block of a text element in canvas units, relative to its box: shrunk towards 45 %
// when it does not fit, and cut at whole lines below that.
RenderText::Outlines placedTextOutline(const TextElementProperties& text, const QSizeF& box)
{
    const QString shown = text.displayText();
    const double padding = text.padding;
    const double width = box.width() - 2 * padding;
    const double height = box.height() - 2 * padding;
    // The negated comparison also rejects a NaN font size, which "fontSize <= 0" would let
    // through.
    if (shown.isEmpty() || width <= 0 || !(text.fontSize > 0))
        return {};

    const Qt::Alignment lineAlignment = textAlignment(text.alignment);
    // Lays the text out at a fraction of its size. Letter and line spacing shrink by the same
    // factor, so the proportions hold. Line height is turned into extra space between lines: 1.2
    // at size 50 adds 10 units, and values below 1 add nothing. Only a cut build may break inside
    // words and gets a height limit.
    auto build = [&](double factor, bool cut) {
        QFont font = RenderText::font(text.fontFamily, text.fontSize * factor, fontWeight(text.weight));
        font.setLetterSpacing(QFont::AbsoluteSpacing, text.characterSpacing * factor);
        const double spacing = std::max((text.lineHeight - 1) * text.fontSize * factor, 0.0);
        return RenderText::layout(shown, font, width, lineAlignment, spacing, cut, cut ? height : -1);
    };
    // A block fails either because a single word is wider than the box, which layout reports in
    // its fits flag, or because the lines are too tall. The small tolerance absorbs rounding.
    auto fits = [&](const RenderText::Block& block) {
        return block.fits && block.size.height() <= height + 1e-6;
    };

    RenderText::Block block = build(1, false);
    if (!fits(block)) {
        RenderText::Block smallest = build(0.45, false);
        if (fits(smallest)) {
            double low = 0.45;
            double high = 1;
            block = smallest;
            // Bisection for the largest factor that fits: low has been seen to fit, high has not,
            // and block holds the layout for low. Eight halvings narrow the range of 0.55 to about
            // 0.002. The first try is 0.725.
            for (int step = 0; step < 8; ++step) {
                const double middle = (low + high) / 2;
                RenderText::Block candidate = build(middle, false);
                if (fits(candidate)) {
                    low = middle;
                    block = std::move(candidate);
                } else {
                    high = middle;
                }
            }
        } else {
            block = build(0.45, true);
        }
    }
    // The block is only as wide as its widest line, so it is placed in the padded area here: a 300
    // unit block in 400 units of width moves by 50 when centred. Vertically it is centred for
    // every alignment.
    const double factor = horizontalFactor(frameAlignment(text.alignment));
    return RenderText::outline(block).translated(padding + (width - block.size.width()) * factor,
                                                 padding + (height - block.size.height()) / 2);
}

// The outlines of a text element's block in canvas units, relative to its box.
TextBoxKey textBoxKey(const TextElementProperties& text, const QSizeF& box)
{
    return {text.displayText(), text.fontFamily,       text.weight,  text.alignment, text.fontSize,
            text.lineHeight,    text.characterSpacing, text.padding, box.width(),    box.height()};
}

// The key must be built from the same text and box, since a hit returns the stored outlines
// without looking at either.
const RenderText::Outlines& textOutline(const TextBoxKey& key, const TextElementProperties& text, const QSizeF& box)
{
    static LayoutCache<TextBoxKey, RenderText::Outlines> cache;
    if (const RenderText::Outlines* found = cache.find(key))
        return *found;
    return cache.insert(key, placedTextOutline(text, box));
}

// Fills a layer with the colour and keeps it only where the mask has alpha. The result's alpha is
// the colour's alpha times the mask's.
QImage tinted(const QImage& mask, const QColor& color)
{
    QImage layer(mask.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(color);
    QPainter painter(&layer);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return layer;
}

// Everything the shadow and outline layers of a text are computed from.
struct TextEffectsKey
{
    // The text colour is absent because the layers do not contain the text itself; it is filled
    // afresh on each paint, so a colour change alone reuses the layers.
    TextBoxKey layout;
    std::optional<TextShadow> shadow;
    std::optional<TextOutline> outline;
    double scale;
    QTransform placement;
    QTransform device;
    QRect area;

    bool operator==(const TextEffectsKey&) const = default;
};

// A null image means that the text does not have that effect.
struct TextEffectsLayers
{
    QImage outline;
    QImage shadow;
};

// Shadow and outline layers of recent texts: the blur is the costliest part of a slide, and the
// Display repaints an unchanged live slide on every store change. Bounded by memory.
class TextEffectsCache
{
public:
    std::optional<TextEffectsLayers> find(const TextEffectsKey& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                // A hit moves to the front, which keeps the list ordered by last use and lets
                // insert drop from the end.
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    void insert(const TextEffectsKey& key, const TextEffectsLayers& layers)
    {
        m_entries.prepend({key, layers});
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            bytes += m_entries[i].second.outline.sizeInBytes() + m_entries[i].second.shadow.sizeInBytes();
            // The newest entry stays even if it exceeds 96 MiB alone. A pair of 1920 × 1080 layers
            // at 4 bytes a pixel takes 16,588,800 bytes, so six such pairs fit and a seventh
            // pushes out the least recently used.
            if (i > 0 && bytes > 96 * 1024 * 1024) {
                m_entries.resize(i);
                break;
            }
        }
    }

private:
    QList<std::pair<TextEffectsKey, TextEffectsLayers>> m_entries;
};

// Shadow, then the outline as a hard copy of text and shadow shifted right, then the text itself.
// The masks are device-pixel layers over the part of the clip the effects can reach.
void paintTextEffects(QPainter& painter, const TextBoxKey& layoutKey, const RenderText::Outlines& glyphs,
                      const QTransform& placement, const TextElementProperties& text, double scale)
{
    const QColor textColor = text.textColor.displayColor();
    // An effect with a fully transparent colour counts as absent, which saves building its layers.
    const bool hasShadow = text.shadow && text.shadow->color.alpha > 0;
    const bool hasOutline = text.outline && text.outline->color.alpha > 0;
    if (!hasShadow && !hasOutline) {
        glyphs.fill(painter, textColor, placement);
        return;
    }
    // How far the effects reach beyond the glyphs, in canvas units. 1.5 times the radius is three
    // standard deviations, because sigma below is half the radius.
    const double extent = (hasShadow ? std::hypot(text.shadow->x, text.shadow->y) + 1.5 * text.shadow->radius : 0)
                          + (hasOutline ? std::abs(text.outline->width) : 0);
    const double margin = extent * scale + 2;
    const QRect visible = RenderGeometry::deviceBounds(
        painter, placement.mapRect(glyphs.boundingRect()).adjusted(-margin, -margin, margin, margin));
    // Nothing of the text or its effects reaches the visible pixels, so no layer is allocated.
    if (visible.isEmpty())
        return;
    const double deviceScale = RenderGeometry::deviceScale(painter);
    const QPointF shadowOffset = hasShadow ? QPointF(text.shadow->x * scale, text.shadow->y * scale) : QPointF();
    // A text shadow's radius spans about two standard deviations; huge values are capped.
    const double sigma =
        hasShadow ? std::min(std::max(text.shadow->radius, 0.0) * scale * deviceScale / 2, 250.0) : 0;
    const QPointF outlineOffset = hasOutline ? QPointF(text.outline->width * scale, 0) : QPointF();
    // Mapped as a line so that the translation cancels out and dx and dy hold the pure offset in
    // device pixels, including any rotation or pixel ratio.
    const QLineF outlineShift = painter.deviceTransform().map(QLineF(QPointF(), outlineOffset));
    const double shift = std::min(std::hypot(outlineShift.dx(), outlineShift.dy()),
                                  double(visible.width() + visible.height()));
    // The layers extend past the visible part, because glyphs just outside it still blur or shift
    // into it. With a radius of 8, scale 0.5 and device scale 2, sigma is 4 and the reach is 14
    // pixels plus the outline shift.
    const int reach = int(std::ceil(3 * sigma + 2 + shift));
    const QRect area = visible.adjusted(-reach, -reach, reach, reach);
    // Maps logical coordinates to layer pixels, with the top left of the area at 0, 0.
    const QTransform toArea = painter.deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y());

    static TextEffectsCache cache;
    const TextEffectsKey key{layoutKey, text.shadow, text.outline, scale, placement, painter.deviceTransform(), area};
    std::optional<TextEffectsLayers> layers = cache.find(key);
    if (!layers) {
        layers = TextEffectsLayers{};
        // Glyphs are filled into ARGB layers, which the raster engine fills faster than alpha-only ones.
        QImage shadowMask;
        if (hasShadow) {
            QImage coverage(area.size(), QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            QPainter mask(&coverage);
            mask.setRenderHint(QPainter::Antialiasing);
            mask.setTransform(toArea);
            // The offset is multiplied on after the placement, so it applies in the painter's
            // units; that is why it was scaled beforehand. Black only serves as coverage here, and
            // the real colour comes in when the mask is tinted.
            glyphs.fill(mask, Qt::black, placement * QTransform::fromTranslate(shadowOffset.x(), shadowOffset.y()));
            mask.end();
            shadowMask = coverage.convertToFormat(QImage::Format_Alpha8);
            SlideBackgroundRenderView::gaussianBlur(shadowMask, sigma);
            layers->shadow = tinted(shadowMask, text.shadow->color.displayColor());
        }
        if (hasOutline) {
            QImage copy(area.size(), QImage::Format_ARGB32_Premultiplied);
            copy.fill(Qt::transparent);
            QPainter mask(&copy);
            mask.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            // The blurred shadow is part of the outline's shape, weighted by the shadow's opacity.
            // It is drawn before the transform is set, because the mask and the shift are already
            // in device pixels.
            if (hasShadow) {
                mask.setOpacity(text.shadow->color.displayColor().alphaF());
                mask.drawImage(QPointF(outlineShift.dx(), outlineShift.dy()), shadowMask);
                mask.setOpacity(1);
            }
            mask.setTransform(toArea);
            glyphs.fill(mask, Qt::black, placement * QTransform::fromTranslate(outlineOffset.x(), outlineOffset.y()));
            mask.resetTransform();
            // Recolours everything drawn so far while keeping its coverage. The transform has to
            // be reset first, so that the rectangle covers the layer in its own pixels.
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(copy.rect(), text.outline->color.displayColor());
            mask.end();
            layers->outline = copy;
        }
        cache.insert(key, *layers);
    }
    // Painted from back to front: the outline layer lies lowest, the shadow covers it, and the
    // text goes on top.
    if (!layers->outline.isNull())
        RenderGeometry::drawDeviceLayer(painter, layers->outline, area.topLeft());
    if (!layers->shadow.isNull())
        RenderGeometry::drawDeviceLayer(painter, layers->shadow, area.topLeft());
    glyphs.fill(painter, textColor, placement);
}

} // namespace

Qt::Alignment frameAlignment(TextAlignmentValue value)
{
    switch (value) {
    case TextAlignmentValue::left: return Qt::AlignLeading | Qt::AlignVCenter;
    case TextAlignmentValue::center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case TextAlignmentValue::right: return Qt::AlignTrailing | Qt::AlignVCenter;
    }
    // Reached only for a value outside the three enumerators.
    return Qt::AlignCenter;
}

namespace RenderText {

QFont font(const QString& family, double pixelSize, QFont::Weight weight)
{
    QFont font(family);
    // The lower limit keeps the size positive, as setPointSizeF does not accept zero or less.
    font.setPointSizeF(std::max(pixelSize, 0.01) * pointsPerPixel());
    font.setWeight(weight);
    // Without hinting the glyph shapes stay proportional to their size, which matters because the
    // outlines are scaled after layout.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Lays out each paragraph in turn and stacks the lines from y = 0. A width of zero or less turns
// wrapping off, and a negative maxHeight means no height limit. The resulting size is the widest
// line by the bottom of the last line.
Block layout(const QString& text, const QFont& font, double width, Qt::Alignment alignment, double lineSpacing,
             bool breakWords, double maxHeight)
{
    Block block;
    if (text.isEmpty())
        return block;
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(width <= 0 ? QTextOption::NoWrap
                                  : breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                               : QTextOption::WordWrap);
    struct Line
    {
        QList<QGlyphRun> runs;
        double width;
    };
    QList<Line> lines;
    double y = 0;
    double widest = 0;
    bool cut = false;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width > 0 ? width : 1e7);
            // Line spacing goes between lines only, not above the first. Two lines of height 30
            // with a spacing of 10 start at 0 and 40 and give a height of 70.
            const double top = lines.isEmpty() ? 0 : y + lineSpacing;
            // The first line is accepted whatever its height, so a very low box still shows some
            // text.
            if (maxHeight >= 0 && !lines.isEmpty() && top + line.height() > maxHeight + 1e-6) {
                cut = true;
                break;
            }
            line.setPosition(QPointF(0, top));
            y = top + line.height();
            const double lineWidth = line.naturalTextWidth();
            widest = std::max(widest, lineWidth);
            // Plain word wrap leaves an overlong word sticking out of the line; this is how the
            // caller learns that it must shrink the text.
            if (width > 0 && lineWidth > width + 1e-6)
                block.fits = false;
            lines.append({{}, lineWidth});
        }
        layout.endLayout();
        // Glyph runs are read once the paragraph is laid out; the runs of the cut lines are left out.
        const qsizetype first = lines.size() - std::min<qsizetype>(lines.size(), layout.lineCount());
        for (int index = 0; index < layout.lineCount() && first + index < lines.size(); ++index)
            lines[first + index].runs = layout.lineAt(index).glyphRuns();
        if (cut)
            break;
    }
    const double factor = horizontalFactor(alignment);
    for (Line& line : lines) {
        // Lines are aligned against the widest line, not the available width: a line of 200 under
        // a widest of 300 moves by 50 when centred. Placing the block in its box is left to the
        // caller.
        const double shift = (widest - line.width) * factor;
        for (QGlyphRun& run : line.runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.rx() += shift;
            run.setPositions(positions);
            block.glyphs.append(run);
        }
    }
    block.size = QSizeF(widest, y);
    return block;
}

// Text with fixed styling, always left aligned and without shrinking. Words too long for the width
// are broken anywhere.
const Label& label(const QString& text, const QFont& font, double width)
{
    static LayoutCache<LabelKey, Label> cache;
    const LabelKey key{text, font.key(), width};
    if (const Label* found = cache.find(key))
        return *found;
    const Block block = layout(text, font, width, Qt::AlignLeft, 0, true);
    return cache.insert(key, Label{outline(block), block.size});
}

Outlines outline(const Block& block)
{
    Outlines outlines;
    for (const QGlyphRun& run : block.glyphs) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            // Copied instead of bound by reference, because a later lookup may clear or regrow the
            // glyph table. Glyphs without a shape, such as spaces, are left out.
            const QPainterPath glyph = glyphPath(rawFont, indexes[i]);
            if (!glyph.isEmpty())
                outlines.glyphs.append(glyph.translated(positions[i]));
        }
    }
    return outlines;
}

QRectF Outlines::boundingRect() const
{
    QRectF bounds;
    for (const QPainterPath& glyph : glyphs)
        bounds |= glyph.boundingRect();
    return bounds;
}

Outlines Outlines::translated(double dx, double dy) const
{
    Outlines moved;
    moved.glyphs.reserve(glyphs.size());
    for (const QPainterPath& glyph : glyphs)
        moved.glyphs.append(glyph.translated(dx, dy));
    return moved;
}

void Outlines::fill(QPainter& painter, const QColor& color, const QTransform& placement) const
{
    if (glyphs.isEmpty())
        return;
    painter.save();
    // Combined with the current transform, so the placement is applied first and the painter's own
    // transform after it.
    painter.setTransform(placement, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPainterPath& glyph : glyphs)
        painter.drawPath(glyph);
    painter.restore();
}

} // namespace RenderText

namespace RenderGeometry {

// Scales by the larger ratio so that the box is filled and the excess spills over evenly on both
// sides. A 400 × 300 image in a 160 × 90 box uses 0.4 and becomes 160 × 120, 15 over at top and
// bottom; the caller has to clip. An empty size returns the box, which avoids dividing by zero.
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
    // Rounded outwards so that partly covered pixels are included; the result is empty if nothing
    // is visible.
    return bounds.toAlignedRect();
}

double deviceScale(const QPainter& painter)
{
    // The root of the area factor: a uniform scale of 2 has a determinant of 4 and gives 2.
    // Rotation does not affect it, and the absolute value takes care of mirroring.
    return std::sqrt(std::abs(painter.deviceTransform().determinant()));
}

// Draws a layer pixel for pixel at a device position. Multiplying the inverse device transform by
// the world transform leaves just the inverse of what Qt applies after the world transform, so the
// two cancel. The given opacity multiplies the painter's own.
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

} // namespace RenderGeometry

namespace SlideElementRenderView {

// The box is in the painter's coordinates, and scale converts canvas units to them. Text without
// properties is skipped, while an image element without media is still passed on, since its
// painter draws a placeholder.
void paint(QPainter& painter, const SlideElement& element, double scale, const QRectF& box)
{
    switch (element.kind) {
    case SlideElementKind::text:
    case SlideElementKind::scriptureText:
    case SlideElementKind::songLyricText:
        if (element.text)
            TextElementRenderView::paint(painter, *element.text, scale, box);
        break;
    case SlideElementKind::image:
        ImageElementRenderView::paint(painter, element.image, box);
        break;
    case SlideElementKind::shape:
        ShapeElementRenderView::paint(painter, element.shape, box);
        break;
    case SlideElementKind::lowerThird:
        LowerThirdElementRenderView::paint(painter, element.lowerThird, scale, box);
        break;
    }
}

} // namespace SlideElementRenderView

namespace TextElementRenderView {

void paint(QPainter& painter, const TextElementProperties& text, double scale, const QRectF& box)
{
    // The scale is a divisor below, so zero, negative and NaN values stop here.
    if (!(scale > 0) || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(box, Qt::IntersectClip);
    if (text.backgroundFill) {
        QPainterPath fill;
        fill.addRoundedRect(box, 10 * scale, 10 * scale);
        painter.fillPath(fill, text.backgroundFill->displayColor());
    }
    // Dividing by the scale brings the box back to canvas units, so text wraps and shrinks alike
    // in a small preview and on a large output. An 800 unit box at scale 0.5 is laid out as 1600.
    const TextBoxKey key = textBoxKey(text, box.size() / scale);
    const RenderText::Outlines& outlines = textOutline(key, text, box.size() / scale);
    if (!outlines.isEmpty()) {
        // Scale first, then move: the outlines are relative to the box's corner in canvas units.
        QTransform toBox = QTransform::fromScale(scale, scale);
        toBox *= QTransform::fromTranslate(box.x(), box.y());
        paintTextEffects(painter, key, outlines, toBox, text, scale);
    }
    painter.restore();
}

} // namespace TextElementRenderView

namespace ImageElementRenderView {

void paint(QPainter& painter, const std::optional<SlideMedia>& media, const QRectF& box)
{
    // The image is requested for the size in device pixels: a 400 × 300 box on a display with a
    // pixel ratio of 2 asks for 800 × 600.
    const std::optional<QImage> image =
        media ? VorlaImageLoader::image(*media, box.size() * RenderGeometry::deviceScale(painter)) : std::nullopt;
    painter.save();
    if (image) {
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(RenderGeometry::coverRect(image->size(), box), *image);
        painter.restore();
        return;
    }
    // No media, or no image from the loader: a dimmed box with a dashed frame and a caption marks
    // the place.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, QColor::fromRgbF(0, 0, 0, 0.32f));
    painter.setPen(dashedPen(whiteAt(0.35), 2, 8, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    const RenderText::Label& label =
        RenderText::label(QStringLiteral("Image"), RenderText::font(systemFamily(), 22, QFont::DemiBold));
    const QPointF origin = box.center() - QPointF(label.size.width() / 2, label.size.height() / 2);
    label.outlines.fill(painter, whiteAt(0.62), QTransform::fromTranslate(origin.x(), origin.y()));
    painter.restore();
}

} // namespace ImageElementRenderView

namespace ShapeElementRenderView {

void paint(QPainter& painter, const std::optional<ShapeProperties>& shape, const QRectF& box)
{
    if (!shape)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A line is the filled box itself, so its thickness is the box's height or width; corner
    // radius and stroke are ignored.
    if (shape->kind == ShapeKind::line) {
        painter.fillRect(box, shape->fill.displayColor());
        painter.restore();
        return;
    }
    // A capsule takes half its shorter side, so a 200 × 60 box gets a radius of 30 and fully round
    // ends. Negative corner radii count as 0.
    const double radius = shape->kind == ShapeKind::capsule ? std::min(box.width(), box.height()) / 2
                                                            : std::max(shape->cornerRadius, 0.0);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.fillPath(outline, shape->fill.displayColor());
    if (shape->stroke && shape->strokeWidth > 0) {
        QPen pen(shape->stroke->displayColor(), shape->strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // The stroke is centred on the edge, so half its width lies outside the box.
        painter.strokePath(outline, pen);
    }
    painter.restore();
}

} // namespace ShapeElementRenderView

namespace LowerThirdElementRenderView {

void paint(QPainter& painter, const std::optional<LowerThirdProperties>& lowerThird, double scale, const QRectF& box)
{
    if (!lowerThird || !(scale > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, lowerThird->fill.displayColor());
    const double padding = 28 * scale;
    const double spacing = 18 * scale;
    const double barWidth = 8 * scale;
    painter.fillRect(QRectF(box.left() + padding, box.top(), barWidth, box.height()),
                     lowerThird->accent.displayColor());

    // The spacer after the column keeps one stack spacing to it.
    const double columnWidth = (box.width() - 2 * padding - barWidth - 2 * spacing) / scale;
    if (columnWidth > 0) {
        const QString family = systemFamily();
        const RenderText::Label& title =
            RenderText::label(lowerThird->title, RenderText::font(family, 42, QFont::Bold), columnWidth);
        const RenderText::Label& subtitle =
            RenderText::label(lowerThird->subtitle, RenderText::font(family, 26, QFont::Medium), columnWidth);
        const double columnHeight = title.size.height() + 6 + subtitle.size.height();
        // The title, a gap of 6 and the subtitle are centred vertically as one column; its height
        // is in canvas units and is scaled here.
        const QPointF origin(box.left() + padding + barWidth + spacing, box.center().y() - columnHeight * scale / 2);
        QTransform toColumn = QTransform::fromScale(scale, scale);
        toColumn *= QTransform::fromTranslate(origin.x(), origin.y());
        title.outlines.fill(painter, Qt::white, toColumn);
        // The shift below the title comes before toColumn in the product, so it is in canvas units
        // and gets scaled along with the text.
        subtitle.outlines.fill(painter, whiteAt(0.78), QTransform::fromTranslate(0, title.size.height() + 6) * toColumn);
    }
    painter.restore();
}

} // namespace LowerThirdElementRenderView
