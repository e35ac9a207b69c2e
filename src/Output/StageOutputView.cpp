/*
 * Builds the stage display and keeps it current: a header with badge, section, slide count and
 * clock, a panel for the live slide and a panel for the next one. The constructor makes the
 * widgets once; refresh then reads the store and the theme and pushes texts, slides and colours
 * into them. It runs on the store's change signal, on a one-second timer and on a palette change,
 * so the helper widgets skip repainting when handed colours they already have. FittedText chooses
 * its font size while painting, so a resize needs no refresh.
 */
#include "Output/StageOutputView.h"

#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Rendering/SlideRendererView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <optional>

namespace StageOutput {

// A flat panel with an optional 1-point edge line drawn inside its own bounds.
class Panel : public QWidget
{
public:
    // The set of edges may be empty. paintEvent looks for the bottom and the left edge; a top or
    // right flag draws nothing.
    Panel(Qt::Edges edges, QWidget* parent) : QWidget(parent), m_edges(edges) {}

    void setColors(const QColor& fill, const QColor& edgeLine)
    {
        // refresh hands over the same colours every second; returning here spares the panel a
        // repaint each time.
        if (fill == m_fill && edgeLine == m_edgeLine)
            return;
        m_fill = fill;
        m_edgeLine = edgeLine;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill);
        if (m_edges.testFlag(Qt::BottomEdge))
            painter.fillRect(QRect(0, height() - 1, width(), 1), m_edgeLine);
        if (m_edges.testFlag(Qt::LeftEdge))
            painter.fillRect(QRect(0, 0, 1, height()), m_edgeLine);
    }

private:
    Qt::Edges m_edges;
    QColor m_fill;
    QColor m_edgeLine;
};

// The output badge: white text on a rounded coloured plate.
class Badge : public QLabel
{
public:
    explicit Badge(QWidget* parent) : QLabel(parent)
    {
        // The label's size hint is its text plus these margins and the fixed policy holds it to
        // that, so the plate reaches 10 points past the text at the sides and 6 above and below.
        setContentsMargins(10, 6, 10, 6);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setPlateColor(const QColor& color)
    {
        if (color == m_plate)
            return;
        m_plate = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own: a widget takes one
            // active painter at a time. The plate goes first so that the text lands on top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath plate;
            plate.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(plate, m_plate);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_plate;
};

// Wrapped text aligned top-leading with extra space between lines, shrinking down to a minimum
// scale before the lines that still do not fit are cut.
class FittedText : public QLabel
{
public:
    FittedText(double lineSpacing, double minimumScale, QWidget* parent)
        : QLabel(parent), m_lineSpacing(lineSpacing), m_minimumScale(minimumScale)
    {
        // Slide texts are shown as written, never read as markup.
        setTextFormat(Qt::PlainText);
        // With the policy ignored and both hints zero, a long slide text cannot widen or heighten
        // the panel; the text takes what the layout gives it and adapts to that in paintEvent.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    // Measures at full size first, searches for a smaller scale when that is too tall, then lays
    // the text out again at the chosen scale and draws it line by line. Text that fits at full
    // size costs a single measurement.
    void paintEvent(QPaintEvent*) override
    {
        const QString content = shownText();
        if (content.isEmpty() || width() <= 0 || height() <= 0)
            return;

        // The largest scale at which the whole text fits, found by halving the interval.
        double scale = 1;
        if (layoutHeight(scaledFont(1), content) > height()) {
            // low is the largest scale found to fit, or the minimum, which is not measured itself;
            // high is known to be too large. Ten halvings of 0.52...1 leave a gap of about 0.0005,
            // far less than a pixel on a 44-pixel font. If even the minimum is too tall, the
            // drawing loop cuts the text.
            double low = m_minimumScale, high = 1;
            for (int step = 0; step < 10; ++step) {
                const double middle = (low + high) / 2;
                if (layoutHeight(scaledFont(middle), content) <= height())
                    low = middle;
                else
                    high = middle;
            }
            scale = low;
        }

        const QFont shownFont = scaledFont(scale);
        QTextLayout layout(content, shownFont);
        layout.setTextOption(textOption());
        layout.beginLayout();
        // A QTextLine is a handle into the layout, so the layout has to stay alive until the
        // drawing loop is done.
        QList<QTextLine> lines;
        double y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, y));
            lines.append(line);
            // The spacing is added between lines at its full size whatever the scale, as
            // layoutHeight counts it; otherwise the measured and the drawn height would differ.
            y += line.height() + m_lineSpacing;
        }
        layout.endLayout();

        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(shownFont);
        const QFontMetricsF metrics(shownFont);
        for (qsizetype index = 0; index < lines.size(); ++index) {
            const QTextLine& line = lines.at(index);
            // Stops at a line that crosses the bottom edge. If the very first line is already too
            // tall, nothing is drawn.
            if (line.position().y() + line.height() > height())
                break;
            const bool lastShown = index + 1 < lines.size()
                && lines.at(index + 1).position().y() + lines.at(index + 1).height() > height();
            if (!lastShown) {
                line.draw(&painter, QPointF());
                continue;
            }
            // The last line that fits carries the ellipsis for everything cut below it.
            QString rest = content.mid(line.textStart());
            // The rest becomes a single line, so forced breaks turn into spaces. If the joined
            // rest fits the width, elidedText returns it whole, without an ellipsis.
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString cut = metrics.elidedText(rest, Qt::ElideRight, width());
            // drawText at a point expects the baseline, hence the ascent; line.draw above works
            // from the line's own position.
            painter.drawText(QPointF(0, line.position().y() + line.ascent()), cut);
            break;
        }
    }

private:
    QString shownText() const
    {
        QString content = text();
        // QTextLayout does not break at a newline character but does at a line separator.
        // Paragraph breaks typed into a slide would otherwise run together.
        content.replace(QLatin1Char('\n'), QChar::LineSeparator);
        return content;
    }

