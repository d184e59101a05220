/*
 * Keeps the bitboard board that a search plays on: built from a program Position, asked for moves
 * and attacks, changed move by move and restored from undo records. Tables worked out at compile
 * time answer step attacks and supply rays, which are cut at the first blocker for sliding pieces.
 * Two XOR keys, one of the whole state and one of piece placement alone, follow each piece put or
 * taken. Generated moves may leave the mover's own king in check, so a caller has to test legality
 * itself. Makes and unmakes must pair in strict reverse order, each with its own undo record.
 */
#include "search/expertBoard.h"

#include <cassert>

namespace {

// The attack and key tables, computed at compile time: rays in eight
// directions (north, east, south, west, then the diagonals NE, SE, SW, NW),
// the steppers' targets and the 64-bit random numbers of the board key
// (splitmix64 from a fixed seed).
constexpr int DirFile[8] = {0, 1, 0, -1, 1, 1, -1, -1};
// Squares are numbered rank * 8 + file, so direction 0 adds 8, direction 1 adds 1 and direction 5
// (file +1, rank -1) subtracts 7. Both arrays and DirUp share this index and have to change
// together.
constexpr int DirRank[8] = {1, 0, -1, 0, 1, -1, -1, 1};
// Directions whose squares grow (the first blocker is the lowest bit).
constexpr bool DirUp[8] = {true, true, false, false, true, false, false, true};

// Pieces are indexed colour * 6 + kind, white first, in the order of CodeOf. The rays and step
// tables leave out their own square.
struct Tables {
    Bitboard rays[8][64];
    Bitboard knight[64], king[64], pawn[2][64];
    std::uint64_t pieceKeys[12][64];
    std::uint64_t castleKeys[16];
    std::uint64_t enPassantKeys[8];
    std::uint64_t sideKey;
    std::int8_t castleMask[64]; // rights kept when a piece leaves or reaches the square
};

// File and rank are tested apart because a square number alone would wrap: one step east of square
// 7 is 8, a square on the other edge of the board.
constexpr bool onBoard(int file, int rank) {
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Advances the caller's state and returns a mixed copy of it, so repeated calls on one state yield
// a reproducible sequence.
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
        // Filled for the back ranks too, where no pawn stands: attack tests look backwards from
        // the target square, and a king on rank 0 finds the black pawns attacking it through
        // pawn[White].
        for (int df = -1; df <= 1; df += 2) {
            if (onBoard(f + df, r + 1)) t.pawn[White][sq] |= 1ULL << ((r + 1) * 8 + f + df);
            if (onBoard(f + df, r - 1)) t.pawn[Black][sq] |= 1ULL << ((r - 1) * 8 + f + df);
        }
        t.castleMask[sq] = 15;
    }
    // A move clears rights by its start and its target square alike. Square 7 drops WhiteShort
    // both when the rook leaves it and when that rook is captured there; square 4 drops both white
    // rights at once.
    t.castleMask[4] = 15 & ~(WhiteShort | WhiteLong);
    t.castleMask[0] = 15 & ~WhiteLong;
    t.castleMask[7] = 15 & ~WhiteShort;
    t.castleMask[60] = 15 & ~(BlackShort | BlackLong);
    t.castleMask[56] = 15 & ~BlackLong;
    t.castleMask[63] = 15 & ~BlackShort;
    // One running seed feeds all four groups of keys, so reordering these loops or resizing a
    // table changes every key drawn after that point.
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
    // The key table counts by file first, the board by rank first. Square 12 (file 4, rank 1)
    // therefore reads offset 4 * 8 + 1 = 33 within its piece's block of 64, and blocks start at
    // code - 1.
    for (int p = 0; p < 12; ++p)
        for (int sq = 0; sq < 64; ++sq)
            t.placement[p][sq] = keyTable[(CodeOf[p] - 1) * 64 + (sq % 8) * 8 + sq / 8];
    return t;
}
const PlacementKeys P = makePlacementKeys();

// Takes the whole ray and removes what lies behind the first blocker. From square 0 northward with
// a blocker on 24, the ray 8 to 56 loses 32 to 56 and leaves 8, 16 and 24. The blocker stays in
// whatever its colour, so callers mask out their own pieces.
Bitboard rayAttacks(int dir, int square, Bitboard occupied) {
    Bitboard attacks = T.rays[dir][square];
    const Bitboard blockers = attacks & occupied;
    // The bit scans are undefined for zero, so an open ray must skip them.
    if (blockers) {
        const int first = DirUp[dir] ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
        attacks ^= T.rays[dir][first];
    }
    return attacks;
}

