#include "rules/moveGen.h"

#include "rules/legality.h"
#include "rules/squareSets.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace {

using namespace squareSets;

// The squares of each side and the own pawns, as bits file * 8 + rank:
// walking the set bits upwards is the storage order a1, a2, .. h8.
struct SideSquares {
    std::uint64_t own, enemy, ownPawns;
};

SideSquares sideSquares(const Position& p, PieceCode ownLow, PieceCode enemyLow) {
    SideSquares set{0, 0, 0};
    scanBoard(p, [&](const FilePair& pair, int shift) {
        set.own |= (std::uint64_t)pair.isSide(ownLow) << shift;
        set.enemy |= (std::uint64_t)pair.isSide(enemyLow) << shift;
        set.ownPawns |= (std::uint64_t)pair.is(ownLow + 5) << shift;
    });
    return set;
}

// Files and ranks as sets of squares.
constexpr std::uint64_t FileA = 0xFFull, FileH = 0xFFull << 56;
constexpr std::uint64_t rankSet(int r) {
    return 0x0101010101010101ull << r;
}

// The pawns that a captures-only run has anything to do with: an enemy piece
// diagonally ahead, the step onto the last rank, and with enPassantToo the
// pawns that may take en passant. Pawns on the first and last rank move not
// at all.
std::uint64_t pawnsWithCaptures(const SideSquares& set, bool white, bool enPassantToo) {
    const std::uint64_t p = set.ownPawns & ~(rankSet(0) | rankSet(7));
    // The capture towards file - 1 lands 7 (white) or 9 (black) squares
    // lower, the one towards file + 1 9 or 7 squares higher.
    const std::uint64_t towardsA = white ? set.enemy << 7 : set.enemy << 9;
    const std::uint64_t towardsH = white ? set.enemy >> 9 : set.enemy >> 7;
    std::uint64_t work = (p & ~FileA & towardsA) | (p & ~FileH & towardsH) | (p & rankSet(white ? 6 : 1));
    if (enPassantToo) work |= p & rankSet(white ? 4 : 3);
    return work;
}

// What a generation run makes of the moves it produces: a list of all, a
// list of the captures and promotions, the number of the legal ones, or all
// written into an array in production order.
enum GenMode { ListAll, ListCaptures, CountLegal, ArrayAll };

