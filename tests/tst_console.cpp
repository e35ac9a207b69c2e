/*
 * Drives the operator console through real widgets: each test builds a view or a whole window over
 * a shared WorkspaceStore, sends clicks or keys with Qt Test, and reads the outcome back from the
 * store, the WindowCoordinator or the widgets. Positions in the show are compared as indexes into
 * the store's flattened slides, mostly from one starting point of live 1 and queued 3. File
 * dialogs are replaced by FakePanels, which supplies answers and counts requests. Settings and the
 * application's appearance outlive a single test, so init() clears the first and cleanup() resets
 * the second. Keyboard tests need an active window before the first key is sent.
 */
#include "FakeFilePanels.h"
#include "Services/ProjectFileService.h"
#include "Services/ProjectTemplates.h"
#include "Services/RecentProjectsStore.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Editor/DesignCanvasView.h"
#include "Editor/InlineTextEditor.h"
#include "Editor/InspectorView.h"
#include "Console/OperatorView.h"
#include "Console/PreferencesView.h"
#include "Console/RundownView.h"
#include "Console/SectionCardView.h"
#include "Rendering/SlideRendererView.h"
#include "Console/SongImportSheet.h"
#include "Console/StartPanelView.h"
#include "Console/TransportView.h"
#include "Console/KeyboardPolicy.h"
#include "Console/MainWindow.h"
#include "Platform/SymbolIcons.h"
#include "Console/VorlaCommands.h"
#include "Output/WindowCoordinator.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opened under the same names as the settings PreferencesView uses: the tests write a key here and
// expect the pane to show it, and read back here what the pane stored. A different name on either
// side would make those tests look at separate stores.
QSettings settings()
{
    return QSettings(QStringLiteral("VorlaDeck"), QStringLiteral("VorlaDeck"));
}

// Index of a slide id in the show order, -1 for none.
int showIndex(const WorkspaceStore& store, const std::optional<QString>& id)
{
    // An id that is not in the show gives -1 just like an absent one, so a comparison with a real
    // index fails in both cases instead of reading past the list.
    const QList<FlattenedSlide> slides = store.flattenedSlides();
    for (int index = 0; index < slides.size(); ++index) {
        if (id && slides[index].slide.id == *id)
            return index;
    }
    return -1;
}

// value() returns a default-made entry for an index outside the show, so a show shorter than
// expected ends in a failed comparison and not in an out-of-range access.
QString showTitle(const WorkspaceStore& store, int index)
{
    return store.flattenedSlides().value(index).slide.title;
}

// A missing button ends the whole test program through qFatal(), not just the current row. Callers
// can therefore use the result without a null check, and a renamed object name shows up at once.
QPushButton* transportButton(const QWidget& parent, const QString& name)
{
    auto* button = parent.findChild<QPushButton*>(name);
    if (!button)
        qFatal("no transport button %s", qPrintable(name));
    return button;
}

// Finds a button by its visible text, for buttons looked up without an object name. The first
// exact match wins and a miss gives null, so the caller has to check the result before using it.
QPushButton* namedButton(const QWidget& parent, const QString& text)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The colour is read from the button's "tint" property and not from painted pixels. If the
// property were missing, the result would be an invalid QColor, which equals none of the theme
// colours.
QColor tint(const QWidget& parent, const QString& name)
{
    return transportButton(parent, name)->property("tint").value<QColor>();
}

// The title label's object name is built from the preview's own: "livePreview" leads to
// "livePreviewTitle". A miss gives null, and the callers use the result directly.
QLabel* previewTitle(const TransportView& view, const QString& preview)
{
    return view.findChild<QLabel*>(preview + QStringLiteral("Title"));
}

// Looks the menu up by its exact title and returns its actions in display order, separators
// included. An unknown title gives an empty list, which a comparison of contents catches but a
// plain loop over the items would pass over.
QList<QAction*> menuItems(QMainWindow& window, const QString& title)
{
    for (QAction* menuAction : window.menuBar()->actions()) {
        if (menuAction->text() == title)
            return menuAction->menu()->actions();
    }
    return {};
}

// Writes a real file through ProjectFileService, so that later opens go through the normal loading
// path. The project is the Sunday template with its name replaced, which lets a test tell from the
// name alone which file was loaded. The file lasts as long as the caller's QTemporaryDir.
QString writeProjectFile(const QTemporaryDir& dir, const QString& fileName, const QString& projectName)
{
    VorlaProject project = ProjectTemplates::newSundayServiceProject();
    project.name = projectName;
    const QString path = dir.filePath(fileName);
    ProjectFileService::save(project, QUrl::fromLocalFile(path));
    return path;
}

// The demo service with the live slide at 1 and the queue at 3, so that every show key moves
// something different.
void prepareShow(WorkspaceStore& store)
{
    // The order matters, because nextLive() sets the queue together with the live slide. It brings
    // both to 1, and the two queueNext() calls then move the queue alone to 2 and 3. Queueing
    // first would be undone by nextLive().
    store.loadDemoProject();
    store.nextLive();
    store.queueNext();
    store.queueNext();
}

// The operator window as the application builds it.
struct ConsoleWindow
{
    // The view comes first because the commands take its "Go Live" action, which the bar and the
    // Transport menu share. The callback captures this, so the object has to stay where it was
    // built; it counts requests for the settings window without opening one.
    explicit ConsoleWindow(WorkspaceStore& store, WindowCoordinator& windows)
    {
        view = new OperatorView(store, windows, &window);
        window.setCentralWidget(view);
        commands = std::make_unique<VorlaCommands>(store, windows, window, view->transportView()->goLiveAction(),
                                                   [this] { ++settingsShown; });
        window.resize(1480, 900);
    }

    // Shortcuts and keyboard focus depend on the window being active, which the window system
    // grants some time after show(). Tests that send keys wrap this call in QVERIFY, so a timeout
    // stops them here and not at a confusing later check.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Members are destroyed in reverse order, so the commands go before the window they were built
    // on. The view is a child of the window and is deleted by it, hence the plain pointer.
    QMainWindow window;
    OperatorView* view = nullptr;
    std::unique_ptr<VorlaCommands> commands;
    int settingsShown = 0;
};

using ConsoleStep = std::function<void(ConsoleWindow&, WorkspaceStore&)>;

// Where the next key goes: the focused widget, or the window when nothing in it has the keyboard.
QWidget* keyboardTarget(QWidget& window)
{
    // The answer holds for the next key only, as a key can itself move the focus. Tests therefore
    // call this again for each key and do not keep the pointer.
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &window;
}

// The general form of transportButton(): it searches by widget type as well as object name, so a
// widget of another type under the same name counts as missing and ends the run.
template <class T>
T* named(const QWidget& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("no widget %s", qPrintable(name));
    return found;
}

// A layer's centre on the design canvas, in the canvas overlay's coordinates.
QPoint layerCentre(const OperatorView& view, const SlideElement& element)
{
    // Layer frames are in slide units of 1920 by 1080, while clicks need overlay pixels. If the
    // fitted slide is 960 wide, the scale is 0.5, and a layer centred at (960, 540) lies 480 right
    // of and 270 below the fitted rectangle's top-left corner. The overlay has its real size only
    // once the window is laid out, so call this after showing it.
    const auto* canvas = view.findChild<DesignCanvasView*>();
    const QSizeF area = canvas->overlay()->size();
    const QRectF slide = DesignCanvasView::fittedRect(area, 1920.0 / 1080.0);
    const double scale = slide.width() / 1920.0;
    const CanvasFrame& f = element.frame;
    return (slide.topLeft() + QPointF(f.midX(), f.midY()) * scale).toPoint();
}

} // namespace

// Qt Test keeps column values as meta-types, so a type used in addColumn() and QFETCH has to be
// known to that system. The macros stand outside the unnamed namespace because they specialise a
// template of Qt's.
Q_DECLARE_METATYPE(ConsoleStep)
Q_DECLARE_METATYPE(AppAppearance)

class Tst_console : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, once per data row and
    // also when a check fails. A slot whose name ends in _data is not a test: it fills the table
    // of rows for the function it is named after.
    void init();
    void cleanup();

    void transportButtonsCallTheStore_data();
    void transportButtonsCallTheStore();
    void transportTintsFollowModeAndWindows();
    void untintedTransportButtonsTakeTheDesktopColour_data();
    void untintedTransportButtonsTakeTheDesktopColour();
    void symbolsDrawDistinctIcons();
    void tintedSymbolsDrawTheirThemeIconInOneColour_data();
    void tintedSymbolsDrawTheirThemeIconInOneColour();
    void transportPreviewsShowQueuedAndLive();
    void spaceGoesLiveOnceFromAFocusedButton();

    void menusHoldTheCommandsInOrder();
    void undoAndRedoFollowTheHistory();
    void outputTitlesFollowTheWindows();
    void saveAndSaveAsKeys();

    void showKeysRunTheShowOutsideTextInputs_data();
    void showKeysRunTheShowOutsideTextInputs();
    void textInputsKeepTheShowKeys_data();
    void textInputsKeepTheShowKeys();
    void undoInANameFieldIsTheStoresUndo();

    void keyboardRestsOutsideTextInputs_data();
    void keyboardRestsOutsideTextInputs();
    void showKeysRunFromTheOutputWindows_data();
    void showKeysRunFromTheOutputWindows();
    void menusAndPopupsKeepTheShowKeys_data();
    void menusAndPopupsKeepTheShowKeys();
    void inlineEditorKeepsTheKeyboard_data();
    void inlineEditorKeepsTheKeyboard();

    void startButtonsLoadAndClose_data();
    void startButtonsLoadAndClose();
    void startPanelKeysPressNothing();
    void startPanelListsEveryRecentProject();
    void recentRowOpensItsFileAndCloses();
    void missingRecentFileReportsAndStays();

    void preferencesShowTheStoredAppearance_data();
    void preferencesShowTheStoredAppearance();
    void preferencesPickWritesTheSetting();

    void operatorBarBadgeSheetAndAlert();
    void alertShowsTheMessageAsWritten();
    void panelsNeverOverlap_data();
    void panelsNeverOverlap();
    void consoleRecoloursWithTheAppearance();

