#include "Console/SectionCardView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Console/RundownView.h"

#include <QAction>
#include <QFocusEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A section's title, edited in place on its card.
class TitleField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Out of editing, a title too long for the card shows its beginning.
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        setCursorPosition(0);
    }
};

void setFontIfChanged(QWidget* widget, const QFont& font)
{
    if (widget->font() != font)
        widget->setFont(font);
}

// The theme colours a card or row sets on its widgets; the painted ones are read at paint time.
std::array<QColor, 4> shownColors(const VorlaTheme& theme)
{
    return {theme.accent, theme.primaryText, theme.mutedText, theme.live};
}

// The id when one of the item's slides has it, so that a change elsewhere in the show leaves it alone.
std::optional<QString> idWithin(const ServiceItem& item, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    for (const Slide& slide : item.slides) {
        if (slide.id == *id)
            return id;
    }
    return std::nullopt;
}

QString bodyPreview(const QString& body)
{
    QString preview = body;
    return preview.replace(u'\n', u" / "_s);
}

} // namespace

// Text cut after a number of lines, the last shown line ending in an ellipsis when text remains.
class ClampedTextLabel : public QLabel
{
public:
    ClampedTextLabel(int maxLines, QWidget* parent)
        : QLabel(parent)
        , m_maxLines(maxLines)
    {
        setTextFormat(Qt::PlainText);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(maxLines > 1);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override { return lineCount(width) * fontMetrics().lineSpacing(); }
    QSize sizeHint() const override
    {
        // A list relayout asks every row again; the text is measured once per text and font.
        const QString shownText = text();
        if (shownText != m_hintText || font() != m_hintFont || !m_hintWidth) {
            m_hintText = shownText;
            m_hintFont = font();
            m_hintWidth = fontMetrics().horizontalAdvance(shownText) + 1;
        }
        return {*m_hintWidth, heightForWidth(*m_hintWidth)};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QList<QTextLine> lines = layOut(width());
        const QFontMetrics metrics = fontMetrics();
        const QString shownText = text();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QTextLine& line = lines.at(i);
            const bool last = i == lines.size() - 1;
            QString shown = shownText.mid(line.textStart(), last ? -1 : line.textLength());
            if (last)
                shown = metrics.elidedText(shown, Qt::ElideRight, width());
            painter.drawText(QPointF(0, i * metrics.lineSpacing() + metrics.ascent()), shown);
        }
    }

private:
    int lineCount(int width) const
    {
        // Layouts ask at several widths (the minimum and the actual one), each kept until the text changes.
        const QString shownText = text();
        if (shownText != m_countText || font() != m_countFont) {
            m_countText = shownText;
            m_countFont = font();
            m_counts.clear();
        }
        const auto known = m_counts.constFind(width);
        if (known != m_counts.cend())
            return *known;
        const int count = std::max<int>(1, int(layOut(width).size()));
        m_counts.insert(width, count);
        return count;
    }

    QList<QTextLine> layOut(int width) const
    {
        m_layout.clearLayout();
        m_layout.setText(text());
        m_layout.setFont(font());
        QTextOption option;
        option.setWrapMode(m_maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        m_layout.setTextOption(option);
        QList<QTextLine> lines;
        m_layout.beginLayout();
        while (lines.size() < m_maxLines) {
            QTextLine line = m_layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1, width));
            lines.append(line);
        }
        m_layout.endLayout();
        return lines;
    }

    int m_maxLines;
    mutable QTextLayout m_layout;
    mutable QString m_hintText;
    mutable QFont m_hintFont;
    mutable std::optional<int> m_hintWidth;
    mutable QString m_countText;
    mutable QFont m_countFont;
    mutable QHash<int, int> m_counts;
};

