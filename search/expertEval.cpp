#include "search/expertEval.h"

namespace {

// A middlegame and an endgame part, summed separately and blended at the end.
struct Score {
    int mg, eg;
};

// Material by kind (our own values: a bishop a little above a knight, rooks
// and queens gaining as the board empties).
constexpr Score Material[6] = {{85, 105}, {330, 300}, {350, 320}, {470, 530}, {980, 960}, {0, 0}};
// The phase weight of each kind; 24 is the opening's full set.
constexpr int PhaseWeight[6] = {0, 1, 1, 2, 4, 0};
constexpr int FullPhase = 24;

constexpr int fileOf(int sq) {
    return sq % 8;
}
constexpr int rankOf(int sq) {
    return sq / 8;
}
// Steps from the four centre squares along both axes, 0 to 6.
constexpr int centreDistance(int sq) {
    const int f = fileOf(sq), r = rankOf(sq);
    return (f < 4 ? 3 - f : f - 4) + (r < 4 ? 3 - r : r - 4);
}
constexpr int distance(int a, int b) {
    const int df = fileOf(a) - fileOf(b), dr = rankOf(a) - rankOf(b);
    const int f = df < 0 ? -df : df, r = dr < 0 ? -dr : dr;
    return f > r ? f : r;
}

// Placement of each kind for White (a black piece reads its mirrored
// square), from simple rules: pawns and pieces towards the centre, a rook
// on the seventh rank, the king sheltered in the middlegame and central in
// the endgame.
struct Placement {
    Score score[6][64];
};

constexpr Placement makePlacement() {
    Placement t{};
    constexpr int PawnCentre[8] = {0, 0, 4, 12, 12, 4, 0, 0};
    constexpr int PawnAdvance[8] = {0, 0, 2, 5, 10, 16, 24, 0};
    constexpr int KingRank[8] = {0, -20, -40, -50, -60, -60, -60, -60};
    constexpr int KingFile[8] = {20, 30, 10, -5, -5, 10, 30, 20};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = fileOf(sq), r = rankOf(sq), cd = centreDistance(sq);
        const int pawnRankWeight = r == 3 ? 1 : r == 4 ? 2 : r >= 5 ? 1 : 0;
        t.score[Pawn][sq] = {PawnCentre[f] * pawnRankWeight + (r == 1 && (f == 3 || f == 4) ? -10 : 0),
                             PawnAdvance[r]};
        t.score[Knight][sq] = {15 - 7 * cd, 10 - 5 * cd};
        t.score[Bishop][sq] = {8 - 3 * cd, 6 - 3 * cd};
        t.score[Rook][sq] = {(r == 6 ? 15 : 0) + (f == 3 || f == 4 ? 4 : 0), r == 6 ? 12 : 0};
        t.score[Queen][sq] = {4 - 2 * cd + (r == 0 ? 0 : 0), 8 - 4 * cd};
        t.score[King][sq] = {KingRank[r] + KingFile[f], 24 - 8 * cd};
    }
    return t;
}

constexpr Placement Places = makePlacement();

// Passed pawns by rank from their own side, and the weight of the kings'
// distances to the square in front of a passer in the endgame.
constexpr Score PassedBonus[8] = {{0, 0}, {5, 10}, {8, 15}, {14, 25}, {24, 45}, {40, 75}, {60, 115}, {0, 0}};
constexpr Score Doubled = {-10, -20}, Isolated = {-10, -12};
constexpr Score BishopPair = {30, 50};
constexpr Score RookOpenFile = {25, 10}, RookHalfOpenFile = {12, 6};
// Mobility per square beyond a typical count, by kind.
constexpr Score MobilityWeight[6] = {{0, 0}, {4, 4}, {5, 5}, {2, 4}, {1, 2}, {0, 0}};
constexpr int MobilityCentre[6] = {0, 4, 6, 7, 14, 0};
// King safety: weights of the attacks on the king's zone by kind, and the
// pawn shield in front of a king on its wing.
constexpr int ZoneAttackWeight[6] = {0, 2, 2, 3, 5, 0};
constexpr int Tempo = 12;

constexpr Bitboard FileA = 0x0101010101010101ULL;

