#include "search/expertBoard.h"

#include <cassert>
#include <cstring>

namespace {

// The attack and key tables, computed at compile time: rays in eight
// directions (north, east, south, west, then the diagonals NE, SE, SW, NW),
// the steppers' targets and the 64-bit random numbers of the board key
// (splitmix64 from a fixed seed).
constexpr int DirFile[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int DirRank[8] = {1, 0, -1, 0, 1, -1, -1, 1};
// Directions whose squares grow (the first blocker is the lowest bit).
constexpr bool DirUp[8] = {true, true, false, false, true, false, false, true};

struct Tables {
    Bitboard rays[8][64];
    Bitboard knight[64], king[64], pawn[2][64];
    std::uint64_t pieceKeys[12][64];
    std::uint64_t castleKeys[16];
    std::uint64_t enPassantKeys[8];
    std::uint64_t sideKey;
    std::int8_t castleMask[64]; // rights kept when a piece leaves or reaches the square
};

constexpr bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

constexpr std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The program's piece code of a board piece.
constexpr PieceCode CodeOf[12] = {WhitePawn, WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen, WhiteKing,
                                  BlackPawn, BlackKnight, BlackBishop, BlackRook, BlackQueen, BlackKing};

constexpr Tables makeTables() {
    Tables t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = sq % 8, r = sq / 8;
        for (int d = 0; d < 8; ++d)
            for (int ff = f + DirFile[d], rr = r + DirRank[d]; onBoard(ff, rr);
                 ff += DirFile[d], rr += DirRank[d])
                t.rays[d][sq] |= 1ULL << (rr * 8 + ff);
        constexpr int KnightF[8] = {1, 2, 2, 1, -1, -2, -2, -1}, KnightR[8] = {2, 1, -1, -2, -2, -1, 1, 2};
        for (int i = 0; i < 8; ++i) {
            if (onBoard(f + KnightF[i], r + KnightR[i]))
                t.knight[sq] |= 1ULL << ((r + KnightR[i]) * 8 + f + KnightF[i]);
            if (onBoard(f + DirFile[i], r + DirRank[i]))
                t.king[sq] |= 1ULL << ((r + DirRank[i]) * 8 + f + DirFile[i]);
        }
        for (int df = -1; df <= 1; df += 2) {
            if (onBoard(f + df, r + 1)) t.pawn[White][sq] |= 1ULL << ((r + 1) * 8 + f + df);
            if (onBoard(f + df, r - 1)) t.pawn[Black][sq] |= 1ULL << ((r - 1) * 8 + f + df);
        }
        t.castleMask[sq] = 15;
    }
    t.castleMask[4] = 15 & ~(WhiteShort | WhiteLong);
    t.castleMask[0] = 15 & ~WhiteLong;
    t.castleMask[7] = 15 & ~WhiteShort;
    t.castleMask[60] = 15 & ~(BlackShort | BlackLong);
    t.castleMask[56] = 15 & ~BlackLong;
    t.castleMask[63] = 15 & ~BlackShort;
    std::uint64_t seed = 0x4D6F72766B457870ULL;
    for (auto& piece : t.pieceKeys)
        for (auto& k : piece) k = splitMix(seed);
    for (auto& k : t.castleKeys) k = splitMix(seed);
    for (auto& k : t.enPassantKeys) k = splitMix(seed);
    t.sideKey = splitMix(seed);
    return t;
}

constexpr Tables T = makeTables();

// The program's key numbers by board piece and square (keyTable is filled
// before any dynamic initialisation: it is a constant array).
struct PlacementKeys {
    HashKey placement[12][64];
};
PlacementKeys makePlacementKeys() {
    PlacementKeys t{};
    for (int p = 0; p < 12; ++p)
        for (int sq = 0; sq < 64; ++sq)
            t.placement[p][sq] = keyTable[(CodeOf[p] - 1) * 64 + (sq % 8) * 8 + sq / 8];
    return t;
}
const PlacementKeys P = makePlacementKeys();

Bitboard rayAttacks(int dir, int square, Bitboard occupied) {
    Bitboard attacks = T.rays[dir][square];
    const Bitboard blockers = attacks & occupied;
    if (blockers) {
        const int first = DirUp[dir] ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
        attacks ^= T.rays[dir][first];
    }
    return attacks;
}

// The multipliers of the slider lookups, rooks then bishops by square: found
// by trial (sparse random numbers from a fixed seed, each kept once it
// mapped every blocker set of its square without a harmful collision).
constexpr Bitboard RookMagics[64] = {
    0x0080003980400220ULL, 0x4280200080400010ULL, 0x2080088020001000ULL, 0x0100090020041000ULL,
    0x4600040200083020ULL, 0x2300010008021400ULL, 0x8880110000802A00ULL, 0x4300010000244482ULL,
    0x0000800040008030ULL, 0x8022002112008042ULL, 0x0008801000200082ULL, 0x0002002012000840ULL,
    0x0120800400080080ULL, 0x2009002900224400ULL, 0x0009000100020044ULL, 0x0286000080420104ULL,
    0x0000410021008008ULL, 0x0000404000201000ULL, 0x2420808010002000ULL, 0x0948090020100300ULL,
    0x1488010004D10900ULL, 0x03AA008002040080ULL, 0x00A8040010028108ULL, 0x000002000049008CULL,
    0x0404400480008020ULL, 0x0000200480400080ULL, 0x0003001900200040ULL, 0x0108200900100100ULL,
    0xA000040080800800ULL, 0x0806008080020400ULL, 0x8324012400785210ULL, 0x0602008600030264ULL,
    0x0000804000800020ULL, 0x0082110082002040ULL, 0x0000200011004500ULL, 0x0420100084800800ULL,
    0x0804040080800800ULL, 0x0003000401000208ULL, 0x0814800200800100ULL, 0x080C801848800100ULL,
    0x05C0304000808001ULL, 0x0020002050004000ULL, 0x0040120080220040ULL, 0x8402000840220012ULL,
    0x0480080004008080ULL, 0x6012000810020004ULL, 0x0000820128040010ULL, 0x0010004081020004ULL,
    0x0001610880044100ULL, 0x08020822410D8200ULL, 0xC000100020008080ULL, 0x0060082010420200ULL,
    0x0044000480080080ULL, 0x2011204004100801ULL, 0x0181110210882400ULL, 0x0000190440A40200ULL,
    0x0005009045208001ULL, 0x000D001022004482ULL, 0x8808410008102001ULL, 0x8005001000040821ULL,
    0x0041006800021005ULL, 0x00C1000804000203ULL, 0x000A480102009004ULL, 0x0161002400984102ULL,
};
constexpr Bitboard BishopMagics[64] = {
    0x1004011009010500ULL, 0xA202080801044880ULL, 0x0022022042000410ULL, 0x0044440080100100ULL,
    0x0004242000000000ULL, 0x6202111008804445ULL, 0xAA40A4010841018AULL, 0xE183840048020801ULL,
    0x80400848014C0420ULL, 0x2810022841140080ULL, 0x0280D00C00802400ULL, 0x03400C1420802104ULL,
    0x0000011040008001ULL, 0x0000020802790002ULL, 0x00208A0082201040ULL, 0x0410220114010500ULL,
    0xC020434744100200ULL, 0x001000A062020040ULL, 0x0010102304008290ULL, 0x0200850802004000ULL,
    0xC202000412022004ULL, 0x0001001882600A00ULL, 0x00A0820844102908ULL, 0x1082008220940401ULL,
    0x3464C00020889114ULL, 0x0010100002848100ULL, 0x8A84020130002442ULL, 0x0940041082020008ULL,
    0x0201001201004004ULL, 0x0210104006080200ULL, 0x0008010040510800ULL, 0x0000803088840404ULL,
    0x2042234000204800ULL, 0x0008611000042400ULL, 0x1801203000180080ULL, 0x00228420080C0100ULL,
    0x0000410041040040ULL, 0x040C180180103000ULL, 0x0222AE0400A60C80ULL, 0x0000841102804112ULL,
    0x0420842008292100ULL, 0x904082109020021CULL, 0x6424928401105000ULL, 0x2900001414000804ULL,
    0x008C010202000420ULL, 0x0040120482084101ULL, 0x0002440102001404ULL, 0x0010040080803024ULL,
    0x10C04104A0204812ULL, 0x8706440208420050ULL, 0x0011044208040210ULL, 0x0000022084040000ULL,
    0x08400221D244000AULL, 0x1000105022082480ULL, 0x3890501000908080ULL, 0x0108017404004000ULL,
    0x0000120804020880ULL, 0xE000010042100401ULL, 0x0088000110511001ULL, 0x2840004000840400ULL,
    0x0422000020142422ULL, 0x0801001010900D20ULL, 0x1000400318010110ULL, 0x0008200082020C20ULL,
};

// Every square's lookup entries, one after another: 2 ** (bits of the mask) each.
constexpr int RookEntries = 102400, BishopEntries = 5248;
Bitboard sliderEntries[RookEntries + BishopEntries];

void fillSlider(SliderMagic& m, int square, Bitboard magic, const int* dirs, Bitboard*& next) {
    // The blockers that matter: each line without its last square.
    m.mask = 0;
    for (int i = 0; i < 4; ++i) {
        const Bitboard ray = T.rays[dirs[i]][square];
        if (!ray) continue;
        const int last = DirUp[dirs[i]] ? 63 - __builtin_clzll(ray) : __builtin_ctzll(ray);
        m.mask |= ray & ~(1ULL << last);
    }
    m.magic = magic;
    m.shift = 64 - popCount(m.mask);
    m.attacks = next;
    Bitboard subset = 0;
    do {
        Bitboard attacks = 0;
        for (int i = 0; i < 4; ++i) attacks |= rayAttacks(dirs[i], square, subset);
        Bitboard& entry = next[(subset * magic) >> m.shift];
        assert(entry == 0 || entry == attacks);
        entry = attacks;
        subset = (subset - m.mask) & m.mask;
    } while (subset);
    next += 1ULL << (64 - m.shift);
}

AttackTables makeAttackTables() {
    AttackTables a{};
    for (int sq = 0; sq < 64; ++sq) {
        a.knight[sq] = T.knight[sq];
        a.king[sq] = T.king[sq];
        a.pawn[White][sq] = T.pawn[White][sq];
        a.pawn[Black][sq] = T.pawn[Black][sq];
    }
    constexpr int Straight[4] = {0, 1, 2, 3}, Diagonal[4] = {4, 5, 6, 7};
    Bitboard* next = sliderEntries;
    for (int sq = 0; sq < 64; ++sq) fillSlider(a.rook[sq], sq, RookMagics[sq], Straight, next);
    for (int sq = 0; sq < 64; ++sq) fillSlider(a.bishop[sq], sq, BishopMagics[sq], Diagonal, next);
    assert(next == sliderEntries + RookEntries + BishopEntries);
    return a;
}

void addTerms(BoardTerms& t, int piece, int square) {
    const PieceSquareTerms& e = expertPieceSquares.terms[piece][square];
    t.mg += e.mg;
    t.eg += e.eg;
    t.phase = (std::int16_t)(t.phase + e.phase);
    t.pieceMaterial[colourOf(piece)] = (std::int16_t)(t.pieceMaterial[colourOf(piece)] + e.pieceMaterial);
}

void subtractTerms(BoardTerms& t, int piece, int square) {
    const PieceSquareTerms& e = expertPieceSquares.terms[piece][square];
    t.mg -= e.mg;
    t.eg -= e.eg;
    t.phase = (std::int16_t)(t.phase - e.phase);
    t.pieceMaterial[colourOf(piece)] = (std::int16_t)(t.pieceMaterial[colourOf(piece)] - e.pieceMaterial);
}

[[maybe_unused]] bool sameTerms(const BoardTerms& a, const BoardTerms& t) {
    return std::memcmp(&a, &t, sizeof a) == 0;
}

// The bitboards and squares alone (unmake restores keys and terms whole).
void placeBits(ExpertBoard& b, int piece, int square) {
    const Bitboard bit = 1ULL << square;
    b.pieces[piece] |= bit;
    b.sides[colourOf(piece)] |= bit;
    b.occupied |= bit;
    b.squares[square] = (std::int8_t)piece;
}

void clearBits(ExpertBoard& b, int piece, int square) {
    const Bitboard bit = 1ULL << square;
    b.pieces[piece] ^= bit;
    b.sides[colourOf(piece)] ^= bit;
    b.occupied ^= bit;
    b.squares[square] = NoPiece;
}

void putPiece(ExpertBoard& b, int piece, int square) {
    placeBits(b, piece, square);
    b.key ^= T.pieceKeys[piece][square];
    b.placementKey ^= P.placement[piece][square];
    addTerms(b.terms, piece, square);
}

void takePiece(ExpertBoard& b, int piece, int square) {
    clearBits(b, piece, square);
    b.key ^= T.pieceKeys[piece][square];
    b.placementKey ^= P.placement[piece][square];
    subtractTerms(b.terms, piece, square);
}

void addMove(BoardMoveList& list, int from, int to, int kind = QuietMove) {
    assert(list.count < MaxBoardMoves);
    list.moves[list.count++] = makeBoardMove(from, to, kind);
}

void addTargets(BoardMoveList& list, int from, Bitboard targets) {
    for (; targets; targets &= targets - 1) addMove(list, from, lowestSquare(targets));
}

void addPawnMove(BoardMoveList& list, int from, int to, bool capturesOnly) {
    if (to >= 56 || to < 8) {
        addMove(list, from, to, PromoteQueen);
        if (capturesOnly) return;
        for (int k = PromoteKnight; k < PromoteQueen; ++k) addMove(list, from, to, k);
        return;
    }
    addMove(list, from, to);
}

// The moves of the side to move; quiet ones (castling, quiet steps, minor
// promotions without a capture) left out for the capture search.
void generate(const ExpertBoard& b, BoardMoveList& list, bool capturesOnly) {
    const int us = b.side, them = us ^ 1;
    const Bitboard own = b.sides[us], enemy = b.sides[them];
    const Bitboard targets = capturesOnly ? enemy : ~own;
    // Pawns: steps, double steps, captures, en passant and promotions.
    const int forward = us == White ? 8 : -8;
    for (Bitboard pawns = b.pieces[us * 6 + Pawn]; pawns; pawns &= pawns - 1) {
        const int from = lowestSquare(pawns), rank = from / 8;
        const int to = from + forward;
        const bool promoting = us == White ? rank == 6 : rank == 1;
        if (!(b.occupied >> to & 1) && (!capturesOnly || promoting)) {
            addPawnMove(list, from, to, capturesOnly);
            const bool home = us == White ? rank == 1 : rank == 6;
            if (home && !capturesOnly && !(b.occupied >> (to + forward) & 1))
                addMove(list, from, to + forward, DoublePush);
        }
        for (Bitboard hits = pawnAttacks(us, from) & enemy; hits; hits &= hits - 1)
            addPawnMove(list, from, lowestSquare(hits), capturesOnly);
        if (b.enPassant >= 0 && (pawnAttacks(us, from) >> b.enPassant & 1))
            addMove(list, from, b.enPassant, EnPassantCapture);
    }
    for (Bitboard n = b.pieces[us * 6 + Knight]; n; n &= n - 1) {
        const int from = lowestSquare(n);
        addTargets(list, from, knightAttacks(from) & targets);
    }
    for (Bitboard s = b.pieces[us * 6 + Bishop] | b.pieces[us * 6 + Queen]; s; s &= s - 1) {
        const int from = lowestSquare(s);
        addTargets(list, from, bishopAttacks(from, b.occupied) & targets);
    }
    for (Bitboard s = b.pieces[us * 6 + Rook] | b.pieces[us * 6 + Queen]; s; s &= s - 1) {
        const int from = lowestSquare(s);
        addTargets(list, from, rookAttacks(from, b.occupied) & targets);
    }
    for (Bitboard k = b.pieces[us * 6 + King]; k; k &= k - 1) {
        const int from = lowestSquare(k);
        addTargets(list, from, kingAttacks(from) & targets);
    }
    if (capturesOnly) return;
    // Castling: rights, empty squares between, and a king that neither
    // stands in check nor passes an attacked square (its landing square is
    // the legality test's).
    const int home = us == White ? 4 : 60;
    const int shortRight = us == White ? WhiteShort : BlackShort,
              longRight = us == White ? WhiteLong : BlackLong;
    if ((b.castling & (shortRight | longRight)) && b.squares[home] == us * 6 + King &&
        !squareAttacked(b, home, them)) {
        if ((b.castling & shortRight) && !(b.occupied & (3ULL << (home + 1))) &&
            !squareAttacked(b, home + 1, them))
            addMove(list, home, home + 2, Castling);
        if ((b.castling & longRight) && !(b.occupied & (7ULL << (home - 3))) &&
            !squareAttacked(b, home - 1, them))
            addMove(list, home, home - 2, Castling);
    }
}

// Piece values of the exchange test, by kind.
constexpr int ExchangeValues[6] = {100, 320, 330, 500, 950, 20000};

} // namespace

