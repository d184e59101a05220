/*
 * Runs a menu bar and the single pull-down that can be open under it. The pull-down is a child of
 * the desktop, not of the bar; it points back to the bar through data, takes the capture while
 * open and handles pointer, button and key events in pullDownEvent. The bar's index names the open
 * entry and the pull-down's index the lit item, so drawing needs no other state. Opening another
 * menu closes the current one first, and an item's function is called only after its menu has
 * closed. Keys that arrive with no menu open come in through menuBarKey.
 */
#include "toolkit/menu.h"

#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::int16_t ItemHeight = 16;
constexpr std::int16_t BarHeight = 21;

MenuRecord& menuOf(Object* bar) {
    return *static_cast<MenuRecord*>(bar->record);
}

void drawTitle(Rect r, const char* text, bool open) {
    FillColorSet(open ? 1 : 15);
    BarDraw(r);
    TextColorSet(open ? 15 : 0);
    // Centres a 14-pixel line of text in the height: a title 20 pixels high puts it 3 pixels down.
    TextDraw({r.x0, (std::int16_t)(r.y0 + (r.y1 - r.y0 + 1 - 14) / 2), r.x1, r.y1}, text);
}

std::int16_t drawBar(Object* bar, void*) {
    const MenuRecord& m = menuOf(bar);
    const std::int16_t w = (std::int16_t)(bar->rect.x1 - bar->rect.x0),
                       h = (std::int16_t)(bar->rect.y1 - bar->rect.y0);
    FillColorSet(15);
    BarDraw({0, 0, w, h});
    LineColorSet(0);
    LineDraw({0, h}, {w, h});
    FontSet("NORMAL.FNT", 0, 0, AlignCentre);
    for (int i = 0; i < m.entryCount; ++i) {
        Rect r = m.entries[i].rect;
        // The bar's last row holds the black line drawn above, so a title reaching it is cut one
        // row short and does not paint over it.
        if (r.y1 >= h) r.y1 = (std::int16_t)(h - 1);
        drawTitle(r, m.entries[i].title, bar->index == i);
    }
    return 1;
}

// The pull-down: record is its entry, data its bar, index the highlighted item.
std::int16_t drawPullDown(Object* p, void* record) {
    const auto& entry = *static_cast<const MenuEntry*>(record);
    // The last column and row are kept for the shadow, which is why the white inside stops at w -
    // 2 and h - 2 and leaves a black frame line at w - 1 and h - 1.
    const std::int16_t w = (std::int16_t)(p->rect.x1 - p->rect.x0),
                       h = (std::int16_t)(p->rect.y1 - p->rect.y0);
    FillColorSet(0);
    BarDraw({0, 0, w, h});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(w - 2), (std::int16_t)(h - 2)});
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    for (int i = 0; i < entry.itemCount; ++i) {
        const std::int16_t y = (std::int16_t)(2 + i * ItemHeight);
        const bool lit = p->index == i;
        FillColorSet(lit ? 1 : 15);
        BarDraw({2, y, (std::int16_t)(w - 3), (std::int16_t)(y + ItemHeight - 1)});
        TextColorSet(lit ? 15 : 0);
        TextDraw({8, (std::int16_t)(y + 1), (std::int16_t)(w - 3), (std::int16_t)(y + ItemHeight - 1)},
                 entry.items[i].text);
        // The names are appended one at a time, with a space between two. keyName may return its
        // shared buffer, so each name has to be copied here before the next call.
        char shortcut[40] = "";
        for (const std::int16_t key : entry.items[i].keys)
            if (key)
                std::snprintf(shortcut + std::strlen(shortcut), sizeof shortcut - std::strlen(shortcut),
                              "%s%s", shortcut[0] ? " " : "", keyName(key));
        if (shortcut[0]) {
            // Right-aligned at 8 pixels a character: a 6-character name in a menu with w 200
            // starts at 200 - 8 - 48 = 144.
            const std::int16_t x = (std::int16_t)(w - 8 - 8 * (std::int16_t)std::strlen(shortcut));
            TextDraw({x, (std::int16_t)(y + 1), (std::int16_t)(w - 3), (std::int16_t)(y + ItemHeight - 1)},
                     shortcut);
        }
    }
    // A one-pixel shadow on the right and at the bottom.
    LineColorSet(8);
    LineDraw({w, 1}, {w, h});
    LineDraw({1, h}, {w, h});
    return 1;
}

// The open pull-down, or null; there is at most one.
Object* openPullDown = nullptr;

// Clears the pointer when the pull-down is closed by something other than closeMenu, for example
// together with all objects. closeMenu has already cleared it, so then this does nothing.
void forgetPullDown(Object* p) {
    if (openPullDown == p) openPullDown = nullptr;
}

