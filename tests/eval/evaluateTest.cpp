#include "eval/evaluate.h"

#include "eval/evalState.h"
#include "eval/pieceValues.h"
#include "rules/legality.h"
#include "tests/eval/evalFixture.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class EvaluateTest : public EvalTest {};

TEST_F(EvaluateTest, MaterialScoreCases) {
    struct MaterialCase {
        const char* name;
        const char* fen; // white to move; black to move gives the negation
        int score;
    };
    const MaterialCase cases[] = {
        {"initial position", StartFen, 0},
        {"a pawn up, T = 7800, eight pawns: 100 + 240000 / 70200 = 103, 103 + 60770 / 7800 = 110",
         "rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 110},
        {"lone bishop: 310 + 0, then 310 + 182900 / 310 = 900", "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 900},
        {"black knight and pawn, truncating towards zero: -390 - 38 = -428, -428 - 647 = -1075",
         "4k3/8/8/3n4/8/8/5p2/K7 w - - 0 1", -1075},
        {"white rook and pawn against a knight: 310 + 30000 / 1780 = 326, 326 + 192340 / 890 = 542",
         "4k3/8/3n4/8/8/8/P7/R3K3 w - - 0 1", 542},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        EXPECT_EQ(materialScore(evalState, p), c.score);
        p.whiteToMove = 0;
        EXPECT_EQ(materialScore(evalState, p), -c.score);
        releaseEvalState(evalState);
    }
}

TEST_F(EvaluateTest, MaterialScoreReadsTheCountersNotTheBoard) {
    // B = 210, T = 410: 210 + 123900 / 410 = 512. With Bxd5 tracked the
    // counters say B = T = 310 (900) while the board still shows the pawn.
    Position p = fenPosition("4k3/8/8/3p4/8/8/B7/4K3 w - - 0 1");
    buildEvalState(evalState, p);
    EXPECT_EQ(materialScore(evalState, p), 512);
    const Move take = namedMove(p, "a2d5");
    trackCapture(evalState, take);
    EXPECT_EQ(materialScore(evalState, p), 900);
    p.whiteToMove = 0;
    EXPECT_EQ(materialScore(evalState, p), -900);
    untrackCapture(evalState, take);
    EXPECT_EQ(materialScore(evalState, p), -512);
}

TEST_F(EvaluateTest, InitialPositionIsLevelInTheOpening) {
    const Position p = initialPosition();
    buildEvalState(evalState, p);
    setGamePhase(evalState, OpeningPhase);
    EXPECT_EQ(evaluate(evalState, p), 0);
    Position black = p;
    black.whiteToMove = 0;
    EXPECT_EQ(evaluate(evalState, black), 0);
}

TEST_F(EvaluateTest, ThePhaseChoosesTheTerms) {
    // Two kings, white's on e4 (8 moves, 8 targets) and black's on h8 (3 and
    // 3). Mobility and targets give 15 each and mobility counts twice in the
    // endgame; the kings are judged by safety, centralisation or mating.
    struct PhaseCase {
        int phase;
        int score;
        const char* why;
    };
    const PhaseCase cases[] = {
        {0, -85, "safety -100 for e4 and -15 for h8, 15 + 15; development d = 4 on both sides"},
        {1, -85, "as in the opening: no queen, so no early-queen term"},
        {2, 48, "centralisation 3 * 6, 15 + 15"},
        {3, 93, "centralisation 8 * 6, mobility twice: 48 + 30 + 15"},
        {4, 14,
         "level material counts as black ahead: -9 * 0 + 2 * 7, black king on no c/f file or 3rd/6th rank"},
    };
    Position p = fenPosition("7k/8/8/8/4K3/8/8/8 w - - 0 1");
    buildEvalState(evalState, p);
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(std::string("phase ") + std::to_string(c.phase) + ": " + c.why);
        setGamePhase(evalState, (GamePhase)c.phase);
        p.whiteToMove = 1;
        EXPECT_EQ(evaluate(evalState, p), c.score);
        p.whiteToMove = 0;
        EXPECT_EQ(evaluate(evalState, p), -c.score);
    }
}

TEST_F(EvaluateTest, TheEarlyQueenCostsOnlyInTheOpening) {
    // Queen on e2, knights at home: between the opening and the middlegame
    // only the queen terms and the early-queen part of development differ.
    // Opening: centralisation -2 * 4 and 15 * q with q = (4 - 2) + 0 + 0;
    // middlegame: closeness 3 * (7 - 9) to the king on h8.
    Position p = fenPosition("7k/8/8/8/8/8/4Q3/1N2K1N1 w - - 0 1");
    buildEvalState(evalState, p);
    setGamePhase(evalState, OpeningPhase);
    const int opening = evaluate(evalState, p);
    setGamePhase(evalState, MiddlegamePhase);
    const int middlegame = evaluate(evalState, p);
    EXPECT_EQ(opening - middlegame, (-8 - 30) - (-6));
}

TEST_F(EvaluateTest, MatingTermDrivesTheLosingKing) {
    struct MatingCase {
        const char* name;
        const char* fen;
        int score; // white to move
    };
    const MatingCase cases[] = {
        {"white ahead: 9 * 6 for h8, -2 * 10 for the kings, -2 * 14 for the a1 knight, +2 for the c-file "
         "king",
         "7k/8/8/8/8/2K5/8/N7 w - - 0 1", 8},
        {"white ahead, king on the edge: 9 * 6 - 2 * 14", "7k/8/8/8/8/8/8/KQ6 w - - 0 1", 26},
        {"black ahead: -9 * 4 for b2, +2 * 6 for the kings, +2 * 4 for the knight, -2 for the f-file king",
         "8/8/8/8/3n1k2/8/1K6/8 w - - 0 1", -18},
    };
    for (const MatingCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        const Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        setGamePhase(evalState, MatingPhase);
        int mating = 0;
        matingTerm(evalState, mating);
        EXPECT_EQ(mating, c.score);
        releaseEvalState(evalState);
    }
}

TEST_F(EvaluateTest, ALoneKingIsDrivenToTheEdgeAndHemmedIn) {
    struct LoneCase {
        const char* name;
        const char* fen;
        int term; // white positive
    };
    const LoneCase cases[] = {
        {"black alone on h8: 10 * 6 from the centre, 4 * (14 - 10) for the kings, -6 * 3 free squares",
         "7k/8/8/8/8/2K5/8/N7 w - - 0 1", 58},
        {"the queen takes h7: 10 * 6, 4 * 0, -6 * 2", "7k/8/8/8/8/8/8/KQ6 w - - 0 1", 48},
        {"white alone on b2: -(10 * 4 + 4 * 8 - 6 * 6), the knight taking b3 and c2",
         "8/8/8/8/3n1k2/8/1K6/8 w - - 0 1", -36},
        {"a pawn is not nothing", "7k/7p/8/8/8/8/8/KQ6 w - - 0 1", 0},
        {"nor alone on both sides", "7k/8/8/8/8/8/8/K7 w - - 0 1", 0},
    };
    for (const LoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        const Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        int term = 0;
        loneKingTerm(evalState, p, term);
        EXPECT_EQ(term, c.term);
        // The mating phase's score is the mating term and this one.
        setGamePhase(evalState, MatingPhase);
        int mating = 0;
        matingTerm(evalState, mating);
        EXPECT_EQ(evaluate(evalState, p), mating + c.term);
        releaseEvalState(evalState);
    }
}

// The colour mirror: ranks turned over, colours and rights exchanged, the
// other side to move.
Position mirrored(const Position& p) {
    Position m = p;
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const PieceCode c = p.squares[f][7 - r];
            m.squares[f][r] = c == Empty ? Empty : (PieceCode)(c <= 6 ? c + 6 : c - 6);
        }
    }
    m.whiteToMove = p.whiteToMove ? 0 : 1;
    m.whiteCastleKingside = p.blackCastleKingside;
    m.whiteCastleQueenside = p.blackCastleQueenside;
    m.blackCastleKingside = p.whiteCastleKingside;
    m.blackCastleQueenside = p.whiteCastleQueenside;
    return m;
}

