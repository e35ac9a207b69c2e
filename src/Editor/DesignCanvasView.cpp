/*
 * Shows the selected slide, scaled to fit, under a header with buttons that add layers. Inside the
 * canvas area the renderer lies lowest, with the editing overlay or the empty card above it. A
 * store or palette change runs refresh, which reads the selected slide, updates colours and
 * contents and ends in layoutCanvas. A resize of the canvas area runs layoutCanvas alone. The
 * renderer and the overlay are placed from the same fitted rectangle, which keeps hit areas over
 * the drawn layers.
 */
#include "Editor/DesignCanvasView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Editor/CanvasEditingOverlay.h"
#include "Rendering/SlideRendererView.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString noSlideTitle = QStringLiteral("No Slide");
const QString canvasCaption = QStringLiteral("1920 x 1080  |  16:9 canvas");
// The least free space on each side of the slide, in widget points.
constexpr double canvasMargin = 24;

// The slide's drop shadow: blur 18, 10 points down.
constexpr double shadowBlurRadius = 18;
constexpr QPoint shadowOffset(0, 10);
// Room around the renderer for the blurred edge (three blur radii) and the offset.
constexpr int shadowPadding = int(3 * shadowBlurRadius) + 16;

// An opaque stand-in for the renderer: only its outline casts the shadow.
class ShadowPlate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
};

// The card shown instead of the overlay when no slide is selected.
class EmptyCanvasState : public QWidget
{
public:
    explicit EmptyCanvasState(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("emptyCanvasState"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 18, 18, 18);
        layout->setSpacing(10);
        m_symbol = new QLabel(this);
        m_title = new QLabel(QStringLiteral("Blank project"), this);
        m_title->setFont(systemFont(15, QFont::DemiBold));
        m_message = new QLabel(QStringLiteral("Add a slide from the rundown to begin."), this);
        m_message->setFont(systemFont(12));
        for (QLabel* label : {m_symbol, m_title, m_message}) {
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label, 0, Qt::AlignHCenter);
        }
        refresh();
    }

    // Reads the colours from the current theme, so it has to run again after each palette change.
    // The symbol is rebuilt from the icon each time rather than tinted over its last colour.
    void refresh()
    {
        const VorlaTheme& theme = VorlaTheme::current(this);
        setForegroundColor(m_title, theme.primaryText);
        setForegroundColor(m_message, theme.mutedText);
        // The symbol at the size of a 28-point glyph, tinted like text in mutedText.
        const int side = QFontMetrics(systemFont(28, QFont::Medium)).height();
        QPixmap pixmap = symbolIcon(QStringLiteral("rectangle.on.rectangle.slash")).pixmap(side, side);
        // A painter cannot work on a null pixmap; without an icon the label is simply left empty.
        if (!pixmap.isNull()) {
            QPainter painter(&pixmap);
            // Keeps the icon's transparency and replaces its colour, so a half-transparent edge
            // pixel stays half transparent in the muted text colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), theme.mutedText);
        }
        m_symbol->setPixmap(pixmap);
        update();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            refresh();
    }

    void paintEvent(QPaintEvent*) override
    {
        const VorlaTheme& theme = VorlaTheme::current(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The half-point inset puts the middle of the one-point border on pixel centres and keeps
        // the whole line inside the widget.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(card, theme.panelSecondaryBackground);
        QColor border = theme.border;
        // Scales the theme's own alpha instead of replacing it: 0.5 becomes 0.35.
        border.setAlphaF(border.alphaF() * 0.7f);
        painter.setPen(QPen(border, 1));
        painter.drawPath(card);
    }

private:
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace

// Paints the background and the renderer's drop shadow. The renderer is opaque, so its shadow
// depends on its size and colour alone: drawn once through the shadow effect into a cached
// image instead of being blurred again for every repainted slide (a drag repaints each step).
class DesignCanvasView::CanvasArea : public QWidget
{
public:
    // With this attribute Qt does not clear the widget before painting, so paintEvent must fill
    // its whole area.
    explicit CanvasArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // The caster is not owned. The QPointer turns null if it is destroyed, and no shadow is drawn
    // from then on.
    void setShadowCaster(QWidget* caster) { m_caster = caster; }

    // Only stores the colour and asks for a repaint; the next paint finds the cached image out of
    // date and redraws it.
    void setShadowColor(const QColor& color)
    {
        if (color == m_shadowColor)
            return;
        m_shadowColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), VorlaTheme::current(this).canvasBackground);
        // isVisibleTo asks whether the renderer itself has been hidden, whatever the state of the
        // windows around it. An empty size would give nothing to cast a shadow.
        if (m_caster && m_caster->isVisibleTo(this) && !m_caster->size().isEmpty())
            painter.drawImage(m_caster->pos() - QPoint(shadowPadding, shadowPadding), shadowImage(m_caster->size()));
    }

