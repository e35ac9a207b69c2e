/*
 * Checks the project models: colour and frame arithmetic, enumeration texts, presets, and the JSON
 * reader and writer. JSON fixtures are built as text by small helpers, parsed by parse() and
 * turned into a record by decode(), which lets a DecodingError escape to the test that expects it.
 * Round trips go the other way first, from a model through ModelJson::toJson() to text, and then
 * back through decode() for comparison with the original. Table-driven tests keep their inputs and
 * expected values in a paired _data slot, so adding a case there usually needs no new test code.
 * The tests share only constant fixtures and can run in any order.
 */
#include "Models/LegacyDocument.h"
#include "Models/ModelJson.h"
#include "Models/ProjectModels.h"
#include "Models/WorkspaceState.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

namespace {

// Malformed fixture text aborts the whole run. If it threw or returned an empty value instead, a
// typing slip in a fixture could pass for the rejection that decodingFails() expects. Top-level
// arrays are passed on as arrays, so that rows such as ["x"] reach the readers.
QJsonValue parse(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// Starts from a value-initialised T and lets the fromJson() overload chosen by T fill it, so T
// must be default constructible. A DecodingError leaves through here and no partly filled value
// reaches the caller.
template <class T>
T decode(const QByteArray& text)
{
    T value{};
    ModelJson::fromJson(parse(text), value);
    return value;
}

// Decodes `text` as the record named by `type`; throws DecodingError like the readers.
void decodeAs(const QString& type, const QByteArray& text)
{
    // The decoded values are dropped because only the throw matters to decodingFails(). A type
    // name that matches no branch aborts, so a misspelt row cannot count as a successful
    // rejection.
    if (type == u"color")
        decode<RGBAColor>(text);
    else if (type == u"media")
        decode<SlideMedia>(text);
    else if (type == u"element")
        decode<SlideElement>(text);
    else if (type == u"design")
        decode<SlideDesign>(text);
    else if (type == u"slide")
        decode<Slide>(text);
    else if (type == u"item")
        decode<ServiceItem>(text);
    else if (type == u"project")
        decode<VorlaProject>(text);
    else if (type == u"legacy")
        decode<LegacyVorlaDeckDocument>(text);
    else
        qFatal("unknown fixture type");
}

// A complete element; %1 is replaced by extra keys, so fixtures show only what differs.
QByteArray element(const char* extra = "", const char* kind = "\"songLyricText\"", const char* zIndex = "10")
{
    // The arguments are pasted in as raw JSON. A string kind therefore brings its own quotes,
    // which also lets a row put a number or a quoted value where the other belongs. The extra text
    // follows the zIndex value directly and must begin with a comma.
    return QByteArray(R"({"id": "E1", "name": "Lyric", "kind": )") + kind
           + R"(, "frame": {"x": 1, "y": 2, "width": 3, "height": 4}, "rotation": 0, "opacity": 1,
               "locked": false, "visible": true, "zIndex": )" + zIndex + extra + "}";
}

// Holds only keys the reader insists on or accepts as a minimum: design() decodes in
// decodingReads() although no gradient, image or video is given here.
const QByteArray backgroundJson = R"({"kind": "solid", "solidColor": {"red": 0, "green": 0, "blue": 0, "alpha": 1},
                                     "blurAmount": 0, "dimAmount": 0})";

// Passing an argument replaces the default safeAreaEnabled key instead of adding to it. A row that
// tests another key must repeat safeAreaEnabled, or decoding would fail for the wrong reason.
QByteArray design(const QByteArray& extra = R"(, "safeAreaEnabled": true)")
{
    return R"({"canvasSize": {"width": 1920, "height": 1080}, "background": )" + backgroundJson
           + R"(, "elements": [])" + extra + "}";
}

// Arguments are raw JSON here too: 2 gives a number, while a 2 inside escaped quotes gives a
// string that the reader must refuse.
QByteArray project(const char* schemaVersion = "2", const char* kind = "\"service\"",
                   const char* updatedAt = "\"2026-03-01T09:30:00Z\"")
{
    return QByteArray(R"({"id": "P", "name": "Sunday", "schemaVersion": )") + schemaVersion + R"(, "kind": )" + kind
           + R"(, "updatedAt": )" + updatedAt + R"(, "serviceItems": []})";
}

