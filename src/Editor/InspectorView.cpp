/*
 * Builds a scrolling column of slide, background and layer controls that mirror the store's
 * selected slide. Data runs in a loop: a user's change reaches a write method, which edits the
 * slide through the store, and the store's changed signal runs refresh, which copies the slide
 * back into the controls. The way back must not write again, so controls either use signals that
 * respond to the user alone or are blocked while refresh sets them. The body editor also needs
 * m_writingBody and m_bodyEcho, which keep refresh from replacing text that is being typed. The
 * block, colour well and text editor widgets do not touch the store.
 */
#include "Editor/InspectorView.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "Services/ProjectTemplates.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Editor/LayerListView.h"
#include "Editor/SelectedLayerBlock.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The Dim slider works in thousandths; its range is 0 to 0.8.
constexpr int dimSliderScale = 1000;
constexpr double maximumDim = 0.8;

QString kindTitle(SlideBackgroundKind kind)
{
    switch (kind) {
    case SlideBackgroundKind::solid: return u"Solid"_s;
    case SlideBackgroundKind::gradient: return u"Gradient"_s;
    case SlideBackgroundKind::image: return u"Image"_s;
    case SlideBackgroundKind::video: return u"Video"_s;
    }
    // Reached only by a value outside the four cases; the switch has no default, so a compiler can
    // warn when a new kind is added.
    return QString();
}

// Fills in a missing gradient before one part of it is written, so the parts the user did not
// choose have defined values too.
GradientBackground defaultGradient()
{
    return {RGBAColor::darkCanvas(), RGBAColor::charcoal(), GradientDirection::diagonal};
}

QLabel* makeRowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

// A label and a control in a row, the control taking the remaining width unless it is fixed.
QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent, bool stretchControl = true)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeRowLabel(label, row));
    layout->addWidget(control, stretchControl ? 1 : 0);
    // The trailing stretch takes the spare width, which keeps a fixed-size control next to its
    // label.
    if (!stretchControl)
        layout->addStretch(1);
    return row;
}

} // namespace

// ---- Block look ----

InspectorBlock::InspectorBlock(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(10, 10, 10, 10);
    m_layout->setSpacing(10);
    m_layout->addWidget(inspectorHeader(title, this));
}

void InspectorBlock::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-point inset puts the centre of the 1-wide border in the middle of the edge pixels,
    // so the line stays sharp and is not cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, theme.panelSecondaryBackground);
    QColor border = theme.border;
    border.setAlphaF(border.alphaF() * 0.7f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

QLabel* inspectorHeader(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title.toUpper(), parent);
    label->setFont(systemFont(11, QFont::Bold));
    // The palette's placeholder role is the toolkit's secondary foreground and follows the appearance.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// ---- Colour well ----

ColorWell::ColorWell(QWidget* parent)
    : QToolButton(parent)
{
    setFixedSize(44, 22);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor& color)
{
    // Setting the colour from code does not emit colorChosen, so refresh can call this without
    // starting a write.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorWell::chooseColor(const QColor& color)
{
    // The well does not store the chosen colour itself. The swatch changes when the owner calls
    // setColor, so it shows what the slide holds and not merely what was picked.
    emit colorChosen(color);
}

void ColorWell::openDialog()
{
    // The dialog starts from the current colour and open() returns at once, so the result arrives
    // later through colorSelected. That signal is sent on acceptance; cancelling leaves the colour
    // unchanged. The dialog deletes itself on closing, so no pointer to it is kept.
    auto* dialog = new QColorDialog(m_color, this);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, &ColorWell::chooseColor);
    dialog->open();
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // With text and icon cleared, the style draws just the button frame, which keeps its normal
    // hover, pressed and focus looks around the swatch.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRectF swatch = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(swatch, 3, 3);
    painter.save();
    painter.setClipPath(clip);
    // A checkerboard under the colour shows its opacity.
    painter.fillRect(swatch, Qt::white);
    const int cell = 4;
    // At the fixed 44 by 22 size the swatch is 34 by 12, which gives 3 rows and 9 columns of
    // 4-point cells. The last column starts at 32 and sticks out by 2; the clip path cuts it off.
    for (int y = 0; y * cell < swatch.height(); ++y) {
        for (int x = 0; x * cell < swatch.width(); ++x) {
            if ((x + y) % 2)
                painter.fillRect(QRectF(swatch.left() + x * cell, swatch.top() + y * cell, cell, cell), QColor(204, 204, 204));
        }
    }
    // Drawn over the checkerboard with its own alpha: an opaque colour hides the pattern and a
    // fully transparent one leaves it bare.
    painter.fillRect(swatch, m_color);
    painter.restore();
    // The outline comes after restore() because the clip would otherwise cut away the outer half
    // of its stroke.
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(clip);
}

// ---- Text editor ----

InspectorTextEditor::InspectorTextEditor(int minimumHeight, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_editor);
    // The editor starts at its minimum height instead of the text edit's tall default.
    setMinimumHeight(minimumHeight);
    // With the Minimum policy the size hint is the smallest height, and the widget may grow beyond
    // it. The inner editor's height hint is ignored, so the minimum height given to the
    // constructor decides.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    // Tab moves on to the next control instead of putting a tab character into the text.
    m_editor->setTabChangesFocus(true);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_editor->setPalette(palette);
}

