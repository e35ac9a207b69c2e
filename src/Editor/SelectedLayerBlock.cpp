/*
 * Edits the layer selected in the store: name, frame, opacity, flags, and the text or shape
 * properties it carries. Controls write through updateSelectedElement, and the store's changed
 * signal calls refresh, which loads the stored values back into the controls. Loading must not
 * count as an edit, so controls either listen to signals that only user actions emit, or have
 * their signals blocked while refresh sets them. The frame cells differ from the rest: they
 * collect typed text and write it on commit, and m_frameTarget remembers which layer the typing
 * was meant for.
 */
#include "Editor/SelectedLayerBlock.h"

#include "Platform/SymbolIcons.h"
#include "Platform/ViewSupport.h"
#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The smallest size a typed width or height can give: 30 becomes 80 as a width and 48 as a height.
// X and Y have no limit.
constexpr double minimumFrameWidth = 80;
constexpr double minimumFrameHeight = 48;
// Steps and limits for the size and radius steppers. They apply to clicks only, so a stored value
// outside the range is still shown as it is.
constexpr double fontSizeStep = 2;
constexpr double minimumFontSize = 12;
constexpr double maximumFontSize = 180;
constexpr double cornerRadiusStep = 2;
constexpr double minimumCornerRadius = 0;
constexpr double maximumCornerRadius = 80;

QString shapeKindTitle(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::rectangle: return u"Rectangle"_s;
    case ShapeKind::capsule: return u"Capsule"_s;
    case ShapeKind::line: return u"Line"_s;
    }
    return QString();
}

// The stored value cut to a whole number; values without one (a file may hold them) show as they are.
QString wholeNumberText(double value)
{
    // Cutting, not rounding: 47.9 shows as 47.
    const double whole = std::trunc(value);
    // The bounds lie just inside the range of qint64, because converting a double beyond it is
    // undefined. Infinity and NaN fail the finite check, and a value like 1e19 fails the bound;
    // both take the general format below.
    if (std::isfinite(whole) && whole > -9.0e18 && whole < 9.0e18)
        return QString::number(qint64(whole));
    return QString::number(value);
}

// One stepper click: moves by step towards its end and into the range; at the end it does nothing.
std::optional<double> steppedValue(double value, double step, double low, double high)
{
    // There is no position to step from, so a click in either direction starts again at the lower
    // end.
    if (!std::isfinite(value))
        return low;
    // For a font size of 200, above the limit of 180, a click up gives no value and the stored one
    // stays.
    if (step > 0 && value >= high)
        return std::nullopt;
    if (step < 0 && value <= low)
        return std::nullopt;
    // The clamp shortens the last step and pulls outside values in: 179 + 2 gives 180, 200 - 2
    // gives 180, and 5 + 2 gives 12 with the font limits.
    return std::clamp(value + step, low, high);
}

// The frame fields show whole numbers in the user's number format, grouping included.
QString frameText(double value)
{
    // Halves round away from zero, so 220.6 shows as 221. A value like -0.4 rounds to negative
    // zero, which compares equal to 0 and is replaced by a plain zero.
    double rounded = std::round(value);
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QLocale().toString(rounded, 'f', 0);
}

// Reads what frameText shows as well as plain numbers; gives no value for text that is no finite
// number.
std::optional<double> parseFrameText(const QString& text)
{
    bool ok = false;
    // The user's format goes first because it is the one shown: where points group digits, "1.920"
    // is 1920, not 1.92. The C format is tried only when this fails.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Number parsing accepts words such as "inf" and "nan" too, and those must not reach a frame.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Shows a stored value on a slider made by slider(), which leaves its scale in a property. At
// scale 1000, 0.75 becomes position 750; a value that is not finite goes to the minimum.
void setSliderValue(QSlider* slider, double value)
{
    const double scale = slider->property("scale").toDouble();
    const double shown = std::isfinite(value) ? std::clamp(value * scale, double(slider->minimum()),
                                                           double(slider->maximum()))
                                              : double(slider->minimum());
    // The slider writes to the store on valueChanged. Unblocked, merely showing a line height of
    // 2.0 would move the slider to its maximum of 1800 and store 1.8.
    const QSignalBlocker blocker(slider);
    slider->setValue(int(std::lround(shown)));
}

// Shows a flag without signals. The boxes write on clicked, which Qt emits for a click but not for
// setChecked.
void setChecked(QCheckBox* toggle, bool checked)
{
    if (toggle->isChecked() != checked) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(checked);
    }
}