// The square has to be empty: a piece still standing there would keep its bits and its share of
// both keys. Side, castling and en passant keys are left to the caller.
void putPiece(ExpertBoard& b, int piece, int square) {
    const Bitboard bit = 1ULL << square;
    b.pieces[piece] |= bit;
    b.sides[colourOf(piece)] |= bit;
    b.occupied |= bit;
    b.squares[square] = (std::int8_t)piece;
    b.key ^= T.pieceKeys[piece][square];
    b.placementKey ^= P.placement[piece][square];
}

// Works by XOR, so piece must really stand on square; otherwise the bits would be set instead of
// cleared. The same XOR that added the piece to the keys removes it.
void takePiece(ExpertBoard& b, int piece, int square) {
    const Bitboard bit = 1ULL << square;
    b.pieces[piece] ^= bit;
    b.sides[colourOf(piece)] ^= bit;
    b.occupied ^= bit;
    b.squares[square] = NoPiece;
    b.key ^= T.pieceKeys[piece][square];
    b.placementKey ^= P.placement[piece][square];
}

// Ordinary captures carry the kind QuietMove as well; what is taken shows only from the target
// square, so the kind alone does not tell a capture from a quiet move.
void addMove(BoardMoveList& list, int from, int to, int kind = QuietMove) {
    assert(list.count < MaxBoardMoves);
    list.moves[list.count++] = makeBoardMove(from, to, kind);
}

// Each pass clears the lowest set bit, so targets come out in ascending square order.
void addTargets(BoardMoveList& list, int from, Bitboard targets) {
    for (; targets; targets &= targets - 1) addMove(list, from, lowestSquare(targets));
}

// On a last rank the queen comes first, and with capturesOnly it is the only promotion added,
// whether or not the pawn captures. The loop relies on the promotion kinds being consecutive with
// the queen last.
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
    // For pieces other than pawns this mask is the whole difference between the two modes: enemy
    // squares only, or everything not held by the mover.
    const Bitboard targets = capturesOnly ? enemy : ~own;
    // Pawns: steps, double steps, captures, en passant and promotions.
    const int forward = us == White ? 8 : -8;
    for (Bitboard pawns = b.pieces[us * 6 + Pawn]; pawns; pawns &= pawns - 1) {
        const int from = lowestSquare(pawns), rank = from / 8;
        const int to = from + forward;
        const bool promoting = us == White ? rank == 6 : rank == 1;
        // A pawn about to promote steps forward even in the capture search, since gaining a queen
        // changes the material as a capture does.
        if (!(b.occupied >> to & 1) && (!capturesOnly || promoting)) {
            addPawnMove(list, from, to, capturesOnly);
            const bool home = us == White ? rank == 1 : rank == 6;
            // Nested inside the test of the single step, so a double step needs both squares
            // empty.
            if (home && !capturesOnly && !(b.occupied >> (to + forward) & 1))
                addMove(list, from, to + forward, DoublePush);
        }
        for (Bitboard hits = T.pawn[us][from] & enemy; hits; hits &= hits - 1)
            addPawnMove(list, from, lowestSquare(hits), capturesOnly);
        // The target square is empty and therefore missing from enemy, which is why en passant
        // needs its own test. It is generated in both modes.
        if (b.enPassant >= 0 && (T.pawn[us][from] >> b.enPassant & 1))
            addMove(list, from, b.enPassant, EnPassantCapture);
    }
    for (Bitboard n = b.pieces[us * 6 + Knight]; n; n &= n - 1) {
        const int from = lowestSquare(n);
        addTargets(list, from, T.knight[from] & targets);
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
        addTargets(list, from, T.king[from] & targets);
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
        // For White the mask covers squares 5 and 6, and square 5 is the one the king passes.
        if ((b.castling & shortRight) && !(b.occupied & (3ULL << (home + 1))) &&
            !squareAttacked(b, home + 1, them))
            addMove(list, home, home + 2, Castling);
        // For White the mask covers squares 1, 2 and 3. All three must be empty, but only square 3
        // is tested for attack, because the king never crosses square 1.
        if ((b.castling & longRight) && !(b.occupied & (7ULL << (home - 3))) &&
            !squareAttacked(b, home - 1, them))
            addMove(list, home, home - 2, Castling);
    }
}

