// Real sessions: the application binary under its own X server and window manager, driven with real
// keys and clicks, and judged only from outside (the saved file, the windows, screenshots of the Display).
// CTest runs each row as a test of its own ("tst_session:one screen"); by hand, one row runs with
// `tst_session "operatorSession:one screen"`, and VORLADECK_SESSION_PICTURES=folder keeps the screenshots
// behind a failure.

#include "SessionOperator.h"

#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

using Scenario = std::function<void(Operator&)>;
Q_DECLARE_METATYPE(Scenario)

namespace {

const QStringList showKeys = {u"space"_s, u"Right"_s, u"b"_s, u"l"_s};

// Where two saved values differ, as paths with the old and the new value.
QStringList jsonDifferences(const QJsonValue& was, const QJsonValue& now, const QString& path)
{
    if (was == now)
        return {};
    QStringList differences;
    if (was.isObject() && now.isObject()) {
        const QJsonObject a = was.toObject();
        const QJsonObject b = now.toObject();
        QStringList keys = a.keys() + b.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys))
            differences += jsonDifferences(a.value(key), b.value(key), path + u'.' + key);
        return differences;
    }
    if (was.isArray() && now.isArray() && was.toArray().size() == now.toArray().size()) {
        for (qsizetype index = 0; index < was.toArray().size(); ++index)
            differences += jsonDifferences(was.toArray().at(index), now.toArray().at(index), u"%1[%2]"_s.arg(path).arg(index));
        return differences;
    }
    const auto shown = [](const QJsonValue& value) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    return {u"%1 %2 -> %3"_s.arg(path, shown(was), shown(now))};
}

QJsonArray savedSlides(const QJsonObject& project)
{
    QJsonArray slides;
    for (const QJsonValue& item : project.value(u"serviceItems"_s).toArray()) {
        for (const QJsonValue& slide : item.toObject().value(u"slides"_s).toArray())
            slides.append(slide);
    }
    return slides;
}

QJsonObject savedSlide(const QJsonObject& project, int showIndex)
{
    return savedSlides(project).at(showIndex).toObject();
}

QJsonArray savedLayers(const QJsonObject& project, int showIndex)
{
    return savedSlide(project, showIndex).value(u"design"_s).toObject().value(u"elements"_s).toArray();
}

QJsonObject savedLayer(const QJsonObject& project, int showIndex, const QString& id)
{
    for (const QJsonValue& layer : savedLayers(project, showIndex)) {
        if (layer.toObject().value(u"id"_s).toString() == id)
            return layer.toObject();
    }
    return {};
}

QString frameText(const QJsonObject& layer)
{
    const QJsonObject f = layer.value(u"frame"_s).toObject();
    return u"%1,%2 %3x%4"_s.arg(f.value(u"x"_s).toDouble()).arg(f.value(u"y"_s).toDouble())
        .arg(f.value(u"width"_s).toDouble())
        .arg(f.value(u"height"_s).toDouble());
}

// The demo's slide ids are new on every load; the saved file tells the real ones by place.
QString savedLayerID(const QJsonObject& project, int showIndex, int elementIndex)
{
    return savedLayers(project, showIndex).at(elementIndex).toObject().value(u"id"_s).toString();
}

// The show from the start panel to the Stage: the Display follows every show key.
void normalShow(Operator& op)
{
    op.loadDemo();
    op.expectLooksLikeTwin(u"loading the demo"_s);
    op.openDisplay();
    op.expectDisplayFollowsShow(u"opening the Display"_s);
    op.expectLooksLikeTwin(u"opening the Display"_s);
    op.clickRow(2);
    op.pressShowKeys({u"space"_s, u"Right"_s, u"b"_s, u"b"_s, u"l"_s, u"l"_s}, u"after a click on row 3"_s);
    op.openMonitor();
    op.click(u"displayButton"_s);
    op.expectWindow(displayWindowName, false, u"the Display button again"_s);
    op.expectWindow(stageWindowName, true, u"the Display button again"_s);
}

