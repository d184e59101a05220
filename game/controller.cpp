#include "game/controller.h"

#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/moveNow.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "toolkit/pushButton.h"
#include "toolkit/window.h"

#include <cassert>

MoveList legalMoveList = nullptr;
Move humanMove = {};
Object* promotionWindow = nullptr;
Object* thinkingWindow = nullptr;
void (*morvikMoveReporter)(const Move& move) = nullptr;
GameEnd gameEnd = GameEnd::GoesOn;

namespace {

[[maybe_unused]] bool isLegalInGame(const Move& move) {
    return isLegalMove(gamePosition, move);
}

constexpr std::int16_t PromotionWindowId = 30, FirstPromotionButtonId = 31, ThinkingWindowId = 50;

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

// Escape: the pawn stays where it was, and the human chooses again.
void promotionCancelled(Object*) {
    if (!promotionWindow) return;
    Object* window = promotionWindow;
    promotionWindow = nullptr;
    ObjectClose(window);
    displayHooks.setBoardRow(BoardReady);
}

std::int16_t promotionProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        for (std::int16_t i = 0; i < 4; ++i)
            PushButtonOpen((std::int16_t)(FirstPromotionButtonId + i), window, &PromotionButtons[i]);
    } else if (type == WindowSizing) {
        // One column: 15 pixels high, 5 apart.
        const Rect c = ObjectClientRect(window);
        for (std::int16_t i = 0; i < 4; ++i)
            ChildSize(window, (std::int16_t)(FirstPromotionButtonId + i),
                      {(std::int16_t)(c.x0 + 10), (std::int16_t)(c.y0 + 5 + 20 * i),
                       (std::int16_t)(c.x0 + 210), (std::int16_t)(c.y0 + 20 + 20 * i)});
    }
    return 1;
}

const WindowRecord PromotionRecord = {
    {200, 120, 480, 220}, "Select the piece you promote.", promotionProc, nullptr, promotionCancelled};

WindowRecord thinkingRecord = {{0, 0, -1, -1}, "Morvik is thinking...", nullptr, nullptr};

void endWith(GameEnd end, const char* text, std::int16_t width) {
    gameEnd = end;
    displayHooks.redrawSideToMove();
    displayHooks.setBoardRow(BoardGameOver);
    displayHooks.messageOk(text, width, 20);
}

} // namespace

void clearGame() {
    // 1. and 2. The initial position and its copy as the base, the record and
    // the legal moves released; 4. no irreversible move, no quiet move.
    resetGameState();
    gameEnd = GameEnd::GoesOn;
    freeMoveList(&legalMoveList);
    // 3. The SystemCache and the learning memory lose every entry.
    clearCacheTables();
    // 5. The board and the indicator, when they exist.
    displayHooks.redrawBoard();
    displayHooks.setBoardRow(BoardReady);
    displayHooks.redrawSideToMove();
    remakeLegalMoveList();
}

void newGame() {
    clearGame();
    // 6. Morvik playing White moves first; its turn makes the legal moves.
    if (morvikPlaysWhite == 1) morvikTurn();
}

void setUpGame(const Position& start, int halfmoveClock, int fullmoveNumber) {
    clearGame();
    resetGameStateTo(start, halfmoveClock, fullmoveNumber);
    displayHooks.redrawBoard();
    displayHooks.redrawSideToMove();
    remakeLegalMoveList();
}

bool hasLegalMoveFrom(Square square) {
    for (const Move* m = legalMoveList; m; m = m->next)
        if (m->fromFile == square.file && m->fromRank == square.rank) return true;
    return false;
}

bool matchHumanMove(Move& move) {
    // 1. The first list move with the same squares.
    const Move* found = nullptr;
    for (const Move* m = legalMoveList; m && !found; m = m->next)
        if (m->fromFile == move.fromFile && m->fromRank == move.fromRank && m->toFile == move.toFile &&
            m->toRank == move.toRank)
            found = m;
    if (!found) return false;
    // 2. The four promotions of a pawn differ only in promotion, left to the window.
    move.piece = found->piece;
    move.captured = found->captured;
    move.enPassant = found->enPassant;
    // 3. A pawn reaching the last rank asks for its piece; any other move has none.
    if ((move.piece == WhitePawn && move.toRank == 7) || (move.piece == BlackPawn && move.toRank == 0)) {
        // Without a screen to ask on, the pawn becomes a queen.
        if (!promotionWindow) promotionWindow = WindowOpen(PromotionWindowId, &PromotionRecord, WindowModal);
        if (!promotionWindow) move.promotion = move.piece == WhitePawn ? WhiteQueen : BlackQueen;
    } else {
        move.promotion = 0;
    }
    return true;
}