// Piece values of the exchange test, by kind.
constexpr int ExchangeValues[6] = {100, 320, 330, 500, 950, 20000};

} // namespace

Bitboard knightAttacks(int square) {
    return T.knight[square];
}
Bitboard kingAttacks(int square) {
    return T.king[square];
}
Bitboard pawnAttacks(int colour, int square) {
    return T.pawn[colour][square];
}
Bitboard bishopAttacks(int square, Bitboard occupied) {
    return rayAttacks(4, square, occupied) | rayAttacks(5, square, occupied) |
           rayAttacks(6, square, occupied) | rayAttacks(7, square, occupied);
}
Bitboard rookAttacks(int square, Bitboard occupied) {
    return rayAttacks(0, square, occupied) | rayAttacks(1, square, occupied) |
           rayAttacks(2, square, occupied) | rayAttacks(3, square, occupied);
}

// Finds attackers of both colours by looking outward from the square: a white pawn attacks it
// exactly when a black pawn standing there would attack the white one. Only sliders heed occupied;
// pieces already removed from it still appear through b.pieces, so the exchange test masks the
// result with occupied.
Bitboard attackersOf(const ExpertBoard& b, int square, Bitboard occupied) {
    const Bitboard diagonal = b.pieces[Bishop] | b.pieces[Queen] | b.pieces[6 + Bishop] | b.pieces[6 + Queen];
    const Bitboard straight = b.pieces[Rook] | b.pieces[Queen] | b.pieces[6 + Rook] | b.pieces[6 + Queen];
    return (T.pawn[Black][square] & b.pieces[Pawn]) | (T.pawn[White][square] & b.pieces[6 + Pawn]) |
           (T.knight[square] & (b.pieces[Knight] | b.pieces[6 + Knight])) |
           (T.king[square] & (b.pieces[King] | b.pieces[6 + King])) |
           (bishopAttacks(square, occupied) & diagonal) | (rookAttacks(square, occupied) & straight);
}

// Uses the same backward look as attackersOf for one colour, with table lookups before the ray
// scans so that many calls end early.
bool squareAttacked(const ExpertBoard& b, int square, int by) {
    const int base = by * 6;
    if (T.pawn[by ^ 1][square] & b.pieces[base + Pawn]) return true;
    if (T.knight[square] & b.pieces[base + Knight]) return true;
    if (T.king[square] & b.pieces[base + King]) return true;
    if (bishopAttacks(square, b.occupied) & (b.pieces[base + Bishop] | b.pieces[base + Queen])) return true;
    return (rookAttacks(square, b.occupied) & (b.pieces[base + Rook] | b.pieces[base + Queen])) != 0;
}

// A board without a king of that colour counts as not in check, which also keeps lowestSquare from
// being asked about an empty set.
bool kingInCheck(const ExpertBoard& b, int colour) {
    const Bitboard king = b.pieces[colour * 6 + King];
    return king && squareAttacked(b, lowestSquare(king), colour ^ 1);
}

void boardFromPosition(ExpertBoard& b, const Position& p, int rule50) {
    b = ExpertBoard{};
    // Piece number 0 is the white pawn, so empty squares need the explicit NoPiece mark.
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
    // Stores the square behind the pawn that just moved two steps. With White to move and file 4
    // it is 40 + 4 = 44; with Black to move it is 16 + 4 = 20.
    b.enPassant = p.enPassantFlag && p.enPassantFile >= 0 && p.enPassantFile < 8
                      ? (b.side == White ? 40 : 16) + p.enPassantFile
                      : -1;
    b.rule50 = rule50;
    // Replaces the key putPiece gathered, which lacks castling, en passant and side. The placement
    // key is already complete.
    b.key = boardKey(b);
}

// Computes from scratch what makeBoardMove keeps up step by step; a new part of the key has to be
// added in both, and in the null move if that changes it. The rule50 count is not part of it.
std::uint64_t boardKey(const ExpertBoard& b) {
    std::uint64_t key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (b.squares[sq] != NoPiece) key ^= T.pieceKeys[b.squares[sq]][sq];
    key ^= T.castleKeys[b.castling];
    if (b.enPassant >= 0) key ^= T.enPassantKeys[b.enPassant % 8];
    if (b.side == Black) key ^= T.sideKey;
    return key;
}