// Puts a caption and a control side by side. Adding the control to the layout makes the row its
// parent, whatever parent it was created with.
QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent, bool stretchControl = true)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    // Maximum keeps the caption no wider than its text, so a stretched control gets the rest of
    // the row.
    text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(text);
    layout->addWidget(control, stretchControl ? 1 : 0);
    // Colour wells use this: the control keeps its own size and the empty stretch fills the row
    // behind it.
    if (!stretchControl)
        layout->addStretch(1);
    return row;
}

// A bordered small button whose face is tinted with the accent while its alignment is the current one.
class AlignmentButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    void setCurrent(bool current)
    {
        if (m_current != current) {
            m_current = current;
            update();
        }
    }
    bool isCurrent() const { return m_current; }

protected:
    // Paints in three layers: the button frame, the tint, then the icon or letter. The style would
    // draw frame and icon together, and the tint would then lie over the icon.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QIcon icon = option.icon;
        const QString text = option.text;
        // Icon and text are taken out of the option so the style draws the bare frame; the saved
        // copies are drawn at the end.
        option.icon = QIcon();
        option.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        if (m_current) {
            QColor tint = VorlaTheme::current(this).accent;
            tint.setAlphaF(0.22f);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(shape, tint);
        }
        if (!icon.isNull()) {
            // Centres the icon by lining up the two centres. For a 28 by 22 button and a 14 by 14
            // icon these are (13, 10) and (6, 6), so the icon starts at (7, 4).
            const QRect box(QPoint(0, 0), iconSize());
            icon.paint(&painter, QRect(rect().center() - box.center(), iconSize()));
        } else {
            painter.drawText(rect(), Qt::AlignCenter, text);
        }
    }

private:
    bool m_current = false;
};

} // namespace

// Creates every control once, for text and shape layers alike; refresh then decides what is
// visible. Connecting and the first refresh come last, since refresh touches all of these widgets.
SelectedLayerBlock::SelectedLayerBlock(WorkspaceStore& store, QWidget* parent)
    : InspectorBlock(u"Selected Layer"_s, parent)
    , m_store(store)
{
    setObjectName(u"selectedLayerBlock"_s);
    QVBoxLayout* layout = blockLayout();

    m_hint = new QLabel(u"Select a layer on the canvas or in the layer list."_s, this);
    m_hint->setObjectName(u"selectedLayerHint"_s);
    m_hint->setFont(systemFont(12));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    // One parent for everything but the hint, so refresh can switch between hint and controls with
    // a single call each.
    m_controls = new QWidget(this);
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(10);
    layout->addWidget(m_controls);

    m_nameField = new QLineEdit(m_controls);
    m_nameField->setObjectName(u"layerNameField"_s);
    m_nameField->setPlaceholderText(u"Name"_s);
    // textEdited fires for typing but not for setText, so refresh can fill the field without
    // writing the name back. The change holds name by reference and so relies on running within
    // the call.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& name) {
        m_store.updateSelectedElement([&name](SlideElement& element) { element.name = name; });
    });
    controls->addWidget(m_nameField);

    controls->addWidget(frameControls());

    // Slider positions are whole numbers, so opacity runs from 0 to 1000 and is divided by 1000:
    // position 750 stores 0.75.
    m_opacitySlider = slider(u"opacitySlider"_s, 0, 1000, 1000,
                             [](SlideElement& element, double value) { element.opacity = value; });
    controls->addWidget(labelledRow(u"Opacity"_s, m_opacitySlider, m_controls));

    m_visibleToggle = new QCheckBox(u"Visible"_s, m_controls);
    m_visibleToggle->setObjectName(u"visibleToggle"_s);
    connect(m_visibleToggle, &QCheckBox::clicked, this, [this](bool on) {
        m_store.updateSelectedElement([on](SlideElement& element) { element.visible = on; });
    });
    controls->addWidget(m_visibleToggle);

    m_lockedToggle = new QCheckBox(u"Locked"_s, m_controls);
    m_lockedToggle->setObjectName(u"lockedToggle"_s);
    connect(m_lockedToggle, &QCheckBox::clicked, this, [this](bool on) {
        m_store.updateSelectedElement([on](SlideElement& element) { element.locked = on; });
    });
    controls->addWidget(m_lockedToggle);

    m_textGroup = textControls();
    controls->addWidget(m_textGroup);
    m_shapeGroup = shapeControls();
    controls->addWidget(m_shapeGroup);

    connect(&m_store, &WorkspaceStore::changed, this, &SelectedLayerBlock::refresh);
    refresh();
}

