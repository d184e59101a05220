// The engine over the UCI protocol. The game is held as the game holds it:
// every move of "position" goes through playMove, so the game positions enter
// the cache table and a return to one is seen as a draw. The search runs on
// this thread; while it runs, its interruption test also polls standard input,
// so that "stop", "isready" and "quit" are answered at once and the end of
// input ends the search and the program. Time is counted in milliseconds on
// the clock seam. A hidden --stepping-clock N replaces the clock with one that
// advances a second every N reads, for deterministic tests.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"
#include "app/modes/searchModes.h"

#include "core/settings.h"
#include "game/gameRecord.h"
#include "game/moveNow.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertTable.h"
#include "search/levelChoice.h"
#include "search/quiesce.h"
#include "search/timeShare.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Whole lines from standard input, read without stdio so that the search can
// poll for them.
struct InputLines {
    std::string pending;
    std::deque<std::string> lines;
    bool closed = false;

    // Reads what is there; with wait, blocks until at least one line or the end.
    void fill(bool wait) {
        while (!closed) {
            pollfd p{0, POLLIN, 0};
            const int ready = poll(&p, 1, wait && lines.empty() ? -1 : 0);
            if (ready <= 0) return;
            char buffer[4096];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0) {
                closed = true;
                if (!pending.empty()) lines.push_back(pending);
                pending.clear();
                return;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == '\n') {
                    if (!pending.empty() && pending.back() == '\r') pending.pop_back();
                    lines.push_back(pending);
                    pending.clear();
                } else {
                    pending += buffer[i];
                }
            }
            if (!lines.empty() && !wait) return;
            if (!lines.empty()) return;
        }
    }
};

InputLines input;
// Lines that arrived during a search and wait for its end, in order.
std::deque<std::string> later;

