// The game controller without a screen: what it asks of the display (rows,
// messages) through the hooks, and what it does to the game. Morvik searches
// on a stepping clock, so its moves are the same on every run.
#include "game/controller.h"
#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "learn/ltmFiles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertTable.h"
#include "search/learningFiles.h"
#include "tests/support/boardText.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the controller asked of the display: "row 3", "message <text>".
std::vector<std::string> asked;

// The two recorders append to the same list, so a test can check the order of rows and messages as
// well as their content.
void recordRow(std::int16_t row) {
    asked.push_back("row " + std::to_string(row));
}
void recordMessage(const char* text, std::int16_t width, std::int16_t height) {
    // The size is part of the text, so an expected message ends in, for example, "250x20".
    asked.push_back(std::string("message ") + text + " " + std::to_string(width) + "x" +
                    std::to_string(height));
}

// Walks the record from its head and joins the moves with single blanks. An empty record gives an
// empty string.
std::string recordText() {
    std::string s;
    for (const Move* m = gameRecord.head; m; m = m->next) s += (s.empty() ? "" : " ") + moveText(*m);
    return s;
}

// Each test gets default settings, a stepping clock, recording hooks and a new game with no
// requests noted yet. The checks on leaks and on the game's state are in TearDown, so they cover
// every test built on this fixture.
class ControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        clearRememberedMoves(gameSearch.remembered);
        if (!cacheTable) allocateCacheTable(); // the game record's tests keep theirs
        useSteppingClock(&clock);
        asked.clear();
        DisplayHooks hooks = {nullptr, nullptr, recordMessage};
        hooks.setBoardRow = recordRow;
        setDisplayHooks(hooks);
        newGame();
        // newGame asks for a board row itself, so the list is emptied again and a test sees just
        // its own requests.
        asked.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(gameStateIsOk());
        // The game gives up its moves and positions here, before they are counted below. A test
        // that keeps a move list or position of its own must free it, or those counts fail.
        releaseGame();
        clearRememberedMoves(gameSearch.remembered);
        freeCacheTable();
        resetDisplayHooks();
        // The stepping clock is a member of the fixture, so the program must stop using it before
        // the fixture is destroyed.
        useSystemClock();
        resetSettings();
        EXPECT_EQ(movesInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
    }
    // The game from a position, the human to move.
    static void startFrom(const char* board, const BoardExtras& extras) {
        resetGameStateTo(boardFromText(board, extras));
        // The list must be made again for the new position, because matchHumanMove fills in a move
        // from it.
        remakeLegalMoveList();
    }
    // The move with this name, as the board window completes it.
    static bool enterMove(const char* name, Move* move) {
        *move = {};
        // Files and ranks count from 0: "e2e4" gives file 4, rank 1 to file 4, rank 3. The
        // remaining fields stay zero until matchHumanMove sets them, and false means that no legal
        // move matches.
        move->fromFile = (std::int16_t)(name[0] - 'a');
        move->fromRank = (std::int16_t)(name[1] - '1');
        move->toFile = (std::int16_t)(name[2] - 'a');
        move->toRank = (std::int16_t)(name[3] - '1');
        return matchHumanMove(*move) != 0;
    }
    // Plays moves of exactly four characters with one blank between them, so a promotion letter
    // does not fit here; playMoves below takes those. An empty line plays nothing.
    static void playLine(const char* line) {
        for (const char* p = line; *p;) {
            Move m;
            ASSERT_TRUE(enterMove(p, &m)) << p;
            ASSERT_TRUE(playMove(m));
            remakeLegalMoveList();
            // Five characters skip a move and its blank. After the last move there is no blank, so
            // four land on the terminating zero and end the loop.
            p += p[4] == ' ' ? 5 : 4;
        }
    }
    // A member, so that a test can assign new values to it while the program reads it through the
    // pointer given in SetUp.
    SteppingClock clock{1000, 200, 0, 0};
};

