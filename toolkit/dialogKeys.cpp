/*
 * Turns one key event into a focus move or a button press. dialogKey works out which control has
 * the keyboard, offers it the key, then handles Tab, Enter, Escape and button letters itself. The
 * focus is kept in the window's keyFocus and focusShown, written here by setKeyFocus alone; draw
 * methods read them back through showsKeyFocus.
 */
#include "toolkit/dialogKeys.h"

#include "toolkit/eventLoop.h"
#include "toolkit/pushButton.h"
#include "toolkit/textField.h"

#include <cctype>

namespace {

bool isStop(const Object* o) {
    return o->objectClass->takesFocus && o->objectClass->takesFocus(o);
}

// The button of the role (ButtonDefault, ButtonCancel), or null.
Object* buttonOfRole(Object* window, std::int16_t role) {
    for (Object* c = window->firstChild; c; c = c->next)
        if (pushButtonRole(c) == role) return c;
    return nullptr;
}

// Who has the keyboard: the marked control, else the field being edited,
// else the default button, else the first stop.
Object* currentFocus(Object* window) {
    // The fallbacks below are not stored in keyFocus, so a control found that way stays unmarked
    // until setKeyFocus runs.
    if (window->keyFocus) return window->keyFocus;
    if (Object* field = focusObject(); field && field->parent == window) return field;
    if (Object* ok = buttonOfRole(window, ButtonDefault)) return ok;
    for (Object* c = window->firstChild; c; c = c->next)
        if (isStop(c)) return c;
    return nullptr;
}

void setKeyFocus(Object* window, Object* control) {
    Object* old = window->keyFocus;
    const bool wasShown = window->focusShown;
    // Both fields change before the redraws, because a draw method asks showsKeyFocus whether to
    // mark its control. The old control needs a redraw only if its mark was on the screen.
    window->keyFocus = control;
    window->focusShown = true;
    if (old && old != control && wasShown) ObjectDraw(old, DrawWhole);
    if (control) ObjectDraw(control, DrawWhole);
}

// Tab (step 1) and Shift+Tab (-1). A field being edited completes its entry
// first; a refusal keeps the focus there.
void stepFocus(Object* window, int step) {
    Object* from = currentFocus(window);
    if (from && isTextField(from) && from->state == TextEditing) {
        // Completing the entry may close the window, so the serial is read beforehand for
        // objectStillOpen to check.
        const std::uint32_t serial = window->serial;
        if (!entryEndsOnPressElsewhere(from)) {
            leaveTextEntry(from);
        } else if (!completeTextEntry(from) || !objectStillOpen(window, serial)) {
            return;
        }
    }
    Object* stops[64];
    int n = 0, at = -1;
    for (Object* c = window->firstChild; c && n < 64; c = c->next)
        if (isStop(c)) {
            if (c == from) at = n;
            stops[n++] = c;
        }
    if (n == 0) return;
    // Wraps at both ends: with three stops, Shift+Tab from stop 0 gives (0 - 1 + 3) % 3 = 2. If
    // the focus is on no stop, Tab takes the first and Shift+Tab the last.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    setKeyFocus(window, stops[next]);
    if (isTextField(stops[next])) startTextEntry(stops[next]);
}

bool press(Object* button) {
    if (!button) return false;
    PushButtonPress(button);
    return true;
}

} // namespace

std::int16_t dialogKey(Object* window, const Event* event, void (*cancel)(Object* window)) {
    Object* focused = currentFocus(window);
    // The field being edited has had the key already.
    if (focused && focused != focusObject() && deliverMessage(focused, *event) == HandledEvent)
        return HandledEvent;
    switch (event->key) {
    case KeyTab: stepFocus(window, 1); return HandledEvent;
    case KeyBackTab: stepFocus(window, -1); return HandledEvent;
    case KeyEnter:
        // press is false only when there is no such button, so focused is examined only if nothing
        // has been pressed yet.
        if (!press(buttonOfRole(window, ButtonDefault)) && focused && pushButtonRole(focused) >= 0)
            press(focused);
        return HandledEvent;
    case KeyEscape:
        if (press(buttonOfRole(window, ButtonCancel))) return HandledEvent;
        if (cancel) {
            cancel(window);
            return HandledEvent;
        }
        press(buttonOfRole(window, ButtonDefault));
        return HandledEvent;
    default: break;
    }
    // Leaves out the space, control codes and the Key* codes from 256 up.
    if (event->key > ' ' && event->key < 127)
        for (Object* c = window->firstChild; c; c = c->next)
            if (pushButtonRole(c) >= 0 && pushButtonKey(c) &&
                std::tolower(pushButtonKey(c)) == std::tolower(event->key)) {
                press(c);
                return HandledEvent;
            }
    return IgnoredEvent;
}

Object* keyFocusOf(Object* window) {
    return window ? window->keyFocus : nullptr;
}

bool showsKeyFocus(const Object* control) {
    const Object* window = control ? control->parent : nullptr;
    return window && window->keyFocus == control && window->focusShown;
}

void moveKeyFocus(Object* control) {
    if (control && control->parent) setKeyFocus(control->parent, control);
}
