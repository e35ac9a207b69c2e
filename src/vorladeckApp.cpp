// The application entry: one store and one window coordinator for the whole run.

#include "Platform/FontSubstitutes.h"
#include "Platform/QtFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Views/OperatorView.h"
#include "Views/PreferencesView.h"
#include "Views/TransportView.h"
#include "Windowing/VorlaCommands.h"
#include "Windowing/WindowCoordinator.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VorlaDeck"));
    QCoreApplication::setApplicationName(QStringLiteral("VorlaDeck"));
    registerFontSubstitutes();

    QtFilePanels panels;
    WorkspaceStore store(ProjectTemplates::newBlankProject(), panels);
    WindowCoordinator windows;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VorlaDeck"));
    auto* operatorView = new OperatorView(store, windows, &window);
    window.setCentralWidget(operatorView);
    panels.setParentWindow(&window);
    window.setMinimumSize(1180, 760);
    window.resize(1480, 900);

    // The settings window is made on first use and kept; it knows nothing of the store.
    QPointer<PreferencesView> settings;
    auto showSettings = [&] {
        if (!settings) {
            settings = new PreferencesView();
            settings->setAttribute(Qt::WA_DeleteOnClose);
            settings->setAttribute(Qt::WA_QuitOnClose, false);
            settings->setWindowTitle(QStringLiteral("VorlaDeck Settings"));
            QObject::connect(settings, &PreferencesView::appearanceChanged, &windows,
                             [&windows](AppAppearance appearance) { windows.updateAppearance(appearance); });
        }
        windows.updateAppearance(readAppearanceSetting());
        settings->show();
        settings->raise();
        settings->activateWindow();
    };
    VorlaCommands commands(store, windows, window, operatorView->transportView()->goLiveAction(), showSettings);

    window.show();
    windows.updateAppearance(readAppearanceSetting());
    return app.exec();
}
