#include "game/pgn.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/san.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// The seven tag roster, in the order export format writes it.
constexpr const char* RosterTags[7] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};
constexpr int MaxLineWidth = 79;

bool isResultToken(const std::string& t) {
    return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*";
}

// A PGN symbol: a letter or digit, then letters, digits and "_+#=:-/".
bool isSymbolStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool isSymbolChar(char c) {
    return isSymbolStart(c) || c == '_' || c == '+' || c == '#' || c == '=' || c == ':' || c == '-' ||
           c == '/';
}

std::string excerpt(const std::string& s) {
    return s.size() <= 20 ? s : s.substr(0, 20) + "...";
}

// The reader walks the text once; line counts the line ends passed.
struct PgnReader {
    const char* p;
    const char* end;
    int line = 1;
    std::string error;
    // The first brace comment skipped since commentSeen was last cleared.
    bool commentSeen = false;
    std::string comment;

    bool fail(const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    void advance() {
        if (*p == '\n') ++line;
        ++p;
    }
    bool atLineStart(const char* at, const char* begin) const { return at == begin || at[-1] == '\n'; }

    // Blanks, line ends, comments and "%" escape lines.
    bool skipSpaceAndComments(const char* begin) {
        while (p < end) {
            const char c = *p;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == ';' || (c == '%' && atLineStart(p, begin))) {
                while (p < end && *p != '\n') ++p;
            } else if (c == '{') {
                const int opened = line;
                const char* text = p + 1;
                while (p < end && *p != '}') advance();
                if (p == end) {
                    line = opened;
                    return fail("comment in braces not closed");
                }
                if (!commentSeen) comment.assign(text, p);
                commentSeen = true;
                ++p;
            } else {
                break;
            }
        }
        return true;
    }

    // [Name "value"], the value with \" and \\ escapes.
    bool readTag(PgnTag* tag) {
        ++p; // '['
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        const char* nameStart = p;
        while (p < end && isSymbolChar(*p)) ++p;
        if (p == nameStart) return fail("bad tag: no name");
        tag->name.assign(nameStart, p);
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end || *p != '"') return fail("bad tag " + excerpt(tag->name) + ": no value in quotes");
        ++p;
        tag->value.clear();
        for (;;) {
            if (p == end || *p == '\n' || *p == '\r')
                return fail("bad tag " + excerpt(tag->name) + ": value not closed");
            if (*p == '\\' && p + 1 < end && (p[1] == '"' || p[1] == '\\'))
                ++p;
            else if (*p == '"')
                break;
            tag->value += *p++;
        }
        ++p; // '"'
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p == end || *p != ']') return fail("bad tag " + excerpt(tag->name) + ": no closing ]");
        ++p;
        return true;
    }

    // A variation and everything nested in it, comments included.
    bool skipVariation(const char* begin) {
        const int opened = line;
        int depth = 0;
        while (p < end) {
            if (!skipSpaceAndComments(begin)) return false;
            if (p == end) break;
            if (*p == '(') ++depth;
            if (*p == ')' && --depth == 0) {
                ++p;
                return true;
            }
            advance();
        }
        line = opened;
        return fail("variation in parentheses not closed");
    }
};

std::string moveNumberText(int fullmove, bool white) {
    return std::to_string(fullmove) + (white ? "." : "...");
}

std::string escaped(const std::string& value) {
    std::string s;
    for (char c : value) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s;
}

const std::string* findTag(const PgnGame& game, const char* name) {
    for (const PgnTag& t : game.tags)
        if (t.name == name) return &t.value;
    return nullptr;
}

// Splits text into lines of at most width characters at its blanks.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out, line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        const std::string word = text.substr(i, j - i);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        i = j + 1;
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

// A fault in a message: what failed, then why (the window wraps and grows).
void showFault(const std::string& head, const std::string& reason) {
    displayHooks.messageOk((head + "\n\n" + reason).c_str(), 300, 20);
}

} // namespace

