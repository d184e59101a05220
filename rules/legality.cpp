#include "rules/legality.h"

#include "rules/moveGen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Square index file * 8 + rank, the storage order of Position::squares.
constexpr int indexOf(int f, int r) {
    return f * 8 + r;
}

// For every square, the squares along each direction from the nearest
// outwards, and the knight and king neighbours: the attack test walks these
// instead of testing the board's edge at every step.
struct AttackTables {
    // Directions: 0..3 lines (rank up, rank down, file up, file down),
    // 4..7 diagonals (+1,+1) (+1,-1) (-1,+1) (-1,-1).
    signed char ray[64][8][8];
    signed char rayLength[64][8];
    signed char knight[64][8];
    signed char knightCount[64];
    signed char neighbour[64][8];
    signed char neighbourCount[64];
    std::uint64_t rayMask[64][8]; // the squares of ray[s][d] as bits
    std::uint64_t knightMask[64], neighbourMask[64];
};

constexpr int Steps[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

constexpr bool onBoard(int f, int r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8;
}

constexpr AttackTables buildAttackTables() {
    AttackTables t{};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const int s = indexOf(f, r);
            for (int d = 0; d < 8; ++d) {
                int n = 0;
                for (int tf = f + Steps[d][0], tr = r + Steps[d][1]; onBoard(tf, tr);
                     tf += Steps[d][0], tr += Steps[d][1]) {
                    t.rayMask[s][d] |= std::uint64_t{1} << indexOf(tf, tr);
                    t.ray[s][d][n++] = (signed char)indexOf(tf, tr);
                }
                t.rayLength[s][d] = (signed char)n;
                const int nf = f + Steps[d][0], nr = r + Steps[d][1];
                if (onBoard(nf, nr)) {
                    t.neighbour[s][t.neighbourCount[s]++] = (signed char)indexOf(nf, nr);
                    t.neighbourMask[s] |= std::uint64_t{1} << indexOf(nf, nr);
                }
                const int jf = f + Jumps[d][0], jr = r + Jumps[d][1];
                if (onBoard(jf, jr)) {
                    t.knight[s][t.knightCount[s]++] = (signed char)indexOf(jf, jr);
                    t.knightMask[s] |= std::uint64_t{1} << indexOf(jf, jr);
                }
            }
        }
    }
    return t;
}

constexpr AttackTables Tables = buildAttackTables();

// The first square holding code in rank-major order (rank 0..7 outer, file
// 0..7 inner), or (-1, -1). Each file is eight consecutive words, so the scan
// compares a whole file at once and picks the lowest rank, then file.
Square firstOf(const Position& p, PieceCode code) {
#if defined(__SSE2__)
    // Bit 2r of a file's mask is set when rank r holds code.
    const __m128i wanted = _mm_set1_epi16(code);
    unsigned masks[8];
    unsigned any = 0;
    for (int f = 0; f < 8; ++f) {
        const __m128i file = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f]));
        masks[f] = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi16(file, wanted)) & 0x5555u;
        any |= masks[f];
    }
    if (!any) return {-1, -1};
    const int bit = __builtin_ctz(any);
    for (std::int16_t f = 0; f < 8; ++f)
        if (masks[f] >> bit & 1) return {f, (std::int16_t)(bit / 2)};
    return {-1, -1};
#else
    for (std::int16_t r = 0; r < 8; ++r)
        for (std::int16_t f = 0; f < 8; ++f)
            if (p.squares[f][r] == code) return {f, r};
    return {-1, -1};
#endif
}

