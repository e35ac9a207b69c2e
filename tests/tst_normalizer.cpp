/*
 * Runs ProjectNormalizer on small hand-built projects and checks the values it writes, the values
 * it keeps and the list data it leaves shared. Builders in the unnamed namespace make elements,
 * slides, sections and projects, and the test slots pass these to the normalizer, with rows from
 * the matching _data slots where there are many cases. Fresh element ids are drawn whenever an
 * empty design is filled, so comparisons of two separate fills clear the ids first. Sharing is
 * tested by comparing constData addresses, which equal values alone cannot satisfy. The
 * incremental overload is held to the result of a full normalization of the same edited project.
 */
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The zIndex comes first because most cases turn on stacking order. A hidden element still carries
// its text, so a test can tell text ignored for being hidden from text that is absent.
SlideElement textElement(qint64 z, const QString& text, bool visible = true)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = QStringLiteral("Text");
    element.kind = SlideElementKind::text;
    element.zIndex = z;
    element.visible = visible;
    element.text = TextElementProperties::lyric(text);
    return element;
}

SlideElement lowerThird(qint64 z, const QString& title, const QString& subtitle)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = QStringLiteral("Lower Third");
    element.kind = SlideElementKind::lowerThird;
    element.zIndex = z;
    // Only the lower third properties are filled here, not the text, so a body derived from this
    // element must come from title and subtitle.
    element.lowerThird = LowerThirdProperties{title, subtitle, RGBAColor::charcoal(), RGBAColor::amber()};
    return element;
}

SlideElement shape(qint64 z)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = QStringLiteral("Box");
    element.kind = SlideElementKind::shape;
    element.zIndex = z;
    element.shape = ShapeProperties{ShapeKind::rectangle, RGBAColor::amber(), std::nullopt, 0, 0};
    return element;
}

// The default body works as a marker: a result of "old body" shows that the stored body was kept
// and not derived from the elements. The template's own elements are replaced in full by the given
// ones.
Slide slideWith(const QList<SlideElement>& elements, const QString& body = QStringLiteral("old body"))
{
    Slide slide = ProjectTemplates::slide(QStringLiteral("Title"), body, 0, QStringLiteral("centerLyric"));
    slide.design.elements = elements;
    return slide;
}

ServiceItem item(ServiceItemType type, qint64 orderIndex, const QList<Slide>& slides)
{
    return {newUUIDString(), QStringLiteral("Section"), type, orderIndex, std::nullopt, slides};
}

// The default version 2 is one that normalization leaves alone, and the date is fixed in UTC, so a
// changed version or date in a result comes from the normalizer and not from the fixture.
VorlaProject project(const QList<ServiceItem>& items, qint64 schemaVersion = 2)
{
    return {newUUIDString(), QStringLiteral("Test"), schemaVersion, ProjectKind::custom,
            QDateTime(QDate(2024, 3, 10), QTime(9, 30), QTimeZone::utc()), items};
}

// The themeId is deliberately left at "lowerLyric" while the elements are cleared. None of the
// expected templates has that id, so a test can see that the section type chose the template and
// the stale id was replaced.
Slide emptyDesignSlide(const QString& title, const QString& body, qint64 orderIndex = 0)
{
    Slide slide = ProjectTemplates::slide(title, body, orderIndex, QStringLiteral("centerLyric"));
    slide.design.elements.clear();
    slide.design.themeId = QStringLiteral("lowerLyric");
    return slide;
}

SlideMedia media(const QString& name)
{
    return {QStringLiteral("data:image/png;base64,AAAA"), name, QStringLiteral("image/png")};
}

// Takes the design by value, so clearing the ids leaves the caller's design as it was.
SlideDesign withoutIds(SlideDesign design)
{
    for (SlideElement& element : design.elements)
        element.id.clear();
    return design;
}


