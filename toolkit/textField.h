// The "Text buffer": a prompt and an entry area editing the caller's buffer
// in place. A click or the keyboard's Tab starts editing; Enter, Tab or a
// click elsewhere completes the entry and asks the acceptance function; a
// refusal rings the bell and keeps the field in editing with the text as
// typed. An accepted Enter goes on to the dialog (its OK). Escape gives back the
// text from before editing; with nothing to give back it ends editing and
// leaves the key to the window. Only printable ASCII is typed.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

// 1 accepts the text, 0 refuses it.
using AcceptFn = std::int16_t (*)(const char* text);

inline constexpr int TextFieldMaxChars = 1023;

struct TextBufferRecord {
    const char* prompt;
    std::int16_t promptWidth; // characters
    std::int16_t entryWidth;  // characters shown
    std::int16_t maxChars;    // the buffer holds maxChars + 1 bytes
    char* buffer;             // holds the initial text
    AcceptFn accept;          // null accepts everything
};

inline constexpr std::int16_t TextIdle = 0;
inline constexpr std::int16_t TextEditing = 1;

// Opens the field 10 pixels right of and below the parent's client corner.
Object* TextBufferOpen(std::int16_t id, Object* parent, TextBufferRecord* record);

// Starts editing with the caret at the end of the text.
void startTextEntry(Object* field);
// A field that keeps editing while the pointer works elsewhere in its window
// (the file selector's name field): presses elsewhere do not complete it.
void keepEntryOnPressElsewhere(Object* field);
bool entryEndsOnPressElsewhere(const Object* field);
bool isTextField(const Object* object);
// Ends editing and keeps the text as it stands, asking nothing.
void leaveTextEntry(Object* field);
// Completes the entry; true when it was accepted (or not being edited). The
// acceptance function may close the field's window.
bool completeTextEntry(Object* field);
