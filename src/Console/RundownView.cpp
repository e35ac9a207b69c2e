#include "Console/RundownView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Console/SectionCardView.h"
#include "Console/SongImportSheet.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The height the card's layout asks for at a width; a card without rows has no height-for-width.
int cardHeight(const QWidget* card, int width)
{
    const int forWidth = card->heightForWidth(width);
    return forWidth >= 0 ? forWidth : card->sizeHint().height();
}

} // namespace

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
    // The list sizes its content itself: the cards are placed by hand, not by a layout.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_scrollArea->setWidget(m_listContent);
    m_scrollArea->viewport()->installEventFilter(this);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &RundownView::placeCards);
    layout->addWidget(m_scrollArea, 1);

    layout->addWidget(makeFooter());

    // The song-import sheet is built when first asked for or presented: a new window shows none.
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
    for (const Entry& entry : m_entries) {
        if (entry.card)
            shown.append(entry.card);
    }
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

SongImportSheet* RundownView::songImportSheet()
{
    if (!m_sheet)
        m_sheet = new SongImportSheet(m_store, this);
    return m_sheet;
}

void RundownView::refresh()
{
    // Once built, the sheet follows the store itself.
    if (!m_sheet && m_store.isSongImportPresented())
        songImportSheet();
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

    // A change that left the sections and the selected one alone (a slide step, a selection)
    // only updates the cards that are built.
    const QList<ServiceItem>& current = m_store.project().serviceItems;
    if (current.constData() == m_shownItems.constData() && current.size() == m_shownItems.size()
        && m_store.selectedServiceItemID() == m_selectedItemID) {
        placeCards();
        return;
    }
    m_shownItems = current;
    m_selectedItemID = m_store.selectedServiceItemID();

    const auto byOrder = [](const ServiceItem& a, const ServiceItem& b) { return a.orderIndex < b.orderIndex; };
    QList<ServiceItem> items = current;
    if (!std::is_sorted(items.cbegin(), items.cend(), byOrder))
        std::stable_sort(items.begin(), items.end(), byOrder);

    // Entries are kept by item id so that a card whose title is being typed into survives every change.
    const std::optional<QString>& selectedItemID = m_store.selectedServiceItemID();
    QList<Entry> entries;
    entries.reserve(items.size());
    QHash<QString, qsizetype> oldIndex;
    QList<bool> taken(m_entries.size(), false);
    QHash<QString, int> occurrences;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ServiceItem& item = items.at(i);
        // Ids are not guaranteed unique; a repeated id still gets a card of its own.
        const int occurrence = occurrences[item.id]++;
        const QString key = occurrence == 0 ? item.id : item.id + u'\n' + QString::number(occurrence);
        qsizetype from = -1;
        if (i < m_entries.size() && !taken.at(i) && m_entries.at(i).key == key) {
            from = i;
        } else {
            if (oldIndex.isEmpty()) {
                for (qsizetype j = 0; j < m_entries.size(); ++j)
                    oldIndex.insert(m_entries.at(j).key, j);
            }
            from = oldIndex.value(key, -1);
            if (from >= 0 && taken.at(from))
                from = -1;
        }
        Entry entry;
        if (from >= 0) {
            taken[from] = true;
            entry = m_entries.at(from);
        }
        const bool selected = selectedItemID == item.id;
        if (from < 0 || !(entry.item == item) || entry.selected != selected)
            entry.heightWidth = -1;
        entry.key = key;
        entry.item = item;
        entry.selected = selected;
        entries.append(std::move(entry));
    }
    for (qsizetype j = 0; j < m_entries.size(); ++j) {
        SectionCardView* stale = m_entries.at(j).card;
        if (!taken.at(j) && stale) {
            // The card may be inside one of its own handlers (a row's menu action), so it is only hidden.
            stale->hide();
            m_spareCards.append(stale);
        }
    }
    m_entries = std::move(entries);
    placeCards();
}

void RundownView::placeCards()
{
    // Cards are measured as shown widgets; a hidden panel places them when it is shown.
    if (m_placing || !m_listContent->isVisible())
        return;
    const QScopedValueRollback<bool> placing(m_placing, true);

    // Resizing the content can move the scroll position or show the scroll bar under the pass;
    // the cards are then placed again for the view as it now stands.
    for (int pass = 0; pass < 3; ++pass) {
        const QScrollBar* bar = m_scrollArea->verticalScrollBar();
        const QSize view = m_scrollArea->viewport()->size();
        const int value = bar->value();
        placeCardsOnce();
        if (bar->value() == value && m_scrollArea->viewport()->size() == view)
            break;
    }
}

