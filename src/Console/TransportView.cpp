/*
 * Lays out the transport bar: two slide previews, then two columns of buttons that drive the show
 * and the output windows. Clicks go to the store or the window coordinator and change nothing in
 * the bar directly. Both objects answer with a changed signal, and refresh then reads their state
 * anew and recolours the bar from it, so changes made elsewhere show up in the same way. The
 * go-live button only triggers the shared action. makePreview and makeButton must have run before
 * the first refresh, which uses each of their widgets without a null check.
 */
#include "Console/TransportView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/AppAppearance.h"
#include "Theme/VorlaTheme.h"
#include "Rendering/SlideRendererView.h"
#include "Output/WindowCoordinator.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int barPadding = 10;
constexpr int previewWidth = 190;
constexpr QSize previewBoxSize(178, 100);
// Used for both the corner fill and the outline, which have to follow the same curve.
constexpr double previewCornerRadius = 6;

// Lies over the preview's renderer: rounds its corners off in the bar's colour and strokes the outline,
// so the clip is antialiased like the stroke.
class PreviewFrame : public QWidget
{
public:
    explicit PreviewFrame(QWidget* parent) : QWidget(parent)
    {
        // The frame covers the whole renderer, so without this it would take the mouse events
        // meant for what lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Skips the repaint when neither colour has changed, as refresh passes both in at every store
    // or window change.
    void setColors(const QColor& stroke, const QColor& surroundings)
    {
        if (stroke == m_stroke && surroundings == m_surroundings)
            return;
        m_stroke = stroke;
        m_surroundings = surroundings;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QPainterPath rounded;
        rounded.addRoundedRect(box, previewCornerRadius, previewCornerRadius);
        QPainterPath corners;
        corners.addRect(box);
        // The rectangle minus the rounded rectangle leaves just the four corner pieces, and these
        // are painted over the slide in the surrounding colour.
        painter.fillPath(corners.subtracted(rounded), m_surroundings);

        QColor stroke = m_stroke;
        stroke.setAlphaF(0.8f);
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 straddles its path, so the path is moved in by half a point to keep the
        // stroke inside the widget. For a 178 by 100 box it runs from 0.5 to 177.5 across, and the
        // radius drops to 5.5 to stay concentric with the fill.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), previewCornerRadius - 0.5, previewCornerRadius - 0.5);
    }

private:
    QColor m_stroke;
    QColor m_surroundings;
};

// White reads on every tint but the light palette's white control background.
QColor labelColorOn(const QColor& tint, const VorlaTheme& theme)
{
    // Weighted brightness from 0 to 1. White gives 1.0 and takes the theme's text colour, as does
    // yellow with 0.299 + 0.587 = 0.886; pure green stays at 0.587 and gets a white label.
    const double luminance = 0.299 * tint.redF() + 0.587 * tint.greenF() + 0.114 * tint.blueF();
    return luminance > 0.7 ? theme.primaryText : QColor(Qt::white);
}

// The symbol with room after it: a button puts its title right against the icon.
constexpr int symbolSize = 14;
// Part of the icon's own width, so makeButton has to ask for an icon of 14 + 5 = 19 by 14 points;
// a smaller size would shrink the symbol.
constexpr int symbolGap = 5;

QIcon spacedSymbol(const QString& symbolName, const QColor& color)
{
    const QIcon symbol = tintedSymbolIcon(symbolName, color, symbolSize);
    // With no symbol to draw, the button gets an empty icon and shows its title alone, without a
    // blank gap.
    if (symbol.isNull())
        return {};
    QPixmap spaced(symbolSize + symbolGap, symbolSize);
    spaced.fill(Qt::transparent);
    QPainter painter(&spaced);
    painter.drawPixmap(0, 0, symbol.pixmap(symbolSize, symbolSize));
    // Painting must end before the pixmap is handed to the icon, because a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    return QIcon(spaced);
}

} // namespace