void send(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The game as the GUI last described it.
struct HeldGame {
    std::string base = "startpos"; // "startpos" or the FEN
    std::vector<std::string> moves;
};
HeldGame held;
std::string driveSetting;
bool driveInstalled = false; // the learning files are installed on driveSetting
bool driveRefused = false;   // the last Drive set was refused: no learning
constexpr bool AutoMergeStart = true;
bool autoMerge = AutoMergeStart; // the AutoMerge option
// UCI_LimitStrength and UCI_Elo: when limited, the level whose measured
// rating is nearest to the Elo asked for plays, in place of the Level option.
// The Elo starts at the strongest level's rating.
bool limitStrength = false;
std::int16_t uciElo = levelRow(UciStartLevel).rating;

std::int16_t uciPlayingLevel() {
    return limitStrength ? levelNearestRating(uciElo) : playingLevel;
}

// AutoMerge: the swap files of this drive folded in at ucinewgame and at the
// end, when the learning mode writes them.
void mergeIfLearning() {
    if (!autoMerge || !driveInstalled || (learningMode != LearningOn && learningMode != OnlyStmToLtm)) return;
    std::string error;
    mergeSwapFiles(&error);
    if (!error.empty()) send("info string merge: " + error);
}

// The search in progress.
struct SearchControl {
    bool stopRequested = false;
    bool quitRequested = false;
    bool infinite = false;
    std::uint32_t polls = 0;
    std::int64_t started = 0; // clockMilliseconds at "go"
};
SearchControl control;

// Every line is read as it comes, however many wait: "isready" and "quit"
// are answered at once, and so is "stop", which ends this search; a "stop"
// after this search has stopped is meant for one that waits, and waits with
// it. The other lines are kept in order for after the search.
void handleDuringSearch(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return;
    if (w[0] == "isready") {
        send("readyok");
        return;
    }
    if (w[0] == "stop" && !control.stopRequested) {
        control.stopRequested = true;
        return;
    }
    if (w[0] == "quit") {
        control.stopRequested = control.quitRequested = true;
        return;
    }
    if (w[0] == "ponderhit") return;
    later.push_back(line);
}

// Takes in what has arrived. After the end of input every search stops as
// soon as it has a move: the lines that came before the end are still
// answered, then the program ends.
void takeInput(bool wait) {
    input.fill(wait);
    std::deque<std::string> arrived;
    arrived.swap(input.lines);
    for (const std::string& line : arrived) handleDuringSearch(line);
    if (input.closed) control.stopRequested = true;
}

// The search's interruption test: a look at standard input every few hundred
// nodes.
bool searchInterrupted(void*) {
    if (++control.polls % 256 == 0 || input.closed) takeInput(false);
    return control.stopRequested;
}

std::int64_t elapsedMilliseconds() {
    return clockMilliseconds() - control.started;
}

// A mate in moves only for a mate the iteration of depth saw to its end;
// one beyond it, or whose distance cannot be true, goes as the large
// centipawn score it is. A bound (a root record the search started from) is
// said to be one.
std::string scoreText(int score, int depth, std::int16_t bound) {
    if (bound == LowerBound) return "cp " + std::to_string(score) + " lowerbound";
    if (bound == UpperBound) return "cp " + std::to_string(score) + " upperbound";
    const int plies = mateDistance(score, depth);
    if (plies < 0) return "cp " + std::to_string(score);
    return "mate " + std::to_string(score > 0 ? (plies + 1) / 2 : -(plies / 2));
}

// Positions visited per second: nodes and nps count each leaf once.
std::uint64_t perSecond(std::uint64_t visited, long long ms) {
    return ms > 0 ? visited * 1000 / (std::uint64_t)ms : visited * 1000;
}

void reportIteration(const SearchResult& r, void*) {
    const SearchIteration& it = r.iterations[r.iterationCount - 1];
    const long long ms = elapsedMilliseconds();
    const std::uint64_t nps = perSecond(r.visited, ms);
    char line[256];
    std::snprintf(line, sizeof line,
                  "info depth %d score %s nodes %" PRIu64 " nps %" PRIu64 " time %lld pv %s", it.depth,
                  scoreText(it.score, it.depth, it.bound).c_str(), r.visited, nps, ms,
                  it.move.piece ? moveText(it.move).c_str() : "0000");
    send(line);
}

// A fresh game from base, with the tables emptied as for a new game.
void startHeldGame(const Position& base, int halfmoveClock = 0) {
    clearCacheTables();
    clearExpertTable();
    resetGameStateTo(base, halfmoveClock);
}

void positionCommand(const std::vector<std::string>& w) {
    std::size_t i = 1;
    std::string base;
    Position start;
    int halfmoveClock = 0;
    if (i < w.size() && w[i] == "startpos") {
        base = "startpos";
        start = initialPosition();
        ++i;
    } else if (i < w.size() && w[i] == "fen") {
        ++i;
        std::string fen;
        while (i < w.size() && w[i] != "moves") fen += (fen.empty() ? "" : " ") + w[i++];
        FenPosition parsed;
        std::string error;
        if (!readFen(fen.c_str(), &parsed, &error)) {
            send("info string " + error + "; position ignored");
            return;
        }
        base = fen;
        start = parsed.position;
        halfmoveClock = parsed.halfmoveClock;
    } else {
        send("info string position needs startpos or fen; position ignored");
        return;
    }
    std::vector<std::string> moves;
    if (i < w.size()) {
        if (w[i] != "moves") {
            send("info string unexpected '" + w[i] + "' in position; position ignored");
            return;
        }
        moves.assign(w.begin() + (long)i + 1, w.end());
    }
    // Every move must be legal in turn before the game changes at all.
    Position check = start;
    for (const std::string& text : moves) {
        Move m;
        if (!readLongAlgebraic(check, text.c_str(), &m, nullptr)) {
            send("info string illegal or unknown move " + text + "; position ignored");
            return;
        }
        Position* next = makeMove(check, m);
        check = *next;
        releasePosition(next);
    }
    // A list that extends the game held plays only its new moves.
    std::size_t played = 0;
    const bool extends = base == held.base && moves.size() >= held.moves.size() &&
                         std::equal(held.moves.begin(), held.moves.end(), moves.begin());
    if (extends) {
        played = held.moves.size();
    } else {
        startHeldGame(start, halfmoveClock);
    }
    for (std::size_t k = played; k < moves.size(); ++k) {
        Move m;
        readLongAlgebraic(gamePosition, moves[k].c_str(), &m, nullptr);
        playMove(m);
    }
    held.base = base;
    held.moves = moves;
}

// Every number of the protocol is clamped to this, so that no sum or
// product of them can overflow.
constexpr long long ProtocolNumberLimit = 1000000000000LL;

// A whole number (sign allowed), clamped; false for anything else.
bool protocolNumber(const std::string& text, long long* out) {
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (v < ProtocolNumberLimit) v = v * 10 + (text[i] - '0');
    }
    if (v > ProtocolNumberLimit) v = ProtocolNumberLimit;
    *out = text[0] == '-' ? -v : v;
    return true;
}

