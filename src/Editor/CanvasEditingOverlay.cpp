/*
 * Turns pointer input over the canvas into layer selection, frame changes and in-place text
 * editing. setContent supplies the slide and its scale, rebuilds the unlocked layers in
 * m_hitLayers, and stops a gesture or edit that no longer fits them. A press records a gesture,
 * moves write frames to the store, and a release either selects the layer or just ends the
 * gesture. Mouse events reach these steps directly or, while the text editor is open, through
 * eventFilter. Frames are kept in canvas units and pointer positions in widget points, with
 * m_scale converting between them.
 */
#include "Editor/CanvasEditingOverlay.h"

#include "State/WorkspaceStore.h"
#include "Theme/VorlaTheme.h"
#include "Editor/InlineTextEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

// Pointer travel in widget points before a press counts as a move or a resize; a shorter press
// stays a click.
constexpr double moveMinimumDistance = 2;
constexpr double resizeMinimumDistance = 1;
// Measured in canvas units, so the snap distance on screen shrinks along with the slide.
constexpr double centerSnapThreshold = 18;
// Measured in widget points, so the handle keeps its size at every scale.
constexpr double handleDiameter = 12;

void paintResizeHandle(QPainter& painter, const QRectF& circle, const VorlaTheme& theme)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.appBackground, 1));
    painter.setBrush(theme.accent);
    painter.drawEllipse(circle);
}

// Sits above the inline editor so the edited layer's handle stays visible; the overlay takes its clicks.
class ResizeHandleWidget : public QWidget
{
public:
    explicit ResizeHandleWidget(QWidget* parent)
        : QWidget(parent)
    {
        // Mouse events fall through this widget to what lies beneath it, so it never takes a press
        // itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // One spare pixel on each side, 14 in all, keeps the outline of the 12-point circle from
        // being cut off.
        setFixedSize(int(handleDiameter) + 2, int(handleDiameter) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintResizeHandle(painter, QRectF(1, 1, handleDiameter, handleDiameter), VorlaTheme::current(this));
    }
};

} // namespace

CanvasEditingOverlay::CanvasEditingOverlay(WorkspaceStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("canvasEditingOverlay"));
    // A click on the canvas takes the keyboard out of any field, so the show keys work after canvas work.
    setFocusPolicy(Qt::ClickFocus);
    // Used only while a layer's text is being edited; otherwise paintEvent draws the handle.
    m_handle = new ResizeHandleWidget(this);
    m_handle->hide();
}

void CanvasEditingOverlay::setContent(const std::optional<Slide>& slide, const QRectF& slideRect, double scale)
{
    // An absent slide counts as a value too, so going from a slide to none also ends text editing
    // below.
    const std::optional<QString> slideID = slide ? std::optional<QString>(slide->id) : std::nullopt;
    if (m_lastSlideID && *m_lastSlideID != slideID)
        m_editingElementID.reset();
    m_lastSlideID = slideID;
    // Editing follows the one layer selection: picking another layer (here, in the layer list or
    // by duplicating) ends it, so typed text never lands in a layer other than the one shown.
    if (m_editingElementID && m_store.selectedElementID() != m_editingElementID)
        m_editingElementID.reset();

    // Must be worked out before m_slide is replaced, since it compares the old slide with the new
    // one.
    const bool sameSlide = m_slide && slideID && m_slide->id == *slideID;
    // What the outline is drawn from, to repaint (and so redraw the canvas beneath) only on its change.
    const bool hadSlide = m_slide.has_value();
    const QList<SlideElement> oldLayers = m_hitLayers;
    const QRectF oldRect = m_slideRect;
    const double oldScale = m_scale;
    m_slide = slide;
    m_slideRect = slideRect;
    // A scale of 0 stands for no usable geometry: hit testing, dragging, painting and the text
    // editor all stop on it.
    m_scale = std::isfinite(scale) && scale > 0 ? scale : 0;

    // The list holds copies, and rebuilding it invalidates pointers obtained from hitLayer or
    // selectedHitLayer.
    m_hitLayers.clear();
    if (m_slide) {
        for (const SlideElement& element : m_slide->design.elements) {
            if (!element.locked)
                m_hitLayers.append(element);
        }
        // Layers with equal zIndex keep their order in the slide, so the later one stays on top
        // for clicks as well.
        std::stable_sort(m_hitLayers.begin(), m_hitLayers.end(),
                         [](const SlideElement& a, const SlideElement& b) { return a.zIndex < b.zIndex; });
    }
    // A gesture belongs to its layer on the slide it started on: once that slide is no longer shown
    // (the live slide was stepped during a drag) or the layer has gone, it must not write anywhere.
    if (m_gesture != Gesture::none && m_pressedElementID) {
        const QString pressed = *m_pressedElementID;
        const bool layerShown = std::any_of(m_hitLayers.cbegin(), m_hitLayers.cend(),
                                            [&pressed](const SlideElement& element) { return element.id == pressed; });
        if (!sameSlide || !layerShown)
            endGesture();
    }
    updateEditor();
    if (hadSlide != m_slide.has_value() || oldLayers != m_hitLayers || oldRect != m_slideRect || oldScale != m_scale
        || m_paintedSelection != m_store.selectedElementID() || m_paintedEditing != m_editingElementID)
        update();
}