TransportView::TransportView(WorkspaceStore& store, WindowCoordinator& windows, QWidget* parent)
    : QWidget(parent), m_store(store), m_windows(windows)
{
    m_goLiveAction = new QAction(QStringLiteral("Go Live"), this);
    m_goLiveAction->setObjectName(QStringLiteral("goLiveAction"));
    m_goLiveAction->setShortcut(QKeySequence(Qt::Key_Space));
    // This is the reach of Space while the bar stands alone. VorlaCommands widens it to the whole
    // application when it is given this action.
    m_goLiveAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_goLiveAction, &QAction::triggered, this, [this] { m_store.goLive(); });
    // A shortcut works only for an action that has been added to a widget, so Space would do
    // nothing without this.
    addAction(m_goLiveAction);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(barPadding, barPadding, barPadding, barPadding);
    row->setSpacing(12);

    row->addWidget(makePreview(QStringLiteral("Queued"), QStringLiteral("queuedPreview"), m_queued), 0, Qt::AlignVCenter);
    row->addWidget(makePreview(QStringLiteral("Live"), QStringLiteral("livePreview"), m_live), 0, Qt::AlignVCenter);

    // Sits in the row between the previews and the buttons, unlike m_topLine below, which stays
    // outside the layout.
    m_divider = makeSeparatorLine(Qt::Vertical, this);
    row->addWidget(m_divider);

    m_previousButton = makeButton(QStringLiteral("Previous"), QStringLiteral("backward.end.fill"), QStringLiteral("previousButton"));
    m_goLiveButton = makeButton(QStringLiteral("Go Live"), QStringLiteral("play.fill"), QStringLiteral("goLiveButton"));
    m_goLiveButton->setFont(systemFont(14, QFont::Bold));
    m_nextButton = makeButton(QStringLiteral("Next"), QStringLiteral("forward.end.fill"), QStringLiteral("nextButton"));
    m_queuePreviousButton = makeButton(QStringLiteral("Queue Prev"), QStringLiteral("arrow.up"), QStringLiteral("queuePreviousButton"));
    m_queueNextButton = makeButton(QStringLiteral("Queue Next"), QStringLiteral("arrow.down"), QStringLiteral("queueNextButton"));
    m_blackoutButton = makeButton(QStringLiteral("Blackout"), QStringLiteral("circle.fill"), QStringLiteral("blackoutButton"));
    m_logoButton = makeButton(QStringLiteral("Logo"), QStringLiteral("sparkles"), QStringLiteral("logoButton"));
    m_displayButton = makeButton(QStringLiteral("Display"), QStringLiteral("tv"), QStringLiteral("displayButton"));
    m_monitorButton = makeButton(QStringLiteral("Monitor"), QStringLiteral("rectangle.inset.filled.and.person.filled"),
                                 QStringLiteral("monitorButton"));

    // The button is a second face of the action, so Space and a click are the same one command.
    connect(m_goLiveButton, &QPushButton::clicked, m_goLiveAction, &QAction::trigger);
    // The remaining buttons call the store directly, each with one command and no change to their
    // own look.
    connect(m_previousButton, &QPushButton::clicked, this, [this] { m_store.previousLive(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_store.nextLive(); });
    connect(m_queuePreviousButton, &QPushButton::clicked, this, [this] { m_store.queuePrevious(); });
    connect(m_queueNextButton, &QPushButton::clicked, this, [this] { m_store.queueNext(); });
    connect(m_blackoutButton, &QPushButton::clicked, this, [this] { m_store.toggleBlackout(); });
    connect(m_logoButton, &QPushButton::clicked, this, [this] { m_store.toggleLogo(); });
    // The appearance is read at the moment of the click, so a window is toggled with the setting
    // in force then and not with the one from start-up.
    connect(m_displayButton, &QPushButton::clicked, this,
            [this] { m_windows.toggleDisplayWindow(m_store, readAppearanceSetting()); });
    connect(m_monitorButton, &QPushButton::clicked, this,
            [this] { m_windows.toggleStageWindow(m_store, readAppearanceSetting()); });

    // Stacks lines of buttons, each line centred on its own, so a line of two sits in the middle
    // under a line of three. The buttons are moved from the bar to the column when the layouts
    // take them in.
    const auto makeColumn = [this](const QList<QList<QPushButton*>>& rows) {
        auto* column = new QWidget(this);
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        for (const QList<QPushButton*>& buttons : rows) {
            auto* line = new QHBoxLayout();
            line->setSpacing(8);
            for (QPushButton* button : buttons)
                line->addWidget(button);
            stack->addLayout(line);
            stack->setAlignment(line, Qt::AlignHCenter);
        }
        return column;
    };
    row->addWidget(makeColumn({{m_previousButton, m_goLiveButton, m_nextButton}, {m_queuePreviousButton, m_queueNextButton}}),
                   0, Qt::AlignVCenter);
    row->addWidget(makeColumn({{m_blackoutButton, m_logoButton}, {m_displayButton, m_monitorButton}}), 0, Qt::AlignVCenter);
    // Horizontally the bar keeps to the width its content asks for instead of stretching with the
    // window.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Left out of the layout so that it can span the full width across the margins; resizeEvent
    // gives it its place.
    m_topLine = makeSeparatorLine(Qt::Horizontal, this);

    // Two sources are needed: the slides and the output mode come from the store, the open or
    // closed state of the windows from the coordinator.
    connect(&store, &WorkspaceStore::changed, this, &TransportView::refresh);
    connect(&windows, &WindowCoordinator::changed, this, &TransportView::refresh);
    refresh();
}

