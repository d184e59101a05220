/*
 * Moves given by name, such as g1f3, are played on the global game state, and the position, the
 * move record, the quiet-move count, the repetition answer and the SystemCache records are then
 * checked. Each name is looked up among the legal moves and handed to playMove, which updates that
 * state and calls the display hooks. The hooks installed here append to one shared list, so a test
 * empties it just before the move whose redraws it compares. The fixture resets the state around
 * each game test and checks that no move or position stays allocated.
 */
#include "game/gameRecord.h"
#include "game/displayHooks.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the game asked of the display, in order: "e1" for a square, "side",
// "message <text> <width>x<height>".
std::vector<std::string> displayed;

void recordSquare(Square square) {
    // Two characters such as "e1" and the terminating zero that push_back relies on.
    char name[3];
    squareText(square, name);
    displayed.push_back(name);
}
void recordSide() {
    displayed.push_back("side");
}
void recordMessage(const char* text, std::int16_t width, std::int16_t height) {
    displayed.push_back(std::string("message ") + text + " " + std::to_string(width) + "x" +
                        std::to_string(height));
}

// The blank goes in only once some text stands before it, so one item comes out bare and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& item : items) s += (s.empty() ? "" : " ") + item;
    return s;
}

// The legal move of gamePosition with this long algebraic name.
bool findMove(const char* name, Move* out) {
    // The list belongs to this function, so the match is copied to *out before the list is freed.
    // The copy's next pointer has no meaning afterwards. When nothing matches, *out is left as it
    // was.
    MoveList list = legalMoves(gamePosition);
    bool found = false;
    for (const Move* m = list; m && !found; m = m->next)
        if (moveText(*m) == name) *out = *m, found = true;
    freeMoveList(&list);
    return found;
}

// Adds one digit to repetitions for each half-move, so the digit's place is the half-move's
// number. A failed ASSERT returns from this function only: the calling test goes on from the
// position reached so far.
void playLine(const char* line, std::string* repetitions = nullptr) {
    std::istringstream in(line);
    std::string name;
    while (in >> name) {
        Move m;
        ASSERT_TRUE(findMove(name.c_str(), &m)) << name << " is not legal in\n" << boardToText(gamePosition);
        ASSERT_TRUE(playMove(m));
        if (repetitions) *repetitions += isRepetition() ? '1' : '0';
    }
}

int recordLength() {
    int n = 0;
    for (const Move* m = gameRecord.head; m; m = m->next) ++n;
    return n;
}

// Whether the SystemCache holds key: its slot with systemFlag, or the list.
bool systemCacheHolds(HashKey key) {
    // A record can stand in the key's own slot or in the overflow list, so both are searched. A
    // slot that has the key but not the flag does not count.
    const CacheEntry& slot = cacheTable[slotOf(key)];
    if (hasSystemFlag(slot) && entryKey(slot) == key) return true;
    return findOverflowRecord(systemOverflow, systemLast, key) >= 0;
}

// Every key of the SystemCache, with how many records hold it.
std::multiset<HashKey> systemCacheKeys() {
    std::multiset<HashKey> keys;
    for (std::uint32_t i = 0; i < CacheTableSize; ++i)
        if (hasSystemFlag(cacheTable[i])) keys.insert(entryKey(cacheTable[i]));
    // systemLast is the index of the last record, not a count, so a negative value means an empty
    // list and the loop does not run.
    for (std::int16_t i = 0; i <= systemLast; ++i) keys.insert(entryKey(systemOverflow[i]));
    return keys;
}

