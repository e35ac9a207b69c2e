/*
 * Exercises saving, loading and media reading of project files against real files in a temporary
 * folder. A test builds its input from a template or from raw bytes put down with write(), hands a
 * file URL to ProjectFileService, and compares the returned project, the bytes on disk or the
 * thrown error. The folder is new for each run, so files do not carry over, but file size limits
 * and signal handlers belong to the whole process and must be put back by the test that changes
 * them. One small JSON project serves as the base text from which many of the damaged or
 * older-looking files are cut by text replacement.
 */
#include "Models/ModelJson.h"
#include "Services/ProjectFileService.h"
#include "Services/ProjectNormalizer.h"
#include "Services/ProjectTemplates.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cctype>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// How the file a hostile-file case opens is made.
enum class FileSetup { file, missing, folder, pipe, unreadable };
// Lets FileSetup be used as a test data column; the macro specializes a Qt template and so has to
// stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(FileSetup)

namespace {

// The values are deliberately not in normalized form: version 1, order indexes 5 and 9 for sole
// entries, and a padded body. Other tests replace exact pieces of this text, such as "orderIndex":
// 9 for the slide and "orderIndex": 5 for the section, so spacing and the difference between the
// two numbers matter. A replacement that no longer matches leaves a valid project behind.
const QByteArray currentProject = R"({
  "id": "P1", "name": "Sunday", "schemaVersion": 1, "kind": "service",
  "updatedAt": "2026-03-01T09:30:00Z",
  "serviceItems": [
    {"id": "I1", "title": "Song", "type": "song", "orderIndex": 5,
     "slides": [{"id": "S1", "title": "V1", "body": "  Amazing grace  ", "orderIndex": 9}]}
  ]
})";

// Returns the case of the ProjectFileError the action throws. An exception of another type passes
// through to the caller, and an action that throws nothing aborts the whole test program, as there
// is no case to return.
ProjectFileError::Case errorCaseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ProjectFileError& error) {
        return error.errorCase();
    }
    qFatal("no ProjectFileError thrown");
}

// Gives a null string when the file cannot be opened, which differs from the non-empty texts the
// callers expect, so a vanished file fails their comparison too. The bytes are decoded as UTF-8;
// compare raw bytes where exactness beyond that counts.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Keys of every object in the pretty-printed text, checked for ascending order per object.
bool keysSortedAtEveryLevel(const QString& text, QString* failure)
{
    // Captures the leading spaces and the key of a line such as four spaces followed by "id":
    // "P1". Lines holding just a bracket do not match.
    static const QRegularExpression keyLine(QStringLiteral("^( *)\"([^\"]*)\": "));
    // Maps the number of leading spaces to the last key seen there, so an outer object's sequence
    // survives while a nested object is read.
    QHash<qsizetype, QString> lastKeyAtIndent;
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch match = keyLine.match(line);
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        if (match.hasMatch()) {
            const qsizetype depth = match.capturedLength(1);
            const QString key = match.captured(2);
            // Equal keys fail as well as descending ones, so a key written twice in one object is
            // caught. The failure text is set here alone and stays untouched when the check
            // succeeds.
            if (lastKeyAtIndent.contains(depth) && lastKeyAtIndent[depth] >= key) {
                *failure = lastKeyAtIndent[depth] + u" before "_qs + key;
                return false;
            }
            lastKeyAtIndent[depth] = key;
        }
        // A new object starts a fresh key sequence one level deeper.
        if (line.endsWith(u'{'))
            lastKeyAtIndent.remove(indent + 4);
    }
    return true;
}

} // namespace

// Qt Test pairs a slot with its data slot by name, as in media and media_data, so both must be
// renamed together. A slot with data runs once for each row.
class Tst_fileservice : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void saveThenLoadGivesTheSavedForm();
    void writtenFraming();
    void slashEscapingKeepsEveryOtherByte();
    void failedSaveKeepsOldFile();
    void saveIntoUnwritablePlaceFails_data();
    void saveIntoUnwritablePlaceFails();
    void unencodableProjectLeavesFileUntouched();
    void equalMediaShareOneBufferOnLoad_data();
    void equalMediaShareOneBufferOnLoad();

    void loadCurrentFileNormalizes();
    void loadFallsBackToLegacy_data();
    void loadFallsBackToLegacy();
    void hostileFiles_data();
    void hostileFiles();
    void legacyConversion();
    void legacySlide();

    void media_data();
    void media();
    void mediaErrors();
    void saveFileName_data();
    void saveFileName();