QSize InspectorTextEditor::sizeHint() const
{
    // Only the height is replaced; the width still comes from the layout.
    return {QWidget::sizeHint().width(), minimumHeight()};
}

void InspectorTextEditor::paintEvent(QPaintEvent*)
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, theme.inputBackground);
}

// ---- Inspector ----

const QStringList& InspectorView::fontFamilies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList families = {u"Avenir Next"_s, u"Helvetica Neue"_s, u"SF Pro Display"_s, u"Georgia"_s,
                                         u"Menlo"_s};
    return families;
}

InspectorView::InspectorView(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_header = new PanelBar(Qt::BottomEdge, this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(14, 10, 14, 10);
    m_headerTitle = new QLabel(u"Inspector"_s, m_header);
    m_headerTitle->setFont(systemFont(13, QFont::DemiBold));
    headerLayout->addWidget(m_headerTitle);
    headerLayout->addStretch(1);
    root->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"inspectorScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width; with the horizontal bar switched off, the column
    // has to fit instead of scrolling sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    root->addWidget(m_scroll, 1);

    m_content = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(16);
    // The section builders use m_content as the parent of their blocks, so it has to exist before
    // they are called.
    column->addWidget(slideSection());
    column->addWidget(backgroundSection());
    m_layerList = new LayerListView(m_store, m_content);
    column->addWidget(m_layerList);
    m_layerBlock = new SelectedLayerBlock(m_store, m_content);
    column->addWidget(m_layerBlock);
    // Takes up the spare height, so the blocks stay at the top when the window is taller than the
    // column.
    column->addStretch(1);
    // The scroll area takes ownership of the content. QScrollArea needs the widget's layout to be
    // in place before this call, or the content may not show.
    m_scroll->setWidget(m_content);

    connect(&m_store, &WorkspaceStore::changed, this, &InspectorView::refresh);
    // Fills the controls for the first time. It has to come last because refresh uses the widgets
    // made above without checking for null.
    refresh();
}

QWidget* InspectorView::slideSection()
{
    auto* block = new InspectorBlock(u"Slide"_s, m_content);
    QVBoxLayout* layout = block->blockLayout();

    m_titleField = new QLineEdit(block);
    m_titleField->setObjectName(u"slideTitleField"_s);
    m_titleField->setPlaceholderText(u"Title"_s);
    // textEdited is sent for user edits and not for setText, so refresh can fill the field without
    // calling writeTitle.
    connect(m_titleField, &QLineEdit::textEdited, this, &InspectorView::writeTitle);
    layout->addWidget(m_titleField);

    m_bodyEditor = new InspectorTextEditor(72, block);
    m_bodyEditor->editor()->setObjectName(u"slideBodyEditor"_s);
    // The filter lets eventFilter see when the editor loses focus, which is when the typed text
    // may give way to the store's body.
    m_bodyEditor->editor()->installEventFilter(this);
    // Unlike the title's textEdited, textChanged also fires when code sets the text. That is why
    // refresh blocks the editor's signals while it fills it.
    connect(m_bodyEditor->editor(), &QPlainTextEdit::textChanged, this,
            [this] { writeBody(m_bodyEditor->editor()->toPlainText()); });
    layout->addWidget(m_bodyEditor);

    m_templatePicker = new QComboBox(block);
    m_templatePicker->setObjectName(u"templatePicker"_s);
    // The id travels as item data: refresh looks the item up by it and writeTemplate reads it
    // back, so the visible names can change freely.
    for (const SlideTemplate& slideTemplate : ProjectTemplates::templates())
        m_templatePicker->addItem(slideTemplate.name, slideTemplate.id);
    // activated is sent for a user's choice and not for setCurrentIndex, so refresh can set this
    // picker, and the two below, without writing.
    connect(m_templatePicker, &QComboBox::activated, this, &InspectorView::writeTemplate);
    layout->addWidget(labelledRow(u"Template"_s, m_templatePicker, block));
    return block;
}

QWidget* InspectorView::backgroundSection()
{
    auto* block = new InspectorBlock(u"Background"_s, m_content);
    QVBoxLayout* layout = block->blockLayout();

    m_kindPicker = new QComboBox(block);
    m_kindPicker->setObjectName(u"backgroundTypePicker"_s);
    // Items are added in allCases order, and both refresh and writeBackgroundKind turn kinds into
    // indexes by that order. Sorting or skipping items here would select the wrong kind.
    for (SlideBackgroundKind kind : allCases<SlideBackgroundKind>())
        m_kindPicker->addItem(kindTitle(kind), rawValue(kind));
    connect(m_kindPicker, &QComboBox::activated, this, &InspectorView::writeBackgroundKind);
    layout->addWidget(labelledRow(u"Type"_s, m_kindPicker, block));

    m_solidWell = new ColorWell(block);
    m_solidWell->setObjectName(u"solidColorWell"_s);
    connect(m_solidWell, &ColorWell::colorChosen, this, &InspectorView::writeSolidColor);
    layout->addWidget(labelledRow(u"Solid"_s, m_solidWell, block, false));

    m_startWell = new ColorWell(block);
    m_startWell->setObjectName(u"gradientStartWell"_s);
    connect(m_startWell, &ColorWell::colorChosen, this, &InspectorView::writeGradientStart);
    // The row is kept as a member so that refresh hides the label and the well together.
    m_startRow = labelledRow(u"Start"_s, m_startWell, block, false);
    layout->addWidget(m_startRow);

    m_endWell = new ColorWell(block);
    m_endWell->setObjectName(u"gradientEndWell"_s);
    connect(m_endWell, &ColorWell::colorChosen, this, &InspectorView::writeGradientEnd);
    m_endRow = labelledRow(u"End"_s, m_endWell, block, false);
    layout->addWidget(m_endRow);

    m_directionPicker = new QComboBox(block);
    m_directionPicker->setObjectName(u"gradientDirectionPicker"_s);
    // The same index rule holds as for the type picker: position in the list equals position in
    // allCases.
    for (GradientDirection direction : allCases<GradientDirection>())
        m_directionPicker->addItem(title(direction), rawValue(direction));
    connect(m_directionPicker, &QComboBox::activated, this, &InspectorView::writeGradientDirection);
    m_directionRow = labelledRow(u"Direction"_s, m_directionPicker, block);
    layout->addWidget(m_directionRow);

    m_dimSlider = new QSlider(Qt::Horizontal, block);
    m_dimSlider->setObjectName(u"dimSlider"_s);
    // Gives the range 0 to 800. A single step of 10 changes the dim by 0.01 and a page step of 100
    // by 0.1.
    m_dimSlider->setRange(0, int(std::lround(maximumDim * dimSliderScale)));
    m_dimSlider->setSingleStep(10);
    m_dimSlider->setPageStep(100);
    // valueChanged covers dragging, keys and the wheel, but also setValue from code, so refresh
    // blocks the slider before setting it.
    connect(m_dimSlider, &QSlider::valueChanged, this, &InspectorView::writeDim);
    layout->addWidget(labelledRow(u"Dim"_s, m_dimSlider, block));

    m_imageButton = new QPushButton(u"Choose Background Image"_s, block);
    m_imageButton->setObjectName(u"chooseBackgroundImageButton"_s);
    connect(m_imageButton, &QPushButton::clicked, this, [this] { m_store.setBackgroundImageWithPanel(); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_imageButton);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    return block;
}

// Copies theme colours and the selected slide into the controls. It can run while a write method
// is still active, and with no slide selected it falls back to empty texts, black wells and
// default values.
void InspectorView::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(m_headerTitle, theme.primaryText);
    setBackgroundColor(m_content, theme.panelBackground);
    setBackgroundColor(m_scroll->viewport(), theme.panelBackground);
    setForegroundColor(m_bodyEditor->editor(), theme.primaryText);
    m_header->update();
    setTintedSymbol(m_imageButton, u"photo.on.rectangle"_s, theme.primaryText, QString());

    const std::optional<Slide> slide = m_store.selectedSlide();

    setTextIfChanged(m_titleField, slide ? slide->title : QString());

    QPlainTextEdit* bodyEditor = m_bodyEditor->editor();
    const QString slideID = slide ? slide->id : QString();
    const QString shownBody = slide ? slide->body : QString();
    // During writeBody the editor already holds the newest text, so the store's version is noted
    // as the echo and not shown. If a trailing space is typed and the store answers with a body
    // lacking it, showing that body would remove the space under the cursor. The echo ends when
    // another slide is selected, the stored body changes from elsewhere, or the editor loses
    // focus.
    if (m_writingBody && slide) {
        m_bodyEcho = shownBody;
        m_bodyEchoSlideID = slideID;
    } else if (m_bodyEcho
               && (slideID != m_bodyEchoSlideID || shownBody != *m_bodyEcho || !bodyEditor->hasFocus())) {
        m_bodyEcho.reset();
    }
    // Without an echo the editor simply shows the stored body. The blocker keeps that from coming
    // back through textChanged as a write.
    if (!m_bodyEcho && !m_writingBody) {
        const QSignalBlocker blocker(bodyEditor);
        setTextIfChanged(bodyEditor, shownBody);
    }

    const QString templateID = slide ? slide->design.themeId.value_or(u"centerLyric"_s) : u"centerLyric"_s;
    // findData returns -1 for an id that is not in the list, which leaves the picker with no
    // selection instead of a wrong one.
    m_templatePicker->setCurrentIndex(m_templatePicker->findData(templateID));

    const SlideBackground background = slide ? slide->design.background : SlideBackground{};
    m_kindPicker->setCurrentIndex(int(allCases<SlideBackgroundKind>().indexOf(background.kind)));
    m_solidWell->setColor(slide ? background.solidColor.displayColor() : QColor(Qt::black));

    // The three gradient rows appear together, and the well colours below are set even while the
    // rows are hidden, so they are current once shown.
    const bool showsGradient = slide && background.kind == SlideBackgroundKind::gradient;
    m_startRow->setVisible(showsGradient);
    m_endRow->setVisible(showsGradient);
    m_directionRow->setVisible(showsGradient);
    const std::optional<GradientBackground>& gradient = background.gradient;
    m_startWell->setColor(gradient ? gradient->startColor.displayColor() : QColor(Qt::black));
    m_endWell->setColor(gradient ? gradient->endColor.displayColor() : QColor(Qt::black));
    m_directionPicker->setCurrentIndex(
        int(allCases<GradientDirection>().indexOf(gradient ? gradient->direction : GradientDirection::diagonal)));

    // A stored value beyond the range shows the slider at its end; only moving it writes.
    const double dim = std::isfinite(background.dimAmount) ? background.dimAmount : 0.0;
    // Non-finite values were replaced by 0 above because clamp does not catch NaN. A stored 0.35
    // gives 350 on the slider; a stored 1.2 is shown as 0.8, so 800.
    const double clampedDim = std::clamp(dim, 0.0, maximumDim);
    // Without the blocker, showing a stored 1.2 would move the slider to 800 and writeDim would
    // replace the stored value with 0.8.
    const QSignalBlocker dimBlocker(m_dimSlider);
    m_dimSlider->setValue(int(std::lround(clampedDim * dimSliderScale)));
}

void InspectorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme colours are copied into the widgets by refresh, so a change of appearance needs
    // another run to replace them.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

bool InspectorView::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the body editor shows the body the store derived from the design.
    if (watched == m_bodyEditor->editor() && event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &InspectorView::refresh, Qt::QueuedConnection);
    // The event still reaches the editor. The refresh is queued so that it runs after the focus
    // change is complete; hasFocus() is then false and the body echo is dropped.
    return QWidget::eventFilter(watched, event);
}

