/*
 * Drives the inspector column's widgets as an operator would and checks two things: what reaches
 * the WorkspaceStore, and what the widgets show afterwards. A test builds a small project, wraps
 * it in a Fixture and then creates a view on the fixture's store, so the view is destroyed before
 * the store it works on. Widgets are looked up by object name, which makes those names part of the
 * contract between the views and this code. An accepted change is expected to cost one undo step,
 * while selecting a layer costs none. Slots ending in _data supply the rows for the slot of the
 * same name.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Editor/InspectorView.h"
#include "Editor/LayerListView.h"
#include "Editor/SelectedLayerBlock.h"
#include "Console/KeyboardPolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The text is derived from the name, so a layer called "Lyric" holds "Lyric text"; later checks on
// editor contents count on this. The id is new on each call, so two layers may share a name and
// still be told apart.
SlideElement textLayer(const QString& name, qint64 zIndex, SlideElementKind kind = SlideElementKind::text)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = name;
    element.kind = kind;
    element.frame = {360, 370, 1200, 240};
    element.zIndex = zIndex;
    element.text = TextElementProperties::lyric(name + u" text"_s);
    return element;
}

// The frame starts at x 420, where textLayer uses 360, so a number written to the wrong layer
// shows up. The shape's last value, 16, is the corner radius that the label and stepper tests
// start from. No text is set, which keeps this layer out of title and body rewrites.
SlideElement shapeLayer(const QString& name, qint64 zIndex)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = name;
    element.kind = SlideElementKind::shape;
    element.frame = {420, 420, 1080, 190};
    element.opacity = 0.55;
    element.zIndex = zIndex;
    element.shape = ShapeProperties{ShapeKind::rectangle, {0, 0, 0, 0.45}, RGBAColor::amber(), 0, 16};
    return element;
}

// This layer has neither text nor shape properties, so it stands for the case in which the
// selected layer block shows neither group of controls.
SlideElement imageLayer(const QString& name, qint64 zIndex)
{
    SlideElement element;
    element.id = newUUIDString();
    element.name = name;
    element.kind = SlideElementKind::image;
    element.frame = {360, 220, 1200, 675};
    element.zIndex = zIndex;
    element.image = SlideMedia{u"data:image/png;base64,"_s, u"pic.png"_s, u"image/png"_s};
    return element;
}

// Wraps the layers in one service item with one slide, so serviceItems[0].slides[0] reaches the
// slide under test. The elements keep the order they are given in, which matters because title
// matching and ties in the stacking order depend on array order.
VorlaProject projectWith(const QList<SlideElement>& elements,
                         const SlideBackground& background = SlideBackground::defaultDark())
{
    // The theme id "centerLyric" is what the template picker is expected to show for a project
    // built here.
    SlideDesign design{CanvasSize{}, background, elements, u"centerLyric"_s, true};
    const Slide slide = Slide::make(newUUIDString(), u"Slide"_s, u""_s, 0, std::nullopt, std::nullopt, std::nullopt,
                                    design);
    ServiceItem item{newUUIDString(), u"Song"_s, ServiceItemType::song, 0, std::nullopt, {slide}};
    return VorlaProject{newUUIDString(), u"Test"_s, 2, ProjectKind::custom, QDateTime::currentDateTimeUtc(), {item}};
}

// Returns a copy of the first match in array order, so the result is a snapshot: call it again
// after an edit to see the new values. With two layers of the same name the second is out of
// reach, which is what elementWithID is for.
std::optional<SlideElement> elementNamed(const WorkspaceStore& store, const QString& name)
{
    if (const std::optional<Slide> slide = store.selectedSlide()) {
        for (const SlideElement& element : slide->design.elements) {
            if (element.name == name)
                return element;
        }
    }
    return std::nullopt;
}

std::optional<SlideElement> elementWithID(const WorkspaceStore& store, const QString& id)
{
    if (const std::optional<Slide> slide = store.selectedSlide()) {
        for (const SlideElement& element : slide->design.elements) {
            if (element.id == id)
                return element;
        }
    }
    return std::nullopt;
}

// Gives an empty string when no layer has the name.
QString idOf(const WorkspaceStore& store, const QString& name)
{
    const std::optional<SlideElement> element = elementNamed(store, name);
    return element ? element->id : QString();
}

// The edit since `before` was exactly one undo step: one undo brings `before` back and empties the history.
void verifySingleUndoStep(WorkspaceStore& store, const VorlaProject& before, bool projectChanges = true)
{
    // QVERIFY2 returns from this helper only, so after a failure here the calling test still runs
    // on. The history must be empty before the edit under test, otherwise the last check fails. On
    // success the store is back at the earlier project, so checks on the edited state have to come
    // before this call.
    QVERIFY2(store.canUndo(), "no undo step was recorded");
    // Some edits record a step yet leave the project equal to what it was. For those the caller
    // passes false, and just the undo bookkeeping is checked.
    if (projectChanges)
        QVERIFY2(store.project() != before, "the project did not change");
    store.undo();
    QVERIFY2(store.project() == before, "undo did not restore the project before the edit");
    QVERIFY2(!store.canUndo(), "more than one undo step was recorded");
}

// The search covers the whole widget tree below the view and returns rows in child order, which
// the tests read as top to bottom. Index 0 is therefore the front layer.
QList<QWidget*> layerRows(QWidget& view)
{
    return view.findChildren<QWidget*>(u"layerRow"_s);
}

QStringList rowNames(QWidget& view)
{
    QStringList names;
    for (QWidget* row : layerRows(view))
        names.append(row->findChild<QLabel*>(u"layerName"_s)->text());
    return names;
}

// Looks through all levels below the view. A missing name gives null, and the warning names it in
// the test log before the caller goes on to use the pointer.
template <class T>
T* child(QWidget& view, const QString& name)
{
    T* found = view.findChild<T*>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

// What the pop-up does when the operator picks an entry.
void choose(QComboBox* picker, int index)
{
    // setCurrentIndex does not emit activated, the signal Qt reserves for a choice by the user, so
    // it is emitted by hand afterwards. The index has to be set first, so that a slot reading the
    // picker's current entry sees the new one. Choosing the entry that is already current emits
    // activated too.
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// One notch of the wheel over a widget's centre, downwards.
void turnWheelDown(QWidget* widget)
{
    // Wheel deltas count eighths of a degree, so -120 is 15 degrees, one notch of a common mouse
    // wheel. The event goes straight to the widget; if the widget ignores it, Qt passes it on to
    // the parents, which is how a scroll area around the widget can receive it.
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Selecting everything first makes the typed text replace the old contents instead of adding to
// them. Return then commits, which matters for fields that write their value only at that point.
void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Installed on a window, this counts the key presses that get as far as the window, including
// those a focused child ignored and Qt handed up the parent chain. It passes events on unchanged,
// so counting does not alter what the window does with them.
class KeyCounter : public QObject
{
public:
    int keyPresses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keyPresses;
        return QObject::eventFilter(watched, event);
    }
};

// Holds a store together with the file panels it uses. One test reads the panels' call counter
// after a click to see that a panel was run.
struct Fixture
{
    explicit Fixture(const VorlaProject& project)
        : store(project, panels)
    {
    }

    // The panels have to be declared before the store: members are constructed in declaration
    // order and the store's constructor takes the panels, and on destruction the store goes first.
    FakePanels panels;
    WorkspaceStore store;
};

using LayerAction = std::function<void(QWidget&)>;
using LayerCheck = std::function<void(const SlideElement&)>;

} // namespace

// These declarations let the types travel through QTest data columns and QFETCH. The macro has to
// be used at global scope, so it stands after the unnamed namespace has closed.
Q_DECLARE_METATYPE(LayerAction)
Q_DECLARE_METATYPE(SlideElement)
Q_DECLARE_METATYPE(GradientBackground)
Q_DECLARE_METATYPE(CanvasFrame)
Q_DECLARE_METATYPE(LayerCheck)
Q_DECLARE_METATYPE(std::optional<QString>)

class Tst_inspector : public QObject
{
    Q_OBJECT

private slots:
    // ---- Layer list ----

    void layerRowsListFrontLayerFirst()
    {
        // Two layers share index 3 and must stay in array order, "three a" before "three b". The
        // front layer, with 11, comes last in the array, so a list that simply followed the array
        // would fail.
        Fixture f(projectWith({textLayer(u"ten"_s, 10), textLayer(u"three a"_s, 3), textLayer(u"three b"_s, 3),
                               textLayer(u"eleven"_s, 11)}));
        LayerListView view(f.store);
        QCOMPARE(rowNames(view), (QStringList{u"eleven"_s, u"ten"_s, u"three a"_s, u"three b"_s}));

        // The list follows the stacking order as soon as it changes.
        f.store.selectElement(idOf(f.store, u"three b"_s));
        // Raising "three b" by one takes it from 3 to 4, past "three a" but still below 10, so it
        // moves up by exactly one row. The same view is read again without being rebuilt.
        child<QToolButton>(view, u"bringForwardButton"_s)->click();
        QCOMPARE(rowNames(view), (QStringList{u"eleven"_s, u"ten"_s, u"three b"_s, u"three a"_s}));
    }

    void longLayerNameIsCutToOneLine()
    {
        // 200 wide letters overflow a 300 pixel view, and the line break would make a plain label
        // two lines high. The name is on the layer with index 1, so it is the second row; the
        // short one serves as the yardstick.
        Fixture f(projectWith({textLayer(u"short"_s, 2), textLayer(QString(200, u'W') + u"\nsecond line"_s, 1)}));
        LayerListView view(f.store);
        view.resize(300, 300);
        view.show();
        // Row geometry is compared below, so the window has to be on screen and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QList<QWidget*> rows = layerRows(view);
        QCOMPARE(rows.at(1)->height(), rows.at(0)->height());
        QCOMPARE(rows.at(1)->width(), rows.at(0)->width());
        QVERIFY(rows.at(1)->width() <= view.width());
    }

    void layerRowButtonsActOnTheirOwnRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltipBefore");
        QTest::addColumn<QString>("tooltipAfter");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<bool>("lockedAfter");
        // The last two values are the full expected state of the clicked layer, so hiding is also
        // checked not to lock it, and locking not to hide it.
        QTest::newRow("hide") << u"visibilityButton"_s << u"Hide layer"_s << u"Show layer"_s << false << false;
        QTest::newRow("lock") << u"lockButton"_s << u"Lock layer"_s << u"Unlock layer"_s << true << true;
    }

    void layerRowButtonsActOnTheirOwnRow()
    {
        QFETCH(QString, tooltipBefore);
        QFETCH(bool, visibleAfter);
        QFETCH(bool, lockedAfter);
        QFETCH(QString, tooltipAfter);
        QFETCH(QString, button);
        Fixture f(projectWith({textLayer(u"front"_s, 2), textLayer(u"back"_s, 1)}));
        // The front layer is selected while the button of the back row is clicked. A button that
        // acted on the selection instead of its own row would change the wrong layer.
        f.store.selectElement(idOf(f.store, u"front"_s));
        const VorlaProject before = f.store.project();
        LayerListView view(f.store);

        QWidget* backRow = layerRows(view).at(1);
        auto* rowButton = backRow->findChild<QToolButton*>(button);
        QCOMPARE(rowButton->toolTip(), tooltipBefore);
        rowButton->click();

        QCOMPARE(f.store.selectedElementID(), idOf(f.store, u"back"_s));
        QCOMPARE(elementNamed(f.store, u"back"_s)->visible, visibleAfter);
        QCOMPARE(elementNamed(f.store, u"back"_s)->locked, lockedAfter);
        // The front layer was given first, so it is elements[0]; comparing the whole element shows
        // that no property of it changed.
        QCOMPARE(elementNamed(f.store, u"front"_s), before.serviceItems[0].slides[0].design.elements[0]);
        // The row is looked up afresh, so this check does not depend on the list keeping the same
        // row widgets after an edit.
        QCOMPARE(layerRows(view).at(1)->findChild<QToolButton*>(button)->toolTip(), tooltipAfter);

        verifySingleUndoStep(f.store, before);
        // Selecting was no undo step: the selection outlives the undo.
        QCOMPARE(f.store.selectedElementID(), idOf(f.store, u"back"_s));
    }

    void lockedLayerIsSelectedFromTheList()
    {
        SlideElement locked = textLayer(u"locked"_s, 1);
        locked.locked = true;
        Fixture f(projectWith({textLayer(u"other"_s, 2), locked}));
        f.store.selectElement(idOf(f.store, u"other"_s));
        LayerListView view(f.store);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QWidget* row = layerRows(view).at(1);
        QCOMPARE(row->findChild<QToolButton*>(u"lockButton"_s)->toolTip(), u"Unlock layer"_s);
        // The event is sent to the row itself at x 40 and half its height, not to a button inside
        // it. Locking restricts nothing here: the row must still select its layer.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        QCOMPARE(f.store.selectedElementID(), locked.id);
        QVERIFY(!f.store.canUndo());
        // The row pointer from before the click is used again, so this also expects a change of
        // selection to restyle the existing row rather than replace it.
        QCOMPARE(row->findChild<QLabel*>(u"layerName"_s)->font().weight(), QFont::DemiBold);
    }

    // The test starts with "front" at index 2 and "back" at 0, and "back" is selected. The names
    // are expected from front to back, with the indexes in that same order.
    void layerActionBar_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QList<qint64>>("zIndexesAfter");
        // The copy lands at 3, ahead of "front" at 2, while the original stays at 0; a copy is not
        // placed beside its source.
        QTest::newRow("duplicate") << u"duplicateLayerButton"_s << u"Duplicate layer"_s
                                   << QStringList{u"back Copy"_s, u"front"_s, u"back"_s} << QList<qint64>{3, 2, 0};
        QTest::newRow("delete") << u"deleteLayerButton"_s << u"Delete layer"_s << QStringList{u"front"_s}
                                << QList<qint64>{2};
        // One click adds one to the index, 0 to 1, and does not swap places: "back" is still
        // behind "front" at 2, so the row order stays the same although the project has changed.
        QTest::newRow("bring forward") << u"bringForwardButton"_s << u"Bring forward"_s
                                       << QStringList{u"front"_s, u"back"_s} << QList<qint64>{2, 1};
        // The index goes from 0 to -1. Zero is no lower limit, and the other layer is not
        // renumbered to make room.
        QTest::newRow("send backward below zero") << u"sendBackwardButton"_s << u"Send backward"_s
                                                  << QStringList{u"front"_s, u"back"_s} << QList<qint64>{2, -1};
    }

    void layerActionBar()
    {
        QFETCH(QString, tooltip);
        QFETCH(QStringList, namesAfter);
        QFETCH(QList<qint64>, zIndexesAfter);
        QFETCH(QString, button);
        Fixture f(projectWith({textLayer(u"front"_s, 2), textLayer(u"back"_s, 0)}));
        f.store.selectElement(idOf(f.store, u"back"_s));
        const VorlaProject before = f.store.project();
        LayerListView view(f.store);

        auto* action = child<QToolButton>(view, button);
        QCOMPARE(action->toolTip(), tooltip);
        action->click();

        QCOMPARE(rowNames(view), namesAfter);
        QList<qint64> zIndexes;
        // Indexes are collected by layer name in the order the list shows, which ties the visible
        // order to the stored one. This works because the names in these rows are distinct.
        for (const QString& name : rowNames(view))
            zIndexes.append(elementNamed(f.store, name)->zIndex);
        QCOMPARE(zIndexes, zIndexesAfter);
        verifySingleUndoStep(f.store, before);
    }

    void layerListWithoutSelection()
    {
        // No slide: header and action bar stay, there are no rows, and every button leaves the project alone.
        Fixture f(ProjectTemplates::newBlankProject());
        const VorlaProject before = f.store.project();
        LayerListView view(f.store);
        QVERIFY(layerRows(view).isEmpty());
        for (const QString& name : {u"addTextLayerButton"_s, u"addShapeLayerButton"_s, u"duplicateLayerButton"_s,
                                    u"deleteLayerButton"_s, u"bringForwardButton"_s, u"sendBackwardButton"_s}) {
            auto* button = child<QToolButton>(view, name);
            // The buttons are expected to stay enabled with no slide present, so it is the
            // handling of the click that has to drop the action.
            QVERIFY(button->isEnabled());
            button->click();
        }
        QCOMPARE(f.store.project(), before);
        QVERIFY(!f.store.canUndo());
    }

    void addButtonsAddAndSelectTheNewLayer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("newName");
        QTest::newRow("text") << u"addTextLayerButton"_s << u"Add Text"_s << u"Text"_s;
        QTest::newRow("shape") << u"addShapeLayerButton"_s << u"Add Shape"_s << u"Shape"_s;
    }

    void addButtonsAddAndSelectTheNewLayer()
    {
        QFETCH(QString, tooltip);
        QFETCH(QString, newName);
        QFETCH(QString, button);
        // The existing layer sits at 4, not 0, so a new layer given a fixed low index would be
        // listed below it and fail the row check.
        Fixture f(projectWith({textLayer(u"only"_s, 4)}));
        const VorlaProject before = f.store.project();
        LayerListView view(f.store);
        auto* add = child<QToolButton>(view, button);
        QCOMPARE(add->toolTip(), tooltip);
        add->click();
        QCOMPARE(rowNames(view), (QStringList{newName, u"only"_s}));
        // The new layer must become the selection on its own, although nothing was selected
        // explicitly before.
        QCOMPARE(f.store.selectedElement()->name, newName);
        verifySingleUndoStep(f.store, before);
    }

    // ---- Slide block ----

    void titleRewrite_data()
    {
        QTest::addColumn<QList<SlideElement>>("elements");
        QTest::addColumn<QString>("receiver");
        // The shape comes first and matches exactly, but has no text to write to. "Main Title"
        // receiving the title shows that the word may be part of a longer name.
        QTest::newRow("shape named Title is skipped")
            << QList<SlideElement>{shapeLayer(u"Title"_s, 1), textLayer(u"Main Title"_s, 2)} << u"Main Title"_s;
        // "Title" is in front with index 5 and is the exact match, yet "Subtitle" wins because it
        // comes first in the array. It also shows that letter case does not matter in the match.
        QTest::newRow("first in array order, not stacking order")
            << QList<SlideElement>{textLayer(u"Subtitle"_s, 1), textLayer(u"Title"_s, 5)} << u"Subtitle"_s;
        // An empty receiver matches no layer name, so each layer is compared as unchanged while
        // the slide's own title is still expected to change.
        QTest::newRow("no title layer") << QList<SlideElement>{textLayer(u"Lyric"_s, 1)} << QString();
    }

    void titleRewrite()
    {
        QFETCH(QList<SlideElement>, elements);
        QFETCH(QString, receiver);
        Fixture f(projectWith(elements));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);

        // One character followed by Return has to end up as a single undo step, so the Return must
        // not record the same title a second time.
        typeInto(child<QLineEdit>(view, u"slideTitleField"_s), u"X"_s);
        QCOMPARE(f.store.selectedSlide()->title, u"X"_s);
        for (const SlideElement& element : elements) {
            // Layers are found by name here, so the names within one data row must differ.
            const SlideElement now = *elementNamed(f.store, element.name);
            if (element.name == receiver)
                QCOMPARE(now.text->text, u"X"_s);
            else
                QCOMPARE(now, element);
        }
        verifySingleUndoStep(f.store, before);
    }

    void bodyRewrite_data()
    {
        QTest::addColumn<QList<SlideElement>>("elements");
        QTest::addColumn<QString>("receiver");
        // The typed body is then replaced by the body derived from the unchanged layers.
        QTest::newRow("image named Body takes the body, no text changes")
            << QList<SlideElement>{imageLayer(u"Body"_s, 1), textLayer(u"Body"_s, 2)} << QString();
        // The scripture layer is recognised by its kind, as its name says nothing about a body;
        // the layer named "Body" is then left alone.
        QTest::newRow("scripture before Body")
            << QList<SlideElement>{textLayer(u"Verse"_s, 1, SlideElementKind::scriptureText),
                                   textLayer(u"Body"_s, 2)}
            << u"Verse"_s;
        // "Caption" is first in the array and in front, but neither its kind nor its name
        // qualifies, so the lyric layer behind it gets the text.
        QTest::newRow("lyric kind") << QList<SlideElement>{textLayer(u"Caption"_s, 3), textLayer(u"Words"_s, 1, SlideElementKind::songLyricText)}
                                    << u"Words"_s;
    }

    void bodyRewrite()
    {
        QFETCH(QList<SlideElement>, elements);
        QFETCH(QString, receiver);
        Fixture f(projectWith(elements));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);

        // setPlainText swaps the contents in one go, so one undo step is expected. Typing through
        // key events would record one step per key.
        child<QPlainTextEdit>(view, u"slideBodyEditor"_s)->setPlainText(u"Y"_s);
        for (const SlideElement& element : before.serviceItems[0].slides[0].design.elements) {
            // The lookup goes by id because one data row has two layers with the same name.
            const SlideElement now = *elementWithID(f.store, element.id);
            if (element.name == receiver)
                QCOMPARE(now.text->text, u"Y"_s);
            else
                QCOMPARE(now.text, element.text);
        }
        // With no receiver the project ends up equal to the one before, yet a step is still
        // recorded, so the check for a difference is turned off for that row.
        verifySingleUndoStep(f.store, before, !receiver.isEmpty());
    }

    void typedKeysStayInTheFields()
    {
        // The trailing blank is kept in the editor and the lyric layer while the derived body is trimmed,
        // and plain keys do not reach the window's live-show shortcuts.
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1, SlideElementKind::songLyricText)}));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);
        // The window's live-show keys and keyboard policy.
        KeyboardPolicy keyboard;
        keyboard.setOperatorWindow(&view);
        int shortcutHits = 0;
        // The text typed below contains several of these keys: blanks in "Amazing " and "A B", and
        // the letter B. Return and the arrows are pressed on their own later.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_B}) {
            auto* shortcut = new QShortcut(QKeySequence(key), &view);
            // With this context a shortcut fires wherever the focus is inside the active window,
            // so the text fields have to claim their keys before the shortcuts do.
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [&shortcutHits] { ++shortcutHits; });
        }
        KeyCounter keysReachingTheWindow;
        view.installEventFilter(&keysReachingTheWindow);
        view.resize(340, 900);
        view.show();
        view.activateWindow();
        // Shortcuts and keyboard focus need an active window. Without this wait, zero shortcut
        // hits would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&view));

        auto* body = child<QPlainTextEdit>(view, u"slideBodyEditor"_s);
        body->setFocus();
        // The first letter replaces the old text, so deleting it and typing "A" count as one
        // change.
        body->selectAll();
        QTest::keyClicks(body, u"Amazing "_s);
        // Three values are compared on purpose: the editor and the layer keep the trailing blank,
        // the slide's body does not. Were the trimmed body written back into the editor, the blank
        // would vanish while typing and the next word would stick to the last one.
        QCOMPARE(body->toPlainText(), u"Amazing "_s);
        QCOMPARE(elementNamed(f.store, u"Lyric"_s)->text->text, u"Amazing "_s);
        QCOMPARE(f.store.selectedSlide()->body, u"Amazing"_s);

        // One undo step per keystroke.
        for (int step = 0; step < 8; ++step) {
            // "Amazing " has eight characters, so eight undos have to empty the history; the check
            // before each one catches a history that runs out early.
            QVERIFY(f.store.canUndo());
            f.store.undo();
        }
        QVERIFY(!f.store.canUndo());
        QCOMPARE(f.store.project(), before);
        // Undoing in the store has to reach the open editor too; "Lyric text" is what textLayer
        // put into the layer.
        QCOMPARE(body->toPlainText(), u"Lyric text"_s);

        auto* title = child<QLineEdit>(view, u"slideTitleField"_s);
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, u"A B"_s);
        // A line edit has no use of its own for Up and Down and would normally let them travel up
        // to the window. Left just moves the cursor, so the text stays "A B".
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
            QTest::keyClick(title, key);
        QCOMPARE(title->text(), u"A B"_s);
        QCOMPARE(f.store.selectedSlide()->title, u"A B"_s);
        QCOMPARE(shortcutHits, 0);
        QCOMPARE(keysReachingTheWindow.keyPresses, 0);
    }

    void wheelChangesOnlyAClickedControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("layer");
        // The object name doubles as the row name, so a failure names the control directly.
        for (const char* control : {"templatePicker", "backgroundTypePicker", "gradientDirectionPicker", "dimSlider",
                                    "fontPicker", "weightPicker", "opacitySlider", "lineHeightSlider",
                                    "trackingSlider"})
            QTest::newRow(control) << QString::fromLatin1(control) << u"Lyric"_s;
        // The shape controls are shown only for a layer with shape properties, so this row selects
        // "Plate" instead of "Lyric".
        QTest::newRow("shapeKindPicker") << u"shapeKindPicker"_s << u"Plate"_s;
    }

    void wheelChangesOnlyAClickedControl()
    {
        // Scrolling down the column with the pointer resting on a control scrolls the column and
        // leaves the slide alone; once the control is clicked, the wheel changes it.
        QFETCH(QString, control);
        QFETCH(QString, layer);
        // The starting values matter for the last part of the test. A downward notch lowers a
        // slider and moves a picker to a later entry, so a control already at that end could not
        // change the project.
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1), shapeLayer(u"Plate"_s, 0)}));
        f.store.selectElement(idOf(f.store, layer));
        KeyboardPolicy keyboard;
        InspectorView view(f.store);
        // The view is kept low so that the column is taller than its viewport; otherwise the
        // scroll bar would have no range and could not move.
        view.resize(340, 420);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* target = child<QWidget>(view, control);
        // The gradient direction picker is one of the controls, so the default background of
        // projectWith has to be one for which it is shown.
        QVERIFY(target && target->isVisible());
        QScrollBar* scroll = child<QScrollArea>(view, u"inspectorScroll"_s)->verticalScrollBar();
        scroll->setValue(0);
        const VorlaProject before = f.store.project();

        turnWheelDown(target);
        // Both halves count: the column has to move, and the control under the pointer must not
        // have used the same notch as well.
        QVERIFY(scroll->value() > 0);
        QCOMPARE(f.store.project(), before);
        QVERIFY(!f.store.canUndo());

        // Taking focus with the mouse reason stands in for the click. The same notch is then sent
        // again, so focus is the one thing that differs between the two attempts.
        target->setFocus(Qt::MouseFocusReason);
        turnWheelDown(target);
        QVERIFY(f.store.project() != before);
        QVERIFY(f.store.canUndo());
    }

    void templatePicker()
    {
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1)}));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);
        auto* picker = child<QComboBox>(view, u"templatePicker"_s);

        const QList<SlideTemplate>& templates = ProjectTemplates::templates();
        QCOMPARE(picker->count(), templates.size());
        for (int index = 0; index < templates.size(); ++index) {
            QCOMPARE(picker->itemText(index), templates.at(index).name);
            // The picker carries the template's id as item data next to the visible name, and the
            // id is what a slide stores as its theme.
            QCOMPARE(picker->itemData(index).toString(), templates.at(index).id);
        }
        QCOMPARE(picker->currentData().toString(), u"centerLyric"_s);

        // The last template has to differ from the one projectWith sets, or the undo check would
        // find no change in the project.
        const int last = int(templates.size()) - 1;
        choose(picker, last);
        QCOMPARE(f.store.selectedSlide()->design.themeId, templates.at(last).id);
        QCOMPARE(picker->currentIndex(), last);
        verifySingleUndoStep(f.store, before);
    }

    void unknownTemplateShowsNoEntry()
    {
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1)}));
        // The id is written through the store before the view exists, as if it came from a saved
        // project, because the picker itself offers no such entry.
        f.store.updateSelectedSlide([](Slide& slide) { slide.design.themeId = u"retired"_s; });
        InspectorView view(f.store);
        // Index -1 is an empty selection. Showing the first entry instead would claim a template
        // that the slide does not use.
        QCOMPARE(child<QComboBox>(view, u"templatePicker"_s)->currentIndex(), -1);
    }

    void withoutSlideEveryChangeIsDropped()
    {
        Fixture f(ProjectTemplates::newBlankProject());
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);
        // These are the fallback values shown when there is no slide to read from.
        QCOMPARE(child<QComboBox>(view, u"templatePicker"_s)->currentData().toString(), u"centerLyric"_s);
        QCOMPARE(child<QComboBox>(view, u"backgroundTypePicker"_s)->currentText(), u"Solid"_s);
        QCOMPARE(child<ColorWell>(view, u"solidColorWell"_s)->color(), QColor(Qt::black));
        QCOMPARE(child<QSlider>(view, u"dimSlider"_s)->value(), 0);
        // isHidden asks whether the widget itself was hidden, so it works although the view is not
        // shown here; isVisible would be false for its children in any case.
        QVERIFY(!child<QLabel>(view, u"selectedLayerHint"_s)->isHidden());

        typeInto(child<QLineEdit>(view, u"slideTitleField"_s), u"T"_s);
        child<QPlainTextEdit>(view, u"slideBodyEditor"_s)->setPlainText(u"B"_s);
        choose(child<QComboBox>(view, u"templatePicker"_s), 2);
        choose(child<QComboBox>(view, u"backgroundTypePicker"_s), 1);
        child<QSlider>(view, u"dimSlider"_s)->setValue(300);
        child<ColorWell>(view, u"solidColorWell"_s)->chooseColor(Qt::red);
        QCOMPARE(f.store.project(), before);
        QVERIFY(!f.store.canUndo());
        // A dropped edit must not mark the project as changed either, beyond leaving its contents
        // and history alone.
        QVERIFY(!f.store.hasUnsavedChanges());

        // The image button still runs the panel.
        child<QPushButton>(view, u"chooseBackgroundImageButton"_s)->click();
        QCOMPARE(f.panels.imageCount, 1);
    }

    // ---- Background block ----

    void backgroundKindSwitching()
    {
        SlideBackground solid;
        solid.solidColor = RGBAColor::fromHex(u"#203040"_s);
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1)}, solid));
        InspectorView view(f.store);
        auto* kind = child<QComboBox>(view, u"backgroundTypePicker"_s);
        // The variable holds the colour well, and its parent widget is the row that is shown or
        // hidden with the background kind.
        auto* startRow = child<ColorWell>(view, u"gradientStartWell"_s);
        QCOMPARE(kind->count(), 4);
        QCOMPARE((QStringList{kind->itemText(0), kind->itemText(1), kind->itemText(2), kind->itemText(3)}),
                 (QStringList{u"Solid"_s, u"Gradient"_s, u"Image"_s, u"Video"_s}));
        QVERIFY(startRow->isHidden() || startRow->parentWidget()->isHidden());

        VorlaProject before = f.store.project();
        choose(kind, 1);
        // The slide had no gradient, so choosing the kind has to create this one at the same time.
        const GradientBackground defaultGradient{RGBAColor::darkCanvas(), RGBAColor::charcoal(),
                                                 GradientDirection::diagonal};
        QCOMPARE(f.store.selectedSlide()->design.background.gradient, defaultGradient);
        QVERIFY(!startRow->parentWidget()->isHidden());
        QCOMPARE(startRow->color(), RGBAColor::darkCanvas().displayColor());
        QCOMPARE(child<ColorWell>(view, u"gradientEndWell"_s)->color(), RGBAColor::charcoal().displayColor());
        QCOMPARE(child<QComboBox>(view, u"gradientDirectionPicker"_s)->currentText(), u"Diagonal"_s);
        // Entry 3 is the one stored as radialHint, as the direction row of the next test relies
        // on.
        QCOMPARE(child<QComboBox>(view, u"gradientDirectionPicker"_s)->itemText(3), u"Soft Center"_s);
        verifySingleUndoStep(f.store, before);
        // The undo check has just taken the slide back to solid, so Gradient is chosen once more
        // for the steps that follow.
        choose(kind, 1);

        // Back to solid keeps the gradient; a solid colour chosen while solid removes it.
        choose(kind, 0);
        QVERIFY(startRow->parentWidget()->isHidden());
        QCOMPARE(f.store.selectedSlide()->design.background.gradient, defaultGradient);
        // Alpha 128 checks that a half transparent colour is kept and not stored as opaque.
        child<ColorWell>(view, u"solidColorWell"_s)->chooseColor(QColor(255, 0, 0, 128));
        QCOMPARE(f.store.selectedSlide()->design.background.solidColor, RGBAColor::fromColor(QColor(255, 0, 0, 128)));
        QCOMPARE(f.store.selectedSlide()->design.background.gradient, std::nullopt);

        // Choosing Gradient again on a background that still holds one keeps it.
        f.store.updateSelectedSlide([](Slide& slide) {
            // The gradient is set directly in the store and differs from the default in both
            // colours and in direction, so a reset to the default could not pass unnoticed.
            slide.design.background.kind = SlideBackgroundKind::image;
            slide.design.background.gradient = GradientBackground{{1, 0, 0, 1}, {0, 0, 1, 1}, GradientDirection::vertical};
        });
        // The kind is image at this point, so choosing a solid colour must leave the stored
        // gradient in place; it is removed only while the kind is solid.
        child<ColorWell>(view, u"solidColorWell"_s)->chooseColor(Qt::green);
        choose(kind, 1);
        QCOMPARE(f.store.selectedSlide()->design.background.gradient,
                 (GradientBackground{{1, 0, 0, 1}, {0, 0, 1, 1}, GradientDirection::vertical}));
    }

    void gradientChangeOnAMissingGradient_data()
    {
        QTest::addColumn<LayerAction>("change");
        QTest::addColumn<GradientBackground>("expected");
        const GradientBackground base{RGBAColor::darkCanvas(), RGBAColor::charcoal(), GradientDirection::diagonal};
        GradientBackground start = base;
        start.startColor = RGBAColor::fromColor(QColor(10, 20, 30, 40));
        // The row stores the action as a function because the view it works on does not exist
        // until the test body runs.
        QTest::newRow("start") << LayerAction([](QWidget& view) {
            child<ColorWell>(view, u"gradientStartWell"_s)->chooseColor(QColor(10, 20, 30, 40));
        }) << start;
        GradientBackground end = base;
        end.endColor = RGBAColor::fromColor(QColor(Qt::white));
        QTest::newRow("end") << LayerAction([](QWidget& view) {
            child<ColorWell>(view, u"gradientEndWell"_s)->chooseColor(Qt::white);
        }) << end;
        GradientBackground direction = base;
        direction.direction = GradientDirection::radialHint;
        QTest::newRow("direction") << LayerAction([](QWidget& view) {
            choose(child<QComboBox>(view, u"gradientDirectionPicker"_s), 3);
        }) << direction;
    }

    void gradientChangeOnAMissingGradient()
    {
        QFETCH(GradientBackground, expected);
        // A file may hold kind gradient without a gradient: the rows show black and Diagonal, and the
        // first change stores the default gradient plus that change.
        SlideBackground background;
        background.kind = SlideBackgroundKind::gradient;
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1)}, background));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);
        QVERIFY(!child<ColorWell>(view, u"gradientStartWell"_s)->parentWidget()->isHidden());
        // The black shown here is only a display fallback and differs from the default start
        // colour that gets stored.
        QCOMPARE(child<ColorWell>(view, u"gradientStartWell"_s)->color(), QColor(Qt::black));
        QCOMPARE(child<QComboBox>(view, u"gradientDirectionPicker"_s)->currentText(), u"Diagonal"_s);

        QFETCH(LayerAction, change);
        change(view);
        // The two parts that were not touched have to come from the default gradient, not from the
        // black on screen. Changing just the direction, for example, still stores darkCanvas and
        // charcoal.
        QCOMPARE(f.store.selectedSlide()->design.background.gradient, expected);
        verifySingleUndoStep(f.store, before);
    }

    void dimSliderRange()
    {
        SlideBackground background = SlideBackground::defaultDark();
        // The slider ends at 0.8, so 1.2 can come from a stored project but cannot be set with the
        // slider.
        background.dimAmount = 1.2;
        Fixture f(projectWith({textLayer(u"Lyric"_s, 1)}, background));
        const VorlaProject before = f.store.project();
        InspectorView view(f.store);
        auto* dim = child<QSlider>(view, u"dimSlider"_s);

        // A stored value beyond the range shows at the right end and stays stored.
        QCOMPARE(dim->value(), dim->maximum());
        // Opening the view must not write the limited value back, or merely looking at a slide
        // would change it.
        QCOMPARE(f.store.selectedSlide()->design.background.dimAmount, 1.2);
        QVERIFY(!f.store.canUndo());

        dim->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const double stepped = f.store.selectedSlide()->design.background.dimAmount;
        // The step starts from the slider's right end and not from the stored 1.2, which is why
        // one step down gives slightly less than 0.8.
        QVERIFY(stepped < 0.8 && stepped > 0.7);
        // The undo has to bring back 1.2, the value outside the slider's range, not the 0.8 that
        // was on display.
        verifySingleUndoStep(f.store, before);

        dim->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(f.store.selectedSlide()->design.background.dimAmount, 0.0);
        dim->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(f.store.selectedSlide()->design.background.dimAmount, 0.8);
    }

    // ---- Selected Layer block ----

    void selectedLayerGroups_data()
    {
        QTest::addColumn<SlideElement>("element");
        QTest::addColumn<bool>("textShown");
        QTest::addColumn<bool>("shapeShown");
        QTest::newRow("text") << textLayer(u"T"_s, 1) << true << false;
        QTest::newRow("shape") << shapeLayer(u"S"_s, 1) << false << true;
        QTest::newRow("image") << imageLayer(u"I"_s, 1) << false << false;
        // The kind is shape but text is present as well. Both groups showing means that they
        // follow the properties a layer has, not its kind.
        SlideElement both = shapeLayer(u"B"_s, 1);
        both.text = TextElementProperties::lyric(u"b"_s);
        QTest::newRow("text and shape") << both << true << true;
    }

    void selectedLayerGroups()
    {
        QFETCH(bool, textShown);
        QFETCH(bool, shapeShown);
        QFETCH(SlideElement, element);
        Fixture f(projectWith({element}));
        SelectedLayerBlock block(f.store);
        // The block is built before any layer is selected, so the checks below cover a live change
        // of selection and not only the first fill.
        f.store.selectElement(std::nullopt);
        QVERIFY(!child<QLabel>(block, u"selectedLayerHint"_s)->isHidden());
        // The name field's parent is the form around the controls, so hiding it removes the whole
        // form and leaves the hint.
        QVERIFY(child<QLineEdit>(block, u"layerNameField"_s)->parentWidget()->isHidden());

        f.store.selectElement(element.id);
        QVERIFY(child<QLabel>(block, u"selectedLayerHint"_s)->isHidden());
        QVERIFY(!child<QLineEdit>(block, u"layerNameField"_s)->parentWidget()->isHidden());
        QCOMPARE(child<QLineEdit>(block, u"layerNameField"_s)->text(), element.name);
        QCOMPARE(!child<QWidget>(block, u"textControls"_s)->isHidden(), textShown);
        QCOMPARE(!child<QWidget>(block, u"shapeControls"_s)->isHidden(), shapeShown);
    }

    void frameFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<CanvasFrame>("expected");
        // Widths below 80 are raised to 80, so 30 is stored as 80. The x of 220.6 has to survive,
        // although its cell shows a whole number: a cell writes only its own value.
        QTest::newRow("narrow width") << u"frameWField"_s << u"30"_s << CanvasFrame{220.6, 370, 80, 240};
        // Height has its own lower limit of 48, so 30 is stored as 48.
        QTest::newRow("low height") << u"frameHField"_s << u"30"_s << CanvasFrame{220.6, 370, 1200, 48};
        // Positions have no such limit: a negative x is stored as typed, and the next row does the
        // same with a large y.
        QTest::newRow("negative x") << u"frameXField"_s << u"-200"_s << CanvasFrame{-200, 370, 1200, 240};
        QTest::newRow("y beyond the canvas") << u"frameYField"_s << u"5000"_s << CanvasFrame{220.6, 5000, 1200, 240};
        QTest::newRow("wide width") << u"frameWField"_s << u"2500"_s << CanvasFrame{220.6, 370, 2500, 240};
    }

    void frameFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(CanvasFrame, expected);
        SlideElement element = textLayer(u"T"_s, 1);
        element.frame = {220.6, 370, 1200, 240};
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        const VorlaProject before = f.store.project();
        SelectedLayerBlock block(f.store);

        auto* input = child<QLineEdit>(block, field);
        typeInto(input, typed);
        // The typed number has two to four characters but one undo step is expected, so the cell
        // may write only when the number is committed.
        QCOMPARE(f.store.selectedElement()->frame, expected);
        verifySingleUndoStep(f.store, before);
    }

    void frameNumberBelongsToItsLayer_data()
    {
        // 500 is typed into X for layer A without Return; then the selection may move on before the
        // number is committed by Return or by the cell losing the keyboard.
        QTest::addColumn<std::optional<QString>>("selectBefore");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<double>("expectedX");
        // The first column has three states: no value leaves the selection alone, "B" selects that
        // layer, and an empty string clears the selection. Where the selection moved first, the
        // expected x is 360, the position textLayer gave to A.
        QTest::newRow("Return") << std::optional<QString>() << true << 500.0;
        QTest::newRow("focus leaves") << std::optional<QString>() << false << 500.0;
        QTest::newRow("layer B selected, then Return") << std::optional<QString>(u"B"_s) << true << 360.0;
        QTest::newRow("layer B selected, then focus leaves") << std::optional<QString>(u"B"_s) << false << 360.0;
        // A cleared selection is paired with Return only, since the name field that takes the
        // focus in the other rows is in the form that is hidden by then.
        QTest::newRow("selection cleared, then Return") << std::optional<QString>(u""_s) << true << 360.0;
    }

    void frameNumberBelongsToItsLayer()
    {
        QFETCH(std::optional<QString>, selectBefore);
        QFETCH(bool, byReturn);
        QFETCH(double, expectedX);
        Fixture f(projectWith({textLayer(u"A"_s, 1), shapeLayer(u"B"_s, 0)}));
        const QString a = idOf(f.store, u"A"_s);
        const QString b = idOf(f.store, u"B"_s);
        const CanvasFrame frameOfB = elementWithID(f.store, b)->frame;
        f.store.selectElement(a);
        SelectedLayerBlock block(f.store);
        block.show();
        block.activateWindow();
        // Focus changes are delivered properly only in an active window, and losing focus is one
        // of the two ways to commit.
        QVERIFY(QTest::qWaitForWindowActive(&block));
        auto* x = child<QLineEdit>(block, u"frameXField"_s);
        x->setFocus(Qt::MouseFocusReason);
        x->selectAll();
        QTest::keyClicks(x, u"500"_s);
        // Typing alone has not written anything yet, so the number is still pending when the
        // selection moves.
        QCOMPARE(elementWithID(f.store, a)->frame.x, 360.0);

        // The outer test asks whether to touch the selection at all; the inner one turns an empty
        // string into "nothing selected".
        if (selectBefore)
            f.store.selectElement(selectBefore->isEmpty() ? std::nullopt : std::optional<QString>(b));
        if (byReturn)
            QTest::keyClick(x, Qt::Key_Return);
        else
            child<QLineEdit>(block, u"layerNameField"_s)->setFocus(Qt::MouseFocusReason);

        QCOMPARE(elementWithID(f.store, a)->frame.x, expectedX);
        QCOMPARE(elementWithID(f.store, b)->frame, frameOfB);
        // The cell now shows B's own x of 420 and no longer the pending 500, so the operator sees
        // the value of the layer that is selected.
        if (selectBefore && !selectBefore->isEmpty())
            QCOMPARE(x->text(), u"420"_s);
        // The dropped number is gone for good: a later Return writes nothing.
        QTest::keyClick(x, Qt::Key_Return);
        QCOMPARE(elementWithID(f.store, b)->frame, frameOfB);
    }

    void frameFieldsShowWholeNumbersAndKeepFractions()
    {
        SlideElement element = textLayer(u"T"_s, 1);
        element.frame = {220.6, 370, 1480, 240};
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        SelectedLayerBlock block(f.store);
        auto* x = child<QLineEdit>(block, u"frameXField"_s);
        // The display rounds 220.6 to 221, unlike the stepper labels, which cut the fraction off.
        QCOMPARE(x->text(), u"221"_s);
        // The number is formatted by the locale, so 1480 may carry a group separator; a fixed
        // string would fail under some locales.
        QCOMPARE(child<QLineEdit>(block, u"frameWField"_s)->text(), QLocale().toString(1480.0, 'f', 0));

        // Return on an unedited cell, and text that is no number, leave the stored value alone.
        QTest::keyClick(x, Qt::Key_Return);
        typeInto(x, u"abc"_s);
        // Had Return written back what the cell shows, x would now be 221 and the fraction lost.
        // The rejected "abc" is also replaced by the stored number in the cell.
        QCOMPARE(f.store.selectedElement()->frame.x, 220.6);
        QVERIFY(!f.store.canUndo());
        QCOMPARE(x->text(), u"221"_s);
    }

    void selectedLayerControls_data()
    {
        QTest::addColumn<LayerAction>("action");
        QTest::addColumn<LayerCheck>("check");

        // The parameter types turn the two lambdas into the exact types declared for the columns,
        // which the streaming operator needs in order to accept them.
        auto row = [](const char* name, LayerAction action, LayerCheck check) {
            QTest::newRow(name) << action << check;
        };
        // A single blank is typed at the end of the existing name, so one key press gives one undo
        // step, and the blank must not be trimmed away.
        row("name is kept untrimmed", [](QWidget& b) { QTest::keyClicks(child<QLineEdit>(b, u"layerNameField"_s), u" "_s); },
            [](const SlideElement& e) { QCOMPARE(e.name, u"Lyric "_s); });
        // The slider works in thousandths, so 250 is stored as 0.25.
        row("opacity", [](QWidget& b) { child<QSlider>(b, u"opacitySlider"_s)->setValue(250); },
            [](const SlideElement& e) { QCOMPARE(e.opacity, 0.25); });
        row("visible", [](QWidget& b) { child<QCheckBox>(b, u"visibleToggle"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.visible, false); });
        row("locked", [](QWidget& b) { child<QCheckBox>(b, u"lockedToggle"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.locked, true); });
        row("text", [](QWidget& b) { child<QPlainTextEdit>(b, u"layerTextEditor"_s)->setPlainText(u"Grace\n"_s); },
            [](const SlideElement& e) { QCOMPARE(e.text->text, u"Grace\n"_s); });
        row("font", [](QWidget& b) { choose(child<QComboBox>(b, u"fontPicker"_s), 3); },
            [](const SlideElement& e) { QCOMPARE(e.text->fontFamily, u"Georgia"_s); });
        // The preset starts at 78 and a click moves the size by 2, giving 80 here and 76 in the
        // next row.
        row("size up", [](QWidget& b) { child<QToolButton>(b, u"fontSizeIncrement"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->fontSize, 80.0); });
        row("size down", [](QWidget& b) { child<QToolButton>(b, u"fontSizeDecrement"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->fontSize, 76.0); });
        row("weight", [](QWidget& b) { choose(child<QComboBox>(b, u"weightPicker"_s), 4); },
            [](const SlideElement& e) { QCOMPARE(e.text->weight, TextFontWeight::heavy); });
        row("text colour", [](QWidget& b) { child<ColorWell>(b, u"textColorWell"_s)->chooseColor(QColor(0, 128, 255, 64)); },
            [](const SlideElement& e) { QCOMPARE(e.text->textColor, RGBAColor::fromColor(QColor(0, 128, 255, 64))); });
        row("align left", [](QWidget& b) { child<QToolButton>(b, u"alignLeftButton"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->alignment, TextAlignmentValue::left); });
        row("align right", [](QWidget& b) { child<QToolButton>(b, u"alignRightButton"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->alignment, TextAlignmentValue::right); });
        // The lyric preset is already centred, so this click leaves the layer equal to what it
        // was; the test body treats that case separately.
        row("current alignment again is still a step", [](QWidget& b) { child<QToolButton>(b, u"alignCenterButton"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->alignment, TextAlignmentValue::center); });
        row("line height", [](QWidget& b) { child<QSlider>(b, u"lineHeightSlider"_s)->setValue(1500); },
            [](const SlideElement& e) { QCOMPARE(e.text->lineHeight, 1.5); });
        // Tracking uses hundredths, unlike the other sliders here: -250 becomes -2.5. The line
        // height above uses thousandths, 1500 for 1.5.
        row("tracking", [](QWidget& b) { child<QSlider>(b, u"trackingSlider"_s)->setValue(-250); },
            [](const SlideElement& e) { QCOMPARE(e.text->characterSpacing, -2.5); });
        row("uppercase", [](QWidget& b) { child<QCheckBox>(b, u"uppercaseToggle"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->uppercase, true); });
        // Switching the shadow off removes the stored value altogether instead of keeping it with
        // a flag.
        row("shadow off", [](QWidget& b) { child<QCheckBox>(b, u"shadowToggle"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.text->shadow, std::nullopt); });
    }

    void selectedLayerControls()
    {
        // Each control writes its one field in one undo step, and the block shows the new value.
        QFETCH(LayerAction, action);
        QFETCH(LayerCheck, check);
        SlideElement element = textLayer(u"Lyric"_s, 1);
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        const VorlaProject before = f.store.project();
        SelectedLayerBlock block(f.store);

        action(block);
        const SlideElement after = *f.store.selectedElement();
        check(after);
        // A failed QCOMPARE inside the check returns only from that function, so the failure has
        // to be asked for here to stop the test from running on.
        if (QTest::currentTestFailed())
            return;
        // The shared undo helper demands a changed project by default, so an edit without effect
        // is checked by hand: there is a step, and it is the only one.
        if (before.serviceItems[0].slides[0].design.elements[0] == after) {
            // Pressing the current alignment changes nothing but is recorded all the same.
            QVERIFY(f.store.canUndo());
            f.store.undo();
            QVERIFY(!f.store.canUndo());
        } else {
            verifySingleUndoStep(f.store, before);
        }
    }

    void shapeControls_data()
    {
        QTest::addColumn<LayerAction>("action");
        QTest::addColumn<LayerCheck>("check");
        auto row = [](const char* name, LayerAction action, LayerCheck check) {
            QTest::newRow(name) << action << check;
        };
        row("kind", [](QWidget& b) { choose(child<QComboBox>(b, u"shapeKindPicker"_s), 1); },
            [](const SlideElement& e) { QCOMPARE(e.shape->kind, ShapeKind::capsule); });
        row("fill", [](QWidget& b) { child<ColorWell>(b, u"shapeFillWell"_s)->chooseColor(QColor(1, 2, 3, 4)); },
            [](const SlideElement& e) { QCOMPARE(e.shape->fill, RGBAColor::fromColor(QColor(1, 2, 3, 4))); });
        // The shape starts with a radius of 16 and a click moves it by 2, giving 18 here and 14 in
        // the next row.
        row("radius up", [](QWidget& b) { child<QToolButton>(b, u"cornerRadiusIncrement"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.shape->cornerRadius, 18.0); });
        row("radius down", [](QWidget& b) { child<QToolButton>(b, u"cornerRadiusDecrement"_s)->click(); },
            [](const SlideElement& e) { QCOMPARE(e.shape->cornerRadius, 14.0); });
    }

    void shapeControls()
    {
        QFETCH(LayerAction, action);
        QFETCH(LayerCheck, check);
        SlideElement element = shapeLayer(u"Shape"_s, 1);
        // A text layer is placed beside the shape, so the controls have to find the selected layer
        // and not simply the first one.
        Fixture f(projectWith({textLayer(u"Lyric"_s, 0), element}));
        f.store.selectElement(element.id);
        const VorlaProject before = f.store.project();
        SelectedLayerBlock block(f.store);
        QCOMPARE(child<QLabel>(block, u"cornerRadiusLabel"_s)->text(), u"Radius 16"_s);

        action(block);
        check(*f.store.selectedElement());
        verifySingleUndoStep(f.store, before);
    }

    void stepperLabelsAndEnds_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("after");
        // The label drops the fraction, but the step works on the stored number: 78.9 plus 2 is
        // 80.9, not 80.
        QTest::newRow("cut, not rounded") << 78.9 << u"Size 78"_s << u"fontSizeIncrement"_s << 80.9;
        // 180 plus 2 would be 182 and is held at the upper limit of 180.
        QTest::newRow("upper end") << 180.0 << u"Size 180"_s << u"fontSizeIncrement"_s << 180.0;
        // The limits apply after the step: 200 minus 2 is 198, which is then brought down to 180.
        QTest::newRow("beyond the range comes back into it") << 200.0 << u"Size 200"_s << u"fontSizeDecrement"_s << 180.0;
        QTest::newRow("lower end stays") << 12.0 << u"Size 12"_s << u"fontSizeDecrement"_s << 12.0;
        // Infinity is still shown as a label, and a step from it leads to the lower end, 12, even
        // though the button pressed is the increment.
        QTest::newRow("not finite") << qInf() << u"Size inf"_s << u"fontSizeIncrement"_s << 12.0;
    }

    void stepperLabelsAndEnds()
    {
        QFETCH(QString, label);
        QFETCH(QString, button);
        QFETCH(double, after);
        QFETCH(double, fontSize);
        SlideElement element = textLayer(u"Lyric"_s, 1);
        element.text->fontSize = fontSize;
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        SelectedLayerBlock block(f.store);
        QCOMPARE(child<QLabel>(block, u"fontSizeLabel"_s)->text(), label);
        child<QToolButton>(block, button)->click();
        QCOMPARE(f.store.selectedElement()->text->fontSize, after);
    }

    void shadowSwitchStoresTheSoftPreset()
    {
        SlideElement element = textLayer(u"Lyric"_s, 1);
        // The starting shadow is deliberately unlike the soft preset, so the last check can tell
        // the two apart.
        element.text->shadow = TextShadow{{1, 0, 0, 1}, 3, 1, 1};
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        SelectedLayerBlock block(f.store);
        auto* shadow = child<QCheckBox>(block, u"shadowToggle"_s);
        QVERIFY(shadow->isChecked());
        shadow->click();
        QCOMPARE(f.store.selectedElement()->text->shadow, std::nullopt);
        QVERIFY(!shadow->isChecked());
        shadow->click();
        // Switching the shadow back on gives the preset; the earlier red shadow is not remembered.
        QCOMPARE(f.store.selectedElement()->text->shadow, TextShadow::soft());
        QCOMPARE(f.store.selectedElement()->text->text, element.text->text);
    }

    void unknownFontFamilyShowsNoEntry()
    {
        SlideElement element = textLayer(u"Lyric"_s, 1);
        element.text->fontFamily = u"Comic"_s;
        Fixture f(projectWith({element}));
        f.store.selectElement(element.id);
        SelectedLayerBlock block(f.store);
        auto* font = child<QComboBox>(block, u"fontPicker"_s);
        QCOMPARE(font->currentIndex(), -1);
        // The unknown family is not added to the list as an extra entry; the count stays at the
        // five on offer.
        QCOMPARE(font->count(), 5);
        choose(font, 0);
        QCOMPARE(f.store.selectedElement()->text->fontFamily, u"Avenir Next"_s);
    }

    void selectingAnotherLayerShowsItsValues()
    {
        SlideElement first = textLayer(u"First"_s, 2);
        SlideElement second = textLayer(u"Second"_s, 1);
        second.text->text = u"second words"_s;
        second.opacity = 0.5;
        Fixture f(projectWith({first, second}));
        f.store.selectElement(first.id);
        InspectorView view(f.store);
        // One click in the list both selects the second layer and locks it. The list and the layer
        // block share the store, so the block has to follow without being told directly.
        layerRows(view).at(1)->findChild<QToolButton*>(u"lockButton"_s)->click();
        QCOMPARE(child<QLineEdit>(view, u"layerNameField"_s)->text(), u"Second"_s);
        QCOMPARE(child<QPlainTextEdit>(view, u"layerTextEditor"_s)->toPlainText(), u"second words"_s);
        // An opacity of 0.5 appears as 500 on the slider, the reverse of the conversion made when
        // it is moved.
        QCOMPARE(child<QSlider>(view, u"opacitySlider"_s)->value(), 500);
        QVERIFY(child<QCheckBox>(view, u"lockedToggle"_s)->isChecked());
    }
};

// Supplies main with an application object and runs the private slots. The test class with
// Q_OBJECT is defined in a .cpp file, so the moc output has to be included here, after the class.
QTEST_MAIN(Tst_inspector)
#include "tst_inspector.moc"