HashKey boardPlacementKey(const ExpertBoard& b) {
    HashKey key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (b.squares[sq] != NoPiece) key ^= P.placement[b.squares[sq]][sq];
    return key;
}

// Reads the moving piece from its start square, so it must be called before the move is made on b.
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

// Matches against the generated moves, so the result carries the right kind for castling or a
// double step. Returns 0 when none matches; a match does not prove that the king is left out of
// check.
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
    // Saved before anything changes. For en passant the target square is empty, so captured is
    // NoPiece and the move's kind stands for the taken pawn.
    undo = {b.key,
            b.placementKey,
            (std::int16_t)b.squares[to],
            (std::int16_t)b.castling,
            (std::int16_t)b.enPassant,
            (std::int16_t)b.rule50};
    ++b.rule50;
    // The old en passant key must go out while the square is still known.
    if (b.enPassant >= 0) b.key ^= T.enPassantKeys[b.enPassant % 8];
    b.enPassant = -1;
    // The captured piece leaves before the mover arrives, as putPiece needs an empty square.
    if (undo.captured != NoPiece) {
        takePiece(b, undo.captured, to);
        b.rule50 = 0;
    }
    takePiece(b, piece, from);
    putPiece(b, isPromotion(move) ? us * 6 + promotionKind(move) : piece, to);
    if (kindOf(piece) == Pawn) {
        b.rule50 = 0;
        if (kind == DoublePush) {
            // The midpoint is the square jumped over: from 12 to 28 gives 20. It is set and hashed
            // even when no enemy pawn can capture there.
            b.enPassant = (from + to) / 2;
            b.key ^= T.enPassantKeys[b.enPassant % 8];
        } else if (kind == EnPassantCapture) {
            takePiece(b, (us ^ 1) * 6 + Pawn, to + (us == White ? -8 : 8));
        }
    } else if (kind == Castling) {
        const int rook = us * 6 + Rook;
        // The king's direction tells the side. A white king going from 4 to 6 brings the rook from
        // 7 to 5; going to 2 brings it from 0 to 3.
        if (to > from) {
            takePiece(b, rook, from + 3);
            putPiece(b, rook, from + 1);
        } else {
            takePiece(b, rook, from - 4);
            putPiece(b, rook, from - 1);
        }
    }
    // The key of the old rights goes out before the mask and that of the new rights comes in after
    // it; when no right is lost the two cancel.
    b.key ^= T.castleKeys[b.castling];
    b.castling &= T.castleMask[from] & T.castleMask[to];
    b.key ^= T.castleKeys[b.castling] ^ T.sideKey;
    b.side ^= 1;
    assert(b.key == boardKey(b) && b.placementKey == boardPlacementKey(b));
}

void unmakeBoardMove(ExpertBoard& b, BoardMove move, const BoardUndo& undo) {
    const int from = moveFrom(move), to = moveTo(move), kind = moveKind(move);
    // The side is turned back first, so that us is again the colour that moved.
    b.side ^= 1;
    const int us = b.side;
    const int arrived = b.squares[to];
    // The arrived piece must leave before the captured one returns to the same square. After a
    // promotion the arrived piece is the new one, and a pawn goes back to the start square.
    takePiece(b, arrived, to);
    putPiece(b, isPromotion(move) ? us * 6 + Pawn : arrived, from);
    if (undo.captured != NoPiece) putPiece(b, undo.captured, to);
    if (kind == EnPassantCapture) {
        putPiece(b, (us ^ 1) * 6 + Pawn, to + (us == White ? -8 : 8));
    } else if (kind == Castling) {
        const int rook = us * 6 + Rook;
        if (to > from) {
            takePiece(b, rook, from + 1);
            putPiece(b, rook, from + 3);
        } else {
            takePiece(b, rook, from - 1);
            putPiece(b, rook, from - 4);
        }
    }
    b.castling = undo.castling;
    b.enPassant = undo.enPassant;
    b.rule50 = undo.rule50;
    // The puts and takes above have changed both keys without the castling, en passant and side
    // parts, so the saved values overwrite them last.
    b.key = undo.key;
    b.placementKey = undo.placementKey;
}

