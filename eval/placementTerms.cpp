#include "eval/placementTerms.h"

#include "eval/evalState.h"
#include "eval/pieceValues.h"

#include <cstdint>

namespace {

// The weights of the knight, bishop, rook and queen terms, white's view, in
// centipawns; what a bishop sees on each square is the table further down.
// Centralisation: weight * (CentreReach - distance from the centre).
constexpr int CentreReach = 6; // the distance of a corner from the centre
constexpr int KnightCentreWeight = 4;
constexpr int OpeningQueenCentreWeight = -2; // out early is no asset
constexpr int LateMiddlegameQueenCentreWeight = 2;
constexpr int EndgameQueenCentreWeight = 4;
// A bishop's diagonals: the start of its score, before 1 per square it sees
// and that square's contents; the weight in the middlegame and late middlegame.
constexpr int BishopDiagonalBase = -7;
constexpr int MiddlegameBishopWeight = 3;
constexpr int LateMiddlegameBishopWeight = 1;
// A rook's lines: per step up to and onto the first occupied square, and on
// a rook of its own there; on the seventh rank, with the enemy king on the
// eighth or elsewhere.
constexpr int RookLineStep = 2;
constexpr int RookBehindRookBonus = 10;
constexpr int RookOnSeventhKingOnEighth = 40;
constexpr int RookOnSeventh = 27;
// Open and half-open files for a rook.
constexpr int OpenFileBonus = 10;
constexpr int HalfOpenFileBonus = 4;
// Closeness to the enemy king: weight * (CloseReach - distance), so that
// beyond CloseReach steps a piece counts against its own side.
constexpr int CloseReach = 7;
constexpr int RookClosenessWeight = 2;
constexpr int QueenClosenessWeight = 3;

// Square index file * 8 + rank, the storage order of Position::squares.
constexpr int indexOf(int f, int r) {
    return f * 8 + r;
}

// For every square, the squares on its four diagonals to the edge of the
// board, occupied or not (a bishop sees 7 to 13), each with the offset of its
// half of the board in the tables below; and the squares of the four rook
// directions from the nearest outwards (towards file 7, file 0, rank 7, rank
// 0). The terms walk these instead of testing the edge at every step.
struct LineTables {
    struct Seen {
        std::int8_t square;
        std::int8_t half; // 0 for ranks 0..3, 13 for ranks 4..7
    };
    Seen diagonal[64][13];
    std::int8_t diagonalCount[64];
    std::int8_t ray[64][4][7];
    std::int8_t rayLength[64][4];
};

constexpr int BishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
constexpr int RookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

constexpr bool onBoard(int f, int r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8;
}

constexpr LineTables makeLineTables() {
    LineTables t{};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const int from = indexOf(f, r);
            int n = 0;
            for (const auto& step : BishopSteps)
                for (int tf = f + step[0], tr = r + step[1]; onBoard(tf, tr); tf += step[0], tr += step[1])
                    t.diagonal[from][n++] = {(std::int8_t)indexOf(tf, tr), (std::int8_t)(tr >= 4 ? 13 : 0)};
            t.diagonalCount[from] = (std::int8_t)n;
            for (int d = 0; d < 4; ++d) {
                int k = 0;
                for (int tf = f + RookSteps[d][0], tr = r + RookSteps[d][1]; onBoard(tf, tr);
                     tf += RookSteps[d][0], tr += RookSteps[d][1])
                    t.ray[from][d][k++] = (std::int8_t)indexOf(tf, tr);
                t.rayLength[from][d] = (std::int8_t)k;
            }
        }
    }
    return t;
}
constexpr LineTables Lines = makeLineTables();

// What a bishop sees on a square: [half + PieceCode], the first 13 for ranks
// 0..3 and the next 13 for ranks 4..7. Only an own pawn depends on the rank,
// and by the same ranks for both colours: a black bishop's own pawn counts
// -5 in white's half too.
constexpr std::int8_t WhiteBishopSees[26] = {
    0, 0, 3, 2, 1, 1, -5, 10, 9, 5, 3, 3, 1, // ranks 0..3
    0, 0, 3, 2, 1, 1, 1,  10, 9, 5, 3, 3, 1, // ranks 4..7
};
constexpr std::int8_t BlackBishopSees[26] = {
    0, 10, 9, 5, 3, 3, 1, 0, 3, 2, 1, 1, -5, // ranks 0..3
    0, 10, 9, 5, 3, 3, 1, 0, 3, 2, 1, 1, 1,  // ranks 4..7
};

// Knight centralisation by square, [file][rank].
struct SquareTable {
    int value[8][8];
};
constexpr SquareTable makeKnightCentre() {
    SquareTable t{};
    for (std::int16_t f = 0; f < 8; ++f)
        for (std::int16_t r = 0; r < 8; ++r)
            t.value[f][r] = KnightCentreWeight * (CentreReach - centreDistance({f, r}));
    return t;
}
constexpr SquareTable KnightCentre = makeKnightCentre();

// s of one bishop: BishopDiagonalBase, then 1 plus the value of each square it sees.
int diagonalScore(const PieceCode* board, int from, const std::int8_t (&sees)[26]) {
    const int count = Lines.diagonalCount[from];
    int s = BishopDiagonalBase + count;
    for (int i = 0; i < count; ++i) {
        const LineTables::Seen seen = Lines.diagonal[from][i];
        s += sees[seen.half + board[seen.square]];
    }
    return s;
}

