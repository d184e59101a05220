// The object tree: the desktop owns every window, control and menu as pool
// records with a parent, a rectangle in screen coordinates, a state row and
// a class. A class gives the draw method and the state table: for each row,
// the handlers of the messages the object takes. Repainting a rectangle
// draws the desktop and every object over it in stacking order, clipped to
// it, so opening and closing leave the screen exactly as the tree says.
// Records a caller passes to an Open operation must outlive the object.
#pragma once

#include "toolkit/event.h"
#include "toolkit/framebuffer.h"

#include <cstdint>

struct Object;

// Returns 0 when it handled the event, 2 when not (HandledEvent, IgnoredEvent).
using StateHandler = std::int16_t (*)(Object* object, const Event* event);
// Draws the object's contents within the clip rectangle; the argument is the
// init record given to ObjectOpen.
using DrawMethod = std::int16_t (*)(Object* object, void* argument);

inline constexpr std::int16_t HandledEvent = 0;
inline constexpr std::int16_t IgnoredEvent = 2;

struct StateEntry {
    std::int16_t code; // ButtonMessage, PointerMessage or KeyMessage
    StateHandler handler;
};

struct StateRow {
    const StateEntry* entries;
    std::int16_t count;
};

// What a class's notify passes on: the window procedure's types 1 and 2.
inline constexpr std::int16_t NotifyClosing = 1;
inline constexpr std::int16_t NotifySizing = 2;

struct ObjectClass {
    const char* name;
    DrawMethod draw;
    const StateRow* rows;
    std::int16_t rowCount;
    // Geometry, for the toolkit's own classes; zero for a plain object.
    std::int16_t frame = 0;       // frame width inside the rectangle
    std::int16_t titleHeight = 0; // title bar and its line, above the client area
    std::int16_t modalRow = 0;    // the row that makes it modal, 0 for none
    // Tells the object's procedure: NotifyClosing or NotifySizing.
    void (*notify)(Object* object, std::int16_t type) = nullptr;
    // Releases the class's own records when the object is freed.
    void (*closed)(Object* object) = nullptr;
    // Whether the control is a stop of the keyboard in its window (Tab,
    // Shift+Tab) now; null for objects the keyboard never reaches.
    bool (*takesFocus)(const Object* object) = nullptr;
};

struct Object {
    const ObjectClass* objectClass;
    Object* parent;
    Object* firstChild;
    Object* lastChild;
    Object* prev; // siblings in stacking order, bottom first
    Object* next;
    void* record; // the init record
    Rect rect;    // outer rectangle, screen coordinates
    Rect clip;    // set by ObjectClipSet, local coordinates
    std::int16_t id;
    std::int16_t state;
    // Per-control working values.
    std::int16_t index, count, caret, scroll, pressed;
    void* data;
    std::uint32_t serial; // tells a reused pool slot from the object it held
    bool live;
    bool drawn;       // painted at least once: a resize repaints its old place
    Object* keyFocus; // a window's control that has the keyboard, or null
    bool focusShown;  // the window marks it: the keyboard has moved it
};

inline constexpr int ObjectCapacity = 256;
inline constexpr std::int16_t DrawWhole = 5;
inline constexpr std::int16_t DrawClipped = 12;

extern Object* desktop;

// Opens the "Desk", the whole screen, and draws it. Call after GraphicsOpen.
Object* DesktopOpen();

// Creates an object of a class in a state row on top of the parent's other
// children; it is drawn once sized (ObjectSize) and drawn (ObjectDraw).
// False, with *out null, when the pool is exhausted.
bool ObjectOpen(Object* parent, const ObjectClass* objectClass, std::int16_t state, Object** out,
                std::int16_t id, void* init);

// Sets the outer rectangle (screen coordinates) and tells a window or panel
// procedure (type 2). The old area is repainted; the caller draws the new one.
void ObjectSize(Object* object, Rect rect);
// ObjectSize of the direct child with that id; false when there is none.
bool ChildSize(Object* window, std::int16_t id, Rect rect);
// The client rectangle in screen coordinates: what children are placed in.
Rect ObjectClientRect(Object* object);
// DrawWhole (5): the whole object; DrawClipped (12): inside the ObjectClipSet
// rectangle. Objects above it stay on top. The frame is presented.
void ObjectDraw(Object* object, std::int16_t how);
void ObjectClipSet(Object* object, Rect localRect);
void ObjectSetState(Object* object, std::int16_t row);
// Removes the object and its children and repaints what lay beneath; a
// window procedure hears type 1 once the window is off the screen.
void ObjectClose(Object* object);
// The event point (screen) in the object's local coordinates.
void ObjectLocalCord(Object* object, Point eventPoint, Point* out);

// Helpers for the toolkit's own modules.
Point objectOrigin(const Object* object);  // screen position of local (0, 0)
Rect objectDrawArea(const Object* object); // inside the frame, title bar included
Object* findChild(Object* parent, std::int16_t id);
// Repaints a screen rectangle through the whole tree.
void repaintArea(Rect area);
// Presents the screen when something was drawn since the last present.
void presentScreen();
// Delivers a message through the object's state table; IgnoredEvent without an entry.
std::int16_t deliverMessage(Object* object, const Event& event);
// The deepest object under the point that takes input (modality applied), or null.
Object* objectAt(int x, int y);
// The topmost modal window, or null.
Object* modalWindow();
bool isInside(const Object* object, const Object* ancestor);
// True while the object opened with that serial is still open.
bool objectStillOpen(const Object* object, std::uint32_t serial);
// Frees every object and forgets the desktop (GraphicsClose).
void closeAllObjects();
// Called before an object's subtree is freed: the event loop drops its references.
void forgetObjectReferences(Object* subtree);
// Something was drawn outside a repaint (the screen text of a fatal exit).
void markScreenDirty();