QWidget* SelectedLayerBlock::frameControls()
{
    auto* grid = new QWidget(m_controls);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    layout->addWidget(numericField(u"X"_s, FrameField::x), 0, 0, Qt::AlignLeft);
    layout->addWidget(numericField(u"Y"_s, FrameField::y), 0, 1, Qt::AlignLeft);
    layout->addWidget(numericField(u"W"_s, FrameField::width), 1, 0, Qt::AlignLeft);
    layout->addWidget(numericField(u"H"_s, FrameField::height), 1, 1, Qt::AlignLeft);
    // The empty third column takes the spare width and keeps the cells together on the left.
    layout->setColumnStretch(2, 1);
    return grid;
}

// Builds one frame cell. Typing only marks the cell and its target layer; the store is written
// when editing ends.
QWidget* SelectedLayerBlock::numericField(const QString& label, FrameField field)
{
    auto* cell = new QWidget(m_controls);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, cell);
    caption->setFont(systemFont(11, QFont::Medium));
    caption->setForegroundRole(QPalette::PlaceholderText);
    caption->setFixedWidth(14);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(caption);

    auto* input = new QLineEdit(cell);
    input->setObjectName(u"frame%1Field"_s.arg(label));
    input->setPlaceholderText(label);
    input->setFixedWidth(82);
    // The field's number is the index here, and refresh fills the cells by the same index, so the
    // enum must keep the order x, y, width, height.
    m_frameFields[int(field)] = input;
    // The first keystroke fixes the target layer. Later ones, in this cell or another, leave it
    // alone, so text typed before a change of selection is not credited to the new layer.
    connect(input, &QLineEdit::textEdited, this, [this] {
        if (!m_frameTarget)
            m_frameTarget = selectedLayer();
    });
    // Fires on Return and on focus loss, so one edit can arrive here twice; the modified flag lets
    // only the first one write.
    connect(input, &QLineEdit::editingFinished, this, [this, field] { commitFrameField(field); });
    layout->addWidget(input);
    return cell;
}

// Writes a typed number to the layer it was typed for. If the selection has moved on or the text
// is no number, nothing is written and refresh restores the stored values.
void SelectedLayerBlock::commitFrameField(FrameField field)
{
    QLineEdit* input = m_frameFields[int(field)];
    // Only an edited cell writes: a shown 221 must not replace a stored 220.6 on Return or focus loss.
    if (!input->isModified())
        return;
    // Cleared before anything else, because refresh keeps the text of a focused cell that is still
    // marked as modified, which would leave rejected text standing.
    input->setModified(false);
    // Compared before the target can be reset below; afterwards the answer would be lost.
    const bool forSelectedLayer = m_frameTarget == selectedLayer();
    // The target is shared by the four cells, so it is dropped only when no other cell still holds
    // typed text waiting for its commit.
    if (std::none_of(std::begin(m_frameFields), std::end(m_frameFields),
                     [](const QLineEdit* cell) { return cell->isModified(); }))
        m_frameTarget.reset();
    if (!forSelectedLayer) {
        refresh(); // typed for a layer that is no longer selected
        return;
    }
    const std::optional<double> value = parseFrameText(input->text());
    if (!value) {
        refresh(); // text that is no number goes back to the stored value
        return;
    }
    const double typed = *value;
    // X and Y are stored as typed, but width and height are raised to their minimum first.
    m_store.updateSelectedElement([field, typed](SlideElement& element) {
        switch (field) {
        case FrameField::x: element.frame.x = typed; break;
        case FrameField::y: element.frame.y = typed; break;
        case FrameField::width: element.frame.width = std::max(typed, minimumFrameWidth); break;
        case FrameField::height: element.frame.height = std::max(typed, minimumFrameHeight); break;
        }
    });
}