// Three sections of four slides; one slide has no text layer, so its body is its own.
VorlaProject sectionsFixture()
{
    QList<ServiceItem> items;
    const QList<ServiceItemType> types{ServiceItemType::song, ServiceItemType::scripture, ServiceItemType::custom};
    for (qsizetype section = 0; section < types.size(); ++section) {
        QList<Slide> slides;
        for (int n = 0; n < 4; ++n)
            slides.append(slideWith({textElement(1, QStringLiteral("Line %1.%2").arg(section).arg(n)), shape(0)}));
        items.append(item(types.at(section), section, slides));
    }
    // With only a shape left, this slide keeps "old body" through normalization. An incremental
    // pass therefore also meets a body that cannot be derived again from the design.
    items[1].slides[2].design.elements = {shape(0)};
    return project(items);
}

// Filling an empty design draws new element ids on every call; everything else must agree.
VorlaProject withoutElementIds(VorlaProject project)
{
    // Works on a by-value copy; the non-const loops detach its lists, so the ids in the caller's
    // project survive.
    for (ServiceItem& item : project.serviceItems) {
        for (Slide& slide : item.slides)
            slide.design = withoutIds(slide.design);
    }
    return project;
}

// One edit as the store's operations make it, on a normalized project.
void applyEdit(const QString& edit, VorlaProject& project)
{
    // The project needs at least three sections, and section 1 at least four slides, two layers on
    // its second slide and a text on the first of them, depending on the edit. An edit name that
    // matches no branch fails the test.
    QList<ServiceItem>& items = project.serviceItems;
    Slide& slide = items[1].slides[1];
    if (edit == u"slide title")
        slide.title = QStringLiteral("Renamed");
    else if (edit == u"layer text")
        slide.design.elements[0].text->text = QStringLiteral("  Typed  ");
    else if (edit == u"layer text blank")
        slide.design.elements[0].text->text = QStringLiteral("   ");
    else if (edit == u"layer hidden")
        slide.design.elements[0].visible = false;
    else if (edit == u"body only")
        slide.body = QStringLiteral("Not from the design");
    else if (edit == u"design cleared")
        slide.design.elements.clear();
    else if (edit == u"layers reordered")
        slide.design.elements[1].zIndex = 5;
    else if (edit == u"template applied")
        slide.design = ProjectTemplates::design(QStringLiteral("lowerThird"), slide.title, slide.body, slide.footer,
                                                slide.image);
    else if (edit == u"background image")
        slide.design.background.image = media(QStringLiteral("photo.png"));
    else if (edit == u"slides swapped")
        items[1].slides.swapItemsAt(0, 3);
    else if (edit == u"slide inserted")
        items[1].slides.insert(1, emptyDesignSlide(QStringLiteral("New"), QString()));
    else if (edit == u"slide removed")
        items[1].slides.removeAt(0);
    else if (edit == u"sections swapped")
        items.swapItemsAt(0, 1);
    else if (edit == u"section removed")
        items.removeAt(0);
    else if (edit == u"section inserted")
        items.insert(0, item(ServiceItemType::welcome, 0, {emptyDesignSlide(QStringLiteral("Hello"), QString())}));
    else if (edit == u"section type")
        items[2].type = ServiceItemType::message;
    else if (edit == u"section type, empty design") {
        // The section type matters to a slide only when its design is empty, since it then picks
        // the template. Changing the type alone must leave the filled designs as they are;
        // changing it together with a cleared design must fill that slide from the message
        // template.
        items[2].type = ServiceItemType::message;
        items[2].slides[0].design.elements.clear();
    } else
        QFAIL("unknown edit");
}

// These names are both the row tags and the keys applyEdit looks for. The order matters to the
// series test, which applies them cumulatively: "section removed" leaves two sections, and
// "section inserted" must bring back the third before the last two edits index section 2.
const QStringList allEdits{
    u"slide title"_s, u"layer text"_s, u"layer text blank"_s, u"layer hidden"_s, u"body only"_s,
    u"design cleared"_s, u"layers reordered"_s, u"template applied"_s, u"background image"_s,
    u"slides swapped"_s, u"slide inserted"_s, u"slide removed"_s, u"sections swapped"_s,
    u"section removed"_s, u"section inserted"_s, u"section type"_s, u"section type, empty design"_s};

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared there to
// run. A slot with the suffix _data runs before its namesake and supplies its rows.
class Tst_normalizer : public QObject
{
    Q_OBJECT
private slots:
    void schemaVersion_data();
    void schemaVersion();
    void orderIndexesFollowArrayOrder();
    void emptyDesignGetsSectionTemplate_data();
    void emptyDesignGetsSectionTemplate();
    void designWithElementsIsKept();
    void slideImageFromBackground();
    void argumentIsUnchanged();