// RookLineStep per step up to and onto the first occupied square in each
// direction, RookBehindRookBonus more where that square holds a rook of the
// same colour.
int rookLines(const PieceCode* board, int from, PieceCode friendlyRook) {
    int amount = 0;
    for (int d = 0; d < 4; ++d) {
        const std::int8_t* ray = Lines.ray[from][d];
        const int length = Lines.rayLength[from][d];
        int i = 0;
        while (i < length && board[ray[i]] == Empty) ++i;
        if (i < length)
            amount += RookLineStep * (i + 1) + (board[ray[i]] == friendlyRook ? RookBehindRookBonus : 0);
        else
            amount += RookLineStep * length;
    }
    return amount;
}

void allRookLines(const Position& p, const EvalState& s, int& total) {
    const PieceCode* board = &p.squares[0][0];
    for (const SquareNode* n = s.whiteRooks; n; n = n->next) {
        int amount = rookLines(board, indexOf(n->file, n->rank), WhiteRook);
        if (n->rank == 6) amount += s.blackKing.rank == 7 ? RookOnSeventhKingOnEighth : RookOnSeventh;
        total += amount;
    }
    for (const SquareNode* n = s.blackRooks; n; n = n->next) {
        int amount = rookLines(board, indexOf(n->file, n->rank), BlackRook);
        if (n->rank == 1) amount += s.whiteKing.rank == 0 ? RookOnSeventhKingOnEighth : RookOnSeventh;
        total -= amount;
    }
}

void rookCloseness(const EvalState& s, int& total) {
    for (const SquareNode* n = s.whiteRooks; n; n = n->next)
        total += RookClosenessWeight * (CloseReach - squareDistance(s.blackKing, {n->file, n->rank}));
    for (const SquareNode* n = s.blackRooks; n; n = n->next)
        total -= RookClosenessWeight * (CloseReach - squareDistance(s.whiteKing, {n->file, n->rank}));
}

// Open and half-open files by the file counts, which inside the search still
// hold pawns captured along the line.
void openFiles(const EvalState& s, int& total) {
    for (const SquareNode* n = s.whiteRooks; n; n = n->next)
        if (s.whitePawnsOnFile[n->file] == 0)
            total += s.blackPawnsOnFile[n->file] == 0 ? OpenFileBonus : HalfOpenFileBonus;
    for (const SquareNode* n = s.blackRooks; n; n = n->next)
        if (s.blackPawnsOnFile[n->file] == 0)
            total -= s.whitePawnsOnFile[n->file] == 0 ? OpenFileBonus : HalfOpenFileBonus;
}

void queenCentralisation(const EvalState& s, int weight, int& total) {
    for (const SquareNode* n = s.whiteQueens; n; n = n->next)
        total += weight * (CentreReach - centreDistance({n->file, n->rank}));
    for (const SquareNode* n = s.blackQueens; n; n = n->next)
        total -= weight * (CentreReach - centreDistance({n->file, n->rank}));
}

void queenCloseness(const EvalState& s, int& total) {
    for (const SquareNode* n = s.whiteQueens; n; n = n->next)
        total += QueenClosenessWeight * (CloseReach - squareDistance(s.blackKing, {n->file, n->rank}));
    for (const SquareNode* n = s.blackQueens; n; n = n->next)
        total -= QueenClosenessWeight * (CloseReach - squareDistance(s.whiteKing, {n->file, n->rank}));
}

} // namespace

void knightTerms(const EvalState& s, const Position&, int& total) {
    if (s.gamePhase < OpeningPhase || s.gamePhase > EndgamePhase) return;
    for (const SquareNode* n = s.whiteKnights; n; n = n->next) total += KnightCentre.value[n->file][n->rank];
    for (const SquareNode* n = s.blackKnights; n; n = n->next) total -= KnightCentre.value[n->file][n->rank];
}

void bishopTerms(const EvalState& s, const Position& position, int& total) {
    const int w = s.gamePhase == MiddlegamePhase       ? MiddlegameBishopWeight
                  : s.gamePhase == LateMiddlegamePhase ? LateMiddlegameBishopWeight
                                                       : 0;
    if (w == 0) return;
    const PieceCode* board = &position.squares[0][0];
    for (const SquareNode* n = s.whiteBishops; n; n = n->next)
        total += w * diagonalScore(board, indexOf(n->file, n->rank), WhiteBishopSees);
    for (const SquareNode* n = s.blackBishops; n; n = n->next)
        total -= w * diagonalScore(board, indexOf(n->file, n->rank), BlackBishopSees);
}

void rookTerms(const EvalState& s, const Position& position, int& total) {
    switch (s.gamePhase) {
    case OpeningPhase:
        allRookLines(position, s, total);
        openFiles(s, total);
        break;
    case MiddlegamePhase:
    case LateMiddlegamePhase:
        allRookLines(position, s, total);
        rookCloseness(s, total);
        openFiles(s, total);
        break;
    case EndgamePhase:
        allRookLines(position, s, total);
        rookCloseness(s, total);
        break;
    default: break;
    }
}

void queenTerms(const EvalState& s, const Position&, int& total) {
    switch (s.gamePhase) {
    case OpeningPhase: queenCentralisation(s, OpeningQueenCentreWeight, total); break;
    case MiddlegamePhase: queenCloseness(s, total); break;
    case LateMiddlegamePhase:
        queenCentralisation(s, LateMiddlegameQueenCentreWeight, total);
        queenCloseness(s, total);
        break;
    case EndgamePhase:
        queenCentralisation(s, EndgameQueenCentreWeight, total);
        queenCloseness(s, total);
        break;
    default: break;
    }
}