// A small marker with white bold text on a coloured rounded plate.
class StatusPill : public QLabel
{
public:
    explicit StatusPill(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(systemFont(9, QFont::Bold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setMarker(const QString& text, const QColor& color)
    {
        setTextIfChanged(this, text);
        if (color != m_color) {
            m_color = color;
            update();
        }
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return {metrics.horizontalAdvance(text()) + 10, metrics.height() + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(plate, m_color);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_color;
};

// A line of widgets laid out on its own: a change inside it that keeps the line's height (a bolder
// title, a marker or the chevrons shown or hidden) places its widgets again without asking the whole
// list, card by card, for its height. The panel's width is set from outside, so the line reports
// heights only and takes the width it is given.
class LineBoundary : public QWidget
{
public:
    LineBoundary(int spacing, QWidget* parent)
        : QWidget(parent)
        , m_line(new QHBoxLayout)
    {
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(spacing);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    ~LineBoundary() override { delete m_line; }

    QHBoxLayout* line() const { return m_line; }

    // Called once the line's widgets show their new content.
    void settle()
    {
        m_line->invalidate();
        const int hint = m_line->sizeHint().height();
        const int minimum = m_line->minimumSize().height();
        m_line->setGeometry(rect());
        if (hint != m_hintHeight || minimum != m_minimumHeight) {
            m_hintHeight = hint;
            m_minimumHeight = minimum;
            updateGeometry();
        }
    }

    QSize sizeHint() const override { return {0, m_hintHeight}; }
    QSize minimumSizeHint() const override { return {0, m_minimumHeight}; }

protected:
    bool event(QEvent* event) override
    {
        // The line's widgets changed their size hints (a font or style change from outside).
        if (event->type() == QEvent::LayoutRequest) {
            settle();
            return true;
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent*) override { m_line->setGeometry(rect()); }

private:
    QHBoxLayout* m_line;
    int m_hintHeight = 0;
    int m_minimumHeight = 0;
};

// ---- Slide row ----

SlideRowView::SlideRowView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_number(new QLabel(this))
    , m_titleLine(new LineBoundary(5, this))
    , m_title(new ClampedTextLabel(1, m_titleLine))
    , m_pill(new StatusPill(m_titleLine))
    , m_preview(new ClampedTextLabel(2, this))
{
    setObjectName(u"slideRow"_s);
    // Clicking a row takes the focus out of a section title, so the show's keys work again.
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 7, 6, 7);
    layout->setSpacing(8);

    m_number->setFont(monospacedFont(10, QFont::Bold));
    m_number->setFixedWidth(20);
    m_number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_number->setObjectName(u"slideNumber"_s);
    layout->addWidget(m_number, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title->setObjectName(u"slideTitle"_s);
    m_titleLine->line()->addWidget(m_title);
    m_pill->setObjectName(u"slideMarker"_s);
    m_titleLine->line()->addWidget(m_pill);
    m_titleLine->line()->addStretch(1);
    m_titleLine->settle();
    texts->addWidget(m_titleLine);
    m_preview->setObjectName(u"slidePreview"_s);
    m_preview->setFont(systemFont(11));
    texts->addWidget(m_preview);
    layout->addLayout(texts, 1);

    // The menu acts on this row's slide, whatever is selected at the time.
    auto* goLive = new QAction(u"Go Live"_s, this);
    goLive->setObjectName(u"goLiveAction"_s);
    connect(goLive, &QAction::triggered, this, [this] {
        const QString id = m_slideID;
        m_store.queueSlide(id);
        m_store.goLive();
    });
    auto* duplicate = new QAction(u"Duplicate"_s, this);
    duplicate->setObjectName(u"duplicateAction"_s);
    connect(duplicate, &QAction::triggered, this, [this] {
        const QString id = m_slideID;
        m_store.selectSlide(id, true);
        m_store.duplicateSelectedSlide();
    });
    auto* remove = new QAction(u"Delete"_s, this);
    remove->setObjectName(u"deleteAction"_s);
    connect(remove, &QAction::triggered, this, [this] {
        const QString id = m_slideID;
        m_store.selectSlide(id, true);
        m_store.deleteSelectedSlide();
    });
    addActions({goLive, duplicate, remove});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SlideRowView::display(const Slide& slide, bool selected, bool queued, bool live, const VorlaTheme& theme)
{
    Shown shown{slide.id, slide.orderIndex, slide.title, slide.body, selected, queued, live, shownColors(theme)};
    if (shown == m_shown)
        return;
    m_shown = std::move(shown);
    m_slideID = slide.id;
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }

    setTextIfChanged(m_number, QString::number(slide.orderIndex + 1));
    setForegroundColor(m_number, theme.mutedText);

    setTextIfChanged(m_title, slide.title.isEmpty() ? u"Untitled"_s : slide.title);
    setFontIfChanged(m_title, systemFont(12, selected ? QFont::DemiBold : QFont::Normal));
    setForegroundColor(m_title, theme.primaryText);

    if (live)
        m_pill->setMarker(u"LIVE"_s, theme.live);
    else if (queued)
        m_pill->setMarker(u"Q"_s, theme.accent);
    m_pill->setVisible(live || queued);
    m_titleLine->settle();

    setTextIfChanged(m_preview, bodyPreview(slide.body));
    setForegroundColor(m_preview, theme.mutedText);
}

void SlideRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SlideRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and release on the row, as with a button.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint())) {
            const QString id = m_slideID;
            m_store.selectSlide(id, true);
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SlideRowView::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QColor fill = theme.controlBackground;
    if (!m_selected)
        fill.setAlphaF(fill.alphaF() * 0.35f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(plate, m_selected ? theme.selection : fill);
}

// ---- Section card ----

SectionCardView::SectionCardView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_header(new LineBoundary(7, this))
    , m_icon(new QLabel(m_header))
    , m_titleField(new TitleField(m_header))
    , m_moveUpButton(new QToolButton(m_header))
    , m_moveDownButton(new QToolButton(m_header))
    , m_rowsLayout(new QVBoxLayout)
{
    setObjectName(u"sectionCard"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    QHBoxLayout* header = m_header->line();
    m_icon->setFixedWidth(18);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setObjectName(u"sectionIcon"_s);
    header->addWidget(m_icon);

    m_titleField->setObjectName(u"sectionTitleField"_s);
    m_titleField->setPlaceholderText(u"Section"_s);
    m_titleField->setFrame(false);
    m_titleField->setFont(systemFont(12, QFont::DemiBold));
    m_titleField->setTextMargins(0, 0, 0, 0);
    // Reached by clicking only: keyboard focus landing here would swallow the show's bare-key controls.
    m_titleField->setFocusPolicy(Qt::ClickFocus);
    m_titleField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->addWidget(m_titleField, 1);
    // textEdited fires for the operator's changes only, never for the refresh's own setText.
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString id = m_itemID;
        m_store.updateServiceItem(id, [text](ServiceItem& item) { item.title = text; });
    });

    const auto setUpChevron = [header](QToolButton* button, const QString& symbol, const QString& tooltip,
                                       const QString& objectName, const QString& fallback) {
        button->setObjectName(objectName);
        button->setProperty("symbol", symbol);
        button->setAutoRaise(true);
        button->setIconSize(QSize(12, 12));
        button->setToolTip(tooltip);
        button->setFocusPolicy(Qt::NoFocus);
        setSymbol(button, symbol, fallback);
        button->setVisible(false);
        header->addWidget(button);
    };
    setUpChevron(m_moveUpButton, u"chevron.up"_s, u"Move section up"_s, u"moveSectionUpButton"_s, u"\u2303"_s);
    setUpChevron(m_moveDownButton, u"chevron.down"_s, u"Move section down"_s, u"moveSectionDownButton"_s,
                 u"\u2304"_s);
    connect(m_moveUpButton, &QToolButton::clicked, this, [this] { m_store.moveSelectedServiceItem(-1); });
    connect(m_moveDownButton, &QToolButton::clicked, this, [this] { m_store.moveSelectedServiceItem(1); });
    m_header->settle();
    layout->addWidget(m_header);

    m_rowsLayout->setSpacing(6);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rowsLayout);
}

void SectionCardView::display(const ServiceItem& item, bool selected, const VorlaTheme& theme)
{
    // The title field is compared too: an edit the store applied to another item of the same id
    // leaves this card's item unchanged but its field must still show the item's title.
    Shown shown{item, selected, idWithin(item, m_store.selectedSlideID()), idWithin(item, m_store.queuedSlideID()),
                idWithin(item, m_store.liveSlideID()), shownColors(theme)};
    if (shown == m_shown && m_titleField->text() == item.title)
        return;
    m_shown = std::move(shown);
    m_itemID = item.id;
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }

    const QString symbol = RundownView::iconName(item.type);
    const QString iconKey = symbol + theme.accent.name(QColor::HexArgb);
    if (iconKey != m_iconKey) {
        m_iconKey = iconKey;
        const QIcon icon = tintedSymbolIcon(symbol, theme.accent, 15);
        if (icon.isNull())
            m_icon->setText(title(item.type).left(1));
        else
            m_icon->setPixmap(icon.pixmap(QSize(15, 15), devicePixelRatioF()));
        setForegroundColor(m_icon, theme.accent);
    }

    if (m_titleField->text() != item.title) {
        setTextIfChanged(m_titleField, item.title);
        if (!m_titleField->hasFocus())
            m_titleField->setCursorPosition(0);
    }
    QPalette fieldPalette = m_titleField->palette();
    const QPalette before = fieldPalette;
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, theme.primaryText);
    fieldPalette.setColor(QPalette::PlaceholderText, theme.mutedText);
    if (fieldPalette != before)
        m_titleField->setPalette(fieldPalette);

    if (m_chevronTint != theme.primaryText) {
        m_chevronTint = theme.primaryText;
        for (QToolButton* button : {m_moveUpButton, m_moveDownButton}) {
            const QIcon icon = tintedSymbolIcon(button->property("symbol").toString(), m_chevronTint, 12);
            if (!icon.isNull())
                button->setIcon(icon);
        }
    }
    m_moveUpButton->setVisible(selected);
    m_moveDownButton->setVisible(selected);
    m_header->settle();

    QList<Slide> slides = item.slides;
    std::stable_sort(slides.begin(), slides.end(),
                     [](const Slide& a, const Slide& b) { return a.orderIndex < b.orderIndex; });

    // Rows have no fields of their own, so they are reused by position.
    while (m_rows.size() < slides.size()) {
        auto* row = new SlideRowView(m_store, this);
        m_rowsLayout->addWidget(row);
        // Shown at once rather than on the next event round, so the card's height counts it now.
        if (isVisible())
            row->show();
        m_rows.append(row);
    }
    while (m_rows.size() > slides.size()) {
        SlideRowView* row = m_rows.takeLast();
        m_rowsLayout->removeWidget(row);
        row->hide();
        // The row may be running its own menu action right now.
        row->deleteLater();
    }
    for (qsizetype i = 0; i < slides.size(); ++i) {
        const Slide& slide = slides.at(i);
        m_rows.at(i)->display(slide, m_store.selectedSlideID() == slide.id, m_store.queuedSlideID() == slide.id,
                              m_store.liveSlideID() == slide.id, theme);
    }
}

void SectionCardView::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(plate, m_selected ? theme.panelSecondaryBackground : theme.panelBackground);
    QColor edge = theme.border;
    edge.setAlphaF(edge.alphaF() * (m_selected ? 0.9f : 0.45f));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(outline);
}