void RundownView::placeCardsOnce()
{
    const int width = m_scrollArea->viewport()->width();
    const int cardWidth = std::max(0, width - 20);
    // Only the estimates of unbuilt cards need the measured lines; an empty show (a new window) has none.
    if (!m_entries.isEmpty())
        measureLines(cardWidth);
    const VorlaTheme& theme = VorlaTheme::current(this);
    const int viewTop = m_scrollArea->verticalScrollBar()->value();
    const int viewHeight = m_scrollArea->viewport()->height();
    // Cards a little outside the view are built as well, so a short scroll shows finished cards.
    const int reachTop = viewTop - viewHeight / 2;
    const int reachBottom = viewTop + viewHeight + viewHeight / 2;

    // One pass from the top: a card built here replaces its estimated height with its real one
    // before the cards below it are placed.
    int y = 10;
    for (Entry& entry : m_entries) {
        entry.top = y;
        if (entry.heightWidth != cardWidth) {
            entry.height = estimatedHeight(entry.item, entry.selected);
            entry.heightWidth = cardWidth;
        }
        const bool editing = entry.card && entry.card->titleField()->hasFocus();
        const bool wanted = editing || (y + entry.height > reachTop && y < reachBottom);
        if (wanted && !entry.card) {
            if (m_spareCards.isEmpty()) {
                entry.card = new SectionCardView(m_store, m_listContent);
            } else {
                entry.card = m_spareCards.takeLast();
            }
        } else if (!wanted && entry.card) {
            entry.card->hide();
            m_spareCards.append(entry.card);
            entry.card = nullptr;
        }
        if (entry.card) {
            // Shown before it is filled, so that the rows it adds count in its height at once.
            entry.card->show();
            entry.card->display(entry.item, entry.selected, theme);
            entry.height = cardHeight(entry.card, cardWidth);
            entry.card->setGeometry(10, y, cardWidth, entry.height);
        }
        y += entry.height + 8;
    }
    const int total = m_entries.isEmpty() ? 20 : y - 8 + 10;
    // Spare cards beyond a few are let go; later, since one may be running its own menu action.
    while (m_spareCards.size() > 4)
        m_spareCards.takeFirst()->deleteLater();

    const QSize size(width, std::max(total, viewHeight));
    if (m_listContent->size() != size)
        m_listContent->resize(size);
}

int RundownView::estimatedHeight(const ServiceItem& item, bool selected)
{
    int height = selected ? m_lines.selectedHeader : m_lines.header;
    if (item.slides.isEmpty())
        return height;
    height += m_lines.rowLead;
    const QFontMetricsF metrics(m_lines.previewFont);
    for (const Slide& slide : item.slides) {
        int lines = 1;
        if (!slide.body.isEmpty()) {
            QString preview = slide.body;
            preview.replace(u'\n', u" / "_s);
            const auto known = m_lines.previewLines.constFind(preview);
            if (known != m_lines.previewLines.cend()) {
                lines = *known;
            } else {
                lines = metrics.horizontalAdvance(preview) <= m_lines.previewWidth ? 1 : 2;
                m_lines.previewLines.insert(preview, lines);
            }
        }
        height += lines == 1 ? m_lines.oneLineRow : m_lines.twoLineRow;
    }
    return height;
}

void RundownView::measureLines(int cardWidth)
{
    if (m_lines.cardWidth == cardWidth)
        return;
    m_lines = Lines();
    m_lines.cardWidth = cardWidth;
    // The row's text column: the card's and the row's margins, the number and the spacing beside it.
    m_lines.previewWidth = cardWidth - 16 - 12 - 20 - 8;

    // A card of the real widgets, measured empty, with one and two short slides and with a long one.
    auto* sample = new SectionCardView(m_store, m_listContent);
    sample->setGeometry(-2 * cardWidth - 100, 0, cardWidth, 100);
    sample->show();
    const VorlaTheme& theme = VorlaTheme::current(this);
    const auto heightOf = [&](const QStringList& bodies, bool selected) {
        ServiceItem item{u"measure"_s, u"Section"_s, ServiceItemType::custom, 0, std::nullopt, {}};
        for (const QString& body : bodies) {
            Slide slide;
            slide.id = u"measure-%1"_s.arg(item.slides.size());
            slide.title = u"Slide"_s;
            slide.body = body;
            slide.orderIndex = item.slides.size();
            item.slides.append(slide);
        }
        sample->display(item, selected, theme);
        return cardHeight(sample, cardWidth);
    };
    const QString longBody(400, u'x');
    m_lines.header = heightOf({}, false);
    m_lines.selectedHeader = heightOf({}, true);
    const int one = heightOf({u"x"_s}, false);
    const int two = heightOf({u"x"_s, u"x"_s}, false);
    const int longOne = heightOf({longBody}, false);
    m_lines.oneLineRow = two - one;
    m_lines.twoLineRow = m_lines.oneLineRow + longOne - one;
    m_lines.rowLead = one - m_lines.header - m_lines.oneLineRow;
    m_lines.previewFont = systemFont(11);
    delete sample;
}

void RundownView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeCards();
}

bool RundownView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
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
    // Another style or font gives the cards other heights: every estimate is taken again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        m_lines.cardWidth = -1;
        for (Entry& entry : m_entries)
            entry.heightWidth = -1;
        placeCards();
    }
    QWidget::changeEvent(event);
}