const AttackTables attackTables = makeAttackTables();

Bitboard attackersOf(const ExpertBoard& b, int square, Bitboard occupied) {
    const Bitboard diagonal = b.pieces[Bishop] | b.pieces[Queen] | b.pieces[6 + Bishop] | b.pieces[6 + Queen];
    const Bitboard straight = b.pieces[Rook] | b.pieces[Queen] | b.pieces[6 + Rook] | b.pieces[6 + Queen];
    return (pawnAttacks(Black, square) & b.pieces[Pawn]) | (pawnAttacks(White, square) & b.pieces[6 + Pawn]) |
           (knightAttacks(square) & (b.pieces[Knight] | b.pieces[6 + Knight])) |
           (kingAttacks(square) & (b.pieces[King] | b.pieces[6 + King])) |
           (bishopAttacks(square, occupied) & diagonal) | (rookAttacks(square, occupied) & straight);
}

void boardFromPosition(ExpertBoard& b, const Position& p, int rule50) {
    b = ExpertBoard{};
    for (auto& s : b.squares) s = NoPiece;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r) {
            const PieceCode code = p.squares[f][r];
            for (int piece = 0; piece < 12; ++piece)
                if (code != Empty && CodeOf[piece] == code) putPiece(b, piece, r * 8 + f);
        }
    b.side = p.whiteToMove != 0 ? White : Black;
    b.castling = (p.whiteCastleKingside ? WhiteShort : 0) | (p.whiteCastleQueenside ? WhiteLong : 0) |
                 (p.blackCastleKingside ? BlackShort : 0) | (p.blackCastleQueenside ? BlackLong : 0);
    b.enPassant = p.enPassantFlag && p.enPassantFile >= 0 && p.enPassantFile < 8
                      ? (b.side == White ? 40 : 16) + p.enPassantFile
                      : -1;
    b.rule50 = rule50;
    b.key = boardKey(b);
}

