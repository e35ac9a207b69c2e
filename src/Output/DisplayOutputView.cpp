#include "Output/DisplayOutputView.h"

#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Rendering/SlideRendererView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <cmath>

HoldingScreenView::HoldingScreenView(QWidget* parent) : QWidget(parent) {}

QColor HoldingScreenView::gold()
{
    return colorFromHex(QStringLiteral("#f0b84a"));
}

void HoldingScreenView::paintEvent(QPaintEvent*)
{
    constexpr double spacing = 18;
    const QSizeF bar(360, 6);
    const QFont nameFont = systemFont(68, QFont::Bold);
    const double nameHeight = QFontMetricsF(nameFont).height();
    // The blank line below the bar only adds its height to the centred column.
    const double blankHeight = QFontMetricsF(systemFont(24)).height();
    const double columnHeight = nameHeight + spacing + bar.height() + spacing + blankHeight;
    // On whole points, so the bar stays crisp.
    const double top = std::round((height() - columnHeight) / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(gold());
    painter.setFont(nameFont);
    painter.drawText(QRectF(0, top, width(), nameHeight), Qt::AlignCenter | Qt::TextDontClip,
                     QStringLiteral("VorlaDeck"));
    painter.fillRect(QRectF(std::round((width() - bar.width()) / 2), std::round(top + nameHeight + spacing), bar.width(),
                            bar.height()),
                     gold());
}

DisplayOutputView::DisplayOutputView(WorkspaceStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    m_renderer = new SlideRendererView(this);
    m_renderer->setObjectName(QStringLiteral("displayRenderer"));
    m_holdingScreen = new HoldingScreenView(this);
    m_holdingScreen->setObjectName(QStringLiteral("displayHoldingScreen"));
    // Edits arrive a keystroke at a time; composing waits until they pause.
    m_prepareTimer = new QTimer(this);
    m_prepareTimer->setSingleShot(true);
    m_prepareTimer->setInterval(250);
    connect(m_prepareTimer, &QTimer::timeout, this, &DisplayOutputView::prepareUpcomingSlides);
    connect(&m_store, &WorkspaceStore::changed, this, &DisplayOutputView::refresh);
    refresh();
}

void DisplayOutputView::prepareUpcomingSlides()
{
    // A frame still in the cache costs only its look-up; one pushed out since is composed again.
    // The Stage, the canvas and the transport bar show the slide that goes live as well: their
    // frames of it are composed too, after the Display's. A step forward puts the slide after next
    // into the Stage's next preview, so it is composed last.
    QList<Slide> upcoming;
    for (const std::optional<Slide>& slide :
         {m_store.queuedSlide(), m_store.nextSlide(), m_store.neighborSlide(m_store.liveSlideID(), 2)}) {
        if (slide && slide != m_renderer->slide() && !upcoming.contains(*slide))
            upcoming.append(*slide);
    }
    SlideRendererView::prepareInShownViews(upcoming);
}

void DisplayOutputView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void DisplayOutputView::resizeEvent(QResizeEvent*)
{
    m_renderer->setGeometry(rect());
    m_holdingScreen->setGeometry(rect());
    m_prepareTimer->start();
}

void DisplayOutputView::refresh()
{
    const OutputMode mode = m_store.outputMode();
    // Blackout shows neither child: the view's own black.
    if (mode == OutputMode::live)
        m_renderer->setSlide(m_store.liveSlide());
    m_renderer->setVisible(mode == OutputMode::live);
    m_holdingScreen->setVisible(mode == OutputMode::logo);
    // Frames composed ahead for the slides that were upcoming before this change would only hold up
    // the paints it asks for; composing starts again once the changes pause.
    SlideRendererView::prepareInShownViews({});
    m_prepareTimer->start();
}
