// The list box: rows of text in a frame, one of them lit as selected, with a
// scroll bar at its right (arrows at its ends, the thumb between). A press on
// a shown row tells the owner, which selects or chooses; the bar's arrows
// scroll a row, the track beside the thumb a page, the wheel three rows. The
// owner holds the record (rows, selection, first row shown), changes it
// through the operations below and redraws the list when it has.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr std::int16_t ListRowHeight = 16;
inline constexpr std::int16_t ListBarWidth = 20;

struct ListBoxRecord {
    int count = 0;     // rows
    int selected = -1; // -1: none
    int top = 0;       // the first row shown
    int visibleRows = 10;
    // Row i's text (NORMAL.FNT) and, when it is not selected, its colour.
    const char* (*rowText)(int row, std::int16_t* color, void* argument) = nullptr;
    // A button press on shown row i.
    void (*pressed)(int row, void* argument) = nullptr;
    void* argument = nullptr;
    // The two parts while open (ListBoxOpen sets them; closing the window
    // leaves them stale: the owner forgets them).
    Object* list = nullptr;
    Object* bar = nullptr;
};

// The height of a list of that many rows, frame included.
inline constexpr std::int16_t listBoxHeight(int rows) {
    return (std::int16_t)(rows * ListRowHeight + 4);
}

// Opens the list at local (client coordinates of parent, the bar's
// ListBarWidth included at the right; listBoxHeight(visibleRows) high) with
// ids listId and listId + 1. False when the pool ran out.
bool ListBoxOpen(Object* parent, std::int16_t listId, Rect local, ListBoxRecord* record);

// The selection moved to row (clamped to the rows), scrolled into view.
void listBoxSelect(ListBoxRecord& list, int row);
// The first row shown moved by that many rows, within the rows.
void listBoxScroll(ListBoxRecord& list, int rows);
// Both parts drawn again, when open.
void listBoxRedraw(const ListBoxRecord& list);
