#include "toolkit/fileSelector.h"

#include "toolkit/backend.h"
#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/pushButton.h"
#include "toolkit/textField.h"
#include "toolkit/window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int16_t ClientWidth = 440, ClientHeight = 250;
constexpr std::int16_t ListX = 10, ListY = 26, ListRows = 10, RowHeight = 16;
constexpr std::int16_t ListWidth = 320, BarWidth = 20;
constexpr std::int16_t NameChars = 255;
constexpr std::int16_t ListId = 1, BarId = 2, NameId = 3, ChooseId = 4, CancelId = 5;

struct Entry {
    std::string name;
    bool directory;
};

// The one selector: its window record first, for the window class.
struct Selector {
    WindowRecord window;
    char title[80];
    char pattern[80];
    char directory[PATH_MAX];
    char name[NameChars + 1];
    char path[PATH_MAX];
    std::int16_t mode;
    FileSelectFn function;
    TextBufferRecord nameField;
    PushButtonRecord choose, cancel;
    std::vector<Entry> entries;
    int selected, top;
    Object* self;
    Object* list;
    Object* field;
};

Selector selector;

void readDirectory() {
    selector.entries.clear();
    selector.selected = -1;
    selector.top = 0;
    if (std::strcmp(selector.directory, "/") != 0) selector.entries.push_back({"..", true});
    DIR* d = opendir(selector.directory);
    if (!d) return;
    std::vector<Entry> found;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string full = std::string(selector.directory) + "/" + e->d_name;
        struct stat st;
        const bool isDirectory = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isDirectory || matchesPattern(selector.pattern, e->d_name))
            found.push_back({e->d_name, isDirectory});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.directory != b.directory) return a.directory;
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c ? c < 0 : a.name < b.name;
    });
    selector.entries.insert(selector.entries.end(), found.begin(), found.end());
}

void redrawContents() {
    if (!selector.self) return;
    ObjectDraw(selector.self, DrawWhole);
}

// Enters a directory given as a path; false when it cannot be read.
bool enterDirectory(const char* path) {
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) return false;
    DIR* d = opendir(resolved);
    if (!d) return false;
    closedir(d);
    std::snprintf(selector.directory, sizeof selector.directory, "%s", resolved);
    readDirectory();
    return true;
}

// Joins the directory and a name (an absolute name stands alone); false
// when the path would not fit what the system allows.
bool joinPath(const char* name, char* out) {
    int n;
    if (name[0] == '/')
        n = std::snprintf(out, PATH_MAX, "%s", name);
    else if (std::strcmp(selector.directory, "/") == 0)
        n = std::snprintf(out, PATH_MAX, "/%s", name);
    else
        n = std::snprintf(out, PATH_MAX, "%s/%s", selector.directory, name);
    return n > 0 && n < PATH_MAX;
}

void closeSelector() {
    if (selector.self) ObjectClose(selector.self);
}

// A name from the field or the list: a directory is entered, a file chosen.
bool choose(const char* name) {
    if (!name[0]) {
        soundBell();
        return false;
    }
    char full[PATH_MAX];
    if (!joinPath(name, full)) {
        soundBell();
        return false;
    }
    struct stat st;
    if (stat(full, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!enterDirectory(full)) {
            soundBell();
            return false;
        }
        selector.name[0] = '\0';
        redrawContents();
        if (selector.field) startTextEntry(selector.field);
        return true;
    }
    // A typed name without an extension gets the pattern's, for loading as
    // for saving: "rep" is "rep.GAM".
    {
        const char* base = std::strrchr(full, '/');
        base = base ? base + 1 : full;
        const char* dot = std::strrchr(selector.pattern, '.');
        if (!std::strchr(base, '.') && dot && !std::strpbrk(dot, "*?")) {
            if (std::strlen(full) + std::strlen(dot) >= sizeof full) {
                soundBell();
                return false;
            }
            std::strcat(full, dot);
        }
    }
    std::snprintf(selector.path, sizeof selector.path, "%s", full);
    const FileSelectFn function = selector.function;
    const bool saving = selector.mode == FileSelectSave;
    closeSelector();
    if (function) function(selector.path);
    // The function may have opened a selector of its own: full still names the file.
    if (function && saving) activeBackend().fileSaved(full);
    return true;
}

std::int16_t acceptName(const char* text) {
    return choose(text) ? 1 : 0;
}

