/*
 * Paints slide elements (text, images, shapes and lower thirds) with QPainter, each into a box
 * given in the painter's coordinates. Text is laid out in canvas units, meaning the box divided by
 * the scale, and turned into glyph outlines that a cache keeps by content and box size. A
 * transform then scales and moves those outlines onto the box. When a text has a shadow or an
 * outline, these are rendered as device-pixel layers, kept in a second, memory-bounded cache, and
 * drawn beneath the glyphs. The painters return early or draw a placeholder when their data is
 * absent, and those that change painter state restore it.
 */
#include "Rendering/ElementRenderViews.h"

#include "Platform/ViewSupport.h"
#include "Rendering/DeviceLayers.h"
#include "Rendering/RenderText.h"
#include "Rendering/VorlaImageLoader.h"

#include <QFontInfo>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Holds everything placedTextOutline reads, with the box size in canvas units, so one layout can
// serve several scales. A new property that affects the layout must be added here, to the
// comparison, to the hash and to textBoxKey; otherwise a changed text would get its old outlines
// back.
struct TextBoxKey
{
    QString text; // as stored: the upper case is applied to the part that is laid out
    bool uppercase;
    QString fontFamily;
    TextFontWeight weight;
    TextAlignmentValue alignment;
    double fontSize;
    double lineHeight;
    double characterSpacing;
    double padding;
    double width;
    double height;

    bool operator==(const TextBoxKey& other) const
    {
        // A redraw of the same slide holds the same shared text: long texts are not compared again.
        const bool sameText = text.size() == other.text.size()
            && (text.constData() == other.text.constData() || text == other.text);
        return sameText && uppercase == other.uppercase && fontFamily == other.fontFamily && weight == other.weight
            && alignment == other.alignment && fontSize == other.fontSize && lineHeight == other.lineHeight
            && characterSpacing == other.characterSpacing && padding == other.padding && width == other.width
            && height == other.height;
    }
};

// Equal keys hash alike because the prefix and the length both follow from the text. Two texts of
// 5000 characters that differ only at position 4500 share a hash, and operator== tells them apart.
size_t qHash(const TextBoxKey& key, size_t seed = 0)
{
    // The start and the length tell texts apart well enough; hashing all of a huge text costs per draw.
    const QStringView start = QStringView(key.text).first(std::min<qsizetype>(key.text.size(), 4096));
    return qHashMulti(seed, start, key.text.size(), key.uppercase, key.fontFamily, int(key.weight),
                      int(key.alignment), key.fontSize, key.lineHeight, key.characterSpacing, key.padding,
                      key.width, key.height);
}