// The show keys reach the show at launch and after every sheet and alert, never the project name.
void showKeysAfterSheets(Operator& op)
{
    const QString untitled = ProjectTemplates::newBlankProject().name;
    op.openDisplayFromMenu();
    op.pressShowKeys(showKeys, u"at launch"_s);
    op.expectLooksLikeTwin(u"the show keys at launch"_s, op.twin().widget(u"outputBadge"_s));
    op.save();
    op.expectSavedName(untitled, u"the show keys at launch"_s);

    op.loadDemo();
    op.pressShowKeys(showKeys, u"after loading the demo"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after loading the demo"_s);

    op.openSongImport();
    op.cancelSongImport();
    op.pressShowKeys(showKeys, u"after cancelling the song import"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after cancelling the song import"_s);

    const QString broken = op.path(u"broken.vorladeck"_s);
    QFile file(broken);
    if (!file.open(QIODevice::WriteOnly) || file.write("not json") < 0)
        throw SessionFailure{u"Could not write %1"_s.arg(broken)};
    file.close();
    op.openFile(broken);
    std::optional<XWindow> alert;
    if (!waitUntil([&] { return (alert = op.alert()).has_value(); }))
        throw SessionFailure{u"Opening a broken file showed no alert"_s};
    op.expect(op.waitUntilActive(*alert), u"The alert opened without the keyboard"_s);
    op.key(u"Return"_s);
    if (!waitUntil([&] { return !op.alert().has_value(); }))
        throw SessionFailure{u"Return did not close the alert"_s};
    op.pressShowKeys(showKeys, u"after closing the alert"_s);
    op.save();
    op.expectSavedName(ProjectTemplates::demoProject().name, u"the show keys after closing the alert"_s);
}

// The Stage window takes the keyboard when it opens, and the show keys still run the show from there.
void stageKeepsShowKeys(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.clickRow(1);
    op.showKey(u"space"_s);
    op.expectDisplayFollowsShow(u"a click on row 2 and Space"_s);
    op.openMonitor();
    op.expectActive(stageWindowName, u"opening the Monitor"_s);
    op.pressShowKeys({u"Right"_s, u"b"_s, u"b"_s, u"l"_s}, u"in the Stage window"_s);
}

// Keys pressed in the start panel neither close it nor replace the project; Escape closes it.
void startPanelKeepsProject(Operator& op)
{
    const QString name = u"Evening Service"_s;
    op.loadDemo();
    op.click(u"projectNameField"_s);
    op.key(u"ctrl+a"_s);
    op.type(name);
    op.twinStore().updateProjectName(name);
    // A click on the canvas beside the slide leaves the field.
    op.clickAt(op.twin().widget(u"canvasArea"_s), {0.5, 0.02});
    op.save();
    op.expectSavedName(name, u"renaming the project"_s);
    op.openStartPanel();
    const auto isStartPanel = [](const XWindow& w) { return w.geometry.size() == startPanelSize; };
    op.key(u"space"_s);
    op.expectWindowStays(isStartPanel, u"the start panel"_s, u"Space in the start panel"_s);
    op.key(u"Return"_s);
    op.expectWindowStays(isStartPanel, u"the start panel"_s, u"Return in the start panel"_s);
    op.key(u"Escape"_s);
    if (!waitUntil([&] { return !op.session().window(u".*"_s, isStartPanel); }))
        throw SessionFailure{u"Escape did not close the start panel"_s};
    op.twinStore().setIsStartPanelPresented(false);
    op.save();
    op.expectSavedName(name, u"Space and Return in the start panel"_s);
    QStringList titles;
    for (const QJsonValue& slide : savedSlides(op.saved()))
        titles.append(slide.toObject().value(u"title"_s).toString());
    QStringList expected;
    for (const FlattenedSlide& entry : op.twinStore().flattenedSlides())
        expected.append(entry.slide.title);
    op.expect(titles == expected, u"The saved slides are [%1], not the demo's [%2]"_s.arg(titles.join(u", "_s), expected.join(u", "_s)));
}

// On one screen the Display covers everything; the show keys keep working and Alt+Tab brings the console back.
void oneScreen(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.expectDisplayFollowsShow(u"opening the Display"_s);
    // Near the top edge, above the operator window's frame, where nothing can lie in front of the Display.
    const XWindow display = op.session().waitForWindow(displayWindowName);
    op.session().click(display.id, QPoint(display.geometry.width() / 2, 30));
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"a click on the Display and Right"_s);
    op.key(u"alt+Tab"_s);
    op.expectActive(operatorWindowName, u"Alt+Tab"_s);
    op.expectOperatorInFront(u"Alt+Tab"_s);
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"Alt+Tab and Right"_s);
    op.expectLooksLikeTwin(u"Alt+Tab and Right"_s, op.twin().widget(u"livePreviewRenderer"_s));
}

