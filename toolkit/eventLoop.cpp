#include "toolkit/eventLoop.h"

#include "toolkit/backend.h"
#include "toolkit/graphics.h"
#include "toolkit/menu.h"
#include "toolkit/textField.h"

namespace {

constexpr int PostedCapacity = 64;
constexpr int HeldCapacity = 512;
// A handler that runs longer than this has kept the program busy.
constexpr std::uint32_t BusyMilliseconds = 250;

Event posted[PostedCapacity];
int postedHead = 0, postedCount = 0;

// Input taken from the back end while a handler ran, oldest first: it is
// delivered (or dropped) after the handler, before the back end's newer input.
struct Arrived {
    Event event;
    std::uint32_t time;
};
Arrived held[HeldCapacity];
int heldHead = 0, heldCount = 0;

// The input rule, in the back end's milliseconds: busyFrom to busyTo is the
// latest stretch in which a busy handler ran; lastArrival the arrival time of
// the last input taken.
bool busyKnown = false;
std::uint32_t busyFrom = 0, busyTo = 0, lastArrival = 0;
bool (*interruptTest)(const Event&) = nullptr;
bool interrupted = false;
Point pointer = {-1, -1};
Object* hover = nullptr;
Object* capture = nullptr;
Object* focus = nullptr;
void (*closeRequestFunction)() = nullptr;
bool (*keyFunction)(std::int16_t key) = nullptr;
std::uint32_t (*idleFunction)() = nullptr;

bool takePosted(Event& e) {
    if (postedCount == 0) return false;
    e = posted[postedHead];
    postedHead = (postedHead + 1) % PostedCapacity;
    --postedCount;
    return true;
}

// t after from and not after to, on a clock that wraps.
bool within(std::uint32_t t, std::uint32_t from, std::uint32_t to) {
    return (std::int32_t)(t - from) > 0 && (std::int32_t)(to - t) >= 0;
}

// Input that interrupts the handler is the handler's: only a close request
// is still delivered after it. A full queue drops the newest, but a close
// request takes the last place.
void hold(const Event& e, std::uint32_t time) {
    const bool interrupts = interruptTest && interruptTest(e);
    if (interrupts) interrupted = true;
    if (interrupts && e.code != CloseRequest) return;
    if (heldCount == HeldCapacity) {
        if (e.code == CloseRequest) held[(heldHead + heldCount - 1) % HeldCapacity] = {e, time};
        return;
    }
    held[(heldHead + heldCount) % HeldCapacity] = {e, time};
    ++heldCount;
}

// The held input first, else the back end's, waiting at most waitLimit
// milliseconds when it is not 0; false when that wait ran out.
bool takeInput(Event& e, std::uint32_t& time, std::uint32_t waitLimit) {
    if (heldCount == 0) {
        if (waitLimit == 0) {
            activeBackend().waitEvent(e, time);
            return true;
        }
        return activeBackend().waitEventFor(e, time, waitLimit);
    }
    e = held[heldHead].event;
    time = held[heldHead].time;
    heldHead = (heldHead + 1) % HeldCapacity;
    --heldCount;
    return true;
}

// The rule: input that arrived while a busy handler ran is not delivered,
// for the player saw no answer to it then; a close request still is. Input
// that came while the program waited is always delivered, however long the
// wait: waiting is never busy.
bool arrivedWhileBusy(const Event& e, std::uint32_t time) {
    return busyKnown && e.code != CloseRequest && within(time, busyFrom, busyTo);
}

void dispatch(const Event& e);

// Runs the handlers of one event and notes whether they kept the program busy.
void handle(const Event& e) {
    Backend& backend = activeBackend();
    const std::uint32_t start = backend.inputTime();
    interrupted = false;
    dispatch(e);
    const std::uint32_t end = backend.inputTime();
    if (end - start <= BusyMilliseconds) return;
    // No input taken since the last busy stretch (a posted event ran this
    // handler): what arrived during that stretch is still to be dropped.
    const bool stretchOpen = busyKnown && (std::int32_t)(busyTo - lastArrival) >= 0;
    if (!stretchOpen) busyFrom = start;
    busyTo = end;
    busyKnown = true;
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

// The text field being edited, when the keyboard is its: no modal window
// lies over it.
Object* activeFocus() {
    Object* modal = modalWindow();
    return focus && (!modal || isInside(focus, modal)) ? focus : nullptr;
}

// The window a control sits in: its ancestor on the desktop.
Object* windowOf(Object* o) {
    while (o && o->parent && o->parent != desktop) o = o->parent;
    return o;
}

void pressButton() {
    if (capture) {
        deliverMessage(capture, message(ButtonMessage, ButtonPress));
        return;
    }
    Object* target = objectAt(pointer.x, pointer.y);
    // A press away from the text field being edited first completes the
    // entry; a refused entry keeps the field and swallows the press. A field
    // under a modal window is not the player's now and is left alone.
    Object* field = activeFocus();
    if (field && !isInside(target, field) && entryEndsOnPressElsewhere(field)) {
        const std::uint32_t serial = target ? target->serial : 0;
        if (!completeTextEntry(field)) return;
        if (target && !objectStillOpen(target, serial)) return;
    }
    // Outside a modal window the press goes to the window itself.
    if (!target) target = modalWindow();
    if (target) deliverMessage(target, message(ButtonMessage, ButtonPress));
}

// Keys go to what holds the capture, else the field being edited, then its
// window or the modal one (which keeps every key), then the program's key
// function, and last to the menu bar.
void pressKey(std::int16_t key) {
    const Event e = message(KeyMessage, 0, key);
    if (capture) {
        deliverMessage(capture, e);
        return;
    }
    Object* field = activeFocus();
    if (field && deliverMessage(field, e) == HandledEvent) return;
    Object* modal = modalWindow();
    if (Object* window = modal ? modal : windowOf(field)) {
        if (deliverMessage(window, e) == HandledEvent || modal) return;
    }
    if (keyFunction && keyFunction(key)) return;
    menuBarKey(key);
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
        // To the object under the pointer, else to the first of its parents that takes it.
        if (capture) break;
        for (Object* target = objectAt(pointer.x, pointer.y); target; target = target->parent)
            if (deliverMessage(target, message(WheelMessage, e.subcode)) == HandledEvent) break;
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
        // About to wait: the program's idle work first, and its limit.
        const std::uint32_t waitLimit =
            idleFunction && postedCount == 0 && heldCount == 0 ? idleFunction() : 0;
        presentScreen();
        Event e{};
        std::uint32_t arrived = 0;
        const bool input = !takePosted(e);
        if (input && !takeInput(e, arrived, waitLimit)) continue;
        if (e.code == TerminateEvent || e.code == endCode) return e.code;
        if (input) {
            const bool dropped = arrivedWhileBusy(e, arrived);
            lastArrival = arrived;
            if (dropped) continue;
        }
        handle(e);
    }
}

void setInterruptTest(bool (*test)(const Event& event)) {
    interruptTest = test;
}

bool interruptRequested() {
    Event e{};
    std::uint32_t time = 0;
    while (activeBackend().pollEvent(e, time)) hold(e, time);
    return interrupted;
}

void clearInterrupt() {
    interrupted = false;
}

void EventPost(const Event* event) {
    if (postedCount == PostedCapacity) return; // a full queue drops the newest
    posted[(postedHead + postedCount) % PostedCapacity] = *event;
    ++postedCount;
}

void setKeyFunction(bool (*function)(std::int16_t key)) {
    keyFunction = function;
}

void setIdleFunction(std::uint32_t (*function)()) {
    idleFunction = function;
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
    heldHead = heldCount = 0;
    busyKnown = interrupted = false;
    busyFrom = busyTo = lastArrival = 0;
    pointer = {-1, -1};
    hover = capture = focus = nullptr;
}
