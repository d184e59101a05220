#include "rules/captureBoard.h"

#include "rules/squareSets.h"

namespace {

using namespace squareSets;

constexpr std::uint64_t bitOf(int square) {
    return std::uint64_t{1} << square;
}

constexpr std::uint64_t rankSet(int r) {
    return 0x0101010101010101ull << r;
}
constexpr std::uint64_t FileA = 0xFFull, FileH = 0xFFull << 56;

// The code on a square that holds a piece of the side whose king is low.
PieceCode codeAt(const CaptureBoard& b, int square, PieceCode low) {
    const std::uint64_t bit = bitOf(square);
    if (b.pieces[low + 5] & bit) return (PieceCode)(low + 5);
    if (b.pieces[low + 4] & bit) return (PieceCode)(low + 4);
    if (b.pieces[low + 3] & bit) return (PieceCode)(low + 3);
    if (b.pieces[low + 2] & bit) return (PieceCode)(low + 2);
    if (b.pieces[low + 1] & bit) return (PieceCode)(low + 1);
    return low;
}

// For a king step or a knight jump from one square to another, its place in
// the generator's order of that piece's steps (a pair is never both).
struct StepOrder {
    std::int8_t index[64][64];
};
constexpr StepOrder buildStepOrder() {
    StepOrder t{};
    for (int s = 0; s < 64; ++s) {
        for (int i = 0; i < Steps.kingCount[s]; ++i) t.index[s][Steps.king[s][i]] = (std::int8_t)i;
        for (int i = 0; i < Steps.knightCount[s]; ++i) t.index[s][Steps.knight[s][i]] = (std::int8_t)i;
    }
    return t;
}
constexpr StepOrder StepIndex = buildStepOrder();

// The moves one generation writes, each with its place in production order:
// the origin square, then the move's place among the piece's own (its ray,
// step or jump; for a pawn the step, the capture towards file - 1, then
// towards file + 1, each with its four promotions from the queen).
struct Output {
    Move* moves;
    std::uint16_t* keys;
    int count, capacity;
    const std::int8_t (*groups)[16];
    void add(PieceCode piece, int from, int to, PieceCode captured, PieceCode promotion, int sub,
             std::int16_t enPassant = 0) {
        if (count < capacity) {
            setMove(moves[count], piece, from, to, captured, promotion, enPassant);
            // The caller's group first, then the list's order (production
            // reversed).
            keys[count] = (std::uint16_t)(groups[captured][promotion] << 10 | (1023 - (from << 4 | sub)));
        }
        ++count;
    }
};

template <bool White> struct CaptureRun {
    static constexpr PieceCode own = White ? WhiteKing : BlackKing;
    static constexpr PieceCode enemy = White ? BlackKing : WhiteKing;
    const CaptureBoard& b;
    std::uint64_t enemies, occupied;
    Output out;
    int enPassantFile; // -1: no en passant capture

    // Each piece of a set along rays From..To (a slider's own order is its
    // ray order): the first piece of a ray, when it is an enemy.
    template <int D> void ray(PieceCode piece, int from) {
        // No enemy anywhere along the ray: nothing to find.
        const std::uint64_t hit = Steps.rayMask[from][D] & occupied;
        if (!(hit & enemies)) return;
        const int to = nearest(hit, D);
        if (enemies >> to & 1) out.add(piece, from, to, codeAt(b, to, enemy), Empty, D);
    }

    // The steps of a king or jumps of a knight onto enemies.
    void steps(PieceCode piece, int from, std::uint64_t mask) {
        for (std::uint64_t t = mask & enemies; t; t &= t - 1) {
            const int to = __builtin_ctzll(t);
            out.add(piece, from, to, codeAt(b, to, enemy), Empty, StepIndex.index[from][to]);
        }
    }

    // The captures of the pawns in set towards one side: to = from + shift.
    void pawnCaptures(std::uint64_t targets, int shift, int sub) {
        for (; targets; targets &= targets - 1) {
            const int to = __builtin_ctzll(targets);
            out.add((PieceCode)(own + 5), to - shift, to, codeAt(b, to, enemy), Empty, sub);
        }
    }

    void promotions(int from, int to, PieceCode captured, int sub) {
        for (int k = 0; k < 4; ++k)
            out.add((PieceCode)(own + 5), from, to, captured, (PieceCode)(own + 1 + k), sub + k);
    }

    void run() {
        const std::uint64_t ownSet = White ? b.white : b.black;
        enemies = White ? b.black : b.white;
        occupied = ownSet | enemies;
        // Pawns: a capture towards file - 1 lands 7 squares lower for white
        // (file - 1, rank + 1) and 9 lower for black; towards file + 1, 9 or
        // 7 higher. Pawns on the first and last rank move not at all; those
        // on the rank before the last promote.
        const std::uint64_t pawns = b.pieces[own + 5] & ~(rankSet(0) | rankSet(7));
        const std::uint64_t last = rankSet(White ? 6 : 1);
        const std::uint64_t plain = pawns & ~last;
        constexpr int towardsA = White ? -7 : -9, towardsH = White ? 9 : 7;
        pawnCaptures(((plain & ~FileA) >> -towardsA) & enemies, towardsA, 1);
        pawnCaptures(((plain & ~FileH) << towardsH) & enemies, towardsH, 2);
        // En passant from the fifth rank onto the file given, after the
        // pawn's other moves: towards file - 1, then towards file + 1.
        if (enPassantFile >= 0) {
            const std::uint64_t fifth = plain & rankSet(White ? 4 : 3);
            const PieceCode theirPawn = (PieceCode)(enemy + 5);
            for (int side = 0; side < 2; ++side) {
                const int f = side == 0 ? enPassantFile + 1 : enPassantFile - 1; // the pawn's own file
                if (f < 0 || f > 7) continue;
                const int from = f * 8 + (White ? 4 : 3);
                if (!(fifth >> from & 1)) continue;
                const int to = enPassantFile * 8 + (White ? 5 : 2);
                out.add((PieceCode)(own + 5), from, to, theirPawn, Empty, side == 0 ? 3 : 4, 1);
            }
        }
        for (std::uint64_t set = pawns & last; set; set &= set - 1) {
            const int s = __builtin_ctzll(set), f = s >> 3, ahead = s + (White ? 1 : -1);
            if (!(occupied >> ahead & 1)) promotions(s, ahead, Empty, 0);
            if (f >= 1 && (enemies >> (ahead - 8) & 1))
                promotions(s, ahead - 8, codeAt(b, ahead - 8, enemy), 4);
            if (f <= 6 && (enemies >> (ahead + 8) & 1))
                promotions(s, ahead + 8, codeAt(b, ahead + 8, enemy), 8);
        }
        for (std::uint64_t set = b.pieces[own + 4]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            steps((PieceCode)(own + 4), s, Steps.knightMask[s]);
        }
        for (std::uint64_t set = b.pieces[own + 3]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            if (!(Steps.lineMask[s][1] & enemies)) continue;
            constexpr PieceCode p = own + 3;
            ray<4>(p, s), ray<5>(p, s), ray<6>(p, s), ray<7>(p, s);
        }
        for (std::uint64_t set = b.pieces[own + 2]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            if (!(Steps.lineMask[s][0] & enemies)) continue;
            constexpr PieceCode p = own + 2;
            ray<0>(p, s), ray<1>(p, s), ray<2>(p, s), ray<3>(p, s);
        }
        for (std::uint64_t set = b.pieces[own + 1]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            if (!((Steps.lineMask[s][0] | Steps.lineMask[s][1]) & enemies)) continue;
            constexpr PieceCode p = own + 1;
            ray<0>(p, s), ray<1>(p, s), ray<2>(p, s), ray<3>(p, s);
            ray<4>(p, s), ray<5>(p, s), ray<6>(p, s), ray<7>(p, s);
        }
        for (std::uint64_t set = b.pieces[own]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            steps(own, s, Steps.kingMask[s]);
        }
    }
};

} // namespace