// The state of one generation run; each mode is a generator of its own, with
// what it does not need compiled out.
// The side to move is a parameter of the run: its codes are constants.
template <GenMode Mode, bool White> struct GenContext {
    static constexpr bool capturesOnly = Mode == ListCaptures;
    static constexpr bool toArray = Mode == ArrayAll;
    // Own codes are ownLow..ownLow+5, enemy enemyLow..enemyLow+5.
    static constexpr PieceCode ownLow = White ? WhiteKing : BlackKing;
    static constexpr PieceCode enemyLow = White ? BlackKing : WhiteKing;
    bool enPassantToo; // a captures-only run that keeps the en passant captures
    MoveList listHead;
    int legalCount;                  // CountLegal: the legal moves so far
    const LegalityContext* legality; // CountLegal: the test of each move
    Move* array;                     // array modes: the moves so far, arrayCount of them
    int arrayCount, arrayCapacity;   // a count past the capacity: the array overflowed
    const Position* position;
    const PieceCode* board; // the squares in storage order
    SideSquares squares;

    bool isEnemy(PieceCode c) const { return (unsigned)(c - enemyLow) < 6u; }

    // A new move in front of the list, or counted when it is legal, or next
    // in the array.
    void push(PieceCode piece, int from, int to, PieceCode captured, PieceCode promotion = Empty,
              std::int16_t enPassant = 0) {
        if constexpr (toArray) {
            if (arrayCount < arrayCapacity)
                setMove(array[arrayCount], piece, from, to, captured, promotion, enPassant);
            ++arrayCount;
            return;
        }
        if constexpr (Mode == CountLegal) {
            // isIllegalMove's own first answers, before a move record is made.
            const QuickVerdict v = quickVerdict(*legality, piece, from, to, captured, enPassant != 0);
            if (v != QuickVerdict::TestInFull) {
                legalCount += v == QuickVerdict::Legal;
                return;
            }
        }
        Move local;
        Move* m = Mode == CountLegal ? &local : acquireMove();
        setMove(*m, piece, from, to, captured, promotion, enPassant);
        m->prev = nullptr;
        if constexpr (Mode == CountLegal) {
            m->next = nullptr;
            legalCount += !isIllegalInFull(*position, *m, *legality);
        } else {
            m->next = listHead;
            if (listHead) listHead->prev = m;
            listHead = m;
        }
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
    // enemy alone, which is the first piece along the ray or nothing.
    template <int D> void ray(PieceCode piece, int from) {
        if (capturesOnly) {
            const int to = firstAlong<D>(from, squares.own | squares.enemy);
            if (to >= 0 && (squares.enemy >> to & 1)) push(piece, from, to, board[to]);
            return;
        }
        const std::int8_t* line = Steps.ray[from][D];
        const int n = Steps.rayLength[from][D];
        for (int i = 0; i < n; ++i) {
            const int to = line[i];
            const PieceCode target = board[to];
            if (target == Empty) {
                push(piece, from, to, Empty);
                continue;
            }
            if (isEnemy(target)) push(piece, from, to, target);
            return;
        }
    }

    // The rays in the order given.
    template <int... D> void rays(PieceCode piece, int from) { (ray<D>(piece, from), ...); }

    // The squares a knight, bishop, rook or queen on from reaches (an own
    // piece included when it blocks), for counting.
    std::uint64_t reach(int from, int kind) const {
        if (kind == 4) return Steps.knightMask[from];
        const std::uint64_t occupied = squares.own | squares.enemy;
        std::uint64_t set = 0;
        auto along = [&](auto direction) {
            constexpr int D = decltype(direction)::value;
            const int first = firstAlong<D>(from, occupied);
            set |= first < 0 ? Steps.rayMask[from][D] : Steps.rayMask[from][D] ^ Steps.rayMask[first][D];
        };
        if (kind != 3) {
            along(std::integral_constant<int, 0>{});
            along(std::integral_constant<int, 1>{});
            along(std::integral_constant<int, 2>{});
            along(std::integral_constant<int, 3>{});
        }
        if (kind != 2) {
            along(std::integral_constant<int, 4>{});
            along(std::integral_constant<int, 5>{});
            along(std::integral_constant<int, 6>{});
            along(std::integral_constant<int, 7>{});
        }
        return set;
    }

    // A counting run takes a knight, bishop, rook or queen whole when each of
    // its moves is legal: the king is not in check, the piece is not pinned,
    // and it cannot take a king (such a move is tested on its own).
    bool countInBulk(int from, int kind) {
        const LegalityContext& c = *legality;
        if (kind < 1 || kind > 4 || c.ownKing.file < 0 || c.inCheck || (c.pinned >> from & 1)) return false;
        const std::uint64_t targets = reach(from, kind) & ~squares.own;
        if (targets & c.sets.kings) return false;
        legalCount += std::popcount(targets);
        return true;
    }

    void king(int from);
    void knight(int from) {
        const PieceCode n = (PieceCode)(ownLow + 4);
        if (capturesOnly && !(Steps.knightMask[from] & squares.enemy)) return;
        for (int i = 0; i < Steps.knightCount[from]; ++i) step(n, from, Steps.knight[from][i]);
    }
    // Inline in the piece loop: the pawns are the most frequent pieces, and
    // a call for each costs the counting run several per cent.
    [[gnu::always_inline]] inline void pawn(int from);
    void promotions(int from, int to);
};

// A copy of the position with the king moved from (4, h) to (file, h) is not
// attacked. With the mover's one king on (4, h) that is the attack test of
// (file, h) with (4, h) read as empty, and no copy is made.
bool passageSafe(const Position& position, int h, int file, PieceCode kingCode, bool oneKing,
                 const LegalityContext* legality, std::uint64_t occupied) {
    if (oneKing && position.squares[4][h] == kingCode)
        return (legality ? attackedWith(position, *legality, file, h, 4, h)
                         : attackedOnSet(position, occupied, indexOf(file, h), indexOf(4, h))) == 0;
    Position copy = position;
    copy.squares[4][h] = Empty;
    copy.squares[file][h] = kingCode;
    return kingAttacked(copy) == 0;
}

template <GenMode Mode, bool White> void GenContext<Mode, White>::king(int from) {
    const PieceCode k = ownLow;
    if (capturesOnly && !(Steps.kingMask[from] & squares.enemy)) return;
    for (int i = 0; i < Steps.kingCount[from]; ++i) step(k, from, Steps.king[from][i]);
    // Castling is never a capture. It trusts the rights: it looks neither for
    // the king on e1/e8 nor for the rook in the corner, and leaves the
    // destination to the legality filter.
    if (capturesOnly) return;
    const Position& p = *position;
    constexpr bool white = White;
    const int h = white ? 0 : 7;
    const std::int16_t kingside = white ? p.whiteCastleKingside : p.blackCastleKingside;
    const std::int16_t queenside = white ? p.whiteCastleQueenside : p.blackCastleQueenside;
    const bool kingsideOpen = kingside && p.squares[5][h] == Empty && p.squares[6][h] == Empty;
    const bool queensideOpen =
        queenside && p.squares[3][h] == Empty && p.squares[2][h] == Empty && p.squares[1][h] == Empty;
    if (!kingsideOpen && !queensideOpen) return;
    // Whether the king stands in check, and whether it is the only one, are
    // asked once; a counting run knows both already.
    bool inCheck, oneKing;
    if constexpr (Mode == CountLegal) {
        inCheck = legality->inCheck;
        oneKing = legality->singleKing;
    } else {
        // With the one king on from, the attack test of its square.
        oneKing = hasOneOf(p, k);
        inCheck = oneKing ? attackedOnSet(p, squares.own | squares.enemy, from, -1) : kingAttacked(p) != 0;
    }
    if (inCheck) return;
    const LegalityContext* sets = Mode == CountLegal ? legality : nullptr;
    const std::uint64_t occupied = squares.own | squares.enemy;
    if (kingsideOpen && passageSafe(p, h, 5, k, oneKing, sets, occupied)) push(k, from, indexOf(6, h), Empty);
    if (queensideOpen && passageSafe(p, h, 3, k, oneKing, sets, occupied))
        push(k, from, indexOf(2, h), Empty);
}

template <GenMode Mode, bool White> void GenContext<Mode, White>::promotions(int from, int to) {
    const PieceCode target = board[to];
    for (PieceCode promo = (PieceCode)(ownLow + 1); promo <= ownLow + 4; ++promo)
        push((PieceCode)(ownLow + 5), from, to, target, promo);
}

template <GenMode Mode, bool White> void GenContext<Mode, White>::pawn(int from) {
    const PieceCode pawn = (PieceCode)(ownLow + 5);
    constexpr bool white = White;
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

    if (rel == 1) {
        if (!capturesOnly && board[ahead] == Empty && board[ahead + d] == Empty)
            push(pawn, from, ahead + d, Empty);
    } else if (rel == 4 && position->enPassantFlag != 0 && (!capturesOnly || enPassantToo)) {
        // The destination is empty, so a plain captures-only run has none of these.
        const PieceCode theirPawn = white ? BlackPawn : WhitePawn;
        const int ep = position->enPassantFile;
        if (f >= 1 && ep == f - 1) push(pawn, from, ahead - 8, theirPawn, Empty, 1);
        if (f <= 6 && ep == f + 1) push(pawn, from, ahead + 8, theirPawn, Empty, 1);
    }
}

template <GenMode Mode, bool White>
void generate(GenContext<Mode, White>& g, const Position& position, bool enPassantToo) {
    constexpr bool capturesOnly = Mode == ListCaptures;
    constexpr bool white = White;
    g.enPassantToo = enPassantToo;
    g.listHead = nullptr;
    g.position = &position;
    g.board = &position.squares[0][0];
    if constexpr (Mode == CountLegal) {
        // The legality context has read the board already (the pawns are not
        // needed: a counting run expands them all).
        const BoardSets& b = g.legality->sets;
        g.squares = {b.own, b.occupied & ~b.own, 0};
    } else {
        g.squares = sideSquares(position, g.ownLow, g.enemyLow);
    }

    // The own pieces in storage order, a1, a2, .. a8, b1, .. h8. A
    // captures-only run skips the pawns and the sliders that can take nothing.
    std::uint64_t pieces = g.squares.own;
    if (capturesOnly)
        pieces = (pieces & ~g.squares.ownPawns) | pawnsWithCaptures(g.squares, white, enPassantToo);
    for (; pieces; pieces &= pieces - 1) {
        const int s = __builtin_ctzll(pieces);
        const PieceCode c = g.board[s];
        if constexpr (Mode == CountLegal) {
            if (g.countInBulk(s, c - g.ownLow)) continue;
        }
        switch (c - g.ownLow) {
        case 0: g.king(s); break;
        case 1:
            if (capturesOnly && !((Steps.lineMask[s][0] | Steps.lineMask[s][1]) & g.squares.enemy)) break;
            g.template rays<0, 1, 2, 3, 4, 5, 6, 7>(c, s);
            break;
        case 2:
            if (capturesOnly && !(Steps.lineMask[s][0] & g.squares.enemy)) break;
            g.template rays<0, 1, 2, 3>(c, s);
            break;
        case 3:
            if (capturesOnly && !(Steps.lineMask[s][1] & g.squares.enemy)) break;
            g.template rays<4, 5, 6, 7>(c, s);
            break;
        case 4: g.knight(s); break;
        default: g.pawn(s); break;
        }
    }
}

template <GenMode Mode, bool White> MoveList listMovesFor(const Position& position, bool enPassantToo) {
    GenContext<Mode, White> g;
    generate(g, position, enPassantToo);
    return g.listHead;
}

template <GenMode Mode> MoveList listMoves(const Position& position, bool enPassantToo) {
    return position.whiteToMove != 0 ? listMovesFor<Mode, true>(position, enPassantToo)
                                     : listMovesFor<Mode, false>(position, enPassantToo);
}

} // namespace

