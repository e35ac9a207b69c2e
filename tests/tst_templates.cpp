/*
 * Checks that the built-in slide templates and starter projects come out exactly as specified,
 * down to frames, colours, z order and wording. Table-driven tests pair a slot that fills rows
 * with a slot that builds one design per row and compares it field by field. The helpers at the
 * top supply fixed input text and blank out generated ids, so two separate builds can be compared
 * with plain equality. Later tests move from single designs to whole slides and then to whole
 * projects, and rebuild each starter slide's design through the same design function the earlier
 * tests pin down.
 */
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"

#include <QtTest>

namespace {

// The three texts differ from one another, so a template that puts the title where the body
// belongs fails the comparison. The line break in the body shows that multi-line text reaches the
// element unchanged.
const QString kTitle = QStringLiteral("The Title");
const QString kBody = QStringLiteral("The body\nsecond line");
const QString kFooter = QStringLiteral("The footer");

// Always passes a footer, so tests about an absent footer, an empty body or another title call
// ProjectTemplates::design directly instead.
SlideDesign build(const QString& templateID, const std::optional<SlideMedia>& image = std::nullopt)
{
    return ProjectTemplates::design(templateID, kTitle, kBody, kFooter, image);
}

// Takes the design by value and edits that copy, so the caller's design keeps its ids. Element ids
// differ on every build, and without this step two builds of one template would never compare
// equal.
SlideDesign withoutIds(SlideDesign design)
{
    for (SlideElement& element : design.elements)
        element.id.clear();
    return design;
}

// Strips everything a fresh build is allowed to change: ids and the build time.
VorlaProject withoutIdentity(VorlaProject project)
{
    project.id.clear();
    // Two calls made one after the other can fall in different milliseconds, so both sides get the
    // same default time before they are compared.
    project.updatedAt = {};
    // Ids sit on four levels: project, service item, slide and design element. Missing one of them
    // would make every comparison of two fresh projects fail, while titles, order indexes and all
    // other fields stay in the comparison.
    for (ServiceItem& item : project.serviceItems) {
        item.id.clear();
        for (Slide& slide : item.slides) {
            slide.id.clear();
            slide.design = withoutIds(slide.design);
        }
    }
    return project;
}

// Accepts only the bare 8-4-4-4-12 form in capitals. Lower-case digits or surrounding braces, as
// QUuid::toString() gives by default, are rejected. The version and variant digits are not
// examined.
bool isUpperCaseUuid(const QString& id)
{
    // Static, so the pattern is compiled once and reused for the many elements, slides and items
    // that are checked.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(id).hasMatch();
}

// Walks items and their slides in service order and returns the first slide with exactly this
// title, or null when there is none. If two slides share a title, the later one cannot be reached
// this way.
const Slide* findSlide(const VorlaProject& project, const QString& title)
{
    for (const ServiceItem& item : project.serviceItems) {
        for (const Slide& slide : item.slides) {
            if (slide.title == title)
                return &slide;
        }
    }
    return nullptr;
}

// Expected colours go through RGBAColor::fromHex, so a colour comparison depends on that parser as
// well as on the template.
RGBAColor hex(const char* text)
{
    return RGBAColor::fromHex(QString::fromLatin1(text));
}

// One service item as starterStructure expects it. The position of a section and of each slide in
// its list doubles as the expected orderIndex, so reordering rows changes what is tested.
struct ExpectedSection
{
    QString title;
    ServiceItemType type;
    // Without a value the item must have no subtitle at all, which is not the same as an empty
    // one.
    std::optional<QString> subtitle;
    // title, body (empty means "any"), footer, template
    QList<std::tuple<QString, QString, std::optional<QString>, QString>> slides;
};

} // namespace


// QtTest runs the private slots as tests, and a slot named like another plus "_data" is run first
// to fill its table. The pairing is by name only, so renaming one slot without the other breaks
// it. The class has no fields, so no test depends on what an earlier one left behind.
class Tst_templates : public QObject
{
    Q_OBJECT
private slots:
    void templateList();
    void defaultTemplate_data();
    void defaultTemplate();

    void commonDesignFields();
    void textElements_data();
    void textElements();
    void shapeElements_data();
    void shapeElements();
    void backgrounds_data();
    void backgrounds();

    void unknownIdsGiveCenterLyric_data();
    void unknownIdsGiveCenterLyric();
    void footerFallback_data();
    void footerFallback();
    void warmAmberFallsBackOnlyOnEmptyBody_data();
    void warmAmberFallsBackOnlyOnEmptyBody();
    void centerLyricIgnoresTitle();
    void imageBackgroundLyric();
    void freshIdsOnEveryBuild();
    void slideBuilder();

    void blankProject();
    void starterStructure_data();
    void starterStructure();
    void startersAreFreshOnEveryCall();
    void scriptureBodies();
    void sundayBodiesAfterNormalizing();
    void demoFooters();
};