// Accepts upper-case hexadecimal digits only, in groups of 8, 4, 4, 4 and 12, so an identifier
// generated in lower case or with braces fails.
const QRegularExpression uuidPattern(
    QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// The divisor is a double on purpose: 224 / 255.0 is about 0.878, whereas integer division would
// give 0 for every channel below 255.
RGBAColor rgb(int red, int green, int blue, double alpha = 1)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

// A project that fills every optional field once, to check the writer and reader agree.
VorlaProject fullProject()
{
    const SlideMedia media{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("a.png"),
                           QStringLiteral("image/png")};
    TextElementProperties text = TextElementProperties::lyric(QStringLiteral("Grace\nand peace"));
    text.outline = TextOutline{RGBAColor::amber(), 2.5};
    text.backgroundFill = RGBAColor{0.1, 0.2, 0.3, 0.4};
    text.uppercase = true;
    // Text, media, shape and lower-third payloads are all set on one element although its kind is
    // scriptureText, so the round trip also shows that payloads are kept whatever the kind. The
    // negative position and zIndex and the fractional sizes cover number forms that plain fixtures
    // miss.
    SlideElement textElement{QStringLiteral("T"), QStringLiteral("Text"), SlideElementKind::scriptureText,
                             {1.5, -2, 300, 200}, 12.25, 0.8, true, false, -3, text, media,
                             ShapeProperties{ShapeKind::capsule, RGBAColor::charcoal(), RGBAColor::amber(), 3, 9},
                             LowerThirdProperties{QStringLiteral("Name"), QStringLiteral("Role"),
                                                  RGBAColor::darkCanvas(), RGBAColor::warmAmber()}};
    SlideDesign slideDesign = SlideDesign::centeredLyric(QStringLiteral("x"), std::nullopt);
    slideDesign.elements.append(textElement);
    slideDesign.background.image = media;
    // The background now has an image and a video at once, so both optional keys are written in
    // the same object.
    slideDesign.background.video = VideoBackground{QStringLiteral("clip.mov"), QStringLiteral("data:video/mp4;base64,")};
    slideDesign.safeAreaEnabled = false;
    Slide full = Slide::make(QStringLiteral("S1"), QStringLiteral("One"), QStringLiteral("Body"), 4,
                             QStringLiteral("Footer"), media, media, slideDesign);
    // The second slide leaves its optional arguments unset, so one list holds both a full and a
    // sparse slide and values carried over from one to the next would show.
    Slide bare = Slide::make(QStringLiteral("S2"), QStringLiteral("Two"), QString(), 0, std::nullopt, std::nullopt,
                             std::nullopt);
    ServiceItem item{QStringLiteral("I"), QStringLiteral("Song"), ServiceItemType::song, 7,
                     QStringLiteral("Verse"), {full, bare}};
    ServiceItem plain{QStringLiteral("J"), QStringLiteral("End"), ServiceItemType::closing, 1, std::nullopt, {}};
    // The schema version is 2^53 + 1, which a double cannot hold: it would come back as
    // 9007199254740992. The round trip therefore fails if the number passes through a double on
    // its way. The time has whole seconds in UTC because the date writer keeps nothing finer.
    return {QStringLiteral("P"), QStringLiteral("Näme / Ümlaut"), 9007199254740993LL, ProjectKind::songSet,
            QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC), {item, plain}};
}

} // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data fills the table for
// the slot with the same name without the suffix, which then runs once per row, so both names must
// change together.
class Tst_models : public QObject
{
    Q_OBJECT
private slots:
    void hexColor_data();
    void hexColor();
    void frameArithmetic_data();
    void frameArithmetic();
    void interfaceColours();
    void equalColoursHashAlike();
    void enumerationTexts();
    void presetsAndInitializers();
    void displayText();

    void roundTripKeepsEveryField();
    void writerLeavesAbsentOptionalsOut();
    void decodingFails_data();
    void decodingFails();
    void decodingReads();
    void tolerantSlideReader_data();
    void tolerantSlideReader();
    void slideWithoutIdGetsNewIdEachRead();
    void dates_data();
    void dates();
    void legacyDocument();
};

