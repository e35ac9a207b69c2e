/*
 * Shows the selected slide fitted into a canvas area, with an editing overlay on top and a header
 * whose buttons add layers. The buttons only call the store; its changed() signal brings control
 * back to refresh, which reads the slide afresh, hands it to the renderer and overlay and ends in
 * layoutCanvas. A resize of the canvas area goes straight to layoutCanvas, and a palette change
 * goes through refresh. Without a selected slide, a card takes the overlay's place.
 */
#include "Views/DesignCanvasView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Views/CanvasEditingOverlay.h"
#include "Views/SlideRendererView.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString noSlideTitle = QStringLiteral("No Slide");
const QString canvasCaption = QStringLiteral("1920 x 1080  |  16:9 canvas");
// Kept free on each side, so fittedRect subtracts it twice from the width and from the height.
constexpr double canvasMargin = 24;

// The backdrop around the slide. It looks its colour up at every paint, so nothing stored here
// needs renewing when the scheme changes.
class CanvasArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), VorlaTheme::current(this).canvasBackground);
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
        // Has to come last, since refresh uses the three labels created above.
        refresh();
    }

    void refresh()
    {
        const VorlaTheme& theme = VorlaTheme::current(this);
        setForegroundColor(m_title, theme.primaryText);
        setForegroundColor(m_message, theme.mutedText);
        // The symbol at the size of a 28-point glyph, tinted like text in mutedText.
        const int side = QFontMetrics(systemFont(28, QFont::Medium)).height();
        QPixmap pixmap = symbolIcon(QStringLiteral("rectangle.on.rectangle.slash")).pixmap(side, side);
        // A painter cannot work on a null pixmap, so a symbol without an image is left untinted.
        // The block also ends the painter before the pixmap goes to the label.
        if (!pixmap.isNull()) {
            QPainter painter(&pixmap);
            // SourceIn keeps the alpha already in the pixmap and replaces its colour, so the fill
            // takes the shape of the glyph instead of covering the square.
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
        // The half-pixel inset keeps the one-pixel outline inside the widget: at a width of 200
        // the path runs from 0.5 to 199.5 and its stroke covers 0 to 200.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(card, theme.panelSecondaryBackground);
        QColor border = theme.border;
        // Scales the border's own alpha rather than replacing it, so a border that is already
        // translucent becomes fainter still.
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

// The store is kept by reference and must outlive the view. The child widgets are created before
// the store's signal is connected, because refresh uses them without null checks.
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
    m_titleLabel = new QLabel(m_header);
    m_titleLabel->setObjectName(QStringLiteral("canvasTitle"));
    m_titleLabel->setFont(systemFont(13, QFont::DemiBold));
    // Titles are the user's text, so anything in them that looks like markup is shown literally.
    m_titleLabel->setTextFormat(Qt::PlainText);
    // A long title is cut off instead of widening the column.
    m_titleLabel->setMinimumWidth(40);
    m_captionLabel = new QLabel(canvasCaption, m_header);
    m_captionLabel->setObjectName(QStringLiteral("canvasCaption"));
    m_captionLabel->setFont(systemFont(11));
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_captionLabel);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);

    const auto addButton = [this, headerRow](const QString& name, const QString& text, const QString& symbol) {
        auto* button = new QPushButton(text, m_header);
        button->setObjectName(name);
        // A click on the button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // Kept on the button so that refresh can draw the symbol again in the current text colour.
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
    // The area gets its size from the column layout, so its own resize events are watched to learn
    // when the slide must be fitted again.
    m_canvasArea->installEventFilter(this);
    column->addWidget(m_canvasArea, 1);

    // The renderer, overlay and card are in no layout; layoutCanvas places them by hand inside the
    // area.
    m_renderer = new SlideRendererView(m_canvasArea);
    m_renderer->setObjectName(QStringLiteral("canvasRenderer"));
    m_renderer->setShowSafeArea(true);
    m_shadow = new QGraphicsDropShadowEffect(m_renderer);
    m_shadow->setBlurRadius(18);
    m_shadow->setOffset(0, 10);
    // The renderer takes ownership of the effect; m_shadow is kept so that refresh can change its
    // colour.
    m_renderer->setGraphicsEffect(m_shadow);

    m_overlay = new CanvasEditingOverlay(m_store, m_canvasArea);
    m_emptyState = new EmptyCanvasState(m_canvasArea);

    connect(&m_store, &WorkspaceStore::changed, this, &DesignCanvasView::refresh);
    // The store signals changes only, so the first state has to be fetched here.
    refresh();
}