// Builds one preview and stores its parts in the given struct, through which refreshPreview later
// updates them. The returned box goes into the row, and Qt's parent links own the widgets.
QWidget* TransportView::makePreview(const QString& title, const QString& name, Preview& preview)
{
    auto* box = new QWidget(this);
    box->setObjectName(name);
    box->setFixedWidth(previewWidth);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    preview.heading = new QLabel(title.toUpper(), box);
    preview.heading->setObjectName(name + QStringLiteral("Heading"));
    preview.heading->setFont(systemFont(10, QFont::Bold));
    header->addWidget(preview.heading);
    header->addStretch(1);
    preview.slideTitle = new ElidedLineLabel(box);
    preview.slideTitle->setObjectName(name + QStringLiteral("Title"));
    preview.slideTitle->setFont(systemFont(11, QFont::Medium));
    preview.slideTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The heading keeps its full width, and the title takes up what is left and shortens to fit
    // it.
    header->addWidget(preview.slideTitle, 1);
    stack->addLayout(header);

    auto* slideBox = new QWidget(box);
    slideBox->setFixedSize(previewBoxSize);
    preview.renderer = new SlideRendererView(slideBox);
    preview.renderer->setObjectName(name + QStringLiteral("Renderer"));
    preview.renderer->setGeometry(QRect(QPoint(0, 0), previewBoxSize));
    // Created after the renderer and therefore stacked above it, which the corner fill depends on.
    preview.outline = new PreviewFrame(slideBox);
    preview.outline->setGeometry(QRect(QPoint(0, 0), previewBoxSize));
    stack->addWidget(slideBox, 0, Qt::AlignLeft);
    return box;
}

QPushButton* TransportView::makeButton(const QString& title, const QString& symbol, const QString& name)
{
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    // Kept on the button because the icon is drawn later, in tintButton, and again whenever its
    // label colour changes.
    button->setProperty("symbolName", symbol);
    button->setFont(systemFont(13));
    button->setIconSize(QSize(symbolSize + symbolGap, symbolSize));
    // Return inside a dialog would otherwise be able to press an automatic default button.
    button->setAutoDefault(false);
    // A click takes the focus out of any text field, so the show keys work again at once; Tab never lands
    // here, and Space stays "Go Live" instead of pressing the focused button.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

// Runs on every signal and on a palette change, so the calls it makes are written to be cheap when
// nothing differs. It keeps no earlier state of its own to compare with.
void TransportView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    // The bar's background is painted directly from the theme, so a new theme appears only after a
    // repaint.
    update();
    setSeparatorColor(m_topLine, theme.separator);
    setSeparatorColor(m_divider, theme.separator);

    refreshPreview(m_queued, m_store.queuedSlide(), theme.accent);
    refreshPreview(m_live, m_store.liveSlide(), theme.live);

    const OutputMode mode = m_store.outputMode();
    tintButton(m_previousButton, std::nullopt);
    tintButton(m_goLiveButton, theme.accent);
    tintButton(m_nextButton, std::nullopt);
    tintButton(m_queuePreviousButton, std::nullopt);
    tintButton(m_queueNextButton, std::nullopt);
    // The output mode holds a single value, so at most one of the blackout and logo buttons is
    // lit; in any other mode both show the plain control colour.
    tintButton(m_blackoutButton, mode == OutputMode::blackout ? theme.blackout : theme.controlBackground);
    tintButton(m_logoButton, mode == OutputMode::logo ? theme.accent : theme.controlBackground);
    tintButton(m_displayButton, m_windows.isDisplayWindowOpen() ? theme.live : theme.controlBackground);
    tintButton(m_monitorButton, m_windows.isStageWindowOpen() ? theme.live : theme.controlBackground);
}