// Each expected colour carries alpha 0.55 because hexColor() passes that opacity with every text,
// including the ones that fall back to black.
void Tst_models::hexColor_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<RGBAColor>("expected");

    const RGBAColor amber = rgb(224, 161, 52, 0.55);
    const RGBAColor black{0, 0, 0, 0.55};
    QTest::newRow("number sign") << u"#e0a134"_qs << amber;
    QTest::newRow("bare digits") << u"e0a134"_qs << amber;
    QTest::newRow("upper case, blanks, line break") << u"  E0A134\n"_qs << amber;
    // Characters that are neither letters nor digits are stripped from both ends before the length
    // is counted, which leaves the six characters e0a134.
    QTest::newRow("punctuation at both ends") << u"(#e0a134);"_qs << amber;
    QTest::newRow("three digits white") << u"fff"_qs << RGBAColor{1, 1, 1, 0.55};
    // Each digit is doubled: 0 becomes 00, 8 becomes 88 (136) and f becomes ff (255).
    QTest::newRow("three digits doubled") << u"#08f"_qs << rgb(0, 136, 255, 0.55);
    // Eight characters match neither the three-digit nor the six-digit layout, so the result is
    // black with the requested opacity. The trailing ff is not read as alpha.
    QTest::newRow("eight digits ignore opacity") << u"#e0a134ff"_qs << black;
    QTest::newRow("four digits") << u"#e0a1"_qs << black;
    QTest::newRow("empty") << QString() << black;
    QTest::newRow("lone number sign") << u"#"_qs << black;
    // The scan stops at the g, but the length of six still picks the six-digit layout.
    QTest::newRow("scan stops at non-digit") << u"12345g"_qs << rgb(1, 35, 69, 0.55);
    // Six characters choose the six-digit layout, but no digit can be read, so the value stays 0
    // and each channel is 0.
    QTest::newRow("six letters z") << u"zzzzzz"_qs << black;
    // The six characters include the prefix, while the number read is 0xabcd. Split into three
    // bytes it gives 00, ab and cd.
    QTest::newRow("0x prefix counts as characters") << u"0xabcd"_qs << rgb(0, 0xab, 0xcd, 0.55);
    // A combining mark is part of its letter: six user-perceived characters, not seven code units.
    QTest::newRow("counts perceived characters") << u"12345g\u0301"_qs << rgb(1, 0x23, 0x45, 0.55);
    // Only the ends are stripped, so the blank still counts: e0 a134 has seven characters and
    // falls back to black.
    QTest::newRow("inner blank stays") << u"#e0 a134"_qs << black;
}

void Tst_models::hexColor()
{
    QFETCH(QString, hex);
    QFETCH(RGBAColor, expected);
    QCOMPARE(RGBAColor::fromHex(hex, 0.55), expected);
}

void Tst_models::frameArithmetic_data()
{
    QTest::addColumn<CanvasFrame>("result");
    QTest::addColumn<CanvasFrame>("expected");

    const CanvasFrame frame{10, 20, 300, 200};
    // The width would be 300 - 1000 = -700 and is raised to 80; the height is raised to 48 in the
    // same way. The position stays at 10, 20.
    QTest::newRow("shrink to minimum") << frame.resizedBy(-1000, -1000) << CanvasFrame{10, 20, 80, 48};
    // The minimum applies to the resulting size and not to the change, so even a zero resize
    // enlarges a 50 by 30 frame.
    QTest::newRow("small frame raised by zero resize")
        << CanvasFrame{0, 0, 50, 30}.resizedBy(0, 0) << CanvasFrame{0, 0, 80, 48};
    QTest::newRow("grow and shrink") << CanvasFrame{0, 0, 300, 200}.resizedBy(25, -10)
                                     << CanvasFrame{0, 0, 325, 190};
    // Moving has no lower bound: 10 - 500 stays at -490, and 20 + 42 gives 62.
    QTest::newRow("offset keeps negative position") << frame.offsetBy(-500, 42) << CanvasFrame{-490, 62, 300, 200};
}

void Tst_models::frameArithmetic()
{
    QFETCH(CanvasFrame, result);
    QFETCH(CanvasFrame, expected);
    QCOMPARE(result, expected);
}

void Tst_models::interfaceColours()
{
    const CanvasFrame frame{220, 340, 1480, 360};
    // The centre is the origin plus half the size: 220 + 1480 / 2 = 960 and, below, 340 + 360 / 2
    // = 520.
    QCOMPARE(frame.midX(), 960.0);
    QCOMPARE(frame.midY(), 520.0);

    // An invalid QColor turns into opaque white, so callers get a usable colour without checking
    // first.
    QCOMPARE(RGBAColor::fromColor(QColor()), (RGBAColor{1, 1, 1, 1}));
    // The source colour is stored as HSV and must be converted before its parts are taken. Hue 0
    // at full saturation and value is pure red.
    const RGBAColor fromHsv = RGBAColor::fromColor(QColor::fromHsvF(0, 1, 1, 1));
    QCOMPARE(fromHsv, (RGBAColor{1, 0, 0, 1}));

    const QColor shown = RGBAColor{0.25, 0.5, 0.75, 0.5}.displayColor();
    QVERIFY(shown.isValid());
    QCOMPARE(shown.spec(), QColor::Rgb);
    // QColor keeps channels as 16-bit integers, so 0.25 comes back as 16384 / 65535, about
    // 0.250004. An exact comparison would fail here.
    QVERIFY(qAbs(shown.redF() - 0.25) < 1e-4 && qAbs(shown.blueF() - 0.75) < 1e-4);
    QVERIFY(qAbs(shown.alphaF() - 0.5) < 1e-4);
    // Values read from a file are never clamped in the model; drawing them must still give a colour.
    QVERIFY((RGBAColor{1.5, -0.2, 0, 2}.displayColor().isValid()));
}

