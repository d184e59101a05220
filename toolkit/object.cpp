/*
 * Keeps a tree of objects in a fixed pool, paints it and routes messages into it. Siblings are
 * linked bottom to top: painting walks forwards from firstChild, while hit tests walk backwards
 * from lastChild and so meet the topmost first. Drawing passes through repaint, which starts at
 * the desktop and only marks the screen dirty; presentScreen later hands the frame to the back
 * end. The desktop must be open before its children, and objects cut off from it are never
 * painted.
 */
#include "toolkit/object.h"

#include "core/recordPool.h"
#include "toolkit/backend.h"
#include "toolkit/draw.h"

#include <cassert>

Object* desktop = nullptr;

namespace {

RecordPool<Object, ObjectCapacity> objects;
bool screenDirty = false;
// Counts up with each ObjectOpen, so the first object gets 1; the desktop itself keeps 0.
std::uint32_t lastSerial = 0;

// The desk: plain cyan behind everything.
std::int16_t drawDesk(Object*, void*) {
    Rect r;
    ClipRectGet(&r);
    FillColorSet(3);
    BarDraw(r);
    return 1;
}

constexpr ObjectClass DeskClass = {"Desk", drawDesk, nullptr, 0, 0, 0, 0, nullptr, nullptr};

// An unlinked subtree climbs to null instead of the desktop. The second test matters when no
// desktop is open, as null would then equal null.
bool isAttached(const Object* o) {
    while (o && o != desktop) o = o->parent;
    return o == desktop && desktop;
}

void unlink(Object* o) {
    Object* p = o->parent;
    if (!p) return;
    (o->prev ? o->prev->next : p->firstChild) = o->next;
    (o->next ? o->next->prev : p->lastChild) = o->prev;
    o->prev = o->next = nullptr;
    o->parent = nullptr;
}

// Frees children before their parent. firstChild is read afresh on each turn because unlink has
// just moved it on.
void freeTree(Object* o) {
    while (Object* c = o->firstChild) {
        unlink(c);
        c->parent = o; // keep the ancestry visible to the class's own clean-up
        freeTree(c);
    }
    if (o->objectClass->closed) o->objectClass->closed(o);
    // Clearing live makes objectStillOpen refuse an old pointer before the slot is reused; the
    // serial does so afterwards.
    o->live = false;
    objects.release(o);
}

// Paints o and its children inside area. Each object draws as if whole
// (its clip: all of it that its parents show, or the ObjectClipSet rectangle
// for the target of a clipped draw) while only area changes.
void paintTree(Object* o, Rect area, Rect shown, const Object* target, Rect targetClip) {
    // Two rectangles travel down the tree: r limits which pixels may change, shown tells the
    // object how much of itself is visible. Children get both cut to the parent's draw area, so
    // they cannot paint over its frame.
    const Rect r = intersectRects(area, o->rect);
    if (rectIsEmpty(r)) return;
    shown = intersectRects(shown, o->rect);
    resetDrawState();
    setDrawLimit(r);
    setDrawArea(objectOrigin(o), o == target ? intersectRects(shown, targetClip) : shown);
    o->drawn = true;
    if (o->objectClass->draw) o->objectClass->draw(o, o->record);
    const Rect inner = intersectRects(r, objectDrawArea(o));
    if (rectIsEmpty(inner)) return;
    shown = intersectRects(shown, objectDrawArea(o));
    for (Object* c = o->firstChild; c; c = c->next) paintTree(c, inner, shown, target, targetClip);
}

// Cuts the area to the screen and resets the drawing state afterwards, so later drawing does not
// inherit the last object's colours or limits. It does not present; callers do that.
void repaint(Rect area, const Object* target, Rect targetClip) {
    if (!desktop) return;
    area = intersectRects(area, ScreenRect);
    if (rectIsEmpty(area)) return;
    paintTree(desktop, area, ScreenRect, target, targetClip);
    resetDrawState();
    screenDirty = true;
}

Object* deepestAt(Object* o, int x, int y) {
    if (!rectContains(o->rect, x, y)) return nullptr;
    // Children are tried only inside the frame, so a point on the frame belongs to the window
    // itself even if a child's rectangle reaches under it.
    if (rectContains(objectDrawArea(o), x, y))
        for (Object* c = o->lastChild; c; c = c->prev)
            if (Object* hit = deepestAt(c, x, y)) return hit;
    return o;
}

} // namespace

