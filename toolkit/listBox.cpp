/*
 * Draws and runs a scrolling list made of two sibling objects, the rows and the scroll bar, which
 * share one record owned by the caller. Presses and wheel turns reach either part; scrolling
 * changes the record's top row and redraws both parts, so the rows and the thumb stay in step. A
 * press on a row only reports it to the owner, and the selection moves when the owner calls
 * listBoxSelect and redraws.
 */
#include "toolkit/listBox.h"

#include "toolkit/draw.h"

#include <algorithm>

namespace {

constexpr int WheelRows = 3;

ListBoxRecord& recordOf(Object* part) {
    return *static_cast<ListBoxRecord*>(part->record);
}

std::int16_t drawList(Object* part, void*) {
    const ListBoxRecord& list = recordOf(part);
    // Rectangles are inclusive, so w and h are the last local column and row, one less than the
    // size.
    const std::int16_t w = (std::int16_t)(part->rect.x1 - part->rect.x0),
                       h = (std::int16_t)(part->rect.y1 - part->rect.y0);
    FillColorSet(0);
    BarDraw({0, 0, w, h});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    for (int row = 0; row < list.visibleRows; ++row) {
        const int i = list.top + row;
        if (i >= list.count) break;
        const std::int16_t y = (std::int16_t)(2 + row * ListRowHeight);
        const bool lit = i == list.selected;
        if (lit) {
            FillColorSet(1);
            BarDraw({2, y, (std::int16_t)(w - 2), (std::int16_t)(y + ListRowHeight - 1)});
        }
        // Black unless rowText sets another colour; the lit row ignores it and is written in white
        // on blue.
        std::int16_t color = 0;
        const char* text = list.rowText ? list.rowText(i, &color, list.argument) : "";
        TextColorSet(lit ? 15 : color);
        TextDraw({6, (std::int16_t)(y + 1), (std::int16_t)(w - 4), (std::int16_t)(y + ListRowHeight - 1)},
                 text);
    }
    return 1;
}

std::int16_t listPress(Object* part, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const ListBoxRecord& list = recordOf(part);
    // The rows start 2 pixels below the top edge. With top 5, a press 35 pixels down gives (35 -
    // 2) / 16 = 2, so row 7. Offsets 0 and 1 would also divide to row 0, because division
    // truncates towards zero, hence the separate test for them below.
    const int row = (e->y - part->rect.y0 - 2) / ListRowHeight;
    const int i = list.top + row;
    if (e->y - part->rect.y0 < 2 || row >= list.visibleRows || i >= list.count) return HandledEvent;
    if (list.pressed) list.pressed(i, list.argument);
    return HandledEvent;
}

// The thumb's place on the bar; size 0 when every row is shown.
struct Thumb {
    int top, size;
};

// Scales the thumb to the share of rows shown and places it by the top row. For height 163 the
// track is 120; with 40 rows, 10 of them shown, the size is 30 and the place runs from 22 at top 0
// to 22 + 90 * 30 / 30 = 112 at top 30. The early return also keeps the divisor above zero.
Thumb thumbOf(const ListBoxRecord& list, int height) {
    const int n = list.count;
    const int track = height - 2 * ListBarWidth - 3;
    if (n <= list.visibleRows || track <= 8) return {0, 0};
    const int size = std::max(8, track * list.visibleRows / n);
    return {ListBarWidth + 2 + (track - size) * list.top / (n - list.visibleRows), size};
}

std::int16_t drawBar(Object* bar, void*) {
    const std::int16_t w = (std::int16_t)(bar->rect.x1 - bar->rect.x0),
                       h = (std::int16_t)(bar->rect.y1 - bar->rect.y0);
    FillColorSet(0);
    BarDraw({0, 0, w, h});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
    LineColorSet(0);
    LineDraw({0, ListBarWidth}, {w, ListBarWidth});
    LineDraw({0, (std::int16_t)(h - ListBarWidth)}, {w, (std::int16_t)(h - ListBarWidth)});
    // Each arrow is five lines of 1, 3, 5, 7 and 9 pixels, the upper one widening downwards from
    // its tip and the lower one upwards.
    for (std::int16_t k = 0; k < 5; ++k) {
        const std::int16_t cx = (std::int16_t)(w / 2);
        LineDraw({(std::int16_t)(cx - k), (std::int16_t)(7 + k)},
                 {(std::int16_t)(cx + k), (std::int16_t)(7 + k)});
        LineDraw({(std::int16_t)(cx - k), (std::int16_t)(h - 7 - k)},
                 {(std::int16_t)(cx + k), (std::int16_t)(h - 7 - k)});
    }
    const Thumb t = thumbOf(recordOf(bar), h);
    if (t.size) {
        FillColorSet(8);
        BarDraw({3, (std::int16_t)t.top, (std::int16_t)(w - 3), (std::int16_t)(t.top + t.size - 1)});
    }
    return 1;
}

void scrollAndRedraw(ListBoxRecord& list, int rows) {
    listBoxScroll(list, rows);
    listBoxRedraw(list);
}

// The arrows scroll a row, the track beside the thumb a page.
std::int16_t barPress(Object* bar, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    ListBoxRecord& list = recordOf(bar);
    const int y = e->y - bar->rect.y0, h = bar->rect.y1 - bar->rect.y0;
    // The same thumbOf as in drawBar, so a press is judged against the thumb as drawn. A press on
    // the thumb itself, or on the track when there is no thumb, scrolls nothing but still counts
    // as handled.
    const Thumb t = thumbOf(list, h);
    if (y <= ListBarWidth)
        scrollAndRedraw(list, -1);
    else if (y >= h - ListBarWidth)
        scrollAndRedraw(list, 1);
    else if (t.size && y < t.top)
        scrollAndRedraw(list, -list.visibleRows);
    else if (t.size && y >= t.top + t.size)
        scrollAndRedraw(list, list.visibleRows);
    return HandledEvent;
}

// Serves both parts, which hold the same record, so the wheel works over the rows and over the bar
// alike.
std::int16_t partWheel(Object* part, const Event* e) {
    scrollAndRedraw(recordOf(part), e->subcode == WheelUp ? -WheelRows : WheelRows);
    return HandledEvent;
}

constexpr StateEntry ListEntries[] = {{ButtonMessage, listPress}, {WheelMessage, partWheel}};
constexpr StateRow ListRows[] = {{ListEntries, 2}};
constexpr ObjectClass ListClass = {"List", drawList, ListRows, 1, 0, 0, 0, nullptr, nullptr};

constexpr StateEntry BarEntries[] = {{ButtonMessage, barPress}, {WheelMessage, partWheel}};
constexpr StateRow BarRows[] = {{BarEntries, 2}};
constexpr ObjectClass ScrollBarClass = {"Scroll bar", drawBar, BarRows, 1, 0, 0, 0, nullptr, nullptr};

Object* openPart(Object* parent, const ObjectClass* c, std::int16_t id, Rect local, ListBoxRecord* record) {
    Object* o = nullptr;
    if (!ObjectOpen(parent, c, 0, &o, id, record)) return nullptr;
    const Rect client = ObjectClientRect(parent);
    // The rectangle is given relative to the parent's client area, while objects keep screen
    // coordinates.
    o->rect = offsetRect(local, client.x0, client.y0);
    return o;
}

} // namespace