void Tst_models::equalColoursHashAlike()
{
    const RGBAColor positive{0, 0.5, 0, 1};
    // Negative and positive zero compare equal but differ in their bits. A hash taken from the raw
    // bits would break the rule that equal keys hash alike, and a QHash or QSet could then miss an
    // entry it holds.
    const RGBAColor negative{-0.0, 0.5, -0.0, 1};
    QCOMPARE(positive, negative);
    QCOMPARE(qHash(positive), qHash(negative));
}

void Tst_models::enumerationTexts()
{
    QCOMPARE(fromRawValue<SlideElementKind>(u"songLyricText"_qs), SlideElementKind::songLyricText);
    // Matching is exact: a different capital, an inner blank or an empty text gives no value
    // instead of a nearby case.
    QCOMPARE(fromRawValue<SlideElementKind>(u"SongLyricText"_qs), std::nullopt);
    QCOMPARE(fromRawValue<ProjectKind>(u"song Set"_qs), std::nullopt);
    QCOMPARE(fromRawValue<GradientDirection>(QString()), std::nullopt);
    QCOMPARE(allCases<GradientDirection>().last(), GradientDirection::radialHint);
    QCOMPARE(title(GradientDirection::radialHint), u"Soft Center"_qs);

    // Every case reads back from its own text, so the texts and the case lists agree.
    const auto roundTrips = [](auto cases) {
        for (auto value : cases) {
            // fromRawValue() returns an optional, and an empty optional is unequal to any case, so
            // an unknown text fails here just like a wrong one. decltype picks the enumeration,
            // which lets one lambda serve them all.
            if (fromRawValue<decltype(value)>(rawValue(value)) != value)
                return false;
        }
        return true;
    };
    QVERIFY(roundTrips(allCases<SlideBackgroundKind>()));
    QVERIFY(roundTrips(allCases<GradientDirection>()));
    QVERIFY(roundTrips(allCases<SlideElementKind>()));
    QVERIFY(roundTrips(allCases<TextFontWeight>()));
    QVERIFY(roundTrips(allCases<TextAlignmentValue>()));
    QVERIFY(roundTrips(allCases<ShapeKind>()));
    QVERIFY(roundTrips(allCases<ProjectKind>()));
    QVERIFY(roundTrips(allCases<ServiceItemType>()));
    QVERIFY(roundTrips(allCases<OutputMode>()));
    // The loops above cannot notice a case that is missing from its list, because they visit only
    // what allCases() returns. The sizes guard against that for these two enumerations.
    QCOMPARE(allCases<ProjectKind>().size(), 6);
    QCOMPARE(allCases<ServiceItemType>().size(), 7);
}

