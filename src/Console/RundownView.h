#pragma once

#include "Models/ProjectModels.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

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
// Only the cards in and near the view exist as widgets; the others are heights in a list, so a
// long show opens, edits and scrolls at the cost of what is on screen.
class RundownView : public QWidget
{
    Q_OBJECT

public:
    explicit RundownView(WorkspaceStore& store, QWidget* parent = nullptr);

    // The system symbol of a section type.
    static QString iconName(ServiceItemType type);

    // Built on the first call.
    SongImportSheet* songImportSheet();
    // The cards built at the moment (those in and near the view), in the order shown.
    QList<SectionCardView*> cards() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* makeButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                            const QString& fallbackText, bool small);
    QWidget* makeHeader();
    QWidget* makeFooter();
    void refresh();
    void placeCards();
    void placeCardsOnce();
    int estimatedHeight(const ServiceItem& item, bool selected);
    void measureLines(int cardWidth);

    // One section of the list: where it sits and how tall it is, whether or not its card exists.
    struct Entry
    {
        QString key;
        ServiceItem item;
        bool selected = false;
        // The height at the card width it was taken at: estimated, or exact while the card is built.
        int height = 0;
        int heightWidth = -1;
        int top = 0;
        SectionCardView* card = nullptr;
    };

    // Heights of a card's parts, taken once per card width from a card of the real widgets.
    struct Lines
    {
        int cardWidth = -1;
        int previewWidth = 0;
        int header = 0;
        int selectedHeader = 0;
        int rowLead = 0;
        int oneLineRow = 0;
        int twoLineRow = 0;
        QFont previewFont;
        QHash<QString, int> previewLines;
    };

    WorkspaceStore& m_store;
    QLabel* m_title = nullptr;
    QList<QToolButton*> m_symbolButtons;
    QColor m_buttonTint;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_listContent = nullptr;
    QList<Entry> m_entries;
    QList<SectionCardView*> m_spareCards;
    // The sections and the selected one the entries were last made from.
    QList<ServiceItem> m_shownItems;
    std::optional<QString> m_selectedItemID;
    Lines m_lines;
    bool m_placing = false;
    SongImportSheet* m_sheet = nullptr;
};
