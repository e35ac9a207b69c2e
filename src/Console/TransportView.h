/*
 * Declares the bar that shows the queued and live slides and sends the operator's commands to the
 * store and the window coordinator. refresh is the common way back: it reads both objects and
 * passes the result to refreshPreview and tintButton, so the widgets mirror outside state and hold
 * none of the show's own.
 */
#pragma once

#include "Models/ProjectModels.h"

#include <QColor>
#include <QWidget>
#include <optional>

class ElidedLineLabel;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class SlideRendererView;
class WindowCoordinator;
class WorkspaceStore;

// The live-control strip under the panels: queued and live previews, the show buttons and the output switches.
class TransportView : public QWidget
{
    Q_OBJECT

public:
    TransportView(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent = nullptr);

    // The one "Go Live" action carrying Space; the menus insert this same action.
    QAction* goLiveAction() const { return m_goLiveAction; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The parts of one preview that change after construction. makePreview fills them in, and they
    // stay null until then.
    struct Preview
    {
        QLabel* heading = nullptr;
        ElidedLineLabel* slideTitle = nullptr;
        SlideRendererView* renderer = nullptr;
        QWidget* outline = nullptr;
    };

    QWidget* makePreview(const QString& title, const QString& name, Preview& preview);
    QPushButton* makeButton(const QString& title, const QString& symbol, const QString& name);
    void refresh();
    void refreshPreview(Preview& preview, const std::optional<Slide>& slide, const QColor& color);
    // An empty tint selects the desktop's prominent colour.
    void tintButton(QPushButton* button, const std::optional<QColor>& tint);

    // Both are held by reference and used by later clicks and refreshes, so they must outlive the
    // bar.
    WorkspaceStore& m_store;
    WindowCoordinator& m_windows;

    QAction* m_goLiveAction = nullptr;
    Preview m_queued;
    Preview m_live;
    // Placed by the layout, whereas m_topLine is positioned by hand in resizeEvent.
    QFrame* m_divider = nullptr;
    QFrame* m_topLine = nullptr;

    QPushButton* m_previousButton = nullptr;
    QPushButton* m_goLiveButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_queuePreviousButton = nullptr;
    QPushButton* m_queueNextButton = nullptr;
    QPushButton* m_blackoutButton = nullptr;
    QPushButton* m_logoButton = nullptr;
    QPushButton* m_displayButton = nullptr;
    QPushButton* m_monitorButton = nullptr;
};
