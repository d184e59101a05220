// Switches: a face drawn as its text (highlighted when on) or as a 20 x 20
// framed box (filled when on). In a group exactly one switch is on: a click
// on another one moves the flag there and calls the group function with the
// new and the old index; a click on the one that is on changes nothing. A
// switch outside any group toggles its flag and calls its own function.
// From the keyboard: Space picks or toggles the focused switch, the arrows
// pick the group's next switch on the screen.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr std::int16_t SwitchTextFace = 0;
inline constexpr std::int16_t SwitchBoxFace = 1;

using SwitchGroupFn = void (*)(std::int16_t newIndex, std::int16_t oldIndex, void* argument);

struct SwitchRecord {
    std::int16_t face;
    const char* text;  // the face of a text switch; beside the box of a box switch, or null
    std::int16_t flag; // 1 on, 0 off; the toolkit keeps it up to date
    // A switch outside a group: called with the new and the old flag.
    SwitchGroupFn function = nullptr;
    void* argument = nullptr;
};

struct SwitchGroupRecord {
    std::int16_t firstId; // switch i gets the id firstId + i
    std::int16_t count;
    SwitchRecord* switches;
    std::int16_t index; // the switch that is on
    SwitchGroupFn function;
    void* argument;
};

// Opens one switch at the parent's client corner.
Object* SwitchOpen(std::int16_t id, Object* parent, SwitchRecord* record);
// Opens the group's switches one below the other; the parent places them
// with ChildSize. False when the pool ran out.
bool SwitchGroupOpen(Object* parent, SwitchGroupRecord* group);