private:
    // The store works with this very object: a test sets its saveURL after the store exists and
    // the store then saves there. The panels must therefore outlive the store, and the store must
    // outlive the output windows that were opened on it. Declaring the three in this order gives
    // that on destruction too.
    std::unique_ptr<FakePanels> m_panels;
    std::unique_ptr<WorkspaceStore> m_store;
    std::unique_ptr<WindowCoordinator> m_windows;
};

// The settings are emptied before the store is built, so nothing an earlier test saved can reach
// it. Tests that need stored values write them afterwards, and those that need a store built after
// that create one of their own.
void Tst_console::init()
{
    QSettings stored = settings();
    stored.clear();
    stored.sync();
    m_panels = std::make_unique<FakePanels>();
    m_store = std::make_unique<WorkspaceStore>(ProjectTemplates::newBlankProject(), *m_panels);
    m_windows = std::make_unique<WindowCoordinator>();
}

// Takes things down in the reverse order of init(), windows first, as they show the store's
// slides. The appearance is reset here and not at the end of the tests that change it, because a
// failed check leaves a test early and the next one would inherit its palette.
void Tst_console::cleanup()
{
    m_windows.reset();
    m_store.reset();
    m_panels.reset();
    applyAppearance(AppAppearance::system);
}

// ---- Transport bar ----

void Tst_console::transportButtonsCallTheStore_data()
{
    // Each row names a button and the state one click must lead to. The queue, the live slide and
    // the output mode are all given, so a button that moves more than it should fails as surely as
    // one that does nothing.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("live");
    QTest::addColumn<OutputMode>("mode");

    // From live 1 and queued 3.
    QTest::newRow("Go Live") << u"goLiveButton"_s << 3 << 3 << OutputMode::live;
    // "Next" counts from the live slide, not from the queue: live goes from 1 to 2 and the queue
    // is pulled back from 3 to 2 with it. "Previous" works the same way and takes both to 0.
    QTest::newRow("Next") << u"nextButton"_s << 2 << 2 << OutputMode::live;
    QTest::newRow("Previous") << u"previousButton"_s << 0 << 0 << OutputMode::live;
    // The queue buttons move the queue by one, to 4 or to 2, and leave live slide 1 on the output.
    QTest::newRow("Queue Next") << u"queueNextButton"_s << 4 << 1 << OutputMode::live;
    QTest::newRow("Queue Prev") << u"queuePreviousButton"_s << 2 << 1 << OutputMode::live;
    // The two mode buttons change what the output shows without losing the place in the show, so
    // both indexes stay as they were.
    QTest::newRow("Blackout") << u"blackoutButton"_s << 3 << 1 << OutputMode::blackout;
    QTest::newRow("Logo") << u"logoButton"_s << 3 << 1 << OutputMode::logo;
}

void Tst_console::transportButtonsCallTheStore()
{
    QFETCH(QString, button);
    QFETCH(int, queued);
    QFETCH(int, live);
    QFETCH(OutputMode, mode);

    prepareShow(*m_store);
    // The bar stands alone here, without the window or its commands, so the result comes from the
    // button's own link to the store and not from a menu action or shortcut.
    TransportView view(*m_store, *m_windows);
    QTest::mouseClick(transportButton(view, button), Qt::LeftButton);

    QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), queued);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), live);
    QCOMPARE(m_store->outputMode(), mode);
}

// One view is kept through the whole test, so each new tint shows that the bar follows changes as
// they happen and does not merely read the state when it is built.
void Tst_console::transportTintsFollowModeAndWindows()
{
    TransportView view(*m_store, *m_windows);
    const VorlaTheme& theme = VorlaTheme::current(&view);

    QCOMPARE(tint(view, u"goLiveButton"_s), theme.accent);
    QCOMPARE(tint(view, u"blackoutButton"_s), theme.controlBackground);
    QCOMPARE(tint(view, u"logoButton"_s), theme.controlBackground);

    // The two modes exclude each other. After this click blackout has its colour and logo is
    // neutral; the click on logo below must both light logo and return blackout to neutral, with
    // no separate click to switch blackout off.
    QTest::mouseClick(transportButton(view, u"blackoutButton"_s), Qt::LeftButton);
    QCOMPARE(tint(view, u"blackoutButton"_s), theme.blackout);
    QCOMPARE(tint(view, u"logoButton"_s), theme.controlBackground);

    QTest::mouseClick(transportButton(view, u"logoButton"_s), Qt::LeftButton);
    QCOMPARE(m_store->outputMode(), OutputMode::logo);
    QCOMPARE(tint(view, u"logoButton"_s), theme.accent);
    QCOMPARE(tint(view, u"blackoutButton"_s), theme.controlBackground);

    // "Display" opens then closes; "Monitor" drives the Stage window, also when it is closed by hand.
    QCOMPARE(tint(view, u"displayButton"_s), theme.controlBackground);
    QTest::mouseClick(transportButton(view, u"displayButton"_s), Qt::LeftButton);
    QVERIFY(m_windows->isDisplayWindowOpen());
    QCOMPARE(tint(view, u"displayButton"_s), theme.live);
    QCOMPARE(tint(view, u"monitorButton"_s), theme.controlBackground);
    QTest::mouseClick(transportButton(view, u"displayButton"_s), Qt::LeftButton);
    QVERIFY(!m_windows->isDisplayWindowOpen());
    QCOMPARE(tint(view, u"displayButton"_s), theme.controlBackground);

    QTest::mouseClick(transportButton(view, u"monitorButton"_s), Qt::LeftButton);
    QVERIFY(m_windows->isStageWindowOpen());
    QCOMPARE(tint(view, u"monitorButton"_s), theme.live);
    // Closing the window directly bypasses the button. Its tint can be right afterwards only if
    // the coordinator's change of state reaches the bar by itself.
    m_windows->stageWindow()->close();
    QVERIFY(!m_windows->isStageWindowOpen());
    QCOMPARE(tint(view, u"monitorButton"_s), theme.controlBackground);

    // Untinted buttons are never the mode colours and nothing is ever disabled.
    for (QPushButton* button : view.findChildren<QPushButton*>())
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
}

void Tst_console::untintedTransportButtonsTakeTheDesktopColour_data()
{
    // The rows cover the system setting as well as both fixed ones, since an explicit light or
    // dark choice is where a desktop colour could be replaced by one from the theme.
    QTest::addColumn<AppAppearance>("appearance");
    QTest::newRow("system") << AppAppearance::system;
    QTest::newRow("light") << AppAppearance::light;
    QTest::newRow("dark") << AppAppearance::dark;
}

// Previous, Next and the queue buttons carry no tint: they take the desktop's highlight, whatever the
// appearance, and so never look like the accent-tinted "Go Live".
void Tst_console::untintedTransportButtonsTakeTheDesktopColour()
{
    QFETCH(AppAppearance, appearance);
    // Each test ends on "system", which gives the application the desktop's palette back.
    const QColor desktop = QGuiApplication::palette().color(QPalette::Highlight);
    applyAppearance(appearance);
    // The application's appearance is set before the bar is built, so the buttons are created
    // under it. The view then gets its own setting when the choice names a colour scheme;
    // otherwise it keeps what the application has.
    TransportView view(*m_store, *m_windows);
    if (colorScheme(appearance))
        applyAppearance(&view, appearance);
    // The accent is checked first so that the comparison in the loop means something: the untinted
    // buttons must equal the desktop's highlight and also differ from this colour, which supposes
    // a desktop whose highlight is not the accent.
    const QColor goLive = tint(view, u"goLiveButton"_s);
    QCOMPARE(goLive, VorlaTheme::current(&view).accent);
    for (const QString& name : {u"previousButton"_s, u"nextButton"_s, u"queuePreviousButton"_s, u"queueNextButton"_s}) {
        QCOMPARE(tint(view, name), desktop);
        QVERIFY2(tint(view, name) != goLive, qPrintable(name));
    }
}

