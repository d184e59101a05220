// The keyboard in a dialog: the window's controls that take the focus (push
// buttons, switches, text fields) in the order they were opened, a switch
// group counting as one stop (the switch that is on). The focused control
// takes a key first; then Tab and Shift+Tab move the focus, Enter presses
// the default button, Escape the cancel button (else the window's cancel
// function, else the default button: a dialog with only OK), and a button's
// letter presses it. The focus is marked only once the keyboard has moved
// it, so a dialog opens looking as it always has.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

// A window class's key handler calls this; cancel may be null. Always
// HandledEvent but for keys the dialog has no use for.
std::int16_t dialogKey(Object* window, const Event* event, void (*cancel)(Object* window));

// The control with the keyboard in its window (null: none yet) and whether
// it is to be marked: for the controls' draw methods.
Object* keyFocusOf(Object* window);
bool showsKeyFocus(const Object* control);
// Gives the control the keyboard and marks it (a switch moved by an arrow).
void moveKeyFocus(Object* control);
