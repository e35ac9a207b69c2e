/*
 * Runs the rundown panel's widgets against a real workspace store and checks that the two stay in
 * step in both directions. A test builds a small project, puts it in a Fixture that shows the
 * panel in its own window, and then clicks, types or changes the store directly. Results are read
 * back from the store as a compact text signature and from the built cards and rows. Slides are
 * addressed by title, since their ids come from the template code and are not known beforehand, so
 * titles within a project need to be distinct. No Fixture is shared between tests, so selection,
 * undo history and sheet texts start fresh each time.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"
#include "Console/RundownView.h"
#include "Console/KeyboardPolicy.h"
#include "Console/SectionCardView.h"
#include "Console/SongImportSheet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct SectionFixture
{
    // The section title, which is also the first part of its entry in signature().
    QString title;
    // Slide titles in show order. An empty list gives a section without slides.
    QStringList slides;
};

// A project of custom sections; each slide's body is its title.
VorlaProject project(const QList<SectionFixture>& sections)
{
    // Starting from the blank project means the sections given here are the only ones, so
    // signature() can be compared as a whole.
    VorlaProject result = ProjectTemplates::newBlankProject();
    for (const SectionFixture& fixture : sections) {
        // The size of the list before the append serves as the item's position, so the first
        // section gets 0 and the second 1. The fresh UUID keeps sections apart even when their
        // titles are equal.
        ServiceItem item{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), fixture.title,
                         ServiceItemType::custom, result.serviceItems.size(), std::nullopt, {}};
        // As with the sections, the slide count before each append is the slide's index: a1, a2
        // and a3 get 0, 1 and 2.
        for (const QString& title : fixture.slides)
            item.slides.append(ProjectTemplates::slide(title, title, item.slides.size(), u"centerLyric"_s));
        result.serviceItems.append(item);
    }
    return result;
}

// Section A has a first, a middle and a last slide, so moves and deletions can be tried with and
// without neighbours. B is the section that must stay untouched by edits in A, and the other way
// round.
const QList<SectionFixture> twoSections = {{u"A"_s, {u"a1"_s, u"a2"_s, u"a3"_s}}, {u"B"_s, {u"b1"_s}}};

// "A:a1,a2|B:b1": the rundown's sections and slide titles in show order.
QString signature(const VorlaProject& project)
{
    // Two levels of joining: commas between slides, a bar between sections. For twoSections the
    // result is "A:a1,a2,a3|B:b1", and a section without slides ends in its colon.
    QStringList sections;
    for (const ServiceItem& item : project.serviceItems) {
        QStringList slides;
        for (const Slide& slide : item.slides)
            slides.append(slide.title);
        sections.append(item.title + u':' + slides.join(u','));
    }
    return sections.join(u'|');
}

// Returns the first slide in show order with this title, or nullopt when there is none. Callers
// that dereference the result directly must pass a title that exists at that moment.
std::optional<QString> slideID(const WorkspaceStore& store, const QString& title)
{
    for (const FlattenedSlide& entry : store.flattenedSlides()) {
        if (entry.slide.title == title)
            return entry.slide.id;
    }
    return std::nullopt;
}

QString slideTitle(const WorkspaceStore& store, const std::optional<QString>& id)
{
    for (const FlattenedSlide& entry : store.flattenedSlides()) {
        if (entry.slide.id == id)
            return entry.slide.title;
    }
    return u"<none>"_s;
}

// The store, the panel at the operator window's width and a window around it.
struct Fixture
{
    // The window is shown and events are processed before the constructor returns, because
    // visibility checks, click positions and row heights depend on a laid-out, visible window.
    explicit Fixture(const VorlaProject& project)
        : store(project, panels)
    {
        auto* layout = new QVBoxLayout(&window);
        // Without margins the panel fills the window exactly, so the window's 286 pixels equal the
        // panel's fixed width.
        layout->setContentsMargins(0, 0, 0, 0);
        rundown = new RundownView(store, &window);
        rundown->setFixedWidth(286);
        layout->addWidget(rundown);
        window.resize(286, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    // Finds a control by object name anywhere below the panel. A missing name ends the whole test
    // program with that name in the message, so callers can use the result without a null check.
    template <typename T = QToolButton> T* button(const QString& name) const
    {
        T* found = rundown->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // The index counts the cards currently built, not the project's sections. The two agree for
    // short shows, but in a long show scrolled down, card 0 is the first card built there. An
    // index out of range is not handled.
    SectionCardView* card(int index) const { return rundown->cards().at(index); }

    // Searches the built cards only, so the section holding the slide must be in view or otherwise
    // built. The row's id is turned into a title through the store, which means a row whose slide
    // is gone can't match.
    SlideRowView* row(const QString& title) const
    {
        for (SectionCardView* card : rundown->cards()) {
            for (SlideRowView* row : card->rows()) {
                if (slideTitle(store, row->slideID()) == title)
                    return row;
            }
        }
        qFatal("no row %s", qPrintable(title));
        return nullptr;
    }

    // Gives an empty string for a label that is missing or hidden as well as for one without text,
    // so a test sees what the operator would see. The label counts as visible only if its parents
    // are shown too.
    static QString text(const QWidget* row, const QString& name)
    {
        const QLabel* label = row->findChild<QLabel*>(name);
        return label && label->isVisible() ? label->text() : QString();
    }

    // The order of these members matters. The store is constructed with the panels, so they come
    // first, and destruction runs backwards: the window goes first and takes the rundown with it
    // while the store still exists.
    FakePanels panels;
    WorkspaceStore store;
    QWidget window;
    // Owned by the window through Qt's parent relation, so it is not deleted here.
    RundownView* rundown = nullptr;
};

// Clicks the middle of the widget as it is sized now, so the widget must already have been laid
// out.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
}

// Triggers the action directly instead of opening a popup, which would wait for input. The text
// must match exactly.
void triggerMenuItem(QWidget* row, const QString& text)
{
    for (QAction* action : row->actions()) {
        if (action->text() == text) {
            action->trigger();
            // Leaving at once keeps the row from being used after the action has run, since an
            // action such as Delete removes the slide behind it.
            return;
        }
    }
    qFatal("no menu item %s", qPrintable(text));
}

} // namespace

// Qt Test runs each private slot as a test. A slot with a partner ending in _data runs once for
// each row that the partner adds, and the column names there must match the QFETCH names and
// types.
class Tst_rundown : public QObject
{
    Q_OBJECT

private slots:
    // The slots down to the empty-project test cover the buttons that add, remove and move slides
    // and sections.
    void panelButtons_data();
    void panelButtons();
    void buttonsWithNothingToWorkOn_data();
    void buttonsWithNothingToWorkOn();
    void addSlideOnEmptyProjectShowsNewCard();

    // These cover the section card: its title field, which must keep focus and cursor while the
    // store changes under it, and its move buttons.
    void titleFieldWritesEveryChange();
    void titleFieldKeepsTypedKeys();
    void titleFieldSurvivesStoreChanges();
    void chevronsOnSelectedCardOnly();

    // These cover the slide rows: clicking, context menu, markers and texts.
    void rowClickSelectsAndQueues();
    void contextMenu_data();
    void contextMenu();
    void markers_data();
    void markers();
    void rowTexts();
    void previewIsCutAfterTwoLines();

    // These cover the song import sheet, whose visibility is tied to a flag in the store.
    void songImportFirstOpeningAndImport();
    void songImportOpensFromAFreshRundown();
    void songImportKeepsTextsBetweenOpenings();
    void songImportOfBlankLyricsClosesWithoutEdit();
    void songImportDismissal_data();
    void songImportDismissal();

    void followsAppearanceSwitch();

    // These two need a show longer than the window, where the list doesn't build a card for each
    // section.
    void longShowBuildsCardsInViewOnly();
    void editedTitleSurvivesScrollingAway();
};

void Tst_rundown::panelButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("selectedBefore");
    QTest::addColumn<QString>("rundownAfter");
    QTest::addColumn<QString>("selectedAfter");

    // Adding a section also gives it a first slide, which becomes the selection.
    QTest::newRow("add section") << u"addSectionButton"_s << u"Add section"_s << u"b1"_s
                                 << u"A:a1,a2,a3|B:b1|New Section:New Slide"_s << u"New Slide"_s;
    // The new slide goes to the end of the selected slide's section, not directly behind the
    // selected a2. The empty string expects a button without a tooltip.
    QTest::newRow("add slide") << u"addSlideButton"_s << QString() << u"a2"_s
                               << u"A:a1,a2,a3,New Slide|B:b1"_s << u"New Slide"_s;
    // The copy, unlike a new slide, lands right behind its source and takes over the selection.
    QTest::newRow("duplicate slide") << u"duplicateSlideButton"_s << u"Duplicate selected slide"_s << u"a2"_s
                                     << u"A:a1,a2,a2 Copy,a3|B:b1"_s << u"a2 Copy"_s;
    // Deleting a2 hands the selection to a3, the slide that moves into its place.
    QTest::newRow("delete slide") << u"deleteSlideButton"_s << u"Delete selected slide"_s << u"a2"_s
                                  << u"A:a1,a3|B:b1"_s << u"a3"_s;
    QTest::newRow("move slide up") << u"moveSlideUpButton"_s << u"Move slide up"_s << u"a2"_s
                                   << u"A:a2,a1,a3|B:b1"_s << u"a2"_s;
    QTest::newRow("move slide down") << u"moveSlideDownButton"_s << u"Move slide down"_s << u"a2"_s
                                     << u"A:a1,a3,a2|B:b1"_s << u"a2"_s;
    // Past the end of its section the order stays, but the press is still an edit.
    QTest::newRow("move first slide up") << u"moveSlideUpButton"_s << u"Move slide up"_s << u"a1"_s
                                         << u"A:a1,a2,a3|B:b1"_s << u"a1"_s;
    // The button works on the section of the selected slide, so a2 stands for all of A. The
    // selection then moves on to b1, the first slide of what remains.
    QTest::newRow("delete section") << u"deleteSectionButton"_s << u"Delete selected section"_s << u"a2"_s
                                    << u"B:b1"_s << u"b1"_s;
}

void Tst_rundown::panelButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, tooltip);
    QFETCH(QString, selectedBefore);
    QFETCH(QString, rundownAfter);
    QFETCH(QString, selectedAfter);

    Fixture f(project(twoSections));
    f.store.selectSlide(*slideID(f.store, selectedBefore), true);
    // Selecting a slide is not an edit. Checking this before the click means the undo step found
    // afterwards must come from the button.
    QVERIFY(!f.store.canUndo());

    QToolButton* control = f.button(button);
    QCOMPARE(control->toolTip(), tooltip);
    click(control);

    QCOMPARE(signature(f.store.project()), rundownAfter);
    QCOMPARE(slideTitle(f.store, f.store.selectedSlideID()), selectedAfter);
    QVERIFY(f.store.canUndo());
    QVERIFY(f.store.hasUnsavedChanges());
    // The list follows the store: one card per section, each with its rows.
    QCOMPARE(f.rundown->cards().size(), f.store.project().serviceItems.size());
    for (qsizetype i = 0; i < f.rundown->cards().size(); ++i)
        QCOMPARE(f.card(int(i))->rows().size(), f.store.project().serviceItems.at(i).slides.size());
}

// Add section and add slide are left out, because they have something to do in an empty project.
void Tst_rundown::buttonsWithNothingToWorkOn_data()
{
    QTest::addColumn<QString>("button");
    for (const QString& name : {u"duplicateSlideButton"_s, u"deleteSlideButton"_s, u"moveSlideUpButton"_s,
                                u"moveSlideDownButton"_s, u"deleteSectionButton"_s})
        QTest::newRow(qPrintable(name)) << name;
}

void Tst_rundown::buttonsWithNothingToWorkOn()
{
    QFETCH(QString, button);
    Fixture f(ProjectTemplates::newBlankProject());
    QToolButton* control = f.button(button);
    // The buttons stay enabled with nothing selected, so the click does reach the handler, which
    // has to leave the project and the undo history alone.
    QVERIFY(control->isEnabled());
    click(control);
    QVERIFY(f.store.project().serviceItems.isEmpty());
    QVERIFY(!f.store.canUndo());
    QVERIFY(!f.store.hasUnsavedChanges());
}

void Tst_rundown::addSlideOnEmptyProjectShowsNewCard()
{
    Fixture f(ProjectTemplates::newBlankProject());
    QVERIFY(f.rundown->cards().isEmpty());
    click(f.button(u"addSlideButton"_s));
    // With no section to add to, one is created around the slide, and the card for it must appear
    // without any further action.
    QCOMPARE(signature(f.store.project()), u"New Section:New Slide"_s);
    QCOMPARE(f.store.project().serviceItems.first().type, ServiceItemType::custom);
    QCOMPARE(f.rundown->cards().size(), 1);
    QCOMPARE(f.card(0)->titleField()->text(), u"New Section"_s);
    QCOMPARE(f.card(0)->rows().size(), 1);
    QVERIFY(f.card(0)->isVisible());
}

void Tst_rundown::titleFieldWritesEveryChange()
{
    Fixture f(project(twoSections));
    QLineEdit* field = f.card(1)->titleField();
    QCOMPARE(field->text(), u"B"_s);
    field->setFocus();
    // Puts the cursor behind the existing text without selecting it, so the typed keys are
    // appended and "B" becomes "Bob" rather than "ob".
    field->end(false);
    QTest::keyClicks(field, u"ob"_s);
    QCOMPARE(f.store.project().serviceItems.at(1).title, u"Bob"_s);

    // One undo step per keystroke.
    f.store.undo();
    QCOMPARE(f.store.project().serviceItems.at(1).title, u"Bo"_s);
    QCOMPARE(field->text(), u"Bo"_s);

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // An emptied title is stored as empty. The word "Section" is just the field's placeholder and
    // must not find its way into the project.
    QCOMPARE(f.store.project().serviceItems.at(1).title, QString());
    QCOMPARE(field->placeholderText(), u"Section"_s);
}

void Tst_rundown::titleFieldKeepsTypedKeys()
{
    Fixture f(project(twoSections));
    // Shortcuts and keyboard focus work only in an active window, so the test waits for activation
    // before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // The console's bare-key controls and keyboard policy, as the operator window carries them.
    KeyboardPolicy keyboard;
    keyboard.setOperatorWindow(&f.window);
    int fired = 0;
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                           Qt::Key_B, Qt::Key_L}) {
        // The window as parent owns the action. Adding it to the window below is what makes its
        // shortcut respond there.
        auto* action = new QAction(&f.window);
        action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, &f.window, [&fired] { ++fired; });
        f.window.addAction(action);
    }
    // The shortcuts are live outside the field.
    f.window.setFocus();
    QTest::keyClick(&f.window, Qt::Key_Space);
    QCOMPARE(fired, 1);
    fired = 0;

    QLineEdit* field = f.card(0)->titleField();
    field->setFocus();
    field->end(false);
    // Space, B and L are sent as text here, and the arrows and Return follow singly, so each of
    // the eight shortcut keys is pressed once inside the field.
    QTest::keyClicks(field, u" bl"_s);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(fired, 0);
    // Left and Right cancel each other out, and Up, Down and Return add nothing, so "A" has gained
    // only " bl". Return must not take the focus away either.
    QCOMPARE(f.store.project().serviceItems.first().title, u"A bl"_s);
    QVERIFY(field->hasFocus());
}

void Tst_rundown::titleFieldSurvivesStoreChanges()
{
    Fixture f(project(twoSections));
    QLineEdit* field = f.card(0)->titleField();
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClicks(field, u"X"_s);
    // Position 1 lies between "X" and "A", which makes it a telling place: setting the field's
    // text again would move the cursor to the end, position 2.
    QCOMPARE(field->cursorPosition(), 1);

    // Edits elsewhere in the show keep the card and its field, cursor and focus.
    f.store.selectSlide(*slideID(f.store, u"b1"_s), true);
    f.store.addSlide();
    // Compares pointers, so a rebuilt card with an equal title would fail. The focus and the
    // cursor live in the field object and would be lost with it.
    QCOMPARE(f.card(0)->titleField(), field);
    QCOMPARE(field->text(), u"XA"_s);
    QCOMPARE(field->cursorPosition(), 1);
    QVERIFY(field->hasFocus());
}

void Tst_rundown::chevronsOnSelectedCardOnly()
{
    Fixture f(project({{u"A"_s, {u"a1"_s}}, {u"B"_s, {u"b1"_s}}, {u"C"_s, {u"c1"_s}}}));
    f.store.selectSlide(*slideID(f.store, u"a1"_s), true);
    // Looks up the card anew on each call, because a move changes which section stands at an
    // index. Hidden buttons are found too, so the checks below can ask whether they are visible.
    const auto chevron = [&f](int card, const QString& name) {
        return f.card(card)->findChild<QToolButton*>(name);
    };
    QVERIFY(chevron(0, u"moveSectionUpButton"_s)->isVisible());
    QVERIFY(!chevron(1, u"moveSectionUpButton"_s)->isVisible());
    QVERIFY(!chevron(2, u"moveSectionDownButton"_s)->isVisible());
    QCOMPARE(chevron(0, u"moveSectionUpButton"_s)->toolTip(), u"Move section up"_s);
    QCOMPARE(chevron(0, u"moveSectionDownButton"_s)->toolTip(), u"Move section down"_s);

    // Up on the first card: nothing moves and nothing is recorded.
    click(chevron(0, u"moveSectionUpButton"_s));
    QCOMPARE(signature(f.store.project()), u"A:a1|B:b1|C:c1"_s);
    QVERIFY(!f.store.canUndo());

    click(chevron(0, u"moveSectionDownButton"_s));
    QCOMPARE(signature(f.store.project()), u"B:b1|A:a1|C:c1"_s);
    // The selection stays with section A and not with the first place, so the move buttons are now
    // on card 1.
    QCOMPARE(f.card(1)->titleField()->text(), u"A"_s);
    QVERIFY(f.card(1)->findChild<QToolButton*>(u"moveSectionUpButton"_s)->isVisible());
    QVERIFY(!f.card(0)->findChild<QToolButton*>(u"moveSectionUpButton"_s)->isVisible());
}

void Tst_rundown::rowClickSelectsAndQueues()
{
    Fixture f(project(twoSections));
    const QString b1 = *slideID(f.store, u"b1"_s);
    const std::optional<QString> live = f.store.liveSlideID();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Focus starts in a title field so the check after the click can show that clicking a row
    // takes it away. Otherwise the console's bare keys would still go into the title.
    f.card(0)->titleField()->setFocus();
    click(f.row(u"b1"_s));
    QVERIFY(!f.card(0)->titleField()->hasFocus());
    QCOMPARE(f.store.selectedSlideID(), b1);
    QCOMPARE(f.store.queuedSlideID(), b1);
    QCOMPARE(f.store.selectedServiceItemID(), f.store.project().serviceItems.at(1).id);
    // A click prepares the slide and must not change what is on the output, so the live slide is
    // compared with the one noted before the click.
    QCOMPARE(f.store.liveSlideID(), live);
    QVERIFY(!f.store.canUndo());
    // The clicked row's section becomes the selected card.
    QVERIFY(f.card(1)->findChild<QToolButton*>(u"moveSectionUpButton"_s)->isVisible());
    QVERIFY(!f.card(0)->findChild<QToolButton*>(u"moveSectionUpButton"_s)->isVisible());
    QCOMPARE(Fixture::text(f.row(u"b1"_s), u"slideMarker"_s), u"Q"_s);
}

void Tst_rundown::contextMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("rundownAfter");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("live");

    // a2 is selected and queued, a1 live; every item acts on the clicked row.
    QTest::newRow("go live") << u"Go Live"_s << u"a3"_s << u"A:a1,a2,a3|B:b1"_s << u"a2"_s << u"a3"_s << u"a3"_s;
    // The row is in the other section than the selection. The copy is placed next to b1 and
    // becomes both selected and queued, while a1 stays live.
    QTest::newRow("duplicate") << u"Duplicate"_s << u"b1"_s << u"A:a1,a2,a3|B:b1,b1 Copy"_s << u"b1 Copy"_s
                               << u"b1 Copy"_s << u"a1"_s;
    QTest::newRow("delete") << u"Delete"_s << u"a3"_s << u"A:a1,a2|B:b1"_s << u"a2"_s << u"a2"_s << u"a1"_s;
    // Deleting the live slide must not leave the output pointing at nothing: a2 takes over as
    // live.
    QTest::newRow("delete live") << u"Delete"_s << u"a1"_s << u"A:a2,a3|B:b1"_s << u"a2"_s << u"a2"_s << u"a2"_s;
}

void Tst_rundown::contextMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, row);
    QFETCH(QString, rundownAfter);
    QFETCH(QString, selected);
    QFETCH(QString, queued);
    QFETCH(QString, live);

    Fixture f(project(twoSections));
    // A new store starts with the first slide live, which the expected values in the table build
    // on.
    QCOMPARE(slideTitle(f.store, f.store.liveSlideID()), u"a1"_s);
    f.store.selectSlide(*slideID(f.store, u"a2"_s), true);

    SlideRowView* target = f.row(row);
    // With this policy Qt builds the menu from the widget's own action list, so checking and
    // triggering those actions covers what the menu offers, in its order.
    QCOMPARE(target->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList items;
    for (const QAction* action : target->actions())
        items.append(action->text());
    QCOMPARE(items, QStringList({u"Go Live"_s, u"Duplicate"_s, u"Delete"_s}));

    triggerMenuItem(target, item);
    // From here on only the store is read, because the row in target may be gone after a deletion.
    QCoreApplication::processEvents();
    QCOMPARE(signature(f.store.project()), rundownAfter);
    QCOMPARE(slideTitle(f.store, f.store.selectedSlideID()), selected);
    QCOMPARE(slideTitle(f.store, f.store.queuedSlideID()), queued);
    QCOMPARE(slideTitle(f.store, f.store.liveSlideID()), live);
    QCOMPARE(f.store.outputMode(), OutputMode::live);
}

void Tst_rundown::markers_data()
{
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("live");
    QTest::addColumn<QStringList>("markers");

    // When a slide is both queued and live, the row shows LIVE and not Q, since there is one
    // marker for both.
    QTest::newRow("queued and live on one slide") << u"a2"_s << u"a2"_s << QStringList{u""_s, u"LIVE"_s, u""_s};
    QTest::newRow("apart") << u"a3"_s << u"a1"_s << QStringList{u"LIVE"_s, u""_s, u"Q"_s};
    QTest::newRow("neither in the section") << u"b1"_s << u"b1"_s << QStringList{u""_s, u""_s, u""_s};
}

void Tst_rundown::markers()
{
    QFETCH(QString, queued);
    QFETCH(QString, live);
    QFETCH(QStringList, markers);

    Fixture f(project(twoSections));
    // Going live takes the slide that is queued, so the live slide is queued first. The wanted
    // queue is set last and so doesn't depend on what goLive() leaves behind.
    f.store.queueSlide(slideID(f.store, live));
    f.store.goLive();
    f.store.queueSlide(slideID(f.store, queued));
    QStringList shown;
    // Only section A is read, so with b1 queued and live the three markers are all empty.
    for (SlideRowView* row : f.card(0)->rows())
        shown.append(Fixture::text(row, u"slideMarker"_s));
    QCOMPARE(shown, markers);
}

void Tst_rundown::rowTexts()
{
    VorlaProject source = project({{u"A"_s, {u"first"_s, u"second"_s, u"third"_s}}});
    // The texts are changed before the Fixture is made, because the store receives the project
    // when it is constructed.
    Slide& second = source.serviceItems[0].slides[1];
    second = ProjectTemplates::slide(QString(), u"one\ntwo\nthree"_s, 1, u"centerLyric"_s);
    source.serviceItems[0].slides[2].title = u"  "_s;

    Fixture f(source);
    const QList<SlideRowView*> rows = f.card(0)->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(Fixture::text(rows[1], u"slideNumber"_s), u"2"_s);
    // Only a truly empty title is replaced by "Untitled". The third slide's title of two spaces is
    // shown as it is.
    QCOMPARE(Fixture::text(rows[1], u"slideTitle"_s), u"Untitled"_s);
    // Line breaks in the body become " / ", so three lines fit in a running preview. The number
    // above counts from one, giving 2 for index 1.
    QCOMPARE(Fixture::text(rows[1], u"slidePreview"_s), u"one / two / three"_s);
    QCOMPARE(Fixture::text(rows[2], u"slideNumber"_s), u"3"_s);
    QCOMPARE(Fixture::text(rows[2], u"slideTitle"_s), u"  "_s);
}

void Tst_rundown::previewIsCutAfterTwoLines()
{
    const QString longBody = u"Great is the morning and bright is the mercy that carries us through every valley "
                             "and every hill until we come home"_s;
    VorlaProject source = project({{u"A"_s, {u"short"_s, u"long"_s}}});
    source.serviceItems[0].slides[1] = ProjectTemplates::slide(u"long"_s, longBody, 1, u"centerLyric"_s);
    Fixture f(source);
    QCoreApplication::processEvents();

    const auto preview = [&f](int row) { return f.card(0)->rows().at(row)->findChild<QLabel*>(u"slidePreview"_s); };
    // Heights are measured in the label's own line spacing, so the test doesn't depend on a font
    // size: one line for the short body, two for the long one.
    const int line = preview(0)->fontMetrics().lineSpacing();
    QCOMPARE(preview(0)->height(), line);
    QCOMPARE(preview(1)->height(), 2 * line);
    QVERIFY(f.rundown->width() == 286);
    // A long text must wrap and be cut instead of pushing the card wider than the panel.
    QVERIFY(f.card(0)->width() <= 286);
}

void Tst_rundown::songImportFirstOpeningAndImport()
{
    Fixture f(project(twoSections));
    SongImportSheet* sheet = f.rundown->songImportSheet();
    QVERIFY(!sheet->isVisible());

    QToolButton* paste = f.button(u"pasteLyricsButton"_s);
    QCOMPARE(paste->toolTip(), u"Paste song lyrics"_s);
    click(paste);
    QVERIFY(f.store.isSongImportPresented());
    QVERIFY(sheet->isVisible());
    // On first opening the title is empty and the editor holds a sample that shows the expected
    // form: a heading in brackets, then the lines.
    QCOMPARE(sheet->titleField()->text(), QString());
    QCOMPARE(sheet->titleField()->placeholderText(), u"Song title"_s);
    QCOMPARE(sheet->lyricsEditor()->toPlainText(), u"[Verse 1]\nLine one\nLine two\n\n[Chorus]\nLine one\nLine two"_s);
    QVERIFY(sheet->importButton()->isDefault());
    QCOMPARE(sheet->lyricsEditor()->size(), QSize(560, 340));

    // The spaces around the title are there to be trimmed; the section must be called "Morning
    // Song".
    sheet->titleField()->setText(u"  Morning Song "_s);
    click(sheet->importButton());
    QVERIFY(!f.store.isSongImportPresented());
    QVERIFY(!sheet->isVisible());
    const ServiceItem& song = f.store.project().serviceItems.last();
    QCOMPARE(song.type, ServiceItemType::song);
    QCOMPARE(song.title, u"Morning Song"_s);
    // The untouched sample has two headed parts, and each becomes a slide. The first of them is
    // selected and queued, ready to be shown.
    QCOMPARE(song.slides.size(), 2);
    QCOMPARE(f.store.selectedSlideID(), song.slides.first().id);
    QCOMPARE(f.store.queuedSlideID(), song.slides.first().id);
    QCOMPARE(f.rundown->cards().size(), 3);
    QCOMPARE(f.card(2)->titleField()->text(), u"Morning Song"_s);
}

// The paste button alone opens the sheet, with nothing having asked for it before.
void Tst_rundown::songImportOpensFromAFreshRundown()
{
    Fixture f(project(twoSections));
    click(f.button(u"pasteLyricsButton"_s));
    QVERIFY(f.store.isSongImportPresented());
    // The sheet is looked up only after the click and without calling songImportSheet() first, so
    // nothing but the button can have brought it into being.
    auto* sheet = f.rundown->findChild<SongImportSheet*>();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(f.rundown->songImportSheet(), sheet);
    click(sheet->findChild<QPushButton*>(u"cancelButton"_s));
    QVERIFY(!f.store.isSongImportPresented());
    QVERIFY(!sheet->isVisible());
}

void Tst_rundown::songImportKeepsTextsBetweenOpenings()
{
    Fixture f(project(twoSections));
    SongImportSheet* sheet = f.rundown->songImportSheet();
    click(f.button(u"pasteLyricsButton"_s));
    QTest::keyClicks(sheet->titleField(), u"Hymn"_s);
    sheet->lyricsEditor()->setPlainText(u"Only verse"_s);

    // Cancel closes the sheet and leaves the project alone, but both texts stay for the next
    // opening.
    click(sheet->cancelButton());
    QVERIFY(!f.store.isSongImportPresented());
    QVERIFY(!sheet->isVisible());
    QCOMPARE(signature(f.store.project()), u"A:a1,a2,a3|B:b1"_s);

    click(f.button(u"pasteLyricsButton"_s));
    QCOMPARE(sheet->titleField()->text(), u"Hymn"_s);
    QCOMPARE(sheet->lyricsEditor()->toPlainText(), u"Only verse"_s);

    // Return in the title field presses the default "Import Song".
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    QVERIFY(!f.store.isSongImportPresented());
    QCOMPARE(f.store.project().serviceItems.last().title, u"Hymn"_s);

    click(f.button(u"pasteLyricsButton"_s));
    // After an import only the title is cleared. The lyrics stay in the editor, unlike after
    // Cancel, where both are kept.
    QCOMPARE(sheet->titleField()->text(), QString());
    QCOMPARE(sheet->lyricsEditor()->toPlainText(), u"Only verse"_s);
}

void Tst_rundown::songImportOfBlankLyricsClosesWithoutEdit()
{
    Fixture f(project(twoSections));
    SongImportSheet* sheet = f.rundown->songImportSheet();
    click(f.button(u"pasteLyricsButton"_s));
    sheet->titleField()->setText(u"Nothing"_s);
    // Nothing but spaces, a tab and line breaks, so there is no slide to make.
    sheet->lyricsEditor()->setPlainText(u"  \n\n \t\n"_s);
    click(sheet->importButton());
    QVERIFY(!f.store.isSongImportPresented());
    QVERIFY(!sheet->isVisible());
    // The sheet still behaves as after an import, closing and clearing the title, but no section
    // is added and no undo step is recorded.
    QCOMPARE(sheet->titleField()->text(), QString());
    QCOMPARE(signature(f.store.project()), u"A:a1,a2,a3|B:b1"_s);
    QVERIFY(!f.store.canUndo());
}

void Tst_rundown::songImportDismissal_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("escape") << true;
    QTest::newRow("store flag cleared elsewhere") << false;
}

void Tst_rundown::songImportDismissal()
{
    QFETCH(bool, byEscape);
    Fixture f(project(twoSections));
    SongImportSheet* sheet = f.rundown->songImportSheet();
    // Setting the flag in the store opens the sheet just as the button does, and clearing it
    // closes the sheet. The checks follow directly, with no events processed in between.
    f.store.setIsSongImportPresented(true);
    QVERIFY(sheet->isVisible());
    QTest::keyClicks(sheet->titleField(), u"Kept"_s);
    if (byEscape)
        QTest::keyClick(sheet->titleField(), Qt::Key_Escape);
    else
        f.store.setIsSongImportPresented(false);
    QVERIFY(!f.store.isSongImportPresented());
    QVERIFY(!sheet->isVisible());
    // Both ways out count as dismissal and not as import, so the typed title is kept, as with
    // Cancel.
    QCOMPARE(sheet->titleField()->text(), u"Kept"_s);
    QVERIFY(!f.store.canUndo());
}

void Tst_rundown::followsAppearanceSwitch()
{
    Fixture f(project(twoSections));
    // Selecting b1 makes card 1 the selected one, which has the secondary background, while card 0
    // keeps the plain panel background.
    f.store.selectSlide(*slideID(f.store, u"b1"_s), true);
    const auto colours = [&f] {
        const QImage panel = f.rundown->grab().toImage();
        const QImage card = f.card(1)->grab().toImage();
        // The point at 143, 700 is the middle of the 286 pixel width and far down the 800 pixel
        // height, where two short cards leave the bare panel showing.
        return QList<QColor>{panel.pixelColor(143, 700), f.card(0)->grab().toImage().pixelColor(4, 20),
                             card.pixelColor(4, 20), f.card(0)->titleField()->palette().color(QPalette::Text)};
    };
    // Light comes up again at the end, so switching back is covered as well as switching away.
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark, AppAppearance::light}) {
        applyAppearance(appearance);
        QCoreApplication::processEvents();
        const VorlaTheme& theme = appearance == AppAppearance::dark ? VorlaTheme::dark() : VorlaTheme::light();
        const QList<QColor> expected{theme.panelBackground, theme.panelBackground, theme.panelSecondaryBackground,
                                     theme.primaryText};
        QCOMPARE(colours(), expected);
    }
}

namespace {

// Sixty sections of three slides and a last one of twelve, some previews long enough for two lines.
VorlaProject longShow()
{
    QList<SectionFixture> sections;
    for (int s = 0; s < 60; ++s)
        sections.append({u"S%1"_s.arg(s), {u"s%1a"_s.arg(s), u"s%1b"_s.arg(s), u"s%1c"_s.arg(s)}});
    // Nine more on top of the three make the last section twelve slides long, from s59a to s59c
    // and then s59-0 to s59-8.
    for (int n = 0; n < 9; ++n)
        sections.last().slides.append(u"s59-%1"_s.arg(n));
    VorlaProject show = project(sections);
    for (qsizetype s = 0; s < show.serviceItems.size(); ++s) {
        for (qsizetype n = 0; n < show.serviceItems[s].slides.size(); ++n) {
            // Gives one long body to each section of three, at a changing place: slide 0 in S0,
            // slide 2 in S1, slide 1 in S2. The last section gets four, at indexes 1, 4, 7 and 10.
            if ((s + n) % 3 == 0)
                show.serviceItems[s].slides[n].body = u"Great is the morning and bright is the mercy that carries us "
                                                      "through every valley"_s;
        }
    }
    return show;
}

// Its value is the content position at the top of the view and its page step is the height of the
// view, which the checks below use.
QScrollBar* scrollBar(const RundownView* rundown)
{
    return rundown->findChild<QScrollArea*>(u"rundownList"_s)->verticalScrollBar();
}

} // namespace

void Tst_rundown::longShowBuildsCardsInViewOnly()
{
    Fixture f(longShow());
    // The selected card S9 lies well down the list, so some scroll positions can be without it.
    f.store.selectSlide(*slideID(f.store, u"s9a"_s), true);
    QCoreApplication::processEvents();
    QScrollBar* bar = scrollBar(f.rundown);
    // Noted once before scrolling as the reference length, since a wrong height for a card not yet
    // built would show up as a change here.
    const int contentHeight = f.rundown->findChild<QScrollArea*>(u"rundownList"_s)->widget()->height();
    QVERIFY(bar->maximum() > 0);

    // Wherever the list stands, the built cards follow each other as a layout would stack them, and
    // the list keeps its length: the heights of the cards not built agree with the built ones.
    for (const int value : {0, bar->maximum() / 3, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        const QList<SectionCardView*> cards = f.rundown->cards();
        QVERIFY(!cards.isEmpty());
        // Half the number of sections is a loose upper limit: it leaves room for some cards beyond
        // the view but fails if the whole list is built.
        QVERIFY(cards.size() < 30);
        for (qsizetype i = 1; i < cards.size(); ++i)
            QCOMPARE(cards.at(i)->y(), cards.at(i - 1)->geometry().bottom() + 1 + 8);
        QCOMPARE(cards.first()->parentWidget()->height(), contentHeight);
        const QRect view(0, value, 1, bar->pageStep());
        for (SectionCardView* card : cards)
            QVERIFY(card->isVisible());
        // The built cards must cover the view from its top. At position 0 the first card can't
        // start higher than the list's margin of 10, hence the larger of the two.
        QVERIFY(cards.first()->y() <= std::max(10, value));
        // The same for the lower edge. At the end of the list the last card stops above a margin
        // of 10: with a content height of 1000 its bottom is 989, which is 1000 minus 11.
        QVERIFY(cards.last()->geometry().bottom() >= std::min(contentHeight - 11, view.bottom()));
    }
    // The loop ended at the maximum, so the last section must be among the built cards now.
    QCOMPARE(f.rundown->cards().last()->titleField()->text(), u"S59"_s);
    QCOMPARE(f.rundown->cards().last()->geometry().bottom() + 1 + 10, contentHeight);

    // Rows clicked far down the list act on their own slides.
    click(f.row(u"s59c"_s));
    QCOMPARE(slideTitle(f.store, f.store.selectedSlideID()), u"s59c"_s);
    bar->setValue(0);
    QCoreApplication::processEvents();
    QCOMPARE(f.rundown->cards().first()->titleField()->text(), u"S0"_s);

    // At the end of the list, deleting the long last section shortens the list by more than a
    // view: the cards that come into view are built.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    f.store.selectSlide(*slideID(f.store, u"s59a"_s), true);
    // Goes through the store instead of a button, so the list has to notice the change and correct
    // its scroll position by itself.
    f.store.deleteSelectedServiceItem();
    QCoreApplication::processEvents();
    QCOMPARE(f.rundown->cards().last()->titleField()->text(), u"S58"_s);
    // The allowance of 11 is the bottom margin once more: at the very end the last card stops ten
    // pixels short of the view's lower edge.
    QVERIFY(f.rundown->cards().last()->geometry().bottom() >= bar->value() + bar->pageStep() - 11);
    QVERIFY(f.rundown->cards().first()->y() <= bar->value());
}

void Tst_rundown::editedTitleSurvivesScrollingAway()
{
    Fixture f(longShow());
    // The field is fetched while S0 is the first built card and kept in a pointer, because after
    // scrolling card(0) may be a different section.
    QLineEdit* field = f.card(0)->titleField();
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, u"x"_s);
    scrollBar(f.rundown)->setValue(scrollBar(f.rundown)->maximum());
    QCoreApplication::processEvents();
    // The card being edited has to outlive its time in view. If it were removed, the focus would
    // be lost and the pointer would no longer be valid for the second key.
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, u"y"_s);
    // "S0" with "x" typed in view and "y" typed out of view: both keys must reach the same
    // section.
    QCOMPARE(f.store.project().serviceItems.first().title, u"S0xy"_s);
    QCOMPARE(field->text(), u"S0xy"_s);
}

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(Tst_rundown)
#include "tst_rundown.moc"
