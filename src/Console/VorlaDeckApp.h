#pragma once

#include "Console/MainWindow.h"
#include "Output/WindowCoordinator.h"
#include "Platform/QtFilePanels.h"
#include "State/WorkspaceStore.h"

// What the application holds for the whole run: one store on a fresh blank project, one window
// coordinator and the operator window over both, not yet shown. main() and the benchmarks build the
// same thing from here. Needs a QApplication and prepareApplication() first.
class VorlaDeckApp
{
public:
    VorlaDeckApp();

    QtFilePanels panels;
    WorkspaceStore store;
    WindowCoordinator windows;
    MainWindow window;
};