bool readPgn(const char* text, std::size_t size, PgnGame* out, std::string* error, std::size_t* end,
             int firstLine) {
    PgnReader r{text, text + size, firstLine, {}, false, {}};
    const char* begin = text;
    PgnGame game;
    game.start = initialPosition();
    const auto failWith = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // 1. A byte order mark is skipped.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) r.p += 3;

    // 2. The tag pairs.
    if (!r.skipSpaceAndComments(begin)) return failWith(r.error);
    if (r.p == r.end) return failWith(PgnNoGameText);
    while (r.p < r.end && *r.p == '[') {
        PgnTag tag;
        if (!r.readTag(&tag)) return failWith(r.error);
        game.tags.push_back(tag);
        if (!r.skipSpaceAndComments(begin)) return failWith(r.error);
    }
    if (const std::string* fen = findTag(game, "FEN")) {
        FenPosition start;
        std::string reason;
        if (!readFen(fen->c_str(), &start, &reason)) return failWith("FEN tag: " + reason);
        game.start = start.position;
        if (game.start.enPassantFlag == 0) game.start.enPassantFile = 8;
        game.halfmoveClock = start.halfmoveClock;
        game.fullmoveNumber = start.fullmoveNumber;
        game.setUp = true;
    }

    // 3. The movetext, up to the result or the next game's tags.
    Position position = game.start;
    int fullmove = game.fullmoveNumber;
    bool resultSeen = false;
    bool scoreMayFollow = false; // a move was just read: its comment may give its score
    while (!resultSeen) {
        r.commentSeen = false;
        if (!r.skipSpaceAndComments(begin)) return failWith(r.error);
        if (scoreMayFollow && r.commentSeen) {
            game.scores.back() = readPgnScore(r.comment);
            scoreMayFollow = false;
        }
        if (r.p == r.end || *r.p == '[') break;
        const char c = *r.p;
        // Annotation glyphs may come between a move and its comment.
        if (c != '!' && c != '?' && c != '$') scoreMayFollow = false;
        if (c == '(') {
            if (!r.skipVariation(begin)) return failWith(r.error);
        } else if (c == ')') {
            r.fail(") without its (");
            return failWith(r.error);
        } else if (c == '.' || c == '!' || c == '?') {
            ++r.p; // move-number dots and annotation glyphs
        } else if (c == '$') {
            ++r.p;
            while (r.p < r.end && *r.p >= '0' && *r.p <= '9') ++r.p;
        } else if (c == '*') {
            ++r.p;
            game.result = "*";
            resultSeen = true;
        } else if (isSymbolStart(c)) {
            const char* start = r.p;
            while (r.p < r.end && isSymbolChar(*r.p)) ++r.p;
            const std::string token(start, r.p);
            if (isResultToken(token)) {
                game.result = token;
                resultSeen = true;
                continue;
            }
            if (token.find_first_not_of("0123456789") == std::string::npos) continue; // a move number
            // Glyphs written onto the move ("e4!?") belong to it.
            std::string san = token;
            while (r.p < r.end && (*r.p == '!' || *r.p == '?')) ++r.p;
            const bool white = position.whiteToMove != 0;
            const std::string named = "move " + moveNumberText(fullmove, white) + " " + excerpt(san);
            Move move;
            std::string reason;
            if (!readSan(position, san.c_str(), &move, &reason)) return failWith(named + ": " + reason);
            Position* after = makeMove(position, move);
            position = *after;
            releasePosition(after);
            if (position.enPassantFlag == 0) position.enPassantFile = 8;
            game.moves.push_back(move);
            game.san.push_back(san);
            game.scores.emplace_back();
            scoreMayFollow = true;
            if (!white) ++fullmove;
        } else {
            std::string shown(1, c);
            if ((unsigned char)c < 32 || (unsigned char)c > 126) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", (unsigned)(unsigned char)c);
                shown = hex;
            }
            r.fail("unexpected character " + shown);
            return failWith(r.error);
        }
    }
    *out = game;
    if (end) *end = (std::size_t)(r.p - text);
    return true;
}

namespace {

// Where the game that starts text has surely ended: the start of a line that
// opens with '[' after a line of movetext. npos when text holds none.
std::size_t nextGameStart(const char* text, std::size_t size) {
    bool movetext = false;
    for (std::size_t i = 0; i < size;) {
        const char* newline = static_cast<const char*>(std::memchr(text + i, '\n', size - i));
        const std::size_t lineEnd = newline ? (std::size_t)(newline - text) : size;
        if (text[i] == '[' && movetext) return i;
        for (std::size_t k = i; k < lineEnd && !movetext; ++k)
            movetext = text[i] != '[' && text[k] != ' ' && text[k] != '\t' && text[k] != '\r';
        i = lineEnd + 1;
    }
    return std::string::npos;
}

// The first reading of a file's text and each growth after it.
constexpr std::size_t PgnReadPiece = 64u << 10;

// More of the file into the reader's buffer: what was consumed goes, and as
// much as is held is added (at least a piece), never past one byte more than
// a game may have; false when a read fails.
bool readMorePgn(PgnFileReader* r) {
    r->buffer.erase(0, r->at);
    r->offset += (std::int64_t)r->at;
    r->at = 0;
    const std::size_t held = r->buffer.size();
    const std::size_t want = std::min(std::max(PgnReadPiece, held), PgnGameLimit + 1 - held);
    r->buffer.resize(held + want);
    DriveFile file{r->descriptor};
    lastFileError.clear();
    const std::size_t got = readAt(file, r->offset + (std::int64_t)held, r->buffer.data() + held, want);
    r->buffer.resize(held + got);
    if (!lastFileError.empty()) return false;
    if (got < want) r->ended = true;
    return true;
}

// Consumes the first n bytes of the buffer, counting their lines.
void consumePgn(PgnFileReader* r, std::size_t n) {
    r->line += (int)std::count(r->buffer.begin() + (std::ptrdiff_t)r->at,
                               r->buffer.begin() + (std::ptrdiff_t)(r->at + n), '\n');
    r->at += n;
}

} // namespace

