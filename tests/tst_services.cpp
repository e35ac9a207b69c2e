/*
 * Checks how song lyrics become sections, slides and service items, and how the list of recently
 * opened projects is kept in QSettings. The song tests call SongImportService directly and compare
 * what it returns. The project tests share one settings value: they seed it raw or through
 * RecentProjectsStore::add, then look at the returned list, at a fresh load or at the raw value.
 * Because that value outlives a test, init removes it before a test function or data row runs, so
 * the tests don't depend on their order.
 */
#include "Services/ProjectTemplates.h"
#include "Services/RecentProjectsStore.h"
#include "Services/SongImportService.h"

#include <QtTest>

namespace {

// Must be the key the store itself uses: the tests seed and inspect the value under this name
// behind the store's back.
const QString recentKey = QStringLiteral("VorlaDeckRecentProjects");

// Builds a new QSettings per call, which lives until the end of the calling expression. Objects on
// the same organization and application names share their data within a process, so a value set
// here is visible at once to the next reader.
QSettings settings()
{
    return QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck"));
}

void storeRaw(const QVariant& value)
{
    settings().setValue(recentKey, value);
}

// Returns the value with its stored type, so callers can tell a byte array from text. A missing
// key gives an invalid QVariant.
QVariant storedRaw()
{
    return settings().value(recentKey);
}

// The zero point of the stored lastOpened numbers. It is fixed to UTC so the machine's time zone
// can't shift the expected values.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// A stored array as another tool would write it: entry i was opened i hours after the base.
QByteArray storedEntries(const QList<int>& hours)
{
    // Hour 2 gives path /projects/p2.vorladeck, name "Project 2" and lastOpened 700007200. The
    // member "extra" is one the tests never read back; lists carrying it must still load.
    QJsonArray array;
    for (int hour : hours) {
        array.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("/projects/p%1.vorladeck").arg(hour)},
                                 {QStringLiteral("name"), QStringLiteral("Project %1").arg(hour)},
                                 {QStringLiteral("lastOpened"), 700000000.0 + hour * 3600.0},
                                 {QStringLiteral("extra"), true}});
    }
    // The result stays a QByteArray on purpose: the same JSON stored as a QString reads as an
    // empty list, as the row "text instead of data" shows.
    return QJsonDocument(array).toJson();
}

// Keeps the list's order, so comparing the result checks the sorting as well as which projects are
// present.
QStringList paths(const QList<RecentProject>& list)
{
    QStringList result;
    for (const RecentProject& entry : list)
        result.append(entry.path);
    return result;
}

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

// Qt Test runs the private slots as tests, with two exceptions: init runs before them, and a slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class Tst_services : public QObject
{
    Q_OBJECT
private slots:
    void init();

    // Song import
    void parseSections_data();
    void parseSections();
    void windowsLineEndingsSplitAlike();
    void sectionIdsAreFresh();
    void isChorusLike_data();
    void isChorusLike();
    void serviceItemFromLyrics();
    void serviceItemTitle_data();
    void serviceItemTitle();
    void serviceItemSubtitleCountsSlides_data();
    void serviceItemSubtitleCountsSlides();

    // Recent projects
    void emptyUntilFirstAdd();
    void storedFormat();
    void readdingMovesToFront();
    void keepsTenNewest();
    void loadSortsForeignListWithoutCutting();
    void equalDatesKeepStoredOrder();
    void unreadableValuesReadAsEmpty_data();
    void unreadableValuesReadAsEmpty();
    void pathsDifferingInCaseAreDistinct();
};

// Runs before each test function and again before each data row. Without it, entries added by one
// test would turn up in the next, and emptyUntilFirstAdd would fail on any list left behind.
void Tst_services::init()
{
    settings().remove(recentKey);
}