QColor whiteAt(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// on and off use the same unit as width, which must not be zero. A width of 2 with 8 on and 6 off
// gives the pattern 4, 3.
QPen dashedPen(const QColor& color, double width, double on, double off)
{
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in line widths.
    pen.setDashPattern({on / width, off / width});
    pen.setMiterLimit(10);
    return pen;
}

QString systemFamily()
{
    // Only the family is taken, so the size passed here does not reach the caller.
    return systemFont(13).family();
}

// The first length characters of the text as shown; a surrogate pair is never split.
QString shownStart(const TextElementProperties& text, qsizetype length)
{
    if (length >= text.text.size())
        return text.displayText();
    // If the cut falls after the first half of a pair, its second half is taken too: with a pair
    // at positions 9 and 10, a length of 10 becomes 11. The early return above guarantees that
    // position exists.
    if (length > 0 && text.text.at(length - 1).isHighSurrogate())
        ++length;
    const QString start = text.text.first(length);
    // The case is changed after cutting, so the cost follows the part shown. Upper-casing can
    // change the length, which is why length counts stored characters.
    return text.uppercase ? start.toUpper() : start;
}

// The padded text block of a text element in canvas units, relative to its box: shrunk towards 45 %
// when it does not fit, and cut at whole lines below that.
RenderText::Outlines placedTextOutline(const TextElementProperties& text, const QSizeF& box)
{
    const double padding = text.padding;
    const double width = box.width() - 2 * padding;
    const double height = box.height() - 2 * padding;
    // The negated comparison also rejects a font size that is not a number. The height is not
    // tested here, because a box without inner height is still laid out below.
    if (text.text.isEmpty() || width <= 0 || !(text.fontSize > 0))
        return {};

    const Qt::Alignment lineAlignment = textAlignment(text.alignment);
    // Letter spacing shrinks by the same factor as the font size, so the proportions of a line
    // stay the same while the fit is searched.
    auto fontAt = [&](double factor) {
        QFont font = RenderText::font(text.fontFamily, text.fontSize * factor, fontWeight(text.weight));
        font.setLetterSpacing(QFont::AbsoluteSpacing, text.characterSpacing * factor);
        return font;
    };
    // Only the start of a long text can show. The first part tried holds several times the lines
    // the box takes at 45 %, and a part twice as long follows whenever a layout ran past its end.
    const QFontMetricsF smallest(fontAt(0.45));
    // The distance between lines at 45 %: the font's own height plus the extra leading. With a
    // font size of 100 and a line height of 1.2 the extra is 9; line heights below 1 add nothing.
    // The lower bound keeps the division below finite.
    const double lineStep = std::max(smallest.height(), 1e-3)
        + std::max((text.lineHeight - 1) * text.fontSize * 0.45, 0.0);
    // Two spare lines cover partly visible ones, and the cap keeps the product below within the
    // range of the integer it is converted to.
    const double lineCount = std::min(height / lineStep + 2, 1e6);
    // Counts characters at a quarter of the average width, so that narrow letters do not make the
    // estimate too short.
    const double perLine = width / std::max(smallest.averageCharWidth() / 4, 1e-3) + 8;
    // For example, a height of 450 with a step of 45 gives 12 lines, and a width of 900 with an
    // average character of 20 gives 188 per line, so 12 * 188 * 4 = 9024 characters are tried
    // first.
    qsizetype length = qsizetype(std::min(lineCount * perLine * 4, double(text.text.size())));
    // A padding that leaves no height cuts nothing: the whole text is laid out, as it may show in the box.
    if (!(height >= 0))
        length = text.text.size();

    // Each pass lays out one prefix of the text. The loop ends because the prefix grows on each
    // repeat until it is the whole text, when textContinues is false.
    for (;;) {
        const QString shown = shownStart(text, length);
        const bool textContinues = length < text.text.size();
        // Collected over all layouts of this pass, including rejected sizes: if one of them ran
        // out of text, its verdict on fitting cannot be relied on and the pass is repeated with
        // more.
        bool needsMore = false;
        auto build = [&](double factor, RenderText::Overflow overflow) {
            const double spacing = std::max((text.lineHeight - 1) * text.fontSize * factor, 0.0);
            // Cut text also breaks words wider than a line, so that every line that shows stays in the box.
            const bool cut = overflow == RenderText::Overflow::cut;
            RenderText::Block block = RenderText::layout(shown, fontAt(factor), width, lineAlignment, spacing, cut,
                                                         height, overflow, textContinues);
            needsMore = needsMore || block.needsMoreText;
            return block;
        };
        // The small tolerance stops rounding in the summed line heights from rejecting a block
        // that fills the box exactly.
        auto fits = [&](const RenderText::Block& block) {
            return block.fits && block.size.height() <= height + 1e-6;
        };

        // Full size is tried first, then 45 %. Only when the first fails and the second fits is
        // there a size in between to search for; if neither fits, the text is laid out at 45 % and
        // cut.
        RenderText::Block block = build(1, RenderText::Overflow::stop);
        if (!fits(block)) {
            RenderText::Block smallest = build(0.45, RenderText::Overflow::stop);
            if (fits(smallest)) {
                double low = 0.45;
                double high = 1;
                block = smallest;
                // Bisection: low is a factor that fits, high one that does not, and block is the
                // layout at low. Eight halvings narrow the range of 0.55 to about 0.002. The first
                // factor tried is 0.725, and if that fits the next is 0.8625.
                for (int step = 0; step < 8; ++step) {
                    const double middle = (low + high) / 2;
                    RenderText::Block candidate = build(middle, RenderText::Overflow::stop);
                    if (fits(candidate)) {
                        low = middle;
                        block = std::move(candidate);
                    } else {
                        high = middle;
                    }
                }
            } else {
                block = build(0.45, RenderText::Overflow::cut);
            }
        }
        if (needsMore && textContinues) {
            // Past the halfway point the whole text is taken at once. For 10000 characters, 3000
            // grows to 6000 and then to 10000.
            length = length > text.text.size() / 2 ? text.text.size() : std::max<qsizetype>(2 * length, 64);
            continue;
        }
        // The lines themselves are centred; the leading below the last one is no part of them.
        const double factor = RenderText::horizontalFactor(frameAlignment(text.alignment));
        // The factor shares out the free width: at 0.5, a block 700 wide in a width of 900 starts
        // 100 after the padding. If the lines are taller than the inner height the vertical term
        // turns negative, so they overhang equally above and below.
        return RenderText::outline(block).translated(padding + (width - block.size.width()) * factor,
                                                     padding + (height - block.linesHeight) / 2);
    }
}

// The outlines of a text element's block in canvas units, relative to its box.
TextBoxKey textBoxKey(const TextElementProperties& text, const QSizeF& box)
{
    // The values are matched by position, so they must follow the member order of TextBoxKey.
    // Copying the string shares its buffer, which is what lets the comparison succeed on the
    // pointer alone.
    return {text.text,       text.uppercase,        text.fontFamily, text.weight, text.alignment, text.fontSize,
            text.lineHeight, text.characterSpacing, text.padding,    box.width(), box.height()};
}

// The key must be built from the same text and box, since only the key is looked up while the
// other two feed the layout on a miss. Empty results are stored as well.
const RenderText::Outlines& textOutline(const TextBoxKey& key, const TextElementProperties& text, const QSizeF& box)
{
    static RenderText::LayoutCache<TextBoxKey, RenderText::Outlines> cache;
    if (const RenderText::Outlines* found = cache.find(key))
        return *found;
    return cache.insert(key, placedTextOutline(text, box));
}

// Fills the layer with the colour, then DestinationIn multiplies it by the mask's alpha. A colour
// of alpha 0.5 under a mask value of 0.5 ends at 0.25; the mask's own colour has no effect.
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
    // The text colour is deliberately absent from the key: the glyphs are filled afresh on each
    // paint, so recolouring a text can reuse its layers.
    TextBoxKey layout;
    std::optional<TextShadow> shadow;
    std::optional<TextOutline> outline;
    double scale;
    QTransform placement;
    QTransform device;
    // The layers cover just this rectangle, which depends on the clip, so another clip needs other
    // layers even for the same text.
    QRect area;

    bool operator==(const TextEffectsKey&) const = default;
};

