#include "rules/legality.h"

#include "rules/moveGen.h"

#include "rules/squareSets.h"

#include <bit>
#include <cstring>

namespace {

using namespace squareSets;

// The first square holding code in rank-major order (rank 0..7 outer, file
// 0..7 inner), or (-1, -1): the lowest rank held, then the lowest file on it.
Square firstOf(const Position& p, PieceCode code) {
    const std::uint64_t set = squaresOf(p, code);
    if (!set) return {-1, -1};
    std::uint64_t ranks = set | set >> 32;
    ranks |= ranks >> 16;
    ranks |= ranks >> 8;
    const int r = std::countr_zero(ranks & 0xFFu);
    const int f = std::countr_zero((set >> r) & 0x0101010101010101ull) / 8;
    return {(std::int16_t)f, (std::int16_t)r};
}

// Steps 4 to 6 of attackedAt: whether a pawn, a knight or the king of the
// side not to move attacks square s.
bool attackedByStepper(const Position& p, int s) {
    const bool white = p.whiteToMove != 0;
    const PieceCode theirKing = white ? BlackKing : WhiteKing;
    const PieceCode knight = theirKing + 4, pawn = theirKing + 5;
    const PieceCode* board = &p.squares[0][0];
    const int f = s >> 3, r = s & 7;
    // 4. Pawns attack towards the king's side; none can stand beyond the
    // king's second-last rank.
    const int dr = white ? 1 : -1;
    if (white ? r < 6 : r > 1) {
        if (f >= 1 && p.squares[f - 1][r + dr] == pawn) return true;
        if (f <= 6 && p.squares[f + 1][r + dr] == pawn) return true;
    }
    // 5. Knights.
    for (int i = 0; i < Steps.knightCount[s]; ++i)
        if (board[Steps.knight[s][i]] == knight) return true;
    // 6. The other king next to it. Only the first of its kings in scan order
    // counts, so a neighbour is confirmed against that one.
    for (int i = 0; i < Steps.kingCount[s]; ++i) {
        if (board[Steps.king[s][i]] == theirKing) {
            const Square o = firstOf(p, theirKing);
            const int df = o.file - f, dk = o.rank - r;
            return df >= -1 && df <= 1 && dk >= -1 && dk <= 1;
        }
    }
    return false;
}

// The attack test for a king of the side to move standing on the square; the
// square vacated (a square index, or -1) is read as empty, so that a king
// step can be tested on the board before it.
bool attackedAt(const Position& p, Square king, int vacated = -1) {
    const int f = king.file, r = king.rank;
    const bool white = p.whiteToMove != 0;
    const PieceCode theirKing = white ? BlackKing : WhiteKing;
    const PieceCode queen = theirKing + 1, rook = theirKing + 2, bishop = theirKing + 3;
    const PieceCode* board = &p.squares[0][0];
    const int s = indexOf(f, r);

    // 2. Lines (queen or rook), then 3. diagonals (queen or bishop): the
    // first piece along each direction.
    for (int d = 0; d < 8; ++d) {
        const std::int8_t* ray = Steps.ray[s][d];
        const int n = Steps.rayLength[s][d];
        const PieceCode slider = d < 4 ? rook : bishop;
        for (int i = 0; i < n; ++i) {
            const PieceCode c = board[ray[i]];
            if (c == Empty || ray[i] == vacated) continue;
            if (c == queen || c == slider) return true;
            break;
        }
    }
    return attackedByStepper(p, s);
}

BoardSets boardSets(const Position& p, PieceCode king, PieceCode theirQueen, PieceCode theirRook,
                    PieceCode theirBishop) {
    BoardSets b{0, 0, 0, 0, 0, 0, 0, 0};
    scanBoard(p, [&](const FilePair& pair, int shift) {
        auto add = [shift](std::uint64_t& set, unsigned bits) { set |= (std::uint64_t)bits << shift; };
        add(b.occupied, pair.isOccupied());
        add(b.own, pair.isSide(king));
        add(b.ownKings, pair.is(king));
        add(b.lines, pair.isEither(theirQueen, theirRook));
        add(b.diagonals, pair.isEither(theirQueen, theirBishop));
        add(b.knights, pair.is(theirQueen + 3));
        add(b.pawns, pair.is(theirQueen + 4));
        add(b.kings, pair.is(theirQueen - 1));
    });
    return b;
}

// attackedAt from the sets: the same answer for a king of the side to move
// on square s, with vacated (bits) read as empty.
bool attackedIn(const Position& p, const BoardSets& b, int s, std::uint64_t vacated) {
    const std::uint64_t occupied = b.occupied & ~vacated;
    for (int d = 0; d < 8; ++d) {
        const std::uint64_t attackers = d < 4 ? b.lines : b.diagonals;
        if (!(Steps.rayMask[s][d] & attackers)) continue;
        const std::uint64_t hit = Steps.rayMask[s][d] & occupied;
        if (attackers >> nearest(hit, d) & 1) return true;
    }
    const bool white = p.whiteToMove != 0;
    const int f = s >> 3, r = s & 7;
    if (white ? r < 6 : r > 1) {
        const int ahead = s + (white ? 1 : -1);
        if (f >= 1 && (b.pawns >> (ahead - 8) & 1)) return true;
        if (f <= 6 && (b.pawns >> (ahead + 8) & 1)) return true;
    }
    if (Steps.knightMask[s] & b.knights) return true;
    if (Steps.kingMask[s] & b.kings) {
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
        const int k = std::countr_zero(b.ownKings);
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
        if (!(Steps.rayMask[k][d] & attackers)) continue;
        const std::uint64_t hit = Steps.rayMask[k][d] & b.occupied;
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
        if (c.pinSquare[i] == from) return !(Steps.rayMask[k][c.pinRay[i]] >> to & 1);
    return false;
}

bool hasOneOf(const Position& p, PieceCode code) {
    return std::has_single_bit(squaresOf(p, code));
}

bool attackedOnSet(const Position& p, std::uint64_t occupied, int square, int vacated) {
    if (vacated >= 0) occupied &= ~(std::uint64_t{1} << vacated);
    const PieceCode theirKing = p.whiteToMove != 0 ? BlackKing : WhiteKing;
    const PieceCode queen = theirKing + 1, rook = theirKing + 2, bishop = theirKing + 3;
    const PieceCode* board = &p.squares[0][0];
    // Lines, then diagonals: the first piece along each, from the set.
    auto slides = [&](int to, PieceCode slider) {
        return to >= 0 && (board[to] == queen || board[to] == slider);
    };
    const int s = square;
    if (slides(firstAlong<0>(s, occupied), rook) || slides(firstAlong<1>(s, occupied), rook) ||
        slides(firstAlong<2>(s, occupied), rook) || slides(firstAlong<3>(s, occupied), rook) ||
        slides(firstAlong<4>(s, occupied), bishop) || slides(firstAlong<5>(s, occupied), bishop) ||
        slides(firstAlong<6>(s, occupied), bishop) || slides(firstAlong<7>(s, occupied), bishop))
        return true;
    return attackedByStepper(p, s);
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

namespace {

// The file of the en passant capture the side to move can make, -1 when none.
int enPassantCaptureFile(const Position& position) {
    if (position.enPassantFlag == 0) return -1;
    MoveList list = legalMoves(position);
    bool found = false;
    for (const Move* m = list; m && !found; m = m->next) found = m->enPassant != 0;
    freeMoveList(&list);
    return found ? position.enPassantFile : -1;
}

} // namespace

bool isSamePositionForRepetition(const Position& a, const Position& b) {
    if (std::memcmp(a.squares, b.squares, sizeof a.squares) != 0) return false;
    if (a.whiteToMove != b.whiteToMove) return false;
    if (a.whiteCastleKingside != b.whiteCastleKingside || a.whiteCastleQueenside != b.whiteCastleQueenside ||
        a.blackCastleKingside != b.blackCastleKingside || a.blackCastleQueenside != b.blackCastleQueenside)
        return false;
    if (a.enPassantFlag == 0 && b.enPassantFlag == 0) return true;
    return enPassantCaptureFile(a) == enPassantCaptureFile(b);
}

bool isInsufficientMaterial(const MaterialCount& c) {
    if (c.majorsAndPawns > 0) return false;
    if (c.knights + c.lightBishops + c.darkBishops <= 1) return true;
    return c.knights == 0 && (c.lightBishops == 0 || c.darkBishops == 0);
}

bool isInsufficientMaterial(const Position& position) {
    MaterialCount count{0, 0, 0, 0};
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const PieceCode code = position.squares[file][rank];
            if (code == Empty || code == WhiteKing || code == BlackKing) continue;
            if (code == WhiteKnight || code == BlackKnight)
                ++count.knights;
            else if (code == WhiteBishop || code == BlackBishop)
                ++(isLightSquare(file, rank) ? count.lightBishops : count.darkBishops);
            else
                ++count.majorsAndPawns;
        }
    }
    return isInsufficientMaterial(count);
}