// newGame makes Morvik's opening move before it returns, so the record has one move, Black is to
// move and the list holds Black's 20 replies.
TEST_F(ControllerTest, NewGameWithMorvikWhiteReturnsAfterItsFirstMove) {
    morvikPlaysWhite = 1;
    newGame();
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(gameRecord.head, gameRecord.tail) << recordText();
    EXPECT_TRUE(isWhitePiece(gameRecord.head->piece));
    EXPECT_EQ(gamePosition.whiteToMove, 0);
    EXPECT_EQ(moveCount(legalMoveList), 20);
    EXPECT_TRUE(isBlackPiece(legalMoveList->piece));

    // A new game starts over: one move again, from the initial position.
    newGame();
    EXPECT_EQ(gameRecord.head, gameRecord.tail);
    // One request for each of the two newGame calls; Morvik's own move adds none.
    EXPECT_EQ(asked, (std::vector<std::string>{"row 1", "row 1"}));
}

// The entry is found once before newGame, which shows that the later null comes from the emptying
// and not from a failed store. The table is freed here because TearDown does not do it.
TEST_F(ControllerTest, ANewGameEmptiesTheExpertTable) {
    resizeExpertTable(1);
    storeExpertTable(0x1234, 0, 10, 0, 3, ExactScore);
    ASSERT_NE(probeExpertTable(0x1234), nullptr);
    newGame();
    EXPECT_EQ(probeExpertTable(0x1234), nullptr);
    freeExpertTable();
}

TEST_F(ControllerTest, FirstClickSquaresAndMatchedMoves) {
    // e2, g1 and b1 can move at the start.
    for (Square s : {Square{4, 1}, Square{6, 0}, Square{1, 0}})
        EXPECT_EQ(hasLegalMoveFrom(s), 1) << s.file << s.rank;
    // A blocked rook on a1, the empty e4, Black's pawn on e7, and three squares off the board,
    // which must give 0 rather than be looked up.
    for (Square s : {Square{0, 0}, Square{4, 3}, Square{4, 6}, Square{8, 0}, Square{0, -1}, Square{-1, 2}})
        EXPECT_EQ(hasLegalMoveFrom(s), 0) << s.file << s.rank;

    Move m;
    m.promotion = 9; // whatever the board left there
    ASSERT_TRUE(enterMove("e2e4", &m));
    EXPECT_EQ(m.piece, WhitePawn);
    EXPECT_EQ(m.captured, 0);
    EXPECT_EQ(m.promotion, 0);
    // A pawn cannot go three squares, and the king's way to e2 is blocked by its own pawn.
    EXPECT_FALSE(enterMove("e2e5", &m));
    EXPECT_FALSE(enterMove("e1e2", &m));

    // An en passant capture takes its flag and captured pawn from the list.
    playLine("e2e4 a7a6 e4e5 d7d5");
    ASSERT_TRUE(enterMove("e5d6", &m));
    EXPECT_EQ(m.enPassant, 1);
    EXPECT_EQ(m.captured, BlackPawn);
}

TEST_F(ControllerTest, APromotionWithoutAScreenBecomesAQueen) {
    startFrom(".......k\n.P......\n........\n........\n........\n........\n........\nK.......", {});
    Move m;
    ASSERT_TRUE(enterMove("b7b8", &m));
    // No question is put to the player, yet the move comes back complete, with the queen filled
    // in.
    EXPECT_FALSE(promotionAsked());
    EXPECT_EQ(m.promotion, WhiteQueen);
}