bool openPgnFile(const char* path, PgnFileReader* reader, std::string* error) {
    *reader = PgnFileReader{};
    // Regular files only: a pipe would block the game.
    DriveFile file = openOutsideFile(path);
    if (!isOpen(file)) {
        if (error) *error = access(path, F_OK) != 0 ? "cannot open the file" : "cannot read the file";
        return false;
    }
    reader->descriptor = file.descriptor;
    return true;
}

PgnNext readNextPgnGame(PgnFileReader* r, PgnGame* game, std::string* error) {
    const auto fault = [&](const std::string& message) {
        if (error) *error = message;
        ++r->games;
        return PgnNext::Fault;
    };
    if (r->broken || r->descriptor < 0) return PgnNext::End;
    for (;;) {
        const char* text = r->buffer.data() + r->at;
        const std::size_t size = r->buffer.size() - r->at;
        std::size_t end = 0;
        std::string why;
        PgnGame read;
        const bool ok = size > 0 && readPgn(text, size, &read, &why, &end, r->line);
        // 1. A game followed by more text, or the file's last: read whole.
        if (ok && (end < size || r->ended)) {
            consumePgn(r, end);
            ++r->games;
            *game = read;
            return PgnNext::Game;
        }
        // 2. A fault in a game that is whole in the buffer: that game is
        // passed over. Blanks and comments at the end are the end.
        const std::size_t next = nextGameStart(text, size);
        if (!ok && (r->ended || next != std::string::npos)) {
            if (size == 0 || why == PgnNoGameText) {
                consumePgn(r, size);
                if (r->games > 0) return PgnNext::End;
                r->broken = true;
                return fault(PgnNoGameText);
            }
            consumePgn(r, next == std::string::npos ? size : next);
            return fault(why);
        }
        // 3. Otherwise the game goes on past what is read: more of the file,
        // up to the limit of one game.
        if (size > PgnGameLimit) {
            r->broken = true;
            return fault(ok ? "line " + std::to_string(r->line) + ": game too long (over 16 MB)" : why);
        }
        if (!readMorePgn(r)) {
            r->broken = true;
            return fault("cannot read the file");
        }
    }
}

void closePgnFile(PgnFileReader* reader) {
    DriveFile file{reader->descriptor};
    closeFile(file);
    reader->descriptor = -1;
}

bool readPgnFile(const char* path, PgnGame* out, std::string* error) {
    PgnFileReader reader;
    if (!openPgnFile(path, &reader, error)) return false;
    PgnGame game;
    const PgnNext next = readNextPgnGame(&reader, &game, error);
    closePgnFile(&reader);
    if (next != PgnNext::Game) return false;
    *out = game;
    return true;
}

std::string finalFen(const PgnGame& game) {
    Position position = game.start;
    int halfmove = game.halfmoveClock, fullmove = game.fullmoveNumber;
    for (const Move& move : game.moves) {
        halfmove = isIrreversible(move) ? 0 : halfmove + 1;
        if (!position.whiteToMove) ++fullmove;
        Position* after = makeMove(position, move);
        position = *after;
        releasePosition(after);
    }
    return writeFen(position, halfmove, fullmove);
}