// A window at (100, 50) with frame 4 and title height 20 has its local (0, 0) at (104, 74).
// Without a title bar the origin is the outer corner, whatever the frame.
Point objectOrigin(const Object* o) {
    const ObjectClass& c = *o->objectClass;
    if (c.titleHeight == 0) return {o->rect.x0, o->rect.y0};
    return {(std::int16_t)(o->rect.x0 + c.frame), (std::int16_t)(o->rect.y0 + c.frame + c.titleHeight)};
}

Rect objectDrawArea(const Object* o) {
    const int f = o->objectClass->frame;
    return {(std::int16_t)(o->rect.x0 + f), (std::int16_t)(o->rect.y0 + f), (std::int16_t)(o->rect.x1 - f),
            (std::int16_t)(o->rect.y1 - f)};
}

Object* DesktopOpen() {
    assert(!desktop && "the desktop is open already");
    desktop = objects.tryAcquire();
    if (!desktop) return nullptr;
    *desktop = Object{};
    desktop->objectClass = &DeskClass;
    desktop->rect = ScreenRect;
    // live and the global pointer must be set before ObjectDraw, which asserts the one and finds
    // the tree through the other.
    desktop->live = true;
    ObjectDraw(desktop, DrawWhole);
    return desktop;
}

bool ObjectOpen(Object* parent, const ObjectClass* objectClass, std::int16_t state, Object** out,
                std::int16_t id, void* init) {
    assert(parent && parent->live && objectClass);
    Object* o = objects.tryAcquire();
    *out = o;
    if (!o) return false;
    *o = Object{};
    o->objectClass = objectClass;
    o->parent = parent;
    // A window that is not modal goes under the modal ones: an open modal
    // window stays on top, where the player sees what takes the input.
    Object* above = nullptr;
    // With children A and modal M, a new plain window B is linked between them: A, B, M. A row of
    // 0 means not modal, hence the test before comparing states. The place is chosen here once;
    // ObjectSetState does not restack.
    if (parent == desktop && !(objectClass->modalRow && state == objectClass->modalRow))
        for (Object* c = parent->firstChild; c && !above; c = c->next)
            if (c->objectClass->modalRow && c->state == c->objectClass->modalRow) above = c;
    o->next = above;
    o->prev = above ? above->prev : parent->lastChild;
    (o->prev ? o->prev->next : parent->firstChild) = o;
    (above ? above->prev : parent->lastChild) = o;
    o->record = init;
    // An empty rectangle paints nothing and takes no clicks, and tells ObjectSize that this is the
    // first sizing.
    o->rect = {0, 0, -1, -1};
    o->clip = {0, 0, -1, -1};
    o->id = id;
    o->state = state;
    o->serial = ++lastSerial;
    o->live = true;
    return true;
}

// Moving a window from x0 100 to 120 shifts a child at 130 to 150, and its own children likewise
// by recursion. Only the top left corner counts: dragging the right or bottom edge leaves children
// in place. On the first sizing there is no old place, so children stay where they are.
void ObjectSize(Object* object, Rect rect) {
    assert(object && object->live);
    const Rect old = object->rect;
    const int dx = rect.x0 - old.x0, dy = rect.y0 - old.y0;
    object->rect = rect;
    // Children keep their places relative to a window that moves.
    if (!rectIsEmpty(old) && (dx || dy))
        for (Object* c = object->firstChild; c; c = c->next) ObjectSize(c, offsetRect(c->rect, dx, dy));
    // Told after the rectangle and the children have moved, so the procedure can lay out against
    // the new size.
    if (object->objectClass->notify) object->objectClass->notify(object, NotifySizing);
    if (object->drawn && isAttached(object)) repaintArea(old);
}

bool ChildSize(Object* window, std::int16_t id, Rect rect) {
    Object* c = findChild(window, id);
    if (c) ObjectSize(c, rect);
    return c != nullptr;
}

Rect ObjectClientRect(Object* object) {
    Rect r = objectDrawArea(object);
    r.y0 = (std::int16_t)(r.y0 + object->objectClass->titleHeight);
    return r;
}

