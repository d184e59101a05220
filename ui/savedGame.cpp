#include "ui/savedGame.h"

#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/pgn.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "toolkit/messageBox.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past any field's range; bigger numbers read as this.
constexpr std::uint32_t NumberCeiling = 1000000;
// A saved game takes some 20 bytes a move: a file past this is none.
constexpr off_t GameFileLimit = 1 << 20;

// The next unsigned decimal number, white space before it skipped; false at
// the end of the file or at anything else.
bool readNumber(std::FILE* file, std::uint32_t* out) {
    int c = std::fgetc(file);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = std::fgetc(file);
    if (c < '0' || c > '9') return false;
    std::uint32_t value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(file))
        if (value < NumberCeiling) value = value * 10 + (std::uint32_t)(c - '0');
    if (c != EOF) std::ungetc(c, file);
    *out = value < NumberCeiling ? value : NumberCeiling;
    return true;
}

// The legal move of position with exactly these eight fields.
bool findLegalMove(const Position& position, const std::uint32_t fields[8], Move* out) {
    MoveList list = legalMoves(position);
    bool found = false;
    for (const Move* m = list; m && !found; m = m->next) {
        const std::int16_t own[8] = {m->piece,  m->fromFile, m->fromRank,  m->toFile,
                                     m->toRank, m->captured, m->promotion, m->enPassant};
        found = true;
        for (int i = 0; i < 8 && found; ++i) found = (std::uint32_t)own[i] == fields[i];
        if (found) {
            *out = *m;
            out->prev = out->next = nullptr;
        }
    }
    freeMoveList(&list);
    return found;
}

// A game ended by the fifty-move rule or a repetition takes no further move.
bool gameEndedByDrawRule() {
    return quietMoveCount >= 100 || isRepetition();
}

// Opens a regular file of a sensible size; anything else (a directory, a
// pipe, which would block, a device) is no saved game. *missing tells a file
// that cannot be opened at all.
std::FILE* openGameFile(const char* path, bool* missing) {
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    *missing = descriptor < 0;
    if (descriptor < 0) return nullptr;
    struct stat st;
    std::FILE* file = nullptr;
    if (fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= GameFileLimit)
        file = fdopen(descriptor, "rb");
    if (!file) close(descriptor);
    return file;
}

// A saved game starts with the end marker or with a legal first move; what
// does not is some other file, and loading it would only empty the board.
bool startsAsSavedGame(std::FILE* file) {
    std::uint32_t marker = 0, fields[8];
    bool saved = readNumber(file, &marker);
    if (saved && marker != 0) {
        for (std::uint32_t& field : fields) saved = saved && readNumber(file, &field);
        Move first;
        saved = saved && findLegalMove(initialPosition(), fields, &first);
    }
    std::rewind(file);
    return saved;
}

} // namespace

std::int16_t saveGame(const char* path) {
    // The file, each move of the record from the oldest, the end marker. The
    // lines end as on the system the format comes from.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return 0;
    for (const Move* m = gameRecord.head; m; m = m->next)
        std::fprintf(file, "1 %u %u %u %u %u %u %u %u\r\n", (unsigned)m->piece, (unsigned)m->fromFile,
                     (unsigned)m->fromRank, (unsigned)m->toFile, (unsigned)m->toRank, (unsigned)m->captured,
                     (unsigned)m->promotion, (unsigned)m->enPassant);
    std::fputs("0", file);
    const bool written = !std::ferror(file);
    return std::fclose(file) == 0 && written ? 1 : 0;
}

GameFileEnd replayGameFile(std::FILE* file) {
    // Markers and entries; any marker but 0 counts as 1.
    for (;;) {
        std::uint32_t marker = 0;
        if (!readNumber(file, &marker)) return GameFileEnd::NotANumber;
        if (marker == 0) return GameFileEnd::EndMarker;
        std::uint32_t fields[8];
        for (std::uint32_t& field : fields)
            if (!readNumber(file, &field)) return GameFileEnd::NotANumber;
        Move move;
        if (gameEndedByDrawRule() || !findLegalMove(gamePosition, fields, &move))
            return GameFileEnd::IllegalMove;
        playMove(move);
    }
}

std::int16_t loadGame(const char* path) {
    // 1. The file, which must be a saved game; otherwise the game stays.
    bool missing = false;
    std::FILE* file = openGameFile(path, &missing);
    if (missing) {
        MessageShow(NoSuchFileText, 100, 200);
        return 1;
    }
    if (!file || !startsAsSavedGame(file)) {
        if (file) std::fclose(file);
        displayHooks.messageOk(NotASavedGameText, 270, 20);
        return 1;
    }
    // 2. The file's moves start from the initial position, whichever side
    // Morvik plays: no first move of Morvik's comes between. A game set up
    // from a position is cleared even before its first move.
    if (gameRecord.head || gameIsSetUp()) clearGame();
    // 3. and 4. The moves replayed, the file closed.
    const GameFileEnd end = replayGameFile(file);
    std::fclose(file);
    if (end == GameFileEnd::IllegalMove) displayHooks.messageOk(IllegalMoveText, 270, 20);
    // 5. and 6. The game goes on with the player on the side "PLAY OPTIONS"
    // names: when that leaves Morvik to move, Morvik moves.
    continueLoadedGame(false);
    return 1;
}