class GameRecordTest : public testing::Test {
  protected:
    void SetUp() override {
        // The table is allocated once and then kept from test to test; later tests only clear it.
        if (!cacheTable)
            allocateCacheTable();
        else
            clearCacheTables();
        resetGameState();
        displayed.clear();
        // Installed after the reset, so that the list starts with what the test's own moves
        // display.
        setDisplayHooks({recordSquare, recordSide, recordMessage});
    }
    void TearDown() override {
        // The state is checked before the reset replaces it. The allocation counts come after the
        // reset, because the record's moves are in use until then.
        EXPECT_TRUE(gameStateIsOk());
        EXPECT_TRUE(cacheTableIsOk());
        resetGameState();
        resetDisplayHooks();
        EXPECT_EQ(movesInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
    }
};

TEST_F(GameRecordTest, RepetitionAfterEachMove) {
    struct Case {
        const char* name;
        const char* line;
        const char* expected;        // isRepetition after each half-move
        const char* start = nullptr; // a FEN; the initial position when none
    };
    // In the first case the start position stands at half-moves 0, 4 and 8, so only the eighth
    // digit is 1. In the second, the kings are back on e1 and e8 after half-moves 4, 8 and 12; the
    // starting position does not count with these, since it still had castling rights, and the
    // twelfth digit is the first 1 for that placement.
    const Case cases[] = {
        {"the knight shuffle: the start position a third time", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
         "00000001"},
        {"rights lost by king moves: the kings on e2 and e7 a third time after the 10th half-move, "
         "then the positions after it",
         "e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8", "000000000111",
         "r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1"},
        {"after a two-square step with no capture en passant the base counts, and positions with "
         "either side to move repeat",
         "e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 f3g1 c6b8", "00000000011111"},
        {"a capture en passant that can be made makes the base another position",
         "e2e4 a7a6 e4e5 d7d5 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
         "0000000000001111"},
        {"a placement reached with the other side to move is another position",
         "e2e3 e7e6 d1e2 d8e7 e2f3 e7d8 f3d1 d8e7 d1e2 e7f6 e2d1 f6d8 d1e2 d8e7 e2d1 e7d8",
         "0000000000000001"},
        {"castling after the base: the castled position comes back a third time",
         "g1f3 g8f6 g2g3 g7g6 f1g2 f8g7 e1g1 e8g8 f3e1 f6e8 e1f3 e8f6 f3e1 f6e8 e1f3 e8f6",
         "0000000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so it is emptied first: keys from the line before must not
        // count towards this line's repetitions.
        clearCacheTables();
        if (c.start) {
            FenPosition fen;
            ASSERT_TRUE(readFen(c.start, &fen, nullptr));
            resetGameStateTo(fen.position);
        } else {
            resetGameState();
        }
        std::string repetitions;
        playLine(c.line, &repetitions);
        EXPECT_EQ(repetitions, c.expected);
    }
}

TEST_F(GameRecordTest, FiftyMoveCountCountsBothSides) {
    playLine("e2e4");
    EXPECT_EQ(quietMoveCount, 0);
    // Each round is four knight moves that restore the position, so 25 rounds add 100 quiet
    // half-moves. The record then holds 101 moves, with e2e4.
    for (int round = 0; round < 25; ++round) playLine("g8f6 g1f3 f6g8 f3g1");
    EXPECT_EQ(quietMoveCount, 100);
    EXPECT_EQ(recordLength(), 101);
    playLine("g8f6");
    EXPECT_EQ(quietMoveCount, 101);
    playLine("d2d3");
    EXPECT_EQ(quietMoveCount, 0);
    // The knight takes the pawn on e4: a capture by a piece sets the count to zero just as a pawn
    // move does.
    playLine("f6e4");
    EXPECT_EQ(quietMoveCount, 0);
    EXPECT_EQ(lastIrreversibleMove, gameRecord.tail);
}

TEST_F(GameRecordTest, EnPassantWordsOfTheGamePosition) {
    struct Step {
        const char* move;
        int flag, file;
    };
    // Files count from 0 for a, so 4 is the e-file and 3 the d-file; 8 goes with a flag of 0 and
    // means no file. The flag is set after e2e4 although no black pawn can capture there, and the
    // next move clears it.
    const Step steps[] = {{"e2e4", 1, 4}, {"g8f6", 0, 8}, {"e4e5", 0, 8}, {"d7d5", 1, 3}, {"e5d6", 0, 8}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.move);
        playLine(s.move);
        EXPECT_EQ(gamePosition.enPassantFlag, s.flag);
        EXPECT_EQ(gamePosition.enPassantFile, s.file);
    }
}

// The board, the rights and what is redrawn, for the moves that touch more
// than two squares.
TEST_F(GameRecordTest, PlayMoveEdgeCases) {
    struct Case {
        const char* name;
        const char* line;
        const char* fen;    // after the line
        const char* redraw; // for its last move
    };
    // The redraw order is the mover's origin and destination, then the rook's two squares when
    // castling or the taken pawn's square en passant, then the side to move. The FENs end in "0 1"
    // even after quiet moves, because writeFen gets a position without the game's counts.
    const Case cases[] = {
        {"white castles king side", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1",
         "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 1", "e1 g1 h1 f1 side"},
        {"black castles king side", "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 b1c3 e8g8",
         "rnbq1rk1/pppp1ppp/5n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQ - 0 1", "e8 g8 h8 f8 side"},
        {"both castle queen side", "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8",
         "2kr1bnr/pppqpppp/2n5/3p1b2/3P1B2/2N5/PPPQPPPP/2KR1BNR w - - 0 1", "e8 c8 a8 d8 side"},
        {"a king move takes both rights", "e2e4 e7e5 e1e2",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR b kq - 0 1", "e1 e2 side"},
        {"white takes en passant on d6", "e2e4 a7a6 e4e5 d7d5 e5d6",
         "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "e5 d6 d5 side"},
        {"black takes en passant on d3", "a2a3 e7e5 a3a4 e5e4 d2d4 e4d3",
         "rnbqkbnr/pppp1ppp/8/8/P7/3p4/1PP1PPPP/RNBQKBNR w KQkq - 0 1", "e4 d3 d4 side"},
        {"a promotion that takes a rook", "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7h8q",
         "rnbqk2Q/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR b KQq - 0 1", "g7 h8 side"},
        {"a quiet promotion to a knight", "h2h4 g7g5 h4g5 h7h6 g5h6 f8g7 h6g7 g8f6 g7g8n",
         "rnbqk1Nr/pppppp2/5n2/8/8/8/PPPPPPP1/RNBQKBNR b KQkq - 0 1", "g7 g8 side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        resetGameState();
        std::istringstream in(c.line);
        std::string name, last;
        while (in >> name) last = name;
        std::string line = c.line;
        // Cuts the last name off the end, so a line must not end in a blank: "e2e4 e7e5 e1e2"
        // leaves "e2e4 e7e5 ". The last move is then played alone, after the display list is
        // emptied.
        playLine(line.substr(0, line.size() - last.size()).c_str());
        displayed.clear();
        playLine(last.c_str());
        EXPECT_EQ(writeFen(gamePosition), c.fen);
        EXPECT_EQ(joined(displayed), c.redraw);
    }
}

TEST_F(GameRecordTest, TheStartPositionStaysWhenTheFirstMoveIsIrreversible) {
    const HashKey start = positionKey(gamePosition);
    // The knight moves add the positions before them and d2d4 removes both. The start position,
    // stored before the first move, outlasts e2e4 and the later pawn moves, which leaves one key.
    playLine("e2e4 e7e5 g1f3 b8c6 d2d4");
    EXPECT_TRUE(systemCacheHolds(start));
    EXPECT_EQ(systemCacheKeys().size(), 1u);
}

// After every move of long games the SystemCache holds exactly the positions
// since the last capture or pawn move (the position before each move since),
// each recurring one at most twice, and nothing else.
TEST_F(GameRecordTest, SystemCacheHoldsThePositionsSinceTheLastIrreversibleMove) {
    // A fixed seed gives the same random numbers in each run, so a failing game and ply can be
    // played again.
    std::mt19937 random(77);
    int collisions = 0, recurrences = 0;
    for (int game = 0; game < 8; ++game) {
        clearCacheTables();
        resetGameState();
        std::vector<HashKey> sinceBase;
        std::set<HashKey> leftover; // the start position, when the first move is irreversible
        for (int ply = 0; ply < 300; ++ply) {
            MoveList list = legalMoves(gamePosition);
            if (!list) break;
            // Mostly quiet piece moves, so that positions recur and slots are shared.
            std::vector<const Move*> quiet, all;
            for (const Move* m = list; m; m = m->next) {
                all.push_back(m);
                if (!m->captured && m->piece != WhitePawn && m->piece != BlackPawn) quiet.push_back(m);
            }
            // About nine times in ten a quiet piece move is drawn if there is one; otherwise any
            // legal move may come up, quiet ones included.
            const std::vector<const Move*>& pool = !quiet.empty() && random() % 100 < 90 ? quiet : all;
            // Copied by value, because the pool's pointers lead into the list that is freed next.
            const Move chosen = *pool[random() % pool.size()];
            freeMoveList(&list);

            // Taken before the move, since the cache keeps the position that each move starts
            // from.
            const HashKey before = positionKey(gamePosition);
            const bool first = gameRecord.head == nullptr;
            ASSERT_TRUE(playMove(chosen));
            if (chosen.captured || chosen.piece == WhitePawn || chosen.piece == BlackPawn) {
                sinceBase.clear();
                if (first) leftover.insert(before);
            } else {
                sinceBase.push_back(before);
            }

            // As a set this drops recurrences, while held keeps them. Checking that each expected
            // key is held and each held key is expected makes the contents equal apart from the
            // number of records per key.
            std::set<HashKey> expected(sinceBase.begin(), sinceBase.end());
            expected.insert(leftover.begin(), leftover.end());
            const std::multiset<HashKey> held = systemCacheKeys();
            for (HashKey key : expected)
                ASSERT_TRUE(systemCacheHolds(key)) << "game " << game << " ply " << ply;
            for (HashKey key : held) {
                ASSERT_TRUE(expected.count(key)) << "game " << game << " ply " << ply;
                ASSERT_LE(held.count(key), 2u);
            }
            ASSERT_TRUE(cacheTableIsOk());
            // Once both checks have passed, more records than distinct keys means that some
            // position is held twice.
            recurrences += held.size() > expected.size();
            collisions += systemLast >= 0;
        }
    }
    EXPECT_GT(recurrences, 0) << "no position recurred: the test shows less than it should";
    EXPECT_GT(collisions, 0) << "the list was never used";
}

TEST_F(GameRecordTest, NoNodeForTheRecordTellsTheUserAndPlayGoesOn) {
    playLine("g1f3 g8f6");
    Move unrecorded;
    // Looked up while nodes remain, because legalMoves needs them for its list.
    ASSERT_TRUE(findMove("f3g1", &unrecorded));
    // Taking nodes until none is left makes playMove find no room for its record entry.
    std::vector<Move*> taken;
    while (Move* m = tryAcquireMove()) taken.push_back(m);
    displayed.clear();
    EXPECT_TRUE(playMove(unrecorded));
    // The nodes go back before any further move is looked up, and before the fixture counts those
    // in use.
    for (Move* m : taken) releaseMove(m);

    EXPECT_EQ(joined(displayed), "f3 g1 side message End of memory! You better stop playing! 270x20");
    EXPECT_EQ(gamePosition.squares[6][0], WhiteKnight);
    EXPECT_EQ(gamePosition.whiteToMove, 0);
    // The move is on the board and in the quiet count, but the record still has only the first
    // two.
    EXPECT_EQ(recordLength(), 2);
    EXPECT_EQ(quietMoveCount, 3);
    EXPECT_TRUE(systemCacheKeys().empty()) << "the record can no longer rebuild them";
    EXPECT_TRUE(samePosition(&irreversibleBase, &gamePosition));

    // Play goes on from the new base: its positions are kept and removed as
    // before, and a repetition from it is seen.
    std::string repetitions;
    playLine("f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", &repetitions);
    // The new base has Black to move and comes back after half-moves 4 and 8, so the eighth digit
    // marks its third occurrence. The count goes on from 3 to 11, and four different positions
    // held twice each make the 8 keys.
    EXPECT_EQ(repetitions, "00000001");
    EXPECT_EQ(quietMoveCount, 11);
    EXPECT_EQ(systemCacheKeys().size(), 8u);
    playLine("e7e5");
    EXPECT_TRUE(systemCacheKeys().empty());
}

TEST_F(GameRecordTest, AMoveOffTheBoardIsRefusedAndChangesNothing) {
    playLine("e2e4");
    const Position before = gamePosition;
    const std::multiset<HashKey> held = systemCacheKeys();
    Move bad;
    // A legal move is the starting point, so the one field spoiled in each fresh copy is the only
    // cause for refusal.
    ASSERT_TRUE(findMove("e7e5", &bad));
    struct Case {
        const char* name;
        void (*spoil)(Move& m);
    };
    const Case cases[] = {
        {"origin file 8", [](Move& m) { m.fromFile = 8; }},
        {"destination rank -1", [](Move& m) { m.toRank = -1; }},
        {"piece 0", [](Move& m) { m.piece = 0; }},
        {"promotion 13", [](Move& m) { m.promotion = 13; }},
        {"enPassant 2", [](Move& m) { m.enPassant = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move m = bad;
        c.spoil(m);
        displayed.clear();
        EXPECT_FALSE(playMove(m));
        EXPECT_TRUE(samePosition(&gamePosition, &before));
        EXPECT_EQ(recordLength(), 1);
        EXPECT_EQ(systemCacheKeys(), held);
        EXPECT_TRUE(displayed.empty());
    }
}

TEST_F(GameRecordTest, ResetStartsAfresh) {
    playLine("e2e4 e7e5 g1f3 b8c6");
    // Makes sure that moves are allocated here, so that the zero after the reset shows they were
    // released.
    ASSERT_GT(movesInUse(), 0u);
    resetGameState();
    const Position start = initialPosition();
    EXPECT_TRUE(samePosition(&gamePosition, &start));
    EXPECT_EQ(gamePosition.enPassantFile, 8);
    EXPECT_TRUE(samePosition(&irreversibleBase, &start));
    EXPECT_EQ(gameRecord.head, nullptr);
    EXPECT_EQ(gameRecord.tail, nullptr);
    EXPECT_EQ(lastIrreversibleMove, nullptr);
    EXPECT_EQ(quietMoveCount, 0);
    EXPECT_EQ(movesInUse(), 0u);
    EXPECT_EQ(isRepetition(), 0);
}

TEST(DisplayHooks, DoNothingUntilSet) {
    resetDisplayHooks();
    displayHooks.redrawSquare({0, 0});
    displayHooks.redrawSideToMove();
    displayHooks.messageOk("x", 1, 1);
    // Null members must still leave hooks that can be called: the three calls below go through all
    // of them, and only the side hook leaves a trace.
    setDisplayHooks({nullptr, recordSide, nullptr});
    displayed.clear();
    displayHooks.redrawSquare({0, 0});
    displayHooks.redrawSideToMove();
    displayHooks.messageOk("x", 1, 1);
    EXPECT_EQ(joined(displayed), "side");
    // The hooks are global and would otherwise go on writing to the list after this test.
    resetDisplayHooks();
}

} // namespace
