#include "eval/evalState.h"

#include "core/recordPool.h"
#include "eval/pieceValues.h"
#include "rules/moveGen.h"

#include <cassert>
#include <cstddef>
#include <cstring>

EvalState evalState{};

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

void resetEvalCounters() {
    resetCounters(evalState);
}

void initEvalState() {
    resetCounters(evalState);
    // Emptied, not freed: at start-up there is nothing to free.
    for (SquareList EvalState::*list : AllLists) evalState.*list = nullptr;
}

void buildEvalState(const Position& position) {
    EvalState& s = evalState;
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

void releaseEvalState() {
    resetCounters(evalState);
    freeLists(evalState);
}

void setGamePhase(std::int16_t phase) {
    assert(phase >= 0 && phase <= 4);
    evalState.gamePhase = phase;
}

void trackMove(const Move& m) {
    EvalState& s = evalState;
    const PieceCode piece = m.piece;
    const Square from{m.fromFile, m.fromRank}, to{m.toFile, m.toRank};

    // 1. The moving piece. Castling is the king leaving e1 (e8) for g1 or c1
    // (g8 or c8); its rook's node jumps over with it.
    switch (piece) {
    case WhiteKing:
        s.whiteKing = to;
        if (m.fromFile == 4 && m.fromRank == 0 && m.toRank == 0) {
            if (m.toFile == 6)
                moveSquare(s.whiteRooks, {7, 0}, {5, 0});
            else if (m.toFile == 2)
                moveSquare(s.whiteRooks, {0, 0}, {3, 0});
        }
        break;
    case BlackKing:
        s.blackKing = to;
        if (m.fromFile == 4 && m.fromRank == 7 && m.toRank == 7) {
            if (m.toFile == 6)
                moveSquare(s.blackRooks, {7, 7}, {5, 7});
            else if (m.toFile == 2)
                moveSquare(s.blackRooks, {0, 7}, {3, 7});
        }
        break;
    case WhitePawn:
        if (m.toRank == 7) {
            // Promotion: the pawn leaves the board and its file.
            removeSquare(&s.whitePawns, {m.fromFile, m.fromRank});
            --s.whitePawnsOnFile[m.fromFile];
        } else {
            moveSquare(s.whitePawns, from, to);
            if (m.captured != Empty) {
                --s.whitePawnsOnFile[m.fromFile];
                ++s.whitePawnsOnFile[m.toFile];
            }
        }
        break;
    case BlackPawn:
        if (m.toRank == 0) {
            removeSquare(&s.blackPawns, {m.fromFile, m.fromRank});
            --s.blackPawnsOnFile[m.fromFile];
        } else {
            moveSquare(s.blackPawns, from, to);
            if (m.captured != Empty) {
                --s.blackPawnsOnFile[m.fromFile];
                ++s.blackPawnsOnFile[m.toFile];
            }
        }
        break;
    default: moveSquare(listOf(s, piece), from, to); break;
    }

    // 2. The captured piece, Empty included (it weighs 0). A captured pawn
    // leaves its list and count but stays counted on its file.
    const PieceCode captured = m.captured;
    s.balanceDelta = (std::int16_t)(s.balanceDelta - pieceValue(captured));
    s.totalDelta = (std::int16_t)(s.totalDelta - pieceMagnitude(captured));
    switch (captured) {
    case Empty:
    case WhiteKing:
    case BlackKing: break;
    case WhitePawn:
        removeSquare(&s.whitePawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank + 1 : m.toRank)});
        --s.whitePawnCount;
        break;
    case BlackPawn:
        removeSquare(&s.blackPawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank - 1 : m.toRank)});
        --s.blackPawnCount;
        break;
    default: removeSquare(&listOf(s, captured), {m.toFile, m.toRank}); break;
    }

    // 3. The promoted piece arrives on the destination.
    if (m.promotion != Empty) {
        s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(m.promotion) - pieceValue(piece));
        s.totalDelta = (std::int16_t)(s.totalDelta + pieceMagnitude(m.promotion) - 100);
        addSquare(&listOf(s, m.promotion), {m.toFile, m.toRank});
        if (isWhitePiece(m.promotion)) {
            --s.whitePawnCount;
            ++s.whitePromotions;
        } else {
            --s.blackPawnCount;
            ++s.blackPromotions;
        }
    }

    // 4. A home square loses its flag when its piece leaves or an enemy
    // arrives. Castling clears only the king's square: the rook's corner
    // keeps its flag.
    if (m.fromRank == 0) s.whiteHome[m.fromFile] = 0;
    if (m.toRank == 0 && isBlackPiece(piece)) s.whiteHome[m.toFile] = 0;
    if (m.fromRank == 7) s.blackHome[m.fromFile] = 0;
    if (m.toRank == 7 && isWhitePiece(piece)) s.blackHome[m.toFile] = 0;

    // 5. Only a two-file king move from the e-file counts as castling.
    if (piece == WhiteKing && s.whiteCastled == 0 && m.fromFile == 4 && (m.toFile == 2 || m.toFile == 6))
        s.whiteCastled = 1;
    if (piece == BlackKing && s.blackCastled == 0 && m.fromFile == 4 && (m.toFile == 2 || m.toFile == 6))
        s.blackCastled = 1;
}