std::uint64_t boardKey(const ExpertBoard& b) {
    std::uint64_t key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (b.squares[sq] != NoPiece) key ^= T.pieceKeys[b.squares[sq]][sq];
    key ^= T.castleKeys[b.castling];
    if (b.enPassant >= 0) key ^= T.enPassantKeys[b.enPassant % 8];
    if (b.side == Black) key ^= T.sideKey;
    return key;
}

BoardTerms boardTerms(const ExpertBoard& b) {
    BoardTerms t{};
    for (int sq = 0; sq < 64; ++sq)
        if (b.squares[sq] != NoPiece) addTerms(t, b.squares[sq], sq);
    return t;
}

HashKey boardPlacementKey(const ExpertBoard& b) {
    HashKey key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (b.squares[sq] != NoPiece) key ^= P.placement[b.squares[sq]][sq];
    return key;
}

Move programMove(const ExpertBoard& b, BoardMove move) {
    Move m{};
    const int from = moveFrom(move), to = moveTo(move);
    m.piece = CodeOf[b.squares[from]];
    m.fromFile = (std::int16_t)(from % 8);
    m.fromRank = (std::int16_t)(from / 8);
    m.toFile = (std::int16_t)(to % 8);
    m.toRank = (std::int16_t)(to / 8);
    const int taken = capturedPiece(b, move);
    m.captured = taken == NoPiece ? Empty : CodeOf[taken];
    m.promotion = isPromotion(move) ? CodeOf[b.side * 6 + promotionKind(move)] : Empty;
    m.enPassant = moveKind(move) == EnPassantCapture ? 1 : 0;
    return m;
}