// Names a layer by slide and element id together, so moving to another slide also counts as a
// change of layer. Gives no value when either is missing.
std::optional<std::pair<QString, QString>> SelectedLayerBlock::selectedLayer() const
{
    if (!m_store.selectedSlideID() || !m_store.selectedElementID())
        return std::nullopt;
    return std::pair(*m_store.selectedSlideID(), *m_store.selectedElementID());
}

// Makes a slider whose position divided by scale is the stored value. The write function is copied
// into the handler and runs for each change of position, so a drag updates the layer as it goes.
QSlider* SelectedLayerBlock::slider(const QString& objectName, int minimum, int maximum, double scale,
                                    const std::function<void(SlideElement&, double)>& write)
{
    auto* control = new QSlider(Qt::Horizontal, m_controls);
    control->setObjectName(objectName);
    control->setRange(minimum, maximum);
    // An arrow key moves about a hundredth of the range and a page step a tenth, with at least 1:
    // for opacity 10 and 100, which is 0.01 and 0.1.
    control->setSingleStep(std::max(1, (maximum - minimum) / 100));
    control->setPageStep(std::max(1, (maximum - minimum) / 10));
    control->setProperty("scale", scale);
    // Connected after setRange, since a range that excludes 0 moves the slider: with a minimum of
    // 850 it jumps there and would write that value to the selected layer.
    connect(control, &QSlider::valueChanged, this, [this, scale, write](int position) {
        const double value = position / scale;
        m_store.updateSelectedElement([&write, value](SlideElement& element) { write(element, value); });
    });
    return control;
}

// Builds a label with a minus and a plus button, which call step with -1 and 1. The new label is
// handed back through the reference, and refresh sets its text.
QWidget* SelectedLayerBlock::stepper(const QString& objectName, QLabel*& label,
                                     const std::function<void(double)>& step)
{
    auto* row = new QWidget(m_controls);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(row);
    label->setObjectName(objectName + u"Label"_s);
    layout->addWidget(label);
    auto* decrement = new QToolButton(row);
    decrement->setObjectName(objectName + u"Decrement"_s);
    decrement->setText(u"\u2212"_s);
    auto* increment = new QToolButton(row);
    increment->setObjectName(objectName + u"Increment"_s);
    increment->setText(u"+"_s);
    for (QToolButton* button : {decrement, increment})
        button->setFixedSize(22, 20);
    connect(decrement, &QToolButton::clicked, this, [step] { step(-1); });
    connect(increment, &QToolButton::clicked, this, [step] { step(1); });
    layout->addWidget(decrement);
    layout->addWidget(increment);
    layout->addStretch(1);
    return row;
}

// Changes the text properties of the selected layer; a layer without any is left as it is, so
// callers need no check of their own.
void SelectedLayerBlock::editText(const std::function<void(TextElementProperties&)>& change)
{
    m_store.updateSelectedElement([&change](SlideElement& element) {
        if (element.text)
            change(*element.text);
    });
}

// The counterpart for shape properties, with the same check for a layer that has none.
void SelectedLayerBlock::editShape(const std::function<void(ShapeProperties&)>& change)
{
    m_store.updateSelectedElement([&change](SlideElement& element) {
        if (element.shape)
            change(*element.shape);
    });
}

