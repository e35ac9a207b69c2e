/*
 * Lists the selected slide's layers as rows, highest zIndex first, and turns clicks into store
 * calls. Control runs in a circle: a button or row press edits the store, its changed signal calls
 * refresh, and refresh reads the slide again, fits the number of rows to it and hands each row its
 * layer through display. A row keeps just the id it shows and whether it is selected. The row
 * fills are painted by the container from the rows' geometry and selection, so a changed selection
 * needs a repaint of the container, which refresh asks for last.
 */
#include "Editor/LayerListView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Editor/InspectorView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A name label that cuts its text to one line with an ellipsis instead of widening the row.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // The full text width, as a wish only: the row gives this label an Ignored horizontal policy,
    // so a long name does not widen the row.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()}; }
    // Width 0 lets the layout squeeze the label as far as it must, while the height still keeps
    // one line of text.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The text is drawn here because QLabel would cut a long text off without an ellipsis. The
        // cut is worked out from the current width at each paint, so resizing needs no extra
        // handling.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QRect box = contentsRect();
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, box.width(), Qt::TextSingleLine));
    }
};

// The row buttons' symbol and tooltip follow the layer's visible and locked flags.
void setRowButton(QToolButton* button, const QString& symbolName, const QColor& color, const QString& fallbackText,
                  const QString& tooltip)
{
    setTintedSymbol(button, symbolName, color, fallbackText);
    // Qt sends a ToolTipChange event for each setToolTip call, and refresh comes through here on
    // every store change, so an equal text is skipped.
    if (button->toolTip() != tooltip)
        button->setToolTip(tooltip);
}

} // namespace

// The rows' container: a rounded clip on separator colour, with each row's fill painted here so the
// 1-point gaps between rows read as lines and the outer corners stay round.
class LayerRowStack : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// One layer's line: kind symbol, name, visibility and lock buttons. It is declared ahead of the
// container's paintEvent, which needs the complete type to read geometry and selection. The row
// paints no background of its own.
class LayerRow : public QWidget
{
public:
    LayerRow(WorkspaceStore& store, QWidget* parent);

    void display(const SlideElement& element, bool selected, const VorlaTheme& theme);
    bool isSelected() const { return m_selected; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    WorkspaceStore& m_store;
    // The layer this row shows now. Rows are reused, so display rewrites it, and the click
    // handlers read it at click time instead of capturing an id when they are connected.
    QString m_elementID;
    bool m_selected = false;
    QLabel* m_kindSymbol;
    QLabel* m_name;
    QToolButton* m_visibilityButton;
    QToolButton* m_lockButton;
};

void LayerRowStack::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    // The clip stays on for the row fills below too, which is what cuts the outer corners of the
    // first and last row.
    painter.setClipPath(clip);
    painter.fillRect(rect(), theme.separator);
    // Direct children are enough, as refresh parents the rows straight to this widget; the labels
    // and buttons inside them are left out.
    for (const LayerRow* row : findChildren<LayerRow*>(Qt::FindDirectChildrenOnly)) {
        // A row that is not shown may not have been laid out yet, so its geometry is not used for
        // a fill.
        if (row->isVisible())
            painter.fillRect(row->geometry(), row->isSelected() ? theme.selection : theme.panelSecondaryBackground);
    }
}

// Builds the widgets and connections once; everything that depends on a layer is filled in by
// display, which may run many times for different layers.
LayerRow::LayerRow(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kindSymbol(new QLabel(this))
    , m_name(new ElidingLabel(this))
    , m_visibilityButton(new QToolButton(this))
    , m_lockButton(new QToolButton(this))
{
    setObjectName(u"layerRow"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 7, 8, 7);
    layout->setSpacing(8);
    // A fixed width keeps the names of all rows starting at the same x, however wide the single
    // symbols or fallback letters are.
    m_kindSymbol->setFixedWidth(18);
    m_kindSymbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_kindSymbol);
    m_name->setObjectName(u"layerName"_s);
    // With Ignored and stretch 1 the name takes whatever width the symbol and the buttons leave,
    // and the label elides its text to that.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_name, 1);

    for (QToolButton* button : {m_visibilityButton, m_lockButton}) {
        button->setAutoRaise(true);
        button->setIconSize(QSize(14, 14));
        layout->addWidget(button);
    }
    m_visibilityButton->setObjectName(u"visibilityButton"_s);
    m_lockButton->setObjectName(u"lockButton"_s);

    // Both buttons act on their own row: select its layer first, then edit the selected layer.
    connect(m_visibilityButton, &QToolButton::clicked, this, [this] {
        // A copy, because selecting can lead to a refresh that calls display on this row and
        // rewrites m_elementID while the call is still running.
        const QString id = m_elementID;
        m_store.selectElement(id);
        // The flag is flipped on the stored element, not derived from the symbol the row shows, so
        // the stored state decides the result.
        m_store.updateSelectedElement([](SlideElement& element) { element.visible = !element.visible; });
    });
    connect(m_lockButton, &QToolButton::clicked, this, [this] {
        const QString id = m_elementID;
        m_store.selectElement(id);
        m_store.updateSelectedElement([](SlideElement& element) { element.locked = !element.locked; });
    });
}

