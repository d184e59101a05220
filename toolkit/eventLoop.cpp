#include "toolkit/eventLoop.h"

#include "toolkit/backend.h"
#include "toolkit/graphics.h"
#include "toolkit/textField.h"

namespace {

constexpr int PostedCapacity = 64;

Event posted[PostedCapacity];
int postedHead = 0, postedCount = 0;
Point pointer = {-1, -1};
Object* hover = nullptr;
Object* capture = nullptr;
Object* focus = nullptr;
void (*closeRequestFunction)() = nullptr;
void (*keyFunction)(std::int16_t key) = nullptr;

bool takePosted(Event& e) {
    if (postedCount == 0) return false;
    e = posted[postedHead];
    postedHead = (postedHead + 1) % PostedCapacity;
    --postedCount;
    return true;
}

Event message(std::int16_t code, std::int16_t subcode, std::int16_t key = 0) {
    return Event{code, subcode, pointer.x, pointer.y, key};
}

// Enter and leave follow the object under the pointer; a handler may close
// objects, which clears the references to them.
void updateHover() {
    Object* target = pointer.x >= 0 ? objectAt(pointer.x, pointer.y) : nullptr;
    if (target == hover) return;
    Object* old = hover;
    hover = target;
    if (old) deliverMessage(old, message(PointerMessage, PointerLeave));
    if (target && hover == target) deliverMessage(target, message(PointerMessage, PointerEnter));
}

void pressButton() {
    if (capture) {
        deliverMessage(capture, message(ButtonMessage, ButtonPress));
        return;
    }
    Object* target = objectAt(pointer.x, pointer.y);
    // A press away from the text field being edited first completes the
    // entry; a refused entry keeps the field and swallows the press.
    if (focus && !isInside(target, focus) && entryEndsOnPressElsewhere(focus)) {
        const std::uint32_t serial = target ? target->serial : 0;
        if (!completeTextEntry(focus)) return;
        if (target && !objectStillOpen(target, serial)) return;
    }
    // Outside a modal window the press goes to the window itself.
    if (!target) target = modalWindow();
    if (target) deliverMessage(target, message(ButtonMessage, ButtonPress));
}

void pressKey(std::int16_t key) {
    const Event e = message(KeyMessage, 0, key);
    if (capture) {
        deliverMessage(capture, e);
        return;
    }
    if (focus && deliverMessage(focus, e) == HandledEvent) return;
    if (Object* modal = modalWindow()) {
        deliverMessage(modal, e);
        return;
    }
    if (keyFunction) keyFunction(key);
}

void dispatch(const Event& e) {
    switch (e.code) {
    case PointerMoved:
        pointer = {e.x, e.y};
        if (capture) deliverMessage(capture, message(PointerMessage, PointerMove));
        break;
    case ButtonDown:
        pointer = {e.x, e.y};
        updateHover();
        pressButton();
        break;
    case ButtonUp:
        pointer = {e.x, e.y};
        if (capture) {
            deliverMessage(capture, message(ButtonMessage, ButtonRelease));
        } else if (Object* target = objectAt(pointer.x, pointer.y)) {
            deliverMessage(target, message(ButtonMessage, ButtonRelease));
        }
        break;
    case KeyPressed: pressKey(e.key); break;
    case WheelTurned:
        if (capture) break;
        if (Object* target = objectAt(pointer.x, pointer.y))
            deliverMessage(target, message(WheelMessage, e.subcode));
        break;
    case CloseRequest:
        if (closeRequestFunction) {
            closeRequestFunction();
        } else {
            const Event end = {TerminateEvent, 0, 0, 0, 0};
            EventPost(&end);
        }
        break;
    default: break;
    }
    updateHover();
}

} // namespace

std::int16_t ApplicationRun(std::int16_t endCode) {
    for (;;) {
        presentScreen();
        Event e{};
        if (!takePosted(e)) activeBackend().waitEvent(e);
        if (e.code == TerminateEvent || e.code == endCode) return e.code;
        dispatch(e);
    }
}

void EventPost(const Event* event) {
    if (postedCount == PostedCapacity) return; // a full queue drops the newest
    posted[(postedHead + postedCount) % PostedCapacity] = *event;
    ++postedCount;
}

void setKeyFunction(void (*function)(std::int16_t key)) {
    keyFunction = function;
}

void setCloseRequestFunction(void (*function)()) {
    closeRequestFunction = function;
}

void setCapture(Object* object) {
    capture = object;
}
Object* captureObject() {
    return capture;
}
void setFocus(Object* object) {
    focus = object;
}
Object* focusObject() {
    return focus;
}
Point pointerPosition() {
    return pointer;
}

void forgetObjectReferences(Object* subtree) {
    if (isInside(hover, subtree)) hover = nullptr;
    if (isInside(capture, subtree)) capture = nullptr;
    if (isInside(focus, subtree)) focus = nullptr;
}

void resetEventLoop() {
    postedHead = postedCount = 0;
    pointer = {-1, -1};
    hover = capture = focus = nullptr;
}
