// The application entry: one store and one window coordinator for the whole run.

#include "Platform/QtFilePanels.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication();

    QtFilePanels panels;
    WorkspaceStore store(ProjectTemplates::newBlankProject(), panels);
    WindowCoordinator windows;

    MainWindow window(store, windows);
    panels.setParentWindow(&window);
    window.show();
    return app.exec();
}
