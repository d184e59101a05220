#include "rules/moveGen.h"

#include "rules/legality.h"

namespace {

// The state of one generation run.
struct GenContext {
    PieceCode ownKing, ownQueen, ownRook, ownBishop, ownKnight, ownPawn;
    PieceCode ownLow, enemyLow; // own codes are ownLow..ownLow+5, enemy enemyLow..enemyLow+5
    PieceCode slidingPiece;
    bool capturesOnly;
    MoveList listHead;
    const Position* position;

    bool isOwn(PieceCode c) const { return c >= ownLow && c <= ownLow + 5; }
    bool isEnemy(PieceCode c) const { return c >= enemyLow && c <= enemyLow + 5; }
    PieceCode at(int f, int r) const { return position->squares[f][r]; }
    static bool onBoard(int f, int r) { return (unsigned)f < 8 && (unsigned)r < 8; }
    bool isOpen(int f, int r) const { return onBoard(f, r) && !isOwn(at(f, r)); }

    Move* push(PieceCode piece, int ff, int fr, int tf, int tr, PieceCode captured) {
        Move* m = acquireMove();
        m->piece = piece;
        m->fromFile = (std::int16_t)ff;
        m->fromRank = (std::int16_t)fr;
        m->toFile = (std::int16_t)tf;
        m->toRank = (std::int16_t)tr;
        m->captured = captured;
        m->promotion = 0;
        m->enPassant = 0;
        m->prev = nullptr;
        m->next = listHead;
        if (listHead) listHead->prev = m;
        listHead = m;
        return m;
    }

    // Adds a move unless captures only are asked for and it is quiet; a
    // pawn step onto the last rank counts as a capture here.
    void add(PieceCode piece, int ff, int fr, int tf, int tr) {
        PieceCode target = at(tf, tr);
        if (capturesOnly && target == Empty &&
            !((piece == WhitePawn && tr == 7) || (piece == BlackPawn && tr == 0)))
            return;
        push(piece, ff, fr, tf, tr, target);
    }

    void addIfOpen(PieceCode piece, int ff, int fr, int tf, int tr) {
        if (isOpen(tf, tr)) add(piece, ff, fr, tf, tr);
    }

    void ray(int f, int r, int df, int dr) {
        int tf = f + df, tr = r + dr;
        if (!onBoard(tf, tr) || isOwn(at(tf, tr))) return;
        for (;;) {
            add(slidingPiece, f, r, tf, tr);
            if (isEnemy(at(tf, tr))) return;
            tf += df;
            tr += dr;
            if (!onBoard(tf, tr) || isOwn(at(tf, tr))) return;
        }
    }

    void rookRays(int f, int r) {
        ray(f, r, 0, 1);
        ray(f, r, 1, 0);
        ray(f, r, 0, -1);
        ray(f, r, -1, 0);
    }

    void bishopRays(int f, int r) {
        ray(f, r, 1, 1);
        ray(f, r, 1, -1);
        ray(f, r, -1, -1);
        ray(f, r, -1, 1);
    }

