#pragma once

#include "Models/ProjectModels.h"

#include <QList>
#include <QWidget>

class QTimer;

class SlideRendererView;
class WorkspaceStore;

// The holding screen of logo mode: the name and a bar in gold on black, in fixed sizes.
class HoldingScreenView : public QWidget
{
    Q_OBJECT

public:
    explicit HoldingScreenView(QWidget* parent = nullptr);

    static QColor gold();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The audience output: the live slide letterboxed in black, black in blackout, the holding screen in logo mode.
class DisplayOutputView : public QWidget
{
    Q_OBJECT

public:
    explicit DisplayOutputView(WorkspaceStore& store, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void prepareUpcomingSlides();

    WorkspaceStore& m_store;
    // The room must not wait for a slide to be composed: the queued and the next slide are composed
    // at the Display's size (and at the size of every other shown renderer) shortly after they change,
    // and going live then copies a finished frame.
    QTimer* m_prepareTimer = nullptr;
    SlideRendererView* m_renderer = nullptr;
    HoldingScreenView* m_holdingScreen = nullptr;
};
