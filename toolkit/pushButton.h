// Push buttons: a framed label that calls its function with ButtonClicked
// when the left button is pressed and released over it. The function may
// close the button's window.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr std::int16_t ButtonClicked = 2;

using PushButtonFn = void (*)(Object* button, std::int16_t code, void* argument);

struct PushButtonRecord {
    const char* label;
    PushButtonFn function;
    void* argument;
};

// Opens the button at the parent's client corner, sized to its label; the
// parent places it with ChildSize. Null when the pool is full.
Object* PushButtonOpen(std::int16_t id, Object* parent, const PushButtonRecord* record);
