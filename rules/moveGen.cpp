#include "rules/moveGen.h"

#include "rules/legality.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Square index file * 8 + rank, the storage order of Position::squares.
constexpr int indexOf(int f, int r) {
    return f * 8 + r;
}

constexpr bool onBoard(int f, int r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8;
}

// Directions in the generator's order: the rook's rank up, file up, rank
// down, file down, then the bishop's (+1, +1), (+1, -1), (-1, -1), (-1, +1).
// A queen runs all eight.
constexpr int RaySteps[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
// The king's neighbours and the knight's jumps, each in its production order.
constexpr int KingSteps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
constexpr int KnightJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

// For every square, the squares each piece can reach from it in production
// order, with the squares off the board left out, so that the walks test no
// edge.
struct StepTables {
    std::int8_t ray[64][8][7];
    std::int8_t rayLength[64][8];
    std::int8_t king[64][8];
    std::int8_t kingCount[64];
    std::int8_t knight[64][8];
    std::int8_t knightCount[64];
};

constexpr StepTables buildStepTables() {
    StepTables t{};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const int s = indexOf(f, r);
            for (int d = 0; d < 8; ++d) {
                int n = 0;
                for (int tf = f + RaySteps[d][0], tr = r + RaySteps[d][1]; onBoard(tf, tr);
                     tf += RaySteps[d][0], tr += RaySteps[d][1])
                    t.ray[s][d][n++] = (std::int8_t)indexOf(tf, tr);
                t.rayLength[s][d] = (std::int8_t)n;
                const int kf = f + KingSteps[d][0], kr = r + KingSteps[d][1];
                if (onBoard(kf, kr)) t.king[s][t.kingCount[s]++] = (std::int8_t)indexOf(kf, kr);
                const int nf = f + KnightJumps[d][0], nr = r + KnightJumps[d][1];
                if (onBoard(nf, nr)) t.knight[s][t.knightCount[s]++] = (std::int8_t)indexOf(nf, nr);
            }
        }
    }
    return t;
}

constexpr StepTables Steps = buildStepTables();

// The squares holding a code in lowest..lowest+5, as bits file * 8 + rank:
// walking the set bits upwards is the storage order a1, a2, .. h8.
std::uint64_t squaresOfSide(const Position& p, PieceCode lowest) {
#if defined(__SSE2__)
    // A file is eight words; two files pack into the sixteen bytes of one mask.
    const __m128i below = _mm_set1_epi16((short)(lowest - 1));
    const __m128i above = _mm_set1_epi16((short)(lowest + 6));
    auto fileMask = [&](int f) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f]));
        return _mm_and_si128(_mm_cmpgt_epi16(v, below), _mm_cmplt_epi16(v, above));
    };
    std::uint64_t set = 0;
    for (int f = 0; f < 8; f += 2) {
        const unsigned pair = (unsigned)_mm_movemask_epi8(_mm_packs_epi16(fileMask(f), fileMask(f + 1)));
        set |= (std::uint64_t)pair << (f * 8);
    }
    return set;
#else
    std::uint64_t set = 0;
    const PieceCode* board = &p.squares[0][0];
    for (int s = 0; s < 64; ++s)
        if (board[s] >= lowest && board[s] <= lowest + 5) set |= std::uint64_t{1} << s;
    return set;
#endif
}

// The state of one generation run.
struct GenContext {
    PieceCode ownLow, enemyLow; // own codes are ownLow..ownLow+5, enemy enemyLow..enemyLow+5
    bool capturesOnly;
    MoveList listHead;
    const Position* position;
    const PieceCode* board; // the squares in storage order

    bool isOwn(PieceCode c) const { return (unsigned)(c - ownLow) < 6u; }
    bool isEnemy(PieceCode c) const { return (unsigned)(c - enemyLow) < 6u; }

    // A new move in front of the list.
    Move* push(PieceCode piece, int from, int to, PieceCode captured) {
        Move* m = acquireMove();
        m->piece = piece;
        m->fromFile = (std::int16_t)(from >> 3);
        m->fromRank = (std::int16_t)(from & 7);
        m->toFile = (std::int16_t)(to >> 3);
        m->toRank = (std::int16_t)(to & 7);
        m->captured = captured;
        m->promotion = 0;
        m->enPassant = 0;
        m->prev = nullptr;
        m->next = listHead;
        if (listHead) listHead->prev = m;
        listHead = m;
        return m;
    }

    // A king or knight step onto target: an enemy is always taken, an empty
    // square only when quiet moves are asked for.
    void step(PieceCode piece, int from, int to) {
        const PieceCode target = board[to];
        if (target == Empty) {
            if (!capturesOnly) push(piece, from, to, Empty);
        } else if (isEnemy(target)) {
            push(piece, from, to, target);
        }
    }

    // From the nearest square outwards: every empty square, then an enemy
    // piece, and nothing from an own piece on. A captures-only run keeps the
    // enemy alone.
    void ray(PieceCode piece, int from, int d) {
        const std::int8_t* squares = Steps.ray[from][d];
        const int n = Steps.rayLength[from][d];
        for (int i = 0; i < n; ++i) {
            const int to = squares[i];
            const PieceCode target = board[to];
            if (target == Empty) {
                if (!capturesOnly) push(piece, from, to, Empty);
                continue;
            }
            if (isEnemy(target)) push(piece, from, to, target);
            return;
        }
    }