std::int16_t pullDownEvent(Object* p, const Event* e);
constexpr StateEntry PullDownEntries[] = {
    {ButtonMessage, pullDownEvent}, {PointerMessage, pullDownEvent}, {KeyMessage, pullDownEvent}};
constexpr StateRow PullDownRows[] = {{PullDownEntries, 3}};
constexpr ObjectClass PullDownClass = {"Pull-down menu", drawPullDown,  PullDownRows, 1, 0, 0, 0,
                                       nullptr,          forgetPullDown};

// The entry whose title starts with the letter, either case, or -1.
int entryOfLetter(Object* bar, int letter) {
    // The first match wins when two titles share a letter. The cast is there because tolower is
    // undefined for negative char values.
    const MenuRecord& m = menuOf(bar);
    for (int i = 0; i < m.entryCount; ++i)
        if (std::tolower((unsigned char)m.entries[i].title[0]) == std::tolower(letter)) return i;
    return -1;
}

// The entry of the bar under a screen point, or -1.
int entryAt(Object* bar, int x, int y) {
    const MenuRecord& m = menuOf(bar);
    // Entry rectangles are local to the bar and the point is on the screen, so each one is shifted
    // by the bar's origin before the test.
    for (int i = 0; i < m.entryCount; ++i)
        if (rectContains(offsetRect(m.entries[i].rect, bar->rect.x0, bar->rect.y0), x, y)) return i;
    return -1;
}

void closeMenu() {
    Object* p = openPullDown;
    if (!p) return;
    // The bar is read before ObjectClose, as p must not be used after it. Its index goes back to
    // -1 so that the redraw shows no title as open.
    Object* bar = static_cast<Object*>(p->data);
    openPullDown = nullptr;
    setCapture(nullptr);
    ObjectClose(p);
    if (!bar) return;
    bar->index = -1;
    ObjectDraw(bar, DrawWhole);
}

// Opens the entry's pull-down, the item highlighted (-1: none).
void openMenu(Object* bar, int entryIndex, int item = -1) {
    // This frees the pull-down now open, so a handler running for that object must not touch it
    // after calling openMenu. The entry stays valid, as it lies in the owner's record.
    closeMenu();
    const MenuEntry& entry = menuOf(bar).entries[entryIndex];
    Object* p = nullptr;
    if (!ObjectOpen(desktop, &PullDownClass, 0, &p, 0, const_cast<MenuEntry*>(&entry))) return;
    p->data = bar;
    p->index = (std::int16_t)(item < entry.itemCount ? item : -1);
    // count holds which entry of the bar this is; pullDownEvent compares it with the entry under
    // the pointer and starts from it for Left and Right.
    p->count = (std::int16_t)entryIndex;
    const int width = entry.width * 8 + 18, height = entry.itemCount * ItemHeight + 5;
    int x0 = bar->rect.x0 + entry.rect.x0;
    // A menu that would run past the right edge is moved left: 178 pixels wide at 500 would end
    // beyond 640, so it starts at 462.
    if (x0 + width > ScreenWidth) x0 = ScreenWidth - width;
    const int y0 = bar->rect.y1 + 1;
    p->rect = {(std::int16_t)x0, (std::int16_t)y0, (std::int16_t)(x0 + width - 1),
               (std::int16_t)(y0 + height - 1)};
    openPullDown = p;
    setCapture(p);
    bar->index = (std::int16_t)entryIndex;
    ObjectDraw(bar, DrawWhole);
    ObjectDraw(p, DrawWhole);
}

// Closes the menu, then calls the item: the function may open windows.
void activate(Object* p, int item) {
    const auto& entry = *static_cast<const MenuEntry*>(p->record);
    if (item < 0 || item >= entry.itemCount) return;
    // Taken from the owner's item table before the menu closes; the pull-down is gone by the time
    // the function runs.
    const MenuItem* chosen = &entry.items[item];
    closeMenu();
    if (chosen->function) chosen->function(chosen, chosen->argument);
}

void highlight(Object* p, int item) {
    // Pointer moves arrive here again and again over the same item, so an unchanged item costs no
    // redraw.
    if (p->index == item) return;
    p->index = (std::int16_t)item;
    ObjectDraw(p, DrawWhole);
}

int itemAt(Object* p, int x, int y) {
    if (!rectContains(p->rect, x, y)) return -1;
    // Items start 2 pixels down and are 16 high: offset 40 gives 38 / 16 = 2, the third item.
    // Offsets 0 and 1 also divide to 0 and are refused below, as is the space under the last item.
    const int item = (y - p->rect.y0 - 2) / ItemHeight;
    const auto& entry = *static_cast<const MenuEntry*>(p->record);
    return y - p->rect.y0 >= 2 && item < entry.itemCount ? item : -1;
}