// Pins the ids, names, descriptions and order of the list in one comparison. Tests that loop over
// templates() pick up a new entry by themselves, but the tables for text, shapes and backgrounds
// are written by hand and need rows of their own.
void Tst_templates::templateList()
{
    const QList<SlideTemplate> expected{
        {QStringLiteral("centerLyric"), QStringLiteral("Center Lyric"),
         QStringLiteral("Large lyric centered with soft shadow")},
        {QStringLiteral("lowerLyric"), QStringLiteral("Lower Lyric"),
         QStringLiteral("Lyric anchored low for motion or camera backgrounds")},
        {QStringLiteral("scriptureReading"), QStringLiteral("Scripture Reading"),
         QStringLiteral("Reference, passage, and small footer label")},
        {QStringLiteral("sermonTitle"), QStringLiteral("Sermon Title"), QStringLiteral("Bold title slide with subtitle")},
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
    QCOMPARE(ProjectTemplates::templates(), expected);
    // Every listed id builds its own design, not the fallback.
    for (const SlideTemplate& entry : expected)
        QCOMPARE(build(entry.id).themeId, std::optional<QString>(entry.id));
}

// One row per service item type, giving the template id expected for it. A song, for example, gets
// "centerLyric" and a custom item gets "minimalDark".
void Tst_templates::defaultTemplate_data()
{
    QTest::addColumn<ServiceItemType>("type");
    QTest::addColumn<QString>("templateID");
    QTest::newRow("welcome") << ServiceItemType::welcome << QStringLiteral("welcome");
    QTest::newRow("song") << ServiceItemType::song << QStringLiteral("centerLyric");
    QTest::newRow("scripture") << ServiceItemType::scripture << QStringLiteral("scriptureReading");
    QTest::newRow("message") << ServiceItemType::message << QStringLiteral("sermonTitle");
    QTest::newRow("announcement") << ServiceItemType::announcement << QStringLiteral("announcement");
    QTest::newRow("closing") << ServiceItemType::closing << QStringLiteral("closing");
    QTest::newRow("custom") << ServiceItemType::custom << QStringLiteral("minimalDark");
}

void Tst_templates::defaultTemplate()
{
    QFETCH(ServiceItemType, type);
    QFETCH(QString, templateID);
    QCOMPARE(ProjectTemplates::defaultTemplate(type), templateID);
}

// Holds the values that every template shares, so the per-template tables need to list only what
// differs. It loops over templates() and therefore covers new templates automatically.
void Tst_templates::commonDesignFields()
{
    for (const SlideTemplate& entry : ProjectTemplates::templates()) {
        const SlideDesign design = build(entry.id);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the comma inside the braces.
        QCOMPARE(design.canvasSize, (CanvasSize{1920, 1080}));
        QVERIFY(design.safeAreaEnabled);
        // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing when one side is
        // zero. The comparisons with 0.0 in this test are therefore exact.
        QCOMPARE(design.background.blurAmount, 0.0);
        QVERIFY(!design.background.video);
        QVERIFY(!design.background.image);
        QVERIFY(!design.elements.isEmpty());
        for (const SlideElement& element : design.elements) {
            QVERIFY2(isUpperCaseUuid(element.id), qPrintable(element.id));
            QCOMPARE(element.rotation, 0.0);
            QVERIFY(!element.locked);
            QVERIFY(element.visible);
            QVERIFY(!element.image);
            QVERIFY(!element.lowerThird);
            // Requires exactly one of text and shape. With both present this compares true with
            // false, and with neither it compares false with true, so either case fails. The else
            // branch below relies on this when it dereferences the shape.
            QCOMPARE(element.text.has_value(), !element.shape.has_value());
            if (element.text) {
                // Full opacity is a rule for text only. Shapes carry their own values, such as
                // 0.92 or 0.66, which shapeElements checks.
                QCOMPARE(element.opacity, 1.0);
                QCOMPARE(element.text->fontFamily, QStringLiteral("Avenir Next"));
                QCOMPARE(element.text->lineHeight, 1.12);
                QCOMPARE(element.text->characterSpacing, 0.0);
                QVERIFY(!element.text->uppercase);
                QVERIFY(!element.text->outline);
                QVERIFY(!element.text->backgroundFill);
                QCOMPARE(element.text->padding, 18.0);
            } else {
                QCOMPARE(element.kind, SlideElementKind::shape);
                QVERIFY(!element.shape->stroke);
                QCOMPARE(element.shape->strokeWidth, 0.0);
            }
        }
    }
}

// Each row describes one text element by its position in the design's element list. Positions
// count shapes too, which is why the announcement rows start at 1: its "Accent Block" is element
// 0. List position and z are independent, since the accent of "centerLyric" comes second in the
// list yet has z 2, below the lyric's 10.
void Tst_templates::textElements_data()
{
    QTest::addColumn<QString>("templateID");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<SlideElementKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CanvasFrame>("frame");
    QTest::addColumn<double>("size");
    QTest::addColumn<TextFontWeight>("weight");
    QTest::addColumn<RGBAColor>("color");
    QTest::addColumn<TextAlignmentValue>("alignment");
    QTest::addColumn<bool>("softShadow");
    QTest::addColumn<qint64>("z");

    using K = SlideElementKind;
    using W = TextFontWeight;
    using A = TextAlignmentValue;
    const RGBAColor white = RGBAColor::nearWhite();
    // The typed parameters do real work here. QtTest demands that a streamed value has exactly the
    // column's type, so the literal 82 must become a double and 10 a qint64 before they reach the
    // row.
    auto row = [](const char* tag, const char* id, int index, const char* name, K kind, const QString& text,
                  CanvasFrame frame, double size, W weight, RGBAColor color, A alignment, bool soft, qint64 z) {
        QTest::newRow(tag) << QString::fromLatin1(id) << index << QString::fromLatin1(name) << kind << text << frame
                           << size << weight << color << alignment << soft << z;
    };
    // Frames read as x, y, width, height on the 1920 by 1080 canvas. Every row with centred text
    // is also centred as a box: here 220 + 1480 / 2 = 960, half the canvas width. Keep that sum
    // when changing a width.
    row("centerLyric Lyric", "centerLyric", 0, "Lyric", K::songLyricText, kBody, {220, 318, 1480, 430}, 82,
        W::semibold, white, A::center, true, 10);
    row("lowerLyric Lyric", "lowerLyric", 0, "Lyric", K::songLyricText, kBody, {180, 610, 1560, 290}, 72, W::bold,
        white, A::center, true, 10);
    // The reading layout is left aligned, and its three texts share the left edge at 180 instead
    // of being centred.
    row("scripture Reference", "scriptureReading", 0, "Reference", K::text, kTitle, {180, 122, 1560, 120}, 52,
        W::bold, RGBAColor::amber(), A::left, true, 10);
    row("scripture Scripture", "scriptureReading", 1, "Scripture", K::scriptureText, kBody, {180, 282, 1450, 560},
        56, W::medium, white, A::left, true, 11);
    // The text is kFooter because build always hands one over. The label used when no footer is
    // given is covered by footerFallback.
    row("scripture Footer", "scriptureReading", 2, "Footer", K::text, kFooter, {180, 908, 760, 80}, 28, W::medium,
        hex("#aeb7c5"), A::left, true, 12);
    row("sermon Title", "sermonTitle", 0, "Title", K::text, kTitle, {180, 326, 1560, 155}, 92, W::heavy, white,
        A::center, true, 10);
    row("sermon Subtitle", "sermonTitle", 1, "Subtitle", K::text, kBody, {260, 510, 1400, 120}, 42, W::medium,
        hex("#d5c4a3"), A::center, true, 11);
    row("welcome Title", "welcome", 0, "Title", K::text, kTitle, {200, 300, 1520, 165}, 104, W::heavy, white,
        A::center, true, 10);
    row("welcome Subtitle", "welcome", 1, "Subtitle", K::text, kBody, {320, 500, 1280, 110}, 44, W::medium,
        hex("#efe0c4"), A::center, true, 11);
    // The announcement texts are dark and have no shadow, unlike the other rows, because this
    // template has the light background #f0eee8.
    row("announcement Title", "announcement", 1, "Title", K::text, kTitle, {245, 215, 1320, 150}, 76, W::heavy,
        hex("#181b20"), A::left, false, 10);
    row("announcement Body", "announcement", 2, "Body", K::text, kBody, {250, 405, 1240, 340}, 54, W::medium,
        hex("#303640"), A::left, false, 11);
    row("announcement Footer", "announcement", 3, "Footer", K::text, kFooter, {250, 840, 900, 80}, 30, W::semibold,
        hex("#88601f"), A::left, false, 12);
    row("closing Title", "closing", 0, "Title", K::text, kTitle, {260, 328, 1400, 140}, 88, W::bold, white,
        A::center, true, 10);
    row("closing Body", "closing", 1, "Body", K::text, kBody, {310, 500, 1300, 185}, 54, W::medium, hex("#cad6ce"),
        A::center, true, 11);
    row("minimalDark Title", "minimalDark", 0, "Title", K::text, kTitle, {240, 300, 1440, 125}, 72, W::bold, white,
        A::center, true, 10);
    row("minimalDark Body", "minimalDark", 1, "Body", K::text, kBody, {310, 470, 1300, 250}, 52, W::medium,
        hex("#d7dce7"), A::center, true, 11);
    // The body is shown here because kBody is not empty. With an empty body this template shows
    // the title instead, which warmAmberFallsBackOnlyOnEmptyBody covers.
    row("warmAmber Lyric", "warmAmber", 0, "Lyric", K::songLyricText, kBody, {210, 340, 1500, 360}, 78, W::bold,
        white, A::center, true, 10);
    row("imageBackgroundLyric Lyric", "imageBackgroundLyric", 0, "Lyric", K::songLyricText, kBody,
        {205, 560, 1510, 290}, 70, W::bold, white, A::center, true, 10);
}

// Runs once per row. QTEST fetches the column with the given name and compares it with the actual
// value, so the names must match those added in textElements_data.
void Tst_templates::textElements()
{
    QFETCH(QString, templateID);
    QFETCH(int, index);
    const SlideDesign design = build(templateID);
    // Comes before at(), which asserts on an index out of range. A failing QVERIFY returns from
    // the test, so a design with too few elements is reported as a normal failure.
    QVERIFY(index < design.elements.size());
    const SlideElement& element = design.elements.at(index);
    // Guards the dereference on the next line. A row whose index points at a shape stops here.
    QVERIFY(element.text);
    const TextElementProperties& text = *element.text;

    QTEST(element.name, "name");
    QTEST(element.kind, "kind");
    QTEST(text.text, "text");
    QTEST(element.frame, "frame");
    QTEST(text.fontSize, "size");
    QTEST(text.weight, "weight");
    QTEST(text.textColor, "color");
    QTEST(text.alignment, "alignment");
    QFETCH(bool, softShadow);
    // The table stores only a flag, which is turned into the full expected value: either exactly
    // TextShadow::soft() or no shadow at all. An element with any other shadow fails in both
    // cases.
    QCOMPARE(text.shadow, softShadow ? std::optional<TextShadow>(TextShadow::soft()) : std::nullopt);
    QTEST(element.zIndex, "z");
}

// Lists the templates that contain a shape. The template id serves as the row tag, which works
// because none of them has more than one shape.
void Tst_templates::shapeElements_data()
{
    QTest::addColumn<QString>("templateID");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ShapeKind>("shapeKind");
    QTest::addColumn<RGBAColor>("fill");
    QTest::addColumn<double>("cornerRadius");
    QTest::addColumn<CanvasFrame>("frame");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<qint64>("z");

    // As in textElements_data, the parameter types turn integer literals such as a radius of 4 or
    // an opacity of 1 into the double the column requires.
    auto row = [](const char* id, int index, const char* name, ShapeKind kind, RGBAColor fill, double radius,
                  CanvasFrame frame, double opacity, qint64 z) {
        QTest::newRow(id) << QString::fromLatin1(id) << index << QString::fromLatin1(name) << kind << fill << radius
                          << frame << opacity << z;
    };
    // The accent is centred like the text, as 760 + 400 / 2 = 960. Its radius of 4 is half its
    // height of 8, which gives fully rounded ends.
    row("centerLyric", 1, "Amber Accent", ShapeKind::capsule, RGBAColor::amber(), 4, {760, 800, 400, 8}, 0.92, 2);
    // The wash spans the full width and ends at the bottom edge, as 574 + 506 = 1080. It starts
    // above the lyric frame at 610, and its z of 1 keeps it under the lyric's 10. The alpha of the
    // fill and the opacity of the element are separate values and are checked separately.
    row("lowerLyric", 1, "Bottom Wash", ShapeKind::rectangle, RGBAColor{0, 0, 0, 0.45}, 0, {0, 574, 1920, 506}, 0.66,
        1);
    row("sermonTitle", 2, "Amber Accent", ShapeKind::capsule, RGBAColor::amber(), 4, {760, 688, 400, 8}, 0.92, 3);
    row("welcome", 2, "Amber Accent", ShapeKind::capsule, RGBAColor::amber(), 4, {760, 660, 400, 8}, 0.92, 3);
    // The block covers the left 135 units at full height, so it stays clear of the announcement
    // texts, which begin at 245 and 250.
    row("announcement", 0, "Accent Block", ShapeKind::rectangle, RGBAColor::warmAmber(), 0, {0, 0, 135, 1080}, 1, 1);
}

// The kind and the presence of a shape are checked before any shape field is read, because a row
// with a wrong index could land on a text element.
void Tst_templates::shapeElements()
{
    QFETCH(QString, templateID);
    QFETCH(int, index);
    const SlideDesign design = build(templateID);
    QVERIFY(index < design.elements.size());
    const SlideElement& element = design.elements.at(index);
    QCOMPARE(element.kind, SlideElementKind::shape);
    QVERIFY(element.shape);
    QTEST(element.name, "name");
    QTEST(element.shape->kind, "shapeKind");
    QTEST(element.shape->fill, "fill");
    QTEST(element.shape->cornerRadius, "cornerRadius");
    QTEST(element.frame, "frame");
    QTEST(element.opacity, "opacity");
    QTEST(element.zIndex, "z");
}

// Besides the background, each row lists all element names in order. That catches an extra,
// missing or moved element, which the index-based tables alone could miss.
void Tst_templates::backgrounds_data()
{
    QTest::addColumn<QString>("templateID");
    QTest::addColumn<QStringList>("elementNames");
    QTest::addColumn<SlideBackgroundKind>("kind");
    QTest::addColumn<RGBAColor>("solid");
    QTest::addColumn<std::optional<GradientBackground>>("gradient");
    QTest::addColumn<double>("dim");

    using D = GradientDirection;
    // Taking the gradient as an optional parameter lets a row pass std::nullopt, which becomes an
    // empty optional of the column's type before it is streamed.
    auto row = [](const char* id, const QStringList& names, SlideBackgroundKind kind, RGBAColor solid,
                  std::optional<GradientBackground> gradient, double dim) {
        QTest::newRow(id) << QString::fromLatin1(id) << names << kind << solid << gradient << dim;
    };
    auto g = [](const char* start, const char* end, D direction) {
        return std::optional<GradientBackground>(GradientBackground{hex(start), hex(end), direction});
    };
    const auto G = SlideBackgroundKind::gradient;
    const auto S = SlideBackgroundKind::solid;
    const QString lyric = QStringLiteral("Lyric");
    const QString title = QStringLiteral("Title");
    const QString subtitle = QStringLiteral("Subtitle");
    const QString body = QStringLiteral("Body");
    const QString accent = QStringLiteral("Amber Accent");
    const QString footer = QStringLiteral("Footer");

    // The solid colour is expected on gradient backgrounds too. The design stores both, so
    // changing the solid colour of a gradient template also needs a change here.
    row("centerLyric", {lyric, accent}, G, RGBAColor::darkCanvas(), g("#05070b", "#182235", D::diagonal), 0.08);
    row("lowerLyric", {lyric, QStringLiteral("Bottom Wash")}, G, RGBAColor::charcoal(),
        g("#081019", "#111723", D::vertical), 0.2);
    row("scriptureReading", {QStringLiteral("Reference"), QStringLiteral("Scripture"), footer}, S, hex("#10151f"),
        std::nullopt, 0);
    row("sermonTitle", {title, subtitle, accent}, G, RGBAColor::charcoal(), g("#16120d", "#0b111b", D::diagonal),
        0.08);
    row("welcome", {title, subtitle, accent}, G, hex("#121417"), g("#111723", "#2b2114", D::radialHint), 0.04);
    row("announcement", {QStringLiteral("Accent Block"), title, body, footer}, S, hex("#f0eee8"), std::nullopt, 0);
    row("closing", {title, body}, G, RGBAColor::darkCanvas(), g("#05070b", "#0e1a16", D::vertical), 0.04);
    // This row takes its values from SlideBackground::minimalDark(), so it follows that function
    // and holds no numbers of its own.
    const SlideBackground minimal = SlideBackground::minimalDark();
    row("minimalDark", {title, body}, minimal.kind, minimal.solidColor, minimal.gradient, minimal.dimAmount);
    row("warmAmber", {lyric}, G, hex("#25170b"), g("#0b0907", "#5a3711", D::diagonal), 0.08);
    row("imageBackgroundLyric", {lyric}, G, RGBAColor::darkCanvas(), g("#05070b", "#1d2530", D::diagonal), 0.48);
}

void Tst_templates::backgrounds()
{
    QFETCH(QString, templateID);
    QFETCH(QStringList, elementNames);
    const SlideDesign design = build(templateID);
    QStringList names;
    for (const SlideElement& element : design.elements)
        names.append(element.name);
    // Comparing whole lists checks the count and the order in one step, and this order is what the
    // index columns of the other tables refer to.
    QCOMPARE(names, elementNames);
    QTEST(design.background.kind, "kind");
    QTEST(design.background.solidColor, "solid");
    QTEST(design.background.gradient, "gradient");
    QTEST(design.background.dimAmount, "dim");
    // Compares the complete background, including fields that have no column in the table, such as
    // the blur amount.
    if (templateID == u"minimalDark")
        QCOMPARE(design.background, SlideBackground::minimalDark());
}

// Ids are matched exactly. "LowerLyric" differs only in case and " welcome" only by a leading
// blank, yet both are expected to give "centerLyric" and not the template they resemble. The first
// row is the valid id itself, for reference.
void Tst_templates::unknownIdsGiveCenterLyric_data()
{
    QTest::addColumn<QString>("templateID");
    QTest::newRow("centerLyric") << QStringLiteral("centerLyric");
    QTest::newRow("unknown") << QStringLiteral("gospelChoir");
    QTest::newRow("empty") << QString();
    QTest::newRow("other case") << QStringLiteral("LowerLyric");
    QTest::newRow("padded") << QStringLiteral(" welcome");
}

void Tst_templates::unknownIdsGiveCenterLyric()
{
    QFETCH(QString, templateID);
    const SlideDesign design = build(templateID);
    // The design reports the id of the template that was really used, so the unknown id that was
    // asked for does not survive in themeId.
    QCOMPARE(design.themeId, std::optional<QString>(QStringLiteral("centerLyric")));
    QCOMPARE(withoutIds(design), withoutIds(build(QStringLiteral("centerLyric"))));
}

// Separates a footer that is absent from one that is present but empty. For "scriptureReading", no
// footer shows the label "Scripture", while an empty footer stays empty.
void Tst_templates::footerFallback_data()
{
    QTest::addColumn<QString>("templateID");
    QTest::addColumn<std::optional<QString>>("footer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("scripture, absent") << QStringLiteral("scriptureReading") << std::optional<QString>()
                                       << QStringLiteral("Scripture");
    QTest::newRow("scripture, empty") << QStringLiteral("scriptureReading") << std::optional<QString>(QString())
                                      << QString();
    QTest::newRow("scripture, given") << QStringLiteral("scriptureReading")
                                      << std::optional<QString>(QStringLiteral("Psalm 96")) << QStringLiteral("Psalm 96");
    QTest::newRow("announcement, absent") << QStringLiteral("announcement") << std::optional<QString>()
                                          << QStringLiteral("Announcement");
    QTest::newRow("announcement, empty") << QStringLiteral("announcement") << std::optional<QString>(QString())
                                         << QString();
}

void Tst_templates::footerFallback()
{
    QFETCH(QString, templateID);
    QFETCH(std::optional<QString>, footer);
    const SlideDesign design = ProjectTemplates::design(templateID, kTitle, kBody, footer, std::nullopt);
    // Confirms that the last element is the footer before its text is read on the next line.
    // Adding an element after the footer in either template would break this test.
    QCOMPARE(design.elements.constLast().name, QStringLiteral("Footer"));
    QTEST(design.elements.constLast().text->text, "shown");
}

// The fallback depends on the body being empty, not on it being blank. An empty body shows the
// title "Tag", while a single space counts as content and is shown as it is.
void Tst_templates::warmAmberFallsBackOnlyOnEmptyBody_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty body") << QString() << QStringLiteral("Tag");
    QTest::newRow("one blank") << QStringLiteral(" ") << QStringLiteral(" ");
    QTest::newRow("body") << QStringLiteral("Faithful") << QStringLiteral("Faithful");
}

void Tst_templates::warmAmberFallsBackOnlyOnEmptyBody()
{
    QFETCH(QString, body);
    const SlideDesign design =
        ProjectTemplates::design(QStringLiteral("warmAmber"), QStringLiteral("Tag"), body, std::nullopt, std::nullopt);
    QCOMPARE(design.elements.size(), 1);
    QTEST(design.elements.first().text->text, "shown");
}

// With an empty body these three templates show empty text and never borrow the title. This is the
// opposite of "warmAmber", which does fall back to it.
void Tst_templates::centerLyricIgnoresTitle()
{
    for (const char* id : {"centerLyric", "lowerLyric", "imageBackgroundLyric"}) {
        const SlideDesign design = ProjectTemplates::design(QString::fromLatin1(id), QStringLiteral("Verse 1"),
                                                            QString(), std::nullopt, std::nullopt);
        for (const SlideElement& element : design.elements) {
            // Skips the shapes in "centerLyric" and "lowerLyric", which have no text to read.
            if (element.text)
                QCOMPARE(element.text->text, QString());
        }
    }
}

// Handing over an image changes the background kind from gradient to image, while the gradient and
// the dim amount of 0.48 stay as they are without one.
void Tst_templates::imageBackgroundLyric()
{
    const SlideMedia image{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("sky.png"),
                           QStringLiteral("image/png")};
    const SlideDesign plain = build(QStringLiteral("imageBackgroundLyric"));
    QCOMPARE(plain.background.kind, SlideBackgroundKind::gradient);
    QVERIFY(!plain.background.image);
    QCOMPARE(plain.background.dimAmount, 0.48);

    const SlideDesign withImage = build(QStringLiteral("imageBackgroundLyric"), image);
    QCOMPARE(withImage.background.kind, SlideBackgroundKind::image);
    QCOMPARE(withImage.background.image, std::optional<SlideMedia>(image));
    QCOMPARE(withImage.background.gradient, plain.background.gradient);
    QCOMPARE(withImage.background.dimAmount, 0.48);

    // No other design reads the image.
    QCOMPARE(withoutIds(build(QStringLiteral("centerLyric"), image)), withoutIds(build(QStringLiteral("centerLyric"))));
}

// Two builds must agree in everything except ids, and no id may repeat within a build or between
// the two.
void Tst_templates::freshIdsOnEveryBuild()
{
    for (const SlideTemplate& entry : ProjectTemplates::templates()) {
        const SlideDesign first = build(entry.id);
        const SlideDesign second = build(entry.id);
        QCOMPARE(withoutIds(first), withoutIds(second));
        QSet<QString> ids;
        for (const SlideElement& element : first.elements + second.elements)
            ids.insert(element.id);
        // A set drops duplicates, so its size reaches twice the element count only if all ids
        // differ. The announcement design has 4 elements, so 8 ids are expected, and one shared id
        // would leave 7.
        QCOMPARE(ids.size(), first.elements.size() * 2);
    }
}

// The slide keeps the title, body, order index, footer and image it is given and builds its design
// from those same values.
void Tst_templates::slideBuilder()
{
    const SlideMedia image{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("sky.png"),
                           QStringLiteral("image/png")};
    const Slide slide = ProjectTemplates::slide(QStringLiteral("Verse"), QStringLiteral("  Line  "), 4,
                                                QStringLiteral("imageBackgroundLyric"), kFooter, image);
    QVERIFY(isUpperCaseUuid(slide.id));
    QCOMPARE(slide.title, QStringLiteral("Verse"));
    QCOMPARE(slide.body, QStringLiteral("  Line  ")); // kept as given until normalized
    QCOMPARE(slide.orderIndex, 4);
    QCOMPARE(slide.footer, std::optional<QString>(kFooter));
    QCOMPARE(slide.image, std::optional<SlideMedia>(image));
    QVERIFY(!slide.audio);
    // The body's outer blanks must reach the design as well, so neither the slide nor its design
    // trims the text at this stage.
    QCOMPARE(withoutIds(slide.design),
             withoutIds(ProjectTemplates::design(QStringLiteral("imageBackgroundLyric"), QStringLiteral("Verse"),
                                                 QStringLiteral("  Line  "), kFooter, image)));

    // Leaves out the footer and the image, which must then be absent from the slide. The unknown
    // template id still gives a usable slide with the "centerLyric" design.
    const Slide unknown = ProjectTemplates::slide(kTitle, kBody, 0, QStringLiteral("nope"));
    QCOMPARE(unknown.design.themeId, std::optional<QString>(QStringLiteral("centerLyric")));
    QVERIFY(!unknown.footer);
    QVERIFY(!unknown.image);
    QVERIFY(unknown.id != slide.id);
}

void Tst_templates::blankProject()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const VorlaProject project = ProjectTemplates::newBlankProject();
    QVERIFY(isUpperCaseUuid(project.id));
    QCOMPARE(project.name, QStringLiteral("Untitled VorlaDeck"));
    QCOMPARE(project.kind, ProjectKind::blank);
    QCOMPARE(project.schemaVersion, 2);
    QVERIFY(project.serviceItems.isEmpty());
    // The build time must lie between the two clock readings. Both bounds are inclusive because
    // all three moments can fall within the same millisecond.
    QVERIFY(project.updatedAt >= before && project.updatedAt <= QDateTime::currentDateTimeUtc());
    QVERIFY(ProjectTemplates::newBlankProject().id != project.id);
}

