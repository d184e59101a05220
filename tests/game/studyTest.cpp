// The study of a game: which positions, in which order, what the thinking
// window is told, and what reaches the database, on a real drive with a
// stepping clock (the searches are the same on every run).
#include "game/study.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/pgn.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/cacheTable.h"
#include "search/deepen.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<Move> movesOf(const Position& start, const std::string& line) {
    std::vector<Move> moves;
    Position p = start;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        Move m{};
        std::string error;
        EXPECT_TRUE(readLongAlgebraic(p, word.c_str(), &m, &error)) << word << ": " << error;
        moves.push_back(m);
        Position* next = makeMove(p, m);
        p = *next;
        releasePosition(next);
    }
    return moves;
}

std::string describe(const std::vector<StudyPosition>& positions) {
    std::string s;
    for (const StudyPosition& p : positions)
        s += (s.empty() ? "" : " ") + std::to_string(p.moveNumber) + (p.position.whiteToMove ? "." : "...") +
             p.played;
    return s;
}

TEST(StudyPositions, AreTheSidesPositionsFromTheEndBackToTheStart) {
    const Position start = initialPosition();
    const std::vector<Move> moves = movesOf(start, "e2e4 e7e5 g1f3 b8c6 f1b5");
    struct Case {
        StudySide side;
        const char* expected;
    };
    for (const Case& c :
         {Case{StudySide::White, "3.Bb5 2.Nf3 1.e4"}, Case{StudySide::Black, "2...Nc6 1...e5"},
          Case{StudySide::Both, "3.Bb5 2...Nc6 2.Nf3 1...e5 1.e4"}}) {
        EXPECT_EQ(describe(studyPositions(start, 1, moves, c.side)), c.expected);
    }
    // A game set up with Black to move at move 30.
    FenPosition set;
    std::string error;
    ASSERT_TRUE(readFen("6k1/5ppp/8/8/8/8/5PPP/R5K1 b - - 0 30", &set, &error)) << error;
    EXPECT_EQ(describe(studyPositions(set.position, 30, movesOf(set.position, "h7h6 a1a8"), StudySide::Both)),
              "31.Ra8+ 30...h6");
    EXPECT_TRUE(studyPositions(start, 1, {}, StudySide::Both).empty());
}

// What the game's study told the thinking window, one line per position.
std::vector<std::string> shown;
int polls = 0, stopAtPoll = 0;

bool openAnyWindow(GameWindow) {
    return true;
}
SearchInput pollStop() {
    ++polls;
    return {stopAtPoll > 0 && polls >= stopAtPoll, false};
}
void noteStudy() {
    shown.push_back(std::string(studyStatus.stopping ? "stopping " : "") +
                    std::to_string(studyStatus.moveNumber) + (studyStatus.whiteMove ? "." : "...") +
                    studyStatus.played + " left " + std::to_string(studyStatus.left));
}

class GameStudy : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        if (!cacheTable) allocateCacheTable();
        useSteppingClock(&clock);
        char dir[] = "/tmp/morvikStudyXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root = dir;
        setDrive(root.string());
        ASSERT_TRUE(installLearningFileOps());
        DisplayHooks hooks = {};
        hooks.openWindow = openAnyWindow;
        hooks.pollSearchInput = pollStop;
        hooks.showStudyProgress = noteStudy;
        setDisplayHooks(hooks);
        shown.clear();
        polls = stopAtPoll = 0;
        clearGame();
    }
    void TearDown() override {
        releaseGame();
        clearRememberedMoves(gameSearch.remembered);
        freeCacheTable();
        resetDisplayHooks();
        installLearningFiles({nullptr, nullptr});
        useSystemClock();
        resetSettings();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        EXPECT_EQ(movesInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
    }
    static void play(const std::string& line) {
        for (const Move& m : movesOf(gamePosition, line)) ASSERT_TRUE(playMove(m));
    }
    static std::vector<std::string> ltmLists() {
        std::vector<std::string> names;
        for (const std::string& name : listDirectory(LtmDirectory)) names.push_back(name);
        return names;
    }
    SteppingClock clock{1000, 3000, 0, 0};
    std::filesystem::path root;
};

