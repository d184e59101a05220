/*
 * Keeps one modal window for picking a file, with all its state in a single static record.
 * FileSelect fills that record, lists the directory and opens the list, the name field and the
 * buttons. Names typed, clicked or confirmed by button meet in choose, which either enters a
 * directory and lists it anew or closes the window and passes the path to the caller's function.
 * The list's row numbers are indexes into the entries, so the two must change together. A non-null
 * self means the selector is open; forgetSelector resets it.
 */
#include "toolkit/fileSelector.h"

#include "toolkit/backend.h"
#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/listBox.h"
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
constexpr std::int16_t ListX = 10, ListY = 26, ListRows = 10;
constexpr std::int16_t ListWidth = 320;
constexpr std::int16_t NameChars = 255;
constexpr std::int16_t ListId = 1, NameId = 3, ChooseId = 4, CancelId = 5; // the list's bar is 2

struct Entry {
    std::string name;
    bool directory;
};

// The one selector: its window record first, for the window class.
struct Selector {
    WindowRecord window;
    // Title and pattern are copies, cut to 79 characters, so the caller's strings need not outlive
    // FileSelect.
    char title[80];
    char pattern[80];
    char directory[PATH_MAX];
    char name[NameChars + 1];
    // Static storage, so the pointer handed to the function outlives the window; the next file
    // chosen overwrites it.
    char path[PATH_MAX];
    std::int16_t mode;
    FileSelectFn function;
    TextBufferRecord nameField;
    PushButtonRecord choose, cancel;
    std::vector<Entry> entries;
    ListBoxRecord rows; // the entries' list: its count, selection and first row shown
    // Room for the longest file name, a directory's '/' and the terminator.
    char label[NAME_MAX + 2];
    Object* self;
    Object* field;
};

Selector selector;

void readDirectory() {
    selector.entries.clear();
    selector.rows.selected = -1;
    selector.rows.top = 0;
    selector.rows.count = 0;
    // The parent goes in ahead of the separately sorted rest and so stays on top; the root has
    // none.
    if (std::strcmp(selector.directory, "/") != 0) selector.entries.push_back({"..", true});
    DIR* d = opendir(selector.directory);
    if (!d) return;
    std::vector<Entry> found;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string full = std::string(selector.directory) + "/" + e->d_name;
        struct stat st;
        // stat follows links, so a link to a directory is listed as a directory. Where stat fails,
        // as on a dangling link, the name counts as a file and must match the pattern.
        const bool isDirectory = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isDirectory || matchesPattern(selector.pattern, e->d_name))
            found.push_back({e->d_name, isDirectory});
    }
    closedir(d);
    // Directories come first, then names without regard to case. The exact comparison settles
    // names that differ only in case, so "Rep" comes before "rep" in whatever order readdir gave
    // them.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.directory != b.directory) return a.directory;
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        return c ? c < 0 : a.name < b.name;
    });
    selector.entries.insert(selector.entries.end(), found.begin(), found.end());
    selector.rows.count = (int)selector.entries.size();
}

void redrawContents() {
    if (!selector.self) return;
    ObjectDraw(selector.self, DrawWhole);
}

// Enters a directory given as a path; false when it cannot be read.
bool enterDirectory(const char* path) {
    char resolved[PATH_MAX];
    // Resolving turns "/a/b/.." into "/a", so going up shortens the directory instead of adding to
    // it. The trial opendir comes before the selector is touched: on failure the old directory and
    // its list stay.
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
    // snprintf returns the length the whole path needs, so PATH_MAX or more means it was cut;
    // exactly PATH_MAX would leave no byte for the terminator.
    return n > 0 && n < PATH_MAX;
}

void closeSelector() {
    if (selector.self) ObjectClose(selector.self);
}

