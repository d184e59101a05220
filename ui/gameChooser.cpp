/*
 * Lets the user pick one game of a PGN file that holds several and imports it. importPgnChoosing
 * lists the file and opens the chooser only when there is a choice to make; otherwise it imports
 * directly. The one static chooser record holds the path, the entries, their text lines and the
 * control records for as long as the window is open. Load, or a click on the selected line, ends
 * in loadSelected, which closes the window before importing.
 */
#include "ui/gameChooser.h"

#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/listBox.h"
#include "toolkit/pushButton.h"
#include "toolkit/window.h"
#include "ui/moveEntry.h"

#include <cstdio>

Object* gameChooser = nullptr;

namespace {

constexpr std::int16_t ClientWidth = 546, ClientHeight = 262;
constexpr int VisibleRows = 12;
constexpr std::int16_t ListX = 10, ListY = 24;
constexpr std::int16_t ListWidth = 506; // the rows' text, the bar beside it
constexpr std::int16_t ListId = 1, LoadId = 3, CancelId = 4;
// The columns of a line, in characters: number, White, " - ", Black, result, date.
constexpr const char* Header = "   #  White              Black             Result   Date";

// The one chooser: its window record first, for the window class.
struct Chooser {
    WindowRecord window;
    // The window record points to this text, so it must live as long as the window.
    char title[64];
    std::string path;
    std::vector<PgnGameEntry> games;
    // Runs parallel to games: line i describes game i. lineText hands out pointers into these
    // strings, so neither list may change while the window is open.
    std::vector<std::string> lines;
    // The list box and the buttons are opened with pointers to these records, which therefore live
    // here and not in openGameChooser.
    ListBoxRecord rows;
    PushButtonRecord load, cancel;
};
Chooser chooser;

void closeChooser() {
    if (gameChooser) ObjectClose(gameChooser);
}

// The selected game imported, once the chooser is gone.
void loadSelected() {
    const int i = chooser.rows.selected;
    if (i < 0 || i >= (int)chooser.games.size()) {
        soundBell();
        return;
    }
    // Path and entry are copied first because closing the window runs forgetChooser, which empties
    // the games; a reference into the list would dangle.
    const std::string path = chooser.path;
    const PgnGameEntry game = chooser.games[(std::size_t)i];
    closeChooser();
    clearTypedMove();
    importPgnGameAt(path.c_str(), game);
}

void loadClicked(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) loadSelected();
}

void cancelClicked(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) closeChooser();
}

// Colours a game that could not be read differently from the others. The index is not checked, so
// the list's count must match the two vectors.
const char* lineText(int i, std::int16_t* color, void*) {
    *color = chooser.games[(std::size_t)i].fault.empty() ? 0 : 4;
    return chooser.lines[(std::size_t)i].c_str();
}

// A click selects a line, a click on the selected line loads it.
void linePressed(int i, void*) {
    // Compared before the selection moves, so the first click on another line only selects it and
    // a second one loads it.
    if (i == chooser.rows.selected) {
        loadSelected();
        return;
    }
    listBoxSelect(chooser.rows, i);
    listBoxRedraw(chooser.rows);
}

// Takes indices outside the list as well: Up on the first line passes -1, and Page Down near the
// end passes one beyond the count. The limits are left to listBoxSelect.
void selectAndShow(int i) {
    listBoxSelect(chooser.rows, i);
    listBoxRedraw(chooser.rows);
}

std::int16_t chooserKey(Object* window, const Event* e) {
    const int page = chooser.rows.visibleRows;
    switch (e->key) {
    case KeyUp: selectAndShow(chooser.rows.selected - 1); break;
    case KeyDown: selectAndShow(chooser.rows.selected + 1); break;
    case KeyPageUp: selectAndShow(chooser.rows.selected - page); break;
    case KeyPageDown: selectAndShow(chooser.rows.selected + page); break;
    case KeyHome: selectAndShow(0); break;
    case KeyEnd: selectAndShow(chooser.rows.count - 1); break;
    default: return dialogKey(window, e, nullptr);
    }
    return HandledEvent;
}

// The wheel scrolls the list wherever it turns over the chooser.
std::int16_t chooserWheel(Object*, const Event* e) {
    // Three lines a step; a subcode other than WheelUp scrolls down.
    listBoxScroll(chooser.rows, e->subcode == WheelUp ? -3 : 3);
    listBoxRedraw(chooser.rows);
    return HandledEvent;
}

std::int16_t chooserButton(Object* window, const Event* e) {
    // A press outside the window rings the bell; every button event is reported as handled, so
    // none is passed on from here.
    if (e->subcode == ButtonPress && !rectContains(window->rect, e->x, e->y)) soundBell();
    return HandledEvent;
}

std::int16_t chooserProcedure(Object*, std::int16_t type, void*) {
    // False means that the message is not one to draw for, and the header is left alone.
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) return 1;
    TextDraw({(std::int16_t)(ListX + 6), 6, (std::int16_t)(ClientWidth - 10), 20}, Header);
    return 1;
}

// Run when the window closes. Clearing gameChooser allows the next opening, the list's object
// pointers must not outlive their window, and shrink_to_fit gives back the memory of a long list.
void forgetChooser(Object*) {
    gameChooser = nullptr;
    chooser.rows.list = chooser.rows.bar = nullptr;
    chooser.games.clear();
    chooser.games.shrink_to_fit();
    chooser.lines.clear();
    chooser.lines.shrink_to_fit();
}

