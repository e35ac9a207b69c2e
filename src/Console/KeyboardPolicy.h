#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QFocusEvent;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QWheelEvent;
class QWidget;

// Where the keyboard and the wheel go in every window of the application, decided in one place.
// The show keys (Space, Return, the arrows, "b", "l") are application shortcuts: they run the show
// from any window, except inside a text input the operator clicked or tabbed into and while a menu,
// the menu bar or another popup has the keyboard, which then keeps them for navigation.
// The keyboard rests on a non-text place of the operator window (its central widget, which hands it
// on to an open inline editor): at launch, after a dialog closes, after a click outside text inputs,
// and wherever the toolkit would move it into a text input on its own.
// A wheel turn changes a picker, slider or spin box only once the operator has clicked it; over any
// other it scrolls the view around it.
class KeyboardPolicy : public QObject
{
public:
    // Watches the whole application from construction on.
    explicit KeyboardPolicy(QObject* parent = nullptr);
    ~KeyboardPolicy() override;

    // The operator window, whose central widget (or the window itself) is where the keyboard rests,
    // and the store's Undo and Redo, which text inputs there leave to the window (every keystroke is
    // a store edit).
    void setOperatorWindow(QWidget* window, QAction* undo = nullptr, QAction* redo = nullptr);
    // Puts the keyboard back on the operator window's resting place.
    void sendHome();

    static bool isTextInput(const QObject* object);
    // A key the show runs from when pressed without command modifiers.
    static bool isShowKey(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* home() const;
    bool filterShortcutOverride(QObject* watched, QKeyEvent* key);
    bool filterKeyPress(QObject* watched, QKeyEvent* key);
    void afterPress(QWidget* widget, const QMouseEvent* mouse);
    void afterHide(QWidget* widget);
    void afterFocusIn(QWidget* widget, const QFocusEvent* focus);
    bool filterWheel(QWidget* widget, QWheelEvent* wheel);

    QPointer<QWidget> m_window;
    QPointer<QAction> m_undo;
    QPointer<QAction> m_redo;
    // Set while a Tab key press is being handled: the focus it moves into a text input is the operator's.
    bool m_tabbing = false;
};
