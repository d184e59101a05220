// The engine over the UCI protocol. The game is held as the game holds it:
// every move of "position" goes through playMove, so the game positions enter
// the cache table and a return to one is seen as a draw. The search runs on
// this thread; while it runs, the clock it reads also polls standard input, so
// that "stop", "isready" and "quit" are answered at once.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"
#include "app/modes/searchModes.h"

#include "core/settings.h"
#include "game/gameRecord.h"
#include "learn/ltmFiles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/quiesce.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// The search in progress.
struct SearchControl {
    bool running = false;
    bool stopRequested = false;
    bool quitRequested = false;
    bool infinite = false;
    int completedIterations = 0;
    std::uint32_t reads = 0;
    std::chrono::steady_clock::time_point started;
};
SearchControl control;

void handleDuringSearch(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return;
    if (w[0] == "isready")
        send("readyok");
    else if (w[0] == "stop")
        control.stopRequested = true;
    else if (w[0] == "quit")
        control.stopRequested = control.quitRequested = true;
    else if (w[0] == "ponderhit") {
    } else
        input.lines.push_back(line); // kept for after the search
}

// The clock of the search: real seconds, and a look at standard input every
// few hundred reads. Once a stop is asked for, the time is over for the
// search, but never inside the depth-2 iteration that gives the first move.
std::int32_t engineClock(void*) {
    if (++control.reads % 256 == 0) {
        input.fill(false);
        std::deque<std::string> arrived;
        arrived.swap(input.lines);
        for (const std::string& line : arrived) handleDuringSearch(line);
    }
    if (control.stopRequested && (control.completedIterations > 0 || rootDepth > 2)) return INT32_MAX;
    return (std::int32_t)std::time(nullptr);
}

std::string scoreText(int score) {
    const int distance = MateScore - (score < 0 ? -score : score);
    if (distance >= 0 && distance < 100) {
        // A mate answered from the table has lost its distance: at least one move.
        const int moves = distance < 1 ? 1 : (distance + 1) / 2;
        return "mate " + std::to_string(score > 0 ? moves : -moves);
    }
    return "cp " + std::to_string(score);
}

void reportIteration(int depth, int score, const Move& move) {
    ++control.completedIterations;
    const auto elapsed = std::chrono::steady_clock::now() - control.started;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const std::uint64_t nodes = searchNodeCalls + quiesceCalls;
    const std::uint64_t nps = ms > 0 ? nodes * 1000 / (std::uint64_t)ms : nodes * 1000;
    char line[256];
    std::snprintf(line, sizeof line,
                  "info depth %d score %s nodes %" PRIu64 " nps %" PRIu64 " time %lld pv %s", depth,
                  scoreText(score).c_str(), nodes, nps, ms, move.piece ? moveText(move).c_str() : "0000");
    send(line);
}

// The legal move of position named by text (e2e4, e7e8q), if any.
bool findMove(const Position& position, const std::string& text, Move* out) {
    MoveList list = legalMoves(position);
    bool found = false;
    for (const Move* m = list; m; m = m->next) {
        if (moveText(*m) == text) {
            *out = *m;
            out->prev = out->next = nullptr;
            found = true;
            break;
        }
    }
    freeMoveList(&list);
    return found;
}

// A fresh game from base, with the tables emptied as for a new game.
void startHeldGame(const Position& base) {
    clearCacheTables();
    resetGameStateTo(base);
}

void positionCommand(const std::vector<std::string>& w) {
    std::size_t i = 1;
    std::string base;
    Position start;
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
        if (!findMove(check, text, &m)) {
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
        startHeldGame(start);
    }
    for (std::size_t k = played; k < moves.size(); ++k) {
        Move m;
        findMove(gamePosition, moves[k], &m);
        playMove(m);
    }
    held.base = base;
    held.moves = moves;
}

// Whole seconds for the move from the GUI's clock: at least 1, and with a
// one-second clock a limit of n can run n + 1 seconds, so n stays below the
// time left.
std::int32_t secondsFor(long long budgetMs, long long remainingMs) {
    long long n = budgetMs / 1000 - 1;
    if (remainingMs >= 0) {
        const long long cap = remainingMs / 1000 / 2 - 1;
        if (n > cap) n = cap;
    }
    return (std::int32_t)(n < 1 ? 1 : n);
}