// Writes the title to the slide and to the first text element whose name contains "title" in any
// letter case. An element with such a name but no text is passed over, and the search goes on. The
// lambda captures by reference, so it has to run before this method returns.
void InspectorView::writeTitle(const QString& title)
{
    m_store.updateSelectedSlide([&title](Slide& slide) {
        slide.title = title;
        for (SlideElement& element : slide.design.elements) {
            if (element.text && element.name.toLower().contains(u"title")) {
                element.text->text = title;
                break;
            }
        }
    });
}

void InspectorView::writeBody(const QString& body)
{
    // Set around the store call so that a refresh running inside it knows the change came from the
    // body editor. It must be cleared afterwards, or later refreshes would keep treating stored
    // bodies as echoes.
    m_writingBody = true;
    m_store.updateSelectedSlide([&body](Slide& slide) {
        slide.body = body;
        for (SlideElement& element : slide.design.elements) {
            // A lyric or scripture element matches by its kind, whatever its name; others match by
            // a name containing "body". The first match ends the search even if it has no text, so
            // at most one element receives the body.
            if (element.kind == SlideElementKind::songLyricText || element.kind == SlideElementKind::scriptureText
                || element.name.toLower().contains(u"body")) {
                if (element.text)
                    element.text->text = body;
                break;
            }
        }
    });
    m_writingBody = false;
}

