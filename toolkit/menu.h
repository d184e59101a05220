// The "Menu window": a bar of entries, each opening a pull-down menu of its
// width in characters or, with width 0, acting at once through its first
// item. While a pull-down is open it holds the pointer: moving over the bar
// switches menus, a click on an item closes the menu and then calls the
// item's function, a click elsewhere closes it. Keys in an open menu: the
// arrows, Enter, Escape, Alt+letter for another menu. Keys of the bar, for
// what nothing else takes (the event loop's last stop): F10 or Alt alone
// opens the first menu, Alt+letter the menu whose title starts with it, and
// an item's own keys call it. An item shows its keys at its right edge.
#pragma once

#include "toolkit/object.h"

#include <cstddef>
#include <cstdint>

struct MenuItem;
using MenuFn = void (*)(const MenuItem* item, void* argument);

inline constexpr int MenuItemKeys = 2;

struct MenuItem {
    const char* text;
    MenuFn function;
    void* argument;
    // Keys that call the item when nothing else takes them (0: none), shown
    // by their names (keyName) at the item's right edge.
    std::int16_t keys[MenuItemKeys] = {};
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

// An entry over a table of items, counted by the compiler.
template <std::size_t N>
constexpr MenuEntry menuEntry(const char* title, std::int16_t width, const MenuItem (&items)[N]) {
    return {title, width, items, (std::int16_t)N, {}};
}
template <std::size_t N> constexpr MenuRecord menuRecordOf(MenuEntry (&entries)[N]) {
    return {entries, (std::int16_t)N};
}

// How a key is written in a menu: "Ctrl+Z", "Shift+H", "Space", "Bksp",
// "F10"; a lower-case letter as its capital. Empty for 0.
const char* keyName(std::int16_t key);

// Opens the bar across the top of the parent's client area, entries left to
// right; the caller sizes and draws it. Null when the pool is full.
Object* MenuWindowOpen(std::int16_t id, Object* parent, MenuRecord* record);

// The bar's keys (see above) for a key nothing else took; true when the bar
// took it. Called by the event loop.
bool menuBarKey(std::int16_t key);
// The open pull-down, null when none is.
Object* openMenuPullDown();