void TransportView::refreshPreview(Preview& preview, const std::optional<Slide>& slide, const QColor& color)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(preview.heading, color);
    setForegroundColor(preview.slideTitle, theme.secondaryText);
    // An empty slide is a normal state, shown as "None", and the renderer receives the same empty
    // value.
    setTextIfChanged(preview.slideTitle, slide ? slide->title : QStringLiteral("None"));
    preview.renderer->setSlide(slide);
    // The struct holds a plain QWidget because PreviewFrame is local to this source file.
    // makePreview puts nothing else there, which is what makes the cast valid.
    static_cast<PreviewFrame*>(preview.outline)->setColors(color, theme.panelHeaderBackground);
}

void TransportView::tintButton(QPushButton* button, const std::optional<QColor>& tint)
{
    // Untinted buttons take the desktop's prominent colour, not the appearance's accent, so that
    // "Go Live" stands apart from them.
    const VorlaTheme& theme = VorlaTheme::current(this);
    const QColor fill = tint.value_or(desktopProminentColor());
    const QColor label = labelColorOn(fill, theme);
    // The colours are written with their alpha part first, a form Qt style sheets accept, so
    // translucent theme colours keep their transparency. Hover is 12 percent lighter than the
    // fill, and pressed is darker than it.
    const QString style = QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 6px;"
                                         " padding: 6px 11px; }"
                                         "QPushButton:hover { background-color: %3; }"
                                         "QPushButton:pressed { background-color: %4; }")
                              .arg(fill.name(QColor::HexArgb), label.name(QColor::HexArgb), fill.lighter(112).name(QColor::HexArgb),
                                   fill.darker(118).name(QColor::HexArgb));
    // Setting a style sheet makes Qt parse it and restyle the button, so an identical one is not
    // set again.
    if (button->styleSheet() != style)
        button->setStyleSheet(style);
    button->setProperty("tint", fill);
    // The symbol shares the label's colour and is redrawn only when that changes. A fresh button
    // has no such property, so the invalid colour it yields forces the first drawing.
    if (button->property("symbolColor").value<QColor>() != label) {
        button->setProperty("symbolColor", label);
        button->setIcon(spacedSymbol(button->property("symbolName").toString(), label));
    }
}

// Painted rather than set in the palette: a palette colour of its own would hide the appearance's palette
// from VorlaTheme::current.
void TransportView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).panelHeaderBackground);
}

void TransportView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The base class has handled the event by now. Palette changes come through here because
    // neither signal announces them.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void TransportView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Given less height than it asks for, the bar keeps its content whole and centred and gives up margin.
    const QMargins margins = layout()->contentsMargins();
    // The layout's minimum includes the current margins, so they are subtracted to get a content
    // height that does not depend on earlier resizes.
    const int content = layout()->minimumSize().height() - margins.top() - margins.bottom();
    // With content 120 high, a bar of 130 gets margins of 5, one of 200 is capped at 10, and one
    // of 110 would come to -5 and gets 0.
    const int vertical = std::clamp((height() - content) / 2, 0, barPadding);
    // New margins invalidate the layout, so they are set only when they differ.
    if (margins.top() != vertical || margins.bottom() != vertical)
        layout()->setContentsMargins(barPadding, vertical, barPadding, vertical);
    m_topLine->setGeometry(0, 0, width(), 1);
    // Keeps the line visible above the bar's other children, which may reach the top edge once the
    // margin is 0.
    m_topLine->raise();
}