// Titles and bodies are parallel lists: entry i of both describes section i. A heading without
// lines under it therefore needs an empty string in bodies, while text that yields no sections has
// two empty lists.
void Tst_services::parseSections_data()
{
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("bodies");

    QTest::newRow("colon and bracket headings")
        << QStringLiteral("Verse 1:\nAmazing grace\nhow sweet the sound\n\n[Chorus]\nMy chains are gone\nI've been set free")
        << QStringList{QStringLiteral("Verse 1"), QStringLiteral("Chorus")}
        << QStringList{QStringLiteral("Amazing grace\nhow sweet the sound"),
                       QStringLiteral("My chains are gone\nI've been set free")};
    QTest::newRow("no headings, no blank lines")
        << QStringLiteral("one\ntwo\nthree") << QStringList{QStringLiteral("Section 1")}
        << QStringList{QStringLiteral("one\ntwo\nthree")};
    // The number counts titled sections too, so "first" after [Intro] is Section 2, not Section 1.
    // The three blank lines before "second" make one break and no empty sections.
    QTest::newRow("untitled sections are numbered by sections made")
        << QStringLiteral("[Intro]\nla\n\nfirst\n\n\n\nsecond")
        << QStringList{QStringLiteral("Intro"), QStringLiteral("Section 2"), QStringLiteral("Section 3")}
        << QStringList{QStringLiteral("la"), QStringLiteral("first"), QStringLiteral("second")};
    // A blank line ends a section even when it has just a heading. "Verse" keeps an empty body,
    // and the lines after the gap start an untitled section, numbered 2 because one was made
    // before it.
    QTest::newRow("heading, blank line, lines")
        << QStringLiteral("Verse:\n\nline a\nline b") << QStringList{QStringLiteral("Verse"), QStringLiteral("Section 2")}
        << QStringList{QString(), QStringLiteral("line a\nline b")};
    // A heading closes the section before it without needing a blank line, and the closed section
    // is kept although it is empty.
    QTest::newRow("two headings in a row")
        << QStringLiteral("[Verse 1]\n[Verse 2]\nwords")
        << QStringList{QStringLiteral("Verse 1"), QStringLiteral("Verse 2")} << QStringList{QString(), QStringLiteral("words")};
    QTest::newRow("heading at the end") << QStringLiteral("words\n[Outro]")
                                        << QStringList{QStringLiteral("Section 1"), QStringLiteral("Outro")}
                                        << QStringList{QStringLiteral("words"), QString()};
    // This row and the next pin the limit for colon headings from both sides: 32 characters still
    // make a title. With 33 the whole line, colon included, stays in the body.
    QTest::newRow("32 characters before a colon is a heading")
        << QStringLiteral("%1:\nx").arg(QString(32, u'a')) << QStringList{QString(32, u'a')}
        << QStringList{QStringLiteral("x")};
    QTest::newRow("33 characters before a colon is a lyric")
        << QStringLiteral("%1:\nx").arg(QString(33, u'a')) << QStringList{QStringLiteral("Section 1")}
        << QStringList{QStringLiteral("%1:\nx").arg(QString(33, u'a'))};
    // 32 letters with combining accents: 64 code units but 32 characters.
    QTest::newRow("characters are user-perceived")
        << QStringLiteral("%1:").arg(QString(QStringLiteral("e\u0301")).repeated(32))
        << QStringList{QString(QStringLiteral("e\u0301")).repeated(32)} << QStringList{QString()};
    // "Repeat 2x." has 10 characters, well under the limit, so the period alone decides here that
    // the line is a lyric.
    QTest::newRow("period makes a lyric") << QStringLiteral("Repeat 2x.:\nla")
                                          << QStringList{QStringLiteral("Section 1")}
                                          << QStringList{QStringLiteral("Repeat 2x.:\nla")};
    // The bracketed text has 49 characters and a period. Either would rule out a colon heading,
    // but neither matters between brackets.
    QTest::newRow("brackets have no limits")
        << QStringLiteral("[Verse 1. %1]\nla").arg(QString(40, u'b'))
        << QStringList{QStringLiteral("Verse 1. %1").arg(QString(40, u'b'))} << QStringList{QStringLiteral("la")};
    // An empty title from a real heading stays empty and is not replaced by "Section 1" or
    // "Section 2"; that numbering is for sections that had no heading line.
    QTest::newRow("empty headings are titles")
        << QStringLiteral("[  ]\nla\n:\nlo") << QStringList{QString(), QString()}
        << QStringList{QStringLiteral("la"), QStringLiteral("lo")};
    // Blanks are removed around the whole line, inside the brackets and before the colon, tabs
    // included.
    QTest::newRow("heading text trimmed") << QStringLiteral("  [ Bridge ]  \nla\n\tPre-Chorus :\t\nlo")
                                          << QStringList{QStringLiteral("Bridge"), QStringLiteral("Pre-Chorus")}
                                          << QStringList{QStringLiteral("la"), QStringLiteral("lo")};
    // Trimming works line by line and also takes no-break spaces (U+00A0), while the three blanks
    // inside the first line survive.
    QTest::newRow("inner spacing kept, ends trimmed")
        << QStringLiteral("  \tHoly,   holy  \n\u00a0Lord God\u00a0") << QStringList{QStringLiteral("Section 1")}
        << QStringList{QStringLiteral("Holy,   holy\nLord God")};
    QTest::newRow("blank-only lines separate sections")
        << QStringLiteral("a\n \t \nb") << QStringList{QStringLiteral("Section 1"), QStringLiteral("Section 2")}
        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("carriage returns alone are no line breaks")
        << QStringLiteral("one\rtwo\rthree") << QStringList{QStringLiteral("Section 1")}
        << QStringList{QStringLiteral("one\rtwo\rthree")};
    // With no line break in it, the text is a single line ending in a colon. Its 14 characters
    // before the colon fit the limit, so all of them become the title, carriage return included,
    // and no body remains.
    QTest::newRow("carriage return text that is one heading")
        << QStringLiteral("Verse 1\rChorus:") << QStringList{QStringLiteral("Verse 1\rChorus")} << QStringList{QString()};
    QTest::newRow("only blank lines") << QStringLiteral("\n\n  \n") << QStringList{} << QStringList{};
    QTest::newRow("empty text") << QString() << QStringList{} << QStringList{};
}