    QFont scaledFont(double scale) const
    {
        QFont scaled = font();
        // Needs a font sized in pixels: pixelSize() is -1 for one sized in points, and the result
        // would be 1 pixel. Sizes are whole pixels, so 44 at scale 0.52 gives 22.88, rounded to
        // 23.
        scaled.setPixelSize(std::max(1, qRound(font().pixelSize() * scale)));
        return scaled;
    }

    static QTextOption textOption()
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    // Height of the wrapped text at the current width. It has to use the same text option and
    // width as paintEvent, or the chosen scale would not match what is drawn.
    double layoutHeight(const QFont& layoutFont, const QString& content) const
    {
        QTextLayout layout(content, layoutFont);
        layout.setTextOption(textOption());
        layout.beginLayout();
        double y = 0;
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            y += line.height();
            ++count;
        }
        layout.endLayout();
        // Spacing counts between lines, not after the last: three lines of 50 with spacing 7 make
        // 164. No lines make 0.
        return y + m_lineSpacing * std::max(count - 1, 0);
    }

    // In pixels, not scaled with the font.
    double m_lineSpacing;
    // Share of the font size, at most 1; the lower end of the search in paintEvent.
    double m_minimumScale;
};

// A slide preview clipped to a rounded rectangle and outlined with the same shape.
class RoundedPreview : public QWidget
{
public:
    explicit RoundedPreview(QWidget* parent) : QWidget(parent)
    {
        // The renderer is created before the outline: later siblings stack on top, and the outline
        // has to cover the renderer's square corners.
        m_renderer = new SlideRendererView(this);
        m_outline = new Outline(this);
    }

    SlideRendererView* renderer() const { return m_renderer; }
    void setSlide(const std::optional<Slide>& slide) { m_renderer->setSlide(slide); }
    // corner: the colour of the panel behind the preview, painted over the cut-off corners.
    void setColors(const QColor& corner, const QColor& border) { m_outline->setColors(corner, border); }

protected:
    // No layout manages the two children; both are stretched over the whole preview here and so
    // stay aligned.
    void resizeEvent(QResizeEvent*) override
    {
        m_renderer->setGeometry(rect());
        m_outline->setGeometry(rect());
    }

private:
    // Overlay that makes the preview look rounded without clipping the renderer: it paints the
    // four corners in the panel's colour and then the border, leaving the middle untouched.
    class Outline : public QWidget
    {
    public:
        explicit Outline(QWidget* parent) : QWidget(parent)
        {
            // The overlay covers the renderer completely, so without this it would take the mouse
            // events meant for the widgets below.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

        void setColors(const QColor& corner, const QColor& border)
        {
            if (corner == m_corner && border == m_border)
                return;
            m_corner = corner;
            m_border = border;
            update();
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            constexpr double radius = 8;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), radius, radius);
            QPainterPath outside;
            outside.addRect(QRectF(rect()));
            // The full rectangle minus the rounded one leaves just the corner pieces. Their colour
            // has to match the panel behind, or they would show as four spots.
            painter.fillPath(outside.subtracted(shape), m_corner);
            painter.setPen(QPen(m_border, 1));
            painter.setBrush(Qt::NoBrush);
            // A 1-point line is centred on its path; moving the path in by half a point keeps the
            // line inside the widget, and the radius shrinks from 8 to 7.5 to stay concentric with
            // the corners.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        }

