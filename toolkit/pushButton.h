// Push buttons: a framed label that calls its function with ButtonClicked
// when the left button is pressed and released over it, or from the
// keyboard (Space when it has the focus; Enter for the default button,
// Escape for the cancel button, its letter: toolkit/dialogKeys). The
// function may close the button's window.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr std::int16_t ButtonClicked = 2;

using PushButtonFn = void (*)(Object* button, std::int16_t code, void* argument);

// What the keyboard of its dialog does with a button.
inline constexpr std::int16_t ButtonPlain = 0;
inline constexpr std::int16_t ButtonDefault = 1; // Enter
inline constexpr std::int16_t ButtonCancel = 2;  // Escape

struct PushButtonRecord {
    const char* label;
    PushButtonFn function;
    void* argument;
    std::int16_t role = ButtonPlain;
    std::int16_t key = 0; // a letter that presses it, either case; 0 none
};

// Opens the button at the parent's client corner, sized to its label; the
// parent places it with ChildSize. Null when the pool is full.
Object* PushButtonOpen(std::int16_t id, Object* parent, const PushButtonRecord* record);

// Calls the button's function as a click does.
void PushButtonPress(Object* button);
// The role of a push button's record; -1 for any other object.
std::int16_t pushButtonRole(const Object* object);
std::int16_t pushButtonKey(const Object* button);