void chooseName() {
    if (selector.field && selector.field->state == TextEditing) {
        completeTextEntry(selector.field);
    } else {
        char name[NameChars + 1];
        std::snprintf(name, sizeof name, "%s", selector.name);
        choose(name);
    }
}

void chooseClicked(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) chooseName();
}

void cancelClicked(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) closeSelector();
}

void ensureVisible() {
    if (selector.selected < selector.top) selector.top = selector.selected;
    if (selector.selected >= selector.top + ListRows) selector.top = selector.selected - ListRows + 1;
    if (selector.top < 0) selector.top = 0;
}

void selectEntry(int i) {
    const int n = (int)selector.entries.size();
    if (n == 0) return;
    selector.selected = std::clamp(i, 0, n - 1);
    ensureVisible();
    const Entry& e = selector.entries[(std::size_t)selector.selected];
    if (!e.directory) std::snprintf(selector.name, sizeof selector.name, "%s", e.name.c_str());
    if (selector.field && selector.field->state == TextEditing) startTextEntry(selector.field);
    redrawContents();
}

void scrollBy(int rows) {
    const int n = (int)selector.entries.size();
    selector.top = std::clamp(selector.top + rows, 0, std::max(0, n - ListRows));
    redrawContents();
}

std::int16_t drawList(Object* list, void*) {
    const std::int16_t w = (std::int16_t)(list->rect.x1 - list->rect.x0),
                       h = (std::int16_t)(list->rect.y1 - list->rect.y0);
    FillColorSet(0);
    BarDraw({0, 0, w, h});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    for (int row = 0; row < ListRows; ++row) {
        const int i = selector.top + row;
        if (i >= (int)selector.entries.size()) break;
        const Entry& e = selector.entries[(std::size_t)i];
        const std::int16_t y = (std::int16_t)(2 + row * RowHeight);
        const bool lit = i == selector.selected;
        if (lit) {
            FillColorSet(1);
            BarDraw({2, y, (std::int16_t)(w - 2), (std::int16_t)(y + RowHeight - 1)});
        }
        TextColorSet(lit ? 15 : e.directory ? 1 : 0);
        char label[NAME_MAX + 2];
        std::snprintf(label, sizeof label, "%s%s", e.name.c_str(), e.directory ? "/" : "");
        TextDraw({6, (std::int16_t)(y + 1), (std::int16_t)(w - 4), (std::int16_t)(y + RowHeight - 1)}, label);
    }
    return 1;
}

// Directories open on a click; a click on the selected file chooses it.
std::int16_t listPress(Object* list, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const int row = (e->y - list->rect.y0 - 2) / RowHeight;
    const int i = selector.top + row;
    if (e->y - list->rect.y0 < 2 || row >= ListRows || i >= (int)selector.entries.size()) return HandledEvent;
    const Entry& entry = selector.entries[(std::size_t)i];
    if (entry.directory) {
        const std::string name = entry.name;
        choose(name.c_str());
    } else if (i == selector.selected) {
        const std::string name = entry.name;
        choose(name.c_str());
    } else {
        selectEntry(i);
    }
    return HandledEvent;
}

// The scroll bar: arrows at its ends, the thumb between them.
struct Thumb {
    int top, size; // size 0: everything is shown
};

Thumb thumbOf(int height) {
    const int n = (int)selector.entries.size();
    const int track = height - 2 * BarWidth - 3;
    if (n <= ListRows || track <= 8) return {0, 0};
    const int size = std::max(8, track * ListRows / n);
    return {BarWidth + 2 + (track - size) * selector.top / (n - ListRows), size};
}

std::int16_t drawBar(Object* bar, void*) {
    const std::int16_t w = (std::int16_t)(bar->rect.x1 - bar->rect.x0),
                       h = (std::int16_t)(bar->rect.y1 - bar->rect.y0);
    FillColorSet(0);
    BarDraw({0, 0, w, h});
    FillColorSet(15);
    BarDraw({1, 1, (std::int16_t)(w - 1), (std::int16_t)(h - 1)});
    LineColorSet(0);
    LineDraw({0, BarWidth}, {w, BarWidth});
    LineDraw({0, (std::int16_t)(h - BarWidth)}, {w, (std::int16_t)(h - BarWidth)});
    for (std::int16_t k = 0; k < 5; ++k) {
        const std::int16_t cx = (std::int16_t)(w / 2);
        LineDraw({(std::int16_t)(cx - k), (std::int16_t)(7 + k)},
                 {(std::int16_t)(cx + k), (std::int16_t)(7 + k)});
        LineDraw({(std::int16_t)(cx - k), (std::int16_t)(h - 7 - k)},
                 {(std::int16_t)(cx + k), (std::int16_t)(h - 7 - k)});
    }
    const Thumb t = thumbOf(h);
    if (t.size) {
        FillColorSet(8);
        BarDraw({3, (std::int16_t)t.top, (std::int16_t)(w - 3), (std::int16_t)(t.top + t.size - 1)});
    }
    return 1;
}