// Milliseconds for the search from movetime, else from the clock of the side
// to move and its increment (search/timeShare).
long long moveMilliseconds(long long movetime, long long remaining, long long increment,
                           long long movestogo) {
    if (movetime != LLONG_MIN) return lessAnswerMargin(movetime);
    return clockShare(remaining, increment, movestogo);
}

// The words of "go" that end a searchmoves list.
bool isGoKeyword(const std::string& word) {
    for (const char* k : {"searchmoves", "ponder", "wtime", "btime", "winc", "binc", "movestogo", "depth",
                          "nodes", "mate", "movetime", "infinite"})
        if (word == k) return true;
    return false;
}

void goCommand(const std::vector<std::string>& w) {
    const long long Unset = LLONG_MIN;
    long long movetime = Unset, wtime = Unset, btime = Unset, winc = 0, binc = 0, movestogo = 0, depth = 0;
    long long nodes = Unset, mate = Unset;
    bool infinite = false, searchMovesGiven = false;
    std::vector<Move> searchMoves; // legal ones, each once
    struct Parameter {
        const char* name;
        long long* value;
    };
    const Parameter parameters[] = {{"movetime", &movetime}, {"wtime", &wtime}, {"btime", &btime},
                                    {"winc", &winc},         {"binc", &binc},   {"movestogo", &movestogo},
                                    {"depth", &depth},       {"nodes", &nodes}, {"mate", &mate}};
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "infinite") {
            infinite = true;
            continue;
        }
        if (w[i] == "searchmoves") {
            searchMovesGiven = true;
            for (; i + 1 < w.size() && !isGoKeyword(w[i + 1]); ++i) {
                Move m;
                if (!readLongAlgebraic(gamePosition, w[i + 1].c_str(), &m, nullptr))
                    send("info string searchmoves: " + w[i + 1] + " is no legal move here; ignored");
                else if (std::none_of(searchMoves.begin(), searchMoves.end(),
                                      [&m](const Move& k) { return sameMove(&k, &m); }))
                    searchMoves.push_back(m);
            }
            continue;
        }
        for (const Parameter& p : parameters) {
            if (w[i] != p.name) continue;
            if (i + 1 < w.size() && protocolNumber(w[i + 1], p.value))
                ++i;
            else
                send(std::string("info string go ") + p.name + " needs a number; ignored");
            break;
        }
    }
    if (searchMovesGiven && searchMoves.empty())
        send("info string searchmoves names no legal move; all searched");
    if (mate != Unset && mate < 1) {
        send("info string go mate needs a number of moves from 1; ignored");
        mate = Unset;
    }

    const bool white = gamePosition.whiteToMove != 0;
    const long long remaining = white ? wtime : btime;
    SearchLimits limits;
    // The level: the Level option's, or the one UCI_Elo asks for. Its
    // strategy; the expert search's depth goes beyond 15 when no depth (or 15
    // or more) is asked for.
    const std::int16_t level = uciPlayingLevel();
    limits.strategy = strategyOfLevel(level);
    limits.depth = (std::int16_t)(depth <= 0               ? MaxSearchDepth
                                  : depth < 2              ? 2
                                  : depth > MaxSearchDepth ? MaxSearchDepth
                                                           : depth);
    limits.halfmoveClock = quietMoveCount;
    // A mate in N moves is seen by an iteration of depth 2 N: no deeper one is run.
    if (mate != Unset && 2 * mate < limits.depth) limits.depth = (std::int16_t)(2 * mate < 2 ? 2 : 2 * mate);
    limits.mateMoves = mate == Unset ? 0 : (int)(mate < MaxSearchDepth ? mate : MaxSearchDepth);
    // The playing level caps the depth as in the game.
    const std::int16_t levelCap = levelDepthLimit(level);
    if (levelCap > 0 && levelCap < limits.depth) limits.depth = levelCap;
    limits.learningMode = learningMode;
    // A clock given for the other side only leaves this side none: it answers
    // after depth 2 rather than searching until a stop that may never come.
    if (!infinite && (movetime != Unset || wtime != Unset || btime != Unset))
        limits.milliseconds =
            moveMilliseconds(movetime, remaining == Unset ? 0 : remaining, white ? winc : binc, movestogo);
    // No more than that many positions; none or fewer: the depth-2 iteration alone.
    if (nodes != Unset) limits.nodes = nodes < 1 ? 1 : (std::uint64_t)nodes;
    limits.rootMoves = searchMoves.data();
    limits.rootMoveCount = (int)searchMoves.size();
    limits.interrupted = searchInterrupted;
    limits.iterationDone = reportIteration;
    // The remembered moves of the game's searches: they live across searches and games.
    limits.remembered = &gameSearch.remembered;

    // Learning works on the drive of the Drive option, the default one unless
    // set; after a refused Drive it stays off until a good one is set.
    if (driveRefused) limits.learningMode = LearningOff;
    if (limits.learningMode != LearningOff && !driveInstalled) {
        std::string error;
        if (useDriveArgument(driveSetting.c_str(), &error))
            driveInstalled = true;
        else
            send("info string " + error + "; learning finds nothing");
    }

    control = SearchControl{};
    control.infinite = infinite;
    control.started = clockMilliseconds();
    SearchResult r = deepen(gamePosition, limits);
    // A beginner level chooses around the search, from the root's scored
    // moves, with a seed derived from the game; not among restricted moves.
    const LevelChoice& choice = levelRow(level).choice;
    if (choice.scoreDepth > 0 && r.end == RootPlayable && searchMoves.empty())
        r.move = chooseLevelMove(gamePosition, choice, gameChoiceSeed(), limits.table);
    // An infinite search waits for its stop before it answers.
    while (control.infinite && !control.stopRequested) takeInput(true);

    // The whole search in one line, then the answer.
    const long long ms = elapsedMilliseconds();
    if (r.learntRecords > 0) send("info string learnt records " + std::to_string(r.learntRecords));
    send("info nodes " + std::to_string(r.visited) + " nps " + std::to_string(perSecond(r.visited, ms)) +
         " time " + std::to_string(ms));
    if (r.end != RootPlayable) {
        // Mated or stalemated: no move, and the result in an info line.
        send(std::string("info depth 0 score ") + (r.end == RootCheckmated ? "mate 0" : "cp 0"));
        send("bestmove 0000");
    } else {
        send("bestmove " + moveText(r.move));
    }
    // What waited for the end of the search goes first.
    for (; !later.empty(); later.pop_back()) input.lines.push_front(later.back());
}