private:
    // Returns the cached image, redrawn when the size, the colour or the device pixel ratio
    // differs from the one it was made for. The reference is to a member, so a later call can
    // change what it shows.
    const QImage& shadowImage(const QSize& size)
    {
        const double ratio = devicePixelRatioF();
        if (m_shadow.isNull() || m_shadowSize != size || m_shadowImageColor != m_shadowColor
            || m_shadow.devicePixelRatio() != ratio) {
            // A temporary widget that is never shown. It owns the plate, and the plate owns the
            // effect, so all three are gone at the end of this block.
            QWidget host;
            // The padding is 3 x 18 + 16 = 70 on each side, so a renderer of 800 x 450 needs a
            // host of 940 x 590.
            host.resize(size + QSize(2 * shadowPadding, 2 * shadowPadding));
            auto* plate = new ShadowPlate(&host);
            plate->setGeometry(QRect(QPoint(shadowPadding, shadowPadding), size));
            auto* effect = new QGraphicsDropShadowEffect(plate);
            effect->setBlurRadius(shadowBlurRadius);
            effect->setOffset(shadowOffset);
            effect->setColor(m_shadowColor);
            plate->setGraphicsEffect(effect);
            // Allocated in device pixels: 940 x 590 at a ratio of 2 gives 1880 x 1180. The ratio
            // set on the image makes it draw at its logical size again.
            m_shadow = QImage(host.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            m_shadow.setDevicePixelRatio(ratio);
            // A new QImage holds undefined pixels, which would show through around the shadow.
            m_shadow.fill(Qt::transparent);
            // Only the children are drawn, so the host's own background stays out of the image.
            // The black plate is in it too, but ends up beneath the renderer.
            host.render(&m_shadow, QPoint(), QRegion(), QWidget::DrawChildren);
            m_shadowSize = size;
            m_shadowImageColor = m_shadowColor;
        }
        return m_shadow;
    }

    QPointer<QWidget> m_caster;
    QColor m_shadowColor;
    QImage m_shadow;
    QSize m_shadowSize;
    QColor m_shadowImageColor;
};

DesignCanvasView::DesignCanvasView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("designCanvasView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new PanelBar(Qt::BottomEdge, this);
    m_header->setObjectName(QStringLiteral("canvasHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 8, 14, 8);
    headerRow->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long title ends in an ellipsis instead of widening the column.
    m_titleLabel = new ElidedLineLabel(m_header);
    m_titleLabel->setObjectName(QStringLiteral("canvasTitle"));
    m_titleLabel->setFont(systemFont(13, QFont::DemiBold));
    m_captionLabel = new QLabel(canvasCaption, m_header);
    m_captionLabel->setObjectName(QStringLiteral("canvasCaption"));
    m_captionLabel->setFont(systemFont(11));
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_captionLabel);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);

    // Adds a button to the end of the header row, so the order of the calls below is the order on
    // screen.
    const auto addButton = [this, headerRow](const QString& name, const QString& text, const QString& symbol) {
        auto* button = new QPushButton(text, m_header);
        button->setObjectName(name);
        // A click on the button leaves the keyboard focus where it is.
        button->setFocusPolicy(Qt::NoFocus);
        // Kept on the button so that refresh can tint the symbol again when the theme changes.
        button->setProperty("symbolName", symbol);
        headerRow->addWidget(button);
        return button;
    };
    m_textButton = addButton(QStringLiteral("addTextLayerButton"), QStringLiteral("Text"), QStringLiteral("textformat"));
    m_lyricButton = addButton(QStringLiteral("addLyricLayerButton"), QStringLiteral("Lyric"), QStringLiteral("music.note"));
    m_imageButton = addButton(QStringLiteral("addImageLayerButton"), QStringLiteral("Image"), QStringLiteral("photo"));
    connect(m_textButton, &QPushButton::clicked, this, [this] { m_store.addTextLayer(SlideElementKind::text); });
    connect(m_lyricButton, &QPushButton::clicked, this,
            [this] { m_store.addTextLayer(SlideElementKind::songLyricText); });
    connect(m_imageButton, &QPushButton::clicked, this, [this] { m_store.addImageLayerWithPanel(); });
    column->addWidget(m_header);

    m_canvasArea = new CanvasArea(this);
    m_canvasArea->setObjectName(QStringLiteral("canvasArea"));
    // The layout sets the size of this area, so its resize events are what tell the view to fit
    // the slide again.
    m_canvasArea->installEventFilter(this);
    column->addWidget(m_canvasArea, 1);

    // Siblings created later lie on top, so the renderer comes before the overlay and the empty
    // card.
    m_renderer = new SlideRendererView(m_canvasArea);
    m_renderer->setObjectName(QStringLiteral("canvasRenderer"));
    m_renderer->setShowSafeArea(true);
    m_canvasArea->setShadowCaster(m_renderer);

    m_overlay = new CanvasEditingOverlay(m_store, m_canvasArea);
    m_emptyState = new EmptyCanvasState(m_canvasArea);

    connect(&m_store, &WorkspaceStore::changed, this, &DesignCanvasView::refresh);
    // Fills the view at once, without waiting for the first change in the store.
    refresh();
}