// The arrows scroll a row, the track beside the thumb a page.
std::int16_t barPress(Object* bar, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    const int y = e->y - bar->rect.y0, h = bar->rect.y1 - bar->rect.y0;
    const Thumb t = thumbOf(h);
    if (y <= BarWidth)
        scrollBy(-1);
    else if (y >= h - BarWidth)
        scrollBy(1);
    else if (t.size && y < t.top)
        scrollBy(-ListRows);
    else if (t.size && y >= t.top + t.size)
        scrollBy(ListRows);
    return HandledEvent;
}

// The list's keys; the rest are a dialog's: Enter for Load or Save,
// Escape for Cancel, Tab between the name and the buttons.
std::int16_t selectorKey(Object* window, const Event* e) {
    switch (e->key) {
    case KeyUp: selectEntry(selector.selected - 1); break;
    case KeyDown: selectEntry(selector.selected + 1); break;
    case KeyPageUp: selectEntry(selector.selected - ListRows); break;
    case KeyPageDown: selectEntry(selector.selected + ListRows); break;
    default: return dialogKey(window, e, nullptr);
    }
    return HandledEvent;
}

// The wheel scrolls the list wherever it turns over the selector.
constexpr int WheelRows = 3;
std::int16_t selectorWheel(Object*, const Event* e) {
    scrollBy(e->subcode == WheelUp ? -WheelRows : WheelRows);
    return HandledEvent;
}

std::int16_t selectorButton(Object* window, const Event* e) {
    if (e->subcode == ButtonPress && !rectContains(window->rect, e->x, e->y)) soundBell();
    return HandledEvent;
}

std::int16_t selectorProcedure(Object*, std::int16_t type, void*) {
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) return 1;
    // The directory, its end kept when it is too long to show whole.
    constexpr int Shown = (ClientWidth - 20) / 8 - 5;
    const char* dir = selector.directory;
    const std::size_t length = std::strlen(dir);
    char line[Shown + 16];
    if (length > (std::size_t)Shown)
        std::snprintf(line, sizeof line, "Dir: ...%.*s", Shown - 3, dir + length - (Shown - 3));
    else
        std::snprintf(line, sizeof line, "Dir: %.*s", Shown, dir);
    TextDraw({ListX, 6, (std::int16_t)(ClientWidth - 10), 20}, line);
    char files[100];
    std::snprintf(files, sizeof files, "Files: %.*s", 80, selector.pattern);
    TextDraw({ListX, (std::int16_t)(ClientHeight - 26), (std::int16_t)(ClientWidth - 10),
              (std::int16_t)(ClientHeight - 12)},
             files);
    return 1;
}

void forgetSelector(Object*) {
    selector.self = selector.list = selector.field = nullptr;
    selector.entries.clear();
    selector.entries.shrink_to_fit();
}

constexpr StateEntry SelectorEntries[] = {
    {ButtonMessage, selectorButton}, {KeyMessage, selectorKey}, {WheelMessage, selectorWheel}};
constexpr StateRow SelectorRows[] = {{SelectorEntries, 3}, {SelectorEntries, 3}, {SelectorEntries, 3}};
constexpr ObjectClass SelectorClass = {"File selector", drawGenericWindow, SelectorRows, 3,
                                       WindowFrame,     WindowTitleHeight, WindowModal,  nullptr,
                                       forgetSelector};

constexpr StateEntry ListEntries[] = {{ButtonMessage, listPress}, {WheelMessage, selectorWheel}};
constexpr StateRow ListRowsTable[] = {{ListEntries, 2}};
constexpr ObjectClass ListClass = {"File list", drawList, ListRowsTable, 1, 0, 0, 0, nullptr, nullptr};

