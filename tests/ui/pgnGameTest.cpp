// PGN, FEN and typed moves in the game on the headless screen: a game played
// by clicks, exported and imported again; positions copied and pasted through
// the back end's clipboard; moves typed in both notations and refused.
#include "tests/ui/gameScreen.h"

#include "game/pgn.h"
#include "tests/support/golden.h"
#include "ui/boardWindow.h"
#include "ui/menus.h"
#include "ui/moveEntry.h"
#include "ui/savedGame.h"

#include <algorithm>

namespace {

constexpr int FileX = 30, ExportItem = 94, ImportItem = 110, SaveItem = 62;

class PgnGameTest : public GameDirectoryTest {
  protected:
    PgnGameTest() : GameDirectoryTest("pgn") {}
    static void typeLine(const char* text) {
        headlessType(text);
        headlessKey(KeyEnter);
        run();
    }
    static void setClipboard(const std::string& text) { activeBackend().setClipboardText(text); }
    static std::string clipboard() {
        std::string text;
        activeBackend().clipboardText(text);
        return text;
    }
    // The board's pixels, to compare two screens.
    static std::string boardPixels() { return regionText(boardWindow->rect); }
};

// Six moves by clicks, each the first of the legal-move list, Morvik replying.
TEST_F(PgnGameTest, AGamePlayedExportedAndImportedComesBackWhole) {
    for (int i = 0; i < 6 && legalMoveList; ++i) {
        const std::string name = moveText(*legalMoveList);
        playClicks(name.c_str());
    }
    const std::string played = recordText();
    ASSERT_EQ(std::count(played.begin(), played.end(), ' '), 11) << played;
    const Position position = gamePosition;
    const std::string board = boardPixels();
    const std::string exported = writePgn(pgnOfCurrentGame());
    EXPECT_NE(exported.find("[White \"Player\"]\n[Black \"Morvik\"]\n[Result \"*\"]\n\n1. "),
              std::string::npos)
        << exported;

    EXPECT_EQ(exportPgn(path("game.pgn").c_str()), 1);
    EXPECT_EQ(readFile("game.pgn"), exported);
    newGame();
    ASSERT_EQ(recordText(), "");
    EXPECT_EQ(importPgn(path("game.pgn").c_str()), 1);
    EXPECT_EQ(modalTitle(), "");
    EXPECT_EQ(recordText(), played);
    EXPECT_TRUE(samePosition(&gamePosition, &position));
    EXPECT_TRUE(gameStateIsOk());
    EXPECT_EQ(boardPixels(), board);
    EXPECT_EQ(writePgn(pgnOfCurrentGame()), exported);
    // The human is to move; no first move of Morvik's came in between.
    EXPECT_NE(legalMoveList, nullptr);
    EXPECT_FALSE(gameIsSetUp());
}

TEST_F(PgnGameTest, TheFileMenuOpensTheSelectorOnPgnFiles) {
    headlessClick(FileX, 10);
    headlessClick(FileX, ExportItem);
    run();
    EXPECT_EQ(modalTitle(), "Export PGN");
    headlessKey(KeyEscape);
    run();
    headlessClick(FileX, 10);
    headlessClick(FileX, ImportItem);
    run();
    EXPECT_EQ(modalTitle(), "Import PGN");
}

TEST_F(PgnGameTest, AFaultyFileIsNamedAndTheGameStays) {
    typeLine("e2e4");
    const std::string before = recordText();
    const Position position = gamePosition;
    // An illegal move, an ambiguous one, an empty file.
    const char* cases[] = {"1. e4 e5 2. Nf3 Nc6 3. Bb5 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Ke2 *",
                           "1. Nf3 d5 2. d3 e5 3. Nd2 *", ""};
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        writeFile("bad.pgn", content);
        EXPECT_EQ(importPgn(path("bad.pgn").c_str()), 1);
        ASSERT_EQ(modalTitle(), "Info");
        EXPECT_EQ(recordText(), before);
        EXPECT_TRUE(samePosition(&gamePosition, &position));
        closeMessage();
    }
    EXPECT_EQ(importPgn(path("missing.pgn").c_str()), 1);
    EXPECT_EQ(modalTitle(), "Info");
    closeMessage();
    EXPECT_EQ(recordText(), before);
}