// The attack test for a king of the side to move standing on the square; the
// square vacated (a square index, or -1) is read as empty, so that a king
// step can be tested on the board before it.
bool attackedAt(const Position& p, Square king, int vacated = -1) {
    const int f = king.file, r = king.rank;
    const bool white = p.whiteToMove != 0;
    const PieceCode theirKing = white ? BlackKing : WhiteKing;
    const PieceCode queen = theirKing + 1, rook = theirKing + 2, bishop = theirKing + 3,
                    knight = theirKing + 4, pawn = theirKing + 5;
    const PieceCode* board = &p.squares[0][0];
    const int s = indexOf(f, r);

    // 2. Lines (queen or rook), then 3. diagonals (queen or bishop): the
    // first piece along each direction.
    for (int d = 0; d < 8; ++d) {
        const signed char* ray = Tables.ray[s][d];
        const int n = Tables.rayLength[s][d];
        const PieceCode slider = d < 4 ? rook : bishop;
        for (int i = 0; i < n; ++i) {
            const PieceCode c = board[ray[i]];
            if (c == Empty || ray[i] == vacated) continue;
            if (c == queen || c == slider) return true;
            break;
        }
    }
    // 4. Pawns attack towards the king's side; none can stand beyond the
    // king's second-last rank.
    const int dr = white ? 1 : -1;
    if (white ? r < 6 : r > 1) {
        if (f >= 1 && p.squares[f - 1][r + dr] == pawn) return true;
        if (f <= 6 && p.squares[f + 1][r + dr] == pawn) return true;
    }
    // 5. Knights.
    for (int i = 0; i < Tables.knightCount[s]; ++i)
        if (board[Tables.knight[s][i]] == knight) return true;
    // 6. The other king next to it. Only the first of its kings in scan order
    // counts, so a neighbour is confirmed against that one.
    for (int i = 0; i < Tables.neighbourCount[s]; ++i) {
        if (board[Tables.neighbour[s][i]] == theirKing) {
            const Square o = firstOf(p, theirKing);
            const int df = o.file - f, dk = o.rank - r;
            return df >= -1 && df <= 1 && dk >= -1 && dk <= 1;
        }
    }
    return false;
}

BoardSets boardSets(const Position& p, PieceCode king, PieceCode theirQueen, PieceCode theirRook,
                    PieceCode theirBishop) {
    BoardSets b{0, 0, 0, 0, 0, 0, 0, 0};
#if defined(__SSE2__)
    // Two files of words pack into sixteen bytes (every piece code fits a byte).
    const __m128i zero = _mm_setzero_si128();
    const __m128i ownBelow = _mm_set1_epi8((char)(king - 1)), ownAbove = _mm_set1_epi8((char)(king + 6));
    const __m128i kings = _mm_set1_epi8((char)king), queens = _mm_set1_epi8((char)theirQueen);
    const __m128i rooks = _mm_set1_epi8((char)theirRook), bishops = _mm_set1_epi8((char)theirBishop);
    const __m128i knights = _mm_set1_epi8((char)(theirQueen + 3)),
                  pawns = _mm_set1_epi8((char)(theirQueen + 4));
    const __m128i theirKings = _mm_set1_epi8((char)(theirQueen - 1));
    for (int f = 0; f < 8; f += 2) {
        const __m128i codes =
            _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f])),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f + 1])));
        const __m128i queen = _mm_cmpeq_epi8(codes, queens);
        auto bits = [f](__m128i v) { return (std::uint64_t)(unsigned)_mm_movemask_epi8(v) << (f * 8); };
        b.occupied |= bits(_mm_xor_si128(_mm_cmpeq_epi8(codes, zero), _mm_set1_epi8(-1)));
        b.own |= bits(_mm_and_si128(_mm_cmpgt_epi8(codes, ownBelow), _mm_cmplt_epi8(codes, ownAbove)));
        b.ownKings |= bits(_mm_cmpeq_epi8(codes, kings));
        b.lines |= bits(_mm_or_si128(queen, _mm_cmpeq_epi8(codes, rooks)));
        b.diagonals |= bits(_mm_or_si128(queen, _mm_cmpeq_epi8(codes, bishops)));
        b.knights |= bits(_mm_cmpeq_epi8(codes, knights));
        b.pawns |= bits(_mm_cmpeq_epi8(codes, pawns));
        b.kings |= bits(_mm_cmpeq_epi8(codes, theirKings));
    }
#else
    const PieceCode* board = &p.squares[0][0];
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board[s];
        const std::uint64_t bit = std::uint64_t{1} << s;
        if (c != Empty) b.occupied |= bit;
        if (c >= king && c <= king + 5) b.own |= bit;
        if (c == king) b.ownKings |= bit;
        if (c == theirQueen || c == theirRook) b.lines |= bit;
        if (c == theirQueen || c == theirBishop) b.diagonals |= bit;
        if (c == theirQueen + 3) b.knights |= bit;
        if (c == theirQueen + 4) b.pawns |= bit;
        if (c == theirQueen - 1) b.kings |= bit;
    }