// Every symbol the views name is drawn with an icon of its own.
void Tst_console::symbolsDrawDistinctIcons()
{
    // Maps each icon name to the symbol last seen with it. Collisions are gathered and reported
    // together instead of stopping at the first. If A, B and C shared an icon, the message would
    // list "A and B", then "B and C", because each insert replaces the previous symbol.
    QHash<QString, QString> symbolByIcon;
    QStringList collisions;
    for (const QString& symbol : symbolNames()) {
        const QString icon = symbolIconName(symbol);
        // Symbols without an icon name are left out, as they would otherwise all collide with one
        // another under the empty name. The loop at the end names the symbols for which an empty
        // name is not acceptable.
        if (icon.isEmpty())
            continue;
        if (symbolByIcon.contains(icon))
            collisions << symbolByIcon.value(icon) + u" and "_s + symbol + u" draw "_s + icon;
        symbolByIcon.insert(icon, symbol);
    }
    QVERIFY2(collisions.isEmpty(), qPrintable(collisions.join(u"; "_s)));
    // The transport's window buttons, the project bar's icon and the two delete buttons of the rundown.
    for (const QString& symbol : {u"tv"_s, u"rectangle.inset.filled.and.person.filled"_s,
                                  u"play.rectangle.on.rectangle"_s, u"folder.badge.minus"_s, u"trash"_s})
        QVERIFY2(!symbolIconName(symbol).isEmpty(), qPrintable(symbol));
}

void Tst_console::tintedSymbolsDrawTheirThemeIconInOneColour_data()
{
    // symbolSize is the size the tinted icon is made for, requested the size a caller asks of it,
    // and ratio the screen density. Requested times ratio gives the device pixels: 8 at 2.0 needs
    // 16, which the 1x pixmap of a 16-pixel symbol already covers.
    QTest::addColumn<int>("symbolSize");
    QTest::addColumn<int>("requested");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("largeFirst");
    // Requests the 1x pixmap answers, the 2x one answers, and sizes in between, on both densities;
    // and the same after a request that needed the 2x pixmap, so both orders of drawing are covered.
    QTest::newRow("symbol size, 1x") << 16 << 16 << 1.0 << false;
    QTest::newRow("smaller, 1x") << 16 << 12 << 1.0 << false;
    // 24 lies between the two stored sizes, 16 and 32, so neither fits exactly and the icon has to
    // choose one and scale it. 40 is beyond both.
    QTest::newRow("between, 1x") << 16 << 24 << 1.0 << false;
    QTest::newRow("double, 1x") << 16 << 32 << 1.0 << false;
    QTest::newRow("larger, 1x") << 16 << 40 << 1.0 << false;
    QTest::newRow("symbol size, 2x") << 16 << 16 << 2.0 << false;
    QTest::newRow("smaller, 2x") << 16 << 8 << 2.0 << false;
    QTest::newRow("transport symbol, 1x") << 14 << 14 << 1.0 << false;
    QTest::newRow("transport symbol, 2x") << 14 << 14 << 2.0 << false;
    // With largeFirst set, the test asks for the double size before the row's own request. A
    // result that depended on which pixmap was made first would differ here from the same row
    // without it.
    QTest::newRow("symbol size, 1x, after 2x") << 16 << 16 << 1.0 << true;
    QTest::newRow("smaller, 2x, after 2x") << 16 << 8 << 2.0 << true;
}

// A tinted symbol shows its theme icon's shape in the one colour, at 1x and 2x of its size, whatever
// size and screen density it is asked for, and in whichever order the sizes are asked for.
void Tst_console::tintedSymbolsDrawTheirThemeIconInOneColour()
{
    QFETCH(int, symbolSize);
    QFETCH(int, requested);
    QFETCH(qreal, ratio);
    QFETCH(bool, largeFirst);
    const QString symbol = u"play.fill"_s;
    // A colour of its own per row, so that no row meets an icon an earlier row has drawn.
    static int row = 0;
    // The counter is raised before use, so the first row run gets blue 0x11, the second 0x12, and
    // the eleventh 0x1b. The static keeps counting between calls, since the function is called
    // once per row.
    const QColor color = QColor::fromRgb(0x20, 0x40, 0x10 + ++row);
    const QIcon source = symbolIcon(symbol);
    QVERIFY(!source.isNull());

    // The expected icon is built by hand from the plain theme icon: one pixmap at 1x and one at
    // 2x, both recoloured. The tinted icon is then held against it in several ways, so it has to
    // behave like an ordinary icon holding these two pixmaps.
    QIcon expected;
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap = source.pixmap(QSize(symbolSize, symbolSize), scale);
        QPainter painter(&pixmap);
        // SourceIn keeps the alpha of what is already in the pixmap and takes the colour from the
        // fill, so the symbol's shape and soft edges survive while its own colours vanish.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
        // The painter has to finish before the pixmap is handed on, as a pixmap should not be
        // copied while it is being painted.
        painter.end();
        expected.addPixmap(pixmap);
    }
    const QIcon tinted = tintedSymbolIcon(symbol, color, symbolSize);
    QVERIFY(!tinted.isNull());
    if (largeFirst)
        QCOMPARE(tinted.pixmap(QSize(symbolSize * 2, symbolSize * 2), 1.0).toImage(),
                 expected.pixmap(QSize(symbolSize * 2, symbolSize * 2), 1.0).toImage());

    // Multiplying by the ratio turns the logical size into device pixels: 16 at 2.0 becomes a
    // request for 32 at density 1. Comparing actualSize() as well catches an icon that draws
    // properly but reports a different size to layouts.
    const QSize size(requested, requested);
    QCOMPARE(tinted.actualSize(size * ratio), expected.actualSize(size * ratio));
    QCOMPARE(tinted.pixmap(size * ratio, 1.0).toImage(), expected.pixmap(size * ratio, 1.0).toImage());
    // Asked for at the row's density, it is drawn at the device pixels of the request.
    QImage scaled = tinted.pixmap(size, ratio).toImage();
    // The pixmap carries the row's ratio, while the expected image was requested at 1. Setting it
    // to 1 leaves device pixels to compare and no difference in scale alone.
    scaled.setDevicePixelRatio(1.0);
    QCOMPARE(scaled, expected.pixmap(size * ratio, 1.0).toImage());
    // Painted as a button paints it, onto a device of the row's density.
    const auto painted = [&](const QIcon& icon) {
        // The image has size times ratio device pixels, but once its ratio is set the painter
        // works in logical units. For 16 at 2.0 that is a 32 by 32 image filled by a 16 by 16
        // rectangle. It is cleared first because a new QImage starts with undefined contents.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(QPoint(), size));
        painter.end();
        return image;
    };
    QCOMPARE(painted(tinted), painted(expected));
    // The tinted icon must also report both stored sizes, including the one that no request in
    // this row may have needed so far.
    QCOMPARE(tinted.availableSizes(), expected.availableSizes());
}

void Tst_console::transportPreviewsShowQueuedAndLive()
{
    // The bar is built on the blank project, before there is a show. Everything it displays after
    // prepareShow() below must therefore arrive through the store's changes.
    TransportView view(*m_store, *m_windows);
    QCOMPARE(view.findChild<QLabel*>(u"queuedPreviewHeading"_s)->text(), u"QUEUED"_s);
    QCOMPARE(view.findChild<QLabel*>(u"livePreviewHeading"_s)->text(), u"LIVE"_s);
    QCOMPARE(previewTitle(view, u"queuedPreview"_s)->text(), u"None"_s);
    QCOMPARE(previewTitle(view, u"livePreview"_s)->text(), u"None"_s);
    QVERIFY(!view.findChild<SlideRendererView*>(u"livePreviewRenderer"_s)->slide());

    // Going live with nothing to send leaves both empty, and the button stays usable.
    QTest::mouseClick(transportButton(view, u"goLiveButton"_s), Qt::LeftButton);
    QCOMPARE(previewTitle(view, u"livePreview"_s)->text(), u"None"_s);

    prepareShow(*m_store);
    QCOMPARE(previewTitle(view, u"queuedPreview"_s)->text(), showTitle(*m_store, 3));
    QCOMPARE(previewTitle(view, u"livePreview"_s)->text(), showTitle(*m_store, 1));
    auto* liveRenderer = view.findChild<SlideRendererView*>(u"livePreviewRenderer"_s);
    // The renderer must hold the slide itself, not just a matching title. Its 178 by 100 pixels
    // are close to 16:9, and the preview around it is 12 pixels wider.
    QCOMPARE(liveRenderer->slide(), m_store->liveSlide());
    QCOMPARE(liveRenderer->size(), QSize(178, 100));
    QCOMPARE(view.findChild<QWidget*>(u"livePreview"_s)->width(), 190);

    // A long title stays on one line, cut, and the preview keeps its width.
    view.show();
    // updateSelectedSlide() edits whatever is selected, so the live slide is selected first to
    // direct the edits at it.
    m_store->selectSlide(*m_store->liveSlideID(), true);
    const QString longTitle = u"A title far longer than the narrow preview can ever show on one line"_s;
    m_store->updateSelectedSlide([&](Slide& slide) { slide.title = longTitle; });
    QLabel* liveTitle = previewTitle(view, u"livePreview"_s);
    QCOMPARE(liveTitle->text(), longTitle);
    QCOMPARE(view.findChild<QWidget*>(u"livePreview"_s)->width(), 190);
    // These two checks stand for "one line, cut": less than two lines high, and narrower than the
    // full text would need. text() still returns the whole title, so the shortening belongs to the
    // drawing and not to the stored text. The view had to be shown for these sizes to be real.
    QVERIFY(liveTitle->height() < 2 * liveTitle->fontMetrics().height());
    QVERIFY(liveTitle->width() < liveTitle->fontMetrics().horizontalAdvance(longTitle));

    // An empty title is shown as it is, not as "None".
    m_store->updateSelectedSlide([](Slide& slide) { slide.title.clear(); });
    // Just one slide was cleared. Both titles are empty because by now the queue stands on the
    // live slide as well.
    QCOMPARE(previewTitle(view, u"livePreview"_s)->text(), QString());
    QCOMPARE(previewTitle(view, u"queuedPreview"_s)->text(), QString());
}