CaptureBoard captureBoardOf(const Position& position) {
    CaptureBoard b{};
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            if (position.squares[f][r] != Empty) placePiece(b, position.squares[f][r], f, r);
    b.whiteToMove = position.whiteToMove != 0 ? 1 : 0;
    return b;
}

int boardCaptures(const CaptureBoard& board, const std::int8_t (&groups)[16][16], Move* moves,
                  std::uint16_t* keys, int capacity, int enPassantFile) {
    int count;
    if (board.whiteToMove) {
        CaptureRun<true> run{board, 0, 0, {moves, keys, 0, capacity, groups}, enPassantFile};
        run.run();
        count = run.out.count;
    } else {
        CaptureRun<false> run{board, 0, 0, {moves, keys, 0, capacity, groups}, enPassantFile};
        run.run();
        count = run.out.count;
    }
    return count <= capacity ? count : -1;
}

void takeNextCapture(Move* moves, std::uint16_t* keys, int count, int next) {
    int least = next;
    for (int i = next + 1; i < count; ++i)
        if (keys[i] < keys[least]) least = i;
    if (least == next) return;
    const Move m = moves[next];
    moves[next] = moves[least];
    moves[least] = m;
    const std::uint16_t k = keys[next];
    keys[next] = keys[least];
    keys[least] = k;
}