    void king(int f, int r);
    void knight(int f, int r);
    void pawn(int f, int r);
    void promotions(int f, int r, int tf, int tr);
};

// A copy of the position with the king moved from (4, h) to (file, h) is not attacked.
bool passageSafe(const Position& position, int h, int file, PieceCode kingCode) {
    Position copy = position;
    copy.squares[4][h] = Empty;
    copy.squares[file][h] = kingCode;
    return kingAttacked(copy) == 0;
}

void GenContext::king(int f, int r) {
    PieceCode k = ownKing;
    addIfOpen(k, f, r, f, r + 1);
    addIfOpen(k, f, r, f + 1, r + 1);
    addIfOpen(k, f, r, f + 1, r);
    addIfOpen(k, f, r, f + 1, r - 1);
    addIfOpen(k, f, r, f, r - 1);
    addIfOpen(k, f, r, f - 1, r - 1);
    addIfOpen(k, f, r, f - 1, r);
    addIfOpen(k, f, r, f - 1, r + 1);

    // Castling trusts the rights: it looks neither for the king on e1/e8 nor
    // for the rook in the corner, and leaves the destination to the legality
    // filter.
    const Position& p = *position;
    bool white = p.whiteToMove != 0;
    int h = white ? 0 : 7;
    std::int16_t kingside = white ? p.whiteCastleKingside : p.blackCastleKingside;
    std::int16_t queenside = white ? p.whiteCastleQueenside : p.blackCastleQueenside;
    if (capturesOnly) return; // castling is never a capture
    if (kingside && at(5, h) == Empty && at(6, h) == Empty && kingAttacked(p) == 0 && passageSafe(p, h, 5, k))
        add(k, f, r, 6, h);
    if (queenside && at(3, h) == Empty && at(2, h) == Empty && at(1, h) == Empty && kingAttacked(p) == 0 &&
        passageSafe(p, h, 3, k))
        add(k, f, r, 2, h);
}

void GenContext::knight(int f, int r) {
    PieceCode n = ownKnight;
    addIfOpen(n, f, r, f + 1, r + 2);
    addIfOpen(n, f, r, f + 2, r + 1);
    addIfOpen(n, f, r, f + 2, r - 1);
    addIfOpen(n, f, r, f + 1, r - 2);
    addIfOpen(n, f, r, f - 1, r - 2);
    addIfOpen(n, f, r, f - 2, r - 1);
    addIfOpen(n, f, r, f - 2, r + 1);
    addIfOpen(n, f, r, f - 1, r + 2);
}

void GenContext::promotions(int f, int r, int tf, int tr) {
    PieceCode target = at(tf, tr);
    for (PieceCode promo = ownQueen; promo <= ownKnight; ++promo)
        push(ownPawn, f, r, tf, tr, target)->promotion = promo;
}

void GenContext::pawn(int f, int r) {
    const bool white = ownPawn == WhitePawn;
    const int d = white ? 1 : -1;
    const int rel = white ? r : 7 - r; // rank seen from the pawn's own side
    if (rel == 0 || rel == 7) return;
    const int tr = r + d;

    if (rel == 6) {
        if (at(f, tr) == Empty) promotions(f, r, f, tr);
        if (f >= 1 && isEnemy(at(f - 1, tr))) promotions(f, r, f - 1, tr);
        if (f <= 6 && isEnemy(at(f + 1, tr))) promotions(f, r, f + 1, tr);
        return;
    }

    if (at(f, tr) == Empty) add(ownPawn, f, r, f, tr);
    if (f >= 1 && isEnemy(at(f - 1, tr))) add(ownPawn, f, r, f - 1, tr);
    if (f <= 6 && isEnemy(at(f + 1, tr))) add(ownPawn, f, r, f + 1, tr);

    if (rel == 1) {
        if (at(f, tr) == Empty && at(f, tr + d) == Empty) add(ownPawn, f, r, f, tr + d);
    } else if (rel == 4 && position->enPassantFlag != 0 && !capturesOnly) {
        // The destination is empty, so a captures-only run drops these anyway.
        const PieceCode theirPawn = white ? BlackPawn : WhitePawn;
        const int ep = position->enPassantFile;
        if (f >= 1 && ep == f - 1) {
            Move* m = push(ownPawn, f, r, f - 1, tr, theirPawn);
            m->enPassant = 1;
        }
        if (f <= 6 && ep == f + 1) {
            Move* m = push(ownPawn, f, r, f + 1, tr, theirPawn);
            m->enPassant = 1;
        }
    }
}

MoveList generate(const Position& position, bool capturesOnly) {
    GenContext g;
    const bool white = position.whiteToMove != 0;
    g.ownLow = white ? WhiteKing : BlackKing;
    g.enemyLow = white ? BlackKing : WhiteKing;
    g.ownKing = g.ownLow;
    g.ownQueen = g.ownLow + 1;
    g.ownRook = g.ownLow + 2;
    g.ownBishop = g.ownLow + 3;
    g.ownKnight = g.ownLow + 4;
    g.ownPawn = g.ownLow + 5;
    g.slidingPiece = Empty;
    g.capturesOnly = capturesOnly;
    g.listHead = nullptr;
    g.position = &position;

    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const PieceCode c = position.squares[f][r];
            if (!g.isOwn(c)) continue;
            switch (c - g.ownLow) {
            case 0: g.king(f, r); break;
            case 1:
                g.slidingPiece = c;
                g.rookRays(f, r);
                g.bishopRays(f, r);
                break;
            case 2:
                g.slidingPiece = c;
                g.rookRays(f, r);
                break;
            case 3:
                g.slidingPiece = c;
                g.bishopRays(f, r);
                break;
            case 4: g.knight(f, r); break;
            default: g.pawn(f, r); break;
            }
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
