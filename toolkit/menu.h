// The "Menu window": a bar of entries, each opening a pull-down menu of its
// width in characters or, with width 0, acting at once through its first
// item. While a pull-down is open it holds the pointer: moving over the bar
// switches menus, a click on an item closes the menu and then calls the
// item's function, a click elsewhere closes it. Keys: arrows, Enter, Escape.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

struct MenuItem;
using MenuFn = void (*)(const MenuItem* item, void* argument);

struct MenuItem {
    const char* text;
    MenuFn function;
    void* argument;
    const char* shortcut = nullptr; // shown at the item's right edge; the caller makes the key work
};

struct MenuEntry {
    const char* title;
    std::int16_t width; // pull-down width in characters; 0: items[0] acts at once
    const MenuItem* items;
    std::int16_t itemCount;
    Rect rect; // in the bar's local coordinates; laid out by MenuWindowOpen, the caller may move it
};

struct MenuRecord {
    MenuEntry* entries;
    std::int16_t entryCount;
};

// Opens the bar across the top of the parent's client area, entries left to
// right; the caller sizes and draws it. Null when the pool is full.
Object* MenuWindowOpen(std::int16_t id, Object* parent, MenuRecord* record);