// Finds where the slide goes in the container. For 1000 x 600 the margins leave 952 x 552; at 16:9
// a fit of 952 x 535.5 is then placed at (24, 32.25).
QRectF DesignCanvasView::fittedRect(const QSizeF& container, double aspectRatio)
{
    const double width = container.width();
    const double height = container.height();
    // Written as a negated test so that a NaN size also gives an empty rectangle.
    if (!(width > 0) || !(height > 0))
        return QRectF();
    // A container narrower than 48 points would otherwise give a negative size.
    const QSizeF available(std::max(width - 2 * canvasMargin, 0.0), std::max(height - 2 * canvasMargin, 0.0));
    // The renderer's fit gives the size; centring is in the whole container, margin included.
    const QSizeF size = SlideRendererView::fittedRect(available, aspectRatio).size();
    return QRectF((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height());
}

// Takes the slide from the store once and passes that same copy to the title, the renderer and the
// layout, so they agree with each other.
void DesignCanvasView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    const std::optional<Slide> slide = m_store.selectedSlide();

    setTextIfChanged(m_titleLabel, slide ? slide->title : noSlideTitle);
    setForegroundColor(m_titleLabel, theme.primaryText);
    setForegroundColor(m_captionLabel, theme.mutedText);
    for (QPushButton* button : {m_textButton, m_lyricButton, m_imageButton})
        setTintedSymbol(button, button->property("symbolName").toString(), theme.primaryText);

    QColor shadow(Qt::black);
    // The shadow is stronger in the dark scheme, where it stands out less from the background.
    shadow.setAlphaF(effectiveColorScheme(this) == ColorScheme::dark ? 0.45f : 0.18f);
    m_canvasArea->setShadowColor(shadow);

    m_renderer->setSlide(slide);
    m_renderer->setSelectedElementID(m_store.selectedElementID());
    // The overlay and the empty card are never both switched on: which one shows depends on
    // whether there is a slide.
    m_overlay->setVisible(slide.has_value());
    m_emptyState->setVisible(!slide);
    layoutCanvas(slide);
}

void DesignCanvasView::layoutCanvas(const std::optional<Slide>& slide)
{
    // Without a slide the default canvas size is used, so the renderer still gets a place.
    const CanvasSize canvas = slide ? slide->design.canvasSize : CanvasSize{};
    const QSizeF container = m_canvasArea->size();
    const QRectF fitted = fittedRect(container, canvas.width / canvas.height);
    // Points per canvas unit: 952 points for a canvas 1920 wide give about 0.496. An empty fit
    // gives 0, which switches the overlay's editing off.
    const double scale = canvas.width > 0 ? fitted.width() / canvas.width : 0;

    // Edges rounded to the nearest pixel: the renderer's own fit then leaves at most half a pixel of bar.
    const QRect rendererRect(QPoint(qRound(fitted.left()), qRound(fitted.top())),
                             QPoint(qRound(fitted.right()) - 1, qRound(fitted.bottom()) - 1));
    // QRect's corner point is inclusive, hence the minus one above: edges at 32.25 and 567.75
    // round to 32 and 568, giving rows 32 to 567.
    if (m_renderer->geometry() != rendererRect) {
        m_renderer->setGeometry(rendererRect);
        // The shadow reaches beyond the renderer's own old and new areas.
        m_canvasArea->update();
    }
    // Covers the whole area, not just the slide, so layers and handles that reach past the slide's
    // edge can still be grabbed.
    if (m_overlay->geometry() != m_canvasArea->rect())
        m_overlay->setGeometry(m_canvasArea->rect());
    // Gets the unrounded rectangle, which matches the scale exactly; the rounding is for the
    // renderer's widget alone.
    m_overlay->setContent(slide, fitted, scale);
    m_overlay->raise();

    // The card takes its preferred size and is centred in the whole area, whatever the fitted
    // rectangle is.
    m_emptyState->adjustSize();
    QRect card(QPoint(), m_emptyState->sizeHint());
    card.moveCenter(m_canvasArea->rect().center());
    m_emptyState->setGeometry(card);
    m_emptyState->raise();
}

// Painted rather than set in the palette: the palette's window colour tells the colour scheme.
void DesignCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).appBackground);
}

// Theme colours are copied into labels, icons and the shadow, so a new palette needs a full
// refresh.
void DesignCanvasView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// The area already has its new size when this event arrives. Only the layout is redone, and the
// event is still passed on.
bool DesignCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_canvasArea && event->type() == QEvent::Resize)
        layoutCanvas(m_store.selectedSlide());
    return QWidget::eventFilter(watched, event);
}
