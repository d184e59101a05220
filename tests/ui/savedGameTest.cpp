// Saved games on a real temporary directory: what saving writes, loading it
// back, and damaged files, which must load the moves before the damage and
// never anything that is not a legal game.
#include "tests/ui/gameScreen.h"

#include "rules/legality.h"
#include "tests/support/boardText.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
#include "ui/menus.h"
#include "ui/savedGame.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

class SavedGameTest : public GameDirectoryTest {
  protected:
    SavedGameTest() : GameDirectoryTest("games") {}
    // Plays a line of legal moves by name, as the human would enter them.
    static void playLine(const char* line) {
        std::istringstream in(line);
        std::string name;
        while (in >> name) {
            MoveList list = legalMoves(gamePosition);
            const Move* found = nullptr;
            for (const Move* m = list; m && !found; m = m->next)
                if (moveText(*m) == name) found = m;
            ASSERT_NE(found, nullptr) << name << " is not legal";
            Move m = *found;
            freeMoveList(&list);
            ASSERT_TRUE(playMove(m));
        }
        remakeLegalMoveList();
    }
    static std::vector<Move> recordMoves() {
        std::vector<Move> moves;
        for (const Move* m = gameRecord.head; m; m = m->next) moves.push_back(*m);
        return moves;
    }
};

TEST_F(SavedGameTest, TheFileHoldsTheMovesAndTheEndMarker) {
    ASSERT_EQ(saveGame(path("start.gam").c_str()), 1);
    EXPECT_EQ(readFile("start.gam"), "0");
    playLine("e2e4");
    ASSERT_EQ(saveGame(path("e4.gam").c_str()), 1);
    EXPECT_EQ(readFile("e4.gam"), "1 6 4 1 4 3 0 0 0\r\n0");
    EXPECT_EQ(saveGame((directory + "/no/such/folder/x.gam").c_str()), 0);

    // Loading the empty game over e2-e4: the initial position, no move.
    EXPECT_EQ(loadGame(path("start.gam").c_str()), 1);
    EXPECT_EQ(gameRecord.head, nullptr);
    const Position start = initialPosition();
    EXPECT_TRUE(samePosition(&gamePosition, &start));
    EXPECT_EQ(moveCount(legalMoveList), 20);
    EXPECT_EQ(boardWindow->state, BoardReady);
    EXPECT_EQ(modalTitle(), "");
}

TEST_F(SavedGameTest, LoadingGivesBackTheSameGame) {
    // Castling on both sides, an en passant capture, promotions to a queen
    // and a knight, and captures.
    playLine("e2e4 h7h5 e4e5 d7d5 e5d6 c7c5 d6e7 d8d7 e7f8q e8f8 g1f3 b8c6 f1c4 g8f6 e1g1 h5h4 g2g4 h4g3 "
             "h2h3 g3g2 d2d3 g2f1n");
    const std::vector<Move> moves = recordMoves();
    const Position position = gamePosition;
    ASSERT_EQ(saveGame(path("game.gam").c_str()), 1);
    for (const bool morvikWhite : {false, true}) {
        SCOPED_TRACE(morvikWhite ? "Morvik playing White" : "Morvik playing Black");
        morvikPlaysWhite = morvikWhite ? 1 : 0;
        playLine("d1e2"); // a game in progress, with one move more
        EXPECT_EQ(loadGame(path("game.gam").c_str()), 1);
        EXPECT_EQ(modalTitle(), "");
        // The game leaves White to move: Morvik playing White moves at once.
        const std::vector<Move> loaded = recordMoves();
        ASSERT_EQ(loaded.size(), moves.size() + (morvikWhite ? 1 : 0));
        for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_TRUE(sameMove(&loaded[i], &moves[i])) << i;
        EXPECT_TRUE(gameStateIsOk());
        EXPECT_NE(legalMoveList, nullptr) << "the player is to move";
        if (morvikWhite) continue;
        EXPECT_TRUE(samePosition(&gamePosition, &position));
        MoveList expected = legalMoves(gamePosition);
        EXPECT_EQ(listText(legalMoveList), listText(expected));
        freeMoveList(&expected);
        EXPECT_EQ(gamePosition.squares[5][0], BlackKnight);
        EXPECT_EQ(gamePosition.squares[6][0], WhiteKing);
        EXPECT_EQ(gamePosition.squares[3][5], Empty) << "the pawn taken en passant";
    }
}

