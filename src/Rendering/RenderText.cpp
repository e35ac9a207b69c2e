#include "Rendering/RenderText.h"

#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// Fonts are sized in points by Qt; this converts the renderer's pixel sizes at the layout resolution.
double pointsPerPixel()
{
    static const double ratio = [] {
        QFont probe;
        probe.setPointSizeF(72);
        const int dpi = QFontInfo(probe).pixelSize();
        return dpi > 0 ? 72.0 / dpi : 1.0;
    }();
    return ratio;
}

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
    if (paths.size() >= 16384)
        paths.clear();
    return paths.insert(key, font.pathForGlyph(glyph)).value();
}

} // namespace

namespace RenderText {

double horizontalFactor(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return 0.5;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return 0;
}


QFont font(const QString& family, double pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPointSizeF(std::max(pixelSize, 0.01) * pointsPerPixel());
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

namespace {

// Whether the line shows a character other than white space, after which letter spacing was added.
bool hasInk(const QString& paragraph, const QTextLine& line)
{
    const qsizetype end = std::min<qsizetype>(paragraph.size(), line.textStart() + line.textLength());
    for (qsizetype i = line.textStart(); i < end; ++i) {
        if (!paragraph.at(i).isSpace())
            return true;
    }
    return false;
}

} // namespace

Block layout(const QString& text, const QFont& font, double width, Qt::Alignment alignment, double lineSpacing,
             bool breakWords, double maxHeight, Overflow overflow, bool textContinues)
{
    Block block;
    if (text.isEmpty()) {
        block.needsMoreText = textContinues;
        return block;
    }
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(width <= 0 ? QTextOption::NoWrap
                                  : breakWords ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                               : QTextOption::WordWrap);
    // The shaper adds the spacing after every character, the last of a line included.
    const double trailingSpacing = font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0;
    const bool bounded = maxHeight >= 0;
    const bool stopping = bounded && overflow == Overflow::stop;
    struct Line
    {
        QList<QGlyphRun> runs;
        double width;
    };
    QList<Line> lines;
    double y = 0;
    double linesHeight = 0;
    double widest = 0;
    qsizetype start = 0;
    // Paragraphs are taken one by one, so that nothing past the last line that shows is copied or shaped.
    for (;;) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool lastParagraph = end < 0;
        if (lastParagraph)
            end = text.size();
        const QString paragraph = text.sliced(start, end - start);
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        bool stopped = false;
        qsizetype stoppedAt = 0;
        int kept = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width > 0 ? width : 1e7);
            const double top = lines.isEmpty() ? 0 : y + lineSpacing;
            const bool below = bounded && top + line.height() > maxHeight + 1e-6;
            const double lineWidth = line.naturalTextWidth();
            const bool tooWide = width > 0 && lineWidth > width + 1e-6;
            if (stopping ? (below || tooWide) : (below && !lines.isEmpty())) {
                stopped = true;
                stoppedAt = line.textStart() + line.textLength();
                break;
            }
            line.setPosition(QPointF(0, top));
            y = top + line.height();
            linesHeight = top + line.ascent() + line.descent();
            const double shownWidth = hasInk(paragraph, line) ? lineWidth - trailingSpacing : lineWidth;
            widest = std::max(widest, shownWidth);
            if (tooWide)
                block.fits = false;
            lines.append({{}, shownWidth});
            ++kept;
        }
        layout.endLayout();
        // Where the given text ends inside this paragraph, the lines up to the one that ended the layout
        // are only those of the whole text when that line ended before the given text did.
        if (lastParagraph && textContinues && (!stopped || stoppedAt >= paragraph.size()))
            block.needsMoreText = true;
        if (stopping && stopped) {
            block.fits = false;
            block.size = QSizeF(widest, y);
            block.linesHeight = linesHeight;
            return block;
        }
        // Glyph runs are read once the paragraph is laid out; the runs of the cut lines are left out.
        for (int index = 0; index < kept; ++index)
            lines[lines.size() - kept + index].runs = layout.lineAt(index).glyphRuns();
        if (stopped || lastParagraph)
            break;
        start = end + 1;
    }
    const double factor = horizontalFactor(alignment);
    for (Line& line : lines) {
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
    block.linesHeight = linesHeight;
    return block;
}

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
    painter.setTransform(placement, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPainterPath& glyph : glyphs)
        painter.drawPath(glyph);
    painter.restore();
}

} // namespace RenderText
