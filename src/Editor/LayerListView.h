#pragma once

#include "Models/SlideDesignModels.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;
class WorkspaceStore;
class LayerRow;
class LayerRowStack;

// The layers of the selected slide, front layer first, with their add, visibility, lock and
// stacking controls. Keeps no state: every store change re-reads the selected slide.
class LayerListView : public QWidget
{
    Q_OBJECT

public:
    explicit LayerListView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The system symbol of a layer kind.
    static QString iconName(SlideElementKind kind);

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* layerButton(const QString& tooltip, const QString& icon, const QString& objectName,
                             const QString& fallbackText);
    void refresh();

    WorkspaceStore& m_store;
    QLabel* m_title = nullptr;
    LayerRowStack* m_rowStack = nullptr;
    QList<LayerRow*> m_rows;
    QList<QToolButton*> m_symbolButtons;
};
