#include "eval/evalState.h"

#include "core/recordPool.h"
#include "eval/pieceValues.h"
#include "rules/moveGen.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace {

RecordPool<SquareNode, SquarePoolSize> squarePool;

// The list that holds a non-king piece code; null for Empty and the kings.
constexpr SquareList EvalState::*ListOfCode[13] = {
    nullptr,
    nullptr,
    &EvalState::whiteQueens,
    &EvalState::whiteRooks,
    &EvalState::whiteBishops,
    &EvalState::whiteKnights,
    &EvalState::whitePawns,
    nullptr,
    &EvalState::blackQueens,
    &EvalState::blackRooks,
    &EvalState::blackBishops,
    &EvalState::blackKnights,
    &EvalState::blackPawns,
};

constexpr SquareList EvalState::*AllLists[10] = {
    &EvalState::whiteQueens,  &EvalState::whiteRooks,  &EvalState::whiteBishops, &EvalState::whiteKnights,
    &EvalState::whitePawns,   &EvalState::blackQueens, &EvalState::blackRooks,   &EvalState::blackBishops,
    &EvalState::blackKnights, &EvalState::blackPawns,
};

// The initial pieces of the first and the eighth rank, a to h.
constexpr PieceCode WhiteHomePiece[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                         WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
constexpr PieceCode BlackHomePiece[8] = {BlackRook, BlackKnight, BlackBishop, BlackQueen,
                                         BlackKing, BlackBishop, BlackKnight, BlackRook};

SquareList& listOf(EvalState& s, PieceCode code) {
    assert(code >= 0 && code <= 12 && ListOfCode[code]);
    return s.*ListOfCode[code];
}

// file and rank side by side as one word, so the search compares once per node.
std::uint32_t squareKey(Square square) {
    static_assert(sizeof(Square) == sizeof(std::uint32_t));
    std::uint32_t key;
    std::memcpy(&key, &square, sizeof key);
    return key;
}

SquareNode* findSquare(SquareList list, Square square) {
    static_assert(offsetof(SquareNode, rank) == offsetof(SquareNode, file) + sizeof(std::int16_t));
    const std::uint32_t key = squareKey(square);
    for (SquareNode* n = list; n; n = n->next) {
        std::uint32_t k;
        std::memcpy(&k, &n->file, sizeof k);
        if (k == key) return n;
    }
    return nullptr;
}

void resetCounters(EvalState& s) {
    s.rootBalance = s.rootTotal = s.balanceDelta = s.totalDelta = 0;
    s.whitePawnCount = s.blackPawnCount = 0;
    std::memset(s.whitePawnsOnFile, 0, sizeof s.whitePawnsOnFile);
    std::memset(s.blackPawnsOnFile, 0, sizeof s.blackPawnsOnFile);
    s.whitePromotions = s.blackPromotions = 0;
    std::memset(s.whiteHome, 0, sizeof s.whiteHome);
    std::memset(s.blackHome, 0, sizeof s.blackHome);
    s.whiteCastled = s.blackCastled = 0;
    s.whiteMoveCount = s.blackMoveCount = 0;
    std::memset(s.whiteTargets, 0, sizeof s.whiteTargets);
    std::memset(s.blackTargets, 0, sizeof s.blackTargets);
    s.whiteTargetCount = s.blackTargetCount = 0;
}

// Everything of a build that the position alone decides: lists, kings,
// material, pawn counts, home and castled flags, file counts. Mobility is the
// caller's. The lists of s must be empty.
void scanPosition(EvalState& s, const Position& p) {
    resetCounters(s);
    int whiteSum = 0, blackSum = 0;
    // Storage order a1, a2, .. h8; addSquare puts each node in front.
    for (std::int16_t f = 0; f < 8; ++f) {
        for (std::int16_t r = 0; r < 8; ++r) {
            const PieceCode c = p.squares[f][r];
            assert(c >= 0 && c <= 12);
            if (c == Empty) continue;
            if (c == WhiteKing) {
                s.whiteKing = {f, r};
                continue;
            }
            if (c == BlackKing) {
                s.blackKing = {f, r};
                continue;
            }
            addSquare(&listOf(s, c), {f, r});
            if (isWhitePiece(c))
                whiteSum += pieceValue(c);
            else
                blackSum += pieceValue(c);
            if (c == WhitePawn)
                ++s.whitePawnCount;
            else if (c == BlackPawn)
                ++s.blackPawnCount;
        }
    }
    s.rootBalance = (std::int16_t)(whiteSum + blackSum);
    s.rootTotal = (std::int16_t)(whiteSum - blackSum);

    for (int f = 0; f < 8; ++f) {
        s.whiteHome[f] = p.squares[f][0] == WhiteHomePiece[f];
        s.blackHome[f] = p.squares[f][7] == BlackHomePiece[f];
    }
    // A king off its initial square counts as castled, wherever it stands.
    s.whiteCastled = p.squares[4][0] != WhiteKing;
    s.blackCastled = p.squares[4][7] != BlackKing;

    for (const SquareNode* n = s.whitePawns; n; n = n->next) ++s.whitePawnsOnFile[n->file];
    for (const SquareNode* n = s.blackPawns; n; n = n->next) ++s.blackPawnsOnFile[n->file];
}

void freeLists(EvalState& s) {
    for (SquareList EvalState::*list : AllLists) freeSquareList(&(s.*list));
}

void recordMobilityIn(EvalState& s, const Position& position, MoveList list) {
    const bool white = position.whiteToMove != 0;
    std::int16_t(&targets)[8][8] = white ? s.whiteTargets : s.blackTargets;
    std::memset(targets, 0, sizeof targets);
    std::int16_t moves = 0, squares = 0;
    for (const Move* m = list; m; m = m->next) {
        ++moves;
        std::int16_t& t = targets[m->toFile][m->toRank];
        squares += (std::int16_t)(t == 0);
        t = 1;
    }
    if (white) {
        s.whiteMoveCount = moves;
        s.whiteTargetCount = squares;
    } else {
        s.blackMoveCount = moves;
        s.blackTargetCount = squares;
    }
}

// Squares of a list as a 64-bit set (bit file * 8 + rank). False when the
// list is badly linked, holds a square twice or a square off the board.
bool squareSet(SquareList list, std::uint64_t* set) {
    *set = 0;
    const SquareNode* prev = nullptr;
    int n = 0;
    for (const SquareNode* node = list; node; prev = node, node = node->next) {
        if (++n > 64 || node->prev != prev) return false;
        if (node->file < 0 || node->file > 7 || node->rank < 0 || node->rank > 7) return false;
        const std::uint64_t bit = std::uint64_t{1} << (node->file * 8 + node->rank);
        if (*set & bit) return false;
        *set |= bit;
    }
    return true;
}

bool sameKing(Square a, Square b) {
    return a.file == b.file && a.rank == b.rank;
}

} // namespace