// A null image means the text has no such effect. Both images, where present, have the size of the
// key's area.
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
    // A hit moves to the front, which keeps the list ordered by last use for the trimming in
    // insert. The returned copy shares its pixels with the entry.
    std::optional<TextEffectsLayers> find(const TextEffectsKey& key)
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) {
                m_entries.move(i, 0);
                return m_entries.first().second;
            }
        }
        return std::nullopt;
    }

    // Meant to follow a failed find, as it does not look for an entry with the same key.
    void insert(const TextEffectsKey& key, const TextEffectsLayers& layers)
    {
        m_entries.prepend({key, layers});
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            bytes += m_entries[i].second.outline.sizeInBytes() + m_entries[i].second.shadow.sizeInBytes();
            // Drops this entry and all older ones once the running total passes the limit. The
            // newest stays even if it exceeds the limit alone. With one 3840 x 2160 layer of
            // 33,177,600 bytes per entry, three entries fit and the fourth is dropped.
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
    const bool hasShadow = text.shadow && text.shadow->color.alpha > 0;
    const bool hasOutline = text.outline && text.outline->color.alpha > 0;
    if (!hasShadow && !hasOutline) {
        glyphs.fill(painter, textColor, placement);
        return;
    }
    // The reach of the effects in canvas units. The terms add up because the outline copies the
    // shadow too: an offset of 3, 4 with radius 10 and an outline of 2 gives 5 + 30 + 2 = 37.
    const double extent = (hasShadow ? std::hypot(text.shadow->x, text.shadow->y) + 3 * text.shadow->radius : 0)
                          + (hasOutline ? std::abs(text.outline->width) : 0);
    const double margin = extent * scale + 2;
    const QRect visible = RenderGeometry::deviceBounds(
        painter, placement.mapRect(glyphs.boundingRect()).adjusted(-margin, -margin, margin, margin));
    // Nothing can reach a pixel, so the glyphs need no filling either.
    if (visible.isEmpty())
        return;
    const double deviceScale = RenderGeometry::deviceScale(painter);
    const QPointF shadowOffset = hasShadow ? QPointF(text.shadow->x * scale, text.shadow->y * scale) : QPointF();
    // A shadow's radius is the standard deviation of its blur, as for the background's blur; huge
    // values are capped.
    const double sigma = hasShadow ? std::min(std::max(text.shadow->radius, 0.0) * scale * deviceScale, 250.0) : 0;
    const QPointF outlineOffset = hasOutline ? QPointF(text.outline->width * scale, 0) : QPointF();
    // Mapping a line instead of a point cancels the translation and leaves the shift in device
    // pixels. Under a rotated painter it has a vertical part as well.
    const QLineF outlineShift = painter.deviceTransform().map(QLineF(QPointF(), outlineOffset));
    // Limits the size of the layers when the outline width is huge.
    const double shift = std::min(std::hypot(outlineShift.dx(), outlineShift.dy()),
                                  double(visible.width() + visible.height()));
    // Glyphs just outside the visible part still blur or shift into it, so the layers extend
    // beyond it. A sigma of 10 and a shift of 4 add 36 pixels on each side.
    const int reach = int(std::ceil(3 * sigma + 2 + shift));
    const QRect area = visible.adjusted(-reach, -reach, reach, reach);
    // Device coordinates moved so that the area's top left corner is pixel 0, 0 of a layer.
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
            // The offset is applied after placement, hence in the painter's units. Black serves as
            // well as another opaque colour, since only alpha survives the conversion below.
            glyphs.fill(mask, Qt::black, placement * QTransform::fromTranslate(shadowOffset.x(), shadowOffset.y()));
            mask.end();
            // The blur then handles one byte per pixel instead of four. The painter has to be
            // ended first so that the coverage is complete.
            shadowMask = coverage.convertToFormat(QImage::Format_Alpha8);
            RenderGeometry::gaussianBlur(shadowMask, sigma);
            layers->shadow = tinted(shadowMask, text.shadow->color.displayColor());
        }
        if (hasOutline) {
            QImage copy(area.size(), QImage::Format_ARGB32_Premultiplied);
            copy.fill(Qt::transparent);
            QPainter mask(&copy);
            mask.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            if (hasShadow) {
                // The mask holds plain coverage, so the shadow colour's alpha is applied here to
                // make the copy as faint as the shadow itself.
                mask.setOpacity(text.shadow->color.displayColor().alphaF());
                // The mask already contains the shadow's offset, so only the outline's shift is
                // added. It is in device pixels, and therefore drawn before the transform is set.
                mask.drawImage(QPointF(outlineShift.dx(), outlineShift.dy()), shadowMask);
                mask.setOpacity(1);
            }
            mask.setTransform(toArea);
            glyphs.fill(mask, Qt::black, placement * QTransform::fromTranslate(outlineOffset.x(), outlineOffset.y()));
            mask.resetTransform();
            // SourceIn replaces the black with the outline colour and multiplies the alphas: where
            // only a full shadow of alpha 0.5 lies, an outline of alpha 0.8 leaves 0.4. The
            // transform was reset so that the rectangle covers the whole layer.
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(copy.rect(), text.outline->color.displayColor());
            mask.end();
            layers->outline = copy;
        }
        cache.insert(key, *layers);
    }
    // The order matters: the outline lies lowest, the shadow covers it and the text comes last.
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
    // Reached only by a value outside the three cases.
    return Qt::AlignCenter;
}