// Maps a frame from canvas units to widget points. With the slide at (24, 30) and a scale of 0.5,
// a frame at (100, 40) of 400 x 200 becomes (74, 50) of 200 x 100.
QRectF CanvasEditingOverlay::hitAreaRect(const SlideElement& element) const
{
    const CanvasFrame& f = element.frame;
    return QRectF(m_slideRect.x() + f.x * m_scale, m_slideRect.y() + f.y * m_scale, f.width * m_scale,
                  f.height * m_scale);
}

// Centres the handle on the layer's corner, so three quarters of its square lie outside the layer.
// For a corner at (274, 150) the square starts at (268, 144).
QRectF CanvasEditingOverlay::handleRect(const SlideElement& element) const
{
    const QPointF corner = hitAreaRect(element).bottomRight();
    return QRectF(corner.x() - handleDiameter / 2, corner.y() - handleDiameter / 2, handleDiameter, handleDiameter);
}

// Top-most first; a selected layer's handle lies above its own area but below every later area.
std::optional<CanvasEditingOverlay::Hit> CanvasEditingOverlay::hitTest(const QPointF& point) const
{
    if (m_scale <= 0)
        return std::nullopt;
    // Walks the drawing order backwards. Locked layers are not in the list, so a click on one
    // reaches the unlocked layer below it.
    for (qsizetype index = m_hitLayers.size() - 1; index >= 0; --index) {
        const SlideElement& element = m_hitLayers.at(index);
        if (element.id == m_store.selectedElementID()) {
            const QPointF offset = point - handleRect(element).center();
            // Tests the circle, not its square: an offset of (4, 4) is about 5.7 away and hits,
            // while (5, 5) is about 7.1 away and misses the radius of 6.
            if (std::hypot(offset.x(), offset.y()) <= handleDiameter / 2)
                return Hit{index, true};
        }
        if (hitAreaRect(element).contains(point))
            return Hit{index, false};
    }
    return std::nullopt;
}

// The pointer is good only until setContent rebuilds the list.
const SlideElement* CanvasEditingOverlay::hitLayer(qsizetype index) const
{
    return index >= 0 && index < m_hitLayers.size() ? &m_hitLayers.at(index) : nullptr;
}

// Returns null when nothing is selected and also when the selected layer is locked.
const SlideElement* CanvasEditingOverlay::selectedHitLayer() const
{
    for (const SlideElement& element : m_hitLayers) {
        if (element.id == m_store.selectedElementID())
            return &element;
    }
    return nullptr;
}

// Starts a gesture and returns true if the overlay takes the press. The selection is left alone
// here: releaseAt or the first effective move changes it.
bool CanvasEditingOverlay::pressAt(const QPointF& point, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return false;
    const std::optional<Hit> hit = hitTest(point);
    if (!hit)
        return false;
    // Cannot be null, because hitTest has just taken the index from the same list.
    const SlideElement* element = hitLayer(hit->index);
    // The edited layer's surface belongs to the editor (text cursor, selection).
    if (!hit->onHandle && element->id == m_editingElementID && element->text)
        return false;
    m_gesture = hit->onHandle ? Gesture::resize : Gesture::move;
    m_pressedElementID = element->id;
    m_pressPoint = point;
    m_gestureStarted = false;
    m_pressWasDoubleClick = false;
    return true;
}