std::int16_t pullDownEvent(Object* p, const Event* e) {
    Object* bar = static_cast<Object*>(p->data);
    // forgetBar has cleared data: without its bar the pull-down takes no events.
    if (!bar) return IgnoredEvent;
    const auto& entry = *static_cast<const MenuEntry*>(p->record);
    const MenuRecord& m = menuOf(bar);
    const int over = entryAt(bar, e->x, e->y);
    if (e->code == PointerMessage && e->subcode == PointerMove) {
        // Only another entry that has a pull-down switches menus. Moving outside both the bar and
        // the menu keeps the highlight, while the menu's own border clears it.
        if (over >= 0 && over != p->count && m.entries[over].width > 0) {
            openMenu(bar, over);
        } else if (rectContains(p->rect, e->x, e->y)) {
            highlight(p, itemAt(p, e->x, e->y));
        }
        return HandledEvent;
    }
    if (e->code == ButtonMessage && e->subcode == ButtonPress) {
        if (rectContains(p->rect, e->x, e->y)) {
            // A press only lights the item; the release calls it. This lets the user press a
            // title, drag down and let go on an item.
            highlight(p, itemAt(p, e->x, e->y));
        } else if (over >= 0 && over != p->count && m.entries[over].width > 0) {
            openMenu(bar, over);
        } else {
            // Reached for a press outside, on the open menu's own title or on an entry of width 0,
            // whose item is not called.
            closeMenu();
        }
        return HandledEvent;
    }
    if (e->code == ButtonMessage && e->subcode == ButtonRelease) {
        const int item = itemAt(p, e->x, e->y);
        // A release away from the items leaves the menu open, so the release that ends the click
        // on the title does not close it.
        if (item >= 0) activate(p, item);
        return HandledEvent;
    }
    if (e->code != KeyMessage) return IgnoredEvent;
    const int n = entry.itemCount;
    if (e->key > KeyAlt) {
        const int other = entryOfLetter(bar, e->key - KeyAlt);
        if (other >= 0 && m.entries[other].width > 0) openMenu(bar, other, 0);
        return HandledEvent;
    }
    switch (e->key) {
    case KeyEscape:
    case KeyF10:
    case KeyMenu: closeMenu(); break;
    // Wraps from the last item to the first, and with nothing lit goes from -1 to 0. An empty menu
    // stays at -1, which also avoids a remainder by zero.
    case KeyDown: highlight(p, n ? (p->index + 1) % n : -1); break;
    case KeyUp: highlight(p, n ? (p->index + n - 1) % n : -1); break;
    case KeyEnter: activate(p, p->index); break;
    case KeyLeft:
    case KeyRight: {
        // Left steps by entryCount - 1, which is one back modulo the count: with 4 entries, from 1
        // it goes to (1 + 3) % 4 = 0. Entries without a pull-down are passed over, and the search
        // ends when it comes round to the open one.
        const int step = e->key == KeyRight ? 1 : m.entryCount - 1;
        for (int i = (p->count + step) % m.entryCount; i != p->count; i = (i + step) % m.entryCount)
            if (m.entries[i].width > 0) {
                // A lit item here means the first one is lit there. The break must follow at once,
                // as the loop condition would read p, which openMenu has closed.
                openMenu(bar, i, p->index >= 0 ? 0 : -1);
                break;
            }
        break;
    }
    default: break;
    }
    // Keys with no meaning here are taken as well, so they do not go further while the menu is
    // open.
    return HandledEvent;
}

std::int16_t barPress(Object* bar, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const int i = entryAt(bar, e->x, e->y);
    // The empty part of the bar swallows the press.
    if (i < 0) return HandledEvent;
    const MenuEntry& entry = menuOf(bar).entries[i];
    if (entry.width > 0) {
        openMenu(bar, i);
    } else if (entry.itemCount > 0 && entry.items[0].function) {
        entry.items[0].function(&entry.items[0], entry.items[0].argument);
    }
    return HandledEvent;
}

// A bar closed under its open menu leaves the menu inert until it is freed.
void forgetBar(Object* bar) {
    if (!openPullDown || openPullDown->data != bar) return;
    // The capture is released only if this pull-down still holds it, so another object's capture
    // is left alone.
    if (captureObject() == openPullDown) setCapture(nullptr);
    openPullDown->data = nullptr;
    openPullDown = nullptr;
}