void addSquare(SquareList* list, Square square) {
    SquareNode* n = squarePool.acquire();
    n->file = square.file;
    n->rank = square.rank;
    n->prev = nullptr;
    n->next = *list;
    if (*list) (*list)->prev = n;
    *list = n;
}

void removeSquare(SquareList* list, Square square) {
    SquareNode* n = findSquare(*list, square);
    if (!n) return;
    if (n->prev)
        n->prev->next = n->next;
    else
        *list = n->next;
    if (n->next) n->next->prev = n->prev;
    squarePool.release(n);
}

void freeSquareList(SquareList* list) {
    if (!list) return;
    SquareNode* n = *list;
    while (n) {
        SquareNode* next = n->next;
        squarePool.release(n);
        n = next;
    }
    *list = nullptr;
}

void moveSquare(SquareList list, Square from, Square to) {
    SquareNode* n = findSquare(list, from);
    assert(n && "moveSquare: the origin is not in the list");
    if (!n) return;
    n->file = to.file;
    n->rank = to.rank;
}

std::size_t squaresInUse() {
    return squarePool.inUseCount();
}

void resetEvalCounters(EvalState& state) {
    resetCounters(state);
}

void initEvalState(EvalState& state) {
    resetCounters(state);
    // Emptied, not freed: the state holds no node.
    for (SquareList EvalState::*list : AllLists) state.*list = nullptr;
}

void buildEvalState(EvalState& s, const Position& position) {
    for ([[maybe_unused]] SquareList EvalState::*list : AllLists) assert(s.*list == nullptr);

    // Counters, lists, kings, home and castled flags and file counts: all
    // that the position alone decides.
    scanPosition(s, position);

    // Mobility of the side to move, then of the other side on a copy with
    // the turn switched: the caller's position is left alone.
    MoveList list = generateMoves(position);
    recordMobilityIn(s, position, list);
    freeMoveList(&list);
    Position other = position;
    other.whiteToMove = position.whiteToMove == 0 ? 1 : 0;
    list = generateMoves(other);
    recordMobilityIn(s, other, list);
    freeMoveList(&list);
}