// Alt gives the keyboard to the menu bar: arrows and Return walk the menus and leave the show alone.
void menuBarKeyboard(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.clickRow(1);
    op.expectDisplayFollowsShow(u"a click on row 2"_s);
    // The style marks a menu title only once its menu is open, so the menu bar's keyboard mode shows
    // in what the keys do: Right moves along the titles, Down opens a menu.
    op.key(u"alt"_s);
    op.key(u"Right"_s);
    op.expectDisplayFollowsShow(u"Alt and Right"_s, true);
    op.key(u"Down"_s);
    op.expectPopup(u"POPUP_MENU"_s, true, u"Alt, Right and Down"_s);
    op.expectDisplayFollowsShow(u"Alt, Right and Down"_s, true);
    op.key(u"Return"_s);
    op.expectDisplayFollowsShow(u"Alt, Right, Down and Return"_s, true);
    op.key(u"Escape"_s);
    op.key(u"Escape"_s);
    op.expectPopup(u"POPUP_MENU"_s, false, u"Escape Escape"_s);
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"leaving the menus and Right"_s);
}

// The wheel over a control the operator did not click scrolls past it; over a clicked control it works.
void wheelOverControls(Operator& op)
{
    const int slide = 2;
    op.loadDemo();
    op.clickRow(slide);
    op.clickLayer(op.twin().firstTextLayer());
    op.save();
    QStringList controls = {u"templatePicker"_s, u"backgroundTypePicker"_s};
    if (op.twinStore().selectedSlide()->design.background.kind == SlideBackgroundKind::gradient)
        controls << u"gradientDirectionPicker"_s;
    controls << u"dimSlider"_s << u"fontPicker"_s << u"weightPicker"_s << u"opacitySlider"_s << u"lineHeightSlider"_s
             << u"trackingSlider"_s;
    for (const QString& control : std::as_const(controls)) {
        // A template the wheel chose may have taken the text layer and its controls away; that change
        // already shows in the saved file.
        if (!op.twin().isShown(control))
            continue;
        // Each way on its own, saved after each, so a control at one end of its range still shows a
        // change and every change names the control that made it. The turns scroll the inspector, so
        // the control is brought back under the pointer before each.
        for (const int notches : {3, -3}) {
            op.scrollInspectorTo(control);
            const QJsonArray before = op.saved().value(u"serviceItems"_s).toArray();
            op.wheelOver(op.twin().widget(control), notches);
            op.save();
            const QJsonArray after = op.saved().value(u"serviceItems"_s).toArray();
            QStringList differences = jsonDifferences(before, after, u"serviceItems"_s);
            if (differences.size() > 3)
                differences = differences.mid(0, 3) << u"and %1 more"_s.arg(differences.size() - 3);
            op.expect(after == before, u"The wheel %1 over %2, which nobody clicked, changed %3"_s.arg(
                                           notches > 0 ? u"down"_s : u"up"_s, control, differences.join(u"; "_s)));
            if (!op.twin().isShown(control))
                break;
        }
    }

    // A click gives the picker the wheel: its list opens, Escape closes it, and the wheel then changes the type.
    const QString kindBefore = savedSlide(op.saved(), slide).value(u"design"_s).toObject().value(u"background"_s)
                                   .toObject().value(u"kind"_s).toString();
    op.scrollInspectorTo(u"backgroundTypePicker"_s);
    op.click(u"backgroundTypePicker"_s);
    op.expectPopup(QString(), true, u"a click on the Type picker"_s);
    op.closePopup();
    op.expectPopup(QString(), false, u"Escape in the Type picker's list"_s);
    op.wheelOver(op.twin().widget(u"backgroundTypePicker"_s), 1);
    op.save();
    const QString kindAfter = savedSlide(op.saved(), slide).value(u"design"_s).toObject().value(u"background"_s)
                                  .toObject().value(u"kind"_s).toString();
    op.expect(kindAfter != kindBefore, u"The wheel over the clicked Type picker left the background %1"_s.arg(kindAfter));
}

