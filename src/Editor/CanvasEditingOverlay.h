#pragma once

#include "Models/ProjectModels.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

class CanvasTextLayerEditor;
class QMouseEvent;
class WorkspaceStore;

// Lies over the canvas area and gives every unlocked layer of the selected slide a hit area on
// its frame: click to select, double click to edit text in place, drag to move (centre snap
// with guides) and the bottom-right handle to resize. Every frame change goes through the store.
class CanvasEditingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasEditingOverlay(WorkspaceStore& store, QWidget* parent = nullptr);

    // The selected slide (none when there is none), the slide's rectangle in this widget and
    // the scale in points per canvas unit; called by the canvas on every refresh.
    void setContent(const std::optional<Slide>& slide, const QRectF& slideRect, double scale);

    const std::optional<QString>& editingElementID() const { return m_editingElementID; }
    bool showVerticalCenterGuide() const { return m_showVerticalCenterGuide; }
    bool showHorizontalCenterGuide() const { return m_showHorizontalCenterGuide; }
    // The open inline editor, or null.
    CanvasTextLayerEditor* textEditor() const { return m_editor; }

signals:
    // The inline editor opened (the editor) or closed (null): while it is open it keeps the keyboard.
    void inlineEditorChanged(QWidget* editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Gesture { none, move, resize };
    struct Hit
    {
        qsizetype index = -1; // into m_hitLayers
        bool onHandle = false;
    };

    QRectF hitAreaRect(const SlideElement& element) const;
    QRectF handleRect(const SlideElement& element) const;
    std::optional<Hit> hitTest(const QPointF& point) const;
    const SlideElement* hitLayer(qsizetype index) const;
    const SlideElement* selectedHitLayer() const;

    bool pressAt(const QPointF& point, Qt::MouseButton button);
    void moveTo(const QPointF& point);
    void releaseAt();
    // Ends a move or resize: no later pointer event writes, as when the button is released or the
    // layer is no longer on the slide shown.
    void endGesture();
    bool doubleClickAt(const QPointF& point, Qt::MouseButton button);

    void applyCenterSnap(CanvasFrame& frame, const CanvasSize& canvas);
    void setEditingElementID(const std::optional<QString>& id);
    void updateEditor();
    void writeEditedText(const QString& text);

    WorkspaceStore& m_store;
    std::optional<Slide> m_slide;
    QRectF m_slideRect;
    double m_scale = 0;
    // Unlocked layers in drawing order (stable by zIndex): later ones lie on top.
    QList<SlideElement> m_hitLayers;

    // Gesture and editing state of the column; lives as long as the canvas.
    std::optional<CanvasFrame> m_dragStartFrame;
    std::optional<CanvasFrame> m_resizeStartFrame;
    bool m_showVerticalCenterGuide = false;
    bool m_showHorizontalCenterGuide = false;
    std::optional<QString> m_editingElementID;
    // What the last paint showed, against which a change of content is judged.
    std::optional<QString> m_paintedSelection;
    std::optional<QString> m_paintedEditing;

    // The pointer gesture in progress: the pressed layer, where it was pressed and what it does.
    Gesture m_gesture = Gesture::none;
    std::optional<QString> m_pressedElementID;
    QPointF m_pressPoint;
    bool m_gestureStarted = false;
    bool m_pressWasDoubleClick = false;

    // The slide id seen by the last refresh, to end editing when the selected slide changes.
    std::optional<std::optional<QString>> m_lastSlideID;
    CanvasTextLayerEditor* m_editor = nullptr;
    QWidget* m_handle = nullptr;
};
