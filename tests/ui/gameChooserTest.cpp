// File / "Import PGN..." of a file of many games on the headless screen: the
// chooser lists them one a line (a faulty one with its fault), scrolls, and
// loads the game picked by keys or clicks with its tags kept for the export;
// a file of one game is imported at once.
#include "tests/ui/gameScreen.h"

#include "game/pgn.h"
#include "tests/support/golden.h"
#include "toolkit/listBox.h"
#include "toolkit/messageBox.h"
#include "ui/gameChooser.h"

namespace {

// Game k: its players, result and date, and k + 1 moves of the line below.
std::string gameText(int k) {
    const char* moves[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"};
    std::string text = "[Event \"Club " + std::to_string(k) + "\"]\n[Site \"Riga\"]\n[Date \"2024.03." +
                       std::to_string(10 + k % 20) + "\"]\n[Round \"" + std::to_string(k) +
                       "\"]\n[White \"White " + std::to_string(k) + "\"]\n[Black \"Black " +
                       std::to_string(k) + "\"]\n[Result \"" +
                       (k % 3 == 0   ? "1-0"
                        : k % 3 == 1 ? "0-1"
                                     : "1/2-1/2") +
                       "\"]\n[Annotator \"Ann\"]\n\n";
    for (int i = 0; i <= k % 10; ++i)
        text += (i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " : "") + moves[i] + " ";
    return text + (k % 3 == 0 ? "1-0" : k % 3 == 1 ? "0-1" : "1/2-1/2") + "\n\n";
}

class GameChooserTest : public GameDirectoryTest {
  protected:
    GameChooserTest() : GameDirectoryTest("chooser") {}
    void TearDown() override {
        if (gameChooser) ObjectClose(gameChooser);
        GameDirectoryTest::TearDown();
    }
    // A file of count games, the one at faulty (if any) with an illegal move.
    void writeGames(const char* name, int count, int faulty = -1) {
        std::string text;
        for (int k = 0; k < count; ++k)
            text += k == faulty ? "[White \"Bad\"]\n[Black \"Move\"]\n\n1. e5 *\n\n" : gameText(k);
        writeFile(name, text);
    }
    static std::string rowText(int row) {
        const ListBoxRecord* rows = static_cast<const ListBoxRecord*>(findChild(gameChooser, 1)->record);
        std::int16_t color = 0;
        return rows->rowText(row, &color, rows->argument);
    }
};

TEST_F(GameChooserTest, ManyGamesAreListedAndTheOnePickedIsLoaded) {
    // The player takes Black, the side to move in the game loaded: Morvik waits.
    morvikPlaysWhite = 1;
    writeGames("club.pgn", 30, 4);
    EXPECT_EQ(importPgnChoosing(path("club.pgn").c_str()), 1);
    ASSERT_NE(gameChooser, nullptr);
    EXPECT_EQ(modalTitle(), "Import PGN: 30 games");
    EXPECT_EQ(rowText(0), "   1  White 0          - Black 0           1-0      2024.03.10");
    EXPECT_EQ(rowText(4), "   5  cannot be read: move 1. e5: illegal: no such move here");
    EXPECT_EQ(gameChooserSelected(), 0);
    // Down to the third game, then past the end of the page: the list follows.
    headlessKey(KeyDown);
    headlessKey(KeyDown);
    run();
    expectScreenMatchesGolden("game-chooser");
    for (int i = 0; i < 12; ++i) headlessKey(KeyDown);
    run();
    EXPECT_EQ(gameChooserSelected(), 14);
    EXPECT_EQ(gameChooserTop(), 3);
    headlessKey(KeyHome);
    headlessKey(KeyDown);
    headlessKey(KeyDown);
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(gameChooser, nullptr);
    EXPECT_EQ(recordText(), "e2e4 e7e5 g1f3");
    // The file's tags go back out with the game, its result too.
    const std::string exported = writePgn(pgnOfCurrentGame());
    EXPECT_EQ(
        exported.substr(0, exported.find("\n\n")),
        "[Event \"Club 2\"]\n[Site \"Riga\"]\n[Date \"2024.03.12\"]\n[Round \"2\"]\n[White \"White 2\"]\n"
        "[Black \"Black 2\"]\n[Result \"1/2-1/2\"]\n[Annotator \"Ann\"]");
    EXPECT_NE(exported.find("2. Nf3 1/2-1/2\n"), std::string::npos) << exported;
    // A move of the player's own: the result is the game's again.
    headlessType("Nc6");
    headlessKey(KeyEnter);
    run();
    ASSERT_EQ(recordText().substr(0, 19), "e2e4 e7e5 g1f3 b8c6");
    EXPECT_NE(writePgn(pgnOfCurrentGame()).find("[Result \"*\"]"), std::string::npos);
    newGame();
    EXPECT_NE(writePgn(pgnOfCurrentGame()).find("[Event \"Morvik game\"]"), std::string::npos);
}

TEST_F(GameChooserTest, ClicksPickAndTheWheelScrolls) {
    writeGames("club.pgn", 30, 4);
    importPgnChoosing(path("club.pgn").c_str());
    ASSERT_NE(gameChooser, nullptr);
    const Object* list = findChild(gameChooser, 1);
    headlessWheel(list->rect.x0 + 50, list->rect.y0 + 50, WheelDown);
    run();
    EXPECT_EQ(gameChooserTop(), 3);
    // A click selects the line under it, a second click loads it.
    const int y = list->rect.y0 + 2 + 1 * ListRowHeight + 8;
    headlessClick(list->rect.x0 + 50, y);
    run();
    EXPECT_EQ(gameChooserSelected(), 4);
    // That is the faulty game: loading it says why, and the game stays.
    headlessClick(list->rect.x0 + 50, y);
    run();
    EXPECT_EQ(gameChooser, nullptr);
    EXPECT_EQ(modalTitle(), "Info");
    const char* text = messageText(modalWindow());
    EXPECT_NE(std::string(text ? text : "").find("move 1. e5: illegal"), std::string::npos);
    closeMessage();
    EXPECT_EQ(recordText(), "");
    // Escape leaves the game as it is.
    importPgnChoosing(path("club.pgn").c_str());
    headlessKey(KeyDown);
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(gameChooser, nullptr);
    EXPECT_EQ(recordText(), "");
}

TEST_F(GameChooserTest, OneGameIsImportedAtOnceAndALongFileListsItsFirstGames) {
    morvikPlaysWhite = 1; // the player is Black, to move after 1. e4
    writeGames("one.pgn", 1);
    importPgnChoosing(path("one.pgn").c_str());
    EXPECT_EQ(gameChooser, nullptr);
    EXPECT_EQ(recordText(), "e2e4");
    writeGames("long.pgn", PgnListLimit + 5);
    std::vector<PgnGameEntry> games;
    bool more = false;
    std::string error;
    ASSERT_TRUE(listPgnGames(path("long.pgn").c_str(), PgnListLimit, &games, &more, &error)) << error;
    EXPECT_EQ((int)games.size(), PgnListLimit);
    EXPECT_TRUE(more);
    // The last one listed reads from where the list found it.
    PgnGame last;
    ASSERT_TRUE(readPgnGameAt(path("long.pgn").c_str(), games.back(), &last, &error)) << error;
    EXPECT_EQ(last.moves.size(), (std::size_t)((PgnListLimit - 1) % 10 + 1));
    importPgnChoosing(path("long.pgn").c_str());
    EXPECT_EQ(modalTitle(), "Import PGN: the first 1000 games");
}

} // namespace
