// The application entry: one store and one window coordinator for the whole run.

#include "Console/VorlaDeckApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication();

    VorlaDeckApp application;
    application.window.show();
    // A file manager's "Open with" passes the project file; the window is up first, so an error shows over it.
    openStartArguments(application.store, QCoreApplication::arguments().mid(1));
    return app.exec();
}
