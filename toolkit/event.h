// Events: what the back ends deliver (pointer, buttons, keys, the close
// request) and the messages the toolkit sends to objects (pointer enter and
// leave, button press and release, keys). EventPost queues any record; its
// first word is the code, and TerminateEvent ends the event loop.
#pragma once

#include <cstdint>

struct Event {
    std::int16_t code;
    std::int16_t subcode;
    std::int16_t x, y; // pointer position, screen coordinates
    std::int16_t key;  // KeyPressed and KeyMessage: a Latin-1 character or a Key* code
};

// Messages delivered to objects through their state tables.
inline constexpr std::int16_t ButtonMessage = 19;  // subcode 1 press, 2 release
inline constexpr std::int16_t PointerMessage = 22; // subcode 1 enter, 2 move (captured), 4 leave
inline constexpr std::int16_t KeyMessage = 24;     // key in Event::key
inline constexpr std::int16_t WheelMessage = 25;   // subcode WheelUp or WheelDown
inline constexpr std::int16_t TerminateEvent = 59;

inline constexpr std::int16_t ButtonPress = 1;
inline constexpr std::int16_t ButtonRelease = 2;
inline constexpr std::int16_t PointerEnter = 1;
inline constexpr std::int16_t PointerMove = 2;
inline constexpr std::int16_t PointerLeave = 4;
inline constexpr std::int16_t WheelUp = 1; // away from the user: earlier lines
inline constexpr std::int16_t WheelDown = 2;

// Input from the back ends. A pointer outside the screen is reported at (-1, -1).
inline constexpr std::int16_t NoEvent = 0;
inline constexpr std::int16_t PointerMoved = 101;
inline constexpr std::int16_t ButtonDown = 102; // the left button, at (x, y)
inline constexpr std::int16_t ButtonUp = 103;
inline constexpr std::int16_t KeyPressed = 104;
inline constexpr std::int16_t CloseRequest = 105; // the window's close button
inline constexpr std::int16_t WheelTurned = 106;  // subcode WheelUp or WheelDown, at the pointer

// Keys that are not characters.
inline constexpr std::int16_t KeyBackspace = 8;
inline constexpr std::int16_t KeyTab = 9;
inline constexpr std::int16_t KeyEnter = 13;
inline constexpr std::int16_t KeyEscape = 27;
inline constexpr std::int16_t KeyLeft = 256;
inline constexpr std::int16_t KeyRight = 257;
inline constexpr std::int16_t KeyUp = 258;
inline constexpr std::int16_t KeyDown = 259;
inline constexpr std::int16_t KeyHome = 260;
inline constexpr std::int16_t KeyEnd = 261;
inline constexpr std::int16_t KeyDelete = 262;
inline constexpr std::int16_t KeyPageUp = 263;
inline constexpr std::int16_t KeyPageDown = 264;
inline constexpr std::int16_t KeyBackTab = 265; // Shift+Tab
inline constexpr std::int16_t KeyF10 = 266;
inline constexpr std::int16_t KeyMenu = 267; // Alt pressed and released alone
// Alt with a letter: KeyAlt plus the lower-case letter (no character comes with it).
inline constexpr std::int16_t KeyAlt = 512;
inline constexpr std::int16_t keyWithAlt(char letter) {
    return (std::int16_t)(KeyAlt + letter);
}
// A letter typed with Ctrl held arrives as its control code (Ctrl+A 1 ..
// Ctrl+Z 26).
inline constexpr std::int16_t KeyCtrlC = 3;
inline constexpr std::int16_t KeyCtrlV = 22;
inline constexpr std::int16_t KeyCtrlZ = 26;