    void compatibilityBody_data();
    void compatibilityBody();

    // The tests from here on look at what is shared or skipped, besides the resulting values. A
    // normalizer that rebuilt equal data on each call would pass the value checks above but fail
    // the address checks.
    void normalizingTwiceIsStableAndShared();
    void untouchedItemsStayShared();
    void incrementalAgreesWithFull_data();
    void incrementalAgreesWithFull();
    void incrementalAgreesOverSeriesAndUndo();
    void normalizedForSaveOnlyStampsDate();
};

// Versions below 2 are raised to 2 and higher ones are kept, so -4 becomes 2 while 7 stays 7. A
// project with a later version is not lowered.
void Tst_normalizer::schemaVersion_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("negative") << qint64(-4) << qint64(2);
    QTest::newRow("zero") << qint64(0) << qint64(2);
    QTest::newRow("one") << qint64(1) << qint64(2);
    QTest::newRow("two") << qint64(2) << qint64(2);
    QTest::newRow("seven") << qint64(7) << qint64(7);
}

void Tst_normalizer::schemaVersion()
{
    QFETCH(qint64, stored);
    QTEST(ProjectNormalizer::normalized(project({}, stored)).schemaVersion, "expected");
}

void Tst_normalizer::orderIndexesFollowArrayOrder()
{
    const Slide a = ProjectTemplates::slide(QStringLiteral("A"), QStringLiteral("a"), 7, QStringLiteral("centerLyric"));
    const Slide b = ProjectTemplates::slide(QStringLiteral("B"), QStringLiteral("b"), 3, QStringLiteral("centerLyric"));
    const Slide c = ProjectTemplates::slide(QStringLiteral("C"), QStringLiteral("c"), -1, QStringLiteral("centerLyric"));
    // The stored indexes 5, 2, 9 for sections and 7, 3, -1 for slides contradict the array order
    // on purpose. Sorting by them would move items, and the id checks below would fail; instead
    // the array order stands and the indexes are rewritten to 0, 1, 2. The empty middle section
    // still takes its number.
    const VorlaProject input = project({item(ServiceItemType::song, 5, {a, b, c}), item(ServiceItemType::song, 2, {}),
                                        item(ServiceItemType::custom, 9, {c})});
    const VorlaProject result = ProjectNormalizer::normalized(input);

    QCOMPARE(result.serviceItems.size(), 3);
    for (qsizetype i = 0; i < result.serviceItems.size(); ++i) {
        QCOMPARE(result.serviceItems.at(i).id, input.serviceItems.at(i).id);
        QCOMPARE(result.serviceItems.at(i).orderIndex, i);
    }
    const QList<Slide>& slides = result.serviceItems.first().slides;
    QCOMPARE(slides.size(), 3);
    QCOMPARE(slides.at(0).id, a.id);
    QCOMPARE(slides.at(1).id, b.id);
    QCOMPARE(slides.at(2).id, c.id);
    for (qsizetype j = 0; j < slides.size(); ++j)
        QCOMPARE(slides.at(j).orderIndex, j);
    // Slide numbering restarts in each section: the same slide c gets 2 in the first section and 0
    // here.
    QCOMPARE(result.serviceItems.at(2).slides.first().orderIndex, 0);
}