// Describes both starter projects slide by slide. The scripture slides have an empty body here,
// which makes starterStructure skip their wording.
void Tst_templates::starterStructure_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("name");
    // The project kind is stored as an int, so the rows and the comparison in starterStructure
    // must both cast it.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<ExpectedSection>>("sections");

    using T = ServiceItemType;
    const auto none = std::nullopt;
    auto s = [](const char* text) { return QString::fromUtf8(text); };
    // A footer of none refers to the slide's own field. The "Connect" slide has no footer there,
    // even though its announcement design still shows the template's default label.
    const QList<ExpectedSection> sunday{
        {s("Welcome"), T::welcome, s("Doors and gathering"),
         {{s("Welcome"), s("We are glad you are here"), none, s("welcome")},
          {s("Connect"), s("Scan the QR code\nor visit the welcome table"), none, s("announcement")}}},
        {s("Worship"), T::song, s("Opening song"),
         {{s("Verse 1"), s("Your light breaks through the morning\nYour mercy wakes the room"), none, s("centerLyric")},
          {s("Chorus"), s("We lift our eyes\nWe lift our song"), none, s("lowerLyric")}}},
        {s("Scripture"), T::scripture, s("Reading"),
         {{s("Psalm 96:1-2"), QString(), s("Psalm 96"), s("scriptureReading")}}},
        {s("Message"), T::message, s("Teaching"), {{s("A People of Hope"), s("Week 3"), none, s("sermonTitle")}}},
        {s("Closing"), T::closing, none,
         {{s("Go In Peace"), s("You are loved\nand sent with purpose"), none, s("closing")}}},
    };
    // The slides of one section may use different templates. The song section goes from
    // "centerLyric" to "lowerLyric" and then to "warmAmber".
    const QList<ExpectedSection> demo{
        {s("Pre-Service"), T::welcome, s("House open"),
         {{s("Welcome"), s("Welcome to Larkmoor Church"), none, s("welcome")},
          {s("Today"), s("Worship\nScripture\nMessage\nPrayer"), s("Service begins at 10:30"), s("announcement")}}},
        {s("Song - Great Is The Morning"), T::song, s("Band"),
         {{s("Verse 1"), s("Great is the morning\nBright with your mercy"), none, s("centerLyric")},
          {s("Chorus"), s("We rise and sing\nYou are faithful"), none, s("lowerLyric")},
          {s("Tag"), s("Faithful forever\nFaithful today"), none, s("warmAmber")}}},
        {s("Scripture Reading"), T::scripture, s("Romans 15"),
         {{s("Romans 15:13"), QString(), s("Romans 15:13"), s("scriptureReading")}}},
        {s("Message"), T::message, s("Series bumper"),
         {{s("Rooted in Hope"), s("Part 2: Patience in the Waiting"), none, s("sermonTitle")},
          {s("Reflection"), s("Where do you need courage this week?"), none, s("minimalDark")}}},
        {s("Announcements"), T::announcement, none,
         {{s("Community Lunch"), s("Today after service\nFellowship Hall"), s("All are welcome"), s("announcement")},
          {s("Serve Team Night"), s("Wednesday 6:30 PM\nDinner provided"), none, s("announcement")}}},
        {s("Dismissal"), T::closing, none, {{s("Blessing"), s("Grace and peace be with you"), none, s("closing")}}},
    };
    QTest::newRow("sunday") << false << s("Sunday Service") << int(ProjectKind::service)
                            << sunday;
    QTest::newRow("demo") << true << s("VorlaDeck Demo Service") << int(ProjectKind::demo)
                          << demo;
}

