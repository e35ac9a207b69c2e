#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QAbstractButton;
class QVBoxLayout;
class WorkspaceStore;

// The sheet to start work from: the starter projects, a file from the open panel and the recent files.
// Every action closes it through the store's start-panel flag.
class StartPanelView : public QWidget
{
    Q_OBJECT

public:
    explicit StartPanelView(WorkspaceStore& store, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* makeStartButton(const QString& title, const QString& symbol, const QString& name);
    void dismiss();
    void refresh();
    void rebuildRecentRows();
    void placeColumns();
    void applyTheme();

    WorkspaceStore& m_store;

    QWidget* m_leftColumn = nullptr;
    QWidget* m_rightColumn = nullptr;
    QLabel* m_appTitle = nullptr;
    QLabel* m_projectsHeading = nullptr;
    QLabel* m_recentHeading = nullptr;
    QLabel* m_emptyNote = nullptr;
    QList<QAbstractButton*> m_startButtons;
    QVBoxLayout* m_recentRows = nullptr;
    QList<QAbstractButton*> m_recentButtons;
    QStringList m_shownPaths;
    QStringList m_shownNames;
};