BoardMove boardMoveOf(const ExpertBoard& b, const Move& move) {
    BoardMoveList list;
    list.count = 0;
    generateBoardMoves(b, list);
    for (int i = 0; i < list.count; ++i) {
        const Move m = programMove(b, list.moves[i]);
        if (sameMove(&m, &move)) return list.moves[i];
    }
    return 0;
}

void makeBoardMove(ExpertBoard& b, BoardMove move, BoardUndo& undo) {
    const int from = moveFrom(move), to = moveTo(move), kind = moveKind(move);
    const int piece = b.squares[from], us = b.side;
    undo = {b.key,
            b.placementKey,
            b.terms,
            (std::int16_t)b.squares[to],
            (std::int16_t)b.castling,
            (std::int16_t)b.enPassant,
            (std::int16_t)b.rule50};
    ++b.rule50;
    if (b.enPassant >= 0) b.key ^= T.enPassantKeys[b.enPassant % 8];
    b.enPassant = -1;
    if (undo.captured != NoPiece) {
        takePiece(b, undo.captured, to);
        b.rule50 = 0;
    }
    takePiece(b, piece, from);
    putPiece(b, isPromotion(move) ? us * 6 + promotionKind(move) : piece, to);
    if (kindOf(piece) == Pawn) {
        b.rule50 = 0;
        if (kind == DoublePush) {
            b.enPassant = (from + to) / 2;
            b.key ^= T.enPassantKeys[b.enPassant % 8];
        } else if (kind == EnPassantCapture) {
            takePiece(b, (us ^ 1) * 6 + Pawn, to + (us == White ? -8 : 8));
        }
    } else if (kind == Castling) {
        const int rook = us * 6 + Rook;
        if (to > from) {
            takePiece(b, rook, from + 3);
            putPiece(b, rook, from + 1);
        } else {
            takePiece(b, rook, from - 4);
            putPiece(b, rook, from - 1);
        }
    }
    b.key ^= T.castleKeys[b.castling];
    b.castling &= T.castleMask[from] & T.castleMask[to];
    b.key ^= T.castleKeys[b.castling] ^ T.sideKey;
    b.side ^= 1;
    assert(b.key == boardKey(b) && b.placementKey == boardPlacementKey(b));
    assert(sameTerms(b.terms, boardTerms(b)));
}

