#pragma once

#include "Models/ProjectModels.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class ClampedTextLabel;
class LineBoundary;
class StatusPill;
class WorkspaceStore;
struct VorlaTheme;

// One slide of a section in the rundown: number, title, live or queued marker and body preview.
// A click selects and queues the slide; the context menu sends it live, duplicates or deletes it.
class SlideRowView : public QWidget
{
    Q_OBJECT

public:
    explicit SlideRowView(WorkspaceStore& store, QWidget* parent = nullptr);

    void display(const Slide& slide, bool selected, bool queued, bool live, const VorlaTheme& theme);
    QString slideID() const { return m_slideID; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the row last showed; an unchanged row is left alone.
    struct Shown
    {
        QString id;
        qint64 orderIndex = 0;
        QString title;
        QString body;
        bool selected = false;
        bool queued = false;
        bool live = false;
        std::array<QColor, 4> colors;
        bool operator==(const Shown&) const = default;
    };

    WorkspaceStore& m_store;
    std::optional<Shown> m_shown;
    QString m_slideID;
    bool m_selected = false;
    bool m_pressed = false;
    QLabel* m_number;
    LineBoundary* m_titleLine;
    ClampedTextLabel* m_title;
    StatusPill* m_pill;
    ClampedTextLabel* m_preview;
};

// One service item of the rundown: type icon, editable title, reorder chevrons while the section
// is selected, and one row per slide. Cards are kept by item id and updated in place, so a title
// being typed is never rebuilt under the cursor.
class SectionCardView : public QWidget
{
    Q_OBJECT

public:
    explicit SectionCardView(WorkspaceStore& store, QWidget* parent = nullptr);

    void display(const ServiceItem& item, bool selected, const VorlaTheme& theme);
    QString itemID() const { return m_itemID; }
    QLineEdit* titleField() const { return m_titleField; }
    const QList<SlideRowView*>& rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the card last showed: its item, its selection and the selected, queued and live
    // slide ids where they name one of its slides. A card showing the same is left alone.
    struct Shown
    {
        ServiceItem item;
        bool selected = false;
        std::optional<QString> selectedSlideID;
        std::optional<QString> queuedSlideID;
        std::optional<QString> liveSlideID;
        std::array<QColor, 4> colors;
        bool operator==(const Shown&) const = default;
    };

    WorkspaceStore& m_store;
    std::optional<Shown> m_shown;
    QString m_itemID;
    bool m_selected = false;
    QString m_iconKey;
    QColor m_chevronTint;
    LineBoundary* m_header;
    QLabel* m_icon;
    QLineEdit* m_titleField;
    QToolButton* m_moveUpButton;
    QToolButton* m_moveDownButton;
    QVBoxLayout* m_rowsLayout;
    QList<SlideRowView*> m_rows;
};
