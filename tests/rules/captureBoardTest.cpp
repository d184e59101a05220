#include "rules/captureBoard.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Capacity = 128;

// boardCaptures in the order it asks for.
int orderedCaptures(const CaptureBoard& board, const std::int8_t (&groups)[16][16], Move* moves, int capacity,
                    int enPassantFile = -1) {
    std::uint16_t keys[Capacity];
    const int n = boardCaptures(board, groups, moves, keys, capacity, enPassantFile);
    if (n > 0) sortCaptures(moves, keys, n);
    return n;
}

std::string movesText(const Move* moves, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (!s.empty()) s += ' ';
        s += moveText(moves[i]);
        if (moves[i].captured) s += "x" + std::to_string(moves[i].captured);
        if (moves[i].enPassant) s += "ep";
    }
    return s;
}

std::string listText(MoveList list) {
    std::vector<Move> moves;
    for (const Move* m = list; m; m = m->next) moves.push_back(*m);
    freeMoveList(&list);
    return movesText(moves.data(), (int)moves.size());
}

// The same list, each group of groups[captured][promotion] together in
// ascending group order, each group in list order.
std::string groupedText(MoveList list, const std::int8_t (&groups)[16][16]) {
    std::vector<Move> moves;
    for (int g = 0; g < 32; ++g)
        for (const Move* m = list; m; m = m->next)
            if (groups[m->captured][m->promotion] == g) moves.push_back(*m);
    freeMoveList(&list);
    return movesText(moves.data(), (int)moves.size());
}

bool sameBoard(const CaptureBoard& a, const CaptureBoard& b) {
    return std::memcmp(a.pieces + 1, b.pieces + 1, sizeof a.pieces - sizeof a.pieces[0]) == 0 &&
           a.white == b.white && a.black == b.black && a.whiteToMove == b.whiteToMove;
}

// Any grouping: here by the captured piece and the promotion, in an order
// that is none of the codes'.
struct Grouping {
    std::int8_t groups[16][16];
};
Grouping anyGrouping() {
    Grouping g{};
    for (int c = 0; c < 13; ++c)
        for (int p = 0; p < 13; ++p) g.groups[c][p] = (std::int8_t)((c * 7 + p * 3) % 5);
    return g;
}

// Every position two pseudo-legal plies from p, each also with the other side
// to move: the board's captures, threat test and moves against the
// generator's lists, and each move made and taken back on the board.
void expectBoardAgreesBelow(const Position& p, int depth, int* checked) {
    static const Grouping grouping = anyGrouping();
    static const std::int8_t oneGroup[16][16] = {};
    for (int flip = 0; flip < 2; ++flip) {
        Position q = p;
        if (flip) q.whiteToMove = q.whiteToMove ? 0 : 1;
        SCOPED_TRACE(writeFen(q));
        const CaptureBoard board = captureBoardOf(q);
        const int ep = q.enPassantFlag ? q.enPassantFile : -1;
        Move moves[Capacity];
        int n = orderedCaptures(board, oneGroup, moves, Capacity);
        ASSERT_EQ(movesText(moves, n), listText(generateCaptures(q)));
        n = orderedCaptures(board, oneGroup, moves, Capacity, ep);
        ASSERT_EQ(movesText(moves, n), listText(generateTakingMoves(q)));
        n = orderedCaptures(board, grouping.groups, moves, Capacity);
        ASSERT_EQ(movesText(moves, n), groupedText(generateCaptures(q), grouping.groups));
        for (bool pawnsCount : {false, true}) {
            Position other = q;
            other.whiteToMove = q.whiteToMove ? 0 : 1;
            ASSERT_EQ(boardCanCapture(board, other.whiteToMove != 0, pawnsCount, ep),
                      canCapture(other, pawnsCount) != 0);
        }
        // The array generators hold the lists in production order.
        Move all[256];
        n = generateMovesInto(q, all, 256);
        std::vector<Move> reversed(all, all + (n > 0 ? n : 0));
        std::reverse(reversed.begin(), reversed.end());
        ASSERT_EQ(movesText(reversed.data(), n), listText(generateMoves(q)));
        if (n > 1) { EXPECT_EQ(generateMovesInto(q, all, n - 1), -1); }
        // Every move made on the board is the board of the position after it,
        // and taken back is the board before it. (Not an en passant capture
        // onto a piece or of no pawn: the side turned round can have one, a
        // game cannot.)
        MoveList list = generateMoves(q);
        for (const Move* m = list; m; m = m->next) {
            if (m->captured == WhiteKing || m->captured == BlackKing) continue;
            if (m->enPassant && (q.squares[m->toFile][m->toRank] != Empty ||
                                 q.squares[m->toFile][m->fromRank] != m->captured))
                continue;
            CaptureBoard b = board;
            doMove(b, *m);
            Position* child = makeMove(q, *m);
            EXPECT_TRUE(sameBoard(b, captureBoardOf(*child))) << moveText(*m);
            releasePosition(child);
            undoMove(b, *m);
            EXPECT_TRUE(sameBoard(b, board)) << moveText(*m);
        }
        freeMoveList(&list);
        ++*checked;
    }
    if (depth == 0) return;
    MoveList list = generateMoves(p);
    for (const Move* m = list; m; m = m->next) {
        if (m->captured == WhiteKing || m->captured == BlackKing) continue;
        Position* child = makeMove(p, *m);
        expectBoardAgreesBelow(*child, depth - 1, checked);
        releasePosition(child);
    }
    freeMoveList(&list);
}

TEST(CaptureBoard, AgreesWithTheGeneratorsListsAndTheCaptureTest) {
    // Castling, pins and promotions (with captures of every kind); en passant
    // both ways; pawns on their last ranks.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/8/8/1PpP4/8/8/8/4K3 w - c6 0 1",
        "rn2k1n1/1P4P1/8/8/8/8/1p4p1/RN2K1N1 w - - 0 1",
    };
    int checked = 0;
    for (const char* text : fens) {
        SCOPED_TRACE(text);
        FenPosition fen;
        ASSERT_TRUE(readFen(text, &fen, nullptr));
        expectBoardAgreesBelow(fen.position, 2, &checked);
    }
    EXPECT_GT(checked, 5000); // the walk reached the positions below the roots
}

TEST(CaptureBoard, MoreCapturesThanTheArrayHoldsAreSaid) {
    FenPosition fen;
    ASSERT_TRUE(readFen("rn2k1n1/1P4P1/8/8/8/8/1p4p1/RN2K1N1 w - - 0 1", &fen, nullptr));
    static const std::int8_t oneGroup[16][16] = {};
    Move moves[Capacity];
    const int n = orderedCaptures(captureBoardOf(fen.position), oneGroup, moves, Capacity);
    ASSERT_GT(n, 1);
    EXPECT_EQ(orderedCaptures(captureBoardOf(fen.position), oneGroup, moves, n - 1), -1);
}

} // namespace
