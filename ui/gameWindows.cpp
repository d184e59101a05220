/*
 * Opens, draws and closes the game's promotion, thinking, merge and auto-learn windows, and turns
 * input that arrives during a search into a request to end it. Opening and closing find the
 * window's row in one table; the handle it points at is non-null while the window counts as open.
 * Presses in the promotion window go straight to the controller, and nothing here closes the
 * window on them. Around a search, watchSearchInput comes first, pollSearchInput reads the outcome
 * and unwatchSearchInput removes the test.
 */
#include "ui/gameWindows.h"

#include "game/controller.h"
#include "game/study.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/pushButton.h"
#include "toolkit/window.h"
#include "ui/thinkingDisplay.h"
#include "ui/userInterface.h"

#include <cassert>
#include <cstdint>
#include <initializer_list>

Object* promotionWindow = nullptr;
Object* thinkingWindow = nullptr;

namespace {

constexpr std::int16_t PromotionWindowId = 30, FirstPromotionButtonId = 31, ThinkingWindowId = 50;
constexpr std::int16_t LearnWindowId = 100; // the merge and the auto-learn window
constexpr const char* MovingNowTitle = "Morvik moves now...";
constexpr const char* StudyTitle = "Morvik studies the game...";
constexpr const char* StudyStoppingTitle = "Morvik stops the study...";

Object* mergeWindow = nullptr;
Object* autoLearnWindow = nullptr;

// --- The promotion window ---

// The four pieces of the promotion window, in button order.
constexpr PieceCode PromotionPieces[4] = {WhiteQueen, WhiteRook, WhiteBishop, WhiteKnight};

void promotionPressed(Object*, std::int16_t code, void* argument) {
    if (code != ButtonClicked) return;
    promotionChosen(*static_cast<const PieceCode*>(argument));
}

// Q, R, B and N choose from the keyboard too.
const PushButtonRecord PromotionButtons[4] = {
    {"Queen", promotionPressed, const_cast<PieceCode*>(&PromotionPieces[0]), ButtonPlain, 'q'},
    {"Rook", promotionPressed, const_cast<PieceCode*>(&PromotionPieces[1]), ButtonPlain, 'r'},
    {"Bishop", promotionPressed, const_cast<PieceCode*>(&PromotionPieces[2]), ButtonPlain, 'b'},
    {"Knight", promotionPressed, const_cast<PieceCode*>(&PromotionPieces[3]), ButtonPlain, 'n'},
};

// Escape: the game closes the window and takes the human's move again.
void promotionEscaped(Object*) {
    promotionCancelled();
}

std::int16_t promotionProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        for (std::int16_t i = 0; i < 4; ++i)
            PushButtonOpen((std::int16_t)(FirstPromotionButtonId + i), window, &PromotionButtons[i]);
    } else if (type == WindowSizing) {
        // One column: 15 pixels high, 5 apart.
        const Rect c = ObjectClientRect(window);
        // Button i starts 5 + 20 * i below the client's top: the Knight, i = 3, covers 65 to 80 of
        // the 100 pixels the record gives.
        for (std::int16_t i = 0; i < 4; ++i)
            ChildSize(window, (std::int16_t)(FirstPromotionButtonId + i),
                      {(std::int16_t)(c.x0 + 10), (std::int16_t)(c.y0 + 5 + 20 * i),
                       (std::int16_t)(c.x0 + 210), (std::int16_t)(c.y0 + 20 + 20 * i)});
    }
    return 1;
}

const WindowRecord PromotionRecord = {
    {200, 120, 480, 220}, "Select the piece you promote.", promotionProc, nullptr, promotionEscaped};

// --- The thinking window ---

WindowRecord thinkingRecord = {{0, 0, -1, -1}, "Morvik is thinking...", drawThinking, nullptr};

// --- The merge and auto-learn windows: white, NORMAL.FNT, lines 30 pixels apart ---

std::int16_t mergeProc(Object*, std::int16_t type, void*) {
    Rect r;
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundWhole, &r)) return 1;
    r.x0 = (std::int16_t)(r.x0 + 30);
    r.x1 = (std::int16_t)(r.x0 + 280);
    // y0 accumulates, so the lines start 30, 60 and 90 pixels below the top that
    // beginWindowDrawing gave.
    for (const char* line : {"Merging swaped data with", "   Zuzo-Plus database.", "       Please wait."}) {
        r.y0 = (std::int16_t)(r.y0 + 30);
        r.y1 = (std::int16_t)(r.y0 + 16);
        TextDraw(r, line);
    }
    return 1;
}