namespace SlideElementRenderView {

// The text is checked for presence here because its painter takes a reference; the other painters
// receive the optional and check it themselves.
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
    // The scale divides the box below, so zero, negative and not-a-number values stop here.
    if (!(scale > 0) || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Besides cutting the text at its box, this clip bounds the effect layers, because their area
    // is derived from the painter's clip.
    painter.setClipRect(box, Qt::IntersectClip);
    if (text.backgroundFill) {
        QPainterPath fill;
        fill.addRoundedRect(box, 10 * scale, 10 * scale);
        painter.fillPath(fill, text.backgroundFill->displayColor());
    }
    // Back to canvas units: a box of 960 x 540 at scale 0.5 is laid out as 1920 x 1080, and toBox
    // below shrinks the result again.
    const TextBoxKey key = textBoxKey(text, box.size() / scale);
    const RenderText::Outlines& glyphs = textOutline(key, text, box.size() / scale);
    if (!glyphs.isEmpty()) {
        QTransform toBox = QTransform::fromScale(scale, scale);
        toBox *= QTransform::fromTranslate(box.x(), box.y());
        paintTextEffects(painter, key, glyphs, toBox, text, scale);
    }
    painter.restore();
}

// Shares its cache with paint, so asking for the outlines of a text already painted at the same
// canvas size can avoid a new layout.
const RenderText::Outlines& outlines(const TextElementProperties& text, const QSizeF& box)
{
    return textOutline(textBoxKey(text, box), text, box);
}

} // namespace TextElementRenderView

