#pragma once

#include "Models/ProjectModels.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

class CanvasEditingOverlay;
class QLabel;
class QPushButton;
class SlideRendererView;
class WorkspaceStore;

// The middle column of the operator window: a header naming the selected slide with three
// add-layer buttons, and the canvas area where the slide is drawn and edited in place.
class DesignCanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit DesignCanvasView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The slide's rectangle in a container: the renderer's fit inside a 24-point margin.
    static QRectF fittedRect(const QSizeF& container, double aspectRatio);

    // The canvas area's pieces, for the operator window's tests and screenshots.
    SlideRendererView* renderer() const { return m_renderer; }
    CanvasEditingOverlay* overlay() const { return m_overlay; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CanvasArea;

    void refresh();
    void layoutCanvas(const std::optional<Slide>& slide);

    WorkspaceStore& m_store;
    QWidget* m_header = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_captionLabel = nullptr;
    QPushButton* m_textButton = nullptr;
    QPushButton* m_lyricButton = nullptr;
    QPushButton* m_imageButton = nullptr;
    CanvasArea* m_canvasArea = nullptr;
    SlideRendererView* m_renderer = nullptr;
    CanvasEditingOverlay* m_overlay = nullptr;
    QWidget* m_emptyState = nullptr;
};