void Tst_normalizer::emptyDesignGetsSectionTemplate_data()
{
    QTest::addColumn<ServiceItemType>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("templateID");
    QTest::addColumn<QString>("expectedBody");

    // Each row gives a section type, the template it must pick and the body read back from the
    // filled design. Filling comes first and the body is derived afterwards, so the body can end
    // up as the title.
    QTest::newRow("song, body trimmed") << ServiceItemType::song << QStringLiteral("Verse 1")
                                        << QStringLiteral("  Amazing grace \n") << QStringLiteral("centerLyric")
                                        << QStringLiteral("Amazing grace");
    QTest::newRow("song, empty body") << ServiceItemType::song << QStringLiteral("Verse 1") << QString()
                                      << QStringLiteral("centerLyric") << QString();
    // The filled text layer holds only blanks and is skipped, which leaves no text to derive from.
    // The stored body then stays exactly as it was, untrimmed.
    QTest::newRow("song, blank body kept") << ServiceItemType::song << QStringLiteral("Verse 1")
                                           << QStringLiteral(" \n\t") << QStringLiteral("centerLyric")
                                           << QStringLiteral(" \n\t");
    // The Title element (z 10) lies below the Body element (z 11).
    QTest::newRow("custom, title wins") << ServiceItemType::custom << QStringLiteral("  Notes ")
                                        << QStringLiteral("Anything") << QStringLiteral("minimalDark")
                                        << QStringLiteral("Notes");
    QTest::newRow("scripture, reference wins") << ServiceItemType::scripture << QStringLiteral("John 3:16")
                                               << QStringLiteral("For God so loved")
                                               << QStringLiteral("scriptureReading") << QStringLiteral("John 3:16");
    // The blank title layer is passed over and the next layer upwards supplies the body.
    QTest::newRow("announcement, blank title gives body")
        << ServiceItemType::announcement << QStringLiteral(" ") << QStringLiteral("Lunch at noon")
        << QStringLiteral("announcement") << QStringLiteral("Lunch at noon");
}

void Tst_normalizer::emptyDesignGetsSectionTemplate()
{
    QFETCH(ServiceItemType, type);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, templateID);

    Slide slide = emptyDesignSlide(title, body);
    slide.footer = QStringLiteral("Footnote");
    const VorlaProject result = ProjectNormalizer::normalized(project({item(type, 0, {slide})}));
    const Slide& normalized = result.serviceItems.first().slides.first();

    QCOMPARE(normalized.design.themeId, std::optional<QString>(templateID));
    // The expected design is built from the raw title and body, so trimming may happen in the
    // derived body but not in the texts put into the design.
    QCOMPARE(withoutIds(normalized.design),
             withoutIds(ProjectTemplates::design(templateID, title, body, slide.footer, std::nullopt)));
    QTEST(normalized.body, "expectedBody");
    // The title is not trimmed even where the body is taken from it: "  Notes " stays as the title
    // while the body becomes "Notes".
    QCOMPARE(normalized.title, title);
    QCOMPARE(normalized.footer, slide.footer);
}

void Tst_normalizer::designWithElementsIsKept()
{
    // One hidden element is enough to keep a design, whatever its themeId says.
    Slide slide = slideWith({textElement(10, QStringLiteral("hidden"), false)});
    slide.design.themeId = QStringLiteral("sermonTitle");
    const VorlaProject result = ProjectNormalizer::normalized(project({item(ServiceItemType::message, 0, {slide})}));
    const Slide& normalized = result.serviceItems.first().slides.first();
    QCOMPARE(normalized.design, slide.design);
    // The hidden text keeps the design from being refilled but does not count as body text, so the
    // stored body remains.
    QCOMPARE(normalized.body, QStringLiteral("old body"));
}

void Tst_normalizer::slideImageFromBackground()
{
    Slide bare = slideWith({textElement(1, QStringLiteral("x"))});
    bare.design.background.image = media(QStringLiteral("background.png"));
    // Copied after the background was set, so this slide has both images and shows which one wins:
    // its own image is kept, and the background only fills a gap.
    Slide own = bare;
    own.image = media(QStringLiteral("own.png"));
    Slide none = slideWith({textElement(1, QStringLiteral("x"))});

    const VorlaProject result =
        ProjectNormalizer::normalized(project({item(ServiceItemType::song, 0, {bare, own, none})}));
    const QList<Slide>& slides = result.serviceItems.first().slides;
    QCOMPARE(slides.at(0).image, std::optional<SlideMedia>(media(QStringLiteral("background.png"))));
    QCOMPARE(slides.at(1).image, std::optional<SlideMedia>(media(QStringLiteral("own.png"))));
    QVERIFY(!slides.at(2).image);
}

