#pragma once

#include "Models/EnumSupport.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

// ---- Colour, geometry and media values ----

// One colour in sRGB; components are 0...1 by use only and are never clamped.
struct RGBAColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const RGBAColor&) const = default;

    // Colour from a hex text ("#e0a134", "fff"); alpha is always the argument.
    static RGBAColor fromHex(const QString& hex, double alpha = 1);
    // Colour from an interface colour as the colour pickers deliver it; opaque white if not sRGB-expressible.
    static RGBAColor fromColor(const QColor& color);
    // The interface colour for drawing: sRGB components and alpha passed unchanged.
    QColor displayColor() const;

    static RGBAColor nearWhite();
    static RGBAColor amber();
    static RGBAColor warmAmber();
    static RGBAColor darkCanvas();
    static RGBAColor deeperCanvas();
    static RGBAColor charcoal();
};
size_t qHash(const RGBAColor& color, size_t seed = 0) noexcept;

struct CanvasSize
{
    double width = 1920;
    double height = 1080;

    bool operator==(const CanvasSize&) const = default;
};

// Rectangle on the canvas in canvas units, y growing downwards.
struct CanvasFrame
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const CanvasFrame&) const = default;

    double midX() const { return x + width * 0.5; }
    double midY() const { return y + height * 0.5; }
    // Moved by (dx, dy); no clamping.
    CanvasFrame offsetBy(double dx, double dy) const;
    // Resized by (dw, dh), never below 80 x 48.
    CanvasFrame resizedBy(double dw, double dh) const;
};

// An embedded file: dataUrl is "data:<mime>;base64,<bytes>" (or a file URL / path the loader accepts).
struct SlideMedia
{
    QString dataUrl;
    QString name;
    QString mimeType;

    bool operator==(const SlideMedia&) const = default;
};

// ---- Enumerations ----

enum class SlideBackgroundKind { solid, gradient, image, video };
enum class GradientDirection { vertical, horizontal, diagonal, radialHint };
enum class SlideElementKind { text, scriptureText, songLyricText, image, shape, lowerThird };
enum class TextFontWeight { regular, medium, semibold, bold, heavy };
enum class TextAlignmentValue { left, center, right };
enum class ShapeKind { rectangle, capsule, line };

QString rawValue(SlideBackgroundKind value);
QString rawValue(GradientDirection value);
QString rawValue(SlideElementKind value);
QString rawValue(TextFontWeight value);
QString rawValue(TextAlignmentValue value);
QString rawValue(ShapeKind value);

template <> QList<SlideBackgroundKind> allCases<SlideBackgroundKind>();
template <> QList<GradientDirection> allCases<GradientDirection>();
template <> QList<SlideElementKind> allCases<SlideElementKind>();
template <> QList<TextFontWeight> allCases<TextFontWeight>();
template <> QList<TextAlignmentValue> allCases<TextAlignmentValue>();
template <> QList<ShapeKind> allCases<ShapeKind>();

QString title(GradientDirection value);
QString title(TextFontWeight value);

// Conversions to the interface toolkit.
QFont::Weight fontWeight(TextFontWeight value);
Qt::Alignment textAlignment(TextAlignmentValue value);

// ---- Slide design ----

struct GradientBackground
{
    RGBAColor startColor;
    RGBAColor endColor;
    GradientDirection direction = GradientDirection::vertical;

    bool operator==(const GradientBackground&) const = default;
};

struct VideoBackground
{
    QString name;
    std::optional<QString> dataUrl;

    bool operator==(const VideoBackground&) const = default;
};

struct SlideBackground
{
    SlideBackgroundKind kind = SlideBackgroundKind::solid;
    RGBAColor solidColor;
    std::optional<GradientBackground> gradient;
    std::optional<SlideMedia> image;
    std::optional<VideoBackground> video;
    double blurAmount = 0;
    double dimAmount = 0;

    bool operator==(const SlideBackground&) const = default;

    static SlideBackground defaultDark();
    static SlideBackground minimalDark();
};

struct TextShadow
{
    RGBAColor color;
    double radius = 0;
    double x = 0;
    double y = 0;

    bool operator==(const TextShadow&) const = default;

    static TextShadow soft();
};

struct TextOutline
{
    RGBAColor color;
    double width = 0;

    bool operator==(const TextOutline&) const = default;
};

struct TextElementProperties
{
    QString text;
    QString fontFamily;
    double fontSize = 0;
    TextFontWeight weight = TextFontWeight::regular;
    RGBAColor textColor;
    TextAlignmentValue alignment = TextAlignmentValue::center;
    double lineHeight = 1;
    double characterSpacing = 0;
    bool uppercase = false;
    std::optional<TextShadow> shadow;
    std::optional<TextOutline> outline;
    std::optional<RGBAColor> backgroundFill;
    double padding = 0;

    bool operator==(const TextElementProperties&) const = default;

    // The text as shown: upper-cased (locale-independent) when uppercase is set.
    QString displayText() const;

    static TextElementProperties lyric(const QString& text);
};

struct ShapeProperties
{
    ShapeKind kind = ShapeKind::rectangle;
    RGBAColor fill;
    std::optional<RGBAColor> stroke;
    double strokeWidth = 0;
    double cornerRadius = 0;

    bool operator==(const ShapeProperties&) const = default;
};

struct LowerThirdProperties
{
    QString title;
    QString subtitle;
    RGBAColor fill;
    RGBAColor accent;

    bool operator==(const LowerThirdProperties&) const = default;
};

struct SlideElement
{
    QString id;
    QString name;
    SlideElementKind kind = SlideElementKind::text;
    CanvasFrame frame;
    double rotation = 0;
    double opacity = 1;
    bool locked = false;
    bool visible = true;
    qint64 zIndex = 0;
    std::optional<TextElementProperties> text;
    std::optional<SlideMedia> image;
    std::optional<ShapeProperties> shape;
    std::optional<LowerThirdProperties> lowerThird;

    bool operator==(const SlideElement&) const = default;
};

struct SlideDesign
{
    CanvasSize canvasSize;
    SlideBackground background;
    QList<SlideElement> elements;
    std::optional<QString> themeId;
    bool safeAreaEnabled = true;

    bool operator==(const SlideDesign&) const = default;

    // The default design of a slide: one lyric element (new id on every call) on defaultDark.
    static SlideDesign centeredLyric(const QString& text, const std::optional<QString>& themeId);
};

// A hex colour text as both hex readers see it: the text trimmed to letters, marks and digits at
// both ends, scanned as a hexadecimal number from its start, and its count of characters.
struct HexColorText
{
    quint64 value = 0;
    qsizetype characterCount = 0;
};
HexColorText scanHexColorText(const QString& text);

// A new UUID in its 36-character upper-case text form.
QString newUUIDString();