void Tst_services::parseSections()
{
    QFETCH(QString, lyrics);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, bodies);
    const QList<SongSection> sections = SongImportService::parseSections(lyrics);
    QStringList actualTitles;
    QStringList actualBodies;
    for (const SongSection& section : sections) {
        actualTitles.append(section.title);
        actualBodies.append(section.body);
    }
    // Comparing whole lists also checks the number of sections, so a surplus or lost one fails
    // here.
    QCOMPARE(actualTitles, titles);
    QCOMPARE(actualBodies, bodies);
}

void Tst_services::windowsLineEndingsSplitAlike()
{
    const QString lineFeeds = QStringLiteral("Verse 1:\nline one\nline two\n\n[Chorus]\nsing\n");
    QString windows = lineFeeds;
    windows.replace(u'\n', QStringLiteral("\r\n"));
    const QList<SongSection> a = SongImportService::parseSections(lineFeeds);
    const QList<SongSection> b = SongImportService::parseSections(windows);
    // Fixing the count at 2 keeps the loop below from passing on two empty results.
    QCOMPARE(a.size(), 2);
    QCOMPARE(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(b.at(i).title, a.at(i).title);
        QCOMPARE(b.at(i).body, a.at(i).body);
    }
}

// Checks that ids differ within one parse, where sections with equal text would otherwise be
// indistinguishable, and that an id has 36 characters.
void Tst_services::sectionIdsAreFresh()
{
    const QList<SongSection> sections = SongImportService::parseSections(QStringLiteral("a\n\nb"));
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections.at(0).id.size(), 36);
    QVERIFY(sections.at(0).id != sections.at(1).id);
}

// The match ignores case and looks for the word anywhere in the title: "Pre-Chorus" counts, and so
// does "Vintage", because it contains "tag". The generated title "Section 1" must not count.
void Tst_services::isChorusLike_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("chorusLike");
    QTest::newRow("Chorus") << QStringLiteral("Chorus") << true;
    QTest::newRow("Pre-Chorus") << QStringLiteral("Pre-Chorus") << true;
    QTest::newRow("BRIDGE 2") << QStringLiteral("BRIDGE 2") << true;
    QTest::newRow("Tag") << QStringLiteral("Tag") << true;
    QTest::newRow("letters in a row") << QStringLiteral("Vintage") << true;
    QTest::newRow("Verse 1") << QStringLiteral("Verse 1") << false;
    QTest::newRow("Section 1") << QStringLiteral("Section 1") << false;
    QTest::newRow("empty") << QString() << false;
}