// Letters typed into the canvas's text editor stay in the layer's text after a click on the inspector.
void inlineEditorKeepsLetters(Operator& op, const std::function<QWidget*(Operator&, const QString& layerName)>& target,
                              QPointF where)
{
    op.loadDemo();
    op.openDisplay();
    const int layer = op.twin().firstTextLayer();
    const SlideElement element = op.twinStore().selectedSlide()->design.elements.at(layer);
    op.clickLayer(layer, 2);
    op.type(u"xyz"_s);
    op.clickAt(target(op, element.name), where);
    op.type(u"qbr"_s);
    op.twinStore().updateSelectedElement([&](SlideElement& edited) {
        if (edited.id == element.id && edited.text)
            edited.text->text = element.text->text + u"xyzqbr"_s;
    });
    op.expectDisplayFollowsShow(u"typing into the canvas editor"_s);
    op.save();
    const QString text = savedLayers(op.saved(), 0).at(layer).toObject().value(u"text"_s).toObject().value(u"text"_s).toString();
    op.expect(text.contains(u"xyz"_s) && text.contains(u"qbr"_s),
              u"The layer's saved text is \"%1\", without all of \"xyz\" and \"qbr\""_s.arg(text));
}

// A layer drag in progress while the show steps on leaves the new slide's layers where they were.
void dragDuringSlideStep(Operator& op)
{
    op.loadDemo();
    op.openDisplay();
    op.save();
    const QJsonArray before = savedLayers(op.saved(), 1);
    op.pressLayer(op.twin().firstTextLayer());
    op.moveBy({6, 4});
    op.moveBy({12, 8});
    op.showKey(u"Right"_s);
    op.expectDisplayFollowsShow(u"Right during a drag"_s);
    op.moveBy({40, 30});
    op.moveBy({60, 40});
    op.release();
    op.save();
    const QJsonArray after = savedLayers(op.saved(), 1);
    for (int index = 0; index < before.size(); ++index) {
        const QJsonObject was = before.at(index).toObject();
        const QJsonObject now = after.at(index).toObject();
        op.expect(was.value(u"frame"_s) == now.value(u"frame"_s),
                  u"Layer \"%1\" of the new live slide moved from %2 to %3"_s.arg(was.value(u"name"_s).toString(),
                                                                                 frameText(was), frameText(now)));
    }
}

enum class Gesture { click, drag, doubleClick };

// A frame field being typed into loses the keyboard to the canvas: the number goes to its own layer or
// nowhere, never to the layer clicked next, and the show keys work again.
void frameFieldLosesKeys(Operator& op, Gesture gesture, bool returnAfter)
{
    op.loadDemo();
    op.openDisplay();
    const Slide slide = *op.twinStore().selectedSlide();
    const int a = op.twin().firstTextLayer();
    int b = -1;
    for (int index = 0; index < slide.design.elements.size(); ++index) {
        const SlideElement& element = slide.design.elements.at(index);
        // A layer without text, so a double click opens no editor that would keep the keys.
        if (!element.text && !element.locked && element.visible && index != a)
            b = index;
    }
    if (b < 0)
        throw SessionFailure{u"The first slide has no second layer without text"_s};
    op.save();
    const QString aID = savedLayerID(op.saved(), 0, a);
    const QString bID = savedLayerID(op.saved(), 0, b);
    const QJsonObject aBefore = savedLayer(op.saved(), 0, aID);
    op.clickLayer(a);
    op.scrollInspectorTo(u"frameXField"_s);
    op.click(u"frameXField"_s);
    op.key(u"ctrl+a"_s);
    op.type(u"123"_s);
    switch (gesture) {
    case Gesture::click: op.clickLayer(b); break;
    case Gesture::doubleClick: op.clickLayer(b, 2); break;
    case Gesture::drag:
        op.pressLayer(b);
        op.moveBy({30, 24});
        op.release();
        break;
    }
    if (returnAfter)
        op.showKey(u"Return"_s);
    op.save();
    // The twin got the same mouse input but no typed number: its layer B is where B belongs.
    const SlideElement twinB = op.twinStore().project().serviceItems.first().slides.first().design.elements.at(b);
    const QJsonObject bAfter = savedLayer(op.saved(), 0, bID);
    const QJsonObject frame = bAfter.value(u"frame"_s).toObject();
    const bool bRight = std::abs(frame.value(u"x"_s).toDouble() - twinB.frame.x) < 0.6
        && std::abs(frame.value(u"y"_s).toDouble() - twinB.frame.y) < 0.6
        && std::abs(frame.value(u"width"_s).toDouble() - twinB.frame.width) < 0.6
        && std::abs(frame.value(u"height"_s).toDouble() - twinB.frame.height) < 0.6;
    op.expect(bRight, u"Layer \"%1\" is at %2, not at %3,%4 %5x%6"_s.arg(bAfter.value(u"name"_s).toString(), frameText(bAfter))
                          .arg(twinB.frame.x)
                          .arg(twinB.frame.y)
                          .arg(twinB.frame.width)
                          .arg(twinB.frame.height));
    const double aX = savedLayer(op.saved(), 0, aID).value(u"frame"_s).toObject().value(u"x"_s).toDouble();
    const double aOld = aBefore.value(u"frame"_s).toObject().value(u"x"_s).toDouble();
    op.expect(aX == 123 || aX == aOld, u"Layer \"%1\" has x %2, neither 123 nor its old %3"_s.arg(aBefore.value(u"name"_s).toString())
                                           .arg(aX)
                                           .arg(aOld));
    op.pressShowKeys({u"Right"_s, u"space"_s, u"b"_s}, u"after leaving the X field"_s);
}

} // namespace