// A name from the field or the list: a directory is entered, a file chosen.
bool choose(const char* name) {
    // False refuses the name, by way of acceptName for a typed one, and leaves directory and list
    // as they were.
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
    // A path that does not exist is no error here: a new file to save has to pass, and for loading
    // the function gets the path unchecked. An existing directory "rep" is entered before any
    // extension is tried.
    if (stat(full, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!enterDirectory(full)) {
            soundBell();
            return false;
        }
        // The old name belonged to the directory just left; the entry is started again on the
        // emptied buffer.
        selector.name[0] = '\0';
        redrawContents();
        if (selector.field) startTextEntry(selector.field);
        return true;
    }
    // A typed name without an extension gets the pattern's, for loading as
    // for saving: "rep" is "rep.GAM".
    {
        // Only the part after the last '/' is searched for a dot, so "/a.b/rep" still counts as
        // having no extension. The pattern "*.GAM" supplies ".GAM"; "*.*" supplies nothing,
        // because its ".*" holds a wildcard.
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
    // What is needed later is taken out of the selector before it closes, and it closes before the
    // call, so that the function can itself call FileSelect: that needs self to be null and
    // overwrites function and mode.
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

// While the field is being edited its text reaches choose through completeTextEntry and
// acceptName; otherwise the name last stored is used. The copy is needed because choose may clear
// selector.name.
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

void selectEntry(int i) {
    if (selector.entries.empty()) return;
    listBoxSelect(selector.rows, i);
    // The row asked for may lie outside the list, as KeyUp on row 0 asks for -1. The entry is
    // therefore looked up by the selection listBoxSelect settled on, which must be an existing
    // row.
    const Entry& e = selector.entries[(std::size_t)selector.rows.selected];
    if (!e.directory) std::snprintf(selector.name, sizeof selector.name, "%s", e.name.c_str());
    if (selector.field && selector.field->state == TextEditing) startTextEntry(selector.field);
    redrawContents();
}

void scrollBy(int rows) {
    listBoxScroll(selector.rows, rows);
    redrawContents();
}

const char* entryText(int i, std::int16_t* color, void*) {
    const Entry& e = selector.entries[(std::size_t)i];
    *color = e.directory ? 1 : 0;
    // All rows share this one buffer, so a row's text lasts only until the next call.
    std::snprintf(selector.label, sizeof selector.label, "%s%s", e.name.c_str(), e.directory ? "/" : "");
    return selector.label;
}

// Directories open on a click; a click on the selected file chooses it.
void entryPressed(int i, void*) {
    const Entry& entry = selector.entries[(std::size_t)i];
    if (entry.directory || i == selector.rows.selected) {
        // A copy, because choose may clear the entries, on entering a directory or on closing, and
        // a pointer into them would dangle.
        const std::string name = entry.name;
        choose(name.c_str());
    } else {
        selectEntry(i);
    }
}

// The list's keys; the rest are a dialog's: Enter for Load or Save,
// Escape for Cancel, Tab between the name and the buttons.
std::int16_t selectorKey(Object* window, const Event* e) {
    // The event loop offers keys to the field being edited first, so only those it leaves arrive
    // here. A page is the ten rows in view.
    switch (e->key) {
    case KeyUp: selectEntry(selector.rows.selected - 1); break;
    case KeyDown: selectEntry(selector.rows.selected + 1); break;
    case KeyPageUp: selectEntry(selector.rows.selected - ListRows); break;
    case KeyPageDown: selectEntry(selector.rows.selected + ListRows); break;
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
    // With no object under the pointer the loop sends a press to the modal window, so presses
    // outside the selector arrive here too and only ring the bell.
    if (e->subcode == ButtonPress && !rectContains(window->rect, e->x, e->y)) soundBell();
    return HandledEvent;
}

std::int16_t selectorProcedure(Object*, std::int16_t type, void*) {
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) return 1;
    // The directory, its end kept when it is too long to show whole.
    constexpr int Shown = (ClientWidth - 20) / 8 - 5;
    // Shown is (440 - 20) / 8 - 5 = 47 characters, the 5 being "Dir: ". A path of 60 characters
    // appears as "..." and its last 44, which again makes 47.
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

// Runs as the window closes. The path and the function are left alone, since choose still passes
// the path on after the close.
void forgetSelector(Object*) {
    selector.self = selector.field = nullptr;
    selector.rows.list = selector.rows.bar = nullptr;
    selector.entries.clear();
    selector.entries.shrink_to_fit();
}

constexpr StateEntry SelectorEntries[] = {
    {ButtonMessage, selectorButton}, {KeyMessage, selectorKey}, {WheelMessage, selectorWheel}};
// The three rows are the same, so the selector answers alike in each state. Each 3 in a row must
// match the number of SelectorEntries.
constexpr StateRow SelectorRows[] = {{SelectorEntries, 3}, {SelectorEntries, 3}, {SelectorEntries, 3}};
constexpr ObjectClass SelectorClass = {"File selector", drawGenericWindow, SelectorRows, 3,
                                       WindowFrame,     WindowTitleHeight, WindowModal,  nullptr,
                                       forgetSelector};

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
            // Lets the last '*' swallow one more character and tries again. For "*.gam" and
            // "a.b.GAM" the ".b" fails at 'b', the retries move on to ".GAM", and that matches to
            // the end. A pattern used up too early also lands here, as its terminator equals no
            // character of the name.
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up: trailing '*' may stand for nothing, so "rep*" matches "rep", but a '?'
    // left over fails.
    return *pattern == '\0';
}

Object* FileSelect(const char* title, std::int16_t mode, const char* pattern, FileSelectFn function) {
    if (selector.self || !desktop) return nullptr;
    // Null here is not a failure: the back end has taken over the choice and the function with it.
    // Saving always uses the window.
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
    // The title bar lies above the client area, so the two are centred together and the client
    // starts one title height lower.
    const std::int16_t y0 =
        (std::int16_t)((ScreenHeight - ClientHeight - WindowTitleHeight) / 2 + WindowTitleHeight);
    selector.window = {{x0, y0, (std::int16_t)(x0 + ClientWidth - 1), (std::int16_t)(y0 + ClientHeight - 1)},
                       selector.title,
                       selectorProcedure,
                       nullptr};
    Object* w = nullptr;
    // self is set only after the window has opened, so a failure leaves the selector closed and
    // FileSelect can be called again.
    if (!ObjectOpen(desktop, &SelectorClass, WindowModal, &w, 0, &selector)) return nullptr;
    selector.self = w;
    w->rect = windowOuterRect(selector.window.client);
    const std::int16_t listBottom = (std::int16_t)(ListY + listBoxHeight(ListRows) - 1);
    selector.rows.visibleRows = ListRows;
    selector.rows.rowText = entryText;
    selector.rows.pressed = entryPressed;
    ListBoxOpen(w, ListId, {ListX, ListY, (std::int16_t)(ListX + ListWidth + ListBarWidth - 1), listBottom},
                &selector.rows);
    selector.nameField = {"Name : ", 7, 40, NameChars, selector.name, acceptName};
    selector.field = TextBufferOpen(NameId, w, &selector.nameField);
    // Otherwise a press on the list or on Cancel could first complete the entry and so choose a
    // half-typed name.
    if (selector.field) keepEntryOnPressElsewhere(selector.field);
    if (selector.field) selector.field->rect = offsetRect(selector.field->rect, 0, listBottom);
    selector.choose = {mode == FileSelectSave ? "Save" : "Load", chooseClicked, nullptr, ButtonDefault};
    selector.cancel = {"Cancel", cancelClicked, nullptr, ButtonCancel};
    const std::int16_t bx = (std::int16_t)(ListX + ListWidth + ListBarWidth + 12);
    // Object rectangles are in screen coordinates, hence the shift by the client's corner x0, y0.
    if (Object* b = PushButtonOpen(ChooseId, w, &selector.choose))
        b->rect = offsetRect({bx, ListY, (std::int16_t)(bx + 67), (std::int16_t)(ListY + 19)}, x0, y0);
    if (Object* b = PushButtonOpen(CancelId, w, &selector.cancel))
        b->rect = offsetRect(
            {bx, (std::int16_t)(ListY + 30), (std::int16_t)(bx + 67), (std::int16_t)(ListY + 49)}, x0, y0);
    // Drawn only now, when the controls have their final places.
    ObjectDraw(w, DrawWhole);
    if (selector.field) startTextEntry(selector.field);
    return w;
}

const char* fileSelectorDirectory() {
    // The buffer keeps its text after a close, so self decides.
    return selector.self ? selector.directory : nullptr;
}

const char* fileSelectorEntry(int index) {
    if (!selector.self || index < 0 || index >= (int)selector.entries.size()) return nullptr;
    // Its own buffer, apart from the one the list draws from; the next call overwrites it.
    static char label[NAME_MAX + 2];
    const Entry& e = selector.entries[(std::size_t)index];
    std::snprintf(label, sizeof label, "%s%s", e.name.c_str(), e.directory ? "/" : "");
    return label;
}
