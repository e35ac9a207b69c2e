// The operator's evening, from the start panel to a reopened file, driven through the real main window.

#include "FakeFilePanels.h"
#include "Services/ProjectFileService.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/OperatorView.h"
#include "Console/SectionCardView.h"
#include "Rendering/SlideRendererView.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QPushButton* buttonWithText(const QWidget& parent, const QString& text)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The grab of a widget, in the renderer's image format.
QImage grabbed(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage rendered(const std::optional<Slide>& slide, const QSize& size)
{
    return SlideRendererView::render(slide, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool isAllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return false;
        }
    }
    return true;
}

} // namespace

class Tst_endtoend : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void serviceRunsFromTheMainWindow();
    void brokenFileShowsTheAlert();

private:
    bool showActive();
    // Keys go to the window the operator works in, which has the shortcuts.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<FakePanels> m_panels;
    std::unique_ptr<WorkspaceStore> m_store;
    std::unique_ptr<WindowCoordinator> m_windows;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void Tst_endtoend::init()
{
    QSettings(u"VorlaDeck"_s, u"VorlaDeck"_s).clear();
    prepareApplication();
    m_dir = std::make_unique<QTemporaryDir>();
    m_panels = std::make_unique<FakePanels>();
    m_store = std::make_unique<WorkspaceStore>(ProjectTemplates::newBlankProject(), *m_panels);
    m_windows = std::make_unique<WindowCoordinator>();
    m_window = std::make_unique<MainWindow>(*m_store, *m_windows);
}

void Tst_endtoend::cleanup()
{
    m_window.reset();
    m_windows.reset();
    m_store.reset();
    m_panels.reset();
    m_dir.reset();
}

bool Tst_endtoend::showActive()
{
    m_window->show();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

void Tst_endtoend::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == m_window.get() ? focused : m_window.get(), key, modifiers);
}