TEST_F(GameStudy, StudiesMorviksPositionsLastFirstAndMergesThem) {
    morvikPlaysWhite = 0; // Morvik has Black
    play("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
    const Position before = gamePosition;
    ASSERT_TRUE(studyGame());
    EXPECT_EQ(shown, (std::vector<std::string>{"3...Nf6 left 2", "2...Nc6 left 1", "1...e5 left 0"}));
    // Each position's search left its swap file, merged into one list each;
    // the game is as it was.
    EXPECT_EQ(highestSwapNumber(), -1);
    for (const StudyPosition& p :
         studyPositions(gameStartPosition, 1, movesOf(gameStartPosition, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6"),
                        StudySide::Black))
        EXPECT_TRUE(fileExists(ltmFilePath(positionKey(p.position)))) << p.played;
    EXPECT_EQ(writeFen(gamePosition), writeFen(before));
    EXPECT_FALSE(studyStatus.running);
}

TEST_F(GameStudy, SpaceOrAClickStopsItAndWhatIsDoneIsKept) {
    morvikPlaysWhite = 1;
    play("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3");
    stopAtPoll = 1; // the first look at the input finds the stop
    ASSERT_TRUE(studyGame());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "4.d3 left 3");
    EXPECT_EQ(shown[1], "stopping 4.d3 left 3");
    EXPECT_EQ(shown.size(), 2u) << "no position after the stop";
    // The search that was stopped kept its result: its position's list.
    FenPosition last;
    ASSERT_TRUE(
        readFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", &last, nullptr));
    EXPECT_TRUE(fileExists(ltmFilePath(positionKey(last.position))));
    EXPECT_EQ(highestSwapNumber(), -1);
}

TEST_F(GameStudy, NothingToStudyWithoutAMoveOfMorviksOrAScreen) {
    morvikPlaysWhite = 0;
    play("e2e4");
    EXPECT_FALSE(studyGame()) << "Morvik has had no move";
    play("e7e5 g1f3");
    resetDisplayHooks();
    EXPECT_FALSE(studyGame()) << "no screen";
    EXPECT_TRUE(ltmLists().empty());
}

// A game that ends with learning on is studied; with learning off it is not.
TEST_F(GameStudy, AGameThatEndsIsStudiedWhenLearningWritesTheLongTermMemory) {
    for (const LearningMode mode : {LearningOff, LearningOn}) {
        SCOPED_TRACE(mode);
        clearGame();
        shown.clear();
        learningMode = mode;
        morvikPlaysWhite = 1;
        // Morvik's f3 and g4 as White were played; Black mates.
        play("f2f3 e7e5 g2g4");
        remakeLegalMoveList();
        Move mate{};
        ASSERT_TRUE(readLongAlgebraic(gamePosition, "d8h4", &mate, nullptr));
        humanPlaysMove(mate);
        EXPECT_EQ(gameEnd(), GameEnd::BlackWins);
        EXPECT_EQ(shown.size(), mode == LearningOn ? 2u : 0u);
    }
}

TEST_F(GameStudy, AGameMorvikWonIsNotStudied) {
    learningMode = LearningOn;
    // Morvik plays Black and the player resigns; then the player, Black,
    // resigns a game where Morvik has White's moves to study.
    for (const std::int16_t morvikWhite : {0, 1}) {
        SCOPED_TRACE(morvikWhite);
        clearGame();
        shown.clear();
        morvikPlaysWhite = morvikWhite;
        play(morvikWhite ? "e2e4 e7e5 g1f3" : "e2e4 e7e5 g1f3 b8c6");
        remakeLegalMoveList();
        ASSERT_TRUE(resignGame());
        EXPECT_EQ(shown.size(), 0u) << currentGameResult();
    }
}

} // namespace