void unmakeBoardMove(ExpertBoard& b, BoardMove move, const BoardUndo& undo) {
    const int from = moveFrom(move), to = moveTo(move), kind = moveKind(move);
    b.side ^= 1;
    const int us = b.side;
    const int arrived = b.squares[to];
    clearBits(b, arrived, to);
    placeBits(b, isPromotion(move) ? us * 6 + Pawn : arrived, from);
    if (undo.captured != NoPiece) placeBits(b, undo.captured, to);
    if (kind == EnPassantCapture) {
        placeBits(b, (us ^ 1) * 6 + Pawn, to + (us == White ? -8 : 8));
    } else if (kind == Castling) {
        const int rook = us * 6 + Rook;
        if (to > from) {
            clearBits(b, rook, from + 1);
            placeBits(b, rook, from + 3);
        } else {
            clearBits(b, rook, from - 1);
            placeBits(b, rook, from - 4);
        }
    }
    b.castling = undo.castling;
    b.enPassant = undo.enPassant;
    b.rule50 = undo.rule50;
    b.key = undo.key;
    b.placementKey = undo.placementKey;
    b.terms = undo.terms;
}

void makeNullMove(ExpertBoard& b, BoardUndo& undo) {
    undo = {b.key,
            b.placementKey,
            b.terms,
            NoPiece,
            (std::int16_t)b.castling,
            (std::int16_t)b.enPassant,
            (std::int16_t)b.rule50};
    if (b.enPassant >= 0) b.key ^= T.enPassantKeys[b.enPassant % 8];
    b.enPassant = -1;
    b.key ^= T.sideKey;
    b.side ^= 1;
    ++b.rule50;
}