// Works out each frame from the start frame and the whole distance since the press, so neither
// rounding nor an earlier snap adds up over a drag.
void CanvasEditingOverlay::moveTo(const QPointF& point)
{
    if (m_gesture == Gesture::none || !m_pressedElementID || !m_slide || m_scale <= 0)
        return;
    const QPointF translation = point - m_pressPoint;
    // The minimum is tested only until it is first reached. After that the layer can be dragged
    // back to where it started.
    if (!m_gestureStarted) {
        const double minimum = m_gesture == Gesture::move ? moveMinimumDistance : resizeMinimumDistance;
        if (std::hypot(translation.x(), translation.y()) < minimum)
            return;
        m_gestureStarted = true;
    }
    const QString id = *m_pressedElementID;
    // An edited layer stays where it is; only its handle resizes it.
    if (m_gesture == Gesture::move && id == m_editingElementID)
        return;
    // Once under way the gesture writes through the layer selection, which must still be its layer.
    if ((m_dragStartFrame || m_resizeStartFrame) && m_store.selectedElementID() != id) {
        endGesture();
        return;
    }

    std::optional<CanvasFrame>& startFrame = m_gesture == Gesture::move ? m_dragStartFrame : m_resizeStartFrame;
    // The first effective move records the start frame and selects the layer. The frame is copied
    // first because selecting can lead to setContent, which replaces m_hitLayers.
    if (!startFrame) {
        const auto layer = std::find_if(m_hitLayers.cbegin(), m_hitLayers.cend(),
                                        [&id](const SlideElement& element) { return element.id == id; });
        if (layer == m_hitLayers.cend())
            return;
        startFrame = layer->frame;
        m_store.selectElement(id);
    }

    const CanvasSize canvas = m_slide->design.canvasSize;
    // The pointer distance becomes canvas units: 30 points at a scale of 0.5 move the layer by 60.
    const double dx = translation.x() / m_scale;
    const double dy = translation.y() / m_scale;
    CanvasFrame frame;
    if (m_gesture == Gesture::move) {
        frame = startFrame->offsetBy(dx, dy);
        applyCenterSnap(frame, canvas);
    } else {
        // Minimum first, canvas cap second, so a layer near the right or bottom edge can end up
        // below the minimum. A cap that would leave no size at all (the layer starts at or past
        // the edge) is skipped: sizes stay positive.
        frame = startFrame->resizedBy(dx, dy);
        // On a canvas 1920 wide, a layer starting at x 1800 has 120 left, so a width of 200 is cut
        // to 120. At x 1920 nothing is left and the width stays as it is.
        const double widthToEdge = canvas.width - startFrame->x;
        const double heightToEdge = canvas.height - startFrame->y;
        if (widthToEdge > 0 && widthToEdge < frame.width)
            frame.width = widthToEdge;
        if (heightToEdge > 0 && heightToEdge < frame.height)
            frame.height = heightToEdge;
    }
    // The store applies this to whichever layer is selected, which is why the selection was
    // compared with the pressed layer above.
    m_store.updateSelectedElement([frame](SlideElement& element) { element.frame = frame; });
    // A guide can appear or vanish while the frame stays the same, a change setContent does not
    // look for.
    update();
}

// Selects the layer if the press was a plain click. A drag has already selected it, and a double
// click has done its own selecting.
void CanvasEditingOverlay::releaseAt()
{
    if (m_gesture == Gesture::none)
        return;
    // A press that never moved far enough is a click.
    if (!m_gestureStarted && !m_pressWasDoubleClick && m_pressedElementID)
        m_store.selectElement(*m_pressedElementID);
    endGesture();
}

// Clears the gesture state and the guides. Frames already written stay in the store, and text
// editing is not affected.
void CanvasEditingOverlay::endGesture()
{
    m_gesture = Gesture::none;
    m_pressedElementID.reset();
    m_gestureStarted = false;
    m_pressWasDoubleClick = false;
    m_dragStartFrame.reset();
    m_resizeStartFrame.reset();
    m_showVerticalCenterGuide = false;
    m_showHorizontalCenterGuide = false;
    update();
}

