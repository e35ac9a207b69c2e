#pragma once

#include <QWidget>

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

    WorkspaceStore& m_store;
    SlideRendererView* m_renderer = nullptr;
    HoldingScreenView* m_holdingScreen = nullptr;
};