Bitboard fileMask(int f) {
    return FileA << f;
}
Bitboard adjacentFiles(int f) {
    return (f > 0 ? fileMask(f - 1) : 0) | (f < 7 ? fileMask(f + 1) : 0);
}
// The squares in front of a square on its file and the two beside, for colour.
Bitboard frontSpan(int colour, int sq) {
    const int r = rankOf(sq);
    const Bitboard files = fileMask(fileOf(sq)) | adjacentFiles(fileOf(sq));
    if (colour == White) return r == 7 ? 0 : files & (~0ULL << (8 * (r + 1)));
    return r == 0 ? 0 : files & ((1ULL << (8 * r)) - 1);
}

Bitboard pawnAttackSet(Bitboard pawns, int colour) {
    constexpr Bitboard NotA = ~FileA, NotH = ~(FileA << 7);
    if (colour == White) return ((pawns & NotA) << 7) | ((pawns & NotH) << 9);
    return ((pawns & NotA) >> 9) | ((pawns & NotH) >> 7);
}

// The square of a king (a1 for a missing one, which only tests build).
int kingSquare(const ExpertBoard& b, int piece) {
    return b.pieces[piece] ? lowestSquare(b.pieces[piece]) : 0;
}

void add(Score& s, Score t, int sign = 1) {
    s.mg += sign * t.mg;
    s.eg += sign * t.eg;
}

// The pawn structure and passed pawns of colour, white-positive sign applied by the caller.
Score pawnTerms(const ExpertBoard& b, int colour) {
    Score s{0, 0};
    const Bitboard own = b.pieces[colour * 6 + Pawn], their = b.pieces[(colour ^ 1) * 6 + Pawn];
    const int ownKing = kingSquare(b, colour * 6 + King);
    const int theirKing = kingSquare(b, (colour ^ 1) * 6 + King);
    for (int f = 0; f < 8; ++f) {
        const int count = popCount(own & fileMask(f));
        if (count > 1) add(s, Doubled, count - 1);
        if (count && !(own & adjacentFiles(f))) add(s, Isolated, count);
    }
    for (Bitboard p = own; p; p &= p - 1) {
        const int sq = lowestSquare(p);
        if (their & frontSpan(colour, sq)) continue;
        const int rel = colour == White ? rankOf(sq) : 7 - rankOf(sq);
        add(s, PassedBonus[rel]);
        // In the endgame the kings' distances to the square in front count.
        const int front = sq + (colour == White ? 8 : -8);
        if (rel >= 3) s.eg += (distance(theirKing, front) * 5 - distance(ownKing, front) * 2) * (rel - 2);
    }
    return s;
}

// Mobility, rooks on files and the attacks on the other king of colour's pieces.
Score pieceTerms(const ExpertBoard& b, int colour, int* zoneUnits, int* zoneAttackers) {
    Score s{0, 0};
    const int them = colour ^ 1;
    const Bitboard own = b.sides[colour];
    const Bitboard safe = ~own & ~pawnAttackSet(b.pieces[them * 6 + Pawn], them);
    const int theirKing = kingSquare(b, them * 6 + King);
    const Bitboard zone = kingAttacks(theirKing) | (1ULL << theirKing);
    const Bitboard ownPawns = b.pieces[colour * 6 + Pawn], theirPawns = b.pieces[them * 6 + Pawn];
    for (int kind = Knight; kind <= Queen; ++kind) {
        for (Bitboard p = b.pieces[colour * 6 + kind]; p; p &= p - 1) {
            const int sq = lowestSquare(p);
            const Bitboard attacks = kind == Knight   ? knightAttacks(sq)
                                     : kind == Bishop ? bishopAttacks(sq, b.occupied)
                                     : kind == Rook
                                         ? rookAttacks(sq, b.occupied)
                                         : bishopAttacks(sq, b.occupied) | rookAttacks(sq, b.occupied);
            add(s, MobilityWeight[kind], popCount(attacks & safe) - MobilityCentre[kind]);
            if (const Bitboard hits = attacks & zone) {
                ++*zoneAttackers;
                *zoneUnits += ZoneAttackWeight[kind] * popCount(hits);
            }
            if (kind == Rook) {
                const Bitboard file = fileMask(fileOf(sq));
                if (!(file & ownPawns)) add(s, (file & theirPawns) ? RookHalfOpenFile : RookOpenFile);
            }
        }
    }
    return s;
}