void Tst_console::spaceGoesLiveOnceFromAFocusedButton()
{
    prepareShow(*m_store);
    TransportView view(*m_store, *m_windows);
    // The shortcut is checked before the key is sent, so a failure further down points at how the
    // key is delivered and not at a missing binding.
    QCOMPARE(view.goLiveAction()->shortcut(), QKeySequence(Qt::Key_Space));
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));

    // A focused "Next" must not also press itself: Space is "Go Live" and nothing else.
    QPushButton* next = transportButton(view, u"nextButton"_s);
    next->setFocus();
    // Qt Test offers the key to shortcuts first and to the widget after that. The values tell the
    // cases apart: Space alone sends the queued slide, giving 3 and 3, while an extra press of
    // "Next" would end on 4 if it came afterwards, or on 2 if it came first.
    QTest::keyClick(next, Qt::Key_Space);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 3);
    QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), 3);
}

// ---- Menus ----

void Tst_console::menusHoldTheCommandsInOrder()
{
    ConsoleWindow console(*m_store, *m_windows);
    // Titles are collected in menu bar order and compared as one list, so an added, missing or
    // moved menu fails here before the items are looked at.
    QStringList menus;
    for (QAction* menuAction : console.window.menuBar()->actions())
        menus << menuAction->text();
    QCOMPARE(menus, (QStringList{u"File"_s, u"Edit"_s, u"Transport"_s, u"Output"_s}));

    // Turns each item into "text|shortcut" and each separator into "-". One list comparison then
    // covers order, wording, keys and grouping together, and an item without a key simply ends in
    // the bar character.
    const auto describe = [&](const QString& menu) {
        QStringList items;
        for (QAction* item : menuItems(console.window, menu))
            items << (item->isSeparator() ? u"-"_s : item->text() + u"|"_s + item->shortcut().toString());
        return items;
    };
    // The keys for "Settings..." and "Quit" are taken from QKeySequence because they differ
    // between platforms; the others are written out.
    QCOMPARE(describe(u"File"_s),
             (QStringList{u"New Project...|Ctrl+N"_s, u"New Blank Project|"_s, u"New Sunday Service|"_s, u"-"_s,
                          u"Open...|Ctrl+O"_s, u"Save|Ctrl+S"_s, u"Save As...|Ctrl+Shift+S"_s, u"-"_s,
                          u"Settings...|"_s + QKeySequence(QKeySequence::Preferences).toString(), u"-"_s,
                          u"Quit|"_s + QKeySequence(QKeySequence::Quit).toString()}));
    QCOMPARE(describe(u"Edit"_s), (QStringList{u"Undo|Ctrl+Z"_s, u"Redo|Ctrl+Shift+Z"_s}));
    QCOMPARE(describe(u"Transport"_s),
             (QStringList{u"Go Live|Space"_s, u"Go Live|Return"_s, u"-"_s, u"Next Live Slide|Right"_s,
                          u"Previous Live Slide|Left"_s, u"Queue Next|Down"_s, u"Queue Previous|Up"_s, u"-"_s,
                          u"Toggle Blackout|B"_s, u"Toggle Logo|L"_s}));
    QCOMPARE(describe(u"Output"_s), (QStringList{u"Open Display Window|"_s, u"Open Monitor Window|"_s}));

    // Space has one owner: the transport bar's action is the menu's item.
    QCOMPARE(menuItems(console.window, u"Transport"_s).first(), console.view->transportView()->goLiveAction());

    // Triggering the action ends in the callback given to VorlaCommands by ConsoleWindow, so the
    // counter shows that the request passed through once.
    console.commands->settingsAction()->trigger();
    QCOMPARE(console.settingsShown, 1);
    // "New Project..." just presents the start panel and leaves the open project alone. The panel
    // is dismissed by hand before the next command, which loads a template at once without asking.
    console.commands->newProjectAction()->trigger();
    QVERIFY(m_store->isStartPanelPresented());
    QCOMPARE(m_store->project().name, u"Untitled VorlaDeck"_s);
    m_store->setIsStartPanelPresented(false);
    console.commands->newSundayServiceAction()->trigger();
    QCOMPARE(m_store->project().name, ProjectTemplates::newSundayServiceProject().name);
    QVERIFY(!m_store->currentFileURL());
}

void Tst_console::undoAndRedoFollowTheHistory()
{
    ConsoleWindow console(*m_store, *m_windows);
    QAction* undo = console.commands->undoAction();
    QAction* redo = console.commands->redoAction();
    // On a fresh store there is nothing to undo or redo, yet the loop below requires the Transport
    // and Output items to be enabled: those do not depend on the history.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    for (QAction* item : menuItems(console.window, u"Transport"_s) + menuItems(console.window, u"Output"_s))
        QVERIFY(item->isEnabled());

    // One edit makes one step. Undoing it empties the undo side and fills the redo side, so the
    // two actions must swap their enabled state, and redo brings the edited name back.
    m_store->updateProjectName(u"Evening"_s);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(m_store->project().name, u"Untitled VorlaDeck"_s);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(m_store->project().name, u"Evening"_s);

    // A load empties both histories.
    m_store->loadDemoProject();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

void Tst_console::outputTitlesFollowTheWindows()
{
    ConsoleWindow console(*m_store, *m_windows);
    QAction* display = console.commands->displayWindowAction();
    QAction* monitor = console.commands->monitorWindowAction();

    // An item's title says what triggering it will do next, so it changes with the window's state.
    // The second check makes sure that opening one window leaves the other item's title untouched.
    // "Monitor" is the Stage window, as in the transport bar.
    display->trigger();
    QVERIFY(m_windows->isDisplayWindowOpen());
    QCOMPARE(display->text(), u"Close Display Window"_s);
    QCOMPARE(monitor->text(), u"Open Monitor Window"_s);

    monitor->trigger();
    QVERIFY(m_windows->isStageWindowOpen());
    QCOMPARE(monitor->text(), u"Close Monitor Window"_s);

    // Closed by hand, the window's item reads "Open" again.
    m_windows->displayWindow()->close();
    QCOMPARE(display->text(), u"Open Display Window"_s);
    monitor->trigger();
    QVERIFY(!m_windows->isStageWindowOpen());
    QCOMPARE(monitor->text(), u"Open Monitor Window"_s);
}

void Tst_console::saveAndSaveAsKeys()
{
    QTemporaryDir dir;
    const QString path = writeProjectFile(dir, u"service.vorladeck"_s, u"Morning"_s);
    // Opening the file gives the store a current file, which is what lets Ctrl+S save without
    // asking for a place.
    m_store->openProject(QUrl::fromLocalFile(path));
    QCOMPARE(m_store->currentFileURL(), QUrl::fromLocalFile(path));

    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // The rename creates something to save. It is also the proof further down, where the file is
    // read back from disk instead of trusting the store's own flag.
    m_store->updateProjectName(u"Morning Service"_s);

    // Ctrl+S writes the open file without asking.
    QTest::keyClick(&console.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_panels->saveCount, 0);
    QVERIFY(!m_store->hasUnsavedChanges());
    QCOMPARE(ProjectFileService::loadProject(QUrl::fromLocalFile(path)).name, u"Morning Service"_s);

    // Ctrl+Shift+S asks for a new file.
    const QString copy = dir.filePath(u"copy.vorladeck"_s);
    // The answer has to be in place before the key is pressed, because the fake panel stands in
    // for a dialog and nobody can fill it in later. After the save, the store's current file must
    // be the copy, so the next plain save would go there.
    m_panels->saveURL = QUrl::fromLocalFile(copy);
    QTest::keyClick(&console.window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_panels->saveCount, 1);
    QCOMPARE(m_store->currentFileURL(), QUrl::fromLocalFile(copy));
    QVERIFY(QFileInfo::exists(copy));
}

// ---- The show keys in the operator window ----

void Tst_console::showKeysRunTheShowOutsideTextInputs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("live");
    QTest::addColumn<OutputMode>("mode");

    // A small table of its own, so that the same eight keys and results can be repeated for each
    // place the focus may be. The expected values match those of the transport buttons: a key and
    // its button do the same thing.
    struct KeyCase
    {
        const char* name;
        Qt::Key key;
        int queued;
        int live;
        OutputMode mode;
    };
    // From live 1 and queued 3.
    const KeyCase cases[] = {
        {"Space", Qt::Key_Space, 3, 3, OutputMode::live},
        {"Return", Qt::Key_Return, 3, 3, OutputMode::live},
        {"Right", Qt::Key_Right, 2, 2, OutputMode::live},
        {"Left", Qt::Key_Left, 0, 0, OutputMode::live},
        {"Down", Qt::Key_Down, 4, 1, OutputMode::live},
        {"Up", Qt::Key_Up, 2, 1, OutputMode::live},
        {"b", Qt::Key_B, 3, 1, OutputMode::blackout},
        {"l", Qt::Key_L, 3, 1, OutputMode::logo},
    };
    // Four places times eight keys give 32 rows, named like "Space on canvas". The result does not
    // depend on the place, which is exactly the rule being tested.
    for (const QString& focus : {u"transport button"_s, u"bar button"_s, u"canvas"_s, u"window"_s}) {
        for (const KeyCase& c : cases)
            QTest::addRow("%s on %s", c.name, qPrintable(focus)) << focus << int(c.key) << c.queued << c.live << c.mode;
    }
}