// Builds the group that refresh shows only for layers with text properties. The handlers go
// through editText or check for text themselves, so none of them adds text properties to a layer.
QWidget* SelectedLayerBlock::textControls()
{
    auto* group = new QWidget(m_controls);
    group->setObjectName(u"textControls"_s);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_textEditor = new InspectorTextEditor(92, group);
    m_textEditor->editor()->setObjectName(u"layerTextEditor"_s);
    // Unlike textEdited on a line edit, textChanged also fires when the program sets the text,
    // which is why refresh blocks this editor's signals while filling it.
    connect(m_textEditor->editor(), &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_textEditor->editor()->toPlainText();
        editText([&typed](TextElementProperties& text) { text.text = typed; });
    });
    layout->addWidget(m_textEditor);

    m_fontPicker = new QComboBox(group);
    m_fontPicker->setObjectName(u"fontPicker"_s);
    m_fontPicker->addItems(InspectorView::fontFamilies());
    // activated reports a user's choice only, so setCurrentIndex in refresh does not write. The
    // index points into the same family list the picker was filled from.
    connect(m_fontPicker, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= InspectorView::fontFamilies().size())
            return;
        const QString family = InspectorView::fontFamilies().at(index);
        editText([&family](TextElementProperties& text) { text.fontFamily = family; });
    });
    layout->addWidget(labelledRow(u"Font"_s, m_fontPicker, group));

    // Each click reads the size from the store instead of from the label, which shows it cut to a
    // whole number: 47.5 goes to 49.5, not 49.
    layout->addWidget(stepper(u"fontSize"_s, m_sizeLabel, [this](double direction) {
        const std::optional<SlideElement> element = m_store.selectedElement();
        if (!element || !element->text)
            return;
        const std::optional<double> size =
            steppedValue(element->text->fontSize, direction * fontSizeStep, minimumFontSize, maximumFontSize);
        if (size)
            editText([value = *size](TextElementProperties& text) { text.fontSize = value; });
    }));

    m_weightPicker = new QComboBox(group);
    m_weightPicker->setObjectName(u"weightPicker"_s);
    // Items follow the order of allCases, and both the handler below and refresh translate between
    // index and weight by that order.
    for (TextFontWeight weight : allCases<TextFontWeight>())
        m_weightPicker->addItem(title(weight), rawValue(weight));
    connect(m_weightPicker, &QComboBox::activated, this, [this](int index) {
        const QList<TextFontWeight> weights = allCases<TextFontWeight>();
        if (index < 0 || index >= weights.size())
            return;
        const TextFontWeight weight = weights.at(index);
        editText([weight](TextElementProperties& text) { text.weight = weight; });
    });
    layout->addWidget(labelledRow(u"Weight"_s, m_weightPicker, group));

    m_textColorWell = new ColorWell(group);
    m_textColorWell->setObjectName(u"textColorWell"_s);
    connect(m_textColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        const RGBAColor chosen = RGBAColor::fromColor(color);
        editText([&chosen](TextElementProperties& text) { text.textColor = chosen; });
    });
    layout->addWidget(labelledRow(u"Text Color"_s, m_textColorWell, group, false));

    auto* alignments = new QHBoxLayout;
    alignments->setSpacing(6);
    alignments->addWidget(alignmentButton(TextAlignmentValue::left, u"text.alignleft"_s, u"alignLeftButton"_s, u"L"_s));
    alignments->addWidget(
        alignmentButton(TextAlignmentValue::center, u"text.aligncenter"_s, u"alignCenterButton"_s, u"C"_s));
    alignments->addWidget(
        alignmentButton(TextAlignmentValue::right, u"text.alignright"_s, u"alignRightButton"_s, u"R"_s));
    alignments->addStretch(1);
    layout->addLayout(alignments);

    // Positions 850 to 1800 stand for line heights 0.85 to 1.8. The slider hands over the whole
    // element, so the check for text is made here.
    m_lineHeightSlider = slider(u"lineHeightSlider"_s, 850, 1800, 1000, [](SlideElement& element, double value) {
        if (element.text)
            element.text->lineHeight = value;
    });
    layout->addWidget(labelledRow(u"Line"_s, m_lineHeightSlider, group));

    // The scale is 100 here, so positions -300 to 1200 stand for a spacing of -3 to 12.
    m_trackingSlider = slider(u"trackingSlider"_s, -300, 1200, 100, [](SlideElement& element, double value) {
        if (element.text)
            element.text->characterSpacing = value;
    });
    layout->addWidget(labelledRow(u"Tracking"_s, m_trackingSlider, group));

    m_uppercaseToggle = new QCheckBox(u"Uppercase"_s, group);
    m_uppercaseToggle->setObjectName(u"uppercaseToggle"_s);
    connect(m_uppercaseToggle, &QCheckBox::clicked, this, [this](bool on) {
        editText([on](TextElementProperties& text) { text.uppercase = on; });
    });
    layout->addWidget(m_uppercaseToggle);

    m_shadowToggle = new QCheckBox(u"Shadow"_s, group);
    m_shadowToggle->setObjectName(u"shadowToggle"_s);
    // Switching off discards the shadow with its settings, so switching it on again gives the soft
    // preset and not the earlier shadow.
    connect(m_shadowToggle, &QCheckBox::clicked, this, [this](bool on) {
        editText([on](TextElementProperties& text) {
            if (on)
                text.shadow = TextShadow::soft();
            else
                text.shadow.reset();
        });
    });
    layout->addWidget(m_shadowToggle);
    return group;
}