void Tst_services::isChorusLike()
{
    QFETCH(QString, title);
    const SongSection section{QString(), title, QString()};
    // QTEST fetches the expected value from the named column itself, so there is no QFETCH for it.
    QTEST(section.isChorusLike(), "chorusLike");
}

// Follows one song through parsing and slide building. The item takes the order index it was
// given, 4, while its slides count from 0 on their own. The heading picks the design: the verse
// gets centerLyric and the chorus lowerLyric.
void Tst_services::serviceItemFromLyrics()
{
    const ServiceItem item = SongImportService::serviceItem(
        QStringLiteral("Great Is The Morning"),
        QStringLiteral("Verse 1:\nGreat is the morning\nBright with your mercy\n\n[Chorus]\nWe rise and sing\nYou are faithful"),
        4);
    QCOMPARE(item.id.size(), 36);
    QCOMPARE(item.title, QStringLiteral("Great Is The Morning"));
    QCOMPARE(item.type, ServiceItemType::song);
    QCOMPARE(item.orderIndex, 4);
    QCOMPARE(item.subtitle, std::optional<QString>(QStringLiteral("2 slides")));
    QCOMPARE(item.slides.size(), 2);

    const Slide& verse = item.slides.at(0);
    QCOMPARE(verse.title, QStringLiteral("Verse 1"));
    QCOMPARE(verse.body, QStringLiteral("Great is the morning\nBright with your mercy"));
    QCOMPARE(verse.orderIndex, 0);
    QCOMPARE(verse.design.themeId, std::optional<QString>(QStringLiteral("centerLyric")));
    // The lyrics are held twice, in the slide's body and in the first design element, and the two
    // must agree after import.
    QCOMPARE(verse.design.elements.first().text->text, verse.body);
    QVERIFY(!verse.footer);
    QVERIFY(!verse.image);

    const Slide& chorus = item.slides.at(1);
    QCOMPARE(chorus.title, QStringLiteral("Chorus"));
    QCOMPARE(chorus.orderIndex, 1);
    QCOMPARE(chorus.design.themeId, std::optional<QString>(QStringLiteral("lowerLyric")));
    QVERIFY(verse.id != chorus.id);
}

// The fallback title replaces an empty string and nothing else: a single blank is a given title,
// and outer blanks are kept.
void Tst_services::serviceItemTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("given") << QStringLiteral("Be Still") << QStringLiteral("Be Still");
    QTest::newRow("empty") << QString() << QStringLiteral("Imported Song");
    QTest::newRow("one blank kept") << QStringLiteral(" ") << QStringLiteral(" ");
    QTest::newRow("not trimmed") << QStringLiteral(" Be Still ") << QStringLiteral(" Be Still ");
}

void Tst_services::serviceItemTitle()
{
    QFETCH(QString, title);
    QTEST(SongImportService::serviceItem(title, QStringLiteral("la"), 0).title, "expected");
}

// The subtitle has no singular form, so one slide reads "1 slides". Blank lyrics still give an
// item, with 0 slides, and a heading without lines such as [Tag] counts as a slide.
void Tst_services::serviceItemSubtitleCountsSlides_data()
{
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("none") << QStringLiteral("\n \n") << QStringLiteral("0 slides");
    QTest::newRow("one") << QStringLiteral("la la") << QStringLiteral("1 slides");
    QTest::newRow("three") << QStringLiteral("a\n\nb\n\n[Tag]") << QStringLiteral("3 slides");
}

void Tst_services::serviceItemSubtitleCountsSlides()
{
    QFETCH(QString, lyrics);
    QFETCH(QString, subtitle);
    const ServiceItem item = SongImportService::serviceItem(QStringLiteral("Song"), lyrics, 0);
    QCOMPARE(item.subtitle, std::optional<QString>(subtitle));
    for (qsizetype i = 0; i < item.slides.size(); ++i)
        QCOMPARE(item.slides.at(i).orderIndex, i);
}

