#include "Console/RundownView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Console/SectionCardView.h"
#include "Console/SongImportSheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

RundownView::RundownView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(u"rundownView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(u"rundownList"_s);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(10, 10, 10, 10);
    m_listLayout->setSpacing(8);
    m_listLayout->addStretch(1);
    m_scrollArea->setWidget(m_listContent);
    layout->addWidget(m_scrollArea, 1);

    layout->addWidget(makeFooter());

    m_sheet = new SongImportSheet(m_store, this);

    connect(&m_store, &WorkspaceStore::changed, this, &RundownView::refresh);
    refresh();
}

QString RundownView::iconName(ServiceItemType type)
{
    switch (type) {
    case ServiceItemType::welcome: return u"hand.wave"_s;
    case ServiceItemType::song: return u"music.note"_s;
    case ServiceItemType::scripture: return u"text.book.closed"_s;
    case ServiceItemType::message: return u"mic"_s;
    case ServiceItemType::announcement: return u"megaphone"_s;
    case ServiceItemType::closing: return u"figure.walk.departure"_s;
    case ServiceItemType::custom: return u"square.stack.3d.up"_s;
    }
    return u"square.stack.3d.up"_s;
}

QList<SectionCardView*> RundownView::cards() const
{
    QList<SectionCardView*> shown;
    for (const QString& id : m_order)
        shown.append(m_cards.value(id));
    return shown;
}

QToolButton* RundownView::makeButton(const QString& symbol, const QString& tooltip, const QString& objectName,
                                     const QString& fallbackText, bool small)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(small ? QSize(13, 13) : QSize(16, 16));
    if (small)
        button->setFont(systemFont(11));
    setSymbol(button, symbol, fallbackText);
    button->setProperty("symbol", symbol);
    m_symbolButtons.append(button);
    return button;
}

QWidget* RundownView::makeHeader()
{
    auto* header = new PanelBar(Qt::BottomEdge, this);
    header->setObjectName(u"rundownHeader"_s);
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(8);

    auto* first = new QHBoxLayout;
    m_title = new QLabel(u"Rundown"_s, header);
    m_title->setFont(systemFont(13, QFont::DemiBold));
    first->addWidget(m_title);
    first->addStretch(1);
    QToolButton* addSection = makeButton(u"folder.badge.plus"_s, u"Add section"_s, u"addSectionButton"_s,
                                         u"+ Section"_s, false);
    connect(addSection, &QToolButton::clicked, this, [this] { m_store.addServiceItem(ServiceItemType::custom); });
    first->addWidget(addSection);
    QToolButton* pasteLyrics = makeButton(u"music.note.list"_s, u"Paste song lyrics"_s, u"pasteLyricsButton"_s,
                                          u"Lyrics"_s, false);
    connect(pasteLyrics, &QToolButton::clicked, this, [this] { m_store.setIsSongImportPresented(true); });
    first->addWidget(pasteLyrics);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    QToolButton* addSlide = makeButton(u"plus.rectangle.on.rectangle"_s, QString(), u"addSlideButton"_s,
                                       QString(), true);
    addSlide->setText(u"Slide"_s);
    addSlide->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(addSlide, &QToolButton::clicked, this, [this] { m_store.addSlide(); });
    second->addWidget(addSlide);
    QToolButton* duplicate = makeButton(u"plus.square.on.square"_s, u"Duplicate selected slide"_s,
                                        u"duplicateSlideButton"_s, u"Duplicate"_s, true);
    connect(duplicate, &QToolButton::clicked, this, [this] { m_store.duplicateSelectedSlide(); });
    second->addWidget(duplicate);
    QToolButton* remove = makeButton(u"trash"_s, u"Delete selected slide"_s, u"deleteSlideButton"_s, u"Delete"_s,
                                     true);
    connect(remove, &QToolButton::clicked, this, [this] { m_store.deleteSelectedSlide(); });
    second->addWidget(remove);
    rows->addLayout(second);
    rows->setAlignment(second, Qt::AlignHCenter);
    return header;
}

QWidget* RundownView::makeFooter()
{
    auto* footer = new PanelBar(Qt::TopEdge, this);
    footer->setObjectName(u"rundownFooter"_s);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    QToolButton* up = makeButton(u"arrow.up"_s, u"Move slide up"_s, u"moveSlideUpButton"_s, u"Up"_s, true);
    connect(up, &QToolButton::clicked, this, [this] { m_store.moveSelectedSlide(-1); });
    row->addWidget(up);
    QToolButton* down = makeButton(u"arrow.down"_s, u"Move slide down"_s, u"moveSlideDownButton"_s, u"Down"_s,
                                   true);
    connect(down, &QToolButton::clicked, this, [this] { m_store.moveSelectedSlide(1); });
    row->addWidget(down);
    row->addStretch(1);
    QToolButton* removeSection = makeButton(u"folder.badge.minus"_s, u"Delete selected section"_s,
                                            u"deleteSectionButton"_s, u"- Section"_s, true);
    connect(removeSection, &QToolButton::clicked, this, [this] { m_store.deleteSelectedServiceItem(); });
    row->addWidget(removeSection);
    return footer;
}

void RundownView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(m_title, theme.primaryText);
    if (m_buttonTint != theme.primaryText) {
        m_buttonTint = theme.primaryText;
        for (QToolButton* button : std::as_const(m_symbolButtons)) {
            const QIcon icon = tintedSymbolIcon(button->property("symbol").toString(), m_buttonTint,
                                                button->iconSize().width());
            if (!icon.isNull())
                button->setIcon(icon);
        }
    }

    QList<ServiceItem> items = m_store.project().serviceItems;
    std::stable_sort(items.begin(), items.end(),
                     [](const ServiceItem& a, const ServiceItem& b) { return a.orderIndex < b.orderIndex; });

    // Cards are kept by item id so that a title field being typed into survives every change.
    QStringList order;
    QHash<QString, SectionCardView*> kept;
    QHash<QString, int> occurrences;
    for (const ServiceItem& item : std::as_const(items)) {
        // Ids are not guaranteed unique; a repeated id still gets a card of its own.
        const int occurrence = occurrences[item.id]++;
        const QString key = occurrence == 0 ? item.id : item.id + u'\n' + QString::number(occurrence);
        SectionCardView* card = m_cards.take(key);
        if (!card)
            card = new SectionCardView(m_store, m_listContent);
        kept.insert(key, card);
        order.append(key);
        card->display(item, m_store.selectedServiceItemID() == item.id, theme);
    }
    for (SectionCardView* stale : std::as_const(m_cards)) {
        m_listLayout->removeWidget(stale);
        stale->hide();
        // The card may be inside one of its own handlers (a row's menu action).
        stale->deleteLater();
    }
    m_cards = kept;

    if (order != m_order) {
        for (const QString& id : std::as_const(order))
            m_listLayout->removeWidget(m_cards.value(id));
        for (qsizetype i = 0; i < order.size(); ++i) {
            SectionCardView* card = m_cards.value(order.at(i));
            m_listLayout->insertWidget(int(i), card);
            card->show();
        }
        m_order = order;
    }
}

void RundownView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).panelBackground);
}

void RundownView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QWidget::changeEvent(event);
}
