// The application entry: one store and one window coordinator for the whole run.

#include "Console/VorlaDeckApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication();

    VorlaDeckApp application;
    application.window.show();
    return app.exec();
}
