// The game controller: new games, the human's move checked against the legal
// moves of gamePosition, the promotion asked for, and Morvik's reply searched
// behind the thinking window, each followed by the end-of-game tests and
// their messages. It owns the order of turns: the board window only reports
// the squares clicked, the promotion window the piece chosen. The windows are
// the user interface's, opened through the display hooks. Everything runs on
// the toolkit's event thread. Only this module writes legalMoveList.
#pragma once

#include "rules/position.h"

#include <cstdint>

// The legal moves of the side to move, made when the human is to move.
extern MoveList legalMoveList;
// The move the human is entering: humanPlays writes its squares,
// matchHumanMove the rest, the promotion window's piece the promotion.
extern Move humanMove;
// Whether the promotion window is open: matchHumanMove asked for the piece,
// and neither promotionChosen nor promotionCancelled has answered yet.
bool promotionAsked();

// End-of-game messages, before Morvik moves and after.
inline constexpr const char* MorvikMatedText = "  I am checkmated !\n\n  Congratulations !";
inline constexpr const char* MorvikStalematedText = "  J am stalemated !\n\n  Draw !";
inline constexpr const char* HumanMatedText = "  You are checkmated !\n\n  Sorry ...";
inline constexpr const char* HumanStalematedText = "  You are stalemated !\n\n  Draw !";
inline constexpr const char* FiftyMovesText = "Draw by the rule of fifty moves !  Uff !";
inline constexpr const char* RepetitionText = "Triple position repetition !\n  Draw !";
inline constexpr const char* InsufficientMaterialText = "Insufficient material !\n  Draw !";
// The answers to the player's draw offer.
inline constexpr const char* DrawAcceptedText = "  Morvik accepts the draw.\n\n  Draw !";
inline constexpr const char* DrawDeclinedText = "  Morvik declines the draw.\n\n  Play on !";

// Starts a game: the initial position, an empty record, every cache table
// cleared, the board redrawn and ready. When Morvik plays White it makes the
// first move before this returns; otherwise legalMoveList is made.
void newGame();
// newGame without Morvik's first move: the human is to move whichever side
// Morvik plays (loading a saved game starts here).
void clearGame();
// clearGame from a set-up position with its FEN counters (a pasted FEN, an
// imported PGN): the human is to move, whoever that is.
void setUpGame(const Position& start, int halfmoveClock, int fullmoveNumber);
// A game just loaded (a saved game, an imported PGN game, a pasted FEN) goes
// on as any game does: the player keeps the side "PLAY OPTIONS" names and
// the board turns to it; when the position gives Morvik the move, Morvik
// moves. A game loaded at its end takes no move: with showEnd its end is
// shown as after a move (the board in BoardGameOver, the message), else the
// board stays ready and every click rings.
void continueLoadedGame(bool showEnd);

// True when some move of legalMoveList starts on the square.
bool hasLegalMoveFrom(Square square);

// Completes move from the first move of legalMoveList with its squares:
// piece, captured and enPassant. A pawn reaching the last rank opens the
// promotion window and leaves promotion to it (a queen when no window can
// be opened); otherwise promotion is 0. False when no legal move has these squares.
bool matchHumanMove(Move& move);

// What became of a human move given by its squares.
enum class HumanMoveResult : std::int16_t {
    Refused,        // no legal move has these squares; nothing changed
    PromotionAsked, // the promotion window is open; its piece completes the move
    Played,         // played, Morvik replied (or the game ended)
};

// The human's move between two squares, as the board window reads them: the
// matching legal move is played and Morvik replies, and the board is made
// ready again unless the game has ended. A pawn reaching the last rank first
// asks for its piece.
HumanMoveResult humanPlays(Square from, Square to);

// A whole legal move of the human's (a typed one, promotion filled in):
// played, Morvik replies, and the board is made ready unless the game ended.
void humanPlaysMove(const Move& move);

// The promotion window's piece (the white code; the pawn's colour is applied):
// plays humanMove, lets Morvik reply and readies the board unless the game
// has ended.
void promotionChosen(PieceCode whitePiece);
// The promotion window's Escape: it closes, the pawn stays where it was, and
// the board takes the human's move again.
void promotionCancelled();

// Tests for the end of the game, lets Morvik move and tests again. True when
// the human is to move again (legalMoveList made); false when the game has
// ended (the board in BoardGameOver, the message shown).
bool morvikTurn();

// The end tests of gamePosition in their order, with the messages for Morvik
// to move ("I am checkmated") or the human ("You are checkmated"). When the
// game has ended: the board in BoardGameOver, the message shown, true.
bool gameHasEnded(bool morvikToMove);

// How the game ended, for the side-to-move indicator: gameStanding read
// with the winner of a mate, GoesOn while the game goes on; or how the
// players ended it (a resignation, a draw agreed), which is kept until the
// game changes (a take back, a new or loaded game, going on from an earlier
// position).
enum class GameEnd : std::int16_t {
    GoesOn,
    WhiteWins,
    BlackWins,
    Stalemate,
    FiftyMoves,
    Repetition,
    InsufficientMaterial,
    WhiteResigns,
    BlackResigns,
    DrawAgreed
};
GameEnd gameEnd();

// Whether the player may resign or offer a draw now: the game goes on, the
// player is to move, and neither a search nor a promotion is under way.
bool playerMayEndGame();
// The player gives the game up: it ends with Morvik the winner. False, and
// nothing changes, when the player may not.
bool resignGame();

// The player offers a draw: Morvik accepts when its last score of the game
// position (that of its move just played) is within DrawScoreMargin of 0, or
// when neither side can win (isDeadDraw), and declines otherwise (no score of
// its own for the position: it plays on); the answer is shown in a message.
// Refused, with nothing shown, when the player may not offer now.
enum class DrawAnswer : std::int16_t { Refused, Accepted, Declined };
inline constexpr int DrawScoreMargin = 25; // centipawns
DrawAnswer offerDraw();

// No pawn, queen or rook, and at most one bishop or knight on each side:
// neither can force a mate.
bool isDeadDraw(const Position& position);

// The game goes on from the earlier position shown (game/review): the later
// moves are taken out as a take back would, and then Morvik moves when the
// position gives it the move. False, and nothing changes, when the game
// itself is shown, while Morvik thinks or a promotion is asked.
bool continueFromShownPosition();

// Takes back the human's last move and Morvik's reply after it (only the
// human's move when the game ended with it), so that the human is to move
// again; repeated, it walks back to the start. The game goes on even after
// its end. False, and nothing changes, while Morvik thinks or a promotion is
// asked, when there is no move of the human's to take back, or when the
// record lost a move for lack of memory.
bool takeBack();

// Morvik's suggestion for the human's move: a search of gamePosition behind
// the thinking window with the time per move, reading the long-term memory
// as the learning mode says but writing no swap file; the game does not
// change. False when the human has no move to make (or Morvik is thinking).
bool findHint(Move* hint);

// Called with each move Morvik plays in the game, for a program's trace
// (none: nothing is called).
extern void (*morvikMoveReporter)(const Move& move);

// legalMoveList released and made anew for gamePosition.
void remakeLegalMoveList();

// Releases legalMoveList and the game record and forgets a promotion asked
// for (shutdown, after the screen has closed).
void releaseGame();