// Runs once for each starter project and walks the expected and actual lists side by side by
// position.
void Tst_templates::starterStructure()
{
    QFETCH(bool, demo);
    QFETCH(QList<ExpectedSection>, sections);
    const QList<ExpectedSection>& expected = sections;
    const VorlaProject project =
        demo ? ProjectTemplates::demoProject() : ProjectTemplates::newSundayServiceProject();

    QTEST(project.name, "name");
    QTEST(int(project.kind), "kind");
    QCOMPARE(project.schemaVersion, 2);
    QVERIFY(isUpperCaseUuid(project.id));
    // Must come before the loop, because the loop runs over the expected sections and uses the
    // same index on the actual items. The slide count is checked the same way before the inner
    // loop.
    QCOMPARE(project.serviceItems.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ServiceItem& item = project.serviceItems.at(i);
        const ExpectedSection& section = expected.at(i);
        QCOMPARE(item.title, section.title);
        QCOMPARE(item.type, section.type);
        QCOMPARE(item.subtitle, section.subtitle);
        // Order indexes start at 0 and have no gaps, matching the position in the list. The slides
        // within each item follow the same rule.
        QCOMPARE(item.orderIndex, i);
        QVERIFY(isUpperCaseUuid(item.id));
        QCOMPARE(item.slides.size(), section.slides.size());
        for (qsizetype j = 0; j < section.slides.size(); ++j) {
            const Slide& slide = item.slides.at(j);
            const auto& [title, body, footer, templateID] = section.slides.at(j);
            QCOMPARE(slide.title, title);
            // An empty expected body stands for any text, so this check is skipped for the
            // scripture slides.
            if (!body.isEmpty())
                QCOMPARE(slide.body, body);
            QCOMPARE(slide.footer, footer);
            QCOMPARE(slide.orderIndex, j);
            QVERIFY(isUpperCaseUuid(slide.id));
            QVERIFY(!slide.image);
            QVERIFY(!slide.audio);
            // The design is the row's template filled from the slide, not the section's default.
            QCOMPARE(slide.design.themeId, std::optional<QString>(templateID));
            // Rebuilds the design from the slide's own fields, not from the table. The scripture
            // slides are therefore fully covered here too, although their text is not listed.
            QCOMPARE(withoutIds(slide.design),
                     withoutIds(ProjectTemplates::design(templateID, slide.title, slide.body, slide.footer,
                                                         std::nullopt)));
        }
    }
}