HumanMoveResult humanPlays(Square from, Square to) {
    humanMove.fromFile = from.file;
    humanMove.fromRank = from.rank;
    humanMove.toFile = to.file;
    humanMove.toRank = to.rank;
    if (!matchHumanMove(humanMove)) return HumanMoveResult::Refused;
    if (promotionWindow) return HumanMoveResult::PromotionAsked;
    humanPlaysMove(humanMove);
    return HumanMoveResult::Played;
}

void humanPlaysMove(const Move& move) {
    humanMove = move;
    playMove(humanMove);
    if (morvikTurn()) displayHooks.setBoardRow(BoardReady);
}

// The piece takes the colour of the pawn: after a loaded game or auto-learn
// the human may be moving the side that morvikPlaysWhite names as Morvik's.
void promotionChosen(PieceCode whitePiece) {
    humanMove.promotion = humanMove.piece == WhitePawn ? whitePiece : (PieceCode)(whitePiece + 6);
    if (promotionWindow) {
        Object* window = promotionWindow;
        promotionWindow = nullptr;
        ObjectClose(window);
    }
    humanPlaysMove(humanMove);
}

bool gameHasEnded(bool morvikToMove) {
    switch (gameStanding()) {
    case GameStanding::Checkmate:
        endWith(gamePosition.whiteToMove ? GameEnd::BlackWins : GameEnd::WhiteWins,
                morvikToMove ? MorvikMatedText : HumanMatedText, 250);
        return true;
    case GameStanding::Stalemate:
        endWith(GameEnd::Stalemate, morvikToMove ? MorvikStalematedText : HumanStalematedText, 250);
        return true;
    case GameStanding::InsufficientMaterial:
        endWith(GameEnd::InsufficientMaterial, InsufficientMaterialText, 270);
        return true;
    case GameStanding::FiftyMoves: endWith(GameEnd::FiftyMoves, FiftyMovesText, 250); return true;
    case GameStanding::Repetition: endWith(GameEnd::Repetition, RepetitionText, 270); return true;
    case GameStanding::Ongoing: break;
    }
    return false;
}

bool morvikTurn() {
    // 1. The game may have ended with the human's move.
    if (gameHasEnded(true)) return false;
    // 2. The search, behind the thinking window; move now can end it.
    openThinkingWindow();
    // The playing level caps Morvik's own moves in the game, nothing else.
    Move move = computeGameMove(gamePosition, {levelDepthLimit(playingLevel), true});
    closeThinkingWindow();
    assert(isLegalInGame(move) && "the search chose a move that is not legal in the game");
    displayHooks.showMorvikMove(move);
    playMove(move);
    if (morvikMoveReporter) morvikMoveReporter(move);
    // 3. Or with Morvik's.
    if (gameHasEnded(false)) return false;
    // 4. The human is to move.
    remakeLegalMoveList();
    return true;
}

void noteMateOrStalemate() {
    if (isCheckmate(gamePosition))
        gameEnd = gamePosition.whiteToMove ? GameEnd::BlackWins : GameEnd::WhiteWins;
    else if (isStalemate(gamePosition))
        gameEnd = GameEnd::Stalemate;
    else
        return;
    displayHooks.redrawSideToMove();
}

bool takeBack() {
    if (promotionWindow || thinkingWindow) return false;
    // With Morvik to move the game ended with the human's move: that move
    // alone. The first move of a game Morvik opens as White is not the human's.
    const int count = gamePosition.whiteToMove == morvikPlaysWhite ? 1 : 2;
    if (!takeBackMoves(count)) return false;
    gameEnd = GameEnd::GoesOn;
    displayHooks.redrawBoard();
    displayHooks.redrawSideToMove();
    remakeLegalMoveList();
    displayHooks.setBoardRow(BoardReady);
    return true;
}

bool findHint(Move* hint) {
    if (promotionWindow || thinkingWindow || !legalMoveList || gameEnd != GameEnd::GoesOn) return false;
    // The learning mode's reading rules, but no swap file: the player's
    // position is not Morvik's move.
    openThinkingWindow();
    *hint = computeGameMove(gamePosition, {0, false});
    closeThinkingWindow();
    assert(isLegalInGame(*hint) && "the search suggested a move that is not legal in the game");
    return true;
}

void openThinkingWindow() {
    if (thinkingWindow || !desktop) return;
    thinkingRecord.client = displayHooks.thinkingClientRect();
    thinkingRecord.procedure = displayHooks.thinkingProcedure;
    thinkingWindow = WindowOpen(ThinkingWindowId, &thinkingRecord, WindowOrdinary);
}

void closeThinkingWindow() {
    if (!thinkingWindow) return;
    Object* window = thinkingWindow;
    thinkingWindow = nullptr;
    ObjectClose(window);
}

void remakeLegalMoveList() {
    freeMoveList(&legalMoveList);
    legalMoveList = legalMoves(gamePosition);
}

void releaseGame() {
    // Their windows went with the screen.
    promotionWindow = nullptr;
    thinkingWindow = nullptr;
    freeMoveList(&legalMoveList);
    resetGameState();
}
