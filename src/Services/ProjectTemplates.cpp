/*
 * Turns plain texts into finished slide designs on a 1920 by 1080 canvas. design() selects one
 * private builder by template id; the builder makes its background and its text or shape elements
 * with the small helpers and hands both to makeDesign(). slide() wraps such a design together with
 * the same texts in a new slide. Nothing is kept between calls except the constant template list.
 * The ids are plain strings repeated in templates(), defaultTemplate(), design() and the builders'
 * theme ids, so a renamed or added template has to be changed in all of these places.
 */
#include "Services/ProjectTemplates.h"

namespace {

using enum SlideElementKind;
using enum TextFontWeight;
using enum TextAlignmentValue;

// The text must be a zero-terminated UTF-16 literal such as u"#05070b", because fromUtf16() gets
// no length and reads up to the terminator.
RGBAColor hex(const char16_t* text)
{
    return RGBAColor::fromHex(QString::fromUtf16(text));
}

// Makes a text element with a new id on every call, so two designs from the same template never
// share element ids. Besides placing the element in the stack, z affects the slide's plain text:
// ProjectNormalizer::compatibilityBody() reads the visible, non-blank text with the lowest zIndex.
SlideElement textElement(const QString& name, SlideElementKind kind, const QString& text, CanvasFrame frame,
                         double size, TextFontWeight weight, RGBAColor color, TextAlignmentValue alignment,
                         std::optional<TextShadow> shadow, qint64 z)
{
    // Values are matched to fields by position. If the fields of the struct are reordered,
    // neighbours of convertible types, such as the numbers here, can swap meaning without a
    // compile error.
    TextElementProperties properties{text,
                                     QStringLiteral("Avenir Next"),
                                     size,
                                     weight,
                                     color,
                                     alignment,
                                     1.12,
                                     0,
                                     false,
                                     shadow,
                                     std::nullopt,
                                     std::nullopt,
                                     18};
    // The first optional slot carries the text payload and the other three stay empty, which is
    // what makes this a text element together with its kind.
    return {newUUIDString(), name,         kind,         frame,       0,           1, false, true, z,
            properties,      std::nullopt, std::nullopt, std::nullopt};
}

// The counterpart of textElement() for drawn shapes: the text slot is empty and the third optional
// slot carries the shape. Having no text, such an element is passed over when the normalizer looks
// for the slide's plain body, however low its z is.
SlideElement shapeElement(const QString& name, ShapeKind shapeKind, RGBAColor fill, double cornerRadius,
                          CanvasFrame frame, double opacity, qint64 z)
{
    // The third value is the enumerator of SlideElementKind brought in by the using declaration
    // above; the kind of outline is the separate shapeKind inside the payload.
    return {newUUIDString(),
            name,
            shape,
            frame,
            0,
            opacity,
            false,
            true,
            z,
            std::nullopt,
            std::nullopt,
            ShapeProperties{shapeKind, fill, std::nullopt, 0, cornerRadius},
            std::nullopt};
}

// A short bar centred on the canvas: it starts at 760 and is 400 wide, so its middle is 760 + 200
// = 960, half of 1920. The radius of 4 is half the height of 8, which rounds the ends fully.
// Callers choose only the height on the slide and the stacking place.
SlideElement accentLine(double y, qint64 z)
{
    return shapeElement(QStringLiteral("Amber Accent"), ShapeKind::capsule, RGBAColor::amber(), 4,
                        CanvasFrame{760, y, 400, 8}, 0.92, z);
}

// The solid colour is stored beside the gradient although the kind selects the gradient, so the
// background still has a plain colour if its kind is changed later.
SlideBackground gradientBackground(RGBAColor solid, RGBAColor start, RGBAColor end, GradientDirection direction,
                                   double dim)
{
    return {SlideBackgroundKind::gradient,
            solid,
            GradientBackground{start, end, direction},
            std::nullopt,
            std::nullopt,
            0,
            dim};
}

// With no gradient and no dimming, the colour given is the whole background.
SlideBackground solidBackground(RGBAColor solid)
{
    return {SlideBackgroundKind::solid, solid, std::nullopt, std::nullopt, std::nullopt, 0, 0};
}

// Background and elements come in by value and are moved on, so a builder can pass temporaries
// without a further copy. The theme id each builder passes is its own template id, which lets a
// finished design tell which template it came from.
SlideDesign makeDesign(const QString& themeId, SlideBackground background, QList<SlideElement> elements)
{
    return {CanvasSize{1920, 1080}, std::move(background), std::move(elements), themeId, true};
}

// The title is accepted but not drawn; it remains only in the slide's own title field. The lyric
// frame spans 318 to 748, so the accent line at 800 stays clear below it.
SlideDesign centerLyric(const QString& /*title*/, const QString& body)
{
    return makeDesign(QStringLiteral("centerLyric"),
                      gradientBackground(RGBAColor::darkCanvas(), hex(u"#05070b"), hex(u"#182235"),
                                         GradientDirection::diagonal, 0.08),
                      {textElement(QStringLiteral("Lyric"), songLyricText, body, {220, 318, 1480, 430}, 82,
                                   semibold, RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       accentLine(800, 2)});
}

// The order in the list is not the stacking order: the wash comes second but has z 1 against the
// lyric's 10. It runs from 574 to 574 + 506 = 1080, the bottom edge of the canvas, and the lyric
// frame from 610 to 900 lies wholly inside it.
SlideDesign lowerLyric(const QString& /*title*/, const QString& body)
{
    return makeDesign(QStringLiteral("lowerLyric"),
                      gradientBackground(RGBAColor::charcoal(), hex(u"#081019"), hex(u"#111723"),
                                         GradientDirection::vertical, 0.2),
                      {textElement(QStringLiteral("Lyric"), songLyricText, body, {180, 610, 1560, 290}, 72, bold,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       shapeElement(QStringLiteral("Bottom Wash"), ShapeKind::rectangle, RGBAColor{0, 0, 0, 0.45},
                                    0, {0, 574, 1920, 506}, 0.66, 1)});
}

// The title serves as the reference line above the passage. The three frames share the left edge
// 180 and follow each other without overlap: 122 to 242, 282 to 842 and 908 to 988. Only an absent
// footer is replaced by the default label; a footer that is present but empty stays empty.
SlideDesign scriptureReading(const QString& title, const QString& body, const std::optional<QString>& footer)
{
    return makeDesign(QStringLiteral("scriptureReading"), solidBackground(hex(u"#10151f")),
                      {textElement(QStringLiteral("Reference"), text, title, {180, 122, 1560, 120}, 52, bold,
                                   RGBAColor::amber(), left, TextShadow::soft(), 10),
                       textElement(QStringLiteral("Scripture"), scriptureText, body, {180, 282, 1450, 560}, 56,
                                   medium, RGBAColor::nearWhite(), left, TextShadow::soft(), 11),
                       textElement(QStringLiteral("Footer"), text, footer.value_or(QStringLiteral("Scripture")),
                                   {180, 908, 760, 80}, 28, medium, hex(u"#aeb7c5"), left, TextShadow::soft(),
                                   12)});
}

// The body is drawn as the subtitle. Title, subtitle and accent line are stacked at 326 to 481,
// 510 to 630 and 688 to 696, so a taller frame for one needs the ones below it moved too.
SlideDesign sermonTitle(const QString& title, const QString& body)
{
    return makeDesign(QStringLiteral("sermonTitle"),
                      gradientBackground(RGBAColor::charcoal(), hex(u"#16120d"), hex(u"#0b111b"),
                                         GradientDirection::diagonal, 0.08),
                      {textElement(QStringLiteral("Title"), text, title, {180, 326, 1560, 155}, 92, heavy,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       textElement(QStringLiteral("Subtitle"), text, body, {260, 510, 1400, 120}, 42, medium,
                                   hex(u"#d5c4a3"), center, TextShadow::soft(), 11),
                       accentLine(688, 3)});
}

// Built like sermonTitle(), with the body as subtitle and the accent line last, but with larger
// type and other colours. Both text frames are centred on 960, for example 200 + 1520 / 2.
SlideDesign welcome(const QString& title, const QString& body)
{
    return makeDesign(QStringLiteral("welcome"),
                      gradientBackground(hex(u"#121417"), hex(u"#111723"), hex(u"#2b2114"),
                                         GradientDirection::radialHint, 0.04),
                      {textElement(QStringLiteral("Title"), text, title, {200, 300, 1520, 165}, 104, heavy,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       textElement(QStringLiteral("Subtitle"), text, body, {320, 500, 1280, 110}, 44, medium,
                                   hex(u"#efe0c4"), center, TextShadow::soft(), 11),
                       accentLine(660, 3)});
}

// The one design here on a light background, hence the dark text colours and no shadows. The block
// fills the left edge over the full height up to 135, and the texts start at 245 and 250 to keep
// clear of it. As in scriptureReading(), the default label appears only when the footer is absent,
// not when it is empty.
SlideDesign announcement(const QString& title, const QString& body, const std::optional<QString>& footer)
{
    return makeDesign(QStringLiteral("announcement"), solidBackground(hex(u"#f0eee8")),
                      {shapeElement(QStringLiteral("Accent Block"), ShapeKind::rectangle, RGBAColor::warmAmber(), 0,
                                    {0, 0, 135, 1080}, 1, 1),
                       textElement(QStringLiteral("Title"), text, title, {245, 215, 1320, 150}, 76, heavy,
                                   hex(u"#181b20"), left, std::nullopt, 10),
                       textElement(QStringLiteral("Body"), text, body, {250, 405, 1240, 340}, 54, medium,
                                   hex(u"#303640"), left, std::nullopt, 11),
                       textElement(QStringLiteral("Footer"), text, footer.value_or(QStringLiteral("Announcement")),
                                   {250, 840, 900, 80}, 30, semibold, hex(u"#88601f"), left, std::nullopt, 12)});
}

// Two centred texts without an accent line; the title ends at 468 and the body starts at 500.
SlideDesign closing(const QString& title, const QString& body)
{
    return makeDesign(QStringLiteral("closing"),
                      gradientBackground(RGBAColor::darkCanvas(), hex(u"#05070b"), hex(u"#0e1a16"),
                                         GradientDirection::vertical, 0.04),
                      {textElement(QStringLiteral("Title"), text, title, {260, 328, 1400, 140}, 88, bold,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       textElement(QStringLiteral("Body"), text, body, {310, 500, 1300, 185}, 54, medium,
                                   hex(u"#cad6ce"), center, TextShadow::soft(), 11)});
}

// The background is the model's own preset rather than colours chosen here, so changing that
// preset changes this design as well. It is also what custom sections get by default.
SlideDesign minimalDark(const QString& title, const QString& body)
{
    return makeDesign(QStringLiteral("minimalDark"), SlideBackground::minimalDark(),
                      {textElement(QStringLiteral("Title"), text, title, {240, 300, 1440, 125}, 72, bold,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10),
                       textElement(QStringLiteral("Body"), text, body, {310, 470, 1300, 250}, 52, medium,
                                   hex(u"#d7dce7"), center, TextShadow::soft(), 11)});
}

// This design has a single text element, so an empty body would leave the slide without words; the
// other lyric designs leave the element empty in that case.
SlideDesign warmAmber(const QString& title, const QString& body)
{
    // Only a body of zero characters falls back to the title; blanks are shown as they are.
    return makeDesign(QStringLiteral("warmAmber"),
                      gradientBackground(hex(u"#25170b"), hex(u"#0b0907"), hex(u"#5a3711"),
                                         GradientDirection::diagonal, 0.08),
                      {textElement(QStringLiteral("Lyric"), songLyricText, body.isEmpty() ? title : body,
                                   {210, 340, 1500, 360}, 78, bold, RGBAColor::nearWhite(), center,
                                   TextShadow::soft(), 10)});
}

// The one builder that uses the image.
SlideDesign imageBackgroundLyric(const QString& /*title*/, const QString& body, const std::optional<SlideMedia>& image)
{
    // The gradient is filled in even when an image follows, so the design is complete without one.
    // The strong dim of 0.48 applies in both cases.
    SlideBackground background = gradientBackground(RGBAColor::darkCanvas(), hex(u"#05070b"), hex(u"#1d2530"),
                                                    GradientDirection::diagonal, 0.48);
    // The kind changes only when there is an image to show; otherwise the slide would be marked as
    // an image background with nothing in it.
    if (image)
        background.kind = SlideBackgroundKind::image;
    // Without an image this just leaves the slot empty. With one, the normalizer can copy it from
    // here to a slide that has no image of its own.
    background.image = image;
    return makeDesign(QStringLiteral("imageBackgroundLyric"), std::move(background),
                      {textElement(QStringLiteral("Lyric"), songLyricText, body, {205, 560, 1510, 290}, 70, bold,
                                   RGBAColor::nearWhite(), center, TextShadow::soft(), 10)});
}

} // namespace

namespace ProjectTemplates {

// The ids must match the strings tested in design(): an entry without a branch there would still
// be offered but drawn as centerLyric.
const QList<SlideTemplate>& templates()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const QList<SlideTemplate> list{
        {QStringLiteral("centerLyric"), QStringLiteral("Center Lyric"),
         QStringLiteral("Large lyric centered with soft shadow")},
        {QStringLiteral("lowerLyric"), QStringLiteral("Lower Lyric"),
         QStringLiteral("Lyric anchored low for motion or camera backgrounds")},
        {QStringLiteral("scriptureReading"), QStringLiteral("Scripture Reading"),
         QStringLiteral("Reference, passage, and small footer label")},
        {QStringLiteral("sermonTitle"), QStringLiteral("Sermon Title"),
         QStringLiteral("Bold title slide with subtitle")},
        {QStringLiteral("welcome"), QStringLiteral("Welcome"), QStringLiteral("Warm gathering opener")},
        {QStringLiteral("announcement"), QStringLiteral("Announcement"),
         QStringLiteral("Title, body, and clear visual hierarchy")},
        {QStringLiteral("closing"), QStringLiteral("Closing"), QStringLiteral("Simple closing blessing or dismissal")},
        {QStringLiteral("minimalDark"), QStringLiteral("Minimal Dark"), QStringLiteral("Clean black room-safe slide")},
        {QStringLiteral("warmAmber"), QStringLiteral("Warm Amber"),
         QStringLiteral("Amber gradient with restrained accents")},
        {QStringLiteral("imageBackgroundLyric"), QStringLiteral("Image Background Lyric"),
         QStringLiteral("Image-ready lyric design with dim overlay")},
    };
    return list;
}

// The normalizer also relies on this when a slide has no elements: a song slide is then filled in
// as centerLyric, a message slide as sermonTitle.
QString defaultTemplate(ServiceItemType type)
{
    // There is no default label, so compilers that check switches over enums can report a section
    // type added without a case.
    switch (type) {
    case ServiceItemType::welcome: return QStringLiteral("welcome");
    case ServiceItemType::song: return QStringLiteral("centerLyric");
    case ServiceItemType::scripture: return QStringLiteral("scriptureReading");
    case ServiceItemType::message: return QStringLiteral("sermonTitle");
    case ServiceItemType::announcement: return QStringLiteral("announcement");
    case ServiceItemType::closing: return QStringLiteral("closing");
    case ServiceItemType::custom: return QStringLiteral("minimalDark");
    }
    // Reached only by a value that matches none of the cases, such as a number cast to the enum.
    return QStringLiteral("minimalDark");
}

// Not every input reaches every design: the footer is drawn by scriptureReading and announcement
// alone, the image by imageBackgroundLyric alone, and the lyric designs mostly ignore the title.
// What a design does not use is dropped here without notice.
SlideDesign design(const QString& templateID, const QString& title, const QString& body,
                   const std::optional<QString>& footer, const std::optional<SlideMedia>& image)
{
    // Exact, case-sensitive ids; anything else, unknown ids included, is drawn as centerLyric.
    if (templateID == u"lowerLyric")
        return lowerLyric(title, body);
    if (templateID == u"scriptureReading")
        return scriptureReading(title, body, footer);
    if (templateID == u"sermonTitle")
        return sermonTitle(title, body);
    if (templateID == u"welcome")
        return welcome(title, body);
    if (templateID == u"announcement")
        return announcement(title, body, footer);
    if (templateID == u"closing")
        return closing(title, body);
    if (templateID == u"minimalDark")
        return minimalDark(title, body);
    if (templateID == u"warmAmber")
        return warmAmber(title, body);
    if (templateID == u"imageBackgroundLyric")
        return imageBackgroundLyric(title, body, image);
    return centerLyric(title, body);
}

// The texts are stored twice, in the slide's own fields and inside the design's elements, and
// changing one later does not change the other. The fields also keep what the design leaves out: a
// centerLyric slide titled "Verse 1" has that title only in its field, and an image given with
// another template than imageBackgroundLyric stays in the slide's image.
Slide slide(const QString& title, const QString& body, qint64 orderIndex, const QString& templateID,
            const std::optional<QString>& footer, const std::optional<SlideMedia>& image)
{
    return {newUUIDString(), title,        body, orderIndex, footer, image, std::nullopt,
            design(templateID, title, body, footer, image)};
}

} // namespace ProjectTemplates