    private:
        QColor m_corner;
        QColor m_border;
    };

    SlideRendererView* m_renderer = nullptr;
    Outline* m_outline = nullptr;
};

} // namespace StageOutput

using namespace StageOutput;

namespace {

const QString noSectionText = QStringLiteral("No Section");
const QString noLiveSlideText = QStringLiteral("No live slide");
const QString noNextSlideText = QStringLiteral("No next slide");
const QString blackoutText = QStringLiteral("BLACKOUT");
const QString logoText = QStringLiteral("LOGO / HOLDING");


QLabel* makeLabel(const QFont& font, const QString& objectName, QWidget* parent, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setObjectName(objectName);
    return label;
}

// The body, or the title when the body is empty; missing stands in only when there is no slide. A
// slide with neither gives an empty text, for which FittedText paints nothing.
QString slideText(const std::optional<Slide>& slide, const QString& missing)
{
    if (!slide)
        return missing;
    return slide->body.isEmpty() ? slide->title : slide->body;
}

} // namespace

StageOutputView::StageOutputView(WorkspaceStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new Panel(Qt::BottomEdge, this);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(18, 12, 18, 12);
    headerRow->setSpacing(12);
    m_badge = new Badge(m_header);
    m_badge->setObjectName(QStringLiteral("stageBadge"));
    m_badge->setFont(systemFont(13, QFont::ExtraBold));
    m_sectionLabel = new ElidedLineLabel(m_header);
    m_sectionLabel->setObjectName(QStringLiteral("stageSectionTitle"));
    m_sectionLabel->setFont(systemFont(22, QFont::DemiBold));
    m_countLabel = makeLabel(monospacedFont(20, QFont::Medium), QStringLiteral("stageSlideCount"), m_header);
    m_clockLabel = makeLabel(monospacedFont(34, QFont::Bold), QStringLiteral("stageClock"), m_header);
    headerRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_sectionLabel, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    headerRow->addWidget(m_countLabel, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_clockLabel, 0, Qt::AlignVCenter);
    column->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    m_currentPanel = new Panel({}, this);
    m_currentPanel->setObjectName(QStringLiteral("stageCurrentPanel"));
    auto* current = new QVBoxLayout(m_currentPanel);
    current->setContentsMargins(18, 18, 18, 18);
    current->setSpacing(14);
    m_currentHeading = makeLabel(systemFont(13, QFont::Bold), QStringLiteral("stageCurrentHeading"), m_currentPanel,
                                 QStringLiteral("CURRENT"));
    m_currentPreview = new RoundedPreview(m_currentPanel);
    m_currentPreview->renderer()->setObjectName(QStringLiteral("stageCurrentPreview"));
    // The vertical policy ignores the preview's size hint, so the stretch factors alone divide the
    // height, down to this minimum.
    m_currentPreview->setMinimumHeight(230);
    m_currentPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Spacing 7 and a smallest scale of 0.52: long lyrics shrink to about half size before lines
    // are cut.
    m_currentText = new FittedText(7, 0.52, m_currentPanel);
    m_currentText->setObjectName(QStringLiteral("stageCurrentText"));
    m_currentText->setFont(systemFont(44, QFont::Bold));
    current->addWidget(m_currentHeading);
    // The preview and the text share the height evenly; the preview keeps its minimum.
    current->addWidget(m_currentPreview, 1);
    current->addWidget(m_currentText, 1);
    body->addWidget(m_currentPanel, 1);

    m_nextPanel = new Panel(Qt::LeftEdge, this);
    m_nextPanel->setObjectName(QStringLiteral("stageNextPanel"));
    // The next panel keeps its width and has no stretch, so the current panel takes up a change in
    // window width.
    m_nextPanel->setFixedWidth(390);
    auto* next = new QVBoxLayout(m_nextPanel);
    next->setContentsMargins(18, 18, 18, 18);
    next->setSpacing(14);
    auto* headingRow = new QHBoxLayout;
    m_nextHeading =
        makeLabel(systemFont(13, QFont::Bold), QStringLiteral("stageNextHeading"), m_nextPanel, QStringLiteral("NEXT"));
    m_queuedTitleLabel = new ElidedLineLabel(m_nextPanel);
    m_queuedTitleLabel->setObjectName(QStringLiteral("stageNextTitle"));
    m_queuedTitleLabel->setFont(systemFont(16, QFont::Medium));
    m_queuedTitleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headingRow->addWidget(m_nextHeading, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    headingRow->addWidget(m_queuedTitleLabel, 0, Qt::AlignVCenter);
    m_nextPreview = new RoundedPreview(m_nextPanel);
    m_nextPreview->renderer()->setObjectName(QStringLiteral("stageNextPreview"));
    m_nextPreview->setFixedHeight(185);
    m_nextText = new FittedText(5, 0.55, m_nextPanel);
    m_nextText->setObjectName(QStringLiteral("stageNextText"));
    m_nextText->setFont(systemFont(31, QFont::DemiBold));
    next->addLayout(headingRow);
    next->addWidget(m_nextPreview);
    next->addWidget(m_nextText, 1);
    body->addWidget(m_nextPanel);

    connect(&m_store, &WorkspaceStore::changed, this, &StageOutputView::refresh);
    connect(&m_clockTimer, &QTimer::timeout, this, &StageOutputView::updateClock);
    m_clockTimer.start(1000);
    // Has to come last: refresh writes through the widget pointers set above. It also fills in the
    // colours before the first paint.
    refresh();
}

// Builds a Qt time format from the locale's pattern in two passes, then formats the time. "h:mm
// AP" becomes "h:mm:ss AP", "HH.mm" becomes "HH.mm.ss" and "Bh:mm" becomes "APh:mm:ss".
QString StageOutputView::clockText(const QTime& time, const QLocale& locale)
{
    // The locale's short pattern, read field by field: Qt prints every unquoted letter it does not
    // know as written, and some locales' patterns carry the day-period letter "B" (zh_TW: "Bh:mm"),
    // which becomes Qt's AM/PM marker here. Seconds follow the minutes where the pattern has none.
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };

    // This pass has to finish before the rebuilding starts: a "B" may stand ahead of the pattern's
    // own AM/PM marker, and adding a second marker would show the day period twice.
    bool hasMarker = false;
    bool hasSeconds = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'\'') {
            // Quoted text is literal, so letters in it are no fields. The loop's own step moves
            // past the closing quote; an unclosed one ends the scan.
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            i = close < 0 ? pattern.size() : close;
        } else if (pattern.at(i) == u'a' || pattern.at(i) == u'A') {
            hasMarker = true;
        } else if (pattern.at(i) == u's') {
            hasSeconds = true;
        }
    }

    QString format;
    qsizetype minutesEnd = -1;
    QChar minutesSeparator = u':';
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close + 1;
            // Copied with its quotes, so Qt still prints it literally. An unclosed quote reaches
            // to the end of the pattern and gets its closing quote below.
            format += QStringView(pattern).mid(i, end - i);
            if (close < 0)
                format += u'\'';
            i = end;
            continue;
        }
        if (!isLetter(c)) {
            format += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        // Equal letters in a row form one field, such as "mm"; case matters, as "h" and "H" are
        // different fields.
        while (end < pattern.size() && pattern.at(end) == c)
            ++end;
        const QStringView run = QStringView(pattern).mid(i, end - i);
        // "AP", "ap" and mixed forms are one marker of two different letters. The P is taken along
        // here, since on its own it would be dropped as an unknown letter.
        if ((c == u'A' || c == u'a') && end < pattern.size() && pattern.at(end).toLower() == u'p') {
            format += run;
            format += pattern.at(end++);
        } else if (QStringView(u"hHmszaAt").contains(c)) {
            if (c == u'm') {
                const QChar before = i > 0 ? pattern.at(i - 1) : QChar();
                // The seconds repeat the character in front of the minutes, such as the full stop
                // of "HH.mm". A letter, a closing quote or the start of the pattern is no
                // separator, and the colon is used.
                minutesSeparator = before.isNull() || isLetter(before) || before == u'\'' ? QChar(u':') : before;
                format += run;
                // Position in format, not in pattern. It stays valid because the loop only appends
                // after it.
                minutesEnd = format.size();
            } else {
                format += run;
            }
        } else if ((c == u'B' || c == u'b') && !hasMarker) {
            format += QStringLiteral("AP");
            // Further day-period letters are then left out.
            hasMarker = true;
        }
        // Any other letter would be printed raw: it is left out.
        i = end;
    }
    // Inserted straight after the minutes, ahead of a marker that follows them. A pattern without
    // minutes is left without seconds.
    if (!hasSeconds && minutesEnd >= 0)
        format.insert(minutesEnd, QString(minutesSeparator) + QStringLiteral("ss"));
    // A letter left out at either end can leave its space behind, which trimmed removes.
    return locale.toString(time, format).trimmed();
}