void Tst_console::showKeysRunTheShowOutsideTextInputs()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, queued);
    QFETCH(int, live);
    QFETCH(OutputMode, mode);

    prepareShow(*m_store);
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());

    // "window" gives the focus to the view itself. The view need not accept it, and if nothing has
    // the focus afterwards, the key is sent to the window.
    QWidget* target = console.view;
    if (focus == u"transport button"_s)
        target = transportButton(*console.view, u"blackoutButton"_s);
    else if (focus == u"bar button"_s)
        target = namedButton(*console.view, u"New"_s);
    else if (focus == u"canvas"_s)
        target = console.view->findChild<DesignCanvasView*>();
    // Two of the lookups return null when nothing matches, so the target is checked once here for
    // all of them.
    QVERIFY(target);
    target->setFocus();
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &console.window;

    QTest::keyClick(focused, Qt::Key(key));
    // The focused button did not press itself as well.
    QVERIFY(!m_store->isStartPanelPresented());
    // These checks also reveal a button that reacts on its own. With "Blackout" focused, Space
    // must leave the mode live and send slide 3; a press of the button would show up as a changed
    // mode.
    QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), queued);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), live);
    QCOMPARE(m_store->outputMode(), mode);
}

void Tst_console::textInputsKeepTheShowKeys_data()
{
    // The same eight keys as in the show-key table, now with what a text field does with them: the
    // resulting text and the cursor position.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cursor");

    // The name field holds "Service" with the cursor after "Serv".
    QTest::newRow("Space") << int(Qt::Key_Space) << u"Serv ice"_s << 5;
    QTest::newRow("Return") << int(Qt::Key_Return) << u"Service"_s << 4;
    QTest::newRow("Right") << int(Qt::Key_Right) << u"Service"_s << 5;
    QTest::newRow("Left") << int(Qt::Key_Left) << u"Service"_s << 3;
    // Up and Down have no effect in a one-line field, and Return leaves the text alone as well.
    // They still belong to the field, so they must not run through to the show.
    QTest::newRow("Down") << int(Qt::Key_Down) << u"Service"_s << 4;
    QTest::newRow("Up") << int(Qt::Key_Up) << u"Service"_s << 4;
    QTest::newRow("b") << int(Qt::Key_B) << u"Servbice"_s << 5;
    QTest::newRow("l") << int(Qt::Key_L) << u"Servlice"_s << 5;
}

void Tst_console::textInputsKeepTheShowKeys()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(int, cursor);

    prepareShow(*m_store);
    m_store->updateProjectName(u"Service"_s);
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // The cursor is set explicitly because gaining the focus may move or select. At 4 it stands
    // between "Serv" and "ice", so Left gives 3, Right gives 5, and a typed letter goes in at that
    // point.
    auto* field = console.view->findChild<QLineEdit*>(u"projectNameField"_s);
    field->setFocus();
    field->setCursorPosition(4);

    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(field->text(), name);
    QCOMPARE(field->cursorPosition(), cursor);
    // The store has the new name right after the key, without Return or a change of focus, so
    // typing in the field is passed on as it happens.
    QCOMPARE(m_store->project().name, name);
    QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), 3);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 1);
    QCOMPARE(m_store->outputMode(), OutputMode::live);

    // A spin box steps with its arrows instead of moving the queue.
    auto* spin = new QSpinBox(console.view);
    spin->setValue(5);
    spin->show();
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 6);
    QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), 3);
}

// A QLineEdit has an undo of its own on the same keys. The store's history must win, otherwise the
// field and the project would follow two different histories.
void Tst_console::undoInANameFieldIsTheStoresUndo()
{
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    auto* field = console.view->findChild<QLineEdit*>(u"projectNameField"_s);
    field->setFocus();
    // Puts the cursor behind the existing name without selecting anything, so the typed letters
    // are added to the name and do not replace it.
    field->end(false);
    QTest::keyClicks(field, u"XY"_s);
    QCOMPARE(m_store->project().name, u"Untitled VorlaDeckXY"_s);

    // One keystroke is one step of the store's history, undone and redone from the keyboard.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_store->project().name, u"Untitled VorlaDeckX"_s);
    QCOMPARE(field->text(), u"Untitled VorlaDeckX"_s);
    // One letter was taken back and the other is still there, so the history holds a step in each
    // direction at this point.
    QVERIFY(m_store->canRedo());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_store->project().name, u"Untitled VorlaDeckXY"_s);
    QCOMPARE(field->text(), u"Untitled VorlaDeckXY"_s);
}

// ---- Start panel ----

// ---- Where the keyboard goes ----

void Tst_console::keyboardRestsOutsideTextInputs_data()
{
    // Each row leaves the console after something that used to leave the keyboard in a text input;
    // the show keys must then run the show, not type.
    QTest::addColumn<ConsoleStep>("step");
    // Puts the keyboard into a text field first, so that a row shows the console taking it away
    // again. The steps capture this helper by value because they run after this function has
    // returned.
    const auto clickName = [](ConsoleWindow& console) {
        QTest::mouseClick(named<QLineEdit>(*console.view, u"projectNameField"_s), Qt::LeftButton);
    };
    // The one row without any action: a freshly opened window must not start with its keyboard in
    // the name field.
    QTest::newRow("at launch") << ConsoleStep([](ConsoleWindow&, WorkspaceStore&) {});
    QTest::newRow("after a load from the start panel") << ConsoleStep([clickName](ConsoleWindow& console, WorkspaceStore& store) {
        clickName(console);
        store.showStartPanel();
        QTest::mouseClick(named<QAbstractButton>(*console.view->startPanelSheet(), u"openDemoServiceButton"_s),
                          Qt::LeftButton);
    });
    QTest::newRow("after a load from the menu") << ConsoleStep([clickName](ConsoleWindow& console, WorkspaceStore&) {
        clickName(console);
        console.commands->newSundayServiceAction()->trigger();
    });
    QTest::newRow("after the alert closes") << ConsoleStep([clickName](ConsoleWindow& console, WorkspaceStore& store) {
        clickName(console);
        store.openProject(QUrl::fromLocalFile(u"/nonexistent/missing.vorladeck"_s));
        // A failed check inside a step returns from the step alone. The failure is still recorded,
        // but the test function carries on with whatever state the step left.
        QVERIFY(console.view->errorAlert()->isVisible());
        QTest::mouseClick(console.view->errorAlert()->buttons().constFirst(), Qt::LeftButton);
    });
    QTest::newRow("after the song-import sheet closes") << ConsoleStep([clickName](ConsoleWindow& console, WorkspaceStore& store) {
        clickName(console);
        store.setIsSongImportPresented(true);
        SongImportSheet* sheet = console.view->findChild<RundownView*>()->songImportSheet();
        QVERIFY(sheet->isVisible());
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
    QTest::newRow("after the focused field hides") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore& store) {
        // Clearing the selection takes away the layer the field belongs to, so the field
        // disappears while it still has the keyboard.
        QTest::mouseClick(named<QLineEdit>(*console.view, u"layerNameField"_s), Qt::LeftButton);
        store.selectElement(std::nullopt);
    });
    QTest::newRow("after a click on the canvas") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        // This row also types into the field before leaving it, so that an edit is under way when
        // the canvas is clicked. The point (4, 4) is near the overlay's corner.
        auto* x = named<QLineEdit>(*console.view, u"frameXField"_s);
        QTest::mouseClick(x, Qt::LeftButton);
        QTest::keyClicks(x, u"5"_s);
        QTest::mouseClick(console.view->findChild<DesignCanvasView*>()->overlay(), Qt::LeftButton, {}, QPoint(4, 4));
    });
    QTest::newRow("after a click on a slide row") << ConsoleStep([clickName](ConsoleWindow& console, WorkspaceStore&) {
        clickName(console);
        // Takes the second slide row. Here the console stays on an ordinary list, with no dialog
        // or load involved in giving up the keyboard.
        QTest::mouseClick(console.view->findChildren<SlideRowView*>().at(1), Qt::LeftButton);
    });
}

