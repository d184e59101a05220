// The game being played: gamePosition, its move record and what the draw
// rules read. playMove is the only way a move enters the game; it keeps the
// positions since the last capture or pawn move in the SystemCache until they
// cannot recur. Only this module writes this state.
#pragma once

#include "game/moveScore.h"
#include "rules/position.h"

#include <cstdint>
#include <vector>

// Oldest move first; every node is a copy of a played move from the move pool.
struct GameRecord {
    Move* head;
    Move* tail;
};

// Unlike makeMove's copies, enPassantFile is 8 whenever enPassantFlag is 0.
extern Position gamePosition;
extern GameRecord gameRecord;
// The node after which the positions that can still recur begin: the last
// capture or pawn move, null when there was none (the replay starts at the
// head). After a move that could not be recorded, the last recorded node.
extern Move* lastIrreversibleMove;
// gamePosition right after that move; the start position at first.
extern Position irreversibleBase;
// Half-moves of both sides since the last capture or pawn move; 100 is a draw.
extern std::int16_t quietMoveCount;
// The position the game started from, with the move counters given with it:
// the initial position, 0 and 1 unless the game was set up from a FEN.
extern Position gameStartPosition;
extern int gameStartHalfmoveClock;
extern int gameStartFullmoveNumber;
// Whether the record holds every move since: false after a move that could
// not be recorded.
extern bool recordIsWhole;
// Morvik's score of each recorded move, in record order, one for each node
// (unknown for the player's moves and for moves loaded without one).
extern std::vector<MoveScore> recordScores;

inline constexpr const char* EndOfMemoryText = "End of memory! You better stop playing!";

// Squares 0..7, piece 1..12, captured and promotion 0..12, enPassant 0 or 1:
// what playMove can apply without leaving the board.
bool isWellFormedMove(const Move& move);

// A capture or a pawn move: the quiet-move count starts again after it, and
// no position before it can come back.
bool isIrreversible(const Move& move);

// Applies a move of the side to move to gamePosition, redraws what changed,
// records the position before it as a game position and appends the move to
// gameRecord. The move comes from a legal-move list of gamePosition or a saved
// game replayed in order, promotion filled in. A move that is not well formed
// is refused (false) and nothing changes. When no node is left for the record
// the user is told, the move is applied all the same and the game goes on
// from it as from a new base (true).
bool playMove(const Move& move);
// The same for a move with Morvik's score of it, kept beside the record.
bool playMove(const Move& move, const MoveScore& score);

// Takes the last count moves out of the game: gamePosition, the record, the
// game positions in the SystemCache, lastIrreversibleMove, irreversibleBase
// and quietMoveCount become those of the game played without them (it is
// replayed from gameStartPosition; the kept moves keep their scores).
// Redraws nothing but tells recordChanged.
// False, and nothing changes, when the record holds fewer moves or is not whole.
bool takeBackMoves(int count);

// True when gamePosition occurs for the third time since the last irreversible
// move, counting irreversibleBase and the positions rebuilt from the record by
// playMove's rule of moves, compared as the rules of chess compare them
// (isSamePositionForRepetition).
bool isRepetition();

// How the game stands at gamePosition, by the end tests in the order the
// game makes them: checkmate, stalemate, insufficient material, the
// fifty-move rule (quietMoveCount 100), repetition.
enum class GameStanding : std::int16_t {
    Ongoing,
    Checkmate,
    Stalemate,
    InsufficientMaterial,
    FiftyMoves,
    Repetition
};
GameStanding gameStanding();
// "ongoing", "checkmate", "stalemate", "insufficient material", "fifty moves", "repetition".
const char* standingName(GameStanding standing);

// systemRemove of the key of base and of the positions after each move first
// .. last (inclusive, along next), played one after the other from base. A
// null first removes base alone.
void forgetGamePositions(const Position& base, const Move* first, const Move* last);

// What a new game starts from: the start position (enPassantFile 8) and a
// copy of it as the base, every record node released, no irreversible move,
// quietMoveCount 0. The cache table is not touched: newGame clears it. Also
// what shutdown uses to release the record.
void resetGameState();
// The same from another position (the engine protocol's "position fen", a
// pasted FEN, an imported PGN) with its FEN counters; the halfmove clock is
// where quietMoveCount starts.
void resetGameStateTo(const Position& start, int halfmoveClock = 0, int fullmoveNumber = 1);

// Links of the record sound, lastIrreversibleMove one of its nodes or null,
// one score for each node, enPassantFile 8 whenever the flag is 0.
bool gameStateIsOk();
