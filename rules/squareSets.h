// Sets of squares for the move generator and the legality tests (rules/
// only): bit file * 8 + rank of a 64-bit word, the storage order of
// Position::squares, so walking the set bits upwards visits a1, a2, .. h8.
#pragma once

#include "rules/position.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace squareSets {

constexpr int indexOf(int f, int r) {
    return f * 8 + r;
}

constexpr bool onBoard(int f, int r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8;
}

// Ray directions, in the generator's order: the lines rank up, file up, rank
// down, file down (0..3), then the diagonals (+1, +1), (+1, -1), (-1, -1),
// (-1, +1) (4..7). A queen runs all eight.
constexpr int RaySteps[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
// The king's neighbours and the knight's jumps, each in the generator's order.
constexpr int KingSteps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
constexpr int KnightJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

// Rays 0, 1, 4 and 5 run towards higher square numbers, the others towards lower.
constexpr bool runsUp(int d) {
    return d == 0 || d == 1 || d == 4 || d == 5;
}

// For every square, the squares each piece reaches from it, from the nearest
// outwards and with the squares off the board left out, so that a walk tests
// no edge; and the same as sets.
struct StepTables {
    std::int8_t ray[64][8][7];
    std::int8_t rayLength[64][8];
    std::int8_t king[64][8];
    std::int8_t kingCount[64];
    std::int8_t knight[64][8];
    std::int8_t knightCount[64];
    std::uint64_t rayMask[64][8];
    std::uint64_t lineMask[64][2]; // the four lines, the four diagonals
    std::uint64_t kingMask[64];
    std::uint64_t knightMask[64];
};

constexpr StepTables buildStepTables() {
    StepTables t{};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const int s = indexOf(f, r);
            for (int d = 0; d < 8; ++d) {
                int n = 0;
                for (int tf = f + RaySteps[d][0], tr = r + RaySteps[d][1]; onBoard(tf, tr);
                     tf += RaySteps[d][0], tr += RaySteps[d][1]) {
                    t.ray[s][d][n++] = (std::int8_t)indexOf(tf, tr);
                    t.rayMask[s][d] |= std::uint64_t{1} << indexOf(tf, tr);
                    t.lineMask[s][d / 4] |= std::uint64_t{1} << indexOf(tf, tr);
                }
                t.rayLength[s][d] = (std::int8_t)n;
                const int kf = f + KingSteps[d][0], kr = r + KingSteps[d][1];
                if (onBoard(kf, kr)) {
                    t.king[s][t.kingCount[s]++] = (std::int8_t)indexOf(kf, kr);
                    t.kingMask[s] |= std::uint64_t{1} << indexOf(kf, kr);
                }
                const int nf = f + KnightJumps[d][0], nr = r + KnightJumps[d][1];
                if (onBoard(nf, nr)) {
                    t.knight[s][t.knightCount[s]++] = (std::int8_t)indexOf(nf, nr);
                    t.knightMask[s] |= std::uint64_t{1} << indexOf(nf, nr);
                }
            }
        }
    }
    return t;
}

constexpr StepTables Steps = buildStepTables();

// A move's fields from squares in storage order; its links are left alone.
inline void setMove(Move& m, PieceCode piece, int from, int to, PieceCode captured, PieceCode promotion,
                    std::int16_t enPassant) {
    m.piece = piece;
    m.fromFile = (std::int16_t)(from >> 3);
    m.fromRank = (std::int16_t)(from & 7);
    m.toFile = (std::int16_t)(to >> 3);
    m.toRank = (std::int16_t)(to & 7);
    m.captured = captured;
    m.promotion = promotion;
    m.enPassant = enPassant;
}

// The square of a non-empty set nearest to the start of ray d.
inline int nearest(std::uint64_t set, int d) {
    return runsUp(d) ? __builtin_ctzll(set) : 63 - __builtin_clzll(set);
}

// The first square of ray d from `from` that is in occupied, or -1.
template <int D> int firstAlong(int from, std::uint64_t occupied) {
    const std::uint64_t hit = Steps.rayMask[from][D] & occupied;
    return hit ? nearest(hit, D) : -1;
}

// Two files of the board, sixteen squares in storage order, one byte each
// (every piece code fits a byte). Each test gives a 16-bit mask of squares.
struct FilePair {
#if defined(__SSE2__)
    __m128i codes;
    static __m128i all(PieceCode c) {
        return _mm_set1_epi8((char)c);
    }
    static unsigned bits(__m128i v) {
        return (unsigned)_mm_movemask_epi8(v);
    }
    unsigned is(PieceCode c) const {
        return bits(_mm_cmpeq_epi8(codes, all(c)));
    }
    unsigned isEither(PieceCode a, PieceCode b) const {
        return bits(_mm_or_si128(_mm_cmpeq_epi8(codes, all(a)), _mm_cmpeq_epi8(codes, all(b))));
    }
    // Codes low..low+5: the six pieces of one side.
    unsigned isSide(PieceCode low) const {
        return bits(_mm_and_si128(_mm_cmpgt_epi8(codes, all(low - 1)), _mm_cmplt_epi8(codes, all(low + 6))));
    }
    unsigned isOccupied() const {
        return bits(_mm_cmpeq_epi8(codes, _mm_setzero_si128())) ^ 0xFFFFu;
    }
#else
    PieceCode codes[16];
    template <class Test> unsigned where(Test test) const {
        unsigned m = 0;
        for (int i = 0; i < 16; ++i) m |= (unsigned)test(codes[i]) << i;
        return m;
    }
    unsigned is(PieceCode c) const {
        return where([c](PieceCode x) { return x == c; });
    }
    unsigned isEither(PieceCode a, PieceCode b) const {
        return where([a, b](PieceCode x) { return x == a || x == b; });
    }
    unsigned isSide(PieceCode low) const {
        return where([low](PieceCode x) { return x >= low && x <= low + 5; });
    }
    unsigned isOccupied() const {
        return where([](PieceCode x) { return x != Empty; });
    }
#endif
};

// Hands each pair of files to scan(pair, shift), with shift the set bit of
// the pair's first square: the board in four rounds.
template <class Scan> inline void scanBoard(const Position& p, Scan scan) {
    for (int f = 0; f < 8; f += 2) {
        FilePair pair;
#if defined(__SSE2__)
        pair.codes = _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f])),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f + 1])));
#else
        for (int i = 0; i < 16; ++i) pair.codes[i] = p.squares[f + i / 8][i % 8];
#endif
        scan(pair, f * 8);
    }
}

// The squares holding code.
inline std::uint64_t squaresOf(const Position& p, PieceCode code) {
    std::uint64_t set = 0;
    scanBoard(p, [&](const FilePair& pair, int shift) { set |= (std::uint64_t)pair.is(code) << shift; });
    return set;
}

} // namespace squareSets