void Tst_services::emptyUntilFirstAdd()
{
    QVERIFY(RecentProjectsStore::load().isEmpty());
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QList<RecentProject> list =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/home/ann/Sunday Service.vorladeck")), QStringLiteral("Sunday"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().name, QStringLiteral("Sunday"));
    QCOMPARE(list.first().path, QStringLiteral("/home/ann/Sunday Service.vorladeck"));
    QCOMPARE(list.first().url(), fileUrl(QStringLiteral("/home/ann/Sunday Service.vorladeck")));
    // The date must fall between two clock readings taken around the call; the lower bound allows
    // one millisecond of slack.
    QVERIFY(list.first().lastOpened >= before.addMSecs(-1));
    QVERIFY(list.first().lastOpened <= QDateTime::currentDateTimeUtc());
    // What add returns must equal what a later load reads, dates included, so nothing may be lost
    // on the way through the settings.
    QCOMPARE(RecentProjectsStore::load(), list);
}

void Tst_services::storedFormat()
{
    const QList<RecentProject> list =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/tmp/a.vorladeck")), QStringLiteral("A"));
    const QVariant raw = storedRaw();
    // The type is checked before the content because toByteArray would also convert a string,
    // which would hide a change of the stored type.
    QCOMPARE(raw.typeId(), int(QMetaType::QByteArray));
    const QJsonDocument document = QJsonDocument::fromJson(raw.toByteArray());
    QVERIFY(document.isArray());
    QCOMPARE(document.array().size(), 1);
    const QJsonObject entry = document.array().first().toObject();
    QCOMPARE(entry.value(u"name").toString(), QStringLiteral("A"));
    QCOMPARE(entry.value(u"path").toString(), QStringLiteral("/tmp/a.vorladeck"));
    // Seconds since 2001-01-01 UTC, not ISO text and not the Unix epoch.
    QVERIFY(entry.value(u"lastOpened").isDouble());
    // Works out the stored number from the returned date: 1500 ms after the reference date would
    // be 1.5. Dividing by 1000.0 keeps the milliseconds as a fraction.
    const double expected = double(referenceDate().msecsTo(list.first().lastOpened)) / 1000.0;
    QCOMPARE(entry.value(u"lastOpened").toDouble(), expected);
}

void Tst_services::readdingMovesToFront()
{
    RecentProjectsStore::add(fileUrl(QStringLiteral("/p/one.vorladeck")), QStringLiteral("One"));
    // Dates have millisecond resolution. The pauses keep the adds from sharing a timestamp, which
    // would break the strict comparison of lastOpened below.
    QTest::qWait(5);
    RecentProjectsStore::add(fileUrl(QStringLiteral("/p/two.vorladeck")), QStringLiteral("Two"));
    QTest::qWait(5);
    const QList<RecentProject> list =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/p/one.vorladeck")), QStringLiteral("One renamed"));
    // The path identifies a project: adding /p/one.vorladeck again moves its entry and takes the
    // new name instead of making a third entry.
    QCOMPARE(paths(list), (QStringList{QStringLiteral("/p/one.vorladeck"), QStringLiteral("/p/two.vorladeck")}));
    QCOMPARE(list.first().name, QStringLiteral("One renamed"));
    QVERIFY(list.first().lastOpened > list.last().lastOpened);
    QCOMPARE(RecentProjectsStore::load(), list);
}