// Binds the row to a layer. Each call sets the symbol, name, colours and both buttons in either
// state, because the row may have shown a different layer before and nothing of it may stay
// behind.
void LayerRow::display(const SlideElement& element, bool selected, const VorlaTheme& theme)
{
    m_elementID = element.id;
    m_selected = selected;

    const QString symbol = LayerListView::iconName(element.kind);
    // The pixmap is asked for at the screen's pixel ratio to stay sharp: 14 by 14 points at ratio
    // 2 means up to 28 by 28 pixels.
    const QPixmap pixmap = tintedSymbolIcon(symbol, selected ? theme.accent : theme.secondaryText)
                               .pixmap(QSize(14, 14), devicePixelRatioF());
    // Without a symbol the first letter of the kind's raw value stands in. A QLabel holds either
    // text or a pixmap, so each branch replaces what the other one left there.
    if (pixmap.isNull()) {
        setTextIfChanged(m_kindSymbol, rawValue(element.kind).left(1).toUpper());
        setForegroundColor(m_kindSymbol, selected ? theme.accent : theme.secondaryText);
    } else {
        m_kindSymbol->setPixmap(pixmap);
    }

    setTextIfChanged(m_name, element.name);
    const QFont nameFont = systemFont(12, selected ? QFont::DemiBold : QFont::Normal);
    // A new font makes the label work out its size again, so it is set only when the weight really
    // changes with the selection.
    if (m_name->font() != nameFont)
        m_name->setFont(nameFont);
    setForegroundColor(m_name, theme.primaryText);

    const QColor symbolColor = theme.secondaryText;
    // The symbol tells the state, but the tooltip and fallback text tell what a click will do: a
    // visible layer shows the eye with "Hide layer". The lock button follows the same pattern.
    if (element.visible)
        setRowButton(m_visibilityButton, u"eye"_s, symbolColor, u"Hide"_s, u"Hide layer"_s);
    else
        setRowButton(m_visibilityButton, u"eye.slash"_s, symbolColor, u"Show"_s, u"Show layer"_s);
    if (element.locked)
        setRowButton(m_lockButton, u"lock"_s, symbolColor, u"Unlock"_s, u"Unlock layer"_s);
    else
        setRowButton(m_lockButton, u"lock.open"_s, symbolColor, u"Lock"_s, u"Lock layer"_s);
}

// Makes the whole row a selection target. The plain labels ignore mouse presses, so Qt passes
// those on to the row, while the two buttons handle their own. Other mouse buttons go to the base
// class.
void LayerRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_store.selectElement(m_elementID);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Builds the header, the row container and the action bar, then connects to the store. The first
// refresh comes last because it uses the title, the container and the registered buttons.
LayerListView::LayerListView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(u"Layers"_s, this);
    m_title->setFont(systemFont(12, QFont::DemiBold));
    header->addWidget(m_title);
    header->addStretch(1);
    QToolButton* addText = layerButton(u"Add Text"_s, u"textformat"_s, u"addTextLayerButton"_s, u"+ Text"_s);
    connect(addText, &QToolButton::clicked, this, [this] { m_store.addTextLayer(SlideElementKind::text); });
    header->addWidget(addText);
    QToolButton* addShape = layerButton(u"Add Shape"_s, u"rectangle"_s, u"addShapeLayerButton"_s, u"+ Shape"_s);
    connect(addShape, &QToolButton::clicked, this, [this] { m_store.addShapeLayer(); });
    header->addWidget(addShape);
    layout->addLayout(header);

    m_rowStack = new LayerRowStack(this);
    m_rowStack->setObjectName(u"layerRows"_s);
    // A fixed vertical policy keeps the container as tall as its rows; the stretch at the end of
    // the outer layout takes the spare height instead.
    m_rowStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rowsLayout = new QVBoxLayout(m_rowStack);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    // This one-point gap is where the container's separator colour shows through as a line.
    rowsLayout->setSpacing(1);
    layout->addWidget(m_rowStack);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    QToolButton* duplicate =
        layerButton(u"Duplicate layer"_s, u"plus.square.on.square"_s, u"duplicateLayerButton"_s, u"Duplicate"_s);
    // This and the next three buttons pass no id: they act on whatever layer the store has
    // selected, which a press on a row sets.
    connect(duplicate, &QToolButton::clicked, this, [this] { m_store.duplicateSelectedElement(); });
    actions->addWidget(duplicate);
    QToolButton* remove = layerButton(u"Delete layer"_s, u"trash"_s, u"deleteLayerButton"_s, u"Delete"_s);
    connect(remove, &QToolButton::clicked, this, [this] { m_store.deleteSelectedElement(); });
    actions->addWidget(remove);
    actions->addStretch(1);
    QToolButton* forward =
        layerButton(u"Bring forward"_s, u"arrow.up.to.line.compact"_s, u"bringForwardButton"_s, u"Forward"_s);
    connect(forward, &QToolButton::clicked, this, [this] { m_store.bringSelectedElementForward(); });
    actions->addWidget(forward);
    QToolButton* backward =
        layerButton(u"Send backward"_s, u"arrow.down.to.line.compact"_s, u"sendBackwardButton"_s, u"Backward"_s);
    connect(backward, &QToolButton::clicked, this, [this] { m_store.sendSelectedElementBackward(); });
    actions->addWidget(backward);
    layout->addLayout(actions);
    layout->addStretch(1);

    connect(&m_store, &WorkspaceStore::changed, this, &LayerListView::refresh);
    refresh();
}

