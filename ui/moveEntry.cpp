/*
 * Collects keystrokes into a typed move, shows them in a small panel, and passes position text
 * between the game and the clipboard. typedMoveKey edits typedMove until Enter, when playTyped has
 * readTypedMove turn the text into a move for humanPlaysMove or keeps its refusal. typedMove and
 * typedMoveRefusal are the shared state: showField opens, redraws or closes the panel from them,
 * so it has to run after either changes. A pasted position empties both before startGameFromFen is
 * tried.
 */
#include "ui/moveEntry.h"

#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/pgn.h"
#include "game/review.h"
#include "rules/san.h"
#include "toolkit/backend.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "toolkit/messageBox.h"
#include "toolkit/window.h"
#include "ui/boardWindow.h"
#include "ui/gameWindows.h"
#include "ui/layout.h"

#include <cstring>

std::string typedMove;
std::string typedMoveRefusal;
Object* moveEntryField = nullptr;

namespace {

constexpr std::int16_t FieldId = 45;
// Yellow on blue, as the side-to-move band; the refusal in white below.
constexpr std::int16_t FieldBackColor = 1, FieldTextColor = 14, RefusalColor = 15;

constexpr std::uint8_t Solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Taken from the field when it opens and checked together with the pointer, so that a pointer kept
// after the field was closed elsewhere does not pass for an open field.
std::uint32_t fieldSerial = 0;

std::int16_t drawField(Object*, std::int16_t type, void*) {
    if (type != WindowDrawing) return 1;
    Rect r;
    ClipRectGet(&r);
    FillColorSet(FieldBackColor);
    FillStyleSet(FillPatternOnly);
    FillPatternSet(Solid);
    BarDraw(r);
    FontSet("SMALL.FNT", 0, 0, AlignLeft);
    BackColorSet(FieldBackColor);
    WriteModeSet(WriteReplace);
    TextColorSet(FieldTextColor);
    const std::string line = "Move: " + typedMove + "_";
    TextDraw({4, 4, 320, 12}, line.c_str());
    if (!typedMoveRefusal.empty()) {
        TextColorSet(RefusalColor);
        TextDraw({4, 16, 320, 24}, typedMoveRefusal.c_str());
    }
    return 1;
}

const PanelRecord FieldRecord = {drawField, nullptr};

bool fieldIsOpen() {
    return moveEntryField && objectStillOpen(moveEntryField, fieldSerial);
}

// Opens, redraws or closes the field after the text or the refusal changed.
void showField() {
    const bool wanted = !typedMove.empty() || !typedMoveRefusal.empty();
    if (!wanted) {
        if (fieldIsOpen()) ObjectClose(moveEntryField);
        moveEntryField = nullptr;
        return;
    }
    if (!fieldIsOpen()) {
        moveEntryField = PanelOpen(FieldId, desktop, &FieldRecord, 0);
        // The text is kept when no panel opens, and the next change tries again.
        if (!moveEntryField) return;
        fieldSerial = moveEntryField->serial;
        ObjectSize(moveEntryField, {(std::int16_t)(boardExtent + 10), (std::int16_t)(screenMaxY - 38),
                                    (std::int16_t)(screenMaxX - 10), (std::int16_t)(screenMaxY - 10)});
    }
    ObjectDraw(moveEntryField, DrawWhole);
}

// typedMoveKey asks this a second time after showGame, which can change the answer.
bool humanIsToMove() {
    return legalMoveList && boardWindowIsOpen() && boardWindow->state != BoardGameOver && !promotionWindow &&
           !thinkingWindow;
}

bool occursInMoves(std::int16_t key) {
    // strchr would find the terminating null for key 0, and the cast to char could turn a larger
    // code into a letter: 353 would become 97, 'a'.
    if (key <= 0 || key > 127) return false;
    return std::strchr("abcdefgh12345678KQRBNnrqkOo0x-=+#", (char)key) != nullptr;
}

void playTyped() {
    Move move;
    std::string reason;
    if (!readTypedMove(gamePosition, typedMove.c_str(), &move, &reason)) {
        soundBell();
        // typedMove stays as typed, so it can be corrected; the next character or Backspace
        // removes the reason.
        typedMoveRefusal = reason;
        showField();
        return;
    }
    typedMove.clear();
    typedMoveRefusal.clear();
    showField();
    // As a second click would: the framed square dropped, the move played,
    // Morvik's reply, the board readied.
    setBoardRow(BoardReady);
    humanPlaysMove(move);
}

// Cuts blanks at both ends: for " e4\n" first is 1 and the last non-blank 2, so 2 characters
// remain. Text of blanks alone gives an empty string.
std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool typedMoveKey(std::int16_t key) {
    if (!humanIsToMove()) return false;
    const bool hasText = !typedMove.empty() || !typedMoveRefusal.empty();
    if (key == KeyEscape && hasText) {
        clearTypedMove();
        return true;
    }
    if (key == KeyBackspace && !typedMove.empty()) {
        typedMove.pop_back();
        typedMoveRefusal.clear();
        showField();
        return true;
    }
    if (key == KeyEnter && !typedMove.empty()) {
        playTyped();
        return true;
    }
    if (!occursInMoves(key)) return false;
    // A move is typed into the game: an earlier position shown gives way to
    // it, and the key goes no further when the game has ended.
    if (showsEarlierPosition()) {
        showGame();
        if (!humanIsToMove()) return true;
    }
    // At the limit a further character is dropped but still counts as taken, so it does not reach
    // the menu keys.
    if (typedMove.size() < TypedMoveLimit) typedMove += (char)key;
    typedMoveRefusal.clear();
    showField();
    return true;
}

void clearTypedMove() {
    typedMove.clear();
    typedMoveRefusal.clear();
    showField();
}

void copyPosition() {
    if (!activeBackend().setClipboardText(currentGameFen()))
        MessageOk("The clipboard cannot be written.", 280, 20);
}

void pastePosition() {
    std::string text;
    // An unreadable clipboard and one holding only blanks get the same message.
    if (!activeBackend().clipboardText(text) || trimmed(text).empty()) {
        MessageOk(NoClipboardFenText, 250, 20);
        return;
    }
    text = trimmed(text);
    std::string error;
    // Trimming came first, so a line break at the end is accepted and only one inside the text is
    // refused; 120 characters pass, 121 do not.
    if (text.size() > 120 || text.find('\n') != std::string::npos) {
        error = "not one line of FEN";
    } else {
        clearTypedMove();
        if (startGameFromFen(text.c_str(), &error)) return;
    }
    const std::string message = "The clipboard holds no position:\n\n" + error;
    MessageOk(message.c_str(), 300, 50);
}
