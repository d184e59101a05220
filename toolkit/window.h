// The "Generic window" and the "Panel". A generic window has a two-pixel
// frame and a 20-pixel title bar with its line above the client rectangle
// given in its record (screen coordinates); its contents are drawn by its
// procedure in coordinates local to the client's top-left corner, over a
// drawing area that reaches 21 pixels above the client (title bar and line),
// which the toolkit draws over afterwards. State 2 makes it modal. Its keys
// are a dialog's (toolkit/dialogKeys). A panel
// has a one-pixel frame and its procedure draws in panel-local coordinates.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

// Procedures get (window, type, argument): types below; the result is unused.
using WindowProc = std::int16_t (*)(Object* window, std::int16_t type, void* argument);
inline constexpr std::int16_t WindowOpened = 0;
inline constexpr std::int16_t WindowClosing = NotifyClosing;
inline constexpr std::int16_t WindowSizing = NotifySizing;
inline constexpr std::int16_t WindowDrawing = 3;

inline constexpr std::int16_t WindowOrdinary = 0;
inline constexpr std::int16_t WindowModal = 2;

inline constexpr std::int16_t WindowFrame = 2;
inline constexpr std::int16_t WindowTitleHeight = 21; // 20-pixel bar and its line

struct WindowRecord {
    Rect client; // screen coordinates
    const char* title;
    WindowProc procedure;
    void* argument;
    // Escape in a window without a cancel button (toolkit/dialogKeys); null:
    // Escape presses the default button.
    void (*cancel)(Object* window) = nullptr;
};

// Opens the window on top of the desktop: procedure types 0 (open the
// children) and 2 (place them), then draws it whole. Null when the pool is full.
Object* WindowOpen(std::int16_t id, const WindowRecord* record, std::int16_t state);

// Shows another title in the window's title bar (null: the record's again)
// and repaints the bar. The text must outlive the window.
void WindowTitleSet(Object* window, const char* title);

struct PanelRecord {
    WindowProc procedure;
    void* argument;
};

// Opens a panel (procedure type 0); the caller sizes and draws it.
Object* PanelOpen(std::int16_t id, Object* parent, const PanelRecord* record, std::int16_t state);

// The outer rectangle of a generic window with that client rectangle.
Rect windowOuterRect(Rect client);
// For window classes of the toolkit whose record starts with a WindowRecord:
// the draw method and the procedure's type 1 and 2 calls.
std::int16_t drawGenericWindow(Object* window, void* record);
void notifyWindowProcedure(Object* window, std::int16_t type);

// How much of the drawing area a procedure's ground covers: all of it, or
// all but a two-pixel edge of the window's grey (the dialogs).
inline constexpr std::int16_t GroundWhole = 0;
inline constexpr std::int16_t GroundInset = 2;

// The opening of a procedure's drawing: false for any type but
// WindowDrawing. Otherwise fills the clip rectangle white (inset pixels in
// from each edge), selects the font left-aligned with black text, and gives
// the clip rectangle, in local coordinates, in *area when asked.
bool beginWindowDrawing(std::int16_t type, const char* font, std::int16_t inset, Rect* area = nullptr);