void Tst_normalizer::argumentIsUnchanged()
{
    // The input needs work in several places at once: version 1, section index 4, slide index 3,
    // an untrimmed body and an empty design. The result must differ from it, or an unchanged
    // argument would prove nothing.
    const VorlaProject input = project({item(ServiceItemType::song, 4, {emptyDesignSlide(QStringLiteral("V"),
                                                                                         QStringLiteral(" x "), 3)})},
                                       1);
    const VorlaProject copy = input;
    const VorlaProject result = ProjectNormalizer::normalized(input);
    QCOMPARE(input, copy);
    QVERIFY(result != input);
    // The copy shares list data with the input, so a write made without detaching would appear in
    // both and they would still compare equal. This check looks at the input by itself.
    QVERIFY(input.serviceItems.first().slides.first().design.elements.isEmpty());
}

// Together the rows fix the search: visible elements are taken from the lowest zIndex upwards, and
// the first with non-blank text gives its trimmed text. An element without such text but with a
// lower third gives that instead and ends the search. If no element answers, the stored body is
// returned.
void Tst_normalizer::compatibilityBody_data()
{
    QTest::addColumn<QList<SlideElement>>("elements");
    QTest::addColumn<QString>("expected");

    const QString keep = QStringLiteral("old body");
    QTest::newRow("leading and trailing blanks removed")
        << QList<SlideElement>{textElement(3, QStringLiteral("   Grace abounds \n"))} << QStringLiteral("Grace abounds");
    QTest::newRow("lowest zIndex wins")
        << QList<SlideElement>{textElement(10, QStringLiteral("upper")), textElement(5, QStringLiteral("lower"))}
        << QStringLiteral("lower");
    // Ties must keep array order, so the ordering by zIndex has to be stable.
    QTest::newRow("equal zIndex keeps array order")
        << QList<SlideElement>{textElement(4, QStringLiteral("first")), textElement(4, QStringLiteral("second"))}
        << QStringLiteral("first");
    QTest::newRow("hidden element ignored")
        << QList<SlideElement>{textElement(10, QStringLiteral("shown")), textElement(1, QStringLiteral("hidden"), false)}
        << QStringLiteral("shown");
    QTest::newRow("blank text skipped")
        << QList<SlideElement>{textElement(1, QStringLiteral(" \n ")), textElement(2, QStringLiteral("next"))}
        << QStringLiteral("next");
    // Listed second but at z 1, this element must come before the one at z 2. Its lock, rotation
    // and zero opacity play no part; the visible flag alone decides whether an element is
    // considered.
    SlideElement locked = textElement(1, QStringLiteral("locked and clear"));
    locked.locked = true;
    locked.opacity = 0;
    locked.rotation = 45;
    QTest::newRow("locked, rotated, transparent count")
        << QList<SlideElement>{textElement(2, QStringLiteral("above")), locked} << QStringLiteral("locked and clear");
    // The search looks at the text properties and not at the kind, so a shape that carries text
    // counts like a text element.
    SlideElement textOnShape = shape(1);
    textOnShape.text = TextElementProperties::lyric(QStringLiteral("on a shape"));
    QTest::newRow("text properties count whatever the kind")
        << QList<SlideElement>{textElement(2, QStringLiteral("above")), textOnShape} << QStringLiteral("on a shape");

    // Lower third parts are joined by a line break and blank parts are dropped, but the remaining
    // ones are not trimmed, unlike text elements.
    QTest::newRow("lower third title alone, untrimmed")
        << QList<SlideElement>{lowerThird(1, QStringLiteral(" Pastor Ann "), QStringLiteral("  "))}
        << QStringLiteral(" Pastor Ann ");
    QTest::newRow("lower third subtitle alone")
        << QList<SlideElement>{lowerThird(1, QString(), QStringLiteral("Worship leader"))}
        << QStringLiteral("Worship leader");
    QTest::newRow("lower third title and subtitle")
        << QList<SlideElement>{lowerThird(1, QStringLiteral("Pastor Ann"), QStringLiteral("Lead pastor"))}
        << QStringLiteral("Pastor Ann\nLead pastor");
    // A blank lower third at z 1 ends the search with an empty body, so the text at z 9 is never
    // reached. A blank text element in its place would have been skipped.
    QTest::newRow("blank lower third still counts")
        << QList<SlideElement>{textElement(9, QStringLiteral("text above")), lowerThird(1, QStringLiteral(" "), QString())}
        << QString();
    // One element may hold both properties. Its text is tried first, and when that is blank the
    // lower third of the same element answers before the search moves on.
    SlideElement blankTextOverLowerThird = lowerThird(1, QStringLiteral("Name"), QString());
    blankTextOverLowerThird.text = TextElementProperties::lyric(QStringLiteral("  "));
    QTest::newRow("blank text falls back to own lower third")
        << QList<SlideElement>{blankTextOverLowerThird} << QStringLiteral("Name");

    QTest::newRow("nothing visible keeps body")
        << QList<SlideElement>{textElement(1, QStringLiteral("a"), false), textElement(2, QStringLiteral("b"), false)}
        << keep;
    QTest::newRow("only shapes keep body") << QList<SlideElement>{shape(1), shape(2)} << keep;
    // Possible because compatibilityBody is called directly. A full normalization would first fill
    // an empty design from a template and then find text in it.
    QTest::newRow("no elements keeps body") << QList<SlideElement>{} << keep;
}

