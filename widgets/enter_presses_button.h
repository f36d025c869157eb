#pragma once
// Enter and keypad Enter press the focused push button of a window, as the
// space bar does, in every window of the program, dialog or not. A check
// box is not a push button: Enter does not tick it.

class QWidget;

// Installs the behaviour on `window`. It acts on keys that reached the window
// unhandled, so a control that uses Enter itself keeps it.
void LetEnterPressFocusedButton(QWidget* window);