bool ListBoxOpen(Object* parent, std::int16_t listId, Rect local, ListBoxRecord* record) {
    // The bar takes the last ListBarWidth columns: with x1 at 199 it covers 180 to 199 and the
    // rows end at 179.
    const std::int16_t barX0 = (std::int16_t)(local.x1 - ListBarWidth + 1);
    record->list = openPart(parent, &ListClass, listId,
                            {local.x0, local.y0, (std::int16_t)(barX0 - 1), local.y1}, record);
    record->bar = record->list ? openPart(parent, &ScrollBarClass, (std::int16_t)(listId + 1),
                                          {barX0, local.y0, local.x1, local.y1}, record)
                               : nullptr;
    return record->list && record->bar;
}

// Scrolls no further than needed: with 10 rows shown from top 0, selecting row 12 gives top 3, so
// the row appears last. An empty list is left as it is.
void listBoxSelect(ListBoxRecord& list, int row) {
    if (list.count == 0) return;
    list.selected = std::clamp(row, 0, list.count - 1);
    if (list.selected < list.top) list.top = list.selected;
    if (list.selected >= list.top + list.visibleRows) list.top = list.selected - list.visibleRows + 1;
    if (list.top < 0) list.top = 0;
}

void listBoxScroll(ListBoxRecord& list, int rows) {
    // The last top still fills the list: 25 rows with 10 shown stop at 15. With fewer rows than
    // fit, max keeps the upper bound at 0, since clamp needs it not below the lower one. The
    // selection stays and may scroll out of view.
    list.top = std::clamp(list.top + rows, 0, std::max(0, list.count - list.visibleRows));
}

void listBoxRedraw(const ListBoxRecord& list) {
    if (list.list) ObjectDraw(list.list, DrawWhole);
    if (list.bar) ObjectDraw(list.bar, DrawWhole);
}