void Tst_models::presetsAndInitializers()
{
    QCOMPARE(SlideBackground::defaultDark().dimAmount, 0.18);
    QCOMPARE(SlideBackground::defaultDark().gradient->endColor, RGBAColor::fromHex(u"#172033"_qs));
    QCOMPARE(SlideBackground::minimalDark().dimAmount, 0.0);

    const SlideDesign first = SlideDesign::centeredLyric(u"Amazing grace"_qs, u"x"_qs);
    SlideDesign second = SlideDesign::centeredLyric(u"Amazing grace"_qs, u"x"_qs);
    // Both designs come from the same arguments, yet they differ because every call gives its
    // element a new id. Copying the id below makes them equal, which shows that nothing else
    // varies.
    QVERIFY(first != second);
    QVERIFY(first.elements[0].id.contains(uuidPattern));
    second.elements[0].id = first.elements[0].id;
    QCOMPARE(first, second);
    QCOMPARE(first.elements[0].text->text, u"Amazing grace"_qs);
    QCOMPARE(first.elements[0].text->shadow, TextShadow::soft());

    // No design is passed, so make() builds the centred lyric design and puts the body into its
    // single element.
    const Slide slide = Slide::make(u"S"_qs, u"T"_qs, u"Body text"_qs, 3, std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(slide.design.themeId, u"centerLyric"_qs);
    QCOMPARE(slide.design.elements.size(), 1);
    QCOMPARE(slide.design.elements[0].text->text, u"Body text"_qs);

    // Same elements in another list order are another design, though they draw alike.
    SlideDesign swapped = first;
    SlideElement other = first.elements[0];
    other.id = u"other"_qs;
    other.zIndex = 3;
    swapped.elements.append(other);
    SlideDesign reversed = swapped;
    std::swap(reversed.elements[0], reversed.elements[1]);
    QVERIFY(swapped != reversed);

    QVERIFY(newUUIDString().contains(uuidPattern));
    QVERIFY(newUUIDString() != newUUIDString());
}

void Tst_models::displayText()
{
    TextElementProperties text = TextElementProperties::lyric(u"Holy, holy Straße"_qs);
    QCOMPARE(text.displayText(), u"Holy, holy Straße"_qs);
    text.uppercase = true;
    // The sharp s becomes two letters in upper case, so 17 characters turn into 18. Code that maps
    // positions between the stored and the shown text cannot assume equal lengths.
    QCOMPARE(text.displayText(), u"HOLY, HOLY STRASSE"_qs);
    // Upper case is applied to the returned copy only. The stored text keeps its spelling and
    // comes back when the flag is cleared.
    QCOMPARE(text.text, u"Holy, holy Straße"_qs);
}

void Tst_models::roundTripKeepsEveryField()
{
    const VorlaProject original = fullProject();
    const QJsonObject json = ModelJson::toJson(original);
    // Going through bytes, and not just through the QJsonObject, also covers number formatting,
    // the escaped line feed and the UTF-8 letters in the project name.
    const QByteArray text = QJsonDocument(json).toJson();
    QCOMPARE(decode<VorlaProject>(text), original);
}

void Tst_models::writerLeavesAbsentOptionalsOut()
{
    Slide slide = Slide::make(u"S"_qs, u"T"_qs, QString(), 0, std::nullopt, std::nullopt, std::nullopt);
    // make() sets the theme to centerLyric, so it has to be cleared before the writer can be
    // expected to leave the key out.
    slide.design.themeId.reset();
    const ServiceItem item{u"I"_qs, u"T"_qs, ServiceItemType::song, 0, std::nullopt, {slide}};
    const QByteArray text = QJsonDocument(ModelJson::toJson(item)).toJson(QJsonDocument::Compact);
    QVERIFY(!text.contains("null"));
    // Each key is searched together with its quotes, so a longer word that merely contains it does
    // not count as a match.
    for (const char* key : {"subtitle", "footer", "image", "audio", "themeId", "outline", "backgroundFill",
                            "lowerThird", "video", "shape", "stroke"})
        QVERIFY2(!text.contains(QByteArray("\"") + key + "\""), key);
    QCOMPARE(decode<ServiceItem>(text), item);
}

// Rows are meant to hold a single defect in an otherwise acceptable fixture, so that the exception
// has one possible cause. Keep to that when adding rows, since decodingFails() does not check
// which field was refused.
void Tst_models::decodingFails_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("colour without alpha") << u"color"_qs << QByteArray(R"({"red": 1, "green": 1, "blue": 1})");
    // A null does not stand in for a required value, although optional fields accept it.
    QTest::newRow("colour alpha null")
        << u"color"_qs << QByteArray(R"({"red": 1, "green": 1, "blue": 1, "alpha": null})");
    QTest::newRow("colour alpha text")
        << u"color"_qs << QByteArray(R"({"red": 1, "green": 1, "blue": 1, "alpha": "1"})");
    QTest::newRow("colour not an object") << u"color"_qs << QByteArray("[1, 1, 1, 1]");
    QTest::newRow("media without mimeType") << u"media"_qs << QByteArray(R"({"dataUrl": "x", "name": "n"})");
    QTest::newRow("kind with capital") << u"element"_qs << element("", "\"SongLyricText\"");
    QTest::newRow("kind empty") << u"element"_qs << element("", "\"\"");
    QTest::newRow("kind no case name") << u"element"_qs << element("", "\"video\"");
    QTest::newRow("shape is a number") << u"element"_qs << element(R"(, "shape": 5)");
    QTest::newRow("zIndex fraction") << u"element"_qs << element("", "\"text\"", "1.5");
    QTest::newRow("zIndex text") << u"element"_qs << element("", "\"text\"", "\"1\"");
    // The value is a whole number but far beyond the 64-bit limit of about 9.22e18, so it must be
    // refused instead of wrapped or cut.
    QTest::newRow("zIndex beyond 64 bits") << u"element"_qs << element("", "\"text\"", "1e30");
    // An optional payload may be absent or null, but once it is present it has to be complete.
    QTest::newRow("text payload broken")
        << u"element"_qs << element(R"(, "text": {"text": "a", "fontFamily": "f"})");
    QTest::newRow("design without safeAreaEnabled") << u"design"_qs << design("");
    QTest::newRow("design safeAreaEnabled as number") << u"design"_qs << design(R"(, "safeAreaEnabled": 1)");
    QTest::newRow("design themeId as number")
        << u"design"_qs << design(R"(, "safeAreaEnabled": true, "themeId": 3)");
    QTest::newRow("slide title number") << u"slide"_qs << QByteArray(R"({"title": 7})");
    QTest::newRow("slide orderIndex text") << u"slide"_qs << QByteArray(R"({"orderIndex": "2"})");
    QTest::newRow("slide image wrong shape") << u"slide"_qs << QByteArray(R"({"image": {"name": "a.png"}})");
    // The slide reader supplies a default design only when the key is absent or null. A damaged
    // design is an error, so the user's layout is not silently replaced.
    QTest::newRow("slide broken design") << u"slide"_qs << QByteArray(R"({"design": {"canvasSize": {}}})");
    QTest::newRow("slide not an object") << u"slide"_qs << QByteArray(R"(["x"])");
    // Items are read strictly, unlike slides: a slide without orderIndex gets 0, while an item
    // without it is refused.
    QTest::newRow("item without orderIndex")
        << u"item"_qs << QByteArray(R"({"id": "I", "title": "T", "type": "song", "slides": []})");
    // The empty object is a valid slide, so the failure comes from the 3. One bad entry rejects
    // the whole item instead of being skipped.
    QTest::newRow("item with a broken slide")
        << u"item"_qs << QByteArray(R"({"id": "I", "title": "T", "type": "song", "orderIndex": 0, "slides": [{}, 3]})");
    QTest::newRow("item subtitle number")
        << u"item"_qs
        << QByteArray(R"({"id": "I", "title": "T", "type": "song", "orderIndex": 0, "subtitle": 1, "slides": []})");
    QTest::newRow("project kind with blank") << u"project"_qs << project("2", "\"song Set\"");
    QTest::newRow("project schemaVersion text") << u"project"_qs << project("\"2\"");
    QTest::newRow("project schemaVersion null") << u"project"_qs << project("null");
    QTest::newRow("project fractional seconds")
        << u"project"_qs << project("2", "\"service\"", "\"2026-03-01T09:30:00.5Z\"");
    QTest::newRow("project date number") << u"project"_qs << project("2", "\"service\"", "0");
    // The doubled backslash leaves the two characters \n in the JSON, which the parser turns into
    // a line feed inside the string. A real line feed there would be invalid JSON and stop in
    // parse().
    QTest::newRow("project date with line feed")
        << u"project"_qs << project("2", "\"service\"", "\"2026-06-07T10:15:00Z\\n\"");
    QTest::newRow("legacy date with line feed") << u"legacy"_qs << QByteArray(R"({"updatedAt": "2026-06-07T10:15:00Z\n"})");
    QTest::newRow("legacy kind unknown") << u"legacy"_qs << QByteArray(R"({"kind": "Service"})");
    QTest::newRow("legacy name number") << u"legacy"_qs << QByteArray(R"({"name": 3})");
    QTest::newRow("legacy slides object") << u"legacy"_qs << QByteArray(R"({"slides": {}})");
    QTest::newRow("legacy slide orderIndex text") << u"legacy"_qs << QByteArray(R"({"slides": [{"orderIndex": "1"}]})");
    QTest::newRow("legacy slide incomplete image")
        << u"legacy"_qs << QByteArray(R"({"slides": [{"image": {"dataUrl": "x", "name": "n"}}]})");
    QTest::newRow("legacy bad date") << u"legacy"_qs << QByteArray(R"({"updatedAt": "yesterday"})");
    // The legacy reader is lenient about its own fields but reads serviceItems by the strict item
    // rules, so the missing orderIndex is an error here as well.
    QTest::newRow("legacy strict items")
        << u"legacy"_qs << QByteArray(R"({"serviceItems": [{"id": "I", "title": "T", "type": "song", "slides": []}]})");
}