void goCommand(const std::vector<std::string>& w) {
    long long movetime = -1, wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
    int depth = 0;
    bool infinite = false;
    for (std::size_t i = 1; i < w.size(); ++i) {
        auto value = [&](long long* out) {
            if (i + 1 < w.size()) *out = std::atoll(w[++i].c_str());
        };
        if (w[i] == "movetime")
            value(&movetime);
        else if (w[i] == "wtime")
            value(&wtime);
        else if (w[i] == "btime")
            value(&btime);
        else if (w[i] == "winc")
            value(&winc);
        else if (w[i] == "binc")
            value(&binc);
        else if (w[i] == "movestogo")
            value(&movestogo);
        else if (w[i] == "depth") {
            long long d = 0;
            value(&d);
            depth = (int)(d < 2 ? 2 : d > MaxSearchDepth ? MaxSearchDepth : d);
        } else if (w[i] == "infinite")
            infinite = true;
    }

    const bool white = gamePosition.whiteToMove != 0;
    const long long remaining = white ? wtime : btime;
    const long long increment = white ? winc : binc;
    const std::int32_t savedTime = timePerMove;
    if (movetime > 0) {
        timePerMove = secondsFor(movetime, -1);
    } else if (remaining >= 0) {
        const long long togo = movestogo > 0 ? movestogo : 30;
        long long budget = remaining / togo + increment * 3 / 4;
        if (budget > remaining / 2) budget = remaining / 2;
        timePerMove = secondsFor(budget, remaining);
    } else {
        timePerMove = 100000000; // depth or infinite: until stopped
    }
    iterationLimit = (std::int16_t)(depth > 0 ? depth : MaxSearchDepth);
    // The playing level caps the depth as in the game.
    const std::int16_t levelCap = levelDepthLimit(playingLevel);
    if (levelCap > 0 && levelCap < iterationLimit) iterationLimit = levelCap;

    // Learning works on the drive of the Drive option, the default one unless set.
    if (learningMode != LearningOff && !driveInstalled) {
        std::string error;
        if (useDriveArgument(driveSetting.c_str(), &error))
            driveInstalled = true;
        else
            send("info string " + error + "; learning finds nothing");
    }

    control = SearchControl{};
    control.running = true;
    control.infinite = infinite;
    control.started = std::chrono::steady_clock::now();
    searchNodeCalls = 0;
    quiesceCalls = 0;
    chosenMove = Move{};
    rootDepth = 0;
    setClockSource(engineClock, nullptr);
    iterationReporter = reportIteration;
    computeMove(gamePosition);
    iterationReporter = nullptr;
    // An infinite search waits for its stop before it answers.
    while (control.infinite && !control.stopRequested) {
        input.fill(true);
        if (input.closed && input.lines.empty()) break;
        std::deque<std::string> arrived;
        arrived.swap(input.lines);
        for (const std::string& line : arrived) handleDuringSearch(line);
    }
    useSystemClock();
    timePerMove = savedTime;
    iterationLimit = MaxSearchDepth;
    control.running = false;

    Move best = chosenMove;
    if (best.piece == Empty) {
        // No iteration gave a move (the side to move has none, or none was
        // legal): any legal move, else the null move.
        MoveList list = legalMoves(gamePosition);
        if (list) best = *list;
        freeMoveList(&list);
    }
    send(std::string("bestmove ") + (best.piece ? moveText(best) : "0000"));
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
    if (name == "LearningMode") {
        int mode = 0;
        if (!parseInt(value.c_str(), 0, 3, &mode)) {
            send("info string LearningMode must be 0 to 3");
            return;
        }
        learningMode = (LearningMode)mode;
    } else if (name == "Level") {
        int level = 0;
        if (!parseInt(value.c_str(), 1, LevelCount, &level)) {
            send("info string Level must be 1 to " + std::to_string(LevelCount));
            return;
        }
        playingLevel = (std::int16_t)level;
    } else if (name == "Drive") {
        std::string error;
        if (!useDriveArgument(value.c_str(), &error)) {
            send("info string " + error);
            return;
        }
        driveSetting = value;
        driveInstalled = true;
    } else {
        send("info string unknown option " + name);
    }
}

} // namespace

int uciMode(int argc, char** argv) {
    (void)argv;
    if (argc != 0) return usageError("uci takes no arguments");
    prepareEngine();
    resetGameStateTo(initialPosition());
    clearCacheTables();
    driveSetting = defaultDrive();
    for (;;) {
        if (input.lines.empty()) input.fill(true);
        if (input.lines.empty()) return 0; // end of input
        const std::string line = input.lines.front();
        input.lines.pop_front();
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string& command = w[0];
        if (command == "uci") {
            send("id name Morvik");
            send("id author the Morvik developers");
            send("option name LearningMode type spin default 3 min 0 max 3");
            send("option name Level type spin default " + std::to_string(FullLevel) + " min 1 max " +
                 std::to_string(LevelCount));
            send("option name Drive type string default " + driveSetting);
            send("uciok");
        } else if (command == "isready") {
            send("readyok");
        } else if (command == "ucinewgame") {
            held = HeldGame{};
            startHeldGame(initialPosition());
        } else if (command == "position") {
            positionCommand(w);
        } else if (command == "go") {
            goCommand(w);
            if (control.quitRequested) return 0;
        } else if (command == "setoption") {
            setOptionCommand(line);
        } else if (command == "quit") {
            return 0;
        }
        // stop outside a search, and unknown commands, are ignored.
    }
}