TEST_F(EvaluateTest, MirroredPositionsScoreTheSame) {
    // Every term but two is the mirror image of its other colour's: the
    // bishops count own pawns by the same ranks for both colours, and the
    // mating term counts a level balance for black. So phases 0 and 3, and 4
    // whenever someone is ahead, must give the mirror the same score.
    std::mt19937 random(7);
    const char* starts[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    int compared = 0;
    for (const char* fen : starts) {
        Position p = fenPosition(fen);
        for (int ply = 0; ply < 80; ++ply) {
            const Position m = mirrored(p);
            buildEvalState(evalState, p);
            const int balance = evalState.rootBalance;
            int scores[5], material;
            for (std::int16_t ph = 0; ph <= 4; ++ph) {
                setGamePhase(evalState, (GamePhase)ph);
                scores[ph] = evaluate(evalState, p);
            }
            material = materialScore(evalState, p);
            releaseEvalState(evalState);
            buildEvalState(evalState, m);
            SCOPED_TRACE(writeFen(p));
            for (std::int16_t ph : {0, 3, 4}) {
                if (ph == 4 && balance == 0) continue;
                setGamePhase(evalState, (GamePhase)ph);
                EXPECT_EQ(evaluate(evalState, m), scores[ph]) << "phase " << ph;
            }
            EXPECT_EQ(materialScore(evalState, m), material);
            releaseEvalState(evalState);
            ++compared;

            MoveList list = legalMoves(p);
            const int n = moveCount(list);
            if (n == 0) {
                freeMoveList(&list);
                break;
            }
            const Move* pick = list;
            for (int i = (int)(random() % n); i > 0; --i) pick = pick->next;
            Position* child = makeMove(p, *pick);
            p = *child;
            releasePosition(child);
            freeMoveList(&list);
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(compared, 100);
}

} // namespace