void Tst_normalizer::compatibilityBody()
{
    QFETCH(QList<SlideElement>, elements);
    QTEST(ProjectNormalizer::compatibilityBody(slideWith(elements)), "expected");
}

void Tst_normalizer::normalizingTwiceIsStableAndShared()
{
    // The demo project is disturbed so that the first pass has to write a version, section and
    // slide indexes, a filled design, a derived body and an image. The second pass must then find
    // nothing to do. The indexing needs at least four sections, with slides in sections 1 and 3.
    VorlaProject input = ProjectTemplates::demoProject();
    input.schemaVersion = 1;
    input.serviceItems[1].orderIndex = 8;
    input.serviceItems[1].slides[0].orderIndex = 5;
    input.serviceItems[2].slides.append(emptyDesignSlide(QStringLiteral("Extra"), QStringLiteral(" words "), 12));
    input.serviceItems[3].slides[0].design.background.image = media(QStringLiteral("bg.png"));

    const VorlaProject once = ProjectNormalizer::normalized(input);
    const VorlaProject twice = ProjectNormalizer::normalized(once);
    QCOMPARE(twice, once);

    // Nothing was written on the second pass, so every list is still the input's data.
    QCOMPARE(twice.serviceItems.constData(), once.serviceItems.constData());
    for (qsizetype i = 0; i < once.serviceItems.size(); ++i) {
        QCOMPARE(twice.serviceItems.at(i).slides.constData(), once.serviceItems.at(i).slides.constData());
        for (qsizetype j = 0; j < once.serviceItems.at(i).slides.size(); ++j) {
            QCOMPARE(twice.serviceItems.at(i).slides.at(j).design.elements.constData(),
                     once.serviceItems.at(i).slides.at(j).design.elements.constData());
            // Assigning an equal but newly trimmed string would pass the value comparison and
            // still fail here, because its characters would lie at another address.
            QCOMPARE(twice.serviceItems.at(i).slides.at(j).body.constData(),
                     once.serviceItems.at(i).slides.at(j).body.constData());
        }
    }
}

void Tst_normalizer::untouchedItemsStayShared()
{
    VorlaProject input = ProjectNormalizer::normalized(ProjectTemplates::newSundayServiceProject());
    // Starting from a normalized project makes this index the single deviation. The write detaches
    // the slide list of section 2, and the other sections are expected to come back with the
    // input's own lists.
    input.serviceItems[2].slides[0].orderIndex = 4;
    const Slide untouchedSibling = input.serviceItems.at(1).slides.at(1);

    const VorlaProject result = ProjectNormalizer::normalized(input);
    QCOMPARE(result.serviceItems.at(2).slides.first().orderIndex, 0);
    // These are the sections other than the changed one. Equal addresses prove that their slide
    // lists were neither copied nor detached.
    for (qsizetype i : {0, 1, 3, 4})
        QCOMPARE(result.serviceItems.at(i).slides.constData(), input.serviceItems.at(i).slides.constData());
    // Within the changed item the unchanged slides keep their design data.
    QCOMPARE(result.serviceItems.at(1).slides.at(1).design.elements.constData(),
             untouchedSibling.design.elements.constData());
}