void Tst_models::decodingFails()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, json);
    // Only DecodingError counts as a rejection. If decoding succeeds, QFAIL records the failure,
    // and an exception of another type is not caught here.
    try {
        decodeAs(type, json);
        QFAIL("decoding succeeded");
    } catch (const DecodingError& error) {
        QVERIFY(!error.localizedDescription().isEmpty());
    }
}

void Tst_models::decodingReads()
{
    // Values outside 0...1 are held as read.
    QCOMPARE(decode<RGBAColor>(R"({"red": 1, "green": 0, "blue": 0, "alpha": 2, "extra": "ignored"})"),
             (RGBAColor{1, 0, 0, 2}));

    // An explicit null on an optional payload reads as absent, and the writer then drops the key,
    // so nulls disappear after one read and write.
    const SlideElement withNull = decode<SlideElement>(element(R"(, "lowerThird": null, "text": null)"));
    QCOMPARE(withNull.lowerThird, std::nullopt);
    QCOMPARE(withNull.text, std::nullopt);
    QCOMPARE(withNull.kind, SlideElementKind::songLyricText);
    QCOMPARE(withNull.zIndex, 10);
    QVERIFY(!QJsonDocument(ModelJson::toJson(withNull)).toJson().contains("lowerThird"));
    // This is the smallest qint64, -2^63, and it must be accepted, in contrast to the 1e30 row in
    // decodingFails_data().
    QCOMPARE(decode<SlideElement>(element("", "\"text\"", "-9223372036854775808")).zIndex,
             std::numeric_limits<qint64>::min());

    const SlideDesign noTheme = decode<SlideDesign>(design());
    QCOMPARE(noTheme.themeId, std::nullopt);
    QVERIFY(noTheme.elements.isEmpty());

    // The reader checks that the three fields are strings, not what they say: a plain path, an
    // empty name and an unknown type are all kept as read.
    const SlideMedia notData = decode<SlideMedia>(R"({"dataUrl": "/tmp/a.png", "name": "", "mimeType": "?"})");
    QCOMPARE(notData.dataUrl, u"/tmp/a.png"_qs);
    QCOMPARE(decode<SlideMedia>(QJsonDocument(ModelJson::toJson(notData)).toJson()), notData);

    const VorlaProject read = decode<VorlaProject>(project("99", "\"songSet\""));
    // A schema version higher than the usual fixture's 2 is read and kept, not refused, so any
    // decision about newer files has to be taken by the caller.
    QCOMPARE(read.schemaVersion, 99);
    QCOMPARE(read.kind, ProjectKind::songSet);
    QCOMPARE(read.updatedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    QVERIFY(read.serviceItems.isEmpty());
}

void Tst_models::tolerantSlideReader_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<qint64>("orderIndex");
    QTest::addColumn<QString>("lyric"); // text of the default design's one element; empty when the design was read

    // The lyric is empty here because the default design is built from an empty body; the element
    // itself still exists.
    QTest::newRow("empty object") << QByteArray("{}") << u"Slide"_qs << QString() << qint64(0) << QString();
    // The body serves twice: it is stored in the slide and becomes the text of the default
    // design's element.
    QTest::newRow("only body") << QByteArray(R"({"body": "Be still"})") << u"Slide"_qs << u"Be still"_qs << qint64(0)
                               << u"Be still"_qs;
    QTest::newRow("nulls take defaults")
        << QByteArray(R"({"id": null, "title": null, "body": null, "orderIndex": null, "footer": null, "design": null})")
        << u"Slide"_qs << QString() << qint64(0) << QString();
    // A design that is present is taken as read, and nothing is added to it from the slide's body.
    QTest::newRow("design without body")
        << (R"({"title": "T", "orderIndex": 4, "design": )" + design() + "}") << u"T"_qs << QString() << qint64(4)
        << QString();
}