#endif
    return b;
}

// The square of set nearest to the start of ray d: rays 0, 2, 4 and 5 run
// towards higher square numbers, the others towards lower.
int nearest(std::uint64_t set, int d) {
    return d == 0 || d == 2 || d == 4 || d == 5 ? __builtin_ctzll(set) : 63 - __builtin_clzll(set);
}

// attackedAt from the sets: the same answer for a king of the side to move
// on square s, with vacated (bits) read as empty.
bool attackedIn(const Position& p, const BoardSets& b, int s, std::uint64_t vacated) {
    const std::uint64_t occupied = b.occupied & ~vacated;
    for (int d = 0; d < 8; ++d) {
        const std::uint64_t attackers = d < 4 ? b.lines : b.diagonals;
        if (!(Tables.rayMask[s][d] & attackers)) continue;
        const std::uint64_t hit = Tables.rayMask[s][d] & occupied;
        if (attackers >> nearest(hit, d) & 1) return true;
    }
    const bool white = p.whiteToMove != 0;
    const int f = s >> 3, r = s & 7;
    if (white ? r < 6 : r > 1) {
        const int ahead = s + (white ? 1 : -1);
        if (f >= 1 && (b.pawns >> (ahead - 8) & 1)) return true;
        if (f <= 6 && (b.pawns >> (ahead + 8) & 1)) return true;
    }
    if (Tables.knightMask[s] & b.knights) return true;
    if (Tables.neighbourMask[s] & b.kings) {
        // A lone king next to the square attacks it; of several, the first
        // in scan order decides.
        if (!(b.kings & (b.kings - 1))) return true;
        const Square o = firstOf(p, white ? BlackKing : WhiteKing);
        const int df = o.file - f, dk = o.rank - r;
        return df >= -1 && df <= 1 && dk >= -1 && dk <= 1;
    }
    return false;
}

} // namespace

LegalityContext legalityContext(const Position& position) {
    LegalityContext c;
    c.king = position.whiteToMove != 0 ? WhiteKing : BlackKing;
    c.theirKing = position.whiteToMove != 0 ? BlackKing : WhiteKing;
    c.theirQueen = c.theirKing + 1;
    c.theirRook = c.theirKing + 2;
    c.theirBishop = c.theirKing + 3;
    c.pinned = 0;
    c.pinCount = 0;
    c.sets = boardSets(position, c.king, c.theirQueen, c.theirRook, c.theirBishop);
    const BoardSets& b = c.sets;
    c.singleKing = b.ownKings && !(b.ownKings & (b.ownKings - 1));
    // findKing: a lone king is where its set says.
    if (c.singleKing) {
        const int k = __builtin_ctzll(b.ownKings);
        c.ownKing = {(std::int16_t)(k >> 3), (std::int16_t)(k & 7)};
    } else {
        c.ownKing = findKing(position, 1);
    }
    c.inCheck =
        c.ownKing.file >= 0 && attackedIn(position, b, indexOf(c.ownKing.file, c.ownKing.rank), 0) != 0;
    if (c.ownKing.file < 0 || c.inCheck) return c;
    // The pieces of the mover that stand first on a line from the king with
    // an attacker of that line right behind them.
    const int k = indexOf(c.ownKing.file, c.ownKing.rank);
    for (int d = 0; d < 8; ++d) {
        const std::uint64_t attackers = d < 4 ? b.lines : b.diagonals;
        if (!(Tables.rayMask[k][d] & attackers)) continue;
        const std::uint64_t hit = Tables.rayMask[k][d] & b.occupied;
        const int shield = nearest(hit, d);
        if (!(b.own >> shield & 1)) continue;
        const std::uint64_t beyond = hit & ~(std::uint64_t{1} << shield);
        if (!beyond || !(attackers >> nearest(beyond, d) & 1)) continue;
        c.pinned |= std::uint64_t{1} << shield;
        c.pinSquare[c.pinCount] = (signed char)shield;
        c.pinRay[c.pinCount++] = (signed char)d;
    }
    return c;
}

