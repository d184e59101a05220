// The evaluation state of one search: piece lists, king squares, material and
// pawn counters, home and castled flags, mobility and the game phase. The
// search owns it and passes it by reference to the terms and the capture
// search; it is built at the root, kept in step with the line by the
// track/untrack pairs and freed afterwards. Only this module writes it.
// Its square nodes come from one program-wide pool (single-threaded).
#pragma once

#include "eval/gamePhase.h"
#include "eval/pieceValues.h"
#include "rules/position.h"

#include <cstddef>
#include <cstdint>

// One piece on the board, a node of a doubly linked SquareList. Nodes come
// from a fixed pool; the list that holds a node owns it.
struct SquareNode {
    std::int16_t file;
    std::int16_t rank;
    SquareNode* next;
    SquareNode* prev;
};

// The first node, null when the list is empty. New nodes go to the front.
using SquareList = SquareNode*;

// Nodes of the pool: one per non-king piece (62 at most) for a search's
// state, as many again for the from-scratch twin of evalStateMatches, and
// room for a second search's state and for lists that tests build.
inline constexpr std::size_t SquarePoolSize = 256;

// A node for the square in front of *list. Pool exhaustion is fatal
// ("Short of memory").
void addSquare(SquareList* list, Square square);
// Unlinks and frees the node of the square; a square not in the list leaves
// the list as it is.
void removeSquare(SquareList* list, Square square);
// Frees every node of *list and sets it to null; a null address does nothing.
void freeSquareList(SquareList* list);
// Gives the node of from the square to; the node keeps its place. The caller
// guarantees that from is in the list (asserted; otherwise nothing changes).
void moveSquare(SquareList list, Square from, Square to);
// Nodes currently taken from the pool (tests check that every list is freed).
std::size_t squaresInUse();

// Field order and widths as documented; counters are 16-bit, flags 0 or 1.
struct EvalState {
    SquareList whiteQueens, whiteRooks, whiteBishops, whiteKnights, whitePawns;
    SquareList blackQueens, blackRooks, blackBishops, blackKnights, blackPawns;
    Square whiteKing, blackKing;
    std::int16_t rootBalance;  // white minus black material at the root, kings left out
    std::int16_t rootTotal;    // white plus black material at the root
    std::int16_t balanceDelta; // change of the balance since the root along the line
    std::int16_t totalDelta;   // change of the total since the root
    std::int16_t whitePawnCount, blackPawnCount;
    // Pawns per file. A captured pawn stays counted on its file until the
    // next build: exact at the root only.
    std::int16_t whitePawnsOnFile[8], blackPawnsOnFile[8];
    std::int16_t whitePromotions, blackPromotions; // along the current line
    // Per file: the first (eighth) rank square still holds its initial piece.
    std::int16_t whiteHome[8], blackHome[8];
    std::int16_t whiteCastled, blackCastled;
    // Pseudo-legal moves and their destinations as recordMobility last saw
    // them for each colour; not restored by untrackMove.
    std::int16_t whiteMoveCount, blackMoveCount;
    std::int16_t whiteTargets[8][8], blackTargets[8][8];
    std::int16_t whiteTargetCount, blackTargetCount;
    GamePhase gamePhase;
};
static_assert(sizeof(GamePhase) == sizeof(std::int16_t), "gamePhase is a 16-bit field");

// EvalState{} is a fresh state: counters zeroed, lists empty, the opening.

// Zeroes every counter, flag and map; leaves the lists, king squares and
// gamePhase alone.
void resetEvalCounters(EvalState& state);
// The counters zeroed and the lists emptied without freeing (a state that
// holds no nodes, such as a fresh one).
void initEvalState(EvalState& state);
// Fills the state from the root position of a search. The lists must be
// empty (fresh, or after releaseEvalState); the position is unchanged.
void buildEvalState(EvalState& state, const Position& position);
// After a search: counters zeroed, every list freed. gamePhase stays.
void releaseEvalState(EvalState& state);
// The search stores the phase before each search; it stays for the search.
void setGamePhase(EvalState& state, GamePhase phase);

// Before the search descends into the child after move; untrackMove with the
// same move when it comes back. Calls nest along the line. untrackMove
// restores lists, kings, material and pawn counters, file counts, promotion
// counts and castled flags; home flags are recomputed from the move. Both
// play one description of the move's effect, forwards and backwards.
void trackMove(EvalState& state, const Move& move);
void untrackMove(EvalState& state, const Move& move);

// Which way a move's effect is played: into the child, or back out of it.
enum class MoveDirection { Forward, Backward };

// What a move does to the material and pawn counters: the captured piece
// comes off (Empty weighs 0), a promoted pawn becomes its new piece. Every
// step is an addition, so played backwards it restores the counters exactly.
template <MoveDirection D> inline void playMaterialEffect(EvalState& s, const Move& m) {
    constexpr int sign = D == MoveDirection::Forward ? 1 : -1;
    // The balance and the total are written apart, the pawn count between
    // them: written side by side, the compiler packs the two 16-bit fields
    // into one vector word, which costs the capture search more than it saves.
    s.balanceDelta = (std::int16_t)(s.balanceDelta - sign * pieceValue(m.captured));
    if (m.captured == WhitePawn)
        s.whitePawnCount = (std::int16_t)(s.whitePawnCount - sign);
    else if (m.captured == BlackPawn)
        s.blackPawnCount = (std::int16_t)(s.blackPawnCount - sign);
    s.totalDelta = (std::int16_t)(s.totalDelta - sign * pieceMagnitude(m.captured));
    if (m.promotion != Empty) {
        // The piece that promotes is a pawn.
        s.balanceDelta =
            (std::int16_t)(s.balanceDelta + sign * (pieceValue(m.promotion) - pieceValue(m.piece)));
        if (isWhitePiece(m.promotion))
            s.whitePawnCount = (std::int16_t)(s.whitePawnCount - sign);
        else
            s.blackPawnCount = (std::int16_t)(s.blackPawnCount - sign);
        s.totalDelta = (std::int16_t)(s.totalDelta + sign * (pieceMagnitude(m.promotion) - PawnValue));
    }
}

// The quiescence search's pair: material and pawn counts only, no lists.
// Inline: the capture search calls them for every move it makes.
inline void trackCapture(EvalState& state, const Move& move) {
    playMaterialEffect<MoveDirection::Forward>(state, move);
}
inline void untrackCapture(EvalState& state, const Move& move) {
    playMaterialEffect<MoveDirection::Backward>(state, move);
}

// Move count and target map of the colour to move in position, from its
// pseudo-legal move list. The other colour's fields are left alone.
void recordMobility(EvalState& state, const Position& position, MoveList list);

// Consistency check against a from-scratch build of position: the lists as
// sets of squares (and well linked), king squares, current balance and total,
// pawn counts, and file counts at least those on the board (captured pawns
// stay counted). Home flags, castled flags, promotion counts and mobility
// depend on the line, not on the position, and are not compared.
bool evalStateMatches(const EvalState& state, const Position& position);