std::string writePgn(const PgnGame& game) {
    // 1. The roster, then the set-up tags, then the rest in their order.
    std::string s;
    for (const char* name : RosterTags) {
        const std::string* value = findTag(game, name);
        const std::string shown = std::strcmp(name, "Result") == 0 ? game.result : value ? *value : "?";
        s += std::string("[") + name + " \"" + escaped(shown) + "\"]\n";
    }
    if (game.setUp) {
        s += "[SetUp \"1\"]\n";
        s += "[FEN \"" + writeFen(game.start, game.halfmoveClock, game.fullmoveNumber) + "\"]\n";
    }
    for (const PgnTag& t : game.tags) {
        bool known = t.name == "SetUp" || t.name == "FEN";
        for (const char* name : RosterTags) known = known || t.name == name;
        if (!known) s += "[" + t.name + " \"" + escaped(t.value) + "\"]\n";
    }
    s += "\n";

    // 2. The moves, a number before each White move and before a first
    // Black move, then the result.
    std::string movetext;
    Position position = game.start;
    int fullmove = game.fullmoveNumber;
    bool first = true;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const Move& move = game.moves[i];
        const bool white = position.whiteToMove != 0;
        if (white || first) movetext += moveNumberText(fullmove, white) + " ";
        movetext += sanText(position, move) + " ";
        if (i < game.scores.size() && game.scores[i].known)
            movetext += "{" + pgnScoreText(game.scores[i]) + "} ";
        Position* after = makeMove(position, move);
        position = *after;
        releasePosition(after);
        if (!white) ++fullmove;
        first = false;
    }
    movetext += game.result;
    return s + wrapped(movetext, MaxLineWidth);
}

bool gameIsSetUp() {
    const Position initial = initialPosition();
    return !samePosition(&gameStartPosition, &initial);
}

std::string currentGameFen() {
    int plies = gameStartPosition.whiteToMove ? 0 : 1;
    for (const Move* m = gameRecord.head; m; m = m->next) ++plies;
    return writeFen(gamePosition, quietMoveCount, gameStartFullmoveNumber + plies / 2);
}

bool startGameFromFen(const char* text, std::string* error) {
    FenPosition fen;
    if (!readFen(text, &fen, error)) return false;
    setUpGame(fen.position, fen.halfmoveClock, fen.fullmoveNumber);
    continueLoadedGame(true);
    return true;
}

const char* currentGameResult() {
    switch (gameEnd()) {
    case GameEnd::WhiteWins:
    case GameEnd::BlackResigns: return "1-0";
    case GameEnd::BlackWins:
    case GameEnd::WhiteResigns: return "0-1";
    case GameEnd::GoesOn: return "*";
    default: return "1/2-1/2";
    }
}

GameStanding standingOfPgnGame(const PgnGame& game) {
    resetGameStateTo(game.start, game.halfmoveClock, game.fullmoveNumber);
    for (const Move& move : game.moves) playMove(move);
    return gameStanding();
}

PgnGame pgnOfCurrentGame() {
    PgnGame game;
    char date[16] = "????.??.??";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y.%m.%d", &local);
    const bool morvikWhite = morvikPlaysWhite == 1;
    game.tags = {{"Event", "Morvik game"},
                 {"Site", "?"},
                 {"Date", date},
                 {"Round", "-"},
                 {"White", morvikWhite ? "Morvik" : "Player"},
                 {"Black", morvikWhite ? "Player" : "Morvik"}};
    game.start = gameStartPosition;
    game.halfmoveClock = gameStartHalfmoveClock;
    game.fullmoveNumber = gameStartFullmoveNumber;
    game.setUp = gameIsSetUp();
    for (const Move* m = gameRecord.head; m; m = m->next) {
        Move copy = *m;
        copy.prev = copy.next = nullptr;
        game.moves.push_back(copy);
    }
    game.scores = recordScores;
    game.result = currentGameResult();
    return game;
}

std::int16_t exportPgn(const char* path) {
    const std::string text = writePgn(pgnOfCurrentGame());
    // Written beside the target and renamed over it: a failed export leaves
    // an older file whole.
    const std::string temporary = std::string(path) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                   std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (file) written = std::fclose(file) == 0 && written;
    if (written) written = std::rename(temporary.c_str(), path) == 0;
    if (!written) {
        std::remove(temporary.c_str());
        showFault("The game could not be exported:", "cannot write " + quotedPath(path));
    }
    return 1;
}

std::int16_t importPgn(const char* path) {
    PgnGame game;
    std::string error;
    if (!readPgnFile(path, &game, &error)) {
        showFault("The PGN file was not imported:", error);
        return 1;
    }
    // The game goes on with the player on its side: Morvik moves when the
    // file leaves it the move.
    setUpGame(game.start, game.halfmoveClock, game.fullmoveNumber);
    for (std::size_t i = 0; i < game.moves.size(); ++i)
        playMove(game.moves[i], i < game.scores.size() ? game.scores[i] : MoveScore{});
    displayHooks.redrawBoard();
    displayHooks.redrawSideToMove();
    continueLoadedGame(false);
    return 1;
}
