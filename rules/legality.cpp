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
                     tf += Steps[d][0], tr += Steps[d][1])
                    t.ray[s][d][n++] = (signed char)indexOf(tf, tr);
                t.rayLength[s][d] = (signed char)n;
                const int nf = f + Steps[d][0], nr = r + Steps[d][1];
                if (onBoard(nf, nr)) t.neighbour[s][t.neighbourCount[s]++] = (signed char)indexOf(nf, nr);
                const int jf = f + Jumps[d][0], jr = r + Jumps[d][1];
                if (onBoard(jf, jr)) t.knight[s][t.knightCount[s]++] = (signed char)indexOf(jf, jr);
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

// The attack test for a king of the side to move standing on the square.
bool attackedAt(const Position& p, Square king) {
    const int f = king.file, r = king.rank;
    const bool white = p.whiteToMove != 0;
    const PieceCode theirKing = white ? BlackKing : WhiteKing;
    const PieceCode queen = theirKing + 1, rook = theirKing + 2, bishop = theirKing + 3,
                    knight = theirKing + 4, pawn = theirKing + 5;
    const PieceCode* board = &p.squares[0][0];
    const int s = indexOf(f, r);

    // 2. and 3. Lines (queen or rook), then diagonals (queen or bishop): the
    // first piece along each direction.
    for (int d = 0; d < 8; ++d) {
        const signed char* ray = Tables.ray[s][d];
        const int n = Tables.rayLength[s][d];
        const PieceCode slider = d < 4 ? rook : bishop;
        for (int i = 0; i < n; ++i) {
            const PieceCode c = board[ray[i]];
            if (c == Empty) continue;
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

// What removeIllegalMoves knows of the position before testing its moves.
struct LegalityContext {
    Square ownKing; // findKing(position, 1)
    bool inCheck;   // kingAttacked(position)
    PieceCode king, theirKing, theirQueen, theirRook, theirBishop;
};

// Whether move leaves the mover's king attacked. When the king is not
// attacked before the move, a move by another piece can only expose it along
// the line from the king through its origin: the destination only blocks and
// a capture only removes an attacker. So that line alone is walked, with the
// origin empty and the destination taken. En passant (a second square
// empties), king moves and captures of a king (the other king found first may
// change) are tested in full on the position after the move.
bool isIllegal(const Position& position, const Move& move, const LegalityContext& c) {
    if (c.ownKing.file < 0) return false;
    if (c.inCheck || move.piece == c.king || move.enPassant || move.captured == c.theirKing) {
        Position* after = makeMove(position, move);
        after->whiteToMove = position.whiteToMove;
        // The first king in scan order stays where it was unless the king moved.
        const Square k = move.piece == c.king ? firstOf(*after, c.king) : c.ownKing;
        const bool attacked = k.file >= 0 && attackedAt(*after, k);
        releasePosition(after);
        return attacked;
    }
    const int df = move.fromFile - c.ownKing.file, dr = move.fromRank - c.ownKing.rank;
    int d;
    if (df == 0)
        d = dr > 0 ? 0 : 1;
    else if (dr == 0)
        d = df > 0 ? 2 : 3;
    else if (df == dr)
        d = df > 0 ? 4 : 7;
    else if (df == -dr)
        d = df > 0 ? 5 : 6;
    else
        return false;
    const int from = indexOf(move.fromFile, move.fromRank), to = indexOf(move.toFile, move.toRank);
    const PieceCode* board = &position.squares[0][0];
    const int k = indexOf(c.ownKing.file, c.ownKing.rank);
    const signed char* ray = Tables.ray[k][d];
    for (int i = 0, n = Tables.rayLength[k][d]; i < n; ++i) {
        const int sq = ray[i];
        if (sq == from) continue;
        if (sq == to) return false;
        const PieceCode piece = board[sq];
        if (piece == Empty) continue;
        return piece == c.theirQueen || piece == (d < 4 ? c.theirRook : c.theirBishop);
    }
    return false;
}

} // namespace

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
    LegalityContext c;
    c.ownKing = findKing(position, 1);
    c.inCheck = c.ownKing.file >= 0 && attackedAt(position, c.ownKing);
    c.king = position.whiteToMove != 0 ? WhiteKing : BlackKing;
    c.theirKing = position.whiteToMove != 0 ? BlackKing : WhiteKing;
    c.theirQueen = c.theirKing + 1;
    c.theirRook = c.theirKing + 2;
    c.theirBishop = c.theirKing + 3;
    // 1. Drop illegal moves from the front.
    while (*list && isIllegal(position, **list, c)) {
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
        if (isIllegal(position, *current, c)) {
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
