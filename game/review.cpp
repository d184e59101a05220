#include "game/review.h"

#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/moveNow.h"

namespace {

// The moves shown, -1 while the game itself is; the position after them and
// the node of the last of them.
int shownCount = -1;
Position earlier = {};
const Move* earlierLast = nullptr;

// The board takes clicks while an earlier position is shown, even after the
// end of the game (they ask to go on from there); back at the game it takes
// them as the game stands.
void setBoardForShownPosition() {
    if (showsEarlierPosition())
        displayHooks.setBoardRow(BoardReady);
    else
        displayHooks.setBoardRow(gameEnd() == GameEnd::GoesOn ? BoardReady : BoardGameOver);
}

} // namespace

int recordLength() {
    return (int)recordScores.size();
}

bool showsEarlierPosition() {
    // A record shortened behind the review's back shows the game.
    return shownCount >= 0 && shownCount < recordLength();
}

int shownMoveCount() {
    return showsEarlierPosition() ? shownCount : recordLength();
}

const Position& shownPosition() {
    return showsEarlierPosition() ? earlier : gamePosition;
}

const Move* shownLastMove() {
    return showsEarlierPosition() ? earlierLast : gameRecord.tail;
}

bool showMoves(int count) {
    if (count < 0 || count > recordLength() || count == shownMoveCount()) return false;
    // A record that lost a move cannot replay the game's positions.
    if (promotionAsked() || gameSearchRuns() || !recordIsWhole) return false;
    if (count == recordLength()) {
        showGame();
        return true;
    }
    // The position after count moves, by the game's own rule of moves.
    Position p = gameStartPosition;
    const Move* last = nullptr;
    int played = 0;
    for (const Move* m = gameRecord.head; m && played < count; m = m->next, ++played) {
        Position* after = makeMove(p, *m);
        p = *after;
        releasePosition(after);
        if (p.enPassantFlag == 0) p.enPassantFile = 8;
        last = m;
    }
    shownCount = count;
    earlier = p;
    earlierLast = last;
    setBoardForShownPosition();
    displayHooks.shownPositionChanged();
    return true;
}

bool stepShownMoves(int step) {
    return showMoves(shownMoveCount() + step);
}

void showGame() {
    if (shownCount < 0) return;
    shownCount = -1;
    earlierLast = nullptr;
    setBoardForShownPosition();
    displayHooks.shownPositionChanged();
}
