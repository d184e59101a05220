/*
 * Opens and draws windows and panels whose contents come from a procedure in their record.
 * WindowOpen works out the outer rectangle, lets the procedure open and then place its children,
 * and draws last. Each drawing fills the background, runs the procedure under a narrowed clip and,
 * for a window, paints title bar and frame over the result. The same procedure thus receives both
 * notifications and drawing calls and tells them apart by the type.
 */
#include "toolkit/window.h"

#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"

namespace {

constexpr std::int16_t BackgroundColor = 7;
constexpr std::int16_t TitleColor = 1;
constexpr std::int16_t TitleTextColor = 15;
constexpr std::int16_t GroundColor = 15;
constexpr std::int16_t GroundTextColor = 0;

// A press on a window outside its controls, or outside a modal window.
std::int16_t windowButton(Object* window, const Event* event) {
    if (event->subcode != ButtonPress) return IgnoredEvent;
    // Both cases count as handled, so a press outside a modal window goes no further; the bell
    // marks just that one.
    if (!rectContains(window->rect, event->x, event->y)) soundBell();
    return HandledEvent;
}

std::int16_t windowKey(Object* window, const Event* event) {
    const auto* w = static_cast<const WindowRecord*>(window->record);
    return dialogKey(window, event, w ? w->cancel : nullptr);
}

constexpr StateEntry WindowEntries[] = {{ButtonMessage, windowButton}, {KeyMessage, windowKey}};
// The states react alike; three rows are needed so that WindowModal, which is 2, has one.
constexpr StateRow WindowRows[] = {{WindowEntries, 2}, {WindowEntries, 2}, {WindowEntries, 2}};
constexpr ObjectClass GenericWindowClass = {
    "Generic window", drawGenericWindow,     WindowRows, 3, WindowFrame, WindowTitleHeight,
    WindowModal,      notifyWindowProcedure, nullptr};

// Calls the procedure's type 3 with the clip cut to its drawing area.
void drawProcedure(Object* o, WindowProc procedure, void* argument) {
    if (!procedure) return;
    const Rect clip = drawState.clip;
    const Rect area = intersectRects(clip, objectDrawArea(o));
    if (rectIsEmpty(area)) return;
    const Point origin = drawState.origin;
    // The procedure starts from the default style, and the second reset keeps its fonts and
    // colours from reaching what is drawn next. Origin and clip are put back for the same reason.
    resetDrawStyle();
    setDrawArea(origin, area);
    procedure(o, WindowDrawing, argument);
    resetDrawStyle();
    setDrawArea(origin, clip);
}

std::int16_t drawPanel(Object* panel, void* record) {
    const auto* p = static_cast<const PanelRecord*>(record);
    // The panel's rectangle moved to its own origin: (100,50)-(199,89) becomes (0,0)-(99,39), and
    // the fill one pixel in leaves the frame.
    const Rect local = offsetRect(panel->rect, -panel->rect.x0, -panel->rect.y0);
    FillColorSet(0);
    BarDraw(local);
    FillColorSet(BackgroundColor);
    BarDraw({1, 1, (std::int16_t)(local.x1 - 1), (std::int16_t)(local.y1 - 1)});
    if (p) drawProcedure(panel, p->procedure, p->argument);
    return 1;
}

void notifyPanelProcedure(Object* panel, std::int16_t type) {
    const auto* p = static_cast<const PanelRecord*>(panel->record);
    if (p && p->procedure) p->procedure(panel, type, p->argument);
}

// A single row without entries: the panel itself reacts to no message.
constexpr StateRow PanelRows[] = {{nullptr, 0}};
constexpr ObjectClass PanelClass = {"Panel", drawPanel, PanelRows, 1, 1, 0, 0, notifyPanelProcedure, nullptr};

} // namespace

// Title bar and line add height at the top alone: client (100,100)-(299,199) gives
// (98,77)-(301,201).
Rect windowOuterRect(Rect c) {
    return {(std::int16_t)(c.x0 - WindowFrame), (std::int16_t)(c.y0 - WindowFrame - WindowTitleHeight),
            (std::int16_t)(c.x1 + WindowFrame), (std::int16_t)(c.y1 + WindowFrame)};
}