void Tst_templates::startersAreFreshOnEveryCall()
{
    // The braced list deduces a single pointer type, so both functions must keep the same
    // signature for this loop to compile.
    for (auto make : {&ProjectTemplates::newSundayServiceProject, &ProjectTemplates::demoProject}) {
        const VorlaProject first = make();
        const VorlaProject second = make();
        QCOMPARE(withoutIdentity(first), withoutIdentity(second));
        // Looks at one id each for the project, its first item and its first slide. That element
        // ids are new on each build is left to freshIdsOnEveryBuild.
        QVERIFY(first.id != second.id);
        QVERIFY(first.serviceItems.first().id != second.serviceItems.first().id);
        QVERIFY(first.serviceItems.first().slides.first().id != second.serviceItems.first().slides.first().id);
    }
}

void Tst_templates::scriptureBodies()
{
    const Slide* psalm = findSlide(ProjectTemplates::newSundayServiceProject(), QStringLiteral("Psalm 96:1-2"));
    QVERIFY(psalm);
    const QStringList psalmLines = psalm->body.split(u'\n');
    QCOMPARE(psalmLines.size(), 3);
    for (const QString& line : psalmLines)
        QVERIFY(!line.trimmed().isEmpty());
    QVERIFY(psalm->body.contains(QStringLiteral("new song")));

    const Slide* romans = findSlide(ProjectTemplates::demoProject(), QStringLiteral("Romans 15:13"));
    QVERIFY(romans);
    QVERIFY(!romans->body.contains(u'\n'));
    QVERIFY(romans->body.contains(QStringLiteral("God of hope")));
}

