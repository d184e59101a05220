// PGN, the text in which chess programs exchange games: reading the first
// game of a file into a PgnGame checked move by move against the legal moves,
// writing a PgnGame in export format, and the game's own export and import.
// readPgn never touches the game; importPgn changes it only when the whole
// file has been read without fault.
#pragma once

#include "game/gameRecord.h"
#include "rules/position.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PgnTag {
    std::string name;
    std::string value;
};

struct PgnGame {
    std::vector<PgnTag> tags;     // in file order; writePgn puts the seven roster tags first
    Position start;               // the FEN tag's position, else the initial position
    int halfmoveClock = 0;        // the FEN tag's counters
    int fullmoveNumber = 1;       //
    bool setUp = false;           // a FEN tag was read (written as SetUp "1" and FEN)
    std::vector<Move> moves;      // legal in turn from start, links null
    std::vector<std::string> san; // each move as the file wrote it (reading only)
    // Each move's score as the comment after it gives it ("{+0.35/7}"), unknown
    // without one; as many as moves, or none.
    std::vector<MoveScore> scores;
    std::string result = "*"; // "1-0", "0-1", "1/2-1/2" or "*"
};

// One game's text longer than this is refused; a file may be of any size.
inline constexpr std::size_t PgnGameLimit = 16u << 20;

// The fault of a text with no game in it (blanks and comments only).
inline constexpr const char* PgnNoGameText = "no game in the file";

// Reads the first game of text: tags, movetext with move numbers, comments
// in braces and after ";" (a score at the start of the first brace comment
// after a move is that move's), "%" escape lines, variations in parentheses
// (skipped, nested to any depth), annotation glyphs ("$12", "!?") and the
// result token; reading stops at the result or where the next game's tags
// begin. On a fault returns false with *error one line naming the line
// (counted from firstLine), or the move's number and text ("move 12... Nd2:
// ambiguous: Nbd2 or Nfd2"), and leaves *out as it was. *end, when given, is
// set to the offset where the reading stopped, so that the next game can be
// read from there.
bool readPgn(const char* text, std::size_t size, PgnGame* out, std::string* error, std::size_t* end = nullptr,
             int firstLine = 1);

// A PGN file read game by game in order, whatever its size: only the game
// being read is held in memory, up to PgnGameLimit bytes of it. Regular files
// only (a pipe would block). Open it with openPgnFile, read with
// readNextPgnGame, close with closePgnFile.
struct PgnFileReader {
    int descriptor = -1;
    std::int64_t offset = 0; // the file offset of buffer[0]
    std::string buffer;      // text read and not yet consumed, from offset on
    std::size_t at = 0;      // where the next game starts in buffer
    int line = 1;            // the file's line number at buffer[at]
    bool ended = false;      // the rest of the file is in buffer
    bool broken = false;     // a read failed or a game was too long: no more games
    int games = 0;           // games and faults read so far
};

enum class PgnNext { Game, End, Fault };

// false, with *error one line, when path is no readable regular file.
bool openPgnFile(const char* path, PgnFileReader* reader, std::string* error);
// The next game of the file into *game (PgnNext::Game); End after the last.
// A faulty game is PgnNext::Fault with *error as readPgn gives it (lines
// counted in the file); the reader then moves on past it, so that the next
// call reads the game after. A file without any game is a Fault
// (PgnNoGameText). A game longer than PgnGameLimit, or a failed read, is a
// Fault that ends the file.
PgnNext readNextPgnGame(PgnFileReader* reader, PgnGame* game, std::string* error);
void closePgnFile(PgnFileReader* reader);

// The first game of a file, through the reader; a file that cannot be read
// is a fault too.
bool readPgnFile(const char* path, PgnGame* out, std::string* error);

// The position after the game's moves, as FEN with its counters.
std::string finalFen(const PgnGame& game);

// Export format: the seven tag roster in its order (a missing tag as "?",
// Result from game.result), SetUp and FEN when set up, the other tags, a
// blank line, then the moves in SAN with move numbers, each known score in a
// comment after its move ("{+0.35/7}"), and the result, lines under 80
// columns, each ending in "\n".
std::string writePgn(const PgnGame& game);

// The game being played as a PgnGame: the roster's Event "Morvik game", Site
// "?", today's Date, Round "-", White and Black "Morvik" and "Player" as the
// settings give the sides, the scores kept with the record, and the result
// of the game if it has ended.
PgnGame pgnOfCurrentGame();
// The result token of the game as gameEnd reads it, a resignation or an
// agreed draw included ("*" while the game goes on).
const char* currentGameResult();

// How a game read from a file stands at its end, as the game reads it: the
// game is replaced by it (its moves played through playMove) and
// gameStanding asked. The cache table must exist.
GameStanding standingOfPgnGame(const PgnGame& game);

// 1 when the game started from a position other than the initial one.
bool gameIsSetUp();

// The FEN of gamePosition, its counters from the game's start and record.
std::string currentGameFen();
// Starts a game from a FEN, as a pasted position does: refused (false, *error
// the FEN reader's reason, the game kept) or set up and gone on with as
// continueLoadedGame says: the player keeps its side, Morvik moves at once
// when the position gives it the move, and a position already at its end
// shows its message.
bool startGameFromFen(const char* text, std::string* error);

// The file selector's callbacks (1 in every case). exportPgn writes the game
// to path; importPgn replaces the game by the file's first game, replayed
// through playMove with the scores of its comments, and goes on with it as
// continueLoadedGame says. Faults are shown in a message window, and the
// game on the screen stays as it was.
std::int16_t exportPgn(const char* path);
std::int16_t importPgn(const char* path);
