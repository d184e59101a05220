// Message windows, modal and centred on the screen: "Info" without buttons
// (a click or a key closes it), one with "Ok", and the "Warning" with "Yes"
// and "No", each closing the window and then calling its function. Width
// and height are those of the text area; the text wraps to the width, and
// the area grows downwards when the text needs more lines than it holds.
// The text is copied.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr int MessageTextCapacity = 1024;

Object* MessageShow(const char* text, std::int16_t width, std::int16_t height);
Object* MessageOk(const char* text, std::int16_t width, std::int16_t height);
// MessageOk centred in area (screen coordinates) when it fits there, else on
// the screen.
Object* MessageOkWithin(const char* text, std::int16_t width, std::int16_t height, Rect area);
Object* MessageYesNo(const char* text, std::int16_t width, std::int16_t height, void (*onYes)(),
                     void (*onNo)());

// The text a message window shows; null for any other object.
const char* messageText(const Object* window);
