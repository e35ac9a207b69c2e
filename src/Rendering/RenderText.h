#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

class QColor;
class QPainter;

// Text of the renderer laid out once in canvas units and drawn as glyph outlines, so that a slide
// wraps the same at every scale and on every device resolution.
namespace RenderText {

// Where a line of the given alignment sits in the width left over: 0 left, 0.5 centre, 1 right.
double horizontalFactor(Qt::Alignment alignment);

// Laid-out text is kept by everything that decides its outlines, so a redraw of unchanged text
// skips shaping and glyph loading; large glyphs are not cached by the raster engine.
template <class Key, class Value>
class LayoutCache
{
public:
    const Value* find(const Key& key) const
    {
        const auto found = m_entries.constFind(key);
        return found == m_entries.constEnd() ? nullptr : &found.value();
    }
    const Value& insert(const Key& key, Value value)
    {
        if (m_entries.size() >= 512)
            m_entries.clear();
        return m_entries.insert(key, std::move(value)).value();
    }

private:
    QHash<Key, Value> m_entries;
};

// The family at a fractional pixel size (canvas units), unhinted so that outlines scale evenly.
QFont font(const QString& family, double pixelSize, QFont::Weight weight);

struct Block
{
    QList<QGlyphRun> glyphs; // positioned in the block, origin at its top-left corner
    QSizeF size;             // widest line by the sum of line heights and spacings
    // From the first line's top to the last line's descent: the last line's leading lies below the
    // text and does not count when the lines are centred.
    double linesHeight = 0;
    bool fits = true; // no line wider than the width asked for
    // The given text ended where the rest of the text could still change what shows.
    bool needsMoreText = false;
};

// What happens to lines that would end below maxHeight: cut leaves them out (the first line always
// stays); stop ends the layout at the first of them, or at the first line wider than width, as the
// text does not fit (such a block holds no glyphs).
enum class Overflow { cut, stop };

// Paragraphs split at line feeds, wrapped at word boundaries to width (no wrapping when width <= 0),
// each line aligned inside the block width; lineSpacing is added between lines and the font's letter
// spacing only between characters. breakWords also breaks words wider than a line; lines past
// maxHeight (when >= 0) are treated by overflow. textContinues says that text is only the start of a
// longer text: the layout then only works as far as the box, and asks for more when it must see on.
Block layout(const QString& text, const QFont& font, double width, Qt::Alignment alignment,
             double lineSpacing, bool breakWords = false, double maxHeight = -1,
             Overflow overflow = Overflow::cut, bool textContinues = false);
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
