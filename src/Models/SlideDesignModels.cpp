/*
 * Turns hex texts and Qt colours into RGBAColor values, maps the design enums to stored texts,
 * titles and Qt settings, and builds the ready-made backgrounds and lyric design. A hex text is
 * trimmed, then scanned for its value and counted for its length, and the length decides how the
 * value is split into channels. The presets build on one another: centeredLyric combines
 * defaultDark with a lyric element, whose text style uses nearWhite and the soft shadow. Functions
 * return new values and keep no state between calls, though newUUIDString gives a different result
 * each time.
 */
#include "Models/SlideDesignModels.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

// Marks count as well as letters and numbers, so trimming does not strip a combining accent from
// the end of a word.
bool isAlphanumeric(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Trims non-alphanumeric code points at both ends, working on whole code points so that
// surrogate pairs are never split.
QString trimmedToAlphanumerics(const QString& text)
{
    // Only the ends are cut: "#f4f1ea" becomes "f4f1ea", while punctuation between two letters
    // stays. Text without a single alphanumeric runs first up to last and comes out empty.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isAlphanumeric(codePoints[first]))
        ++first;
    while (last > first && !isAlphanumeric(codePoints[last - 1]))
        --last;
    const QList<uint> kept = codePoints.mid(first, last - first);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// Gives 0 to 15, or -1 for anything else, which scanHex takes as the end of the number.
int hexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads an optional 0x prefix and the hex digits from the start; no digits read gives 0,
// a value too large for 64 bits saturates.
quint64 scanHex(const QString& text)
{
    qsizetype pos = 0;
    // The prefix is skipped only when a hex digit follows it. A bare "0x" is read as the digit 0
    // and stops at the x.
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')
        && hexDigitValue(text[2]) >= 0)
        pos = 2;
    quint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0)
            break;
        // Up to this limit the top four bits are clear, so the shift loses nothing. Once
        // saturated, the value stays above the limit, so further digits leave it at the maximum.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            value = std::numeric_limits<quint64>::max();
        else
            value = (value << 4) | quint64(digit);
    }
    return value;
}

// Counts characters as a reader sees them, so a letter with a combining accent is one, not two.
qsizetype graphemeCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// +0 and -0 compare equal, so they must hash alike.
double hashable(double value)
{
    return value == 0 ? 0.0 : value;
}

} // namespace

// The count covers the whole trimmed text, not just the digits scanned: "12zz56" gives the value
// 0x12 and the count 6, and a 0x prefix adds two to the count.
HexColorText scanHexColorText(const QString& text)
{
    const QString trimmed = trimmedToAlphanumerics(text);
    return {scanHex(trimmed), graphemeCount(trimmed)};
}

// Any length other than 3 or 6 gives black with the requested alpha; there is no error result.
// "0xe0a134" counts as 8 characters and so ends up black too.
RGBAColor RGBAColor::fromHex(const QString& hex, double alpha)
{
    const auto [value, characterCount] = scanHexColorText(hex);
    RGBAColor color{0, 0, 0, alpha};
    switch (characterCount) {
    case 6:
        // Six characters hold at most 24 bits, so red needs no mask. For "#e0a134" the channels
        // are 224, 161 and 52, giving about 0.878, 0.631 and 0.204.
        color.red = double(value >> 16) / 255.0;
        color.green = double((value >> 8) & 255) / 255.0;
        color.blue = double(value & 255) / 255.0;
        break;
    case 3:
        // Multiplying by 17 doubles a hex digit, as 0xa * 17 = 0xaa. "#fa3" therefore gives 255,
        // 170 and 51, the same as "#ffaa33".
        color.red = double((value >> 8) * 17) / 255.0;
        color.green = double(((value >> 4) & 15) * 17) / 255.0;
        color.blue = double((value & 15) * 17) / 255.0;
        break;
    default:
        break;
    }
    return color;
}