void releaseEvalState(EvalState& state) {
    resetCounters(state);
    freeLists(state);
}

void setGamePhase(EvalState& state, GamePhase phase) {
    assert(phase >= OpeningPhase && phase <= MatingPhase);
    state.gamePhase = phase;
}

namespace {

constexpr int signOf(MoveDirection d) {
    return d == MoveDirection::Forward ? 1 : -1;
}

// The primitive steps of a move's effect, each with its own inverse: played
// backwards, a piece that went from one square to another comes back, one
// that left the board returns, one that arrived leaves, and a count goes back
// by what it was given.
template <MoveDirection D> void shiftSquare(SquareList list, Square from, Square to) {
    if constexpr (D == MoveDirection::Forward)
        moveSquare(list, from, to);
    else
        moveSquare(list, to, from);
}
template <MoveDirection D> void takeSquare(SquareList* list, Square square) {
    if constexpr (D == MoveDirection::Forward)
        removeSquare(list, square);
    else
        addSquare(list, square);
}
template <MoveDirection D> void putSquare(SquareList* list, Square square) {
    if constexpr (D == MoveDirection::Forward)
        addSquare(list, square);
    else
        removeSquare(list, square);
}
template <MoveDirection D> void addTo(std::int16_t& counter, int amount) {
    counter = (std::int16_t)(counter + signOf(D) * amount);
}
template <MoveDirection D> void moveKing(Square& king, Square from, Square to) {
    king = D == MoveDirection::Forward ? to : from;
}
// The castled flag goes from 0 to 1, and back.
template <MoveDirection D> void markCastled(std::int16_t& castled) {
    const std::int16_t before = D == MoveDirection::Forward ? 0 : 1;
    if (castled == before) castled = (std::int16_t)(1 - before);
}

// Castling is the king leaving e1 (e8) for g1 or c1 (g8 or c8) on its own
// rank; its rook's node jumps over with it.
template <MoveDirection D> void castlingRook(SquareList rooks, const Move& m, std::int16_t rank) {
    if (m.fromFile != 4 || m.fromRank != rank || m.toRank != rank) return;
    if (m.toFile == 6)
        shiftSquare<D>(rooks, {7, rank}, {5, rank});
    else if (m.toFile == 2)
        shiftSquare<D>(rooks, {0, rank}, {3, rank});
}

// A promoting pawn leaves the board and its file; a capturing one changes file.
// Inlined by force: the search plays it at every node, and a call costs more.
template <MoveDirection D>
[[gnu::always_inline]] inline void pawnMove(SquareList* pawns, std::int16_t (&onFile)[8], const Move& m,
                                            std::int16_t lastRank) {
    if (m.toRank == lastRank) {
        takeSquare<D>(pawns, {m.fromFile, m.fromRank});
        addTo<D>(onFile[m.fromFile], -1);
        return;
    }
    shiftSquare<D>(*pawns, {m.fromFile, m.fromRank}, {m.toFile, m.toRank});
    if (m.captured != Empty) {
        addTo<D>(onFile[m.fromFile], -1);
        addTo<D>(onFile[m.toFile], 1);
    }
}

// What a move does to the lists, kings, counters and castled flags, written
// once: trackMove plays it forwards, untrackMove backwards. The steps touch
// different lists (the moving, the captured and the promoted piece are of
// different kinds or colours) and the counts only add, so played backwards in
// the same order they restore the state exactly.
template <MoveDirection D> void playMoveEffect(EvalState& s, const Move& m) {
    const PieceCode piece = m.piece;
    const Square from{m.fromFile, m.fromRank}, to{m.toFile, m.toRank};

    // 1. The moving piece, a castling king with its rook.
    switch (piece) {
    case WhiteKing:
        moveKing<D>(s.whiteKing, from, to);
        castlingRook<D>(s.whiteRooks, m, 0);
        break;
    case BlackKing:
        moveKing<D>(s.blackKing, from, to);
        castlingRook<D>(s.blackRooks, m, 7);
        break;
    case WhitePawn: pawnMove<D>(&s.whitePawns, s.whitePawnsOnFile, m, 7); break;
    case BlackPawn: pawnMove<D>(&s.blackPawns, s.blackPawnsOnFile, m, 0); break;
    default: shiftSquare<D>(listOf(s, piece), from, to); break;
    }

    // 2. The captured piece leaves its list; a pawn taken en passant stands
    // beside the destination. A captured pawn stays counted on its file.
    switch (m.captured) {
    case Empty:
    case WhiteKing:
    case BlackKing: break;
    case WhitePawn:
        takeSquare<D>(&s.whitePawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank + 1 : m.toRank)});
        break;
    case BlackPawn:
        takeSquare<D>(&s.blackPawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank - 1 : m.toRank)});
        break;
    default: takeSquare<D>(&listOf(s, m.captured), to); break;
    }

    // 3. The promoted piece arrives on the destination.
    if (m.promotion != Empty) {
        putSquare<D>(&listOf(s, m.promotion), to);
        addTo<D>(isWhitePiece(m.promotion) ? s.whitePromotions : s.blackPromotions, 1);
    }

    // 4. Material and pawn counts, as the capture search keeps them.
    playMaterialEffect<D>(s, m);

    // 5. Only a two-file king move from the e-file counts as castling.
    if (m.fromFile == 4 && (m.toFile == 2 || m.toFile == 6)) {
        if (piece == WhiteKing) markCastled<D>(s.whiteCastled);
        if (piece == BlackKing) markCastled<D>(s.blackCastled);
    }
}