// The end tests before and after Morvik's move, in their order, with their
// messages; a game that ended with the human's move is not searched.
TEST_F(ControllerTest, EndOfGameMessages) {
    struct Case {
        const char* name;
        // Null keeps the initial position of the new game. The rows run from rank 8 down to rank
        // 1, and extras of {false} put Black to move.
        const char* board;
        BoardExtras extras;
        const char* humanLine; // played before morvikTurn
        const char* message;
        const char* record; // the game afterwards
    };
    const Case cases[] = {
        {"the human mates",
         "......k.\n.....ppp\n........\n........\n........\n........\n........\nR.....K.",
         {},
         "a1a8",
         "  I am checkmated !\n\n  Congratulations ! 250x20",
         "a1a8"},
        {"the human stalemates",
         ".......k\n........\n........\n......Q.\n........\n........\n........\nK.......",
         {},
         "g5g6",
         "  J am stalemated !\n\n  Draw ! 250x20",
         "g5g6"},
        {"Morvik mates",
         "r.....k.\n........\n........\n........\n........\n........\n.....PPP\n......K.",
         {false},
         "",
         "  You are checkmated !\n\n  Sorry ... 250x20",
         "a8a1"},
        {"the human takes the last piece: neither side can mate",
         ".......k\n........\n........\n........\n........\n........\nn.......\nK.......",
         {},
         "a1a2",
         "Insufficient material !\n  Draw ! 270x20",
         "a1a2"},
        {"Morvik takes the last piece",
         ".......k\n......R.\n........\n........\n........\n........\n........\nK.......",
         {false},
         "",
         "Insufficient material !\n  Draw ! 270x20",
         "h8g7"},
        {"the human repeats the position a third time",
         nullptr,
         {},
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
         "Triple position repetition !\n  Draw ! 270x20",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newGame();
        if (c.board) startFrom(c.board, c.extras);
        // Morvik plays whichever side is to move after the human's line.
        playLine(c.humanLine);
        // Morvik gets the side to move, and the setting lasts into the next newGame. The
        // repetition case has eight half-moves, so it leaves Morvik with White; it stands last,
        // and a case after it would begin with an opening move by Morvik.
        morvikPlaysWhite = gamePosition.whiteToMove;
        // newGame has asked for its row by now, and that request must not count towards the case.
        asked.clear();
        // False means that the game is over. Where the human's line ended it, the record below
        // must equal that line, which shows that Morvik added no move.
        EXPECT_FALSE(morvikTurn());
        EXPECT_EQ(asked, (std::vector<std::string>{"row 3", std::string("message ") + c.message}));
        EXPECT_EQ(recordText(), c.record);
    }
}

TEST_F(ControllerTest, MorvikRepliesAndTheHumanIsToMove) {
    Move m;
    ASSERT_TRUE(enterMove("e2e4", &m));
    ASSERT_TRUE(playMove(m));
    EXPECT_TRUE(morvikTurn());
    ASSERT_NE(gameRecord.tail, gameRecord.head);
    EXPECT_TRUE(isBlackPiece(gameRecord.tail->piece)) << recordText();
    // While the game goes on, morvikTurn asks for neither a row nor a message.
    EXPECT_TRUE(asked.empty());
    // A list generated afresh from the position is the measure for legalMoveList, which morvikTurn
    // must have remade for the human. It is freed below, or TearDown would count its moves as
    // still in use.
    MoveList expected = legalMoves(gamePosition);
    EXPECT_EQ(moveCount(legalMoveList), moveCount(expected));
    EXPECT_TRUE(isWhitePiece(legalMoveList->piece));
    freeMoveList(&expected);

    // The same reply again from a new game: the clock decides, not chance.
    const std::string first = recordText();
    // A reply can be repeated only from the same start, so the remembered moves are cleared and
    // the clock is set back to its first values along with the game.
    newGame();
    clearRememberedMoves(gameSearch.remembered);
    clock = {1000, 200, 0, 0};
    ASSERT_TRUE(enterMove("e2e4", &m));
    ASSERT_TRUE(playMove(m));
    EXPECT_TRUE(morvikTurn());
    EXPECT_EQ(recordText(), first);
}

// --- Take back, hint and level ---

// What the game is, for comparing a game with a take back and the same game
// played without the taken-back moves: the position, the record, the draw
// counts and bases, the legal moves and the game positions in the SystemCache.
struct GameState {
    std::string position, record, base, legal;
    int quietMoves, lastIrreversible;
    bool repetition;
    std::vector<HashKey> gamePositions;
    // Compares every field, the vector included, so a field added to the struct joins the
    // comparison by itself.
    bool operator==(const GameState&) const = default;
};

GameState gameState() {
    GameState s;
    s.position = writeFen(gamePosition);
    s.record = recordText();
    s.base = writeFen(irreversibleBase);
    s.legal = listText(legalMoveList);
    s.quietMoves = quietMoveCount;
    // The move is noted by its place in the record, since pointers differ between two games with
    // the same moves. The third move gives 2, and -1 means that no move of the record is the last
    // irreversible one.
    s.lastIrreversible = -1;
    int i = 0;
    for (const Move* m = gameRecord.head; m; m = m->next, ++i)
        if (m == lastIrreversibleMove) s.lastIrreversible = i;
    s.repetition = isRepetition() != 0;
    // Game positions lie in the table under a system flag or in the overflow array, whose last
    // used index is systemLast. Both must be read, as either may hold part of them; a negative
    // systemLast skips the second loop.
    for (std::uint32_t k = 0; k < CacheTableSize; ++k)
        if (hasSystemFlag(cacheTable[k])) s.gamePositions.push_back(entryKey(cacheTable[k]));
    for (int k = 0; k <= systemLast; ++k) s.gamePositions.push_back(entryKey(systemOverflow[k]));
    // The slot of a position can depend on what was stored before it, so the keys are sorted to
    // compare contents and not places.
    std::sort(s.gamePositions.begin(), s.gamePositions.end());
    return s;
}

// Lets a failed comparison print both states. The legal moves are left out and the game positions
// appear as a count, so two states that differ there can print alike.
std::ostream& operator<<(std::ostream& out, const GameState& s) {
    return out << s.position << " | " << s.record << " | base " << s.base << " | quiet " << s.quietMoves
               << " | last irreversible " << s.lastIrreversible << " | repetition " << s.repetition << " | "
               << s.gamePositions.size() << " game positions";
}

// Adds starts from a FEN and moves with promotion letters to the fixture, for comparing whole game
// states.
class TakeBackTest : public ControllerTest {
  protected:
    // A fresh game from the FEN, the cache emptied, the moves (long
    // algebraic, blank-separated) played as the game plays them.
    static void startFromFen(const char* fen) {
        FenPosition start;
        std::string error;
        ASSERT_TRUE(readFen(fen, &start, &error)) << error;
        // gameState scans the whole cache, so positions of an earlier game must be gone before the
        // new game begins.
        clearCacheTables();
        resetGameStateTo(start.position);
        remakeLegalMoveList();
    }
    // Splits at blanks and reads each move against the current position, so "a7b8n" works and an
    // empty line plays nothing. The legal list is remade after each move, as gameState compares
    // it.
    static void playMoves(const std::string& line) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            Move m;
            std::string error;
            ASSERT_TRUE(readLongAlgebraic(gamePosition, word.c_str(), &m, &error)) << word << ": " << error;
            ASSERT_TRUE(playMove(m));
            remakeLegalMoveList();
        }
    }
};

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(TakeBackTest, LeavesTheGameAsPlayedWithoutTheMoves) {
    struct Case {
        const char* name;
        const char* fen;
        const char* kept;
        const char* takenBack;
    };
    // Each pair covers something a take back must restore. In "out of a repetition" the start
    // position stands after 0, 4 and 8 half-moves; taking back two leaves it counted twice, so the
    // draw must vanish.
    const Case cases[] = {
        {"a quiet pair", StartFen, "g1f3 g8f6", "b1c3 b8c6"},
        {"a capture", StartFen, "e2e4 d7d5", "e4d5 d8d5"},
        {"a castling", StartFen, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", "e1g1 f8c5"},
        {"an en passant capture", StartFen, "e2e4 a7a6 e4e5 d7d5", "e5d6 a6a5"},
        {"an under-promotion with capture", "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "", "a7b8n e8e7"},
        {"a mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "g1g2 g8h8", "a1a8"},
        {"back to a repeated position", StartFen, "g1f3 g8f6 f3g1 f6g8", "g1f3 g8f6"},
        {"out of a repetition", StartFen, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6", "f3g1 f6g8"},
        {"the whole game", StartFen, "", "e2e4 e7e5 g1f3"},
        {"nothing", StartFen, "d2d4 d7d5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFromFen(c.fen);
        playMoves(c.kept);
        // Taken between the two lines: this is the state that the take back has to reach again.
        const GameState expected = gameState();
        playMoves(c.takenBack);
        std::istringstream words(c.takenBack);
        int count = 0;
        for (std::string w; words >> w;) ++count;
        // The count is the number of words taken back. For "nothing" it is 0, which must succeed
        // and leave the game alone.
        ASSERT_TRUE(takeBackMoves(count));
        remakeLegalMoveList();
        EXPECT_EQ(gameState(), expected);
        EXPECT_TRUE(gameStateIsOk());
        // And the same again from scratch, for the cache's sake.
        startFromFen(c.fen);
        playMoves(c.kept);
        EXPECT_EQ(gameState(), expected);
    }
}

// The record holds one move, so 2 is too many, and a negative count is refused too. A refusal must
// not take back part of the moves.
TEST_F(TakeBackTest, RefusesMoreMovesThanTheRecordHolds) {
    playMoves("e2e4");
    const GameState before = gameState();
    EXPECT_FALSE(takeBackMoves(2));
    EXPECT_FALSE(takeBackMoves(-1));
    EXPECT_EQ(gameState(), before);
}

TEST_F(TakeBackTest, TheHumansMoveAndMorviksReply) {
    EXPECT_FALSE(takeBack()) << "nothing to take back";
    ASSERT_EQ(humanPlays({4, 1}, {4, 3}), HumanMoveResult::Played);
    ASSERT_NE(gameRecord.head, gameRecord.tail) << "Morvik replied";
    asked.clear();
    // One call undoes two half-moves, the reply and e2e4, so the record is empty and White has its
    // 20 moves again.
    ASSERT_TRUE(takeBack());
    EXPECT_EQ(gameRecord.head, nullptr);
    EXPECT_EQ(moveCount(legalMoveList), 20);
    EXPECT_EQ(asked, std::vector<std::string>{"row 1"});
}

// a1a8 mates, so there is no reply to undo and takeBack removes one half-move instead of two. The
// end of the game must be worked out anew from the position, or it would still count as won.
TEST_F(TakeBackTest, AfterAMateOnlyTheMatingMoveAndTheGameGoesOn) {
    startFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    const GameState start = gameState();
    EXPECT_EQ(humanPlays({0, 0}, {0, 7}), HumanMoveResult::Played);
    EXPECT_EQ(gameEnd(), GameEnd::WhiteWins);
    EXPECT_EQ(gameRecord.head, gameRecord.tail) << "Morvik did not search";
    asked.clear();
    ASSERT_TRUE(takeBack());
    EXPECT_EQ(gameEnd(), GameEnd::GoesOn);
    EXPECT_EQ(gameState(), start);
    EXPECT_EQ(asked, std::vector<std::string>{"row 1"});
}

// The record's single move is Morvik's, so there is no move of the human's to return to, and the
// call changes nothing.
TEST_F(TakeBackTest, MorviksFirstMoveAsWhiteStays) {
    morvikPlaysWhite = 1;
    newGame();
    ASSERT_EQ(gameRecord.head, gameRecord.tail);
    const GameState before = gameState();
    EXPECT_FALSE(takeBack());
    EXPECT_EQ(gameState(), before);
}

// The draw ends the game after Morvik's move; taken back, the game goes on,
// and the same moves draw again: the positions count as before.
TEST_F(TakeBackTest, AThreefoldRepetitionDraw) {
    playMoves("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    ASSERT_TRUE(gameHasEnded(false));
    EXPECT_EQ(gameEnd(), GameEnd::Repetition);
    // Two of the eight half-moves go, leaving six and the start position counted twice. Playing
    // f3g1 f6g8 again brings the third occurrence back.
    ASSERT_TRUE(takeBack());
    EXPECT_EQ(gameEnd(), GameEnd::GoesOn);
    EXPECT_EQ(recordText(), "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6");
    EXPECT_FALSE(isRepetition());
    playMoves("f3g1 f6g8");
    EXPECT_TRUE(isRepetition());
}

int ltmReads = 0, swapWrites = 0;
bool countRead(HashKey, LongTermList*) {
    ++ltmReads;
    return false;
}
void countWrite(const LearntRecords&) {
    ++swapWrites;
}

TEST_F(TakeBackTest, AHintReadsAsTheModeSaysWritesNoSwapFileAndChangesNothing) {
    learningMode = LearningOn;
    installLearningFiles({countRead, countWrite});
    // The counters are shared by the whole program, so they start from zero here.
    ltmReads = swapWrites = 0;
    playMoves("e2e4 e7e5");
    const GameState before = gameState();
    Move hint{};
    ASSERT_TRUE(findHint(&hint));
    // Taken out before the counts are checked, so the game played further down reaches neither
    // counter.
    installLearningFiles({nullptr, nullptr});
    EXPECT_EQ(ltmReads, 1);
    EXPECT_EQ(swapWrites, 0);
    bool legal = false;
    for (const Move* m = legalMoveList; m; m = m->next) legal = legal || sameMove(m, &hint);
    EXPECT_TRUE(legal) << moveText(hint);
    GameState after = gameState();
    // These fields are compared one by one; the draw counts, the base and the repetition are not
    // part of this check.
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.record, before.record);
    EXPECT_EQ(after.legal, before.legal);
    EXPECT_EQ(after.gamePositions, before.gamePositions);

    // No hint once the game has ended.
    startFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    humanPlays({0, 0}, {0, 7});
    EXPECT_FALSE(findHint(&hint));
}

int deepestIteration = 0;
// Keeps the maximum, so reports may come in any order or repeat a depth.
void noteIteration(int depth, int, const Move&) {
    if (depth > deepestIteration) deepestIteration = depth;
}

// Levels 1, 2 and 3 must end at depths 2, 3 and 4, one more than the level. The clock is set to
// leave enough time, so that the level and not the time stops the search.
TEST_F(TakeBackTest, TheLevelCapsMorviksSearchInTheGame) {
    // Time enough for depth 4 in the start position.
    clock = {1000, 100000, 0, 0};
    gameSearch.iterationReporter = noteIteration;
    struct Case {
        std::int16_t level;
        int deepest;
    };
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}}) {
        SCOPED_TRACE(c.level);
        playingLevel = c.level;
        newGame();
        // Set back for each level, or the deeper result of one case could hide a search that
        // stopped too soon in the next.
        deepestIteration = 0;
        ASSERT_EQ(humanPlays({4, 1}, {4, 3}), HumanMoveResult::Played);
        EXPECT_EQ(deepestIteration, c.deepest);
        EXPECT_EQ(gameSearchLimits().depth, MaxSearchDepth) << "the cap is the game's only";
    }
    // gameSearch outlives the test and TearDown does not clear this pointer, so later searches
    // would go on reporting here.
    gameSearch.iterationReporter = nullptr;
}

// Learning switched on in the middle of a game: each of Morvik's moves from
// then on leaves a swap file that starts with the record of the position it
// moved from.
TEST_F(TakeBackTest, LearningSwitchedOnInTheMiddleOfAGameLeavesASwapFileAfterEachMove) {
    char dir[] = "/tmp/morvikMidGameXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setDrive(dir);
    ASSERT_TRUE(installLearningFileOps());
    clock = {1000, 20000, 0, 0};
    int files = 0;
    for (const char* move : {"e2e4", "d2d4", "g1f3", "b1c3", "f1c4"}) {
        SCOPED_TRACE(move);
        Move m;
        if (gameStanding() != GameStanding::Ongoing) break;
        // Morvik's replies are not fixed, so a listed move may turn out illegal and is then passed
        // over. The count at the end still asks for three files.
        if (!readLongAlgebraic(gamePosition, move, &m, nullptr)) continue;
        // The first two moves are played without learning, so the files belong to g1f3, b1c3 and
        // f1c4.
        if (std::string(move) == "g1f3") learningMode = LearningOn;
        // Morvik searches from the position after the human's move. Its key is worked out
        // beforehand, because humanPlaysMove also plays the reply and leaves a later position. The
        // copy is released at once to keep TearDown's count at zero.
        Position* root = makeMove(gamePosition, m);
        const HashKey rootKey = positionKey(*root);
        releasePosition(root);
        humanPlaysMove(m);
        if (learningMode != LearningOn) continue;
        // Swap files are numbered from 0, so after the first learning move the highest number is
        // 0, equal to files before it is raised.
        ASSERT_EQ(highestSwapNumber(), files);
        DriveFile file = openForReading(swapFilePath(files));
        std::uint8_t bytes[RecordBytes] = {};
        // One record is read from the start of the file and must be whole; records that follow it
        // are not looked at.
        ASSERT_EQ(readAt(file, 0, bytes, RecordBytes), (std::size_t)RecordBytes);
        closeFile(file);
        EXPECT_EQ(entryKey(entryFromBytes(bytes)), rootKey);
        ++files;
    }
    EXPECT_EQ(files, 3);
    // The file operations are taken out before their directory is deleted, so that no later search
    // writes there.
    installLearningFiles({nullptr, nullptr});
    std::filesystem::remove_all(dir);
}

} // namespace