void Tst_console::keyboardRestsOutsideTextInputs()
{
    QFETCH(ConsoleStep, step);
    prepareShow(*m_store);
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    step(console, *m_store);
    // The window manager gives the window back once a dialog of it closes.
    console.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&console.window));

    // A field hidden with the keyboard in it may hold on to it until the next key, which then runs the show.
    const auto typingPlace = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->isVisible() && KeyboardPolicy::isTextInput(focus);
    };
    // Focus can move through queued events after a window closes or becomes active, so the
    // condition is polled and not checked once.
    QTRY_VERIFY(!typingPlace());
    // It is not enough that no text field has the keyboard: some widget must have it, and in this
    // window. Otherwise the keys below could be going to a window that is about to vanish.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->window(), &console.window);
    // The name is kept because most rows start from the project name field: a letter typed there
    // instead of running the show would change it.
    const QString name = m_store->project().name;
    QVERIFY(m_store->outputMode() == OutputMode::live);
    // B and L are used because they are letters as well as show keys, so a key that went to the
    // wrong place would leave text behind and the mode unchanged.
    QTest::keyClick(keyboardTarget(console.window), Qt::Key_B);
    QCOMPARE(m_store->outputMode(), OutputMode::blackout);
    QTest::keyClick(keyboardTarget(console.window), Qt::Key_L);
    QCOMPARE(m_store->outputMode(), OutputMode::logo);
    QCOMPARE(m_store->project().name, name);
    QVERIFY(!KeyboardPolicy::isTextInput(QApplication::focusWidget()));
}

void Tst_console::showKeysRunFromTheOutputWindows_data()
{
    QTest::addColumn<bool>("stage");
    QTest::newRow("Stage") << true;
    QTest::newRow("Display") << false;
}

void Tst_console::showKeysRunFromTheOutputWindows()
{
    QFETCH(bool, stage);
    prepareShow(*m_store);
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // The window is opened on the coordinator directly, with neither menu nor button involved. The
    // console stays open behind it, as its commands are what the keys have to reach.
    if (stage)
        m_windows->openStageWindow(*m_store, AppAppearance::system);
    else
        m_windows->openDisplayWindow(*m_store, AppAppearance::system);
    QWidget* output = stage ? m_windows->stageWindow() : m_windows->displayWindow();
    output->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(output));

    QTest::keyClick(keyboardTarget(*output), Qt::Key_Right);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 2);
    // Right has moved the queue to 2 along with the live slide, so Space sends 2 again. Had the
    // queue remained at 3, this check would find 3.
    QTest::keyClick(keyboardTarget(*output), Qt::Key_Space);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 2);
    QTest::keyClick(keyboardTarget(*output), Qt::Key_B);
    QCOMPARE(m_store->outputMode(), OutputMode::blackout);
    QTest::keyClick(keyboardTarget(*output), Qt::Key_L);
    QCOMPARE(m_store->outputMode(), OutputMode::logo);
}

void Tst_console::menusAndPopupsKeepTheShowKeys_data()
{
    QTest::addColumn<ConsoleStep>("open");
    QTest::newRow("menu bar after Alt") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        // Pressing Alt alone hands the keyboard to the menu bar without opening a menu. This is
        // the case where no popup exists and yet the keys belong to the menus.
        QTest::keyClick(&console.window, Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), console.window.menuBar());
    });
    QTest::newRow("Transport menu") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        QMenu* transport = nullptr;
        for (QAction* menuAction : console.window.menuBar()->actions()) {
            if (menuAction->text() == u"Transport"_s)
                transport = menuAction->menu();
        }
        // popup() returns at once, unlike exec(), which would keep the step waiting until the menu
        // closed. The wait after it ensures that the menu is really up before keys are sent.
        transport->popup(console.window.mapToGlobal(QPoint(200, 200)));
        QVERIFY(QTest::qWaitForWindowExposed(transport));
    });
    QTest::newRow("Template picker") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        named<QComboBox>(*console.view, u"templatePicker"_s)->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
    });
}

void Tst_console::menusAndPopupsKeepTheShowKeys()
{
    QFETCH(ConsoleStep, open);
    prepareShow(*m_store);
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // A copy for the comparison after the keys. With the template picker open, an arrow key that
    // chose an entry instead of just moving to it would change the project without touching the
    // queue or the mode.
    const VorlaProject project = m_store->project();
    open(console, *m_store);

    // The keys navigate the menu or list; none runs the show.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_B, Qt::Key_L}) {
        // An open popup receives keys ahead of the focused widget, so it is asked for first. It is
        // looked up anew for each key, as Left and Right can move from one menu to another. Return
        // is not in the list, since it would choose the current entry.
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : keyboardTarget(console.window), key);
        QCOMPARE(showIndex(*m_store, m_store->queuedSlideID()), 3);
        QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 1);
        QCOMPARE(m_store->outputMode(), OutputMode::live);
    }
    QCOMPARE(m_store->project(), project);

    // Once the menus are closed the keys run the show again.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // In the row that used Alt, there is no popup to close and the menu bar itself holds the
    // keyboard. Escape gives it back to the window.
    if (QApplication::focusWidget() == console.window.menuBar())
        QTest::keyClick(console.window.menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::focusWidget() != console.window.menuBar());
    // Shows that the keys were held back for the time of the menu and not switched off: live moves
    // from 1 to 2.
    QTest::keyClick(keyboardTarget(console.window), Qt::Key_Right);
    QCOMPARE(showIndex(*m_store, m_store->liveSlideID()), 2);
}

void Tst_console::inlineEditorKeepsTheKeyboard_data()
{
    // A click on a place that puts no cursor elsewhere, with the inline editor open on "Title".
    QTest::addColumn<ConsoleStep>("click");
    QTest::newRow("the edited layer's row") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        // All layer rows share one object name, so the right one is found by the name label inside
        // it. The click goes to the row's left edge at half its height.
        for (QWidget* row : console.view->findChildren<QWidget*>(u"layerRow"_s)) {
            if (row->findChild<QLabel*>(u"layerName"_s)->text() == u"Title"_s)
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
        }
    });
    QTest::newRow("a block's background") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        // A click three pixels in from the corner of the first inspector block, aimed at its
        // margin and not at one of its controls.
        QTest::mouseClick(console.view->findChildren<InspectorBlock*>().constFirst(), Qt::LeftButton, {}, QPoint(3, 3));
    });
    QTest::newRow("the Layers label") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        for (QLabel* label : console.view->findChildren<QLabel*>()) {
            if (label->text() == u"Layers"_s)
                QTest::mouseClick(label, Qt::LeftButton);
        }
    });
    QTest::newRow("the empty canvas") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        QTest::mouseClick(console.view->findChild<DesignCanvasView*>()->overlay(), Qt::LeftButton, {}, QPoint(4, 4));
    });
    QTest::newRow("a picker") << ConsoleStep([](ConsoleWindow& console, WorkspaceStore&) {
        // A picker is the hardest case, as it takes the focus and opens a list. The list is closed
        // again without a choice, after which typing must continue in the editor.
        QTest::mouseClick(named<QComboBox>(*console.view, u"fontPicker"_s), Qt::LeftButton);
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

void Tst_console::inlineEditorKeepsTheKeyboard()
{
    QFETCH(ConsoleStep, click);
    m_store->loadDemoProject();
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // Copied before anything is typed, because the final check needs the original text to build
    // the expected one. The click helpers also rely on this layer, named "Title", being the
    // selected one.
    const SlideElement title = *m_store->selectedElement();
    QCOMPARE(title.name, u"Title"_s);
    CanvasEditingOverlay* overlay = console.view->findChild<DesignCanvasView*>()->overlay();
    // A double click on the layer opens the editor. The position is computed after the window is
    // shown, when the overlay has its final size.
    QTest::mouseDClick(overlay, Qt::LeftButton, {}, layerCentre(*console.view, title));
    QVERIFY(overlay->textEditor() && overlay->textEditor()->isVisible());
    QTextEdit* edit = overlay->textEditor()->textEdit();
    // The editor may receive the focus a little later than it appears, and letters sent before
    // that would go elsewhere.
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, u"x"_s);

    click(console, *m_store);
    QVERIFY(overlay->textEditor()->isVisible());
    // The text contains B, L and Space, all of them show keys, and is sent to whatever holds the
    // keyboard after the click. It must end up behind the "x" typed before, which also means that
    // the click moved no cursor, and the output mode must not change.
    QTest::keyClicks(keyboardTarget(console.window), u"bl y"_s);
    QCOMPARE(m_store->selectedElement()->text->text, title.text->text + u"xbl y"_s);
    QCOMPARE(m_store->outputMode(), OutputMode::live);
}

void Tst_console::startButtonsLoadAndClose_data()
{
    // openCount is how often the open dialog was asked for. The three templates load without it,
    // and the last row asks once.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<int>("openCount");

    QTest::newRow("New Blank Project") << u"newBlankProjectButton"_s << ProjectTemplates::newBlankProject().name << 0;
    QTest::newRow("New Sunday Service") << u"newSundayServiceButton"_s
                                        << ProjectTemplates::newSundayServiceProject().name << 0;
    QTest::newRow("Open Demo Service") << u"openDemoServiceButton"_s << ProjectTemplates::demoProject().name << 0;
    // Cancelling the open panel closes the start panel and leaves the project.
    QTest::newRow("Open File... cancelled") << u"openFileButton"_s << u"Edited Name"_s << 1;
}

void Tst_console::startButtonsLoadAndClose()
{
    QFETCH(QString, button);
    QFETCH(QString, projectName);
    QFETCH(int, openCount);

    // The edited name is one that no template has. A loading button must replace it, while a
    // cancelled dialog must leave it, so the name alone tells which of the two happened.
    m_store->updateProjectName(u"Edited Name"_s);
    m_store->showStartPanel();
    StartPanelView panel(*m_store);
    panel.show();
    QCOMPARE(panel.size(), QSize(700, 430));
    auto* start = panel.findChild<QAbstractButton*>(button);
    QVERIFY(start);

    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(m_store->project().name, projectName);
    // The panels were given no file to open, so the request counts as cancelled. In all rows the
    // panel ends up closed and the project without a file.
    QCOMPARE(m_panels->openCount, openCount);
    QVERIFY(!m_store->isStartPanelPresented());
    QVERIFY(!m_store->currentFileURL());
}

void Tst_console::startPanelKeysPressNothing()
{
    // Every start button replaces the open project: only a click may choose one.
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    m_store->updateProjectName(u"Unsaved Work"_s);
    QDialog* sheet = console.view->startPanelSheet();
    // Keys typed at the sheet go to what holds its keyboard, else to the sheet itself.
    const auto sheetKeyboard = [sheet] { return sheet->focusWidget() ? sheet->focusWidget() : sheet; };
    // Two rounds with the same sheet: the first finds it as it was built, the second after one of
    // its buttons has been clicked and may have kept the focus from that.
    for (int round = 0; round < 2; ++round) {
        m_store->showStartPanel();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(!qobject_cast<QAbstractButton*>(sheetKeyboard()));
        // Down comes before the second Space on purpose: if an arrow key moved the focus to a
        // button, Space would then press it and replace the project.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Space}) {
            QTest::keyClick(sheetKeyboard(), key);
            QVERIFY(sheet->isVisible());
            QCOMPARE(m_store->project().name, u"Unsaved Work"_s);
        }
        // Loading a project empties the history, so a remaining undo step confirms that no load
        // took place, even one that ended with the same name.
        QVERIFY(m_store->canUndo());
        if (round == 0) {
            // Escape is the one key that acts here. It must close the sheet and also clear the
            // store's flag, or the store would still count the panel as presented.
            QTest::keyClick(sheetKeyboard(), Qt::Key_Escape);
            QVERIFY(!sheet->isVisible());
            QVERIFY(!m_store->isStartPanelPresented());
            QCOMPARE(m_store->project().name, u"Unsaved Work"_s);
            // A button clicked before is not pressed by the keys either when the panel opens again.
            m_store->showStartPanel();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            // With no file to answer, this click closes the sheet and keeps the project, which
            // makes it usable here: the button has been pressed but nothing was replaced.
            QTest::mouseClick(named<QAbstractButton>(*sheet, u"openFileButton"_s), Qt::LeftButton);
            QVERIFY(!sheet->isVisible());
        }
    }
}