// Each edit gets its own row and starts from a fresh base, so a failure names the edit that caused
// it.
void Tst_normalizer::incrementalAgreesWithFull_data()
{
    QTest::addColumn<QString>("edit");
    for (const QString& edit : allEdits)
        QTest::newRow(qPrintable(edit)) << edit;
}

// What an edit leaves shared with the normalized project before it is skipped, and must give
// exactly what a normalization from scratch gives.
void Tst_normalizer::incrementalAgreesWithFull()
{
    QFETCH(QString, edit);
    // The base is itself a normalized project, since the incremental call relies on data still
    // shared with it being in normal form already.
    const VorlaProject base = ProjectNormalizer::normalized(sectionsFixture());
    VorlaProject edited = base;
    applyEdit(edit, edited);
    // Edits that leave an empty design make both calls fill it independently, each with new ids,
    // so the ids are cleared on both sides.
    QCOMPARE(withoutElementIds(ProjectNormalizer::normalized(edited, base)),
             withoutElementIds(ProjectNormalizer::normalized(edited)));
}

// Edits one after the other, each against the result before it, and the way back as undo takes
// it: an older snapshot normalized against a newer project.
void Tst_normalizer::incrementalAgreesOverSeriesAndUndo()
{
    QList<VorlaProject> history{ProjectNormalizer::normalized(sectionsFixture())};
    for (const QString& edit : allEdits) {
        VorlaProject edited = history.last();
        applyEdit(edit, edited);
        // The result becomes the base of the next edit, so a slip in one step would carry into the
        // later ones. This also covers combinations the single edits miss, such as swapping slides
        // after a template was applied.
        const VorlaProject incremental = ProjectNormalizer::normalized(edited, history.last());
        QCOMPARE(withoutElementIds(incremental), withoutElementIds(ProjectNormalizer::normalized(edited)));
        history.append(incremental);
    }
    // The 17 edits give 18 snapshots, walked back from the last pair to the first. The ids are
    // compared here too: an older snapshot is already normalized and has no empty design to fill,
    // so it must come back exactly as it was.
    for (qsizetype i = history.size() - 1; i > 0; --i)
        QCOMPARE(ProjectNormalizer::normalized(history.at(i - 1), history.at(i)), history.at(i - 1));
}

void Tst_normalizer::normalizedForSaveOnlyStampsDate()
{
    const VorlaProject input = project({item(ServiceItemType::song, 3, {emptyDesignSlide(QStringLiteral("V"),
                                                                                         QStringLiteral("x"), 2)})},
                                       0);
    const VorlaProject plain = ProjectNormalizer::normalized(input);
    QCOMPARE(plain.updatedAt, input.updatedAt);

    // The stamp comes from the clock, so it is bracketed by two readings. The bounds are inclusive
    // because all three can fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    VorlaProject saved = ProjectNormalizer::normalizedForSave(input);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QVERIFY(saved.updatedAt >= before && saved.updatedAt <= after);

    // Apart from the date and the fresh element ids of the filled design, nothing differs.
    saved.updatedAt = plain.updatedAt;
    Slide& savedSlide = saved.serviceItems[0].slides[0];
    const Slide& plainSlide = plain.serviceItems.at(0).slides.at(0);
    QCOMPARE(withoutIds(savedSlide.design), withoutIds(plainSlide.design));
    // The designs have just been shown equal apart from their ids. Taking over the plain design
    // removes that last expected difference, and one comparison can then cover the whole project.
    savedSlide.design = plainSlide.design;
    QCOMPARE(saved, plain);
}

// The tests need no application object or event loop, so this main creates none. The moc include
// after it is required because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(Tst_normalizer)
#include "tst_normalizer.moc"