// Any value but DrawClipped repaints the whole rectangle. For a detached object nothing is drawn
// or presented.
void ObjectDraw(Object* object, std::int16_t how) {
    assert(object && object->live);
    if (!isAttached(object)) return;
    if (how == DrawClipped) {
        const Point o = objectOrigin(object);
        // The clip is kept in local coordinates, so it follows a moved object and is turned into
        // screen coordinates only here.
        const Rect clip = offsetRect(object->clip, o.x, o.y);
        repaint(intersectRects(object->rect, clip), object, clip);
    } else {
        repaint(object->rect, nullptr, ScreenRect);
    }
    presentScreen();
}

void ObjectClipSet(Object* object, Rect localRect) {
    object->clip = localRect;
}

void ObjectSetState(Object* object, std::int16_t row) {
    assert(object && object->live);
    object->state = row;
}

void ObjectClose(Object* object) {
    assert(object && object->live && object != desktop);
    // Must be read before unlink, after which the object no longer reaches the desktop.
    const bool shown = isAttached(object);
    // References and key focus are dropped while the parent links still stand, since isInside
    // climbs them. Only then is the object unlinked, repainted over and notified, and last freed,
    // so the procedure can still read its record and children.
    forgetObjectReferences(object);
    for (Object* a = object->parent; a; a = a->parent)
        if (isInside(a->keyFocus, object)) a->keyFocus = nullptr;
    unlink(object);
    if (shown) {
        repaintArea(object->rect);
        presentScreen();
    }
    if (object->objectClass->notify) object->objectClass->notify(object, NotifyClosing);
    freeTree(object);
}

void ObjectLocalCord(Object* object, Point eventPoint, Point* out) {
    const Point o = objectOrigin(object);
    *out = {(std::int16_t)(eventPoint.x - o.x), (std::int16_t)(eventPoint.y - o.y)};
}

// Searches direct children only, lowest in the stack first; with duplicate ids the lowest wins. A
// null parent gives null.
Object* findChild(Object* parent, std::int16_t id) {
    for (Object* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->id == id) return c;
    return nullptr;
}

void repaintArea(Rect area) {
    repaint(area, nullptr, ScreenRect);
}

void presentScreen() {
    if (!screenDirty) return;
    screenDirty = false;
    activeBackend().present(screen);
}

void markScreenDirty() {
    screenDirty = true;
}

std::int16_t deliverMessage(Object* object, const Event& event) {
    const ObjectClass& c = *object->objectClass;
    // A state outside the table is ignored; the desk, with no rows, takes this way out for every
    // message.
    if (object->state < 0 || object->state >= c.rowCount) return IgnoredEvent;
    const StateRow& row = c.rows[object->state];
    // The first entry with the code wins. The object is not touched after its handler returns, so
    // a handler may close it.
    for (int i = 0; i < row.count; ++i)
        if (row.entries[i].code == event.code) return row.entries[i].handler(object, &event);
    return IgnoredEvent;
}

Object* modalWindow() {
    for (Object* c = desktop ? desktop->lastChild : nullptr; c; c = c->prev)
        if (c->objectClass->modalRow && c->state == c->objectClass->modalRow) return c;
    return nullptr;
}

Object* objectAt(int x, int y) {
    if (!desktop) return nullptr;
    Object* modal = modalWindow();
    // While a modal window is open only its subtree is searched, so a point outside it gives null
    // rather than the window below.
    return deepestAt(modal ? modal : desktop, x, y);
}

// If an object with serial 7 closes and its slot is reused for serial 8, live is true again but
// the serials differ, so the old pointer is refused.
bool objectStillOpen(const Object* object, std::uint32_t serial) {
    return object && object->live && object->serial == serial;
}

// An object counts as inside itself, and null is inside nothing; ObjectClose relies on both when
// it clears key focus.
bool isInside(const Object* object, const Object* ancestor) {
    for (; object; object = object->parent)
        if (object == ancestor) return true;
    return false;
}

// The classes' closed functions run through freeTree, but NotifyClosing is not sent and nothing is
// repainted.
void closeAllObjects() {
    if (!desktop) return;
    forgetObjectReferences(desktop);
    freeTree(desktop);
    desktop = nullptr;
    assert(objects.inUseCount() == 0);
}
