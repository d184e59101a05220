#include "game/controller.h"

#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameClock.h"
#include "game/gameRecord.h"
#include "game/morvikView.h"
#include "game/moveNow.h"
#include "game/pgn.h"
#include "game/review.h"
#include "game/study.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertTable.h"

#include <cassert>

MoveList legalMoveList = nullptr;
Move humanMove = {};
void (*morvikMoveReporter)(const Move& move) = nullptr;

namespace {

[[maybe_unused]] bool isLegalInGame(const Move& move) {
    return isLegalMove(gamePosition, move);
}

// The promotion window is open (the user interface's, through the hooks).
bool promotionPending = false;

// Whether the end of the game being shown is studied before its message
// (Morvik's turn: the game was played on).
bool studyAtTheEnd = false;

// How the players ended the game, GoesOn while they have not.
GameEnd agreedEnd = GameEnd::GoesOn;

// The game changed under what the players agreed: the game goes on.
void forgetAgreedEnd() {
    agreedEnd = GameEnd::GoesOn;
}

void endByAgreement(GameEnd end) {
    showGame();
    agreedEnd = end;
    displayHooks.redrawSideToMove();
    displayHooks.setBoardRow(BoardGameOver);
    // A game ended by the players is studied as one that ended on the board.
    studyAfterGameEnded();
}

void endWith(const char* text, std::int16_t width) {
    displayHooks.redrawSideToMove();
    displayHooks.setBoardRow(BoardGameOver);
    // The study runs before the message, whose window would cover its own.
    if (studyAtTheEnd) studyAfterGameEnded();
    displayHooks.messageOk(text, width, 20);
}

// The end tests with the study of a game that ended.
bool gameHasEndedStudied(bool morvikToMove) {
    studyAtTheEnd = true;
    const bool ended = gameHasEnded(morvikToMove);
    studyAtTheEnd = false;
    return ended;
}

} // namespace

void clearGame() {
    forgetAgreedEnd();
    forgetMorvikView();
    // 1. and 2. The initial position and its copy as the base, the record and
    // the legal moves released; 4. no irreversible move, no quiet move. An
    // earlier position shown goes with the record.
    resetGameState();
    showGame();
    freeMoveList(&legalMoveList);
    forgetImportedTags();
    // 3. The SystemCache and the learning memory lose every entry, and so
    // does the expert search's table.
    clearCacheTables();
    clearExpertTable();
    // 5. The board and the indicator, when they exist.
    displayHooks.redrawBoard();
    displayHooks.setBoardRow(BoardReady);
    displayHooks.redrawSideToMove();
    remakeLegalMoveList();
    startGameClock();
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
    startGameClock();
}

void continueLoadedGame(bool showEnd) {
    displayHooks.facePlayer();
    remakeLegalMoveList();
    const bool morvikToMove = gamePosition.whiteToMove == morvikPlaysWhite;
    if (gameStanding() != GameStanding::Ongoing) {
        if (!showEnd || !gameHasEnded(morvikToMove)) displayHooks.setBoardRow(BoardReady);
        return;
    }
    if (!morvikToMove || morvikTurn()) displayHooks.setBoardRow(BoardReady);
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
        if (!promotionPending) promotionPending = displayHooks.openWindow(GameWindow::Promotion);
        if (!promotionPending) move.promotion = move.piece == WhitePawn ? WhiteQueen : BlackQueen;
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
    if (promotionPending) return HumanMoveResult::PromotionAsked;
    humanPlaysMove(humanMove);
    return HumanMoveResult::Played;
}

void humanPlaysMove(const Move& move) {
    showGame();
    // A move made after the player's time ran out comes too late.
    if (flagHasFallen()) return;
    humanMove = move;
    playMove(humanMove);
    clockAfterMove();
    if (morvikTurn()) displayHooks.setBoardRow(BoardReady);
}

