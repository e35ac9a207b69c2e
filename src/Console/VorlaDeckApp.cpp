/*
 * Builds the store on a blank project, then parents its panels.
 */
#include "Console/VorlaDeckApp.h"

#include "Services/ProjectTemplates.h"

VorlaDeckApp::VorlaDeckApp()
    : store(ProjectTemplates::newBlankProject(), panels), window(store, windows)
{
    panels.setParentWindow(&window);
}