// Goes through pressAt first, so the release that follows has a gesture to end. On the body of the
// layer being edited pressAt refuses, which leaves the double click to the text editor.
bool CanvasEditingOverlay::doubleClickAt(const QPointF& point, Qt::MouseButton button)
{
    if (!pressAt(point, button))
        return false;
    m_pressWasDoubleClick = true;
    // Tested again because pressAt reports only that it took the press. A double click on the
    // handle does not open the editor.
    const std::optional<Hit> hit = hitTest(point);
    const SlideElement* element = hit && !hit->onHandle ? hitLayer(hit->index) : nullptr;
    if (element && element->text) {
        // Copied because selecting can lead to setContent, which rebuilds the list that element
        // points into.
        const QString id = element->id;
        // Selection has to come before editing: setContent drops an editing id that differs from
        // the selected layer.
        m_store.selectElement(id);
        setEditingElementID(id);
    }
    return true;
}

// Treats the two axes separately and leaves the size alone. On a canvas 1920 wide, a frame at x
// 550 with width 800 has its middle at 950, which is 10 from the centre, so x becomes 560. A
// distance of exactly 18 does not snap.
void CanvasEditingOverlay::applyCenterSnap(CanvasFrame& frame, const CanvasSize& canvas)
{
    m_showVerticalCenterGuide = std::abs(frame.midX() - canvas.width * 0.5) < centerSnapThreshold;
    if (m_showVerticalCenterGuide)
        frame.x = canvas.width * 0.5 - frame.width * 0.5;
    m_showHorizontalCenterGuide = std::abs(frame.midY() - canvas.height * 0.5) < centerSnapThreshold;
    if (m_showHorizontalCenterGuide)
        frame.y = canvas.height * 0.5 - frame.height * 0.5;
}

void CanvasEditingOverlay::setEditingElementID(const std::optional<QString>& id)
{
    if (m_editingElementID == id)
        return;
    m_editingElementID = id;
    updateEditor();
    update();
}

// Brings the editor and handle widgets in line with m_editingElementID, the layers and the scale.
// It runs on each setContent and on each change of the editing id, so it must cope with an editor
// that is already open.
void CanvasEditingOverlay::updateEditor()
{
    const SlideElement* edited = nullptr;
    // With no usable scale, or with the layer locked, the editor closes but the id is kept, so a
    // later refresh can open it again.
    if (m_editingElementID && m_scale > 0) {
        for (const SlideElement& element : m_hitLayers) {
            if (element.id == *m_editingElementID && element.text) {
                edited = &element;
                break;
            }
        }
    }

    if (!edited) {
        if (m_editor && m_editor->isVisible()) {
            // Read before the proxy is removed and the editor hidden, since both can change where
            // the focus is.
            const bool hadKeyboard = m_editor->isAncestorOf(focusWidget()) || m_editor->hasFocus();
            // Removed before setFocus, which would otherwise pass the focus straight back to the
            // editor.
            setFocusProxy(nullptr);
            emit inlineEditorChanged(nullptr);
            // Keep the keyboard on the canvas rather than handing it to some other field.
            if (hadKeyboard)
                setFocus(Qt::OtherFocusReason);
            m_editor->hide();
        }
    } else {
        const bool appearing = !m_editor || !m_editor->isVisible();
        // Created on first use, then hidden and shown again, so the filters and connections are
        // made once.
        if (!m_editor) {
            m_editor = new CanvasTextLayerEditor(this);
            m_editor->installEventFilter(this);
            // Mouse events in a QTextEdit arrive at its viewport, so watching the editor alone
            // would miss them.
            m_editor->textEdit()->viewport()->installEventFilter(this);
            connect(m_editor, &CanvasTextLayerEditor::textEdited, this, &CanvasEditingOverlay::writeEditedText);
            connect(m_editor, &CanvasTextLayerEditor::exitRequested, this,
                    [this] { setEditingElementID(std::nullopt); });
        }
        m_editor->setStyle(*edited->text, m_scale, VorlaTheme::current(this));
        // The store's selected layer supplies the text; the copy in m_hitLayers is used when that
        // layer has none.
        const std::optional<SlideElement> selected = m_store.selectedElement();
        m_editor->setTextValue(selected && selected->text ? selected->text->text : edited->text->text);
        // Rounds outwards to whole pixels: an area from 74.5 to 174.5 becomes 74 to 175, so no
        // edge of the layer is left uncovered.
        const QRect area = hitAreaRect(*edited).toAlignedRect();
        if (m_editor->geometry() != area)
            m_editor->setGeometry(area);
        // Only on opening. Doing this on every refresh would throw the cursor to the end while the
        // user types.
        if (appearing) {
            m_editor->textEdit()->moveCursor(QTextCursor::End);
            m_editor->show();
            // While the editor is open, focus given to the overlay by a click goes to the editor.
            setFocusProxy(m_editor);
            emit inlineEditorChanged(m_editor);
            m_editor->setFocus(Qt::OtherFocusReason);
        }
    }

    const SlideElement* selected = selectedHitLayer();
    if (edited && selected && selected->id == edited->id) {
        // The circle is drawn one pixel inside the widget, so the widget sits one pixel further up
        // and left to line up with handleRect.
        m_handle->move((handleRect(*selected).topLeft() - QPointF(1, 1)).toPoint());
        m_handle->show();
        m_handle->raise();
    } else {
        m_handle->hide();
    }
}

