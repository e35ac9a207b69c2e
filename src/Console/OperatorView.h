#pragma once

#include <QPointer>
#include <QWidget>

class DesignCanvasView;
class InspectorView;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class RundownView;
class StartPanelView;
class TransportView;
class WindowCoordinator;
class WorkspaceStore;

// The operator's console: project bar, rundown | canvas | inspector, the transport bar,
// the start panel sheet and the error alert.
class OperatorView : public QWidget
{
    Q_OBJECT

public:
    OperatorView(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent = nullptr);

    // The narrowest the panel row can be: both side panels and the canvas at its minimum, side by side.
    static int minimumPanelRowWidth();

    TransportView* transportView() const { return m_transport; }
    // The sheet and the alert are built when first shown or asked for: a new window shows neither.
    QDialog* startPanelSheet();
    QMessageBox* errorAlert();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeProjectBar();
    void refresh();
    void refreshPresentation();
    void applyTheme();

    WorkspaceStore& m_store;
    WindowCoordinator& m_windows;

    QWidget* m_projectBar = nullptr;
    QLabel* m_icon = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_editedLabel = nullptr;
    QLabel* m_fileLabel = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_badge = nullptr;

    RundownView* m_rundown = nullptr;
    DesignCanvasView* m_canvas = nullptr;
    InspectorView* m_inspector = nullptr;
    TransportView* m_transport = nullptr;
    QFrame* m_rundownLine = nullptr;
    QFrame* m_inspectorLine = nullptr;

    QDialog* m_startSheet = nullptr;
    QMessageBox* m_alert = nullptr;
};