TEST_F(PgnGameTest, APastedPositionStartsAGameThatSavesAsPgnOnly) {
    // White to move: the human's turn, the counters kept.
    setClipboard("4k3/8/8/8/8/8/4P3/4K3 w - - 7 30\n");
    headlessKey(KeyCtrlV);
    run();
    EXPECT_EQ(modalTitle(), "");
    EXPECT_TRUE(gameIsSetUp());
    EXPECT_EQ(recordText(), "");
    EXPECT_NE(legalMoveList, nullptr);
    setClipboard("");
    headlessKey(KeyCtrlC);
    run();
    EXPECT_EQ(clipboard(), "4k3/8/8/8/8/8/4P3/4K3 w - - 7 30");

    // Save refuses it and says why; export writes the set-up tags.
    headlessClick(FileX, 10);
    headlessClick(FileX, SaveItem);
    run();
    EXPECT_EQ(modalTitle(), "Info");
    closeMessage();
    EXPECT_EQ(modalTitle(), "");
    typeLine("e4");
    ASSERT_EQ(recordText().substr(0, 4), "e2e4");
    EXPECT_EQ(exportPgn(path("setup.pgn").c_str()), 1);
    const std::string pgn = readFile("setup.pgn");
    EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 7 30\"]\n\n30. e4 "),
              std::string::npos)
        << pgn;
    const std::string played = recordText();
    newGame();
    EXPECT_FALSE(gameIsSetUp());
    importPgn(path("setup.pgn").c_str());
    EXPECT_EQ(recordText(), played);
    EXPECT_TRUE(gameIsSetUp());
}

// A saved game replays from the initial position, also over a set-up
// position that has no move yet.
TEST_F(PgnGameTest, ASavedGameLoadedOverAPastedPositionStartsFromTheInitialOne) {
    setClipboard("4k3/8/8/8/8/8/4P3/4K3 w - - 7 30");
    headlessKey(KeyCtrlV);
    run();
    ASSERT_TRUE(gameIsSetUp());
    ASSERT_EQ(recordText(), "");
    writeFile("e4.gam", "1 6 4 1 4 3 0 0 0\r\n0\r\n");
    EXPECT_EQ(loadGame(path("e4.gam").c_str()), 1);
    EXPECT_EQ(modalTitle(), "");
    EXPECT_FALSE(gameIsSetUp());
    EXPECT_EQ(recordText().substr(0, 5), "e2e4 ") << "and Morvik's reply as Black";
}