void InspectorView::writeTemplate(int index)
{
    // An index of -1 means no item, and without a selected slide there is nothing to apply the
    // template to.
    if (index < 0 || !m_store.selectedSlideID())
        return;
    m_store.applyTemplateToSelectedSlide(m_templatePicker->itemData(index).toString());
}

void InspectorView::writeBackgroundKind(int index)
{
    // The index is checked against the same list that filled the picker, because at() requires an
    // index in range.
    const QList<SlideBackgroundKind> kinds = allCases<SlideBackgroundKind>();
    if (index < 0 || index >= kinds.size())
        return;
    const SlideBackgroundKind kind = kinds.at(index);
    m_store.updateSelectedSlide([kind](Slide& slide) {
        SlideBackground& background = slide.design.background;
        background.kind = kind;
        // An existing gradient is kept, so going from gradient to image and back brings the user's
        // colours back; the default is used when none is stored.
        if (kind == SlideBackgroundKind::gradient && !background.gradient)
            background.gradient = defaultGradient();
    });
}

void InspectorView::writeSolidColor(const QColor& color)
{
    const RGBAColor chosen = RGBAColor::fromColor(color);
    m_store.updateSelectedSlide([&chosen](Slide& slide) {
        SlideBackground& background = slide.design.background;
        background.solidColor = chosen;
        // With the solid kind active, picking a colour also drops the stored gradient, so a later
        // switch to gradient starts from the default. With another kind active, the solid colour
        // is stored and the gradient stays as it is.
        if (background.kind == SlideBackgroundKind::solid)
            background.gradient.reset();
    });
}