void Tst_endtoend::serviceRunsFromTheMainWindow()
{
    QVERIFY(showActive());
    OperatorView* console = m_window->operatorView();
    QCOMPARE(m_window->size(), QSize(1480, 900));
    QCOMPARE(m_store->project().name, ProjectTemplates::newBlankProject().name);
    QVERIFY(!m_windows->isDisplayWindowOpen());

    // The start panel, opened from the project bar, loads the demo service and closes.
    QTest::mouseClick(buttonWithText(*console, u"New"_s), Qt::LeftButton);
    QDialog* sheet = console->startPanelSheet();
    QVERIFY(sheet->isVisible());
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(u"openDemoServiceButton"_s), Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(m_store->project().name, ProjectTemplates::demoProject().name);
    QVERIFY(m_window->isActiveWindow());

    // A click on the third row selects and queues it; Space sends it live.
    const QList<FlattenedSlide> show = m_store->flattenedSlides();
    QVERIFY(show.size() >= 4);
    SlideRowView* row = nullptr;
    for (SlideRowView* candidate : console->findChildren<SlideRowView*>()) {
        if (candidate->slideID() == show[2].slide.id)
            row = candidate;
    }
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(m_store->selectedSlideID(), show[2].slide.id);
    QCOMPARE(m_store->queuedSlideID(), show[2].slide.id);
    press(Qt::Key_Space);
    QCOMPARE(m_store->liveSlideID(), show[2].slide.id);
    QCOMPARE(m_store->outputMode(), OutputMode::live);

    // The Display covers the audience screen, the second one when there are two, and shows the live slide.
    QTest::mouseClick(console->findChild<QPushButton*>(u"displayButton"_s), Qt::LeftButton);
    QVERIFY(m_windows->isDisplayWindowOpen());
    QWidget* display = m_windows->displayWindow();
    QVERIFY(QTest::qWaitForWindowExposed(display));
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* audience = screens.size() >= 2 ? screens.at(1) : QGuiApplication::primaryScreen();
    QCOMPARE(display->windowTitle(), u"VorlaDeck Display"_s);
    QCOMPARE(display->geometry(), audience->geometry());
    QCOMPARE(display->screen(), audience);
    if (screens.size() >= 2)
        QCOMPARE(display->geometry(), QRect(1920, 0, 1280, 720));
    // The operator keeps the keyboard (the offscreen platform activates every shown window regardless).
    QVERIFY(display->testAttribute(Qt::WA_ShowWithoutActivating));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(grabbed(display), rendered(m_store->liveSlide(), display->size()));

    // Right Arrow steps the live slide, and the Display follows.
    press(Qt::Key_Right);
    QCOMPARE(m_store->liveSlideID(), show[3].slide.id);
    const QImage stepped = grabbed(display);
    QCOMPARE(stepped, rendered(show[3].slide, display->size()));
    QVERIFY(stepped != rendered(show[2].slide, display->size()));

    // "b" blacks the Display out.
    press(Qt::Key_B);
    QCOMPARE(m_store->outputMode(), OutputMode::blackout);
    QVERIFY(isAllBlack(grabbed(display)));

    // The Stage window opens beside it; in blackout it shows no current slide either.
    QTest::mouseClick(console->findChild<QPushButton*>(u"monitorButton"_s), Qt::LeftButton);
    QVERIFY(m_windows->isStageWindowOpen());
    QWidget* stage = m_windows->stageWindow();
    QVERIFY(QTest::qWaitForWindowExposed(stage));
    QCOMPARE(stage->windowTitle(), u"VorlaDeck Stage"_s);
    QVERIFY(!stage->findChild<SlideRendererView*>(u"stageCurrentPreview"_s)->slide());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // A section title typed over in one stroke is one undo step; Ctrl+Z from the field brings it back.
    const QString originalTitle = m_store->project().serviceItems.first().title;
    QLineEdit* titleField = nullptr;
    for (QLineEdit* field : console->findChildren<QLineEdit*>(u"sectionTitleField"_s)) {
        if (!titleField && field->text() == originalTitle)
            titleField = field;
    }
    QVERIFY(titleField);
    QTest::mouseClick(titleField, Qt::LeftButton);
    titleField->selectAll();
    QTest::keyClick(titleField, Qt::Key_W);
    QCOMPARE(m_store->project().serviceItems.first().title, u"w"_s);
    QVERIFY(console->findChild<QLabel*>(u"editedLabel"_s)->isVisible());
    QTest::keyClick(titleField, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_store->project().serviceItems.first().title, originalTitle);
    QCOMPARE(titleField->text(), originalTitle);
    // The output stayed as the operator left it.
    QCOMPARE(m_store->liveSlideID(), show[3].slide.id);
    QCOMPARE(m_store->outputMode(), OutputMode::blackout);

    // Save asks for a file, as nothing was saved before; the bar names it afterwards.
    const QString path = m_dir->filePath(u"evening service.vorladeck"_s);
    m_panels->saveURL = QUrl::fromLocalFile(path);
    QTest::mouseClick(buttonWithText(*console, u"Save"_s), Qt::LeftButton);
    QVERIFY(!m_store->errorMessage());
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_store->currentFileURL(), QUrl::fromLocalFile(path));
    QCOMPARE(console->findChild<QLabel*>(u"fileLabel"_s)->text(), u"evening service.vorladeck"_s);
    QVERIFY(!console->findChild<QLabel*>(u"editedLabel"_s)->isVisible());
    const VorlaProject saved = m_store->project();

    // Reopening the file gives back the project as it was saved; the file keeps whole seconds only.
    m_store->newBlankProject();
    m_panels->openURL = QUrl::fromLocalFile(path);
    QTest::mouseClick(buttonWithText(*console, u"Open"_s), Qt::LeftButton);
    QVERIFY(!m_store->errorMessage());
    VorlaProject reopened = m_store->project();
    QVERIFY(qAbs(reopened.updatedAt.secsTo(saved.updatedAt)) <= 1);
    reopened.updatedAt = saved.updatedAt;
    QCOMPARE(reopened, saved);
    QCOMPARE(reopened.serviceItems.first().title, originalTitle);
    QCOMPARE(m_store->currentFileURL(), QUrl::fromLocalFile(path));
    QVERIFY(!m_store->hasUnsavedChanges());
}

void Tst_endtoend::brokenFileShowsTheAlert()
{
    QVERIFY(showActive());
    OperatorView* console = m_window->operatorView();
    m_store->loadDemoProject();
    const VorlaProject before = m_store->project();

    const QString path = m_dir->filePath(u"broken.vorladeck"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"name": "Half a project", "items": [)");
    file.close();
    m_panels->openURL = QUrl::fromLocalFile(path);
    QTest::mouseClick(buttonWithText(*console, u"Open"_s), Qt::LeftButton);

    QVERIFY(m_store->errorMessage());
    QMessageBox* alert = console->errorAlert();
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->windowTitle(), u"VorlaDeck"_s);
    QCOMPARE(alert->informativeText(), *m_store->errorMessage());
    QVERIFY(!alert->informativeText().isEmpty());
    // Nothing of the open project was lost.
    QCOMPARE(m_store->project(), before);
    QVERIFY(!m_store->currentFileURL());

    QAbstractButton* ok = nullptr;
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == u"OK"_s)
            ok = button;
    }
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!m_store->errorMessage());
    QVERIFY(!alert->isVisible());
}

QTEST_MAIN(Tst_endtoend)
#include "tst_endtoend.moc"
