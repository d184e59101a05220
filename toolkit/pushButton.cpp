/*
 * Turns mouse and keyboard input into calls of the function in a button's record. A press captures
 * the pointer and sets pressed, moves update pressed while the capture lasts, and the release ends
 * the capture and decides whether it was a click. Space skips these steps and calls the function
 * directly. Drawing depends on pressed and the key focus alone, besides the record and the size.
 */
#include "toolkit/pushButton.h"

#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"

#include <cstring>

namespace {

std::int16_t drawButton(Object* b, void* record) {
    const auto* r = static_cast<const PushButtonRecord*>(record);
    // Rectangles include their last pixel, so w and h are the last column and row, not sizes. A
    // button 20 rows high has h = 19, and its text starts at (19 + 1 - 14) / 2 = 3.
    const std::int16_t w = (std::int16_t)(b->rect.x1 - b->rect.x0),
                       h = (std::int16_t)(b->rect.y1 - b->rect.y0);
    const bool down = b->pressed != 0;
    // Face inside a one-pixel frame with its corners cut.
    FillColorSet(down ? 1 : 15);
    BarDraw({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
    LineColorSet(0);
    LineDraw({1, 0}, {(std::int16_t)(w - 1), 0});
    LineDraw({1, h}, {(std::int16_t)(w - 1), h});
    LineDraw({0, 1}, {0, (std::int16_t)(h - 1)});
    LineDraw({w, 1}, {w, (std::int16_t)(h - 1)});
    if (r && r->label) {
        FontSet("NORMAL.FNT", 0, 0, AlignCentre);
        TextColorSet(down ? 15 : 0);
        const std::int16_t top = (std::int16_t)((h + 1 - 14) / 2);
        TextDraw({0, top, w, h}, r->label);
    }
    // The keyboard's mark: a dotted frame inside the face.
    if (showsKeyFocus(b)) {
        LineColorSet(down ? 15 : 0);
        // The dotted style need not be put back: paintTree resets the drawing state before each
        // object.
        LineStyleSet((std::int16_t)0xAAAA);
        drawFrame({3, 3, (std::int16_t)(w - 3), (std::int16_t)(h - 3)});
    }
    return 1;
}

void setPressed(Object* b, std::int16_t pressed) {
    // Pointer moves arrive often; without this test each one would repaint and present the button.
    if (b->pressed == pressed) return;
    b->pressed = pressed;
    ObjectDraw(b, DrawWhole);
}

std::int16_t buttonButton(Object* b, const Event* e) {
    if (e->subcode == ButtonPress) {
        setCapture(b);
        setPressed(b, 1);
        return HandledEvent;
    }
    // A release counts only for the button that took the press, so dragging onto another button
    // does not click it.
    if (e->subcode != ButtonRelease || captureObject() != b) return IgnoredEvent;
    setCapture(nullptr);
    // Worked out before setPressed clears the flag. The release point is tested as well, since
    // pressed reflects only the last move.
    const bool clicked = b->pressed && rectContains(b->rect, e->x, e->y);
    setPressed(b, 0);
    const auto* r = static_cast<const PushButtonRecord*>(b->record);
    // Last: the function may close the button.
    if (clicked && r && r->function) r->function(b, ButtonClicked, r->argument);
    return HandledEvent;
}

// While held, the button shows pressed only with the pointer over it.
std::int16_t buttonPointer(Object* b, const Event* e) {
    if (e->subcode != PointerMove || captureObject() != b) return IgnoredEvent;
    setPressed(b, rectContains(b->rect, e->x, e->y) ? 1 : 0);
    return HandledEvent;
}

std::int16_t buttonKey(Object* b, const Event* e) {
    if (e->key != ' ') return IgnoredEvent;
    PushButtonPress(b);
    return HandledEvent;
}

bool alwaysStop(const Object*) {
    return true;
}

constexpr StateEntry ButtonEntries[] = {
    {ButtonMessage, buttonButton}, {PointerMessage, buttonPointer}, {KeyMessage, buttonKey}};
constexpr StateRow ButtonRows[] = {{ButtonEntries, 3}};
constexpr ObjectClass PushButtonClass = {"Push button", drawButton, ButtonRows, 1, 0, 0, 0,
                                         nullptr,       nullptr,    alwaysStop};

} // namespace

// Leaves pressed and the capture alone, so the button does not flash. The button is not read after
// the call.
void PushButtonPress(Object* button) {
    const auto* r = static_cast<const PushButtonRecord*>(button->record);
    if (r && r->function) r->function(button, ButtonClicked, r->argument);
}

// The class address identifies a push button, so any object, or null, may be passed.
std::int16_t pushButtonRole(const Object* object) {
    if (!object || object->objectClass != &PushButtonClass) return -1;
    const auto* r = static_cast<const PushButtonRecord*>(object->record);
    return r ? r->role : ButtonPlain;
}

std::int16_t pushButtonKey(const Object* button) {
    const auto* r =
        pushButtonRole(button) >= 0 ? static_cast<const PushButtonRecord*>(button->record) : nullptr;
    return r ? r->key : 0;
}

Object* PushButtonOpen(std::int16_t id, Object* parent, const PushButtonRecord* record) {
    Object* b = nullptr;
    if (!ObjectOpen(parent, &PushButtonClass, 0, &b, id, const_cast<PushButtonRecord*>(record)))
        return nullptr;
    const Rect c = ObjectClientRect(parent);
    // A label of 6 characters gives 6 * 8 + 16 = 64 pixels, from c.x0 + 10 to c.x0 + 73. The
    // rectangle is written directly, so nothing is notified or painted yet.
    const int width = (record && record->label ? (int)std::strlen(record->label) * 8 : 0) + 16;
    b->rect = {(std::int16_t)(c.x0 + 10), (std::int16_t)(c.y0 + 10), (std::int16_t)(c.x0 + 10 + width - 1),
               (std::int16_t)(c.y0 + 29)};
    return b;
}