// Makes one alignment button and registers it for refresh, which tints its symbol and marks it as
// current or not.
QToolButton* SelectedLayerBlock::alignmentButton(TextAlignmentValue alignment, const QString& icon,
                                                 const QString& objectName, const QString& fallbackText)
{
    auto* button = new AlignmentButton(m_controls);
    button->setObjectName(objectName);
    button->setFixedSize(28, 22);
    button->setIconSize(QSize(14, 14));
    // refresh compares this raw value with the layer's alignment to find the button to highlight.
    button->setProperty("alignment", rawValue(alignment));
    button->setProperty("symbolName", icon);
    button->setProperty("fallbackText", fallbackText);
    connect(button, &QToolButton::clicked, this, [this, alignment] {
        editText([alignment](TextElementProperties& text) { text.alignment = alignment; });
    });
    m_alignmentButtons.append(button);
    return button;
}

// Builds the group for layers with shape properties, following the pattern of the text controls:
// picker by index, colour well, stepper.
QWidget* SelectedLayerBlock::shapeControls()
{
    auto* group = new QWidget(m_controls);
    group->setObjectName(u"shapeControls"_s);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_shapeKindPicker = new QComboBox(group);
    m_shapeKindPicker->setObjectName(u"shapeKindPicker"_s);
    for (ShapeKind kind : allCases<ShapeKind>())
        m_shapeKindPicker->addItem(shapeKindTitle(kind), rawValue(kind));
    connect(m_shapeKindPicker, &QComboBox::activated, this, [this](int index) {
        const QList<ShapeKind> kinds = allCases<ShapeKind>();
        if (index < 0 || index >= kinds.size())
            return;
        const ShapeKind kind = kinds.at(index);
        editShape([kind](ShapeProperties& shape) { shape.kind = kind; });
    });
    layout->addWidget(labelledRow(u"Shape"_s, m_shapeKindPicker, group));

    m_fillWell = new ColorWell(group);
    m_fillWell->setObjectName(u"shapeFillWell"_s);
    connect(m_fillWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        const RGBAColor chosen = RGBAColor::fromColor(color);
        editShape([&chosen](ShapeProperties& shape) { shape.fill = chosen; });
    });
    layout->addWidget(labelledRow(u"Fill"_s, m_fillWell, group, false));

    // The radius is read afresh for each click, and at 0 or 80 a further click outwards gives no
    // value, so nothing is written.
    layout->addWidget(stepper(u"cornerRadius"_s, m_radiusLabel, [this](double direction) {
        const std::optional<SlideElement> element = m_store.selectedElement();
        if (!element || !element->shape)
            return;
        const std::optional<double> radius = steppedValue(element->shape->cornerRadius, direction * cornerRadiusStep,
                                                          minimumCornerRadius, maximumCornerRadius);
        if (radius)
            editShape([value = *radius](ShapeProperties& shape) { shape.cornerRadius = value; });
    }));
    return group;
}