// Passes the turn. The en passant chance lapses as after any move, while placement and castling
// stay as they are, which is why unmakeNullMove does not restore those two.
void makeNullMove(ExpertBoard& b, BoardUndo& undo) {
    undo = {b.key,
            b.placementKey,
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

// Moves are appended: the list is not emptied here, so its count must be set before the call, as
// boardMoveOf does.
void generateBoardMoves(const ExpertBoard& board, BoardMoveList& list) {
    generate(board, list, false);
}

// Besides captures this yields en passant and queen promotions, including those by a plain step
// forward.
void generateBoardCaptures(const ExpertBoard& board, BoardMoveList& list) {
    generate(board, list, true);
}

// Tells whether move gains at least threshold in the exchanges on its target square, without
// changing the board. Moves of a special kind are not played out: en passant passes at every
// threshold, the others count as gaining 0.
bool exchangeAtLeast(const ExpertBoard& b, BoardMove move, int threshold) {
    // The swap algorithm: the move's gain, then each side in turn recaptures
    // with its least valuable attacker (x-rays revealed as pieces leave),
    // and a side stops when going on cannot bring the balance to its side.
    if (moveKind(move) != QuietMove) return threshold <= 0 || moveKind(move) == EnPassantCapture;
    const int from = moveFrom(move), to = moveTo(move);
    int balance = (b.squares[to] == NoPiece ? 0 : ExchangeValues[kindOf(b.squares[to])]) - threshold;
    // Even if the mover were never recaptured, the gain would fall short.
    if (balance < 0) return false;
    balance -= ExchangeValues[kindOf(b.squares[from])];
    // Even losing the moved piece for nothing keeps the threshold. A rook taking a pawn at
    // threshold 0 has 100 - 500 = -400 here, so the recaptures must be examined.
    if (balance >= 0) return true;
    // The start square becomes empty, which lets a slider behind the mover join in. The target's
    // bit has no effect on the rays, since they begin beyond it.
    Bitboard occupied = b.occupied ^ (1ULL << from) ^ (1ULL << to);
    Bitboard attackers = attackersOf(b, to, occupied) & occupied;
    const Bitboard diagonal = b.pieces[Bishop] | b.pieces[Queen] | b.pieces[6 + Bishop] | b.pieces[6 + Queen];
    const Bitboard straight = b.pieces[Rook] | b.pieces[Queen] | b.pieces[6 + Rook] | b.pieces[6 + Queen];
    int side = b.side ^ 1;
    for (;;) {
        const Bitboard mine = attackers & b.sides[side];
        // The side to recapture has no attacker left and so loses the exchange. In the rook
        // example with an undefended pawn this is the opponent, and the result is true.
        if (!mine) break;
        int kind = Pawn;
        while (!(mine & b.pieces[side * 6 + kind])) ++kind;
        side ^= 1;
        // Turns the balance to the capturing side and charges it the piece it now risks; the extra
        // 1 makes it need a strict improvement, as a tie favours the other side. If a pawn
        // recaptures the rook above, 400 - 1 - 100 = 299: the opponent stands well even if it
        // loses that pawn, side is the mover again and the result is false.
        balance = -balance - 1 - ExchangeValues[kind];
        if (balance >= 0) {
            // A king may take only when nothing of the other side attacks any more.
            if (kind == King && (attackers & b.sides[side])) side ^= 1;
            break;
        }
        // The side has already been switched, so side ^ 1 is the one that captured.
        occupied ^= 1ULL << lowestSquare(mine & b.pieces[(side ^ 1) * 6 + kind]);
        // Pieces that capture along a diagonal may uncover a bishop or queen behind them; rooks
        // and queens do the same on straight lines below. A knight's departure opens no line to
        // the target.
        if (kind == Pawn || kind == Bishop || kind == Queen)
            attackers |= bishopAttacks(to, occupied) & diagonal;
        if (kind == Rook || kind == Queen) attackers |= rookAttacks(to, occupied) & straight;
        // Drops the pieces already used, which the ray lookups and the earlier set would otherwise
        // offer again.
        attackers &= occupied;
    }
    // The side to move last lost the exchange.
    return side != b.side;
}