private:
    QString write(const QString& name, const QByteArray& bytes);
    // Builds the URL without creating anything, so it also serves for files that are meant to be
    // missing.
    QUrl urlOf(const QString& name) const { return QUrl::fromLocalFile(m_dir->filePath(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row. Replacing the
// pointer deletes the previous folder with its contents.
void Tst_fileservice::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Creates or overwrites a file in the test folder and returns its full path. It aborts on failure
// because QVERIFY returns without a value and cannot be used in a function that returns one. The
// file is closed, and so flushed, on return.
QString Tst_fileservice::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

void Tst_fileservice::saveThenLoadGivesTheSavedForm()
{
    VorlaProject project = ProjectTemplates::demoProject();
    // A date long past makes it visible that saving puts in a new time: had 2020 been written, the
    // range check below would fail.
    project.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    project.serviceItems[0].slides[0].image =
        SlideMedia{u"data:image/png;base64,iVBO/+=="_qs, u"pic.png"_qs, u"image/png"_qs};

    // The file keeps whole seconds, so a save at 12:00:10.95 reads back as 12:00:10. Taking a
    // second off the start time, say 12:00:10.90 to 12:00:09.90, keeps the lower bound below the
    // truncated value.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ProjectFileService::save(project, urlOf(u"p.vorladeck"_qs));
    const VorlaProject loaded = ProjectFileService::loadProject(urlOf(u"p.vorladeck"_qs));

    QVERIFY(loaded.updatedAt >= before && loaded.updatedAt <= QDateTime::currentDateTimeUtc());
    // Loading yields the normalized project, not the one handed to save, so the expectation goes
    // through the normalizer too. The time cannot be foreseen and is taken over after its range
    // was checked.
    VorlaProject expected = ProjectNormalizer::normalized(project);
    expected.updatedAt = loaded.updatedAt;
    QCOMPARE(loaded, expected);
}

// A photo that is a slide's image, its background and another slide's image is read into one
// buffer, in the current and the legacy layout alike; another photo keeps its own, and the file
// written back is the same bytes.
void Tst_fileservice::equalMediaShareOneBufferOnLoad_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::newRow("current layout") << false;
    QTest::newRow("legacy layout") << true;
}

// Equality of the media alone would not show sharing, so the test compares the addresses of the
// string data. Both are needed: the values prove that the right photo was read, the addresses that
// it is held once.
void Tst_fileservice::equalMediaShareOneBufferOnLoad()
{
    QFETCH(bool, legacy);
    const auto photo = [](char fill) {
        // Built afresh each time, so that nothing is shared before the file is read.
        return SlideMedia{u"data:image/jpeg;base64,"_qs + QString::fromLatin1(QByteArray(4096, fill).toBase64()),
                          u"p.jpg"_qs, u"image/jpeg"_qs};
    };
    VorlaProject project = ProjectTemplates::demoProject();
    project.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QList<Slide>& slides = project.serviceItems[0].slides;
    QVERIFY(slides.size() >= 2);
    slides[0].image = photo('a');
    slides[0].design.background.image = photo('a');
    slides[1].image = photo('a');
    slides[1].design.background.image = photo('b');
    // The project is normalized before encoding because loading normalizes; otherwise the encoded
    // result could differ from the input in the last comparison. Encoding directly also keeps the
    // fixed date, which has no fraction of a second to lose.
    QByteArray bytes = ProjectFileService::encode(ProjectNormalizer::normalized(project));
    if (legacy) {
        QJsonObject object = QJsonDocument::fromJson(bytes).object();
        // Without its kind the file no longer reads as the current layout and goes to the legacy
        // reader.
        object.remove(u"kind"_qs);
        bytes = QJsonDocument(object).toJson();
    }
    write(u"p.vorladeck"_qs, bytes);

    const VorlaProject loaded = ProjectFileService::loadProject(urlOf(u"p.vorladeck"_qs));
    const QList<Slide>& read = loaded.serviceItems[0].slides;
    QCOMPARE(read[0].image, photo('a'));
    QCOMPARE(read[1].design.background.image, photo('b'));
    // constData does not detach, so looking at the pointer leaves the sharing as the loader set it
    // up. Two strings with the same pointer use one buffer.
    const QChar* shared = read[0].image->dataUrl.constData();
    QCOMPARE(read[0].design.background.image->dataUrl.constData(), shared);
    QCOMPARE(read[1].image->dataUrl.constData(), shared);
    QVERIFY(read[1].design.background.image->dataUrl.constData() != shared);
    // The legacy bytes lack the kind and were written by QJsonDocument itself, so they cannot
    // equal what encode produces.
    if (!legacy)
        QCOMPARE(ProjectFileService::encode(loaded), bytes);
}

// Pins down the text form of a saved file: escaped slashes, unescaped non-ASCII letters, sorted
// keys, indentation, the time format and the absence of null. A change in any of them changes the
// bytes of users' files even if they still load.
void Tst_fileservice::writtenFraming()
{
    VorlaProject project = ProjectTemplates::newSundayServiceProject();
    project.name = u"A/B Ünïcode"_qs;
    project.serviceItems[0].slides[0].design.background.image =
        SlideMedia{u"data:image/png;base64,ab/cd"_qs, u"x.png"_qs, u"image/png"_qs};
    ProjectFileService::save(project, urlOf(u"f.vorladeck"_qs));

    QFile file(m_dir->filePath(u"f.vorladeck"_qs));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);

    QVERIFY(text.contains(u"\"A\\/B Ünïcode\""_qs));
    QVERIFY(text.contains(u"data:image\\/png;base64,ab\\/cd"_qs));
    // With all escaped slashes taken out, a slash still left over would be one written without its
    // backslash.
    QVERIFY(!QString(text).remove(u"\\/"_qs).contains(u'/'));
    QString failure;
    QVERIFY2(keysSortedAtEveryLevel(text, &failure), qPrintable(failure));
    QVERIFY(text.contains(u"\n    \"id\": "_qs)); // pretty-printed

    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    // The time is UTC with whole seconds, for example 2026-03-01T09:30:00Z, without a fraction or
    // a numeric offset.
    QVERIFY(json.value(u"updatedAt"_qs).toString().contains(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"))));
    QCOMPARE(json.value(u"name"_qs).toString(), u"A/B Ünïcode"_qs);
    // Searches the whole text, so this works as long as the sample project's own strings do not
    // contain the word.
    QVERIFY(!text.contains(u"null"_qs));
}

void Tst_fileservice::slashEscapingKeepsEveryOtherByte()
{
    // Thousands of slashes in one string, runs of them, and one at a string's very end.
    VorlaProject project = ProjectTemplates::newSundayServiceProject();
    // The data URL holds 5004 slashes: one in its type, 5000 in the run and three in the tail.
    // With those in the media name, the type and the project name, the text has at least 5007.
    const QString dataUrl = u"data:image/png;base64,"_qs + QString(5000, u'/') + u"a/b//c"_qs;
    project.serviceItems[0].slides[0].image = SlideMedia{dataUrl, u"x/"_qs, u"image/png"_qs};
    project.name = u"/"_qs;

    const QByteArray written = ProjectFileService::encode(project);
    // Qt's own indented output, which leaves slashes as they are, is the reference for all other
    // bytes.
    const QByteArray plain = QJsonDocument(ModelJson::toJson(project)).toJson(QJsonDocument::Indented);
    QCOMPARE(written.count('/'), plain.count('/'));
    // Each slash gains exactly one backslash, so the file grows by the number of slashes. Undoing
    // the escapes must then give the reference byte for byte.
    QCOMPARE(written.size(), plain.size() + plain.count('/'));
    QCOMPARE(QByteArray(written).replace("\\/", "/"), plain);
    QVERIFY(!QByteArray(written).replace("\\/", "").contains('/'));
}

// A save that breaks off must leave the earlier file whole and no temporary file beside it. The
// demo project has to encode to more than 512 bytes, or the limit is not reached and errorCaseOf
// aborts.
void Tst_fileservice::failedSaveKeepsOldFile()
{
    const QByteArray old = "old project";
    const QString path = write(u"keep.vorladeck"_qs, old);

    // A file size limit makes the write itself fail part-way, also for a privileged user.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // Lowering just the soft limit allows it to be raised again later without privileges.
    limited.rlim_cur = 512;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto errorCase =
        errorCaseOf([this] { ProjectFileService::save(ProjectTemplates::demoProject(), urlOf(u"keep.vorladeck"_qs)); });
    // The limit and handler go back before the comparisons, because a failing QCOMPARE returns at
    // once and would leave them in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(errorCase, ProjectFileError::Case::unableToWrite);
    QCOMPARE(readAll(path), QString::fromLatin1(old));
    // Hidden files are listed as well, so a leftover temporary file with a leading dot is noticed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.vorladeck"_qs});
    QCOMPARE(ProjectFileError(errorCase).localizedDescription(), u"VorlaDeck could not save the project."_qs);
}

void Tst_fileservice::saveIntoUnwritablePlaceFails_data()
{
    QTest::addColumn<QString>("folder"); // relative to the test folder
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("missing folder") << u"no-such-folder"_qs << false;
    // The test creates plain as a file, so plain/p.vorladeck has a file where a folder is needed.
    QTest::newRow("below a plain file") << u"plain"_qs << false;
    QTest::newRow("read-only folder") << u"locked"_qs << true;
}

// Covers places where a new file cannot be created. Whichever error case is thrown, its text must
// be the save message, and files already there must keep their contents.
void Tst_fileservice::saveIntoUnwritablePlaceFails()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    const QString plain = write(u"plain"_qs, "x");
    const QByteArray old = "old project \xc3\xbc\n";
    QString existing;
    if (readOnly) {
        if (geteuid() == 0)
            QSKIP("running as root: a read-only folder still takes new files");
        QVERIFY(QDir(m_dir->path()).mkdir(folder));
        // The old project has to be written before the folder is locked, since afterwards no file
        // can be created in it.
        existing = write(folder + u"/p.vorladeck"_qs, old);
        // The execute permission stays because without it the entries of a folder cannot be
        // reached, and the checks below open the old file.
        QVERIFY(QFile::setPermissions(m_dir->filePath(folder), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    const QUrl target = urlOf(folder + u"/p.vorladeck"_qs);
    const auto errorCase =
        errorCaseOf([&] { ProjectFileService::save(ProjectTemplates::newBlankProject(), target); });
    QCOMPARE(ProjectFileError(errorCase).localizedDescription(), u"VorlaDeck could not save the project."_qs);
    QCOMPARE(readAll(plain), u"x"_qs);
    if (readOnly) {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(m_dir->filePath(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.vorladeck"_qs});
        // Write permission is given back so that the temporary folder can be deleted with its
        // contents.
        QFile::setPermissions(m_dir->filePath(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
    }
}

// JSON has no notation for NaN, so encoding must throw, and it has to happen without harm to the
// file on disk. EncodingError is a separate type that errorCaseOf would not catch. The template's
// first slide must have at least one design element.
void Tst_fileservice::unencodableProjectLeavesFileUntouched()
{
    const QString path = write(u"nan.vorladeck"_qs, "old");
    VorlaProject project = ProjectTemplates::newSundayServiceProject();
    project.serviceItems[0].slides[0].design.elements[0].frame.x = std::numeric_limits<double>::quiet_NaN();
    QVERIFY_THROWS_EXCEPTION(EncodingError, ProjectFileService::save(project, urlOf(u"nan.vorladeck"_qs)));
    QCOMPARE(readAll(path), u"old"_qs);
}

// Shows what loading changes: version 1 becomes 2, order indexes 5 and 9 become the positions 0
// and 0, the body loses its outer spaces, and the slide without a design gets a theme. The id,
// kind and time stay as written.
void Tst_fileservice::loadCurrentFileNormalizes()
{
    write(u"c.vorladeck"_qs, currentProject);
    const VorlaProject project = ProjectFileService::loadProject(urlOf(u"c.vorladeck"_qs));
    QCOMPARE(project.id, u"P1"_qs);
    QCOMPARE(project.schemaVersion, 2);
    QCOMPARE(project.kind, ProjectKind::service);
    QCOMPARE(project.updatedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    QCOMPARE(project.serviceItems[0].orderIndex, 0);
    const Slide& slide = project.serviceItems[0].slides[0];
    QCOMPARE(slide.orderIndex, 0);
    QCOMPARE(slide.body, u"Amazing grace"_qs);
    QCOMPARE(slide.design.themeId, u"centerLyric"_qs);
}

// Each row is an object the current layout does not fit but the legacy reader accepts. The columns
// hold the names expected once gaps are filled in.
void Tst_fileservice::loadFallsBackToLegacy_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<ProjectKind>("kind");
    QTest::addColumn<QString>("sectionTitle");
    QTest::addColumn<QStringList>("slideTitles");

    // With neither name nor title the project and its section get separate default names, and one
    // slide is made so that the section is not empty.
    QTest::newRow("empty object") << QByteArray("{}") << u"Imported VorlaDeck"_qs << ProjectKind::custom
                                  << u"Imported Slides"_qs << QStringList{u"Imported Slide"_qs};
    // An empty item list does not load as an empty project: a section named after the project,
    // with one slide, takes its place, while the name and kind are kept.
    QTest::newRow("current file without items")
        << QByteArray(R"({"id": "P", "name": "Empty", "schemaVersion": 2, "kind": "event",
                          "updatedAt": "2026-03-01T09:30:00Z", "serviceItems": []})")
        << u"Empty"_qs << ProjectKind::event << u"Empty"_qs << QStringList{u"Imported Slide"_qs};
    QTest::newRow("missing kind")
        << QByteArray(currentProject).replace(R"("kind": "service",)", "") << u"Sunday"_qs << ProjectKind::custom
        << u"Song"_qs << QStringList{u"V1"_qs};
    QTest::newRow("schemaVersion as text")
        << QByteArray(currentProject).replace(R"("schemaVersion": 1)", R"("schemaVersion": "one")") << u"Sunday"_qs
        << ProjectKind::service << u"Song"_qs << QStringList{u"V1"_qs};
    // When both are given, name goes to the project and title to the section. Untitled slides are
    // numbered from 1.
    QTest::newRow("name and title") << QByteArray(R"({"name": "N", "title": "T", "slides": [{}, {}, {}]})") << u"N"_qs
                                    << ProjectKind::custom << u"T"_qs
                                    << QStringList{u"Slide 1"_qs, u"Slide 2"_qs, u"Slide 3"_qs};
    // A lone title names both the project and the section, and an emoji is put before the
    // generated slide title.
    QTest::newRow("only title") << QByteArray(R"({"title": "T", "kind": "songSet", "slides": [{"emoji": "🎵"}]})")
                                << u"T"_qs << ProjectKind::songSet << u"T"_qs << QStringList{u"🎵 Slide 1"_qs};
    QTest::newRow("items win over flat slides")
        << QByteArray(R"({"serviceItems": [{"id": "I", "title": "Kept", "type": "song", "orderIndex": 3,
                          "slides": [{"title": "A"}]}], "slides": [{"title": "dropped"}]})")
        << u"Imported VorlaDeck"_qs << ProjectKind::custom << u"Kept"_qs << QStringList{u"A"_qs};
}

void Tst_fileservice::loadFallsBackToLegacy()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, projectName);
    QFETCH(ProjectKind, kind);
    QFETCH(QString, sectionTitle);
    QFETCH(QStringList, slideTitles);

    write(u"l.vorladeck"_qs, json);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const VorlaProject project = ProjectFileService::loadProject(urlOf(u"l.vorladeck"_qs));
    QCOMPARE(project.name, projectName);
    QCOMPARE(project.kind, kind);
    QCOMPARE(project.schemaVersion, 2);
    QVERIFY(!project.id.isEmpty());
    // A file without a time gets the time of loading; the second taken off above leaves room for
    // rounding.
    if (!json.contains("updatedAt"))
        QVERIFY(project.updatedAt >= before);
    QCOMPARE(project.serviceItems.size(), 1);
    const ServiceItem& item = project.serviceItems[0];
    QCOMPARE(item.title, sectionTitle);
    QCOMPARE(item.orderIndex, 0);
    QStringList titles;
    for (qsizetype i = 0; i < item.slides.size(); ++i) {
        titles << item.slides[i].title;
        // Order indexes follow the position in the list whatever the file said.
        QCOMPARE(item.slides[i].orderIndex, i);
    }
    QCOMPARE(titles, slideTitles);
}

void Tst_fileservice::hostileFiles_data()
{
    QTest::addColumn<FileSetup>("setup");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: the file loads

    const QString unsupported = u"That file does not look like a VorlaDeck project."_qs;
    const QString unreadable = u"VorlaDeck could not read that file."_qs;
    // Works on a copy of the base project. If the searched text is not found the file stays valid,
    // loads, and fails the row with a message.
    const auto withValue = [](const QByteArray& from, const QByteArray& to) {
        return QByteArray(currentProject).replace(from, to);
    };
    // Thirty digits, while the largest signed 64-bit number has nineteen.
    const QByteArray beyond64Bits = "123456789012345678901234567890";

    QTest::newRow("missing file") << FileSetup::missing << QByteArray() << unreadable;
    QTest::newRow("folder") << FileSetup::folder << QByteArray() << unreadable;
    QTest::newRow("pipe without a writer") << FileSetup::pipe << QByteArray() << unreadable;
    QTest::newRow("no read permission") << FileSetup::unreadable << currentProject << unreadable;
    QTest::newRow("zero bytes") << FileSetup::file << QByteArray("") << unsupported;
    QTest::newRow("plain text") << FileSetup::file << QByteArray("Amazing grace, how sweet the sound") << unsupported;
    // The literal is split because a hex escape takes in all hex digits after it: the d and a of
    // day would become part of it. The bytes ff and fe do not occur in valid UTF-8.
    QTest::newRow("invalid utf-8 in a string") << FileSetup::file << withValue("Sunday", "Sun\xff\xfe" "day")
                                               << unsupported;
    QTest::newRow("invalid utf-8 outside strings") << FileSetup::file << QByteArray("\xc3\x28\xa0\xa1{}")
                                                   << unsupported;
    QTest::newRow("top-level array") << FileSetup::file << QByteArray("[{}]") << unsupported;
    // Type names are case-sensitive, and a bad one deep inside an item rejects the whole file
    // instead of dropping the item.
    QTest::newRow("defect inside an item")
        << FileSetup::file << withValue(R"("type": "song")", R"("type": "Song")") << unsupported;
    QTest::newRow("legacy kind unknown") << FileSetup::file << QByteArray(R"({"kind": "party"})") << unsupported;
    QTest::newRow("truncated json") << FileSetup::file << currentProject.left(currentProject.size() / 2)
                                    << unsupported;
    // Brackets are balanced, so the depth is what is being tried; the loader must answer with its
    // error and not run out of stack.
    QTest::newRow("arrays ten thousand deep")
        << FileSetup::file << QByteArray(10000, '[') + QByteArray(10000, ']') << unsupported;
    // The new text is well-formed: ten thousand opening objects, a 0, as many closing braces, and
    // the comma that the replaced text had.
    QTest::newRow("objects ten thousand deep inside a project")
        << FileSetup::file
        << withValue(R"("V1",)", R"("V1", "extra": )" + QByteArray("{\"a\": ").repeated(10000) + "0" +
                                     QByteArray(10000, '}') + ",")
        << unsupported;
    // A double ends near 1.8e308, so 1e400 has no finite value.
    QTest::newRow("number beyond double range") << FileSetup::file << withValue(R"("orderIndex": 9)",
                                                                                R"("orderIndex": 1e400)")
                                                << unsupported;
    QTest::newRow("orderIndex beyond 64 bits")
        << FileSetup::file << withValue(R"("orderIndex": 9)", R"("orderIndex": )" + beyond64Bits) << unsupported;
    QTest::newRow("section orderIndex beyond 64 bits")
        << FileSetup::file << withValue(R"("orderIndex": 5)", R"("orderIndex": -)" + beyond64Bits)
        << unsupported;
    // The base project has no design elements, so a template is encoded to get a zIndex.
    QByteArray saved = ProjectFileService::encode(ProjectTemplates::newSundayServiceProject());
    // The searched text is 10 characters long, so adding 10 lands on the first digit. If it is not
    // found, -1 + 10 gives 9, which the next check rejects.
    const qsizetype zIndexAt = saved.indexOf(R"("zIndex": )") + 10;
    QVERIFY(zIndexAt >= 10);
    qsizetype zIndexEnd = zIndexAt;
    // The cast matters because isdigit is undefined for negative char values.
    while (std::isdigit(static_cast<unsigned char>(saved.at(zIndexEnd))))
        ++zIndexEnd;
    saved.replace(zIndexAt, zIndexEnd - zIndexAt, beyond64Bits);
    QTest::newRow("zIndex beyond 64 bits")
        << FileSetup::file << saved
        << unsupported;
    // Any schemaVersion at all is tolerated by the legacy reader.
    QTest::newRow("schemaVersion beyond 64 bits")
        << FileSetup::file << withValue(R"("schemaVersion": 1)", R"("schemaVersion": )" + beyond64Bits)
        << QString();
    // This is 2 to the power 63, less 1. A double cannot hold it and rounds up to a value outside
    // the 64-bit range, so the row fails if the number is converted by way of a double.
    QTest::newRow("largest 64-bit orderIndex")
        << FileSetup::file << withValue(R"("orderIndex": 9)", R"("orderIndex": 9223372036854775807)") << QString();

    // 50 MB of base64 in one string is still a project.
    const QByteArray dataUrl = "data:image/png;base64," + QByteArray(50 * 1024 * 1024, 'A');
    // The escaped slash in the type is ordinary JSON and reads back as a plain one.
    QTest::newRow("50 MB data url")
        << FileSetup::file
        << withValue(R"("orderIndex": 9)", R"("orderIndex": 9, "image": {"dataUrl": ")" + dataUrl +
                                               R"(", "name": "big.png", "mimeType": "image\/png"})")
        << QString();
}

// Sets up the named file as the row says, then loads it. An empty message means that loading must
// succeed; otherwise the error's text must match.
void Tst_fileservice::hostileFiles()
{
    QFETCH(FileSetup, setup);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString name = u"e.vorladeck"_qs;
    switch (setup) {
    case FileSetup::missing: break;
    case FileSetup::folder: QVERIFY(QDir(m_dir->path()).mkdir(name)); break;
    // Opening it would block forever.
    case FileSetup::pipe: QCOMPARE(mkfifo(QFile::encodeName(m_dir->filePath(name)).constData(), 0600), 0); break;
    case FileSetup::file: write(name, bytes); break;
    case FileSetup::unreadable:
        // A privileged user reads past any permission bits.
        if (geteuid() == 0)
            QSKIP("running as root: permission bits do not deny reading");
        // Takes all permissions from the file after it is written. The folder keeps its own, so
        // the file can still be deleted.
        QVERIFY(QFile::setPermissions(write(name, bytes), QFileDevice::Permissions()));
        break;
    }

    try {
        const VorlaProject project = ProjectFileService::loadProject(urlOf(name));
        QVERIFY2(message.isEmpty(), "a hostile file loaded");
        QCOMPARE(project.name, QJsonDocument::fromJson(bytes).object().value(u"name"_qs).toString());
        QCOMPARE(project.schemaVersion, 2);
        const Slide& slide = project.serviceItems.at(0).slides.at(0);
        const qsizetype dataUrlStart = bytes.indexOf("data:");
        if (dataUrlStart >= 0) {
            QVERIFY(slide.image);
            // The length is counted in the raw bytes from data: to the closing quote. This equals
            // the string's length because the URLs here are ASCII without escapes; for the large
            // row it is 22 + 52,428,800 characters.
            QCOMPARE(slide.image->dataUrl.size(), bytes.indexOf('"', dataUrlStart) - dataUrlStart);
        }
    } catch (const ProjectFileError& error) {
        // A row that should load but throws is compared with a placeholder, so the failure report
        // shows the error's text.
        QCOMPARE(error.localizedDescription(), message.isEmpty() ? u"(loads)"_qs : message);
    }
}

// Follows three old slides through a load. The first has no body, so its text is used, trimmed,
// and its order index 7 becomes 0. The second has an empty body, which counts as given and keeps
// its text out. The third has an image and no design, so it gets the image theme with the same
// picture as background.
void Tst_fileservice::legacyConversion()
{
    write(u"old.vorladeck"_qs, R"({"id": "OLD", "updatedAt": "2025-12-24T18:00:00Z", "slides": [
        {"text": "  Silent night  ", "orderIndex": 7},
        {"body": "", "text": "ignored", "title": "Empty"},
        {"title": "Picture", "body": "Holy night",
         "image": {"dataUrl": "data:image/png;base64,AA==", "name": "n.png", "mimeType": "image/png"}}]})");
    const VorlaProject project = ProjectFileService::loadProject(urlOf(u"old.vorladeck"_qs));
    QCOMPARE(project.id, u"OLD"_qs);
    QCOMPARE(project.updatedAt, QDateTime(QDate(2025, 12, 24), QTime(18, 0), Qt::UTC));
    QCOMPARE(project.serviceItems[0].type, ServiceItemType::custom);
    QCOMPARE(project.serviceItems[0].subtitle, std::nullopt);

    const QList<Slide>& slides = project.serviceItems[0].slides;
    QCOMPARE(slides.size(), 3);
    QCOMPARE(slides[0].title, u"Slide 1"_qs);
    QCOMPARE(slides[0].body, u"Silent night"_qs);
    QCOMPARE(slides[0].orderIndex, 0);
    QCOMPARE(slides[0].design.themeId, u"centerLyric"_qs);
    QCOMPARE(slides[1].body, QString());
    QCOMPARE(slides[2].design.themeId, u"imageBackgroundLyric"_qs);
    QCOMPARE(slides[2].design.background.image, slides[2].image);
    QCOMPARE(slides[2].image->name, u"n.png"_qs);
}