std::int16_t canCapture(const Position& position, bool pawnsCount) {
    const bool white = position.whiteToMove != 0;
    const PieceCode ownLow = white ? WhiteKing : BlackKing, enemyLow = white ? BlackKing : WhiteKing;
    const PieceCode enemyPawn = (PieceCode)(enemyLow + 5);
    const PieceCode* board = &position.squares[0][0];
    const SideSquares squares = sideSquares(position, ownLow, enemyLow);
    const std::uint64_t occupied = squares.own | squares.enemy;
    auto counts = [&](int to) { return pawnsCount || board[to] != enemyPawn; };
    auto anyIn = [&](std::uint64_t set) {
        for (set &= squares.enemy; set; set &= set - 1)
            if (counts(__builtin_ctzll(set))) return true;
        return false;
    };
    auto takesAlong = [&](int to) { return to >= 0 && (squares.enemy >> to & 1) && counts(to); };
    auto lines = [&](int from) {
        return takesAlong(firstAlong<0>(from, occupied)) || takesAlong(firstAlong<1>(from, occupied)) ||
               takesAlong(firstAlong<2>(from, occupied)) || takesAlong(firstAlong<3>(from, occupied));
    };
    auto diagonals = [&](int from) {
        return takesAlong(firstAlong<4>(from, occupied)) || takesAlong(firstAlong<5>(from, occupied)) ||
               takesAlong(firstAlong<6>(from, occupied)) || takesAlong(firstAlong<7>(from, occupied));
    };
    for (std::uint64_t own = squares.own; own; own &= own - 1) {
        const int s = __builtin_ctzll(own);
        bool takes = false;
        switch (board[s] - ownLow) {
        case 0: takes = anyIn(Steps.kingMask[s]); break;
        case 1: takes = lines(s) || diagonals(s); break;
        case 2: takes = lines(s); break;
        case 3: takes = diagonals(s); break;
        case 4: takes = anyIn(Steps.knightMask[s]); break;
        default: {
            // Pawns take diagonally forwards from every rank but the first and
            // the last; en passant takes a pawn whether one stands there or not.
            const int f = s >> 3, r = s & 7, rel = white ? r : 7 - r;
            if (rel == 0 || rel == 7) break;
            const int ahead = s + (white ? 1 : -1);
            std::uint64_t targets = 0;
            if (f >= 1) targets |= std::uint64_t{1} << (ahead - 8);
            if (f <= 6) targets |= std::uint64_t{1} << (ahead + 8);
            takes = anyIn(targets);
            if (rel == 4 && pawnsCount && position.enPassantFlag != 0) {
                const int ep = position.enPassantFile;
                takes = takes || (f >= 1 && ep == f - 1) || (f <= 6 && ep == f + 1);
            }
            break;
        }
        }
        if (takes) return 1;
    }
    return 0;
}