// A Drive that cannot hold the database turns learning off: what is learnt
// goes to the Drive named or nowhere.
void takeDrive(const std::string& value) {
    std::string error;
    if (!useDriveArgument(value.c_str(), &error)) {
        driveInstalled = false;
        driveRefused = true;
        send("info string Drive refused: " + error +
             "; learning is off until a Drive is set that can hold it");
        return;
    }
    driveSetting = value;
    driveInstalled = true;
    driveRefused = false;
}

std::string shownDrive() {
    return driveSetting;
}

// The options, each described once: "uci" lists them from here and
// "setoption" parses them from here. A spin or a check writes its setting
// and offers the setting's start value as its default; a string shows its
// default and takes a value itself (saying a refusal).
enum class OptionType : std::int16_t { Spin, Check, String };
struct UciOption {
    const char* name;
    OptionType type;
    std::int16_t* spin = nullptr; // Spin: the setting written
    int start = 0;                // Spin: the start value; Check: 0 or 1
    int min = 0, max = 0;         // Spin
    bool* check = nullptr;        // Check: the flag written
    std::string (*shown)() = nullptr;
    void (*take)(const std::string& value) = nullptr;
    void (*changed)() = nullptr; // Spin: called after a new value is set
};

// The expert table takes the Hash size at once, emptied.
void resizeHash() {
    resizeExpertTable(hashMegabytes);
}

const UciOption Options[] = {
    {.name = "LearningMode",
     .type = OptionType::Spin,
     .spin = &learningMode,
     .start = StartLearningMode,
     .min = LearningOn,
     .max = LearningOff},
    {.name = "Level",
     .type = OptionType::Spin,
     .spin = &playingLevel,
     .start = UciStartLevel,
     .min = LowestLevel,
     .max = HighestLevel},
    {.name = "UCI_LimitStrength", .type = OptionType::Check, .start = 0, .check = &limitStrength},
    {.name = "UCI_Elo",
     .type = OptionType::Spin,
     .spin = &uciElo,
     .start = levelRow(UciStartLevel).rating,
     .min = levelRow(LowestLevel).rating,
     .max = levelRow(HighestLevel).rating},
    {.name = "Hash",
     .type = OptionType::Spin,
     .spin = &hashMegabytes,
     .start = StartHashMegabytes,
     .min = 1,
     .max = MaxHashMegabytes,
     .changed = resizeHash},
    {.name = "Drive", .type = OptionType::String, .shown = shownDrive, .take = takeDrive},
    {.name = "AutoMerge", .type = OptionType::Check, .start = AutoMergeStart, .check = &autoMerge},
};