// Maps a kind to a symbol name. The switch has no default case, so compilers can warn when a new
// kind is added without a symbol.
QString LayerListView::iconName(SlideElementKind kind)
{
    switch (kind) {
    case SlideElementKind::text: return u"textformat"_s;
    case SlideElementKind::scriptureText: return u"text.quote"_s;
    case SlideElementKind::songLyricText: return u"music.note"_s;
    case SlideElementKind::image: return u"photo"_s;
    case SlideElementKind::shape: return u"rectangle"_s;
    case SlideElementKind::lowerThird: return u"rectangle.bottomthird.inset.filled"_s;
    }
    return u"textformat"_s;
}

// Makes a button and registers it for tinting in refresh. The caller still has to connect it and
// add it to a layout.
QToolButton* LayerListView::layerButton(const QString& tooltip, const QString& icon, const QString& objectName,
                                        const QString& fallbackText)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setIconSize(QSize(14, 14));
    // Symbol and fallback text travel with the button as properties, so refresh can tint it again
    // without knowing which button it is.
    button->setProperty("symbolName", icon);
    button->setProperty("fallbackText", fallbackText);
    // Chosen once, when the button is made: without an icon for the symbol the button shows text
    // only.
    button->setToolButtonStyle(symbolIcon(icon).isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    m_symbolButtons.append(button);
    return button;
}

// Brings colours and rows in line with the store. The steps build on each other: the sorted layers
// set the number of rows, and only then can row and layer be paired by index.
void LayerListView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(m_title, theme.secondaryText);
    for (QToolButton* button : m_symbolButtons)
        setTintedSymbol(button, button->property("symbolName").toString(), theme.primaryText,
                        button->property("fallbackText").toString());

    // Stays empty without a selected slide, which removes all rows and hides the container further
    // down.
    QList<SlideElement> elements;
    if (const std::optional<Slide> slide = m_store.selectedSlide())
        elements = slide->design.elements;
    // Sorts a local copy, front layer first: zIndex 0, 2, 1 becomes 2, 1, 0. The stable sort keeps
    // layers with equal zIndex in their design order, so they do not swap places between
    // refreshes.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const SlideElement& a, const SlideElement& b) { return a.zIndex > b.zIndex; });

    // Rows are reused rather than rebuilt: a row button's click handler is still running when the
    // store's change arrives.
    auto* rowsLayout = static_cast<QVBoxLayout*>(m_rowStack->layout());
    // Rows are added and removed at the end only, so m_rows and the layout keep the same order.
    // With 3 rows and 5 layers, two rows are added.
    while (m_rows.size() < elements.size()) {
        auto* row = new LayerRow(m_store, m_rowStack);
        rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    while (m_rows.size() > elements.size()) {
        LayerRow* row = m_rows.takeLast();
        rowsLayout->removeWidget(row);
        row->hide();
        // Detaching takes the row out of the container's child search at once, while deleteLater
        // waits for the event loop, as this row's own click handler may still be running.
        row->setParent(nullptr);
        row->deleteLater();
    }

    const std::optional<QString>& selectedID = m_store.selectedElementID();
    for (qsizetype index = 0; index < elements.size(); ++index) {
        const SlideElement& element = elements.at(index);
        m_rows.at(index)->display(element, selectedID && *selectedID == element.id, theme);
    }
    // Hidden when there are no layers, so an empty container takes no space in the column.
    m_rowStack->setVisible(!elements.isEmpty());
    // A new selection changes no row's geometry, so the container would not repaint the fills
    // without this call.
    m_rowStack->update();
}

// Colours are set on the widgets during refresh, so a palette change has to run it again even
// though the store did not change.
void LayerListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
