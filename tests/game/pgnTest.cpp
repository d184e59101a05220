/*
 * PGN text is read into games, compared move by move, written out and read again. The helpers turn
 * fixture files into games and games into long algebraic text, so that moves can be compared
 * whatever their SAN looks like. One group of tests works on text in memory: SAN against the
 * fixtures, round trips, the exact export layout and the message for each kind of damage. The
 * other goes through real files, where a reader is opened, asked for one game after another until
 * it reports the end, and closed.
 */
#include "game/pgn.h"
#include "rules/fen.h"
#include "rules/san.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string fixture(const char* name) {
    // Binary mode keeps the file's bytes, line ends included, as they are. A file that cannot be
    // opened fails the test and gives an empty string.
    std::ifstream in(std::string(MORVIK_FIXTURE_DIR) + "/pgn/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// When end is given it receives how far into the text the game reached, so the next one can be
// read from there.
bool read(const std::string& text, PgnGame* game, std::string* error, std::size_t* end = nullptr) {
    return readPgn(text.data(), text.size(), game, error, end);
}

// Every game of a file, read one after the other.
std::vector<PgnGame> allGames(const std::string& text) {
    std::vector<PgnGame> games;
    std::size_t at = 0;
    // A further game is recognised by a '[', so this suits files whose games all start with tags.
    while (text.find('[', at) != std::string::npos) {
        PgnGame game;
        std::string error;
        std::size_t end = 0;
        // end counts from the start of the text passed in, so each game is read from its own
        // remainder and at moves on by that amount.
        const std::string rest = text.substr(at);
        EXPECT_TRUE(read(rest, &game, &error, &end)) << "game " << games.size() + 1 << ": " << error;
        // Without progress the same text would be read again for ever.
        if (end == 0) break;
        games.push_back(game);
        at += end;
    }
    return games;
}

// Long algebraic names carry both squares, so equal strings mean equal moves even where the SAN
// differs.
std::string longMoves(const PgnGame& game) {
    std::string s;
    for (const Move& m : game.moves) s += (s.empty() ? "" : " ") + moveText(m);
    return s;
}

// Games written by other programs: engines playing each other in a GUI that
// saves PGN, and SAN rewritten by a PGN tool from long algebraic moves chosen
// to reach the moves most often written wrong.
constexpr const char* Fixtures[] = {"engine-games.pgn", "engine-setup.pgn", "tool-cases.pgn"};

TEST(Pgn, WritesEveryMoveOfOtherProgramsGamesAsTheyDo) {
    for (const char* name : Fixtures) {
        const std::vector<PgnGame> games = allGames(fixture(name));
        // Without this an unreadable or empty fixture would pass, as the loop below would have
        // nothing to compare.
        ASSERT_FALSE(games.empty()) << name;
        for (std::size_t g = 0; g < games.size(); ++g) {
            SCOPED_TRACE(std::string(name) + " game " + std::to_string(g + 1));
            const PgnGame& game = games[g];
            Position p = game.start;
            for (std::size_t i = 0; i < game.moves.size(); ++i) {
                // SAN depends on the position before the move, which decides disambiguation,
                // captures and check marks, so the text is compared first and the move made
                // afterwards.
                EXPECT_EQ(sanText(p, game.moves[i]), game.san[i]) << "move " << i + 1 << " " << game.san[i];
                Position* after = makeMove(p, game.moves[i]);
                p = *after;
                // makeMove hands over an allocated position; it is copied into p and then
                // released, so that long games do not pile positions up.
                releasePosition(after);
            }
        }
    }
}

TEST(Pgn, ReadWriteReadKeepsMovesAndFinalPosition) {
    for (const char* name : Fixtures) {
        const std::vector<PgnGame> games = allGames(fixture(name));
        for (std::size_t g = 0; g < games.size(); ++g) {
            SCOPED_TRACE(std::string(name) + " game " + std::to_string(g + 1));
            const std::string written = writePgn(games[g]);
            PgnGame back;
            std::string error;
            ASSERT_TRUE(read(written, &back, &error)) << error << "\n" << written;
            EXPECT_EQ(longMoves(back), longMoves(games[g]));
            EXPECT_EQ(finalFen(back), finalFen(games[g]));
            EXPECT_EQ(back.result, games[g].result);
            EXPECT_EQ(back.setUp, games[g].setUp);
            // Writing the game that was read back must give the same bytes, so a second export
            // changes nothing.
            EXPECT_EQ(writePgn(back), written);
            std::istringstream lines(written);
            // getline drops the line end, so a line has at most 79 characters of text.
            for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
        }
    }
}

TEST(Pgn, ExportFormat) {
    PgnGame game;
    std::string error;
    ASSERT_TRUE(read("[White \"W\"]\n[Black \"B\"]\n[Event \"E\"]\n[ECO \"C20\"]\n"
                     "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. c3 Nf6 5. d4 exd4 6. cxd4 Bb4+ 7. Bd2 Bxd2+\n"
                     "8. Nbxd2 d5 9. exd5 Nxd5 10. Qb3 Nce7 11. O-O O-O 12. Rfe1 c6 13. a4 Qb6 1/2-1/2",
                     &game, &error))
        << error;
    // The seven standard tags come first in their fixed order, with "?" for those not given, then
    // the others such as ECO. The Result tag is taken from the end of the moves, since the input
    // has no such tag. The second line of moves is 72 characters long; a blank and "1/2-1/2" would
    // make it 80, so the result goes on a line of its own.
    EXPECT_EQ(writePgn(game),
              "[Event \"E\"]\n[Site \"?\"]\n[Date \"?\"]\n[Round \"?\"]\n[White \"W\"]\n"
              "[Black \"B\"]\n[Result \"1/2-1/2\"]\n[ECO \"C20\"]\n\n"
              "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. c3 Nf6 5. d4 exd4 6. cxd4 Bb4+ 7. Bd2 Bxd2+\n"
              "8. Nbxd2 d5 9. exd5 Nxd5 10. Qb3 Nce7 11. O-O O-O 12. Rfe1 c6 13. a4 Qb6\n"
              "1/2-1/2\n");

    // A set-up game names its position and numbers a first Black move "12...".
    PgnGame setUp;
    ASSERT_TRUE(read("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 3 12\"]\n12... Kd7 13. e4 *", &setUp, &error))
        << error;
    // The input has only a FEN tag; the export adds the SetUp tag that goes with it.
    EXPECT_EQ(writePgn(setUp), "[Event \"?\"]\n[Site \"?\"]\n[Date \"?\"]\n[Round \"?\"]\n[White \"?\"]\n"
                               "[Black \"?\"]\n[Result \"*\"]\n[SetUp \"1\"]\n"
                               "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 3 12\"]\n\n12... Kd7 13. e4 *\n");
    // Starting from "3 12", Kd7 raises the quiet count to 4 and, being Black's move, the move
    // number to 13. Then e4 sets the count to 0 and names e3, although no black pawn can capture
    // there.
    EXPECT_EQ(finalFen(setUp), "8/3k4/8/8/4P3/8/8/4K3 b - e3 0 13");
}

// Damaged and tricky files: what each one gives.
TEST(Pgn, DamagedAndTrickyFiles) {
    // A null moves field means that reading must fail, and result is then a part of the expected
    // message. An empty string is different: the game is read and has no moves.
    struct FileCase {
        const char* what;
        const char* text;
        const char* moves;  // long algebraic when read
        const char* result; // the result token read, or the message's text
    };
    // Some cases depend on small differences. Text that stops after a complete move is a game with
    // result "*", but text that stops inside a move, tag, comment or variation is refused. In
    // "{(}" the parenthesis belongs to the comment and opens no variation. Whatever follows the
    // first game's result, even "1. junk", is not looked at. Move faults name the move, with
    // "2..." for Black, while faults of form name the line.
    const FileCase cases[] = {
        {"empty file", "", nullptr, "no game in the file"},
        {"blanks only", " \r\n\t\n", nullptr, "no game in the file"},
        {"truncated in a move", "[Event \"x\"]\n\n1. e4 e5 2. N", nullptr, "move 2. N: not a move"},
        {"truncated in a tag", "[Event \"Mor", nullptr, "line 1: bad tag Event: value not closed"},
        {"truncated in a comment", "1. e4 {a long\nthought", nullptr, "line 1: comment in braces not closed"},
        {"truncated in a variation", "1. e4 (1. d4\n", nullptr,
         "line 1: variation in parentheses not closed"},
        {"truncated after a move", "1. e4 e5 2. Nf3", "e2e4 e7e5 g1f3", "*"},
        {"tag without quotes", "[Event Morvik]\n1. e4 *", nullptr,
         "line 1: bad tag Event: no value in quotes"},
        {"tag without name", "[\"x\"]\n1. e4 *", nullptr, "line 1: bad tag: no name"},
        {"tag not closed", "[Event \"x\"\n1. e4 *", nullptr, "line 1: bad tag Event: no closing ]"},
        {"illegal move", "1. e4 e5 2. Ke3 *", nullptr, "move 2. Ke3: illegal: no such move here"},
        {"illegal black move", "1. e4 e5 2. Nf3 Ke6 3. d4 *", nullptr,
         "move 2... Ke6: illegal: no such move here"},
        {"move into check", "[FEN \"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1\"]\n1. Kf2 *", nullptr,
         "move 1. Kf2: illegal: it leaves the king in check"},
        {"ambiguous SAN", "1. Nf3 d5 2. d3 e5 3. Nd2 *", nullptr, "move 3. Nd2: ambiguous: Nbd2 or Nfd2"},
        {"move after the mate", "1. f3 e5 2. g4 Qh4# 3. a3 0-1", nullptr, "move 3. a3: illegal"},
        {"bad FEN tag", "[FEN \"8/8/8 w - - 0 1\"]\n*", nullptr, "FEN tag: "},
        {"stray parenthesis", "1. e4 ) e5 *", nullptr, "line 1: ) without its ("},
        {"binary junk", "1. e4 \x01 e5 *", nullptr, "line 1: unexpected character 0x01"},
        {"nested variations",
         "1. e4 (1. d4 d5 (1... Nf6 2. c4 (2. Nf3)) 2. c4) 1... e5 (1... c5 {(}) 2. Nf3 1-0",
         "e2e4 e7e5 g1f3", "1-0"},
        {"comments everywhere",
         "{before} [Event \"x\"] {between} [Site \"y\"]\n; a line\n{a} 1. {b} e4 {c} ; rest\n e5 {d} 2. Nf3 "
         "$1 "
         "{e} Nc6 $14 {f} *  {after}",
         "e2e4 e7e5 g1f3 b8c6", "*"},
        {"escape line and glyphs", "% a comment line\n1. e4! e5? 2. Nf3!! Nc6?! 3. Bb5!? a6 $2 1/2-1/2",
         "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "1/2-1/2"},
        {"check marks, numbers without blanks", "1.e4 d5 2.exd5 Qxd5 3.Nc3 Qe5+ 4.Be2 Bg4 5.d4 Qe6 0-1",
         "e2e4 d7d5 e4d5 d8d5 b1c3 d5e5 f1e2 c8g4 d2d4 e5e6", "0-1"},
        {"castling with zeros", "1. e4 e5 2. Nf3 Nf6 3. Bc4 Bc5 4. 0-0 0-0 *",
         "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1 e8g8", "*"},
        {"game from FEN",
         "[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 40\"]\n40... O-O-O 41. O-O Rh1+ *",
         "e8c8 e1g1 h8h1", "*"},
        {"CR LF line ends", "[Event \"x\"]\r\n[Site \"y\"]\r\n\r\n1. e4 e5\r\n2. Nf3 {a\r\nb} Nc6 1-0\r\n",
         "e2e4 e7e5 g1f3 b8c6", "1-0"},
        {"byte order mark", "\xEF\xBB\xBF[Event \"x\"]\n1. d4 *", "d2d4", "*"},
        {"only the first game", "1. e4 1-0\n\n[Event \"2\"]\n1. junk *", "e2e4", "1-0"},
        {"next game without a result", "[Event \"1\"]\n1. e4\n[Event \"2\"]\n1. d4 *", "e2e4", "*"},
        {"tags without moves", "[Event \"x\"]\n[Result \"*\"]\n", "", "*"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        PgnGame game;
        // A marker that a failed read must leave in place, which shows that the caller's game is
        // not changed halfway.
        game.result = "untouched";
        std::string error;
        const bool ok = read(c.text, &game, &error);
        if (c.moves) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(longMoves(game), c.moves);
            EXPECT_EQ(game.result, c.result);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(game.result, "untouched");
            // Only a part has to match, so the parser may add detail. The message must also stay
            // on one line.
            EXPECT_NE(error.find(c.result), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

TEST(Pgn, FileFaults) {
    PgnGame game;
    std::string error;
    EXPECT_FALSE(readPgnFile("/nonexistent/game.pgn", &game, &error));
    EXPECT_EQ(error, "cannot open the file");
    // A directory exists but gives no bytes, so its message differs from that for a missing path.
    EXPECT_FALSE(readPgnFile("/", &game, &error));
    EXPECT_EQ(error, "cannot read the file");
    // A pipe is refused at once, never waited on.
    char dir[] = "/tmp/morvik-pgn-fifo-XXXXXX";
    // mkdtemp writes the final name over the X's, so dir has to be a writable array and not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/game.pgn";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes. None ever does here, so a
    // plain open would hang the test.
    EXPECT_FALSE(readPgnFile(fifo.c_str(), &game, &error));
    EXPECT_EQ(error, "cannot read the file");
    // The pipe goes first, because rmdir removes only an empty directory.
    std::remove(fifo.c_str());
    rmdir(dir);
}

// A temporary file that goes with its scope.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        char name[] = "/tmp/morvik-pgn-XXXXXX";
        // mkstemp creates the file and fills in the X's of name, so path is copied from it only
        // afterwards.
        const int fd = mkstemp(name);
        path = name;
        if (fd < 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size())
            ADD_FAILURE() << "cannot write";
        // Closed at once: the tests open the file again by its path, and the destructor removes it
        // by that path too.
        if (fd >= 0) close(fd);
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// A file of many games is read in order, game by game, across the reader's
// pieces: every game as readPgn reads it alone, a faulty one named with the
// file's own line and passed over, then the end.
TEST(PgnFileReader, ReadsEveryGameInOrderAndPassesOverAFaultyOne) {
    const std::string games = fixture("engine-games.pgn");
    const std::vector<PgnGame> expected = allGames(games);
    ASSERT_EQ(expected.size(), 16u);
    const std::string faulty = "[Event \"bad\"]\n\n1. e4 e5 2. Ke3 *\n\n";
    std::string text;
    int copies = 0;
    // The fixture is repeated up to at least 300 KB, so that games fall across the borders of the
    // reader's pieces. The faulty game is added once, after the third copy.
    while (text.size() < (300u << 10)) {
        text += games + "\n";
        if (++copies == 3) text += faulty;
    }
    const TempFile file(text);
    PgnFileReader reader;
    std::string error;
    ASSERT_TRUE(openPgnFile(file.path.c_str(), &reader, &error)) << error;
    std::size_t read = 0;
    int faults = 0;
    for (;;) {
        PgnGame game;
        const PgnNext next = readNextPgnGame(&reader, &game, &error);
        if (next == PgnNext::End) break;
        // A fault does not end the reading, nor does it count as a game. It must turn up after
        // exactly three copies, which is 3 * 16 = 48 good games.
        if (next == PgnNext::Fault) {
            ++faults;
            EXPECT_EQ(error, "move 2. Ke3: illegal: no such move here");
            EXPECT_EQ(read, 3 * expected.size());
            continue;
        }
        // The copies repeat the fixture, so the remainder finds the matching game: index 50 is
        // compared with expected[2].
        const PgnGame& want = expected[read % expected.size()];
        EXPECT_EQ(longMoves(game), longMoves(want)) << "game " << read;
        EXPECT_EQ(finalFen(game), finalFen(want)) << "game " << read;
        ++read;
    }
    closePgnFile(&reader);
    EXPECT_EQ(read, (std::size_t)copies * expected.size());
    EXPECT_EQ(faults, 1);
}

// A fault names the file's line, not the game's.
TEST(PgnFileReader, NamesTheFilesLineOfAFault) {
    const TempFile file(
        "[Event \"a\"]\n\n1. e4 e5 *\n\n[Event \"b\"]\n\n1. e4 {open\n\n[Event \"c\"]\n1. d4 *\n");
    PgnFileReader reader;
    std::string error;
    ASSERT_TRUE(openPgnFile(file.path.c_str(), &reader, &error));
    PgnGame game;
    EXPECT_EQ(readNextPgnGame(&reader, &game, &error), PgnNext::Game);
    EXPECT_EQ(readNextPgnGame(&reader, &game, &error), PgnNext::Fault);
    EXPECT_EQ(error, "line 7: comment in braces not closed");
    // The next game begins at the next tag line after the faulty one's moves.
    EXPECT_EQ(readNextPgnGame(&reader, &game, &error), PgnNext::Game);
    EXPECT_EQ(longMoves(game), "d2d4");
    EXPECT_EQ(readNextPgnGame(&reader, &game, &error), PgnNext::End);
    closePgnFile(&reader);
}

// No limit on the file: the first game of a 40 GB file (sparse: no disk
// used) is read at once. One game stays limited: one longer than 16 MB is
// refused without reading the file further.
TEST(PgnFileReader, ReadsTheFirstGameOfAHugeFileAndLimitsOneGame) {
    struct Case {
        const char* text;
        bool read;
    };
    // The first game ends at its "*", ahead of the zero bytes that fill the rest of the file. The
    // second never closes its comment, so only the limit on one game stops the reading.
    const Case cases[] = {{"[Event \"x\"]\n\n1. e4 e5 2. Nf3 *\n", true},
                          {"[Event \"x\"]\n\n1. e4 {", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TempFile file(c.text);
        // Extending a file this way fills it with zero bytes. The ll suffix makes the shift 64
        // bits wide, as 40 * 2^30 does not fit in 32 bits.
        ASSERT_EQ(truncate(file.path.c_str(), 40ll << 30), 0);
        PgnGame game;
        std::string error;
        EXPECT_EQ(readPgnFile(file.path.c_str(), &game, &error), c.read) << error;
        if (c.read) {
            EXPECT_EQ(longMoves(game), "e2e4 e7e5 g1f3");
        } else {
            // The zero bytes contain no line ends, and the message names the line on which the
            // comment was opened.
            EXPECT_EQ(error, "line 3: comment in braces not closed");
        }
    }
    // A game that reads well but is longer than the limit.
    std::string endless = "[Event \"x\"]\n\n1. e4 ";
    while (endless.size() <= PgnGameLimit) endless += "$1 ";
    const TempFile file(endless + "*\n");
    PgnGame game;
    std::string error;
    EXPECT_FALSE(readPgnFile(file.path.c_str(), &game, &error));
    EXPECT_EQ(error, "line 1: game too long (over 16 MB)");
}

} // namespace