// Centres the fitted canvas in the container. For 1048 x 648 at 16:9 the margins leave 1000 x 600,
// the fit gives 1000 x 562.5, and the result starts at 24, 42.75.
QRectF DesignCanvasView::fittedRect(const QSizeF& container, double aspectRatio)
{
    const double width = container.width();
    const double height = container.height();
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return QRectF();
    // Clamped because a container narrower than both margins would go negative: 40 - 48 becomes 0.
    const QSizeF available(std::max(width - 2 * canvasMargin, 0.0), std::max(height - 2 * canvasMargin, 0.0));
    // The renderer's fit gives the size; centring is in the whole container, margin included.
    const QSizeF size = SlideRendererView::fittedRect(available, aspectRatio).size();
    return QRectF((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height());
}

// Runs after every public store operation, even one that changed nothing, so it must be able to
// repeat without side effects.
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
    // A shadow stands out less on the dark backdrop, so it is drawn stronger there.
    shadow.setAlphaF(effectiveColorScheme(this) == ColorScheme::dark ? 0.45f : 0.18f);
    if (m_shadow->color() != shadow)
        m_shadow->setColor(shadow);

    m_renderer->setSlide(slide);
    m_renderer->setSelectedElementID(m_store.selectedElementID());
    // The overlay and the card are shown in turn, never together. The renderer stays in place and
    // receives the empty slide.
    m_overlay->setVisible(slide.has_value());
    m_emptyState->setVisible(!slide);
    // Passes the slide already fetched, since selectedSlide() computes it afresh on every call.
    layoutCanvas(slide);
}

// Called by refresh with new content and by eventFilter after a resize. With no slide, the default
// CanvasSize supplies the proportions.
void DesignCanvasView::layoutCanvas(const std::optional<Slide>& slide)
{
    const CanvasSize canvas = slide ? slide->design.canvasSize : CanvasSize{};
    const QSizeF container = m_canvasArea->size();
    const QRectF fitted = fittedRect(container, canvas.width / canvas.height);
    // Widget pixels per canvas unit: a 1920-wide canvas shown 960 pixels wide gives 0.5. A canvas
    // without width gives 0 instead of a division by zero.
    const double scale = canvas.width > 0 ? fitted.width() / canvas.width : 0;

    // Edges rounded to the nearest pixel: the renderer's own fit then leaves at most half a pixel of bar.
    const QRect rendererRect(QPoint(qRound(fitted.left()), qRound(fitted.top())),
                             QPoint(qRound(fitted.right()) - 1, qRound(fitted.bottom()) - 1));
    // QRect's two-point constructor includes the bottom-right pixel, hence the minus one above:
    // edges at 24 and 1024 give pixels 24 to 1023, a width of 1000.
    if (m_renderer->geometry() != rendererRect)
        m_renderer->setGeometry(rendererRect);
    if (m_overlay->geometry() != m_canvasArea->rect())
        m_overlay->setGeometry(m_canvasArea->rect());
    // The overlay spans the whole area, so it needs the slide's place within it. It gets the
    // unrounded rectangle, which can differ from the renderer's edges by up to half a pixel.
    m_overlay->setContent(slide, fitted, scale);
    m_overlay->raise();

    m_emptyState->adjustSize();
    // The card takes the size its labels ask for and is centred in the area, independent of the
    // fitted canvas.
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

void DesignCanvasView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Label colours, tinted symbols and the shadow are set rather than looked up while painting,
    // so a new palette has to pass through refresh.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

bool DesignCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    // The area already has its new size when the event arrives. The slide's content is the same,
    // so fitting it again is enough, and the event still goes on to the area.
    if (watched == m_canvasArea && event->type() == QEvent::Resize)
        layoutCanvas(m_store.selectedSlide());
    return QWidget::eventFilter(watched, event);
}
