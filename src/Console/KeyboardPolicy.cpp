#include "Console/KeyboardPolicy.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

namespace {

bool isInsideTextInput(const QWidget* widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (KeyboardPolicy::isTextInput(widget))
            return true;
    }
    return false;
}

// Controls a wheel turn would change.
bool isValueControl(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget);
}

// Focus comes from a click or Tab only: a wheel turn passing over a control must not take it.
void keepWheelFromFocusing(QWidget* widget)
{
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool holdsFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace

KeyboardPolicy::KeyboardPolicy(QObject* parent) : QObject(parent)
{
    // Widgets polished before now (a layout asks for size hints early) are set here, later ones on Polish.
    for (QWidget* widget : QApplication::allWidgets())
        keepWheelFromFocusing(widget);
    qApp->installEventFilter(this);
}

KeyboardPolicy::~KeyboardPolicy()
{
    qApp->removeEventFilter(this);
}

void KeyboardPolicy::setOperatorWindow(QWidget* window, QAction* undo, QAction* redo)
{
    m_window = window;
    m_undo = undo;
    m_redo = redo;
    // Set before the window first shows, so the toolkit restores the keyboard here instead of
    // handing it to the first field of the tab chain.
    sendHome();
}

QWidget* KeyboardPolicy::home() const
{
    if (!m_window)
        return nullptr;
    auto* main = qobject_cast<QMainWindow*>(m_window.data());
    return main && main->centralWidget() ? main->centralWidget() : m_window.data();
}

void KeyboardPolicy::sendHome()
{
    if (QWidget* place = home())
        place->setFocus(Qt::OtherFocusReason);
}

bool KeyboardPolicy::isTextInput(const QObject* object)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(object))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(object))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox*>(object))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(object);
    return combo && combo->isEditable();
}

bool KeyboardPolicy::isShowKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers typingModifiers = Qt::ShiftModifier | Qt::KeypadModifier;
    if (key->modifiers() & ~typingModifiers)
        return false;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_B:
    case Qt::Key_L:
        return true;
    default:
        return false;
    }
}

bool KeyboardPolicy::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return filterShortcutOverride(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
        return filterKeyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        afterPress(widget, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::FocusIn:
        afterFocusIn(widget, static_cast<QFocusEvent*>(event));
        break;
    case QEvent::Wheel:
        return filterWheel(widget, static_cast<QWheelEvent*>(event));
    case QEvent::Hide:
        afterHide(widget);
        break;
    case QEvent::Polish:
        keepWheelFromFocusing(widget);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Claiming the override delivers the key to the widget instead of firing a shortcut.
bool KeyboardPolicy::filterShortcutOverride(QObject* watched, QKeyEvent* key)
{
    // A field that was hidden with the keyboard in it (the layer controls hide when the selection
    // clears) would go on swallowing keys; the toolkit does not always move the keyboard on.
    auto* widget = static_cast<QWidget*>(watched);
    if (m_window && widget->window() == m_window && !widget->isVisible()) {
        sendHome();
        key->ignore();
        return true;
    }
    if (isShowKey(key)) {
        if (QApplication::activePopupWidget() || qobject_cast<QMenuBar*>(watched) || qobject_cast<QMenu*>(watched)
            || isTextInput(watched)) {
            key->accept();
            return true;
        }
        return false;
    }
    if (m_window && isTextInput(watched) && widget->window() == m_window) {
        const QKeySequence pressed(key->keyCombination());
        if ((m_undo && pressed == m_undo->shortcut()) || (m_redo && pressed == m_redo->shortcut())) {
            key->ignore();
            return true;
        }
    }
    return false;
}

bool KeyboardPolicy::filterKeyPress(QObject* watched, QKeyEvent* key)
{
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)) {
        m_tabbing = true;
        QTimer::singleShot(0, this, [this] { m_tabbing = false; });
        return false;
    }
    if (!isShowKey(key) || !m_window)
        return false;
    // A typed key the input left unused (Return, Up, Down in a line field) would travel on to the
    // panels around it, which scroll or act on it; it stays with the input.
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    return focus && widget != focus && widget->window() == m_window && isTextInput(focus)
        && widget->isAncestorOf(focus);
}

void KeyboardPolicy::afterPress(QWidget* widget, const QMouseEvent* mouse)
{
    if (!m_window || widget->window() != m_window || QApplication::activePopupWidget())
        return;
    // Only the widget first under the pointer counts, not the parents an unused press travels to.
    if (widget->childAt(mouse->position().toPoint()))
        return;
    if (isInsideTextInput(widget))
        return;
    // An open inline editor keeps the keyboard through every click that puts no cursor elsewhere.
    if (home()->focusProxy()) {
        sendHome();
        return;
    }
    // The click took the keyboard to what was clicked (a picker, a button): that one keeps it.
    // Anything else, a text input above all, gives it back to the show.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || isTextInput(focus) || !(focus == widget || focus->isAncestorOf(widget)))
        sendHome();
}

void KeyboardPolicy::afterHide(QWidget* widget)
{
    // A sheet, dialog or alert of the operator window closed: the keyboard goes back to the show,
    // not to whatever field had it before the dialog opened.
    if (m_window && widget->isWindow() && qobject_cast<QDialog*>(widget) && widget->parentWidget()
        && widget->parentWidget()->window() == m_window)
        sendHome();
}

void KeyboardPolicy::afterFocusIn(QWidget* widget, const QFocusEvent* focus)
{
    if (!m_window || widget->window() != m_window || !isTextInput(widget))
        return;
    // The toolkit moves the keyboard along the tab chain on its own when the focused widget hides;
    // only a Tab the operator pressed may land it in a text input that way.
    if ((focus->reason() == Qt::TabFocusReason || focus->reason() == Qt::BacktabFocusReason) && !m_tabbing) {
        QPointer<QWidget> input(widget);
        QTimer::singleShot(0, this, [this, input] {
            if (input && QApplication::focusWidget() == input)
                sendHome();
        });
    }
}

bool KeyboardPolicy::filterWheel(QWidget* widget, QWheelEvent* wheel)
{
    QWidget* control = widget;
    while (control && !isValueControl(control) && !control->isWindow() && !qobject_cast<QAbstractScrollArea*>(control))
        control = control->parentWidget();
    if (!control || !isValueControl(control) || holdsFocus(control))
        return false;
    QWidget* area = control->parentWidget();
    while (area && !qobject_cast<QAbstractScrollArea*>(area))
        area = area->parentWidget();
    if (area) {
        QWidget* viewport = static_cast<QAbstractScrollArea*>(area)->viewport();
        QWheelEvent scroll(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                           wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                           wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &scroll);
    }
    return true;
}
