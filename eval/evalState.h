// The program's one evaluation state: piece lists, king squares, material and
// pawn counters, home and castled flags, mobility and the game phase. Built at
// the root of a search, kept in step with the line by the track/untrack pairs,
// freed afterwards. Only this module writes it; everyone else reads.
#pragma once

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

// Nodes of the pool: one per non-king piece (62 at most) for the program's
// state, as many again for the from-scratch twin of evalStateMatches, and
// room for lists that tests build.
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
    std::int16_t gamePhase; // 0 opening .. 3 endgame, 4 mating phase
};

extern EvalState evalState;

// Zeroes every counter, flag and map; leaves the lists, king squares and
// gamePhase alone.
void resetEvalCounters();
// At start-up: the counters zeroed and the lists emptied without freeing.
void initEvalState();
// Fills the state from the root position of a search. The lists must be
// empty (after initEvalState or releaseEvalState); the position is unchanged.
void buildEvalState(const Position& position);
// After a search: counters zeroed, every list freed. gamePhase stays.
void releaseEvalState();
// The search stores the phase before each search; it stays for the search.
void setGamePhase(std::int16_t phase);

// Before the search descends into the child after move; untrackMove with the
// same move when it comes back. Calls nest along the line. untrackMove
// restores lists, kings, material and pawn counters, file counts, promotion
// counts and castled flags; home flags are recomputed from the move.
void trackMove(const Move& move);
void untrackMove(const Move& move);
// The quiescence search's pair: material and pawn counts only, no lists.
// Inline: the capture search calls them for every move it makes.
inline void trackCapture(const Move& m) {
    EvalState& s = evalState;
    s.balanceDelta = (std::int16_t)(s.balanceDelta - pieceValue(m.captured));
    s.totalDelta = (std::int16_t)(s.totalDelta - pieceMagnitude(m.captured));
    if (m.captured == WhitePawn)
        --s.whitePawnCount;
    else if (m.captured == BlackPawn)
        --s.blackPawnCount;
    if (m.promotion != Empty) {
        s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(m.promotion) - pieceValue(m.piece));
        s.totalDelta = (std::int16_t)(s.totalDelta + pieceMagnitude(m.promotion) - 100);
        if (isWhitePiece(m.promotion))
            --s.whitePawnCount;
        else
            --s.blackPawnCount;
    }
}

inline void untrackCapture(const Move& m) {
    EvalState& s = evalState;
    // The promotion first, then the capture: the reverse of trackCapture.
    if (m.promotion != Empty) {
        s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(m.piece) - pieceValue(m.promotion));
        s.totalDelta = (std::int16_t)(s.totalDelta + 100 - pieceMagnitude(m.promotion));
        if (isWhitePiece(m.promotion))
            ++s.whitePawnCount;
        else
            ++s.blackPawnCount;
    }
    s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(m.captured));
    s.totalDelta = (std::int16_t)(s.totalDelta + pieceMagnitude(m.captured));
    if (m.captured == WhitePawn)
        ++s.whitePawnCount;
    else if (m.captured == BlackPawn)
        ++s.blackPawnCount;
}
// Move count and target map of the colour to move in position, from its
// pseudo-legal move list. The other colour's fields are left alone.
void recordMobility(const Position& position, MoveList list);

// Consistency check against a from-scratch build of position: the lists as
// sets of squares (and well linked), king squares, current balance and total,
// pawn counts, and file counts at least those on the board (captured pawns
// stay counted). Home flags, castled flags, promotion counts and mobility
// depend on the line, not on the position, and are not compared.
bool evalStateMatches(const Position& position);