// Calls the conversion of one slide directly. The second argument is the position from 0, used
// where the slide brings no value: 2 gives order index 2 and the title Slide 3.
void Tst_fileservice::legacySlide()
{
    LegacySlide legacy;
    legacy.text = u"Verse"_qs;
    legacy.emoji = u"⭐"_qs;
    legacy.footer = u"Hymn 12"_qs;
    const Slide slide = ProjectNormalizer::slide(legacy, 2);
    QCOMPARE(slide.title, u"⭐ Slide 3"_qs);
    QCOMPARE(slide.body, u"Verse"_qs);
    QCOMPARE(slide.orderIndex, 2);
    QCOMPARE(slide.footer, u"Hymn 12"_qs);
    QCOMPARE(slide.audio, std::nullopt);
    QVERIFY(!slide.id.isEmpty());

    // Given values now win over the fallbacks, and the emoji, still set, is not put before a given
    // title. The order index 11 survives here, whereas loading a whole file renumbers the slides.
    legacy.title = u"Given"_qs;
    legacy.orderIndex = 11;
    legacy.body = u"Body wins"_qs;
    const Slide titled = ProjectNormalizer::slide(legacy, 0);
    QCOMPARE(titled.title, u"Given"_qs);
    QCOMPARE(titled.orderIndex, 11);
    QCOMPARE(titled.body, u"Body wins"_qs);
}