void unmakeNullMove(ExpertBoard& b, const BoardUndo& undo) {
    b.side ^= 1;
    b.enPassant = undo.enPassant;
    b.rule50 = undo.rule50;
    b.key = undo.key;
}

void generateBoardMoves(const ExpertBoard& board, BoardMoveList& list) {
    generate(board, list, false);
}

void generateBoardCaptures(const ExpertBoard& board, BoardMoveList& list) {
    generate(board, list, true);
}

bool givesQuietCheck(const ExpertBoard& b, BoardMove move) {
    assert(isQuietMove(b, move) && moveKind(move) != Castling);
    const int us = b.side, them = us ^ 1;
    const Bitboard theirKing = b.pieces[them * 6 + King];
    if (!theirKing) return false;
    const int king = lowestSquare(theirKing), from = moveFrom(move), to = moveTo(move);
    const Bitboard occupied = b.occupied ^ (1ULL << from) ^ (1ULL << to);
    switch (kindOf(b.squares[from])) {
    case Pawn:
        if (pawnAttacks(us, to) & theirKing) return true;
        break;
    case Knight:
        if (knightAttacks(to) & theirKing) return true;
        break;
    case Bishop:
        if (bishopAttacks(to, occupied) & theirKing) return true;
        break;
    case Rook:
        if (rookAttacks(to, occupied) & theirKing) return true;
        break;
    case Queen:
        if ((bishopAttacks(to, occupied) | rookAttacks(to, occupied)) & theirKing) return true;
        break;
    default: break;
    }
    // The lines through the square left: the moved piece itself no longer stands there.
    const Bitboard queens = b.pieces[us * 6 + Queen], left = ~(1ULL << from);
    return ((bishopAttacks(king, occupied) & (b.pieces[us * 6 + Bishop] | queens) & left) |
            (rookAttacks(king, occupied) & (b.pieces[us * 6 + Rook] | queens) & left)) != 0;
}

