// How "PLAY OPTIONS" looks: its window, the time field, the two side
// switches and where they and OK lie. The option dialog of the menus is
// built from it, and the toolkit gallery shows a dialog of it (gallery/), so
// the two cannot drift apart. Only records and places: what a switch or the
// field does is each user's.
#pragma once

#include "toolkit/framebuffer.h"
#include "toolkit/switchGroup.h"
#include "toolkit/textField.h"

#include <cstdint>

inline constexpr Rect PlayDialogClient = {200, 120, 510, 230};
inline constexpr const char* PlayDialogTitle = "PLAY OPTIONS";

// The prompt and widths of the time field, three digits at most; the user
// gives the buffer (four bytes) and the acceptance.
inline constexpr TextBufferRecord TimeFieldLook = {
    "Time per move ( sec. )    : ", 28, 3, 3, nullptr, nullptr};
constexpr TextBufferRecord timeFieldOf(char* buffer, AcceptFn accept) {
    TextBufferRecord field = TimeFieldLook;
    field.buffer = buffer;
    field.accept = accept;
    return field;
}

// Switch 0 "WHITE", switch 1 "BLACK"; switch k lies at SideSwitchPlace moved
// down k * SideSwitchStep (client coordinates), so "BLACK" is above.
inline constexpr SwitchRecord SideSwitchLooks[2] = {{SwitchTextFace, "Morvik is playing WHITE", 0},
                                                    {SwitchTextFace, "Morvik is playing BLACK", 0}};
inline constexpr Rect SideSwitchPlace = {20, 55, 270, 70};
inline constexpr std::int16_t SideSwitchStep = -20;

// OK spans these client columns, from 25 to 5 pixels above the client's bottom.
inline constexpr std::int16_t PlayOkX0 = 120, PlayOkX1 = 170;