constexpr StateEntry BarEntries[] = {{ButtonMessage, barPress}, {WheelMessage, selectorWheel}};
constexpr StateRow BarRows[] = {{BarEntries, 2}};
constexpr ObjectClass ScrollBarClass = {"Scroll bar", drawBar, BarRows, 1, 0, 0, 0, nullptr, nullptr};

Object* openPart(Object* parent, const ObjectClass* c, std::int16_t id, Rect local) {
    Object* o = nullptr;
    if (!ObjectOpen(parent, c, 0, &o, id, nullptr)) return nullptr;
    const Rect client = ObjectClientRect(parent);
    o->rect = offsetRect(local, client.x0, client.y0);
    return o;
}

} // namespace

bool matchesPattern(const char* pattern, const char* name) {
    // Greedy match with one point to go back to after the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == '?' ||
                   std::tolower((unsigned char)*pattern) == std::tolower((unsigned char)*name)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

Object* FileSelect(const char* title, std::int16_t mode, const char* pattern, FileSelectFn function) {
    if (selector.self || !desktop) return nullptr;
    if (mode == FileSelectLoad && activeBackend().pickFileToLoad(pattern, function)) return nullptr;
    std::snprintf(selector.title, sizeof selector.title, "%s", title ? title : "");
    std::snprintf(selector.pattern, sizeof selector.pattern, "%s", pattern && *pattern ? pattern : "*");
    selector.mode = mode;
    selector.function = function;
    selector.name[0] = '\0';
    if (!getcwd(selector.directory, sizeof selector.directory))
        std::snprintf(selector.directory, sizeof selector.directory, "/");
    readDirectory();
    const std::int16_t x0 = (std::int16_t)((ScreenWidth - ClientWidth) / 2);
    const std::int16_t y0 =
        (std::int16_t)((ScreenHeight - ClientHeight - WindowTitleHeight) / 2 + WindowTitleHeight);
    selector.window = {{x0, y0, (std::int16_t)(x0 + ClientWidth - 1), (std::int16_t)(y0 + ClientHeight - 1)},
                       selector.title,
                       selectorProcedure,
                       nullptr};
    Object* w = nullptr;
    if (!ObjectOpen(desktop, &SelectorClass, WindowModal, &w, 0, &selector)) return nullptr;
    selector.self = w;
    w->rect = windowOuterRect(selector.window.client);
    const std::int16_t listBottom = (std::int16_t)(ListY + ListRows * RowHeight + 3);
    selector.list =
        openPart(w, &ListClass, ListId, {ListX, ListY, (std::int16_t)(ListX + ListWidth - 1), listBottom});
    openPart(w, &ScrollBarClass, BarId,
             {(std::int16_t)(ListX + ListWidth), ListY, (std::int16_t)(ListX + ListWidth + BarWidth - 1),
              listBottom});
    selector.nameField = {"Name : ", 7, 40, NameChars, selector.name, acceptName};
    selector.field = TextBufferOpen(NameId, w, &selector.nameField);
    if (selector.field) keepEntryOnPressElsewhere(selector.field);
    if (selector.field) selector.field->rect = offsetRect(selector.field->rect, 0, listBottom);
    selector.choose = {mode == FileSelectSave ? "Save" : "Load", chooseClicked, nullptr, ButtonDefault};
    selector.cancel = {"Cancel", cancelClicked, nullptr, ButtonCancel};
    const std::int16_t bx = (std::int16_t)(ListX + ListWidth + BarWidth + 12);
    if (Object* b = PushButtonOpen(ChooseId, w, &selector.choose))
        b->rect = offsetRect({bx, ListY, (std::int16_t)(bx + 67), (std::int16_t)(ListY + 19)}, x0, y0);
    if (Object* b = PushButtonOpen(CancelId, w, &selector.cancel))
        b->rect = offsetRect(
            {bx, (std::int16_t)(ListY + 30), (std::int16_t)(bx + 67), (std::int16_t)(ListY + 49)}, x0, y0);
    ObjectDraw(w, DrawWhole);
    if (selector.field) startTextEntry(selector.field);
    return w;
}

const char* fileSelectorDirectory() {
    return selector.self ? selector.directory : nullptr;
}

const char* fileSelectorEntry(int index) {
    if (!selector.self || index < 0 || index >= (int)selector.entries.size()) return nullptr;
    static char label[NAME_MAX + 2];
    const Entry& e = selector.entries[(std::size_t)index];
    std::snprintf(label, sizeof label, "%s%s", e.name.c_str(), e.directory ? "/" : "");
    return label;
}