// Loads the selected layer into the controls, on every store change and palette change. Theme
// colours come first, since the hint needs its colour even when no layer is selected.
void SelectedLayerBlock::refresh()
{
    const VorlaTheme& theme = VorlaTheme::current(this);
    setForegroundColor(m_hint, theme.mutedText);
    setForegroundColor(m_textEditor->editor(), theme.primaryText);
    for (QToolButton* button : m_alignmentButtons)
        setTintedSymbol(button, button->property("symbolName").toString(), theme.primaryText,
                        button->property("fallbackText").toString());

    const std::optional<SlideElement> element = m_store.selectedElement();
    m_hint->setVisible(!element);
    m_controls->setVisible(bool(element));
    // Without a layer the hidden controls keep their last content; the next selected layer
    // overwrites it before it can be seen.
    if (!element)
        return;

    // While the user types, the stored name already equals the field's text. Setting it again
    // would send the cursor to the end.
    setTextIfChanged(m_nameField, element->name);
    // The order must match the FrameField values, as the loop below pairs cell and value by index.
    const double frameValues[4] = {element->frame.x, element->frame.y, element->frame.width, element->frame.height};
    // A number typed for another layer is dropped when the selection moves on before it was committed.
    const bool typedForThisLayer = m_frameTarget == selectedLayer();
    // Also taken when nothing was typed, where the reset changes nothing.
    if (!typedForThisLayer)
        m_frameTarget.reset();
    for (int index = 0; index < 4; ++index) {
        QLineEdit* input = m_frameFields[index];
        // A cell being typed into keeps its text until it is committed.
        if (typedForThisLayer && input->hasFocus() && input->isModified())
            continue;
        // Needed even when the text already matches: setText would clear the flag, but it may be
        // skipped, and a cell left marked would write on its next focus loss.
        input->setModified(false);
        setTextIfChanged(input, frameText(frameValues[index]));
    }
    setSliderValue(m_opacitySlider, element->opacity);
    setChecked(m_visibleToggle, element->visible);
    setChecked(m_lockedToggle, element->locked);

    m_textGroup->setVisible(bool(element->text));
    if (element->text) {
        const TextElementProperties& text = *element->text;
        {
            // Limited to this inner block so the editor is silent only while its text is set, and
            // the user's next keystroke is written again.
            const QSignalBlocker blocker(m_textEditor->editor());
            setTextIfChanged(m_textEditor->editor(), text.text);
        }
        // A family outside the list gives index -1, which leaves the picker blank; the layer keeps
        // its stored family until the user picks another.
        m_fontPicker->setCurrentIndex(int(InspectorView::fontFamilies().indexOf(text.fontFamily)));
        setTextIfChanged(m_sizeLabel, u"Size "_s + wholeNumberText(text.fontSize));
        m_weightPicker->setCurrentIndex(int(allCases<TextFontWeight>().indexOf(text.weight)));
        m_textColorWell->setColor(text.textColor.displayColor());
        // The cast holds because alignmentButton is the only place that fills this list, and it
        // creates AlignmentButton objects.
        for (QToolButton* button : m_alignmentButtons)
            static_cast<AlignmentButton*>(button)->setCurrent(button->property("alignment").toString()
                                                              == rawValue(text.alignment));
        // A stored line height or spacing outside the slider's range is shown at the nearest end
        // but stays stored until the slider is moved.
        setSliderValue(m_lineHeightSlider, text.lineHeight);
        setSliderValue(m_trackingSlider, text.characterSpacing);
        setChecked(m_uppercaseToggle, text.uppercase);
        setChecked(m_shadowToggle, text.shadow.has_value());
    }

    // Text and shape are tested separately, so each group depends only on whether the layer
    // carries those properties, not on its kind.
    m_shapeGroup->setVisible(bool(element->shape));
    if (element->shape) {
        const ShapeProperties& shape = *element->shape;
        m_shapeKindPicker->setCurrentIndex(int(allCases<ShapeKind>().indexOf(shape.kind)));
        m_fillWell->setColor(shape.fill.displayColor());
        setTextIfChanged(m_radiusLabel, u"Radius "_s + wholeNumberText(shape.cornerRadius));
    }
}

// Symbol tints and text colours are fixed at refresh time, so a new palette needs another run to
// replace them.
void SelectedLayerBlock::changeEvent(QEvent* event)
{
    InspectorBlock::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
