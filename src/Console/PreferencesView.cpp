/*
 * Builds a fixed-size settings pane whose segmented buttons read and write the stored appearance
 * setting directly. A click goes through the button group to pick(), which stores the value,
 * brings the checked segment in line and signals only a real change. The stored setting is the
 * single source of truth: the pane keeps no copy and reads it again on each show. Colours take a
 * separate path, from the current theme through applyTheme(), which runs once at construction and
 * again on each palette change.
 */
#include "Console/PreferencesView.h"

#include "Platform/ViewSupport.h"
#include "Theme/VorlaTheme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rounded box around the appearance setting, with its fill and border drawn antialiased.
class AppearanceBox : public QWidget
{
public:
    using QWidget::QWidget;

    void setColors(const QColor& fill, const QColor& border)
    {
        // Theme passes often bring the same colours, so equal ones return before a repaint is
        // scheduled.
        if (fill == m_fill && border == m_border)
            return;
        m_fill = fill;
        m_border = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-wide pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside the widget. At a width of 390 the path runs from 0.5 to 389.5 and the stroke
        // covers 0 to 390; without the inset its outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor border = m_border;
        // The alpha goes on a copy, so m_border stays equal to the colour passed in and the
        // comparison in setColors() keeps working.
        border.setAlphaF(0.7f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, 8, 8);
    }

private:
    QColor m_fill;
    QColor m_border;
};

// Joins the buttons into one strip: only the outer ends are rounded, and each segment but the
// first drops its left border so neighbours share a single line. With three segments, the middle
// one gets 0px on all corners and the first gets 6px on the left only.
QString segmentStyle(const VorlaTheme& theme, bool first, bool last)
{
    const QString left = first ? QStringLiteral("6px") : QStringLiteral("0px");
    const QString right = last ? QStringLiteral("6px") : QStringLiteral("0px");
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; %4"
                          " border-top-left-radius: %5; border-bottom-left-radius: %5;"
                          " border-top-right-radius: %6; border-bottom-right-radius: %6; padding: 4px 12px; }"
                          "QPushButton:checked { background-color: %7; color: white; border-color: %7; }")
        .arg(theme.controlBackground.name(), theme.primaryText.name(), theme.border.name(),
             first ? QString() : QStringLiteral("border-left: none;"), left, right, theme.accent.name());
}

} // namespace

PreferencesView::PreferencesView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(430, 230);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    m_title = new QLabel(QStringLiteral("VorlaDeck Settings"), this);
    m_title->setFont(systemFont(20, QFont::DemiBold));
    column->addWidget(m_title);

    m_box = new AppearanceBox(this);
    auto* box = new QVBoxLayout(m_box);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(10);
    m_heading = new QLabel(QStringLiteral("Appearance").toUpper(), m_box);
    m_heading->setFont(systemFont(12, QFont::Bold));
    box->addWidget(m_heading);

    auto* picker = new QHBoxLayout();
    picker->setSpacing(8);
    m_pickerLabel = new QLabel(QStringLiteral("Appearance"), m_box);
    m_pickerLabel->setObjectName(QStringLiteral("appearancePickerLabel"));
    m_pickerLabel->setFont(systemFont(13));
    picker->addWidget(m_pickerLabel);
    auto* segments = new QHBoxLayout();
    segments->setSpacing(0);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    const QList<AppAppearance> cases = allCases<AppAppearance>();
    for (int index = 0; index < cases.size(); ++index) {
        auto* segment = new QPushButton(title(cases[index]), m_box);
        segment->setObjectName(QStringLiteral("appearanceSegment_") + rawValue(cases[index]));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFont(systemFont(13));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is its index in allCases, which both pick()'s caller and segment() rely
        // on to turn ids into appearances and back.
        m_segments->addButton(segment, index);
        segments->addWidget(segment);
    }
    picker->addLayout(segments, 1);
    box->addLayout(picker);
    // idClicked comes from clicks and not from setChecked(), so refresh() can move the check
    // without storing anything again.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) { pick(allCases<AppAppearance>().value(id)); });
    m_pickerLabel->setBuddy(m_segments->button(0));

    m_note = new QLabel(QStringLiteral("Stage window chrome follows this preference. Slide output keeps the slide design colors exactly."),
                        m_box);
    m_note->setFont(systemFont(12));
    m_note->setWordWrap(true);
    box->addWidget(m_note);
    column->addWidget(m_box);
    column->addStretch(1);

    applyTheme();
    refresh();
}

QPushButton* PreferencesView::segment(AppAppearance appearance) const
{
    // An appearance absent from allCases gives index -1, an id no button has, and the result is
    // null.
    return qobject_cast<QPushButton*>(m_segments->button(int(allCases<AppAppearance>().indexOf(appearance))));
}

void PreferencesView::pick(AppAppearance appearance)
{
    // Must be read before the write, or the comparison below would always find the two equal.
    const AppAppearance before = readAppearanceSetting();
    writeAppearanceSetting(appearance);
    refresh();
    if (appearance != before)
        emit appearanceChanged(appearance);
}

// The chosen segment is always the one the stored text reads as.
void PreferencesView::refresh()
{
    QPushButton* chosen = segment(readAppearanceSetting());
    // The group is exclusive, so checking this segment unchecks the previous one.
    if (!chosen->isChecked())
        chosen->setChecked(true);
}

void PreferencesView::applyTheme()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    // The pane's own background is drawn in paintEvent(), so it needs a repaint of its own besides
    // the recoloured children.
    update();
    setForegroundColor(m_title, theme.primaryText);
    setForegroundColor(m_heading, theme.secondaryText);
    setForegroundColor(m_pickerLabel, theme.primaryText);
    setForegroundColor(m_note, theme.mutedText);
    // The cast holds because the constructor always makes m_box an AppearanceBox, a type local to
    // this file.
    static_cast<AppearanceBox*>(m_box)->setColors(theme.panelSecondaryBackground, theme.border);
    const QList<QAbstractButton*> buttons = m_segments->buttons();
    for (int index = 0; index < buttons.size(); ++index) {
        const QString style = segmentStyle(theme, index == 0, index == buttons.size() - 1);
        // Setting a style sheet makes the button restyle itself even when the text is the same, so
        // unchanged ones are skipped.
        if (buttons[index]->styleSheet() != style)
            buttons[index]->setStyleSheet(style);
    }
}

// Painted rather than set in the palette, which would pin VorlaTheme::current to the first appearance.
void PreferencesView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VorlaTheme::current(this).panelBackground);
}

void PreferencesView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void PreferencesView::showEvent(QShowEvent* event)
{
    // The setting may have been written elsewhere while the pane was hidden, so the check is
    // corrected before the pane appears.
    refresh();
    QWidget::showEvent(event);
}