constexpr StateEntry ChooserEntries[] = {
    {ButtonMessage, chooserButton}, {KeyMessage, chooserKey}, {WheelMessage, chooserWheel}};
// All three states share the same handlers, so the chooser reacts alike in each.
constexpr StateRow ChooserRows[] = {{ChooserEntries, 3}, {ChooserEntries, 3}, {ChooserEntries, 3}};
constexpr ObjectClass ChooserClass = {"Game chooser", drawGenericWindow, ChooserRows, 3,
                                      WindowFrame,    WindowTitleHeight, WindowModal, nullptr,
                                      forgetChooser};

} // namespace

// Builds a line in the columns of Header. The widths both pad and cut, so a name of 20 characters
// keeps its first 16 and the result still starts in the same column. A change of width here needs
// the same change in Header.
std::string gameChooserLine(int number, const PgnGameEntry& game) {
    char line[128];
    if (!game.fault.empty())
        std::snprintf(line, sizeof line, "%4d  cannot be read: %.40s", number, game.fault.c_str());
    else
        std::snprintf(line, sizeof line, "%4d  %-16.16s - %-16.16s  %-7.7s  %.10s", number,
                      game.white.c_str(), game.black.c_str(), game.result.c_str(), game.date.c_str());
    return line;
}

Object* openGameChooser(const char* path, const std::vector<PgnGameEntry>& games, bool more) {
    // Checked before anything is written: the static record still belongs to a chooser that is
    // open.
    if (gameChooser || !desktop || games.empty()) return nullptr;
    chooser.path = path;
    chooser.games = games;
    chooser.lines.clear();
    for (std::size_t i = 0; i < games.size(); ++i)
        chooser.lines.push_back(gameChooserLine((int)i + 1, games[i]));
    std::snprintf(chooser.title, sizeof chooser.title, "Import PGN: %s%d games", more ? "the first " : "",
                  (int)games.size());
    const std::int16_t x0 = (std::int16_t)((ScreenWidth - ClientWidth) / 2);
    // This is the top of the client area. The title lies above it, so its height is taken off
    // before halving and added again, which centres the two together.
    const std::int16_t y0 =
        (std::int16_t)((ScreenHeight - ClientHeight - WindowTitleHeight) / 2 + WindowTitleHeight);
    chooser.window = {{x0, y0, (std::int16_t)(x0 + ClientWidth - 1), (std::int16_t)(y0 + ClientHeight - 1)},
                      chooser.title,
                      chooserProcedure,
                      nullptr};
    Object* w = nullptr;
    if (!ObjectOpen(desktop, &ChooserClass, WindowModal, &w, 0, &chooser)) return nullptr;
    gameChooser = w;
    // The record holds the client area; the window's own rectangle also takes in frame and title,
    // and chooserButton tests presses against it.
    w->rect = windowOuterRect(chooser.window.client);
    // Starts from a blank record, so that the selection and scroll position of an earlier chooser
    // do not carry over.
    chooser.rows = ListBoxRecord{};
    chooser.rows.count = (int)games.size();
    chooser.rows.visibleRows = VisibleRows;
    chooser.rows.rowText = lineText;
    chooser.rows.pressed = linePressed;
    listBoxSelect(chooser.rows, 0);
    const std::int16_t listBottom = (std::int16_t)(ListY + listBoxHeight(VisibleRows) - 1);
    ListBoxOpen(w, ListId, {ListX, ListY, (std::int16_t)(ListX + ListWidth + ListBarWidth - 1), listBottom},
                &chooser.rows);
    // Load and Cancel under the list, in its middle.
    chooser.load = {"Load", loadClicked, nullptr, ButtonDefault};
    chooser.cancel = {"Cancel", cancelClicked, nullptr, ButtonCancel};
    // The buttons lie 15 pixels either side of the middle: with 546 / 2 = 273, Load spans 188 to
    // 258 and Cancel 288 to 358. Their rectangles are shifted by the client origin, while
    // ListBoxOpen is given the list's place unshifted.
    const std::int16_t by = (std::int16_t)(listBottom + 10), middle = (std::int16_t)(ClientWidth / 2);
    if (Object* b = PushButtonOpen(LoadId, w, &chooser.load))
        b->rect = offsetRect(
            {(std::int16_t)(middle - 85), by, (std::int16_t)(middle - 15), (std::int16_t)(by + 19)}, x0, y0);
    if (Object* b = PushButtonOpen(CancelId, w, &chooser.cancel))
        b->rect = offsetRect(
            {(std::int16_t)(middle + 15), by, (std::int16_t)(middle + 85), (std::int16_t)(by + 19)}, x0, y0);
    // Drawn only now, when the list and both buttons have their places.
    ObjectDraw(w, DrawWhole);
    return w;
}

std::int16_t importPgnChoosing(const char* path) {
    clearTypedMove();
    std::vector<PgnGameEntry> games;
    bool more = false;
    std::string error;
    // A file that cannot be listed goes to importPgn too, and the error text gathered here is
    // dropped.
    if (!listPgnGames(path, PgnListLimit, &games, &more, &error) || games.size() == 1) return importPgn(path);
    // This also covers an empty list and a chooser that is already open or fails to open. The 1
    // below means only that the chooser is open; the import itself waits for the user's choice.
    if (!openGameChooser(path, games, more)) return importPgn(path);
    return 1;
}

int gameChooserSelected() {
    // The record keeps its last selection after closing, so the window pointer decides whether it
    // counts.
    return gameChooser ? chooser.rows.selected : -1;
}

int gameChooserTop() {
    return gameChooser ? chooser.rows.top : 0;
}
