#include "rules/legality.h"

#include "rules/moveGen.h"

namespace {

bool onBoard(int f, int r) { return (unsigned)f < 8 && (unsigned)r < 8; }

// The first non-empty square from (f, r) along (df, dr), or Empty at the edge.
PieceCode firstPieceAlong(const Position& p, int f, int r, int df, int dr) {
    f += df;
    r += dr;
    while (onBoard(f, r)) {
        const PieceCode c = p.squares[f][r];
        if (c != Empty) return c;
        f += df;
        r += dr;
    }
    return Empty;
}

bool isIllegal(const Position& position, const Move& move) {
    Position* after = makeMove(position, move);
    after->whiteToMove = position.whiteToMove;
    const bool attacked = kingAttacked(*after) != 0;
    releasePosition(after);
    return attacked;
}

} // namespace

Square findKing(const Position& position, std::int16_t own) {
    const bool white = (position.whiteToMove != 0) == (own != 0);
    const PieceCode king = white ? WhiteKing : BlackKing;
    for (std::int16_t r = 0; r < 8; ++r)
        for (std::int16_t f = 0; f < 8; ++f)
            if (position.squares[f][r] == king) return {f, r};
    return {-1, -1};
}

std::int16_t kingAttacked(const Position& p) {
    // 1. The king of the side to move and the opponent's codes.
    const Square k = findKing(p, 1);
    if (k.file < 0) return 0;
    const bool white = p.whiteToMove != 0;
    const PieceCode theirLow = white ? BlackKing : WhiteKing;
    const PieceCode queen = theirLow + 1, rook = theirLow + 2, bishop = theirLow + 3, knight = theirLow + 4,
                    pawn = theirLow + 5;
    const int f = k.file, r = k.rank;

    // 2. Lines: queen or rook.
    static constexpr int LineSteps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (const auto& d : LineSteps) {
        const PieceCode c = firstPieceAlong(p, f, r, d[0], d[1]);
        if (c == queen || c == rook) return 1;
    }
    // 3. Diagonals: queen or bishop.
    static constexpr int DiagonalSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : DiagonalSteps) {
        const PieceCode c = firstPieceAlong(p, f, r, d[0], d[1]);
        if (c == queen || c == bishop) return 1;
    }
    // 4. Pawns attack towards the king's side; none can stand beyond the
    // king's second-last rank.
    const int d = white ? 1 : -1;
    if (white ? r < 6 : r > 1) {
        if (f >= 1 && p.squares[f - 1][r + d] == pawn) return 1;
        if (f <= 6 && p.squares[f + 1][r + d] == pawn) return 1;
    }
    // 5. Knights.
    static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps) {
        const int jf = f + j[0], jr = r + j[1];
        if (onBoard(jf, jr) && p.squares[jf][jr] == knight) return 1;
    }
    // 6. The other king next to it.
    const Square o = findKing(p, 0);
    if (o.file >= 0) {
        const int df = o.file - f, dr = o.rank - r;
        if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1) return 1;
    }
    return 0;
}

void removeIllegalMoves(const Position& position, MoveList* list) {
    // 1. Drop illegal moves from the front.
    while (*list && isIllegal(position, **list)) {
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
        if (isIllegal(position, *current)) {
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

// 1 when the side to move has no legal move.
std::int16_t hasNoLegalMove(const Position& position) {
    MoveList list = legalMoves(position);
    if (!list) return 1;
    freeMoveList(&list);
    return 0;
}

} // namespace

std::int16_t isCheckmate(const Position& position) {
    if (kingAttacked(position) == 0) return 0;
    return hasNoLegalMove(position);
}

std::int16_t isStalemate(const Position& position) {
    if (kingAttacked(position) == 1) return 0;
    return hasNoLegalMove(position);
}