std::int16_t autoLearnProc(Object*, std::int16_t type, void*) {
    Rect r;
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundWhole, &r)) return 1;
    r.x0 = (std::int16_t)(r.x0 + 60);
    r.x1 = (std::int16_t)(r.x0 + 280);
    r.y0 = (std::int16_t)(r.y0 + 30);
    r.y1 = (std::int16_t)(r.y0 + 16);
    TextDraw(r, "Auto-Learn Mode");
    return 1;
}

const WindowRecord MergeRecord = {{230, 120, 480, 230}, "MERGING ZUZO DATA", mergeProc, nullptr};
const WindowRecord AutoLearnRecord = {{330, 120, 580, 200}, "AUTO LEARN", autoLearnProc, nullptr};

// --- Opening and closing ---

// Where the thinking window goes is the layout's, known once the screen is open.
void placeThinkingWindow() {
    // The record starts with an empty rectangle, so this must run before WindowOpen gets it; hence
    // its place as the row's beforeOpening.
    thinkingRecord.client = thinkingClientRect();
}

// Each window of the game: its handle, identifier, record and initial state,
// and what is done before it opens.
struct GameWindowRow {
    GameWindow window;
    Object** handle;
    std::int16_t id;
    const WindowRecord* record;
    std::int16_t state;
    void (*beforeOpening)() = nullptr;
};

// Merge and auto-learn share an identifier; their separate handles and records tell them apart.
const GameWindowRow GameWindows[] = {
    {GameWindow::Promotion, &promotionWindow, PromotionWindowId, &PromotionRecord, WindowModal},
    {GameWindow::Thinking, &thinkingWindow, ThinkingWindowId, &thinkingRecord, WindowOrdinary,
     placeThinkingWindow},
    {GameWindow::Merge, &mergeWindow, LearnWindowId, &MergeRecord, WindowModal},
    {GameWindow::AutoLearn, &autoLearnWindow, LearnWindowId, &AutoLearnRecord, WindowModal},
};

// With assertions compiled out, a window without a row gets the promotion row, so a new GameWindow
// value needs its row in the table.
const GameWindowRow& rowOf(GameWindow window) {
    for (const GameWindowRow& row : GameWindows)
        if (row.window == window) return row;
    assert(false && "a window of the game without its row");
    return GameWindows[0];
}

// --- Move now ---

bool closeSeen = false; // a close request ended the search being watched

// The test installed for the length of a search: true ends it. Without a thinking window no click
// can, but Space and a close request still do.
bool endsTheSearch(const Event& e) {
    if (e.code == CloseRequest) {
        closeSeen = true;
        return true;
    }
    if (e.code == KeyPressed) return e.key == ' ';
    return e.code == ButtonDown && thinkingWindow && rectContains(thinkingWindow->rect, e.x, e.y);
}

} // namespace

bool openGameWindow(GameWindow window) {
    const GameWindowRow& row = rowOf(window);
    // Covers two cases: a window already open gives true and is not opened twice; without a
    // desktop the handle is null and the answer false.
    if (*row.handle || !desktop) return *row.handle != nullptr;
    if (row.beforeOpening) row.beforeOpening();
    *row.handle = WindowOpen(row.id, row.record, row.state);
    return *row.handle != nullptr;
}

void closeGameWindow(GameWindow window) {
    Object*& handle = *rowOf(window).handle;
    if (!handle) return;
    Object* open = handle;
    // Cleared before ObjectClose, so code that runs during the closing already finds the window
    // gone, and a nested call returns at the null check.
    handle = nullptr;
    ObjectClose(open);
}

void openThinkingWindow() {
    openGameWindow(GameWindow::Thinking);
}

void closeThinkingWindow() {
    closeGameWindow(GameWindow::Thinking);
}

void watchSearchInput() {
    // Both leftovers of an earlier search go before the test is installed; otherwise the first
    // poll could report an old request.
    closeSeen = false;
    clearInterrupt();
    setInterruptTest(endsTheSearch);
}

SearchInput pollSearchInput() {
    const bool asked = interruptRequested();
    // The second value tells a close request from Space or a click, which set the first one alone.
    return {asked, asked && closeSeen};
}

void showMovingNow() {
    WindowTitleSet(thinkingWindow, MovingNowTitle);
}

void showStudyProgress() {
    if (!thinkingWindow) return;
    WindowTitleSet(thinkingWindow, studyStatus.stopping ? StudyStoppingTitle : StudyTitle);
    ObjectDraw(thinkingWindow, DrawWhole);
}

void unwatchSearchInput() {
    setInterruptTest(nullptr);
}

void forgetGameWindows() {
    // Drops the handles without ObjectClose, since the objects went with their screen. A handle
    // left set would make openGameWindow report the window open and never open it on the new
    // screen.
    promotionWindow = thinkingWindow = mergeWindow = autoLearnWindow = nullptr;
}