// An invalid colour becomes opaque white, whether it arrives invalid or turns so in the
// conversion.
RGBAColor RGBAColor::fromColor(const QColor& color)
{
    if (!color.isValid())
        return {1, 1, 1, 1};
    // Extended sRGB keeps components outside 0...1; every other model is converted to sRGB.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!rgb.isValid())
        return {1, 1, 1, 1};
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor RGBAColor::displayColor() const
{
    // Qt turns a colour with an opacity outside 0...1 into an invalid colour (drawn black),
    // so only the opacity is held to its range; the colour components pass unchanged.
    return QColor::fromRgbF(float(red), float(green), float(blue), float(std::clamp(alpha, 0.0, 1.0)));
}

RGBAColor RGBAColor::nearWhite() { return fromHex(QStringLiteral("#f4f1ea")); }
RGBAColor RGBAColor::amber() { return fromHex(QStringLiteral("#e0a134")); }
RGBAColor RGBAColor::warmAmber() { return fromHex(QStringLiteral("#c9872a")); }
RGBAColor RGBAColor::darkCanvas() { return fromHex(QStringLiteral("#090b10")); }
RGBAColor RGBAColor::deeperCanvas() { return fromHex(QStringLiteral("#05070b")); }
RGBAColor RGBAColor::charcoal() { return fromHex(QStringLiteral("#161b22")); }

// Each component goes through hashable, so a new component must do the same to keep equal colours
// in the same bucket.
size_t qHash(const RGBAColor& color, size_t seed) noexcept
{
    return qHashMulti(seed, hashable(color.red), hashable(color.green), hashable(color.blue),
                      hashable(color.alpha));
}

// Moves a copy and leaves the size alone. The position is not limited, so the result may lie
// outside the canvas.
CanvasFrame CanvasFrame::offsetBy(double dx, double dy) const
{
    return {x + dx, y + dy, width, height};
}

// The top left corner stays put and the size stops at 80 by 48: a width of 100 changed by -50
// gives 80. The minimum also applies to a zero change, so a 60 wide frame grows to 80.
CanvasFrame CanvasFrame::resizedBy(double dw, double dh) const
{
    return {x, y, std::max(width + dw, 80.0), std::max(height + dh, 48.0)};
}

// This and the rawValue functions below supply the texts stored in JSON, where an unknown text is
// a decoding error. Keep them fixed even when a display title changes.
QString rawValue(SlideBackgroundKind value)
{
    switch (value) {
    case SlideBackgroundKind::solid: return QStringLiteral("solid");
    case SlideBackgroundKind::gradient: return QStringLiteral("gradient");
    case SlideBackgroundKind::image: return QStringLiteral("image");
    case SlideBackgroundKind::video: return QStringLiteral("video");
    }
    return {};
}

QString rawValue(GradientDirection value)
{
    switch (value) {
    case GradientDirection::vertical: return QStringLiteral("vertical");
    case GradientDirection::horizontal: return QStringLiteral("horizontal");
    case GradientDirection::diagonal: return QStringLiteral("diagonal");
    case GradientDirection::radialHint: return QStringLiteral("radialHint");
    }
    return {};
}

QString rawValue(SlideElementKind value)
{
    switch (value) {
    case SlideElementKind::text: return QStringLiteral("text");
    case SlideElementKind::scriptureText: return QStringLiteral("scriptureText");
    case SlideElementKind::songLyricText: return QStringLiteral("songLyricText");
    case SlideElementKind::image: return QStringLiteral("image");
    case SlideElementKind::shape: return QStringLiteral("shape");
    case SlideElementKind::lowerThird: return QStringLiteral("lowerThird");
    }
    return {};
}

QString rawValue(TextFontWeight value)
{
    switch (value) {
    case TextFontWeight::regular: return QStringLiteral("regular");
    case TextFontWeight::medium: return QStringLiteral("medium");
    case TextFontWeight::semibold: return QStringLiteral("semibold");
    case TextFontWeight::bold: return QStringLiteral("bold");
    case TextFontWeight::heavy: return QStringLiteral("heavy");
    }
    return {};
}

QString rawValue(TextAlignmentValue value)
{
    switch (value) {
    case TextAlignmentValue::left: return QStringLiteral("left");
    case TextAlignmentValue::center: return QStringLiteral("center");
    case TextAlignmentValue::right: return QStringLiteral("right");
    }
    return {};
}

QString rawValue(ShapeKind value)
{
    switch (value) {
    case ShapeKind::rectangle: return QStringLiteral("rectangle");
    case ShapeKind::capsule: return QStringLiteral("capsule");
    case ShapeKind::line: return QStringLiteral("line");
    }
    return {};
}

// Each allCases list repeats its enum by hand, and a case left out here still compiles.
template <> QList<SlideBackgroundKind> allCases<SlideBackgroundKind>()
{
    using enum SlideBackgroundKind;
    return {solid, gradient, image, video};
}

template <> QList<GradientDirection> allCases<GradientDirection>()
{
    using enum GradientDirection;
    return {vertical, horizontal, diagonal, radialHint};
}

template <> QList<SlideElementKind> allCases<SlideElementKind>()
{
    using enum SlideElementKind;
    return {text, scriptureText, songLyricText, image, shape, lowerThird};
}

template <> QList<TextFontWeight> allCases<TextFontWeight>()
{
    using enum TextFontWeight;
    return {regular, medium, semibold, bold, heavy};
}

template <> QList<TextAlignmentValue> allCases<TextAlignmentValue>()
{
    using enum TextAlignmentValue;
    return {left, center, right};
}

template <> QList<ShapeKind> allCases<ShapeKind>()
{
    using enum ShapeKind;
    return {rectangle, capsule, line};
}

// Titles are for display and may differ from the stored text: radialHint is shown as "Soft
// Center".
QString title(GradientDirection value)
{
    switch (value) {
    case GradientDirection::vertical: return QStringLiteral("Vertical");
    case GradientDirection::horizontal: return QStringLiteral("Horizontal");
    case GradientDirection::diagonal: return QStringLiteral("Diagonal");
    case GradientDirection::radialHint: return QStringLiteral("Soft Center");
    }
    return {};
}

QString title(TextFontWeight value)
{
    switch (value) {
    case TextFontWeight::regular: return QStringLiteral("Regular");
    case TextFontWeight::medium: return QStringLiteral("Medium");
    case TextFontWeight::semibold: return QStringLiteral("Semibold");
    case TextFontWeight::bold: return QStringLiteral("Bold");
    case TextFontWeight::heavy: return QStringLiteral("Heavy");
    }
    return {};
}

// Qt has no weights named semibold or heavy, so these map to DemiBold (600) and ExtraBold (800). A
// value outside the enum falls back to Normal.
QFont::Weight fontWeight(TextFontWeight value)
{
    switch (value) {
    case TextFontWeight::regular: return QFont::Normal;
    case TextFontWeight::medium: return QFont::Medium;
    case TextFontWeight::semibold: return QFont::DemiBold;
    case TextFontWeight::bold: return QFont::Bold;
    case TextFontWeight::heavy: return QFont::ExtraBold;
    }
    return QFont::Normal;
}

// Sets the horizontal part only. Leading and trailing share their flags with left and right, which
// Qt swaps for right-to-left layouts unless AlignAbsolute is added.
Qt::Alignment textAlignment(TextAlignmentValue value)
{
    switch (value) {
    case TextAlignmentValue::left: return Qt::AlignLeading;
    case TextAlignmentValue::center: return Qt::AlignHCenter;
    case TextAlignmentValue::right: return Qt::AlignTrailing;
    }
    return Qt::AlignHCenter;
}

// The values are matched to fields by position, so reordering the struct's fields changes their
// meaning here. A plain dark colour is filled in beside the diagonal gradient, although the kind
// selects the gradient.
SlideBackground SlideBackground::defaultDark()
{
    return {SlideBackgroundKind::gradient,
            RGBAColor::darkCanvas(),
            GradientBackground{RGBAColor::fromHex(QStringLiteral("#05070b")),
                               RGBAColor::fromHex(QStringLiteral("#172033")), GradientDirection::diagonal},
            std::nullopt,
            std::nullopt,
            0,
            0.18};
}

SlideBackground SlideBackground::minimalDark()
{
    return {SlideBackgroundKind::solid, RGBAColor::deeperCanvas(), std::nullopt, std::nullopt, std::nullopt, 0, 0};
}

TextShadow TextShadow::soft()
{
    return {RGBAColor{0, 0, 0, 0.55}, 18, 0, 8};
}

// The stored text keeps its case, so switching uppercase off brings the typed form back. The
// result can be longer than the text, as "ß" becomes "SS"; do not use positions in one for the
// other.
QString TextElementProperties::displayText() const
{
    return uppercase ? text.toUpper() : text;
}

TextElementProperties TextElementProperties::lyric(const QString& text)
{
    return {text,
            QStringLiteral("Avenir Next"),
            78,
            TextFontWeight::semibold,
            RGBAColor::nearWhite(),
            TextAlignmentValue::center,
            1.12,
            0,
            false,
            TextShadow::soft(),
            std::nullopt,
            std::nullopt,
            18};
}

// Each call creates a new element id, so two designs built from the same text do not share one.
// The themeId is stored as given and does not affect the look chosen here.
SlideDesign SlideDesign::centeredLyric(const QString& text, const std::optional<QString>& themeId)
{
    SlideElement lyric{newUUIDString(),
                       QStringLiteral("Lyric"),
                       SlideElementKind::songLyricText,
                       CanvasFrame{220, 340, 1480, 360},
                       0,
                       1,
                       false,
                       true,
                       10,
                       TextElementProperties::lyric(text),
                       std::nullopt,
                       std::nullopt,
                       std::nullopt};
    return {CanvasSize{1920, 1080}, SlideBackground::defaultDark(), {lyric}, themeId, true};
}

// Gives 36 characters, hyphens included, in upper case. QString comparison is case-sensitive, so a
// lower-case copy of an id does not match it.
QString newUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