std::string optionLine(const UciOption& o) {
    const std::string head = std::string("option name ") + o.name + " type ";
    switch (o.type) {
    case OptionType::Spin:
        return head + "spin default " + std::to_string(o.start) + " min " + std::to_string(o.min) + " max " +
               std::to_string(o.max);
    case OptionType::Check: return head + "check default " + (o.start ? "true" : "false");
    case OptionType::String: break;
    }
    return head + "string default " + o.shown();
}

void setOption(const UciOption& o, const std::string& value) {
    switch (o.type) {
    case OptionType::Spin: {
        int number = 0;
        if (!parseInt(value.c_str(), o.min, o.max, &number)) {
            send(std::string("info string ") + o.name + " must be " + std::to_string(o.min) + " to " +
                 std::to_string(o.max));
            return;
        }
        *o.spin = (std::int16_t)number;
        if (o.changed) o.changed();
        return;
    }
    case OptionType::Check:
        if (value != "true" && value != "false") {
            send(std::string("info string ") + o.name + " must be true or false");
            return;
        }
        *o.check = value == "true";
        return;
    case OptionType::String: break;
    }
    o.take(value);
}

void setOptionCommand(const std::string& line) {
    // setoption name <name> [value <value>]
    const std::size_t namePos = line.find(" name ");
    if (namePos == std::string::npos) {
        send("info string setoption needs a name");
        return;
    }
    const std::size_t valuePos = line.find(" value ");
    std::string name =
        line.substr(namePos + 6, valuePos == std::string::npos ? std::string::npos : valuePos - namePos - 6);
    std::string value = valuePos == std::string::npos ? "" : line.substr(valuePos + 7);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!value.empty() && value.back() == ' ') value.pop_back();
    for (const UciOption& o : Options)
        if (name == o.name) return setOption(o, value);
    send("info string unknown option " + name);
}

} // namespace

int uciMode(int argc, char** argv) {
    SteppingClock stepping{0, 0, 0, 0};
    if (argc == 2 && std::strcmp(argv[0], "--stepping-clock") == 0 &&
        parseInt(argv[1], 1, 1000000000, &stepping.readsPerSecond))
        useSteppingClock(&stepping);
    else if (argc != 0)
        return usageError("uci takes no arguments");
    playingLevel = UciStartLevel;
    prepareEngine();
    resetGameStateTo(initialPosition());
    clearCacheTables();
    driveSetting = defaultDrive();
    learningWarning = [](const std::string& text) { send("info string " + text); };
    // Swap numbers used up: with AutoMerge the waiting files are merged
    // first, else it is said and no swap file is written.
    swapNumbersUsedUp = [] {
        if (!autoMerge) {
            send(std::string("info string ") + SwapNumbersUsedUpText + " (AutoMerge is off)");
            return false;
        }
        send("info string swap file numbers used up: the waiting swap files are merged first");
        mergeIfLearning();
        return true;
    };
    for (;;) {
        if (input.lines.empty()) input.fill(true);
        if (input.lines.empty()) { // end of input
            mergeIfLearning();
            return 0;
        }
        const std::string line = input.lines.front();
        input.lines.pop_front();
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& command = w[0];
        if (command == "uci") {
            send("id name Morvik");
            send("id author the Morvik developers");
            for (const UciOption& o : Options) send(optionLine(o));
            send("uciok");
        } else if (command == "isready") {
            send("readyok");
        } else if (command == "ucinewgame") {
            mergeIfLearning();
            held = HeldGame{};
            startHeldGame(initialPosition());
        } else if (command == "position") {
            positionCommand(w);
        } else if (command == "go") {
            goCommand(w);
            if (control.quitRequested) {
                mergeIfLearning();
                return 0;
            }
        } else if (command == "setoption") {
            setOptionCommand(line);
        } else if (command == "quit") {
            mergeIfLearning();
            return 0;
        }
        // stop outside a search, and unknown commands, are ignored.
    }
}
