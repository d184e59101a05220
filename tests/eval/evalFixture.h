// Shared pieces of the evaluation tests: a fixture that gives every test a
// fresh evaluation state and checks that every square node is back in its pool,
// positions from FEN, and move records taken from the generator by name.
#pragma once

#include "eval/evalState.h"
#include "rules/fen.h"
#include "rules/moveGen.h"
#include "tests/support/boardText.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>

class EvalTest : public testing::Test {
  protected:
    void TearDown() override {
        releaseEvalState(evalState);
        EXPECT_EQ(squaresInUse(), 0u) << "square nodes left in use";
        EXPECT_EQ(movesInUse(), 0u) << "move nodes left in use";
        EXPECT_EQ(positionsInUse(), 0u) << "positions left in use";
    }
    EvalState evalState{}; // the state under test, fresh for each test
};

inline Position fenPosition(const char* fen) {
    FenPosition out{};
    std::string error;
    EXPECT_TRUE(readFen(fen, &out, &error)) << fen << ": " << error;
    return out.position;
}

// The generated move of position named in long algebraic form ("e1g1",
// "b7a8q"), links cleared; a failure when there is none.
inline Move namedMove(const Position& position, const char* name) {
    MoveList list = generateMoves(position);
    Move found{};
    bool seen = false;
    for (const Move* m = list; m; m = m->next) {
        if (moveText(*m) == name) {
            found = *m;
            seen = true;
            break;
        }
    }
    freeMoveList(&list);
    EXPECT_TRUE(seen) << "no move " << name << " in " << writeFen(position);
    found.prev = found.next = nullptr;
    return found;
}

inline std::string squareName(int file, int rank) {
    char text[3];
    squareText({(std::int16_t)file, (std::int16_t)rank}, text);
    return text;
}

// One evaluation term group applied to a position in a phase.
using TermGroup = void (*)(const EvalState& state, const Position& position, int& total);

struct TermCase {
    const char* name;   // what the case shows, with its arithmetic
    const char* board;  // eight rows, rank 8 first
    BoardExtras extras; // side to move, castling rights, en passant
    int phase;
    int total; // what the group adds to a total of 0
};

// Builds the state for each case's board, sets its phase, runs the group and
// releases the state again.
template <std::size_t N> void expectTermCases(TermGroup group, const TermCase (&cases)[N]) {
    for (const TermCase& c : cases) {
        const Position p = boardFromText(c.board, c.extras);
        SCOPED_TRACE(std::string(c.name) + ", phase " + std::to_string(c.phase) + "\n" + boardToText(p));
        EvalState state{};
        buildEvalState(state, p);
        setGamePhase(state, (GamePhase)c.phase);
        int total = 0;
        group(state, p, total);
        EXPECT_EQ(total, c.total);
        releaseEvalState(state);
    }
}