void Tst_models::tolerantSlideReader()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(qint64, orderIndex);
    QFETCH(QString, lyric);

    const Slide slide = decode<Slide>(json);
    // No row supplies a usable id, so each slide must have been given a generated one.
    QVERIFY(slide.id.contains(uuidPattern));
    QCOMPARE(slide.title, title);
    QCOMPARE(slide.body, body);
    QCOMPARE(slide.orderIndex, orderIndex);
    QCOMPARE(slide.footer, std::nullopt);
    QCOMPARE(slide.image, std::nullopt);
    QCOMPARE(slide.audio, std::nullopt);
    // Of the rows, only the one built with design() contains this key. Its element list is empty,
    // so the test must return before elements[0] is used below.
    if (json.contains("canvasSize")) {
        QVERIFY(slide.design.elements.isEmpty());
        return;
    }
    QCOMPARE(slide.design.themeId, u"centerLyric"_qs);
    QCOMPARE(slide.design.elements.size(), 1);
    QCOMPARE(slide.design.elements[0].text->text, lyric);
}

void Tst_models::slideWithoutIdGetsNewIdEachRead()
{
    const QByteArray json = R"({"title": "T"})";
    // Reading the same bytes twice gives two ids, so a slide stored without one cannot be matched
    // by id between reads until it has been saved with it.
    QVERIFY(decode<Slide>(json).id != decode<Slide>(json).id);
    // An id that is present is kept even when it is empty or not a UUID; only an absent or null id
    // is replaced.
    QCOMPARE(decode<Slide>(R"({"id": ""})").id, QString());
    QCOMPARE(decode<Slide>(R"({"id": "not-a-uuid"})").id, u"not-a-uuid"_qs);
}