void InspectorView::writeGradientStart(const QColor& color)
{
    const RGBAColor chosen = RGBAColor::fromColor(color);
    m_store.updateSelectedSlide([&chosen](Slide& slide) {
        SlideBackground& background = slide.design.background;
        // The optional must hold a value before its member is written. If it was empty, the end
        // colour and the direction come from the default.
        if (!background.gradient)
            background.gradient = defaultGradient();
        background.gradient->startColor = chosen;
    });
}

void InspectorView::writeGradientEnd(const QColor& color)
{
    const RGBAColor chosen = RGBAColor::fromColor(color);
    m_store.updateSelectedSlide([&chosen](Slide& slide) {
        SlideBackground& background = slide.design.background;
        // Only the end colour is replaced; a start colour and direction already chosen stay as
        // they are.
        if (!background.gradient)
            background.gradient = defaultGradient();
        background.gradient->endColor = chosen;
    });
}

void InspectorView::writeGradientDirection(int index)
{
    const QList<GradientDirection> directions = allCases<GradientDirection>();
    // Guards at() below against -1 and against an index beyond the list.
    if (index < 0 || index >= directions.size())
        return;
    const GradientDirection direction = directions.at(index);
    m_store.updateSelectedSlide([direction](Slide& slide) {
        SlideBackground& background = slide.design.background;
        if (!background.gradient)
            background.gradient = defaultGradient();
        background.gradient->direction = direction;
    });
}

void InspectorView::writeDim(int sliderValue)
{
    // Reverses the scaling in refresh: slider value 350 becomes 350 / 1000 = 0.35. The cast to
    // double matters, since integer division would give 0 for each value below 1000.
    const double dim = std::clamp(double(sliderValue) / dimSliderScale, 0.0, maximumDim);
    m_store.updateSelectedSlide([dim](Slide& slide) { slide.design.background.dimAmount = dim; });
}