std::int16_t drawGenericWindow(Object* o, void* record) {
    const auto* w = static_cast<const WindowRecord*>(record);
    // Takes the client size back out of the outer rectangle, the reverse of windowOuterRect.
    // Drawing is local to the client's corner, so title bar and line have negative y: rows -21 to
    // -2, then -1.
    const std::int16_t width = (std::int16_t)(o->rect.x1 - o->rect.x0 + 1 - 2 * WindowFrame);
    const std::int16_t height =
        (std::int16_t)(o->rect.y1 - o->rect.y0 + 1 - 2 * WindowFrame - WindowTitleHeight);
    const std::int16_t right = (std::int16_t)(width - 1), bottom = (std::int16_t)(height - 1);
    // 1. The background of the drawing area, then the procedure's contents.
    FillColorSet(BackgroundColor);
    BarDraw({0, (std::int16_t)-WindowTitleHeight, right, bottom});
    drawProcedure(o, w->procedure, w->argument);
    // 2. Title bar, its line and the frame go on top of whatever was drawn.
    FillColorSet(TitleColor);
    BarDraw({0, (std::int16_t)-WindowTitleHeight, right, -2});
    LineColorSet(0);
    LineDraw({0, -1}, {right, -1});
    // The rings go outwards and leave the client alone: for a 200 x 100 client the first runs from
    // (-1,-22) to (200,100), the second one pixel further out.
    for (std::int16_t k = 1; k <= WindowFrame; ++k) {
        const std::int16_t x0 = (std::int16_t)-k, y0 = (std::int16_t)(-WindowTitleHeight - k);
        const std::int16_t x1 = (std::int16_t)(right + k), y1 = (std::int16_t)(bottom + k);
        LineDraw({x0, y0}, {x1, y0});
        LineDraw({x1, y0}, {x1, y1});
        LineDraw({x1, y1}, {x0, y1});
        LineDraw({x0, y1}, {x0, y0});
    }
    // A title set since the window opened is kept in its data.
    const char* title = o->data ? static_cast<const char*>(o->data) : w->title;
    if (title) {
        FontSet("NORMAL.FNT", 0, 0, AlignCentre);
        TextColorSet(TitleTextColor);
        TextDraw({0, (std::int16_t)(-WindowTitleHeight + 3), right, -2}, title);
    }
    return 1;
}

void notifyWindowProcedure(Object* window, std::int16_t type) {
    const auto* w = static_cast<const WindowRecord*>(window->record);
    if (w && w->procedure) w->procedure(window, type, w->argument);
}

bool beginWindowDrawing(std::int16_t type, const char* font, std::int16_t inset, Rect* area) {
    if (type != WindowDrawing) return false;
    Rect d;
    ClipRectGet(&d);
    FillColorSet(GroundColor);
    BarDraw({(std::int16_t)(d.x0 + inset), (std::int16_t)(d.y0 + inset), (std::int16_t)(d.x1 - inset),
             (std::int16_t)(d.y1 - inset)});
    FontSet(font, 0, 0, AlignLeft);
    TextColorSet(GroundTextColor);
    // The area is the whole clip rectangle, not the inset ground: a clip of (0,-21)-(199,99) with
    // inset 2 fills (2,-19)-(197,97) but still returns the first.
    if (area) *area = d;
    return true;
}

Object* WindowOpen(std::int16_t id, const WindowRecord* record, std::int16_t state) {
    Object* w = nullptr;
    if (!desktop ||
        !ObjectOpen(desktop, &GenericWindowClass, state, &w, id, const_cast<WindowRecord*>(record)))
        return nullptr;
    // The rectangle must be set before the notifications, since the procedure places children by
    // it. Opening comes before sizing because the children must exist to be placed.
    w->rect = windowOuterRect(record->client);
    notifyWindowProcedure(w, WindowOpened);
    notifyWindowProcedure(w, WindowSizing);
    ObjectDraw(w, DrawWhole);
    return w;
}

void WindowTitleSet(Object* window, const char* title) {
    // Windows of other classes are left alone, even those that draw through drawGenericWindow.
    if (!window || window->objectClass != &GenericWindowClass) return;
    window->data = const_cast<char*>(title);
    // The same right edge as in drawGenericWindow, so the clip covers exactly the bar's rows and
    // the contents are not repainted.
    const std::int16_t right = (std::int16_t)(window->rect.x1 - window->rect.x0 - 2 * WindowFrame);
    ObjectClipSet(window, {0, (std::int16_t)-WindowTitleHeight, right, -2});
    ObjectDraw(window, DrawClipped);
}

Object* PanelOpen(std::int16_t id, Object* parent, const PanelRecord* record, std::int16_t state) {
    Object* p = nullptr;
    if (!ObjectOpen(parent, &PanelClass, state, &p, id, const_cast<PanelRecord*>(record))) return nullptr;
    notifyPanelProcedure(p, WindowOpened);
    return p;
}