// En passant (a second square empties), king moves, captures of a king (the
// other king found first may change) and every move out of check are tested
// on the position after the move.
bool isIllegalInFull(const Position& position, const Move& move, const LegalityContext& c) {
    // A king's step (not castling, where the rook moves too) is the attack
    // test of its destination with its origin empty, when it is the mover's
    // only king (else another may come first in scan order).
    const int df = move.toFile - move.fromFile;
    if (move.piece == c.king && c.singleKing && df >= -1 && df <= 1 && move.captured != c.theirKing)
        return attackedIn(position, c.sets, indexOf(move.toFile, move.toRank),
                          std::uint64_t{1} << indexOf(move.fromFile, move.fromRank)) != 0;
    {
        Position* after = makeMove(position, move);
        after->whiteToMove = position.whiteToMove;
        // The first king in scan order stays where it was unless the king moved.
        const Square k = move.piece == c.king ? firstOf(*after, c.king) : c.ownKing;
        const bool attacked = k.file >= 0 && attackedAt(*after, k);
        releasePosition(after);
        return attacked;
    }
}

bool leavesPinLine(const LegalityContext& c, int from, int to) {
    const int k = indexOf(c.ownKing.file, c.ownKing.rank);
    for (int i = 0; i < c.pinCount; ++i)
        if (c.pinSquare[i] == from) return !(Tables.rayMask[k][c.pinRay[i]] >> to & 1);
    return false;
}

bool hasOneOf(const Position& p, PieceCode code) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(code);
    bool seen = false;
    for (int f = 0; f < 8; ++f) {
        const __m128i file = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.squares[f]));
        const unsigned mask = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi16(file, wanted)) & 0x5555u;
        if (!mask) continue;
        if (seen || (mask & (mask - 1))) return false;
        seen = true;
    }
    return seen;
#else
    int n = 0;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) n += p.squares[f][r] == code;
    return n == 1;
#endif
}

bool attackedWith(const Position& position, int file, int rank, int vacatedFile, int vacatedRank) {
    return attackedAt(position, {(std::int16_t)file, (std::int16_t)rank}, indexOf(vacatedFile, vacatedRank));
}

bool attackedWith(const Position& position, const LegalityContext& context, int file, int rank,
                  int vacatedFile, int vacatedRank) {
    return attackedIn(position, context.sets, indexOf(file, rank),
                      std::uint64_t{1} << indexOf(vacatedFile, vacatedRank));
}

Square findKing(const Position& position, std::int16_t own) {
    const bool white = (position.whiteToMove != 0) == (own != 0);
    return firstOf(position, white ? WhiteKing : BlackKing);
}

bool kingAttacked(const Position& p) {
    // 1. The king of the side to move; the tests follow in attackedAt.
    const Square k = findKing(p, 1);
    if (k.file < 0) return false;
    return attackedAt(p, k);
}

void removeIllegalMoves(const Position& position, MoveList* list) {
    if (!*list) return;
    const LegalityContext c = legalityContext(position);
    // 1. Drop illegal moves from the front.
    while (*list && isIllegalMove(position, **list, c)) {
        Move* old = *list;
        *list = old->next;
        if (*list) (*list)->prev = nullptr;
        releaseMove(old);
    }
    if (!*list) return;
    // 2. Then unlink illegal successors of a kept node.
    Move* kept = *list;
    Move* current = kept->next;
    while (current) {
        Move* after = current->next;
        if (isIllegalMove(position, *current, c)) {
            kept->next = after;
            if (after) after->prev = kept;
            releaseMove(current);
        } else {
            kept = current;
        }
        current = after;
    }
}

MoveList legalMoves(const Position& position) {
    MoveList list = generateMoves(position);
    removeIllegalMoves(position, &list);
    return list;
}

bool isLegalMove(const Position& position, const Move& move) {
    MoveList list = legalMoves(position);
    bool found = false;
    for (const Move* m = list; m && !found; m = m->next) found = sameMove(m, &move);
    freeMoveList(&list);
    return found;
}

namespace {

// True when the side to move has no legal move.
bool hasNoLegalMove(const Position& position) {
    MoveList list = legalMoves(position);
    if (!list) return true;
    freeMoveList(&list);
    return false;
}

} // namespace

bool isCheckmate(const Position& position) {
    if (!kingAttacked(position)) return false;
    return hasNoLegalMove(position);
}

bool isStalemate(const Position& position) {
    if (kingAttacked(position)) return false;
    return hasNoLegalMove(position);
}