// The middlegame shelter of colour's king: pawns in front of a king on its wing.
int shelter(const ExpertBoard& b, int colour) {
    const int king = kingSquare(b, colour * 6 + King);
    const int f = fileOf(king), rel = colour == White ? rankOf(king) : 7 - rankOf(king);
    if (rel > 1 || f == 3 || f == 4) return 0;
    int total = 0;
    const Bitboard pawns = b.pieces[colour * 6 + Pawn];
    for (int ff = f - 1; ff <= f + 1; ++ff) {
        if (ff < 0 || ff > 7) continue;
        const int one = king + (ff - f) + (colour == White ? 8 : -8);
        const int two = one + (colour == White ? 8 : -8);
        if (pawns >> one & 1)
            total += 12;
        else if (two >= 0 && two < 64 && (pawns >> two & 1))
            total += 6;
        else
            total -= 15;
    }
    return total;
}

} // namespace

int expertPieceValue(int kind) {
    return kind == King ? 20000 : Material[kind].mg;
}

bool hasNonPawnMaterial(const ExpertBoard& b, int colour) {
    const int base = colour * 6;
    return (b.pieces[base + Knight] | b.pieces[base + Bishop] | b.pieces[base + Rook] |
            b.pieces[base + Queen]) != 0;
}

int expertEvaluate(const ExpertBoard& b) {
    Score s{0, 0};
    int phase = 0;
    int pieceMaterial[2] = {0, 0}; // the pieces besides pawns, by middlegame value
    int minors[2] = {0, 0};
    // 1. Material and placement of every piece.
    for (int piece = 0; piece < 12; ++piece) {
        const int kind = kindOf(piece), colour = colourOf(piece), sign = colour == White ? 1 : -1;
        for (Bitboard p = b.pieces[piece]; p; p &= p - 1) {
            const int sq = lowestSquare(p);
            add(s, Material[kind], sign);
            add(s, Places.score[kind][colour == White ? sq : sq ^ 56], sign);
            phase += PhaseWeight[kind];
            if (kind != Pawn && kind != King) pieceMaterial[colour] += Material[kind].mg;
            if (kind == Knight || kind == Bishop) ++minors[colour];
        }
    }
    if (phase > FullPhase) phase = FullPhase;
    // 2. The bishop pair, pawns, mobility and files.
    for (int colour = White; colour <= Black; ++colour) {
        const int sign = colour == White ? 1 : -1;
        if (popCount(b.pieces[colour * 6 + Bishop]) >= 2) add(s, BishopPair, sign);
        add(s, pawnTerms(b, colour), sign);
        int units = 0, attackers = 0;
        add(s, pieceTerms(b, colour, &units, &attackers), sign);
        // 3. King safety of the other side: several attackers on its zone
        // cost it more than their sum, and only while queens are on.
        if (attackers >= 2 && b.pieces[colour * 6 + Queen]) {
            const int u = units > 40 ? 40 : units;
            s.mg += sign * (u * u / 2);
        }
        s.mg += sign * shelter(b, colour);
    }
    int score = (s.mg * phase + s.eg * (FullPhase - phase)) / FullPhase;

    // 4. Endgames without pawns for the side ahead: a lead of a minor piece
    // or less (and two knights) does not win, so it counts little; a winning
    // lead against a bare king drives that king to the edge and brings the
    // own king near, which is how the mates of K+Q, K+R and K+B+B are found.
    const int strong = score > 0 ? White : Black, weak = strong ^ 1;
    if (!b.pieces[strong * 6 + Pawn]) {
        const int lead = pieceMaterial[strong] - pieceMaterial[weak];
        const bool twoKnights = popCount(b.pieces[strong * 6 + Knight]) == 2 && minors[strong] == 2 &&
                                pieceMaterial[strong] == 2 * Material[Knight].mg;
        if (lead <= Material[Bishop].mg || twoKnights) score /= 8;
        if (!(b.sides[weak] & ~b.pieces[weak * 6 + King]) && lead > Material[Bishop].mg && !twoKnights) {
            const int weakKing = kingSquare(b, weak * 6 + King);
            const int strongKing = kingSquare(b, strong * 6 + King);
            const int drive = 20 * centreDistance(weakKing) + 10 * (7 - distance(weakKing, strongKing));
            score += strong == White ? drive + 200 : -drive - 200;
        }
    }
    return (b.side == White ? score : -score) + Tempo;
}