    void king(int from);
    void knight(int from) {
        const PieceCode n = (PieceCode)(ownLow + 4);
        for (int i = 0; i < Steps.knightCount[from]; ++i) step(n, from, Steps.knight[from][i]);
    }
    void pawn(int from);
    void promotions(int from, int to);
};

// A copy of the position with the king moved from (4, h) to (file, h) is not attacked.
bool passageSafe(const Position& position, int h, int file, PieceCode kingCode) {
    Position copy = position;
    copy.squares[4][h] = Empty;
    copy.squares[file][h] = kingCode;
    return kingAttacked(copy) == 0;
}

void GenContext::king(int from) {
    const PieceCode k = ownLow;
    for (int i = 0; i < Steps.kingCount[from]; ++i) step(k, from, Steps.king[from][i]);
    // Castling is never a capture. It trusts the rights: it looks neither for
    // the king on e1/e8 nor for the rook in the corner, and leaves the
    // destination to the legality filter.
    if (capturesOnly) return;
    const Position& p = *position;
    const bool white = p.whiteToMove != 0;
    const int h = white ? 0 : 7;
    const std::int16_t kingside = white ? p.whiteCastleKingside : p.blackCastleKingside;
    const std::int16_t queenside = white ? p.whiteCastleQueenside : p.blackCastleQueenside;
    if (kingside && p.squares[5][h] == Empty && p.squares[6][h] == Empty && kingAttacked(p) == 0 &&
        passageSafe(p, h, 5, k))
        push(k, from, indexOf(6, h), Empty);
    if (queenside && p.squares[3][h] == Empty && p.squares[2][h] == Empty && p.squares[1][h] == Empty &&
        kingAttacked(p) == 0 && passageSafe(p, h, 3, k))
        push(k, from, indexOf(2, h), Empty);
}

void GenContext::promotions(int from, int to) {
    const PieceCode target = board[to];
    for (PieceCode promo = (PieceCode)(ownLow + 1); promo <= ownLow + 4; ++promo)
        push((PieceCode)(ownLow + 5), from, to, target)->promotion = promo;
}

void GenContext::pawn(int from) {
    const PieceCode pawn = (PieceCode)(ownLow + 5);
    const bool white = pawn == WhitePawn;
    const int f = from >> 3, r = from & 7;
    const int rel = white ? r : 7 - r; // rank seen from the pawn's own side
    if (rel == 0 || rel == 7) return;
    // One rank forward is one square up or down in storage order; a file to
    // either side is eight squares.
    const int d = white ? 1 : -1;
    const int ahead = from + d;

    if (rel == 6) {
        if (board[ahead] == Empty) promotions(from, ahead);
        if (f >= 1 && isEnemy(board[ahead - 8])) promotions(from, ahead - 8);
        if (f <= 6 && isEnemy(board[ahead + 8])) promotions(from, ahead + 8);
        return;
    }

    // Quiet pawn moves never reach the last rank from here, so a
    // captures-only run drops every one of them.
    if (!capturesOnly && board[ahead] == Empty) push(pawn, from, ahead, Empty);
    if (f >= 1 && isEnemy(board[ahead - 8])) push(pawn, from, ahead - 8, board[ahead - 8]);
    if (f <= 6 && isEnemy(board[ahead + 8])) push(pawn, from, ahead + 8, board[ahead + 8]);
    if (capturesOnly) return;

    if (rel == 1) {
        if (board[ahead] == Empty && board[ahead + d] == Empty) push(pawn, from, ahead + d, Empty);
    } else if (rel == 4 && position->enPassantFlag != 0) {
        // The destination is empty, so a captures-only run has none of these.
        const PieceCode theirPawn = white ? BlackPawn : WhitePawn;
        const int ep = position->enPassantFile;
        if (f >= 1 && ep == f - 1) push(pawn, from, ahead - 8, theirPawn)->enPassant = 1;
        if (f <= 6 && ep == f + 1) push(pawn, from, ahead + 8, theirPawn)->enPassant = 1;
    }
}

MoveList generate(const Position& position, bool capturesOnly) {
    GenContext g;
    const bool white = position.whiteToMove != 0;
    g.ownLow = white ? WhiteKing : BlackKing;
    g.enemyLow = white ? BlackKing : WhiteKing;
    g.capturesOnly = capturesOnly;
    g.listHead = nullptr;
    g.position = &position;
    g.board = &position.squares[0][0];

    // The own pieces in storage order, a1, a2, .. a8, b1, .. h8.
    for (std::uint64_t own = squaresOfSide(position, g.ownLow); own; own &= own - 1) {
        const int s = __builtin_ctzll(own);
        const PieceCode c = g.board[s];
        switch (c - g.ownLow) {
        case 0: g.king(s); break;
        case 1:
            for (int d = 0; d < 8; ++d) g.ray(c, s, d);
            break;
        case 2:
            for (int d = 0; d < 4; ++d) g.ray(c, s, d);
            break;
        case 3:
            for (int d = 4; d < 8; ++d) g.ray(c, s, d);
            break;
        case 4: g.knight(s); break;
        default: g.pawn(s); break;
        }
    }
    return g.listHead;
}

} // namespace

MoveList generateMoves(const Position& position) {
    return generate(position, false);
}

MoveList generateCaptures(const Position& position) {
    return generate(position, true);
}