void sortCaptures(Move* moves, std::uint16_t* keys, int count) {
    for (int k = 0; k + 1 < count; ++k) takeNextCapture(moves, keys, count, k);
}

namespace {

// canCapture on the board for the side white (true) or black.
template <bool White> bool canCaptureOn(const CaptureBoard& b, bool pawnsCount, int enPassantFile) {
    constexpr PieceCode own = White ? WhiteKing : BlackKing;
    constexpr PieceCode enemy = White ? BlackKing : WhiteKing;
    const std::uint64_t ownSet = White ? b.white : b.black;
    const std::uint64_t theirs = White ? b.black : b.white;
    const std::uint64_t occupied = ownSet | theirs;
    const std::uint64_t targets = pawnsCount ? theirs : theirs & ~b.pieces[enemy + 5];
    // Pawns take diagonally forwards from every rank but the first and the
    // last; en passant counts whatever stands beside the destination.
    const std::uint64_t pawns = b.pieces[own + 5] & ~(rankSet(0) | rankSet(7));
    const std::uint64_t left = White ? (pawns & ~FileA) >> 7 : (pawns & ~FileA) >> 9;
    const std::uint64_t right = White ? (pawns & ~FileH) << 9 : (pawns & ~FileH) << 7;
    if ((left | right) & targets) return true;
    if (pawnsCount && enPassantFile >= 0) {
        const std::uint64_t fifth = pawns & rankSet(White ? 4 : 3);
        if ((enPassantFile >= 1 && (fifth >> ((enPassantFile - 1) * 8 + (White ? 4 : 3)) & 1)) ||
            (enPassantFile <= 6 && (fifth >> ((enPassantFile + 1) * 8 + (White ? 4 : 3)) & 1)))
            return true;
    }
    for (std::uint64_t set = b.pieces[own + 4]; set; set &= set - 1)
        if (Steps.knightMask[__builtin_ctzll(set)] & targets) return true;
    for (std::uint64_t set = b.pieces[own]; set; set &= set - 1)
        if (Steps.kingMask[__builtin_ctzll(set)] & targets) return true;
    auto hits = [&](int to) { return to >= 0 && (targets >> to & 1); };
    auto lines = [&](int s) {
        return hits(firstAlong<0>(s, occupied)) || hits(firstAlong<1>(s, occupied)) ||
               hits(firstAlong<2>(s, occupied)) || hits(firstAlong<3>(s, occupied));
    };
    auto diagonals = [&](int s) {
        return hits(firstAlong<4>(s, occupied)) || hits(firstAlong<5>(s, occupied)) ||
               hits(firstAlong<6>(s, occupied)) || hits(firstAlong<7>(s, occupied));
    };
    for (std::uint64_t set = b.pieces[own + 2] | b.pieces[own + 1]; set; set &= set - 1) {
        const int s = __builtin_ctzll(set);
        if ((Steps.lineMask[s][0] & targets) && lines(s)) return true;
    }
    for (std::uint64_t set = b.pieces[own + 3] | b.pieces[own + 1]; set; set &= set - 1) {
        const int s = __builtin_ctzll(set);
        if ((Steps.lineMask[s][1] & targets) && diagonals(s)) return true;
    }
    return false;
}

} // namespace

bool boardCanCapture(const CaptureBoard& board, bool white, bool pawnsCount, int enPassantFile) {
    return white ? canCaptureOn<true>(board, pawnsCount, enPassantFile)
                 : canCaptureOn<false>(board, pawnsCount, enPassantFile);
}