void Tst_models::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: the text is rejected

    const QDateTime nineThirty(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    QTest::newRow("utc") << u"2026-03-01T09:30:00Z"_qs << nineThirty;
    // 10:30 at one hour ahead is 09:30 UTC, and in the next row 04:30 at five hours behind is the
    // same moment.
    QTest::newRow("offset") << u"2026-03-01T10:30:00+01:00"_qs << nineThirty;
    QTest::newRow("negative offset") << u"2026-03-01T04:30:00-05:00"_qs << nineThirty;
    // Any fraction is refused, even .000, which would not change the time.
    QTest::newRow("fractional seconds") << u"2026-03-01T09:30:00.000Z"_qs << QDateTime();
    QTest::newRow("no zone") << u"2026-03-01T09:30:00"_qs << QDateTime();
    QTest::newRow("offset without colon") << u"2026-03-01T10:30:00+0100"_qs << QDateTime();
    QTest::newRow("date only") << u"2026-03-01"_qs << QDateTime();
    QTest::newRow("impossible day") << u"2026-02-30T09:30:00Z"_qs << QDateTime();
    QTest::newRow("blank") << u" 2026-03-01T09:30:00Z"_qs << QDateTime();
    // In a regular expression, $ also matches just before a final line feed, so a check that
    // relies on it alone would let this text through.
    QTest::newRow("final line feed") << u"2026-06-07T10:15:00Z\n"_qs << QDateTime();
    QTest::newRow("line feed after offset") << u"2026-03-01T10:30:00+01:00\n"_qs << QDateTime();
    QTest::newRow("trailing blank") << u"2026-03-01T09:30:00Z "_qs << QDateTime();
}

void Tst_models::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> read = ModelJson::dateFromJson(text);
    // An invalid expected time marks a text that must be refused, so the value is compared only
    // when one was read.
    QCOMPARE(read.has_value(), expected.isValid());
    if (read)
        QCOMPARE(*read, expected);

    // The writer drops milliseconds and writes UTC with "Z", whatever the time's own zone.
    const QDateTime local = QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0, 750), Qt::OffsetFromUTC, 3600);
    // 10:30:00.750 at an offset of 3600 seconds is 09:30:00.750 UTC. The fraction is cut, not
    // rounded up, and the result has a form that dateFromJson() accepts.
    QCOMPARE(ModelJson::dateToJson(local), u"2026-03-01T09:30:00Z"_qs);
}

void Tst_models::legacyDocument()
{
    // The schemaVersion text and the unknown key in the slide do not make decoding fail, whereas a
    // project refuses a schemaVersion that is not a number.
    const auto legacy = decode<LegacyVorlaDeckDocument>(R"({"name": null, "title": "Old", "kind": "songSet",
        "schemaVersion": "whatever", "updatedAt": "2026-03-01T09:30:00Z",
        "slides": [{"text": "Hello", "emoji": "🙂", "orderIndex": 5, "unknown": [1]}]})");
    QCOMPARE(legacy.name, std::nullopt);
    QCOMPARE(legacy.title, u"Old"_qs);
    QCOMPARE(legacy.kind, ProjectKind::songSet);
    // An absent list stays distinct from an empty one, so a caller can tell that the document had
    // no serviceItems key and use its slides. Test the optional before using it.
    QCOMPARE(legacy.serviceItems, std::nullopt);
    QCOMPARE(legacy.slides->size(), 1);
    QCOMPARE(legacy.slides->at(0).text, u"Hello"_qs);
    QCOMPARE(legacy.slides->at(0).emoji, u"🙂"_qs);
    QCOMPARE(legacy.slides->at(0).orderIndex, 5);
    // A legacy slide reports a missing body as absent, while Slide would give an empty string.
    // That keeps it possible to fall back on the text field.
    QCOMPARE(legacy.slides->at(0).body, std::nullopt);
}

// Creates a QCoreApplication only, so the tests run without a display; QColor does not need a GUI
// application. The moc file has to be included after the class because Q_OBJECT is used in a
// source file and not in a header.
QTEST_GUILESS_MAIN(Tst_models)
#include "tst_models.moc"