void Tst_fileservice::media_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("mimeType");

    QTest::newRow("png") << u"photo.png"_qs << u"image/png"_qs;
    QTest::newRow("upper-case jpeg") << u"Photo.JPG"_qs << u"image/jpeg"_qs;
    // The type comes from gz alone, not from tar.gz as a compound ending.
    QTest::newRow("only the last extension counts") << u"backup.tar.gz"_qs << u"application/gzip"_qs;
    QTest::newRow("no extension") << u"README"_qs << u"application/octet-stream"_qs;
    QTest::newRow("unknown extension") << u"slide.zzqqx"_qs << u"application/octet-stream"_qs;
}

void Tst_fileservice::media()
{
    QFETCH(QString, fileName);
    QFETCH(QString, mimeType);
    // Content is not looked at: PNG bytes under any name still get the name's type.
    const QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(200, '\xfb');
    write(fileName, bytes);
    const SlideMedia media = ProjectFileService::media(urlOf(fileName));
    QCOMPARE(media.name, fileName);
    QCOMPARE(media.mimeType, mimeType);
    // Standard base64 is expected: three bytes of fb encode to +/v7, which the URL variant would
    // write with - and _. The 216 bytes become 288 characters in one unbroken line.
    QCOMPARE(media.dataUrl, u"data:"_qs + mimeType + u";base64,"_qs + QString::fromLatin1(bytes.toBase64()));
    QVERIFY(!media.dataUrl.contains(u'\n'));
}

