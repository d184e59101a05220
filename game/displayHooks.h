// The one way from the game up to the user interface: repaint a board square,
// repaint the side-to-move indicator, show a message window with "Ok". The
// user interface installs its functions once its windows exist; until then
// (and in the UCI and command-line modes) every hook does nothing.
#pragma once

#include <cstdint>

struct DisplayHooks {
    void (*redrawSquare)(std::int16_t file, std::int16_t rank);
    void (*redrawSideToMove)();
    // The text area of the message window is width x height pixels.
    void (*messageOk)(const char* text, std::int16_t width, std::int16_t height);
};

// Never null: unset members are functions that do nothing.
extern DisplayHooks displayHooks;

// Installs hooks; a null member stands for nothing to do.
void setDisplayHooks(const DisplayHooks& hooks);
// Back to hooks that do nothing.
void resetDisplayHooks();
