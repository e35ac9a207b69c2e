#pragma once

#include "Theme/AppAppearance.h"

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;
class WorkspaceStore;

// Owns the Display and Stage output windows. Emits changed() after every operation.
class WindowCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit WindowCoordinator(QObject* parent = nullptr);
    ~WindowCoordinator() override;

    bool isDisplayWindowOpen() const { return m_isDisplayWindowOpen; }
    bool isStageWindowOpen() const { return m_isStageWindowOpen; }

    void openDisplayWindow(WorkspaceStore& store, AppAppearance appearance);
    void closeDisplayWindow();
    void openStageWindow(WorkspaceStore& store, AppAppearance appearance);
    void closeStageWindow();
    void toggleDisplayWindow(WorkspaceStore& store, AppAppearance appearance);
    void toggleStageWindow(WorkspaceStore& store, AppAppearance appearance);
    void updateAppearance(AppAppearance appearance);

    // The open windows, for tests; null when closed.
    QWidget* displayWindow() const { return m_displayWindow; }
    QWidget* stageWindow() const { return m_stageWindow; }

signals:
    void changed();

protected:
    // Notices an output window being closed by hand.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forgetWindow(QObject* window);

    QPointer<QWidget> m_displayWindow;
    QPointer<QWidget> m_stageWindow;
    bool m_isDisplayWindowOpen = false;
    bool m_isStageWindowOpen = false;
};