// The piece takes the colour of the pawn: after a loaded game or auto-learn
// the human may be moving the side that morvikPlaysWhite names as Morvik's.
void promotionChosen(PieceCode whitePiece) {
    humanMove.promotion = humanMove.piece == WhitePawn ? whitePiece : (PieceCode)(whitePiece + 6);
    if (promotionPending) {
        promotionPending = false;
        displayHooks.closeWindow(GameWindow::Promotion);
    }
    humanPlaysMove(humanMove);
}

void promotionCancelled() {
    if (!promotionPending) return;
    promotionPending = false;
    displayHooks.closeWindow(GameWindow::Promotion);
    displayHooks.setBoardRow(BoardReady);
}

bool promotionAsked() {
    return promotionPending;
}

bool gameHasEnded(bool morvikToMove) {
    const GameStanding standing = gameStanding();
    if (standing != GameStanding::Ongoing) stopGameClock();
    switch (standing) {
    case GameStanding::Checkmate: endWith(morvikToMove ? MorvikMatedText : HumanMatedText, 250); return true;
    case GameStanding::Stalemate:
        endWith(morvikToMove ? MorvikStalematedText : HumanStalematedText, 250);
        return true;
    case GameStanding::InsufficientMaterial: endWith(InsufficientMaterialText, 270); return true;
    case GameStanding::FiftyMoves: endWith(FiftyMovesText, 250); return true;
    case GameStanding::Repetition: endWith(RepetitionText, 270); return true;
    case GameStanding::Ongoing: break;
    }
    return false;
}

GameEnd gameEnd() {
    if (agreedEnd != GameEnd::GoesOn) return agreedEnd;
    // A flag fall ends a game that went on.
    if (const std::int16_t flag = flagFallen()) {
        if (flagFallIsDraw()) return GameEnd::OutOfTimeDraw;
        return flag == WhiteFlagFell ? GameEnd::OutOfTimeBlackWins : GameEnd::OutOfTimeWhiteWins;
    }
    switch (gameStanding()) {
    case GameStanding::Checkmate: return gamePosition.whiteToMove ? GameEnd::BlackWins : GameEnd::WhiteWins;
    case GameStanding::Stalemate: return GameEnd::Stalemate;
    case GameStanding::InsufficientMaterial: return GameEnd::InsufficientMaterial;
    case GameStanding::FiftyMoves: return GameEnd::FiftyMoves;
    case GameStanding::Repetition: return GameEnd::Repetition;
    case GameStanding::Ongoing: break;
    }
    return GameEnd::GoesOn;
}

bool morvikTurn() {
    showGame();
    // A game the players ended takes no move.
    if (agreedEnd != GameEnd::GoesOn) {
        displayHooks.setBoardRow(BoardGameOver);
        return false;
    }
    // 1. The game may have ended with the human's move. A game that ended
    // is studied when learning writes the long-term memory, before its
    // message.
    if (gameHasEndedStudied(true) || flagHasFallen()) return false;
    // 2. The search, behind the thinking window; move now can end it.
    displayHooks.openWindow(GameWindow::Thinking);
    // The playing level caps Morvik's own moves in the game, chooses the
    // expert search for them, or has a beginner's choice made after the
    // search; a game clock gives the search its share of Morvik's time.
    GameSearchOptions options = levelSearchOptions(playingLevel);
    options.milliseconds = morvikClockShare();
    MoveScore score;
    Move move = computeGameMove(gamePosition, options, &score);
    displayHooks.closeWindow(GameWindow::Thinking);
    assert(isLegalInGame(move) && "the search chose a move that is not legal in the game");
    // Morvik's time may have run out before it could move.
    if (flagHasFallen()) return false;
    // The move's slide on the board is the screen's time, not Morvik's.
    const std::int64_t chosenAt = clockNow();
    displayHooks.showMorvikMove(move);
    playMove(move, score);
    clockAfterMove(chosenAt);
    if (morvikMoveReporter) morvikMoveReporter(move);
    // 3. Or with Morvik's.
    if (gameHasEndedStudied(false)) return false;
    // 4. The human is to move.
    remakeLegalMoveList();
    return true;
}