// Whatever a file holds, the game loaded is a legal game: the moves before
// the first thing that does not belong there. A file of which nothing loads
// is no saved game: the game in progress stays.
TEST_F(SavedGameTest, DamagedFilesLoadTheMovesBeforeTheDamage) {
    struct Case {
        const char* name;
        const char* content;
        const char* loaded;
        const char* message; // null: none
    };
    const char* const Illegal = IllegalMoveText;
    const char* const NotSaved = NotASavedGameText;
    const Case cases[] = {
        {"empty", "", "d2d4", NotSaved},
        {"random bytes",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0\0\0",
         "d2d4", NotSaved},
        {"a number, then text", "1 6 4 zz", "d2d4", NotSaved},
        {"no end marker", "1 6 4 1 4 3 0 0 0\r\n", "e2e4", nullptr},
        {"cut in an entry", "1 6 4 1 4 3 0 0 0\n1 12 4 6 4 4 0", "e2e4", nullptr},
        {"text after two moves", "1 6 4 1 4 3 0 0 0\n1 12 4 6 4 4 0 0 0\nxyz 1 6 3 1 3 3 0 0 0 0",
         "e2e4 e7e5", nullptr},
        {"markers other than 1", "2 6 4 1 4 3 0 0 0\n7 12 4 6 4 4 0 0 0\n0", "e2e4 e7e5", nullptr},
        {"a negative field", "1 6 4 1 4 3 0 0 0\n1 -12 4 6 4 4 0 0 0\n0", "e2e4", nullptr},
        {"a number glued to text", "1 6 4 1 4 3 0 0 0x", "e2e4", nullptr},
        {"line ends of either kind and tabs", "1\t6 4 1 4 3 0 0 0\n\n1 12 4 6 4 4 0 0 0\r\n\r\n0",
         "e2e4 e7e5", nullptr},
        {"a square off the board", "1 6 4 1 4 8 0 0 0\n0", "d2d4", NotSaved},
        {"a move no piece can make", "1 6 4 1 4 4 0 0 0\n0", "d2d4", NotSaved},
        {"White twice", "1 6 4 1 4 3 0 0 0\n1 6 3 1 3 3 0 0 0\n0", "e2e4", Illegal},
        {"a piece that is not there", "1 2 3 0 3 6 12 0 0\n0", "d2d4", NotSaved},
        {"the wrong piece code", "1 5 4 1 4 3 0 0 0\n0", "d2d4", NotSaved},
        {"a capture of nothing", "1 6 4 1 4 3 12 0 0\n0", "d2d4", NotSaved},
        {"an en passant flag out of place", "1 6 4 1 4 3 0 0 1\n0", "d2d4", NotSaved},
        {"a huge number", "1 99999999999999999999999 4 1 4 3 0 0 0\n0", "d2d4", NotSaved},
        {"a promotion without the last rank", "1 6 4 1 4 3 0 2 0\n0", "d2d4", NotSaved},
        {"a move after a repetition ended the game",
         "1 5 6 0 5 2 0 0 0\n1 11 6 7 5 5 0 0 0\n1 5 5 2 6 0 0 0 0\n1 11 5 5 6 7 0 0 0\n"
         "1 5 6 0 5 2 0 0 0\n1 11 6 7 5 5 0 0 0\n1 5 5 2 6 0 0 0 0\n1 11 5 5 6 7 0 0 0\n"
         "1 5 6 0 5 2 0 0 0\n0",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", Illegal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearGame();
        playLine("d2d4"); // a game in progress
        writeFile("damaged.gam",
                  std::string(c.content, c.content + std::char_traits<char>::length(c.content)));
        EXPECT_EQ(loadGame(path("damaged.gam").c_str()), 1);
        // Morvik, playing Black, answers a loaded game that leaves Black to
        // move (a game the file does not replace stays as it was).
        const std::string loaded = c.loaded, record = recordText();
        const bool replied = c.message != NotSaved && std::count(loaded.begin(), loaded.end(), ' ') % 2 == 0;
        EXPECT_EQ(record.substr(0, replied ? loaded.size() : std::string::npos), loaded);
        EXPECT_EQ(record.size(), loaded.size() + (replied ? 5 : 0)) << record;
        const char* shown = messageText(modalWindow());
        EXPECT_STREQ(shown, c.message);
        EXPECT_TRUE(gameStateIsOk());
        EXPECT_EQ(boardWindow->state, BoardReady);
        if (shown) closeMessage();
    }
}

// A directory, a pipe (whose reading would wait for ever) and an oversized
// file are no saved games either.
TEST_F(SavedGameTest, WhatIsNoFileAtAllKeepsTheGame) {
    playLine("e2e4 e7e5");
    ASSERT_EQ(mkdir(path("folder.GAM").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("pipe.GAM").c_str(), 0600), 0);
    writeFile("huge.GAM", "0" + std::string(2 << 20, ' '));
    for (const char* name : {"folder.GAM", "pipe.GAM", "huge.GAM"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(loadGame(path(name).c_str()), 1);
        EXPECT_EQ(recordText(), "e2e4 e7e5");
        EXPECT_STREQ(messageText(modalWindow()), NotASavedGameText);
        closeMessage();
    }
}

TEST_F(SavedGameTest, AFileThatCannotBeOpenedLeavesTheGame) {
    playLine("e2e4 e7e5");
    EXPECT_EQ(loadGame(path("missing.gam").c_str()), 1);
    EXPECT_EQ(recordText(), "e2e4 e7e5");
    EXPECT_EQ(modalTitle(), "Info");
    // The information window has no button: a click closes it.
    EXPECT_EQ(findChild(modalWindow(), 1), nullptr);
    headlessClick(320, 175);
    run();
    EXPECT_EQ(modalTitle(), "");
}

TEST_F(SavedGameTest, ALoadedMateLeavesNoMoveToMake) {
    writeFile("mate.gam", "1 6 5 1 5 2 0 0 0\n1 12 4 6 4 4 0 0 0\n1 6 6 1 6 3 0 0 0\n1 8 3 7 7 3 0 0 0\n0");
    EXPECT_EQ(loadGame(path("mate.gam").c_str()), 1);
    EXPECT_EQ(recordText(), "f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(legalMoveList, nullptr);
    EXPECT_EQ(gameEnd(), GameEnd::BlackWins) << "the indicator tells the end";
    playClicks("e2e3");
    EXPECT_EQ(headlessBellCount(), 2);
}

// The indicator reads how the game stands: a loaded game that ended by a
// draw rule shows that end, as a game played to it does.
TEST_F(SavedGameTest, ALoadedRepetitionShowsItsEnd) {
    const std::string there = "1 5 6 0 5 2 0 0 0\n1 11 6 7 5 5 0 0 0\n",
                      back = "1 5 5 2 6 0 0 0 0\n1 11 5 5 6 7 0 0 0\n";
    writeFile("draw.gam", there + back + there + back + "0");
    EXPECT_EQ(loadGame(path("draw.gam").c_str()), 1);
    EXPECT_EQ(recordText(), "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(gameEnd(), GameEnd::Repetition);
    EXPECT_STREQ(sideToMoveText(), "REPETITION - DRAW");
}

// Random files of plausible and implausible numbers, and random bytes. The
// board is not redrawn: only the game matters here.
TEST_F(SavedGameTest, RandomFilesNeverBreakTheGame) {
    removeUserInterface();
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round) {
        std::string content;
        if (round % 3 == 0) {
            for (int i = 0, n = (int)(random() % 200); i < n; ++i) content += (char)(random() % 256);
        } else {
            // Mostly the moves of a legal game, now and then a field changed
            // or a word that is no number.
            Position p = initialPosition();
            for (int entries = (int)(random() % 40); entries > 0; --entries) {
                MoveList list = legalMoves(p);
                const int count = moveCount(list);
                if (count == 0) {
                    freeMoveList(&list);
                    break;
                }
                const Move* m = list;
                for (int k = (int)(random() % count); k > 0; --k) m = m->next;
                std::int16_t fields[8] = {m->piece,  m->fromFile, m->fromRank,  m->toFile,
                                          m->toRank, m->captured, m->promotion, m->enPassant};
                Position* next = makeMove(p, *m);
                p = *next;
                releasePosition(next);
                freeMoveList(&list);
                if (random() % 25 == 0) fields[random() % 8] = (std::int16_t)(random() % 14);
                content += random() % 50 == 0 ? "x" : std::to_string(1 + random() % 3);
                for (std::int16_t f : fields) content += " " + std::to_string(f);
                content += random() % 2 ? "\r\n" : "\n";
            }
            content += random() % 2 ? "0" : "";
        }
        writeFile("random.gam", content);
        loadGame(path("random.gam").c_str());
        ASSERT_TRUE(gameStateIsOk());
        // The record replays legally from the initial position.
        Position p = initialPosition();
        for (const Move* m = gameRecord.head; m; m = m->next) {
            MoveList list = legalMoves(p);
            bool legal = false;
            for (const Move* l = list; l && !legal; l = l->next) legal = sameMove(l, m) != 0;
            freeMoveList(&list);
            ASSERT_TRUE(legal) << "round " << round << ": " << recordText();
            Position* next = makeMove(p, *m);
            p = *next;
            releasePosition(next);
        }
    }
}

// A saved game written move by move from legal games loads back whole.
TEST_F(SavedGameTest, RandomLegalGamesRoundTrip) {
    removeUserInterface();
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        clearGame();
        for (int ply = 0; ply < 60; ++ply) {
            MoveList list = legalMoves(gamePosition);
            const int count = moveCount(list);
            if (count == 0 || quietMoveCount >= 100 || isRepetition()) {
                freeMoveList(&list);
                break;
            }
            const Move* m = list;
            for (int k = (int)(random() % count); k > 0; --k) m = m->next;
            const Move chosen = *m;
            freeMoveList(&list);
            ASSERT_TRUE(playMove(chosen));
        }
        const std::string played = recordText();
        const Position position = gamePosition;
        ASSERT_EQ(saveGame(path("round.gam").c_str()), 1);
        EXPECT_EQ(loadGame(path("round.gam").c_str()), 1);
        EXPECT_EQ(recordText(), played);
        EXPECT_TRUE(samePosition(&gamePosition, &position));
    }
}

} // namespace
