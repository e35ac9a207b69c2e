#pragma once

#include "Models/ProjectModels.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QLabel;
class SectionCardView;
class SongImportSheet;
class WorkspaceStore;

// The operator window's left column: the add and edit buttons, the section cards of the show
// in order, the move and delete buttons, and the song-import sheet. Every button calls one
// store operation; the sheet's two texts are the panel's only state of its own.
class RundownView : public QWidget
{
    Q_OBJECT

public:
    explicit RundownView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The system symbol of a section type.
    static QString iconName(ServiceItemType type);

    SongImportSheet* songImportSheet() const { return m_sheet; }
    // The cards in the order shown.
    QList<SectionCardView*> cards() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* makeButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                            const QString& fallbackText, bool small);
    QWidget* makeHeader();
    QWidget* makeFooter();
    void refresh();

    WorkspaceStore& m_store;
    QLabel* m_title = nullptr;
    QList<QToolButton*> m_symbolButtons;
    QColor m_buttonTint;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QHash<QString, SectionCardView*> m_cards;
    QStringList m_order;
    SongImportSheet* m_sheet = nullptr;
};