class Tst_session : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operatorSession_data();
    void operatorSession();
};

void Tst_session::initTestCase()
{
    QSettings(u"VorlaDeck"_s, u"VorlaDeck"_s).clear();
    prepareApplication();
}

void Tst_session::operatorSession_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<bool>("twoScreens");
    QTest::newRow("normal show") << Scenario(normalShow) << true;
    QTest::newRow("show keys after sheets") << Scenario(showKeysAfterSheets) << true;
    QTest::newRow("stage keeps show keys") << Scenario(stageKeepsShowKeys) << true;
    QTest::newRow("start panel keeps project") << Scenario(startPanelKeepsProject) << true;
    QTest::newRow("one screen") << Scenario(oneScreen) << false;
    QTest::newRow("menu bar keyboard") << Scenario(menuBarKeyboard) << true;
    QTest::newRow("wheel over controls") << Scenario(wheelOverControls) << true;

    struct EditorTarget
    {
        const char* name;
        std::function<QWidget*(Operator&, const QString&)> widget;
        QPointF where;
    };
    const QList<EditorTarget> editorTargets = {
        {"layer row", [](Operator& op, const QString& name) { return op.twin().layerRow(name); }, {0.5, 0.5}},
        // The Slide block's margin below its last row, clear of every control.
        {"block background", [](Operator& op, const QString&) { return op.twin().widget(u"slideTitleField"_s)->parentWidget(); },
         {0.5, 0.97}},
        {"Layers label", [](Operator& op, const QString&) { return op.twin().label(u"Layers"_s); }, {0.5, 0.5}},
    };
    for (const EditorTarget& target : editorTargets) {
        QTest::newRow(qPrintable(u"inline editor, click on %1"_s.arg(QString::fromLatin1(target.name))))
            << Scenario([target](Operator& op) { inlineEditorKeepsLetters(op, target.widget, target.where); }) << true;
    }

    QTest::newRow("drag during slide step") << Scenario(dragDuringSlideStep) << true;

    const QList<std::pair<const char*, Gesture>> gestures = {
        {"click", Gesture::click}, {"drag", Gesture::drag}, {"double-click", Gesture::doubleClick}};
    for (const auto& [name, gesture] : gestures) {
        for (const bool returnAfter : {true, false}) {
            QTest::newRow(qPrintable(u"frame field, %1 on another layer%2"_s.arg(QString::fromLatin1(name),
                                                                                returnAfter ? u", Return"_s : QString())))
                << Scenario([gesture, returnAfter](Operator& op) { frameFieldLosesKeys(op, gesture, returnAfter); }) << true;
        }
    }
}

void Tst_session::operatorSession()
{
    QFETCH(Scenario, scenario);
    QFETCH(bool, twoScreens);
    std::unique_ptr<Operator> op;
    std::optional<QString> stopped;
    try {
        op = std::make_unique<Operator>(twoScreens);
        scenario(*op);
    } catch (const SessionFailure& failure) {
        stopped = failure.message;
    }
    QStringList failures = op ? op->failures() : QStringList();
    if (stopped)
        failures.append(u"Stopped: "_s + *stopped);
    else if (!op->session().isApplicationRunning())
        failures.append(u"The application was no longer running at the end"_s);
    const QString output = op ? op->session().applicationOutput().trimmed() : QString();
    op.reset();
    if (!failures.isEmpty()) {
        if (!output.isEmpty())
            qInfo().noquote() << "Application output:" << output;
        QFAIL(qPrintable(failures.join(u"\n   "_s)));
    }
}

int main(int argc, char* argv[])
{
    // The twin is drawn offscreen whatever desktop the suite is started from: its layout must match the
    // application's under Xvfb, and it must not show on the developer's screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tst_session test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_session.moc"