namespace {

template <bool White> int arrayMovesFor(const Position& position, Move* moves, int capacity) {
    GenContext<ArrayAll, White> g;
    g.array = moves;
    g.arrayCount = 0;
    g.arrayCapacity = capacity;
    generate(g, position, false);
    return g.arrayCount <= capacity ? g.arrayCount : -1;
}

} // namespace

int generateMovesInto(const Position& position, Move* moves, int capacity) {
    return position.whiteToMove != 0 ? arrayMovesFor<true>(position, moves, capacity)
                                     : arrayMovesFor<false>(position, moves, capacity);
}

MoveList generateMoves(const Position& position) {
    return listMoves<ListAll>(position, false);
}

MoveList generateCaptures(const Position& position) {
    return listMoves<ListCaptures>(position, false);
}

MoveList generateTakingMoves(const Position& position) {
    return listMoves<ListCaptures>(position, true);
}

namespace {

template <bool White> int countLegalMovesFor(const Position& position) {
    const LegalityContext legality = legalityContext(position);
    GenContext<CountLegal, White> g;
    g.legalCount = 0;
    g.legality = &legality;
    generate(g, position, false);
    return g.legalCount;
}

} // namespace

int countLegalMoves(const Position& position) {
    return position.whiteToMove != 0 ? countLegalMovesFor<true>(position)
                                     : countLegalMovesFor<false>(position);
}
