#pragma once

#include "Models/SlideDesignModels.h"
#include "Editor/InspectorView.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class WorkspaceStore;

// The inspector's last block: the selected layer's name, frame, opacity, visibility and lock, and
// its text or shape style. Every control writes one updateSelectedElement() call.
class SelectedLayerBlock : public InspectorBlock
{
    Q_OBJECT

public:
    explicit SelectedLayerBlock(WorkspaceStore& store, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class FrameField { x, y, width, height };

    QWidget* frameControls();
    QWidget* numericField(const QString& label, FrameField field);
    QWidget* textControls();
    QToolButton* alignmentButton(TextAlignmentValue alignment, const QString& icon, const QString& objectName,
                                 const QString& fallbackText);
    QWidget* shapeControls();
    QWidget* stepper(const QString& objectName, QLabel*& label, const std::function<void(double)>& step);
    QSlider* slider(const QString& objectName, int minimum, int maximum, double scale,
                    const std::function<void(SlideElement&, double)>& write);

    void refresh();
    void commitFrameField(FrameField field);
    std::optional<std::pair<QString, QString>> selectedLayer() const;
    void editText(const std::function<void(TextElementProperties&)>& change);
    void editShape(const std::function<void(ShapeProperties&)>& change);

    WorkspaceStore& m_store;
    QLabel* m_hint = nullptr;
    QWidget* m_controls = nullptr;

    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_frameFields[4] = {};
    // The slide and layer that a number being typed into a frame field belongs to: it is written
    // there or, once the selection has moved on, dropped.
    std::optional<std::pair<QString, QString>> m_frameTarget;
    QSlider* m_opacitySlider = nullptr;
    QCheckBox* m_visibleToggle = nullptr;
    QCheckBox* m_lockedToggle = nullptr;

    QWidget* m_textGroup = nullptr;
    InspectorTextEditor* m_textEditor = nullptr;
    QComboBox* m_fontPicker = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QComboBox* m_weightPicker = nullptr;
    ColorWell* m_textColorWell = nullptr;
    QList<QToolButton*> m_alignmentButtons;
    QSlider* m_lineHeightSlider = nullptr;
    QSlider* m_trackingSlider = nullptr;
    QCheckBox* m_uppercaseToggle = nullptr;
    QCheckBox* m_shadowToggle = nullptr;

    QWidget* m_shapeGroup = nullptr;
    QComboBox* m_shapeKindPicker = nullptr;
    ColorWell* m_fillWell = nullptr;
    QLabel* m_radiusLabel = nullptr;
};