void Tst_services::keepsTenNewest()
{
    // Ten entries are stored oldest first, so the add makes eleven. The oldest, p1, drops out and
    // p2 becomes the last.
    storeRaw(storedEntries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const QList<RecentProject> list =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/p/new.vorladeck")), QStringLiteral("New"));
    QCOMPARE(list.size(), 10);
    QCOMPARE(list.first().path, QStringLiteral("/p/new.vorladeck"));
    QCOMPARE(list.last().path, QStringLiteral("/projects/p2.vorladeck"));
    QVERIFY(!paths(list).contains(QStringLiteral("/projects/p1.vorladeck")));
}

void Tst_services::loadSortsForeignListWithoutCutting()
{
    storeRaw(storedEntries({3, 12, 1, 7, 5, 9, 2, 11, 4, 10, 6, 8}));
    const QList<RecentProject> loaded = RecentProjectsStore::load();
    QCOMPARE(loaded.size(), 12);
    // The hours equal the numbers in the paths, so newest first means p12 at index 0 down to p1 at
    // index 11. All twelve remain, because the limit of ten applies when adding, not when loading.
    for (qsizetype i = 0; i < loaded.size(); ++i)
        QCOMPARE(loaded.at(i).path, QStringLiteral("/projects/p%1.vorladeck").arg(12 - i));
    QCOMPARE(loaded.first().name, QStringLiteral("Project 12"));
    QCOMPARE(loaded.first().lastOpened, referenceDate().addSecs(700000000 + 12 * 3600));

    const QList<RecentProject> added =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/projects/p5.vorladeck")), QStringLiteral("Again"));
    QCOMPARE(added.size(), 10);
    QCOMPARE(added.first().path, QStringLiteral("/projects/p5.vorladeck"));
    // After p5 moves to the front, nine places are left for 12, 11, 10, 9, 8, 7, 6, 4 and 3; p2
    // and p1 are cut.
    QCOMPARE(added.last().path, QStringLiteral("/projects/p3.vorladeck"));
}

// B is stored before A with the same date, so a sort that fell back on name or path, or wasn't
// stable, would swap them. C comes last in the data but is newest and must lead.
void Tst_services::equalDatesKeepStoredOrder()
{
    const QByteArray data = R"([
        {"name": "B", "path": "/b", "lastOpened": 100},
        {"name": "A", "path": "/a", "lastOpened": 100},
        {"name": "C", "path": "/c", "lastOpened": 250.5}
    ])";
    storeRaw(data);
    QCOMPARE(paths(RecentProjectsStore::load()),
             (QStringList{QStringLiteral("/c"), QStringLiteral("/b"), QStringLiteral("/a")}));
}

void Tst_services::unreadableValuesReadAsEmpty_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("not JSON") << QVariant(QByteArray("not json at all"));
    QTest::newRow("object, not array")
        << QVariant(QByteArray(R"({"name": "A", "path": "/a", "lastOpened": 1})"));
    // The first entry is valid on its own. One bad entry makes the whole list read as empty, not
    // just itself.
    QTest::newRow("entry without lastOpened")
        << QVariant(QByteArray(R"([{"name": "A", "path": "/a", "lastOpened": 1}, {"name": "B", "path": "/b"}])"));
    QTest::newRow("date as text")
        << QVariant(QByteArray(R"([{"name": "A", "path": "/a", "lastOpened": "2024-01-01T00:00:00Z"}])"));
    QTest::newRow("path not a string") << QVariant(QByteArray(R"([{"name": "A", "path": 3, "lastOpened": 1}])"));
    QTest::newRow("entry not an object") << QVariant(QByteArray(R"(["/a"])"));
    QTest::newRow("text instead of data")
        << QVariant(QStringLiteral(R"([{"name": "A", "path": "/a", "lastOpened": 1}])"));
}

// The column holds a QVariant so that the stored type reaches the settings unchanged; the row with
// text instead of bytes depends on it.
void Tst_services::unreadableValuesReadAsEmpty()
{
    QFETCH(QVariant, stored);
    storeRaw(stored);
    QVERIFY(RecentProjectsStore::load().isEmpty());
    // Reading leaves the value alone; the next add replaces it with the new entry only.
    QCOMPARE(storedRaw(), stored);
    const QList<RecentProject> list = RecentProjectsStore::add(fileUrl(QStringLiteral("/x.vorladeck")), QStringLiteral("X"));
    QCOMPARE(paths(list), QStringList{QStringLiteral("/x.vorladeck")});
    QCOMPARE(RecentProjectsStore::load(), list);
}

// Paths are compared exactly, so two spellings that differ in one capital letter stay two
// projects.
void Tst_services::pathsDifferingInCaseAreDistinct()
{
    RecentProjectsStore::add(fileUrl(QStringLiteral("/p/Service.vorladeck")), QStringLiteral("Upper"));
    const QList<RecentProject> list =
        RecentProjectsStore::add(fileUrl(QStringLiteral("/p/service.vorladeck")), QStringLiteral("Lower"));
    QCOMPARE(list.size(), 2);
}

// Runs the tests with a QCoreApplication and no GUI, so they need no display.
QTEST_GUILESS_MAIN(Tst_services)
#include "tst_services.moc"