// A home square loses its flag when its piece leaves or an enemy arrives.
// Castling clears only the king's square: the rook's corner keeps its flag.
void clearHomeFlags(EvalState& s, const Move& m) {
    if (m.fromRank == 0) s.whiteHome[m.fromFile] = 0;
    if (m.toRank == 0 && isBlackPiece(m.piece)) s.whiteHome[m.toFile] = 0;
    if (m.fromRank == 7) s.blackHome[m.fromFile] = 0;
    if (m.toRank == 7 && isWhitePiece(m.piece)) s.blackHome[m.toFile] = 0;
}

// Home flags are recomputed from the move, not restored: a square gets 1
// whenever its initial piece kind stands there again, even where the flag was
// 0 before the move. That is why they are no part of the move's effect.
void recomputeHomeFlags(EvalState& s, const Move& m) {
    if (m.fromRank == 0) s.whiteHome[m.fromFile] = m.piece == WhiteHomePiece[m.fromFile];
    if (m.toRank == 0) s.whiteHome[m.toFile] = m.captured == WhiteHomePiece[m.toFile];
    if (m.fromRank == 7) s.blackHome[m.fromFile] = m.piece == BlackHomePiece[m.fromFile];
    if (m.toRank == 7) s.blackHome[m.toFile] = m.captured == BlackHomePiece[m.toFile];
}

} // namespace

void trackMove(EvalState& state, const Move& move) {
    playMoveEffect<MoveDirection::Forward>(state, move);
    clearHomeFlags(state, move);
}

void untrackMove(EvalState& state, const Move& move) {
    playMoveEffect<MoveDirection::Backward>(state, move);
    recomputeHomeFlags(state, move);
}

void recordMobility(EvalState& state, const Position& position, MoveList list) {
    recordMobilityIn(state, position, list);
}

bool evalStateMatches(const EvalState& s, const Position& position) {
    EvalState fresh{};
    scanPosition(fresh, position);

    bool ok = true;
    for (SquareList EvalState::*list : AllLists) {
        std::uint64_t have = 0, want = 0;
        ok = ok && squareSet(s.*list, &have) && squareSet(fresh.*list, &want) && have == want;
    }
    ok = ok && sameKing(s.whiteKing, fresh.whiteKing) && sameKing(s.blackKing, fresh.blackKing);
    ok = ok && s.rootBalance + s.balanceDelta == fresh.rootBalance &&
         s.rootTotal + s.totalDelta == fresh.rootTotal;
    ok = ok && s.whitePawnCount == fresh.whitePawnCount && s.blackPawnCount == fresh.blackPawnCount;
    // Pawns captured along the line are still counted on their files.
    for (int f = 0; f < 8; ++f)
        ok = ok && s.whitePawnsOnFile[f] >= fresh.whitePawnsOnFile[f] &&
             s.blackPawnsOnFile[f] >= fresh.blackPawnsOnFile[f];

    freeLists(fresh);
    return ok;
}