// Writes to the selected layer, which setContent keeps the same as the edited one. A layer without
// text, or with this text already, is left untouched.
void CanvasEditingOverlay::writeEditedText(const QString& text)
{
    if (!m_store.selectedElementID())
        return;
    m_store.updateSelectedElement([&text](SlideElement& element) {
        if (element.text && element.text->text != text)
            element.text->text = text;
    });
}

void CanvasEditingOverlay::paintEvent(QPaintEvent*)
{
    // Recorded before the early return, so a paint that draws nothing still counts and setContent
    // does not ask for another on every refresh.
    m_paintedSelection = m_store.selectedElementID();
    m_paintedEditing = m_editingElementID;
    if (!m_slide || m_scale <= 0)
        return;
    const VorlaTheme& theme = VorlaTheme::current(this);
    QPainter painter(this);

    QColor guide = theme.accent;
    guide.setAlphaF(0.72f);
    const QPointF center = m_slideRect.center();
    // The one-point line straddles the centre, half a point to each side.
    if (m_showVerticalCenterGuide)
        painter.fillRect(QRectF(center.x() - 0.5, m_slideRect.top(), 1, m_slideRect.height()), guide);
    if (m_showHorizontalCenterGuide)
        painter.fillRect(QRectF(m_slideRect.left(), center.y() - 0.5, m_slideRect.width(), 1), guide);

    QPen outline(theme.accent, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt multiplies these by the pen width, so 4 and about 2.67 give dashes of 6 points and gaps
    // of 4.
    outline.setDashPattern({6 / 1.5, 4 / 1.5}); // in pen widths
    outline.setMiterLimit(10);
    outline.setDashOffset(0);
    for (const SlideElement& element : m_hitLayers) {
        if (element.id != m_store.selectedElementID())
            continue;
        const bool edited = element.id == m_editingElementID && element.text;
        // The edited layer gets no outline, and its handle comes from m_handle, because the editor
        // would cover one painted here.
        if (!edited) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(hitAreaRect(element));
            paintResizeHandle(painter, handleRect(element), theme);
        }
    }
}

void CanvasEditingOverlay::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget.
    if (!pressAt(event->position(), event->button()))
        event->ignore();
}

void CanvasEditingOverlay::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(event->position());
}

void CanvasEditingOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt();
}

void CanvasEditingOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!doubleClickAt(event->position(), event->button()))
        event->ignore();
}

// Presses on the open editor that belong to a layer above it, or to the handle, are the
// overlay's; the rest stay with the editor.
bool CanvasEditingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_editor || (widget != m_editor && widget != m_editor->textEdit()->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the editor or its viewport, while hit testing needs overlay
        // coordinates. With the widget at (74, 50), a press at (10, 5) becomes (84, 55).
        const QPointF point = widget->mapTo(this, mouse->position());
        // Returning true keeps the press from the editor, so its text cursor stays where it was.
        if (event->type() == QEvent::MouseButtonPress ? pressAt(point, mouse->button())
                                                      : doubleClickAt(point, mouse->button()))
            return true;
        break;
    }
    case QEvent::MouseMove:
        // The widget that took the press keeps getting the moves, so a gesture begun over the
        // editor has to be continued from here.
        if (m_gesture != Gesture::none) {
            moveTo(widget->mapTo(this, static_cast<QMouseEvent*>(event)->position()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_gesture != Gesture::none) {
            releaseAt();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