// The expected bodies equal the text of the first element in each design, as listed in
// textElements_data. For "welcome" and "scriptureReading" that element holds the title, so "We are
// glad you are here" gives way to "Welcome". For "centerLyric" it holds the body, so the verse
// stays as it was.
void Tst_templates::sundayBodiesAfterNormalizing()
{
    const VorlaProject project = ProjectNormalizer::normalized(ProjectTemplates::newSundayServiceProject());
    QCOMPARE(findSlide(project, QStringLiteral("Welcome"))->body, QStringLiteral("Welcome"));
    QCOMPARE(findSlide(project, QStringLiteral("Verse 1"))->body,
             QStringLiteral("Your light breaks through the morning\nYour mercy wakes the room"));
    QCOMPARE(findSlide(project, QStringLiteral("Psalm 96:1-2"))->body, QStringLiteral("Psalm 96:1-2"));
}

// Checks the footer as shown in the design, not the slide's field. "Serve Team Night" is given
// none and so shows the template's label "Announcement", while the other two show their own text.
void Tst_templates::demoFooters()
{
    const VorlaProject project = ProjectTemplates::demoProject();
    // Works for slides whose design ends with a text element, as the announcement template does. A
    // "welcome" design ends with its accent shape and has no text to read there. An unknown title
    // gives an empty string, which then fails the comparison.
    auto footerText = [&](const QString& title) {
        const Slide* slide = findSlide(project, title);
        return slide ? slide->design.elements.constLast().text->text : QString();
    };
    QCOMPARE(footerText(QStringLiteral("Today")), QStringLiteral("Service begins at 10:30"));
    QCOMPARE(footerText(QStringLiteral("Serve Team Night")), QStringLiteral("Announcement"));
    QCOMPARE(footerText(QStringLiteral("Community Lunch")), QStringLiteral("All are welcome"));
}

// Generates a main function without a QCoreApplication, so tests added here must not rely on an
// application object or an event loop. The moc file is included after it because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_APPLESS_MAIN(Tst_templates)
#include "tst_templates.moc"
