/*
 * Installs an event filter, owned by the window, that turns an unmodified, non-repeating Return or
 * keypad Enter reaching the window into an animated click of the enabled push button that has
 * focus in that window.
 */
#include "widgets/enter_presses_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class EnterPressesFocusedButton : public QObject {
public:
    explicit EnterPressesFocusedButton(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the keypad modifier is ignored, since keypad Enter carries it; a held key clicks
        // once.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || button->window() != m_window || !button->isEnabled())
            return false;
        button->animateClick();
        return true;
    }

private:
    QWidget* m_window;
};

} // namespace

void LetEnterPressFocusedButton(QWidget* window) {
    window->installEventFilter(new EnterPressesFocusedButton(window));
}