TEST_F(PgnGameTest, MorvikMovesAtOnceWhenThePastedPositionGivesItTheMove) {
    ASSERT_EQ(morvikPlaysWhite, 0);
    setClipboard("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    headlessKey(KeyCtrlV);
    run();
    const std::string record = recordText();
    EXPECT_EQ(record.size(), 4u) << record;
    EXPECT_NE(legalMoveList, nullptr);
    EXPECT_TRUE(isWhitePiece(gamePosition.squares[4][3]));
    // After Morvik's reply the copied FEN counts the full move.
    headlessKey(KeyCtrlC);
    run();
    EXPECT_NE(clipboard().find(" w KQkq "), std::string::npos) << clipboard();
    EXPECT_EQ(clipboard().substr(clipboard().size() - 2), " 2");
}

TEST_F(PgnGameTest, APasteThatIsNoPositionIsRefusedAndTheGameStays) {
    typeLine("d2d4");
    const std::string before = recordText();
    const char* bad[] = {"", "hello world", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
                         "4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "line one\nline two"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        setClipboard(text);
        headlessKey(KeyCtrlV);
        run();
        EXPECT_EQ(modalTitle(), "Info");
        closeMessage();
        EXPECT_EQ(recordText(), before);
        EXPECT_FALSE(gameIsSetUp());
    }
}

TEST_F(PgnGameTest, TypedMovesInBothNotations) {
    typeLine("e2e4");
    ASSERT_EQ(recordText().substr(0, 4), "e2e4");
    const std::size_t plies = gameRecord.head && gameRecord.head->next ? 2 : 0;
    ASSERT_EQ(plies, 2u) << recordText();
    typeLine("Nf3");
    EXPECT_EQ(recordText().substr(10, 4), "g1f3") << recordText();
    EXPECT_EQ(typedMove, "");
    EXPECT_EQ(moveEntryField, nullptr);
}

TEST_F(PgnGameTest, TypedMovesAreRefusedWithTheBellAndAReason) {
    // Knights on b1 and f3 both reach d2; a rook on h1 with its king on e1.
    setClipboard("4k3/8/8/8/8/5N2/8/1N2K2R w K - 0 1");
    headlessKey(KeyCtrlV);
    run();
    ASSERT_TRUE(gameIsSetUp());
    struct Refusal {
        const char* text;
        const char* reason;
    };
    const Refusal cases[] = {
        {"Nd2", "ambiguous: Nbd2 or Nfd2"},    {"Nxx3", "not a move"},
        {"e2e4", "nothing to move on e2"},     {"Ra1", "no such move"},
        {"O-O-O", "castling is not possible"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        const int bells = headlessBellCount();
        typeLine(c.text);
        EXPECT_EQ(headlessBellCount(), bells + 1);
        EXPECT_EQ(typedMove, c.text);
        EXPECT_NE(typedMoveRefusal.find(c.reason), std::string::npos) << typedMoveRefusal;
        EXPECT_NE(moveEntryField, nullptr);
        EXPECT_EQ(recordText(), "");
        // Escape clears the field and closes it.
        headlessKey(KeyEscape);
        run();
        EXPECT_EQ(typedMove, "");
        EXPECT_EQ(moveEntryField, nullptr);
    }
    // Backspace edits; characters that occur in no move are not taken.
    headlessType("Nbd3 ");
    headlessKey(KeyBackspace);
    headlessType("2");
    run();
    EXPECT_EQ(typedMove, "Nbd2");
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(recordText().substr(0, 4), "b1d2");
}

TEST_F(PgnGameTest, TheFieldShowsWhatIsTypedAndCoversNothingOtherwise) {
    const Rect field = {(std::int16_t)(boardExtent + 10), (std::int16_t)(screenMaxY - 38),
                        (std::int16_t)(screenMaxX - 10), (std::int16_t)(screenMaxY - 10)};
    const std::string empty = regionText(field);
    headlessType("e2e");
    run();
    EXPECT_NE(regionText(field), empty);
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(regionText(field), empty);
    // A half-typed move goes with the position it was typed in: a move made
    // by clicking takes it away.
    headlessType("d2d");
    run();
    playClicks("e2e4");
    run();
    EXPECT_EQ(recordText().substr(0, 4), "e2e4");
    EXPECT_EQ(typedMove, "");
    EXPECT_EQ(regionText(field), empty);
}

// The new screens: the File menu with its PGN items below the first
// four, and the typed-move field with a refusal.
class GameSnapshotKeyboard : public GameScreenTest {};

TEST_F(GameSnapshotKeyboard, FileMenuWithPgnItems) {
    headlessClick(FileX, 10);
    run();
    expectScreenMatchesGolden("game-file-menu");
}

TEST_F(GameSnapshotKeyboard, TypedMoveRefused) {
    headlessType("e2e5");
    headlessKey(KeyEnter);
    run();
    ASSERT_FALSE(typedMoveRefusal.empty());
    expectScreenMatchesGolden("game-typed-move-refused");
}

} // namespace