namespace ImageElementRenderView {

void paint(QPainter& painter, const std::optional<SlideMedia>& media, const QRectF& box)
{
    // The size requested is in device pixels: a box of 400 x 300 at two pixels per unit asks for
    // 800 x 600.
    const std::optional<QImage> image =
        media ? VorlaImageLoader::image(*media, box.size() * RenderGeometry::deviceScale(painter)) : std::nullopt;
    painter.save();
    if (image) {
        // The picture is scaled to cover the box and may overhang it on one axis; the clip cuts
        // that off.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(RenderGeometry::coverRect(image->size(), box), *image);
        painter.restore();
        return;
    }
    // Without media or a loaded image, a dashed placeholder with a centred label takes its place.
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
    // A line is simply its box filled; stroke and corner radius play no part.
    if (shape->kind == ShapeKind::line) {
        painter.fillRect(box, shape->fill.displayColor());
        painter.restore();
        return;
    }
    // Half the shorter side rounds a capsule's ends fully: 30 for a box of 200 x 60. Negative
    // corner radii count as zero.
    const double radius = shape->kind == ShapeKind::capsule ? std::min(box.width(), box.height()) / 2
                                                            : std::max(shape->cornerRadius, 0.0);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.fillPath(outline, shape->fill.displayColor());
    if (shape->stroke && shape->strokeWidth > 0) {
        QPen pen(shape->stroke->displayColor(), shape->strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // The stroke is centred on the outline, so half its width lies outside the box.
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
    // Without room for the column, only the background and the accent bar are drawn. The width is
    // in canvas units: a box of 1000 at scale 0.5 leaves (1000 - 28 - 4 - 18) / 0.5 = 1900.
    if (columnWidth > 0) {
        const QString family = systemFamily();
        const RenderText::Label& title =
            RenderText::label(lowerThird->title, RenderText::font(family, 42, QFont::Bold), columnWidth);
        const RenderText::Label& subtitle =
            RenderText::label(lowerThird->subtitle, RenderText::font(family, 26, QFont::Medium), columnWidth);
        // Still in canvas units, with a gap of 6 between the labels; it is multiplied by the scale
        // only to centre the column in the box.
        const double columnHeight = title.size.height() + 6 + subtitle.size.height();
        const QPointF origin(box.left() + padding + barWidth + spacing, box.center().y() - columnHeight * scale / 2);
        QTransform toColumn = QTransform::fromScale(scale, scale);
        toColumn *= QTransform::fromTranslate(origin.x(), origin.y());
        title.outlines.fill(painter, Qt::white, toColumn);
        // The translation comes before the scaling, so it is in canvas units: a title 50 high
        // moves the subtitle by 56, which is 28 in the painter's units at scale 0.5.
        subtitle.outlines.fill(painter, whiteAt(0.78), QTransform::fromTranslate(0, title.size.height() + 6) * toColumn);
    }
    painter.restore();
}

} // namespace LowerThirdElementRenderView
