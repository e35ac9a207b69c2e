#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class OperatorView;
class PreferencesView;
class VorlaCommands;
class WindowCoordinator;
class WorkspaceStore;

// What every window of the run shares: the application's names, the font substitutes and the icon.
// Called once, after the QApplication exists and before the first window is built.
void prepareApplication();

// Opens the project file named at start (a path or a file: URL, as a file manager passes it) through the
// store's own open flow, so a file that cannot be opened shows its error; with no argument nothing changes.
void openStartArguments(WorkspaceStore& store, const QStringList& arguments);

// The operator window as the application shows it: the console, its menus and the settings window,
// which is made on first use and knows nothing of the store.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent = nullptr);
    ~MainWindow() override;

    OperatorView* operatorView() const { return m_operatorView; }
    VorlaCommands& commands() const { return *m_commands; }
    // The settings window while it is open; null before its first use and after it was closed.
    PreferencesView* settingsWindow() const;

    void showSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    WindowCoordinator& m_windows;
    OperatorView* m_operatorView = nullptr;
    std::unique_ptr<VorlaCommands> m_commands;
    QPointer<PreferencesView> m_settings;
    bool m_hasAppeared = false;
};