void Tst_console::startPanelListsEveryRecentProject()
{
    {
        // The empty case uses the store made by init(), before any entry is added, and sits in a
        // block of its own so that the panel is gone before the second one is built.
        StartPanelView empty(*m_store);
        empty.show();
        QVERIFY(empty.findChild<QLabel*>(u"noRecentProjectsLabel"_s)->isVisible());
        QVERIFY(empty.findChildren<QAbstractButton*>(u"recentProjectRow"_s).isEmpty());
    }

    QTemporaryDir dir;
    QStringList paths;
    for (int index = 0; index < 10; ++index) {
        // Each new path goes to the front, so the list is in the order the panel must show: index
        // 0 holds the file written last.
        paths.prepend(writeProjectFile(dir, u"service-%1.vorladeck"_s.arg(index), u"Service %1"_s.arg(index)));
        RecentProjectsStore::add(QUrl::fromLocalFile(paths.first()), u"Service %1"_s.arg(index));
    }
    // Built after the entries were added, since they were written past the existing store, which
    // has not been told of them.
    WorkspaceStore store(ProjectTemplates::newBlankProject(), *m_panels);
    StartPanelView panel(store);
    panel.show();
    QVERIFY(!panel.findChild<QLabel*>(u"noRecentProjectsLabel"_s)->isVisible());

    // All ten, newest first, each visible although the last ones run past the panel.
    const QList<QAbstractButton*> rows = panel.findChildren<QAbstractButton*>(u"recentProjectRow"_s);
    QCOMPARE(rows.size(), 10);
    // The files were numbered upwards and the newest comes first, so row 0 reads "Service 9" and
    // row 9 reads "Service 0". The growing y values confirm that the order on screen matches the
    // order of the child widgets.
    for (int index = 0; index < rows.size(); ++index) {
        QVERIFY(rows[index]->isVisible());
        QCOMPARE(rows[index]->findChild<QLabel*>(u"name"_s)->text(), u"Service %1"_s.arg(9 - index));
        QCOMPARE(rows[index]->findChild<QLabel*>(u"path"_s)->text(), paths[index]);
        if (index > 0)
            QVERIFY(rows[index]->y() > rows[index - 1]->y());
    }
    // isVisible() is also true for a row that is scrolled out of sight. This check shows that the
    // list really is longer than the panel, so that the visibility of the last rows says
    // something.
    QVERIFY(rows.last()->mapTo(&panel, QPoint(0, 0)).y() > panel.height());
}

void Tst_console::recentRowOpensItsFileAndCloses()
{
    QTemporaryDir dir;
    const QString older = writeProjectFile(dir, u"older.vorladeck"_s, u"Older"_s);
    const QString newer = writeProjectFile(dir, u"newer.vorladeck"_s, u"Newer"_s);
    // The entry added last is listed first, so "Newer" is row 0 and "Older" is row 1. Clicking the
    // second row makes the later change of order visible.
    RecentProjectsStore::add(QUrl::fromLocalFile(older), u"Older"_s);
    RecentProjectsStore::add(QUrl::fromLocalFile(newer), u"Newer"_s);
    WorkspaceStore store(ProjectTemplates::newBlankProject(), *m_panels);
    store.showStartPanel();
    StartPanelView panel(store);
    panel.show();

    const QList<QAbstractButton*> rows = panel.findChildren<QAbstractButton*>(u"recentProjectRow"_s);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1]->text(), u"Older"_s);
    QTest::mouseClick(rows[1], Qt::LeftButton);

    QCOMPARE(store.project().name, u"Older"_s);
    QCOMPARE(store.currentFileURL(), QUrl::fromLocalFile(older));
    QVERIFY(!store.isStartPanelPresented());
    QVERIFY(!store.errorMessage());
    // The opened file moves to the top; the rows follow once the click has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Rows waiting for deferred deletion are still children of the panel until that event is
    // delivered, so they would be found here too. With the events sent, exactly the two new rows
    // remain.
    const QList<QAbstractButton*> reordered = panel.findChildren<QAbstractButton*>(u"recentProjectRow"_s);
    QCOMPARE(reordered.size(), 2);
    QCOMPARE(reordered[0]->text(), u"Older"_s);
}

void Tst_console::missingRecentFileReportsAndStays()
{
    QTemporaryDir dir;
    const QString gone = writeProjectFile(dir, u"gone.vorladeck"_s, u"Gone"_s);
    RecentProjectsStore::add(QUrl::fromLocalFile(gone), u"Gone"_s);
    // Removing the file leaves its entry in the list, so the panel still offers a row that cannot
    // be opened.
    QFile::remove(gone);
    WorkspaceStore store(ProjectTemplates::newBlankProject(), *m_panels);
    store.showStartPanel();
    StartPanelView panel(store);
    panel.show();

    QTest::mouseClick(panel.findChild<QAbstractButton*>(u"recentProjectRow"_s), Qt::LeftButton);
    QVERIFY(store.errorMessage());
    // The start panel is dismissed even though the open failed, and the message is left for the
    // window to show. What stays is the blank project and the row itself: a failed open does not
    // remove the entry.
    QVERIFY(!store.isStartPanelPresented());
    QCOMPARE(store.project().name, u"Untitled VorlaDeck"_s);
    QCOMPARE(panel.findChildren<QAbstractButton*>(u"recentProjectRow"_s).size(), 1);
}

// ---- Preferences ----

void Tst_console::preferencesShowTheStoredAppearance_data()
{
    // The optional separates a key that is absent from one that is stored with an empty value.
    // Both are shown as the system setting, but they must differ in whether the key exists
    // afterwards.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<AppAppearance>("shown");

    QTest::newRow("absent") << std::optional<QString>() << AppAppearance::system;
    QTest::newRow("system") << std::optional(u"system"_s) << AppAppearance::system;
    QTest::newRow("light") << std::optional(u"light"_s) << AppAppearance::light;
    QTest::newRow("dark") << std::optional(u"dark"_s) << AppAppearance::dark;
    // Stored values are matched letter for letter, so "Dark" is as unknown as any other word and
    // falls back to the system setting.
    QTest::newRow("Dark, other letter case") << std::optional(u"Dark"_s) << AppAppearance::system;
    QTest::newRow("empty") << std::optional(QString()) << AppAppearance::system;
}

void Tst_console::preferencesShowTheStoredAppearance()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(AppAppearance, shown);

    // Written before the pane is built, because the pane takes its first state from the settings.
    if (stored)
        settings().setValue(u"appAppearance"_s, *stored);
    PreferencesView pane;
    pane.show();
    QCOMPARE(pane.size(), QSize(430, 230));
    // Goes through all choices and not just the expected one, so a second checked segment would
    // fail as well.
    for (AppAppearance appearance : allCases<AppAppearance>()) {
        QCOMPARE(pane.segment(appearance)->text(), title(appearance));
        QCOMPARE(pane.segment(appearance)->isChecked(), appearance == shown);
    }
    // Showing writes nothing.
    QCOMPARE(settings().contains(u"appAppearance"_s), stored.has_value());
    // A value that was not understood is kept as it is: "Dark" is displayed as the system setting
    // but remains "Dark" in the settings until the user picks something.
    if (stored)
        QCOMPARE(settings().value(u"appAppearance"_s).toString(), *stored);
}

