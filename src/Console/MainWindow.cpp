/*
 * Sets the application's identity, hands a start argument to the store, and builds the main window
 * around one OperatorView. The store and the window coordinator come in by reference and must
 * outlive the window. The settings window reaches the coordinator only: its appearance signal is
 * forwarded from here, and the stored setting is read again each time it is shown.
 */
#include "Console/MainWindow.h"

#include "Platform/FontSubstitutes.h"
#include "Theme/AppAppearance.h"
#include "Console/OperatorView.h"
#include "Console/PreferencesView.h"
#include "Console/TransportView.h"
#include "Console/VorlaCommands.h"
#include "Output/WindowCoordinator.h"
#include "State/WorkspaceStore.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>

namespace {

// Embedded by the executables (desktop/vorladeck.qrc); tests run without it.
const QString applicationIconPath = QStringLiteral(":/vorladeck/vorladeck.svg");

} // namespace

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("VorlaDeck"));
    QCoreApplication::setApplicationName(QStringLiteral("VorlaDeck"));
    // Lets the desktop match the windows to the installed vorladeck.desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vorladeck"));
    registerFontSubstitutes();
    if (QFile::exists(applicationIconPath))
        QApplication::setWindowIcon(QIcon(applicationIconPath));
}

void openStartArguments(WorkspaceStore& store, const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    const QString& argument = arguments.constFirst();
    store.openProject(argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                          ? QUrl(argument)
                          : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
}

MainWindow::MainWindow(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent)
    : QMainWindow(parent), m_windows(windows)
{
    setWindowTitle(QStringLiteral("VorlaDeck"));
    m_operatorView = new OperatorView(store, windows, this);
    setCentralWidget(m_operatorView);
    // 1180 is the window's own minimum; the panel row needs 1186 and no panel may lie over another.
    setMinimumSize(std::max(1180, OperatorView::minimumPanelRowWidth()), 760);
    resize(1480, 900);
    // Comes after the operator view, whose transport supplies the go-live action. As a member it
    // is destroyed before the base class deletes the child widgets.
    m_commands = std::make_unique<VorlaCommands>(store, windows, *this, m_operatorView->transportView()->goLiveAction(),
                                                 [this] { showSettings(); });
}

MainWindow::~MainWindow()
{
    // The settings window has no parent to delete it. If it was closed earlier the pointer is
    // already null and this does nothing.
    delete m_settings.data();
}

PreferencesView* MainWindow::settingsWindow() const
{
    return m_settings;
}

void MainWindow::showSettings()
{
    if (!m_settings) {
        m_settings = new PreferencesView();
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        // An open settings window does not keep the application running once the console is
        // closed.
        m_settings->setAttribute(Qt::WA_QuitOnClose, false);
        m_settings->setWindowTitle(QStringLiteral("VorlaDeck Settings"));
        connect(m_settings, &PreferencesView::appearanceChanged, &m_windows,
                [this](AppAppearance appearance) { m_windows.updateAppearance(appearance); });
    }
    m_windows.updateAppearance(readAppearanceSetting());
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The stored appearance reaches the coordinator once, when the console first appears; later changes
    // arrive from the settings window.
    if (!m_hasAppeared) {
        // Show events come again after each hide, so the flag limits this to the first.
        m_hasAppeared = true;
        m_windows.updateAppearance(readAppearanceSetting());
    }
}