bool exchangeAtLeast(const ExpertBoard& b, BoardMove move, int threshold) {
    // The swap algorithm: the move's gain, then each side in turn recaptures
    // with its least valuable attacker (x-rays revealed as pieces leave),
    // and a side stops when going on cannot bring the balance to its side.
    if (moveKind(move) != QuietMove) return threshold <= 0 || moveKind(move) == EnPassantCapture;
    const int from = moveFrom(move), to = moveTo(move);
    int balance = (b.squares[to] == NoPiece ? 0 : ExchangeValues[kindOf(b.squares[to])]) - threshold;
    if (balance < 0) return false;
    balance -= ExchangeValues[kindOf(b.squares[from])];
    if (balance >= 0) return true;
    Bitboard occupied = b.occupied ^ (1ULL << from) ^ (1ULL << to);
    Bitboard attackers = attackersOf(b, to, occupied) & occupied;
    const Bitboard diagonal = b.pieces[Bishop] | b.pieces[Queen] | b.pieces[6 + Bishop] | b.pieces[6 + Queen];
    const Bitboard straight = b.pieces[Rook] | b.pieces[Queen] | b.pieces[6 + Rook] | b.pieces[6 + Queen];
    int side = b.side ^ 1;
    for (;;) {
        const Bitboard mine = attackers & b.sides[side];
        if (!mine) break;
        int kind = Pawn;
        while (!(mine & b.pieces[side * 6 + kind])) ++kind;
        side ^= 1;
        balance = -balance - 1 - ExchangeValues[kind];
        if (balance >= 0) {
            // A king may take only when nothing of the other side attacks any more.
            if (kind == King && (attackers & b.sides[side])) side ^= 1;
            break;
        }
        occupied ^= 1ULL << lowestSquare(mine & b.pieces[(side ^ 1) * 6 + kind]);
        if (kind == Pawn || kind == Bishop || kind == Queen)
            attackers |= bishopAttacks(to, occupied) & diagonal;
        if (kind == Rook || kind == Queen) attackers |= rookAttacks(to, occupied) & straight;
        attackers &= occupied;
    }
    // The side to move last lost the exchange.
    return side != b.side;
}