bool takeBack() {
    // A game lost on time stays lost: the time is not given back.
    if (promotionPending || gameSearchRuns() || flagFallen()) return false;
    showGame();
    // With Morvik to move the game ended with the human's move: that move
    // alone. The first move of a game Morvik opens as White is not the human's.
    const int count = gamePosition.whiteToMove == morvikPlaysWhite ? 1 : 2;
    if (!takeBackMoves(count)) return false;
    forgetAgreedEnd();
    displayHooks.redrawBoard();
    displayHooks.redrawSideToMove();
    remakeLegalMoveList();
    displayHooks.setBoardRow(BoardReady);
    // A game that had ended goes on: the player's clock runs again.
    resumeGameClock();
    return true;
}

bool findHint(Move* hint) {
    if (promotionPending || gameSearchRuns() || !legalMoveList || gameEnd() != GameEnd::GoesOn) return false;
    showGame();
    // The learning mode's reading rules, but no swap file: the player's
    // position is not Morvik's move.
    displayHooks.openWindow(GameWindow::Thinking);
    *hint = computeGameMove(gamePosition, {0, false});
    displayHooks.closeWindow(GameWindow::Thinking);
    assert(isLegalInGame(*hint) && "the search suggested a move that is not legal in the game");
    return true;
}

bool playerMayEndGame() {
    return !promotionPending && !gameSearchRuns() && gameEnd() == GameEnd::GoesOn &&
           gamePosition.whiteToMove != morvikPlaysWhite;
}

bool resignGame() {
    if (!playerMayEndGame()) return false;
    endByAgreement(morvikPlaysWhite ? GameEnd::BlackResigns : GameEnd::WhiteResigns);
    return true;
}

bool isDeadDraw(const Position& position) {
    int minors[2] = {0, 0};
    for (const auto& file : position.squares)
        for (const PieceCode code : file) {
            if (code == WhitePawn || code == BlackPawn || code == WhiteQueen || code == BlackQueen ||
                code == WhiteRook || code == BlackRook)
                return false;
            if (code == WhiteBishop || code == WhiteKnight) ++minors[0];
            if (code == BlackBishop || code == BlackKnight) ++minors[1];
        }
    return minors[0] <= 1 && minors[1] <= 1;
}

DrawAnswer offerDraw() {
    if (!playerMayEndGame()) return DrawAnswer::Refused;
    // Morvik's score of the position is that of its move just played.
    const MoveScore* last = recordScores.empty() ? nullptr : &recordScores.back();
    const bool even = last && last->known && last->mateMoves == 0 && last->centipawns >= -DrawScoreMargin &&
                      last->centipawns <= DrawScoreMargin;
    if (!even && !isDeadDraw(gamePosition)) {
        displayHooks.messageOk(DrawDeclinedText, 250, 20);
        return DrawAnswer::Declined;
    }
    endByAgreement(GameEnd::DrawAgreed);
    displayHooks.messageOk(DrawAcceptedText, 250, 20);
    return DrawAnswer::Accepted;
}

bool continueFromShownPosition() {
    if (!showsEarlierPosition() || promotionPending || gameSearchRuns()) return false;
    // The later moves go first: the game then is the position shown, and
    // showing it again draws nothing else.
    if (!takeBackMoves(recordLength() - shownMoveCount())) return false;
    forgetAgreedEnd();
    showGame();
    remakeLegalMoveList();
    const bool morvikToMove = gamePosition.whiteToMove == morvikPlaysWhite;
    if (gameStanding() != GameStanding::Ongoing) {
        gameHasEnded(morvikToMove);
        return true;
    }
    if (!morvikToMove || morvikTurn()) displayHooks.setBoardRow(BoardReady);
    return true;
}

void remakeLegalMoveList() {
    freeMoveList(&legalMoveList);
    legalMoveList = legalMoves(gamePosition);
}

void releaseGame() {
    // The promotion window went with the screen.
    promotionPending = false;
    agreedEnd = GameEnd::GoesOn;
    freeMoveList(&legalMoveList);
    resetGameState();
}