void StageOutputView::updateClock()
{
    // The tick refreshes the whole view, not the clock alone, so anything added to refresh runs
    // once a second and should be cheap when nothing has changed.
    refresh();
}

void StageOutputView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).appBackground);
}

void StageOutputView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme is looked up again in refresh, so a palette change recolours the stage at once.
    // refresh must not set this widget's own palette: that would come back here as another palette
    // change.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void StageOutputView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    // The live entry and the count, not the whole show: this runs on every change and every second.
    const std::optional<FlattenedSlide> liveEntry = m_store.flattenedSlide(m_store.liveSlideID());
    const qsizetype slideCount = m_store.flattenedSlideCount();
    const OutputMode mode = m_store.outputMode();

    // Header.
    setTextIfChanged(m_badge, title(mode).toUpper());
    m_badge->setPlateColor(mode == OutputMode::live ? theme.live
                           : mode == OutputMode::blackout ? theme.blackout
                                                          : theme.accent);
    setForegroundColor(m_badge, Qt::white);
    setTextIfChanged(m_sectionLabel, liveEntry ? liveEntry->serviceItemTitle : noSectionText);
    const QString total = QString::number(slideCount);
    // The index counts from 0 and the display from 1: index 4 of 12 slides reads "5 / 12", and
    // without a live entry it reads "0 / 12".
    const QString position = liveEntry ? QString::number(liveEntry->absoluteIndex + 1) : QStringLiteral("0");
    setTextIfChanged(m_countLabel, position + QStringLiteral(" / ") + total);
    setTextIfChanged(m_clockLabel, clockText(QTime::currentTime(), QLocale()));
    m_header->setColors(theme.panelHeaderBackground, theme.separator);
    setForegroundColor(m_sectionLabel, theme.primaryText);
    setForegroundColor(m_countLabel, theme.secondaryText);
    setForegroundColor(m_clockLabel, theme.primaryText);

    // Current panel.
    const std::optional<Slide> liveSlide = m_store.liveSlide();
    // Outside live mode the preview is emptied and the text names the mode, while the header still
    // gives the live slide's section and position.
    m_currentPreview->setSlide(mode == OutputMode::live ? liveSlide : std::nullopt);
    setTextIfChanged(m_currentText, mode == OutputMode::blackout ? blackoutText
                                    : mode == OutputMode::logo   ? logoText
                                                                 : slideText(liveSlide, noLiveSlideText));
    // This panel was made without edges, so the invalid line colour is not used.
    m_currentPanel->setColors(theme.panelBackground, QColor());
    m_currentPreview->setColors(theme.panelBackground, theme.border);
    setForegroundColor(m_currentHeading, theme.live);
    setForegroundColor(m_currentText, theme.primaryText);

    // Next panel: the heading names the queued slide, the content shows the next one in show order.
    const std::optional<Slide> queued = m_store.queuedSlide();
    // Read separately from the queued slide, since the two can differ: the title in the heading
    // may then belong to another slide than the preview and text below. None of this depends on
    // the output mode, so the next slide stays readable in blackout.
    const std::optional<Slide> nextSlide = m_store.nextSlide();
    setTextIfChanged(m_queuedTitleLabel, queued ? queued->title : QString());
    m_nextPreview->setSlide(nextSlide);
    setTextIfChanged(m_nextText, slideText(nextSlide, noNextSlideText));
    m_nextPanel->setColors(theme.panelSecondaryBackground, theme.separator);
    m_nextPreview->setColors(theme.panelSecondaryBackground, theme.border);
    setForegroundColor(m_nextHeading, theme.accent);
    setForegroundColor(m_queuedTitleLabel, theme.secondaryText);
    setForegroundColor(m_nextText, theme.secondaryText);
}