void Tst_console::preferencesPickWritesTheSetting()
{
    // Starts from the unknown spelling, so the pane shows the system setting. Picking dark is then
    // a real change, and the stored value must become the exact "dark".
    settings().setValue(u"appAppearance"_s, u"Dark"_s);
    PreferencesView pane;
    QSignalSpy changes(&pane, &PreferencesView::appearanceChanged);
    QVERIFY(pane.findChild<QLabel*>(u"appearancePickerLabel"_s)->text() == u"Appearance"_s);

    QTest::mouseClick(pane.segment(AppAppearance::dark), Qt::LeftButton);
    QCOMPARE(settings().value(u"appAppearance"_s).toString(), u"dark"_s);
    QVERIFY(pane.segment(AppAppearance::dark)->isChecked());
    QVERIFY(!pane.segment(AppAppearance::system)->isChecked());
    // One click gives one signal, although two segments change: one is checked and the other
    // released. The signal carries the newly picked value.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().value<AppAppearance>(), AppAppearance::dark);

    QTest::mouseClick(pane.segment(AppAppearance::light), Qt::LeftButton);
    QCOMPARE(settings().value(u"appAppearance"_s).toString(), u"light"_s);
    QCOMPARE(changes.size(), 2);

    // A new pane (a reopened settings window) shows the stored choice.
    PreferencesView reopened;
    QVERIFY(reopened.segment(AppAppearance::light)->isChecked());
}

// ---- Operator window ----

void Tst_console::operatorBarBadgeSheetAndAlert()
{
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    // These labels are looked up once and read again after each step, so they must be updated in
    // place as the store changes.
    auto* badge = console.view->findChild<QLabel*>(u"outputBadge"_s);
    auto* fileLabel = console.view->findChild<QLabel*>(u"fileLabel"_s);
    auto* edited = console.view->findChild<QLabel*>(u"editedLabel"_s);
    QCOMPARE(badge->text(), u"LIVE"_s);
    QCOMPARE(fileLabel->text(), u"Unsaved project"_s);
    QVERIFY(!edited->isVisible());

    QTest::keyClick(&console.window, Qt::Key_B);
    QCOMPARE(badge->text(), u"BLACKOUT"_s);
    QTest::keyClick(&console.window, Qt::Key_L);
    QCOMPARE(badge->text(), u"LOGO"_s);

    auto* field = console.view->findChild<QLineEdit*>(u"projectNameField"_s);
    field->setFocus();
    // Selecting everything makes the typed letters replace the old name. The "edited" mark is
    // checked after that, as it was hidden at the start for a project without changes.
    field->selectAll();
    QTest::keyClicks(field, u"Vespers"_s);
    QCOMPARE(m_store->project().name, u"Vespers"_s);
    QVERIFY(edited->isVisible());

    // "New Project..." shows the start panel as a sheet; its buttons close it.
    QTest::keyClick(&console.window, Qt::Key_N, Qt::ControlModifier);
    QDialog* sheet = console.view->startPanelSheet();
    QVERIFY(sheet->isVisible());
    // Window-modal means that the sheet blocks the console but not the output windows, which are
    // separate top-level windows.
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"openDemoServiceButton"_s), Qt::LeftButton);
    QVERIFY(!m_store->isStartPanelPresented());
    QVERIFY(!sheet->isVisible());
    QCOMPARE(m_store->project().name, ProjectTemplates::demoProject().name);

    // An error shows the alert once; closing it clears the message.
    m_store->openProject(QUrl::fromLocalFile(u"/nonexistent/missing.vorladeck"_s));
    QMessageBox* alert = console.view->errorAlert();
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->informativeText(), *m_store->errorMessage());
    // Rejecting is what Escape does to a message box. It has to clear the store's message as well,
    // so that the alert and the store agree that the error has been dealt with.
    alert->reject();
    QVERIFY(!m_store->errorMessage());
    QVERIFY(!alert->isVisible());
}

// A file name or project text in an error message is shown as written, not read as markup.
void Tst_console::alertShowsTheMessageAsWritten()
{
    ConsoleWindow console(*m_store, *m_windows);
    QVERIFY(console.showActive());
    const QString message = u"The file \u201c<h1>Easter</h1>.vorladeck\u201d couldn\u2019t be opened."_s;
    // The message is set directly, without a failing open, so that its text is known exactly. It
    // contains a heading tag that would disappear from view if the label took the text for rich
    // text.
    m_store->setErrorMessage(message);
    QMessageBox* alert = console.view->errorAlert();
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->informativeText(), message);
    // The message box keeps its labels private, so the one with the informative text is found by
    // its contents. Checking its format matters because informativeText() returns the raw string
    // however it is drawn.
    QLabel* shown = nullptr;
    for (QLabel* label : alert->findChildren<QLabel*>())
        if (label->text() == message)
            shown = label;
    QVERIFY(shown);
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    alert->reject();
}

void Tst_console::panelsNeverOverlap_data()
{
    QTest::addColumn<QSize>("size");
    // 1000 is less than the panels need, so the window has to come up larger than asked for.
    QTest::newRow("asked below the minimum") << QSize(1000, 700);
    // The fixed side panels and the smallest canvas add up to 286 + 340 + 560 = 1186. At 1180 the
    // window is 6 pixels short and has to end up wider than requested; the next row is the exact
    // fit.
    QTest::newRow("1180 wide") << QSize(1180, 760);
    QTest::newRow("1186 wide") << QSize(1186, 760);
    QTest::newRow("default") << QSize(1480, 900);
    QTest::newRow("wide screen") << QSize(2560, 1440);
}

// At every size the window allows, the panels lie side by side inside it, none over another, the side
// panels at their fixed widths and the canvas no narrower than its minimum.
void Tst_console::panelsNeverOverlap()
{
    QFETCH(QSize, size);
    MainWindow window(*m_store, *m_windows);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    // Panels sit at different depths in the widget tree, so each rectangle is moved into the
    // window's coordinates before it is compared with another.
    const auto frame = [&window](const QWidget* panel) { return QRect(panel->mapTo(&window, QPoint()), panel->size()); };
    const QWidget* rundown = window.findChild<RundownView*>();
    const QWidget* canvas = window.findChild<DesignCanvasView*>();
    const QWidget* inspector = window.findChild<InspectorView*>();
    const QWidget* transport = window.findChild<TransportView*>();
    // The project bar is reached through the name field, whose direct parent it is. Wrapping the
    // field in another widget would make this measure the wrong rectangle.
    const QWidget* projectBar = window.findChild<QLineEdit*>(u"projectNameField"_s)->parentWidget();
    QCOMPARE(rundown->width(), 286);
    QCOMPARE(inspector->width(), 340);
    QVERIFY2(canvas->width() >= 560, qPrintable(QString::number(canvas->width())));

    const QList<std::pair<QString, QRect>> panels = {{u"project bar"_s, frame(projectBar)}, {u"rundown"_s, frame(rundown)},
                                                    {u"canvas"_s, frame(canvas)}, {u"inspector"_s, frame(inspector)},
                                                    {u"transport"_s, frame(transport)}};
    // Every panel must lie within the window, and each pair is compared once: 4 + 3 + 2 + 1 = 10
    // pairs for five panels. Edges that merely touch do not count as an intersection, so panels
    // may sit directly next to each other.
    for (qsizetype i = 0; i < panels.size(); ++i) {
        QVERIFY2(window.rect().contains(panels.at(i).second), qPrintable(panels.at(i).first));
        for (qsizetype j = i + 1; j < panels.size(); ++j)
            QVERIFY2(!panels.at(i).second.intersects(panels.at(j).second),
                     qPrintable(panels.at(i).first + u" and "_s + panels.at(j).first));
    }
}

void Tst_console::consoleRecoloursWithTheAppearance()
{
    // The appearance is set at two levels, for the application and for the window, and the switch
    // to dark below repeats both. The widgets already exist by then, so they have to pick up the
    // new colours without being rebuilt.
    applyAppearance(AppAppearance::light);
    ConsoleWindow console(*m_store, *m_windows);
    applyAppearance(&console.window, AppAppearance::light);
    console.window.show();
    TransportView* transport = console.view->transportView();
    QCOMPARE(tint(*transport, u"logoButton"_s), VorlaTheme::light().controlBackground);

    applyAppearance(AppAppearance::dark);
    applyAppearance(&console.window, AppAppearance::dark);
    QCOMPARE(tint(*transport, u"logoButton"_s), VorlaTheme::dark().controlBackground);
    // The tint is just a property, so this last check renders the bar and looks at one pixel of
    // its background. The chosen point must stay free of controls for that.
    QCOMPARE(transport->grab().toImage().pixelColor(200, 60), VorlaTheme::dark().panelHeaderBackground);
}

// Supplies a main() that creates the application and runs the private slots in the order they are
// declared. Since the class is defined in a source file, the moc output has to be included at the
// end of that same file.
QTEST_MAIN(Tst_console)
#include "tst_console.moc"