void untrackMove(const Move& m) {
    EvalState& s = evalState;
    const PieceCode piece = m.piece;
    const PieceCode captured = m.captured;
    const Square from{m.fromFile, m.fromRank}, to{m.toFile, m.toRank};

    // 1. The promoted piece becomes the pawn again, still on the destination.
    if (m.promotion != Empty) {
        s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(piece) - pieceValue(m.promotion));
        s.totalDelta = (std::int16_t)(s.totalDelta + 100 - pieceMagnitude(m.promotion));
        removeSquare(&listOf(s, m.promotion), {m.toFile, m.toRank});
        if (isWhitePiece(m.promotion)) {
            addSquare(&s.whitePawns, {m.toFile, m.toRank});
            ++s.whitePawnCount;
            --s.whitePromotions;
        } else {
            addSquare(&s.blackPawns, {m.toFile, m.toRank});
            ++s.blackPawnCount;
            --s.blackPromotions;
        }
    }

    // 2. The moving piece goes back; a castling king takes its rook along.
    switch (piece) {
    case WhiteKing:
        s.whiteKing = from;
        if (m.fromFile == 4 && m.fromRank == 0 && m.toRank == 0) {
            if (m.toFile == 6)
                moveSquare(s.whiteRooks, {5, 0}, {7, 0});
            else if (m.toFile == 2)
                moveSquare(s.whiteRooks, {3, 0}, {0, 0});
        }
        break;
    case BlackKing:
        s.blackKing = from;
        if (m.fromFile == 4 && m.fromRank == 7 && m.toRank == 7) {
            if (m.toFile == 6)
                moveSquare(s.blackRooks, {5, 7}, {7, 7});
            else if (m.toFile == 2)
                moveSquare(s.blackRooks, {3, 7}, {0, 7});
        }
        break;
    case WhitePawn:
        moveSquare(s.whitePawns, to, from);
        if (captured != Empty || m.toRank == 7) ++s.whitePawnsOnFile[m.fromFile];
        if (captured != Empty && m.toRank != 7) --s.whitePawnsOnFile[m.toFile];
        break;
    case BlackPawn:
        moveSquare(s.blackPawns, to, from);
        if (captured != Empty || m.toRank == 0) ++s.blackPawnsOnFile[m.fromFile];
        if (captured != Empty && m.toRank != 0) --s.blackPawnsOnFile[m.toFile];
        break;
    default: moveSquare(listOf(s, piece), to, from); break;
    }

    // 3. The captured piece comes back; a pawn taken en passant beside the
    // destination.
    s.balanceDelta = (std::int16_t)(s.balanceDelta + pieceValue(captured));
    s.totalDelta = (std::int16_t)(s.totalDelta + pieceMagnitude(captured));
    switch (captured) {
    case Empty:
    case WhiteKing:
    case BlackKing: break;
    case WhitePawn:
        addSquare(&s.whitePawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank + 1 : m.toRank)});
        ++s.whitePawnCount;
        break;
    case BlackPawn:
        addSquare(&s.blackPawns, {m.toFile, (std::int16_t)(m.enPassant ? m.toRank - 1 : m.toRank)});
        ++s.blackPawnCount;
        break;
    default: addSquare(&listOf(s, captured), {m.toFile, m.toRank}); break;
    }

    // 4. Home flags are recomputed from the move, not restored: a square gets
    // 1 whenever its initial piece kind stands there again, even where the
    // flag was 0 before the move.
    if (m.fromRank == 0) s.whiteHome[m.fromFile] = piece == WhiteHomePiece[m.fromFile];
    if (m.toRank == 0) s.whiteHome[m.toFile] = captured == WhiteHomePiece[m.toFile];
    if (m.fromRank == 7) s.blackHome[m.fromFile] = piece == BlackHomePiece[m.fromFile];
    if (m.toRank == 7) s.blackHome[m.toFile] = captured == BlackHomePiece[m.toFile];

    // 5. Undoing the castling move makes the king uncastled again.
    if (piece == WhiteKing && s.whiteCastled == 1 && m.fromFile == 4 && (m.toFile == 2 || m.toFile == 6))
        s.whiteCastled = 0;
    if (piece == BlackKing && s.blackCastled == 1 && m.fromFile == 4 && (m.toFile == 2 || m.toFile == 6))
        s.blackCastled = 0;
}

void recordMobility(const Position& position, MoveList list) {
    recordMobilityIn(evalState, position, list);
}

bool evalStateMatches(const Position& position) {
    const EvalState& s = evalState;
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