// The bar's entry acts: a pull-down opens with its first item lit, an entry
// without one calls its item.
void openEntry(Object* bar, int i) {
    const MenuEntry& entry = menuOf(bar).entries[i];
    if (entry.width > 0)
        openMenu(bar, i, 0);
    else if (entry.itemCount > 0 && entry.items[0].function)
        entry.items[0].function(&entry.items[0], entry.items[0].argument);
}

constexpr StateEntry BarEntries[] = {{ButtonMessage, barPress}};
constexpr StateRow BarRows[] = {{BarEntries, 1}};
constexpr ObjectClass MenuBarClass = {"Menu window", drawBar, BarRows, 1, 0, 0, 0, nullptr, forgetBar};

} // namespace

// The result may lie in one static buffer that the next call overwrites, so use or copy it first.
// Named keys are sorted out before the ranges, so one whose code falls in 1 to 26 is not written
// as Ctrl and a letter. Code 26 gives 'A' + 25, "Ctrl+Z"; 'h' gives "H" and 'H' gives "Shift+H". A
// code outside all ranges gives an empty string.
const char* keyName(std::int16_t key) {
    static char name[16];
    switch (key) {
    case 0: return "";
    case KeyBackspace: return "Bksp";
    case KeyTab: return "Tab";
    case KeyEnter: return "Enter";
    case KeyEscape: return "Esc";
    case ' ': return "Space";
    case KeyDelete: return "Del";
    case KeyF10: return "F10";
    case KeyLeft: return "Left";
    case KeyRight: return "Right";
    case KeyHome: return "Home";
    case KeyEnd: return "End";
    default: break;
    }
    if (key >= 1 && key <= 26) {
        std::snprintf(name, sizeof name, "Ctrl+%c", 'A' + key - 1);
    } else if (key > KeyAlt && key < KeyAlt + 128) {
        std::snprintf(name, sizeof name, "Alt+%c", std::toupper(key - KeyAlt));
    } else if (key >= 'A' && key <= 'Z') {
        std::snprintf(name, sizeof name, "Shift+%c", (char)key);
    } else if (key > ' ' && key < 127) {
        std::snprintf(name, sizeof name, "%c", std::toupper(key));
    } else {
        name[0] = '\0';
    }
    return name;
}

Object* openMenuPullDown() {
    return openPullDown;
}

bool menuBarKey(std::int16_t key) {
    Object* bar = nullptr;
    // Only direct children of the desktop are searched, and the first menu bar found is used.
    for (Object* c = desktop ? desktop->firstChild : nullptr; c && !bar; c = c->next)
        if (c->objectClass == &MenuBarClass) bar = c;
    // With a pull-down open its keys belong to pullDownEvent, so the bar refuses them.
    if (!bar || openPullDown) return false;
    const MenuRecord& m = menuOf(bar);
    if (key == KeyF10 || key == KeyMenu) {
        for (int i = 0; i < m.entryCount; ++i)
            if (m.entries[i].width > 0) {
                openMenu(bar, i, 0);
                return true;
            }
        return false;
    }
    if (key > KeyAlt) {
        const int i = entryOfLetter(bar, key - KeyAlt);
        if (i >= 0) openEntry(bar, i);
        // A matching title counts as taken even if its entry had nothing to open or call. Alt keys
        // end here and are not compared with the items' own keys.
        return i >= 0;
    }
    for (int i = 0; i < m.entryCount; ++i)
        for (int k = 0; k < m.entries[i].itemCount; ++k) {
            const MenuItem& item = m.entries[i].items[k];
            for (const std::int16_t itemKey : item.keys)
                if (itemKey && itemKey == key) {
                    if (item.function) item.function(&item, item.argument);
                    return true;
                }
        }
    return false;
}

// Writes the entries' rectangles into the caller's record, which the bar goes on using, so the
// record has to outlive it.
Object* MenuWindowOpen(std::int16_t id, Object* parent, MenuRecord* record) {
    Object* bar = nullptr;
    if (!ObjectOpen(parent, &MenuBarClass, 0, &bar, id, record)) return nullptr;
    bar->index = -1;
    const Rect c = ObjectClientRect(parent);
    bar->rect = {c.x0, c.y0, c.x1, (std::int16_t)(c.y0 + BarHeight - 1)};
    std::int16_t x = 8;
    for (int i = 0; i < record->entryCount; ++i) {
        // Eight pixels a character plus one character of space on each side: "File" is 6 * 8 = 48
        // wide and covers 8 to 55, so the next title starts at 56.
        const std::int16_t w = (std::int16_t)(((int)std::strlen(record->entries[i].title) + 2) * 8);
        record->entries[i].rect = {x, 0, (std::int16_t)(x + w - 1), (std::int16_t)(BarHeight - 1)};
        x = (std::int16_t)(x + w);
    }
    return bar;
}