// Media reading reports the system's own error text, unlike project loading with its fixed
// messages. A folder and a pipe named like pictures must be refused too.
void Tst_fileservice::mediaErrors()
{
    try {
        ProjectFileService::media(urlOf(u"missing.png"_qs));
        QFAIL("missing file read");
    } catch (const SystemError& error) {
        QCOMPARE(error.localizedDescription(), u"No such file or directory"_qs);
    }
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder.png"_qs));
    QVERIFY_THROWS_EXCEPTION(SystemError, ProjectFileService::media(urlOf(u"folder.png"_qs)));

    // Opening a pipe without a writer would block forever.
    const QString fifo = m_dir->filePath(u"pipe.png"_qs);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(SystemError, ProjectFileService::media(QUrl::fromLocalFile(fifo)));
}

// The ending is compared case-sensitively, so a name ending in capitals gets the lower-case one
// added.
void Tst_fileservice::saveFileName_data()
{
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"Sunday"_qs << u"Sunday.vorladeck"_qs;
    QTest::newRow("already has extension") << u"Sunday.vorladeck"_qs << u"Sunday.vorladeck"_qs;
    QTest::newRow("extension in other case") << u"Sunday.VORLADECK"_qs << u"Sunday.VORLADECK.vorladeck"_qs;
}

void Tst_fileservice::saveFileName()
{
    QFETCH(QString, defaultName);
    QFETCH(QString, expected);
    QCOMPARE(ProjectFileService::saveFileName(defaultName), expected);
}

// Runs with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(Tst_fileservice)
#include "tst_fileservice.moc"
