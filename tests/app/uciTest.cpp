#include "core/settings.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "tests/support/childProcess.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

constexpr int Timeout = 30000;

struct Engine {
    ChildProcess process;
    std::vector<std::string> seen;

    explicit Engine(const std::string& binary, const std::vector<std::string>& args = {}) {
        EXPECT_TRUE(startChild(&process, binary, args));
    }
    ~Engine() { finishChild(&process, 5000); }
    void send(const std::string& line) { sendLine(&process, line); }
    std::string waitFor(const std::string& prefix, int timeoutMs = Timeout) {
        std::string line;
        EXPECT_TRUE(waitForLine(&process, prefix, &line, timeoutMs, &seen)) << "no '" << prefix << "'";
        return line;
    }
    bool anySeenStartsWith(const std::string& prefix) const {
        for (const std::string& l : seen)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// With clockReads, on a clock that advances a second every clockReads reads.
Engine* startMorvik(int clockReads = 0) {
    std::vector<std::string> args = {"uci"};
    if (clockReads > 0) args = {"uci", "--stepping-clock", std::to_string(clockReads)};
    Engine* e = new Engine(MORVIK_BINARY, args);
    e->send("uci");
    e->waitFor("uciok");
    return e;
}

std::string bestMoveOf(const std::string& line) {
    std::istringstream in(line);
    std::string word, move;
    in >> word >> move;
    return move;
}

// The legal move of position named text, applied; false when there is none.
bool applyMove(Position* position, const std::string& text) {
    MoveList list = legalMoves(*position);
    bool found = false;
    for (const Move* m = list; m; m = m->next) {
        if (moveText(*m) == text) {
            Position* next = makeMove(*position, *m);
            *position = *next;
            releasePosition(next);
            found = true;
            break;
        }
    }
    freeMoveList(&list);
    return found;
}

TEST(UciMode, HandshakeOptionsAndReadiness) {
    std::unique_ptr<Engine> e(startMorvik());
    EXPECT_TRUE(e->anySeenStartsWith("id name Morvik"));
    EXPECT_TRUE(e->anySeenStartsWith("option name LearningMode type spin default 3 min 0 max 3"));
    EXPECT_TRUE(e->anySeenStartsWith("option name Drive type string default "));
    e->send("frobnicate the engine");
    e->send("isready");
    e->waitFor("readyok");
}

// Every option "uci" lists is one "setoption" knows: its default is taken
// without a word, and a spin below its minimum or above its maximum, or a
// check that is neither true nor false, is refused with its range. (A string
// option's value is its own: the Drive would make a database.)
TEST(UciMode, EveryListedOptionTakesItsDefaultAndRefusesWhatLiesOutside) {
    const ProgramRun listing = runProgram(MORVIK_BINARY, {"uci"}, "uci\nquit\n");
    std::string input, expected;
    int options = 0;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name, type, label, value;
        long long min = 0, max = 0;
        if (!(in >> word >> label >> name >> label >> type >> label >> value) || word != "option") continue;
        ++options;
        if (type == "string") continue;
        input += "setoption name " + name + " value " + value + "\n";
        if (type == "spin") {
            ASSERT_TRUE(in >> label >> min >> label >> max) << line;
            const std::string range = name + " must be " + std::to_string(min) + " to " + std::to_string(max);
            for (const long long outside : {min - 1, max + 1}) {
                input += "setoption name " + name + " value " + std::to_string(outside) + "\n";
                expected += "info string " + range + "\n";
            }
        } else {
            EXPECT_EQ(type, "check") << line;
            input += "setoption name " + name + " value maybe\n";
            expected += "info string " + name + " must be true or false\n";
        }
    }
    EXPECT_EQ(options, 5) << listing.out;
    const ProgramRun run = runProgram(MORVIK_BINARY, {"uci"}, input + "isready\nquit\n");
    EXPECT_EQ(run.out, expected + "readyok\n") << input;
}

// The engine starts at the strongest level, the expert search, and the
// table of its Hash size; a lower level caps the depth of a search that may
// go deeper; a bad level is refused and keeps the one set.
TEST(UciMode, LevelCapsTheDepth) {
    std::unique_ptr<Engine> e(startMorvik());
    EXPECT_TRUE(e->anySeenStartsWith("option name Level type spin default 7 min 1 max 7"));
    EXPECT_TRUE(e->anySeenStartsWith("option name Hash type spin default 64 min 1 max 4096"));
    e->send("setoption name Level value 2");
    e->send("setoption name Level value 8");
    e->waitFor("info string Level must be 1 to 7");
    e->send("position startpos");
    e->send("go depth 6");
    e->waitFor("bestmove");
    int deepest = 0;
    for (const std::string& l : e->seen) {
        std::istringstream in(l);
        std::string info, depth;
        int d = 0;
        if (in >> info >> depth >> d && info == "info" && depth == "depth" && d > deepest) deepest = d;
    }
    EXPECT_EQ(deepest, 3);
}

TEST(UciMode, MalformedCommandsAreAnsweredAndLeaveTheGameAlone) {
    std::unique_ptr<Engine> e(startMorvik());
    // The game held: 1. e4; then three bad descriptions that must not replace it.
    e->send("position startpos moves e2e4");
    e->send("position fen this is no fen");
    e->waitFor("info string bad FEN");
    e->send("position startpos moves e2e4 e7e5 e1e3");
    e->waitFor("info string illegal or unknown move e1e3");
    e->send("position startpos moves zz99");
    e->waitFor("info string illegal or unknown move zz99");
    e->send("setoption name LearningMode value 9");
    e->waitFor("info string LearningMode");
    e->send("go depth 2");
    const std::string move = bestMoveOf(e->waitFor("bestmove"));
    Position p = initialPosition();
    ASSERT_TRUE(applyMove(&p, "e2e4"));
    EXPECT_TRUE(applyMove(&p, move)) << "black's reply after 1. e4 expected, got " << move;
}

TEST(UciMode, ReportsIterationsAndMates) {
    std::unique_ptr<Engine> e(startMorvik());
    const char* fen = "k7/8/1K6/8/8/8/8/6Q1 w - - 0 1";
    e->send(std::string("position fen ") + fen);
    e->send("go depth 4");
    const std::string best = bestMoveOf(e->waitFor("bestmove"));
    FenPosition start;
    ASSERT_TRUE(readFen(fen, &start, nullptr));
    Position p = start.position;
    ASSERT_TRUE(applyMove(&p, best));
    EXPECT_EQ(isCheckmate(p), 1) << best;
    bool sawMate = false;
    for (const std::string& l : e->seen) {
        if (l.rfind("info depth", 0) == 0) {
            EXPECT_NE(l.find(" nodes "), std::string::npos) << l;
            EXPECT_NE(l.find(" nps "), std::string::npos) << l;
            EXPECT_NE(l.find(" time "), std::string::npos) << l;
            EXPECT_NE(l.find(" pv "), std::string::npos) << l;
            sawMate = sawMate || l.find("score mate 1 ") != std::string::npos;
        }
    }
    EXPECT_TRUE(sawMate);
}

TEST(UciMode, AnAnswerFromTheTableIsReportedAsAnIteration) {
    // The second search finds the first one's root record, deep enough for
    // its depth: no iteration is searched, and the record is the iteration
    // reported, with its depth, score and move.
    // The specified search's way: at level Full.
    std::unique_ptr<Engine> e(startMorvik());
    e->send("setoption name Level value 6");
    e->send("position startpos moves e2e4");
    e->send("go depth 4");
    const std::string first = bestMoveOf(e->waitFor("bestmove"));
    e->seen.clear();
    e->send("position startpos moves e2e4");
    e->send("go depth 4");
    EXPECT_EQ(bestMoveOf(e->waitFor("bestmove")), first);
    std::vector<std::string> iterations;
    for (const std::string& l : e->seen)
        if (l.rfind("info depth", 0) == 0) iterations.push_back(l);
    ASSERT_EQ(iterations.size(), 1u);
    EXPECT_EQ(iterations[0].rfind("info depth 4 score cp ", 0), 0u) << iterations[0];
    EXPECT_NE(iterations[0].find(" pv " + first), std::string::npos) << iterations[0];
}

TEST(UciMode, StopEndsAnInfiniteSearchWithItsLastMove) {
    std::unique_ptr<Engine> e(startMorvik());
    e->send("position startpos");
    e->send("go infinite");
    e->waitFor("info depth 3");
    e->send("isready");
    e->waitFor("readyok", 5000);
    e->send("stop");
    const std::string move = bestMoveOf(e->waitFor("bestmove", 5000));
    Position p = initialPosition();
    EXPECT_TRUE(applyMove(&p, move)) << move;
}

// The last "info nodes N nps X time T" before the answer: T.
long long searchTime(const Engine& e) {
    for (auto l = e.seen.rbegin(); l != e.seen.rend(); ++l)
        if (l->rfind("info nodes ", 0) == 0) return std::stoll(l->substr(l->find(" time ") + 6));
    ADD_FAILURE() << "no info nodes line";
    return -1;
}

int deepestIteration(const Engine& e, std::size_t from) {
    int deepest = 0;
    for (std::size_t i = from; i < e.seen.size(); ++i)
        if (e.seen[i].rfind("info depth ", 0) == 0)
            deepest = std::max(deepest, std::stoi(e.seen[i].substr(11)));
    return deepest;
}

TEST(UciMode, TimeIsKeptInMilliseconds) {
    // A tenth of a millisecond a read: the limits are deterministic. A movetime is used
    // nearly whole and never passed; the clock of the side to move gives a
    // share of it; no time, a negative one, or only the other side's clock
    // answers after the first iteration (depth 2 at Full, 1 at the expert
    // level), at both levels.
    struct Case {
        const char* go;
        long long atLeast, atMost;
        int deepest; // 0: any
    };
    const Case cases[] = {
        {"go movetime 3000", 2900, 3000, 0},   {"go movetime 500", 440, 500, 0},
        {"go movetime 100", 80, 100, 0},       {"go wtime 30000 btime 1 winc 600", 900, 1500, 0},
        {"go wtime 100 btime 100", 0, 100, 2}, {"go movetime 0", 0, 50, 2},
        {"go movetime -1", 0, 50, 2},          {"go wtime -5 btime 90000", 0, 50, 2},
        {"go btime 90000", 0, 50, 2},          {"go movetime 2077252342000 depth 3", 0, 1000000, 3},
    };
    std::unique_ptr<Engine> e(startMorvik(10000));
    for (const Case& c : cases)
        for (const int level : {FullLevel, ExpertLevel}) {
            // The expert search reads this clock once in 256 nodes: its time
            // passes too slowly here for the timed cases, which Full checks.
            if (level == ExpertLevel && c.deepest == 0) continue;
            SCOPED_TRACE(std::string(c.go) + " at level " + std::to_string(level));
            e->send("setoption name Level value " + std::to_string(level));
            // A fresh table each time: no answer from an earlier search.
            e->send("ucinewgame");
            e->send("position startpos moves e2e4 e7e5");
            const std::size_t from = e->seen.size();
            e->send(c.go);
            e->waitFor("bestmove");
            const long long t = searchTime(*e);
            EXPECT_GE(t, c.atLeast);
            EXPECT_LE(t, c.atMost);
            const int deepest = c.deepest == 2 && level == ExpertLevel ? 1 : c.deepest;
            if (deepest) { EXPECT_EQ(deepestIteration(*e, from), deepest); }
        }
}

TEST(UciMode, MateAndStalemateAnswerTheNullMove) {
    struct Case {
        const char* fen;
        const char* info;
    };
    const Case cases[] = {{"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0"},
                          {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"}};
    std::unique_ptr<Engine> e(startMorvik());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e->send(std::string("position fen ") + c.fen);
        e->send("go depth 4");
        EXPECT_EQ(e->waitFor("bestmove"), "bestmove 0000");
        EXPECT_EQ(e->seen[e->seen.size() - 2], c.info);
    }
}

TEST(UciMode, AStopNeverCarriesOverToTheNextSearch) {
    std::unique_ptr<Engine> e(startMorvik());
    e->send("position startpos");
    e->send("go depth 5\nstop\ngo infinite\nstop");
    e->waitFor("bestmove", 10000);
    e->waitFor("bestmove", 10000);
    e->send("isready");
    e->waitFor("readyok", 10000);
}

// A GUI can always stop the engine: a "go" sent while a search runs waits,
// and the "isready" and "stop" behind it are still answered at once; the
// waiting lines then run in order. The input first, then the same with
// more lines waiting in one write.
TEST(UciMode, StopAndIsreadyAreReadBehindAWaitingGo) {
    struct Case {
        const char* lines;
        const char* secondMover; // the position the waiting go searches
    };
    const Case cases[] = {
        {"go infinite\ngo depth 3\nisready\nstop", ""},
        {"go infinite\nposition startpos moves e2e4\nsetoption name Level value 6\ngo depth "
         "3\nisready\nstop\nisready",
         "e2e4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::unique_ptr<Engine> e(startMorvik());
        e->send("position startpos");
        e->send(c.lines);
        e->waitFor("readyok", 5000);
        // readyok came during the infinite search, before its answer.
        EXPECT_FALSE(e->anySeenStartsWith("bestmove"));
        const std::string first = bestMoveOf(e->waitFor("bestmove", 5000));
        const std::string second = bestMoveOf(e->waitFor("bestmove", 10000));
        Position p = initialPosition();
        EXPECT_TRUE(applyMove(&p, first)) << first;
        Position q = initialPosition();
        if (*c.secondMover) { ASSERT_TRUE(applyMove(&q, c.secondMover)); }
        EXPECT_TRUE(applyMove(&q, second)) << second;
        e->send("quit");
        EXPECT_EQ(finishChild(&e->process, 5000), 0);
    }
}

// The nodes of the last "info nodes" line: positions visited.
std::uint64_t lastNodes(const Engine& e) {
    for (auto l = e.seen.rbegin(); l != e.seen.rend(); ++l)
        if (l->rfind("info nodes ", 0) == 0) return std::stoull(l->substr(11));
    ADD_FAILURE() << "no info nodes line";
    return 0;
}

// go nodes, searchmoves and mate end the search by themselves and bound it as asked.
TEST(UciMode, HonoursNodesSearchmovesAndMate) {
    struct Case {
        const char* fen; // null: the start position
        const char* go;
        std::vector<std::string> answers; // one of these
        std::uint64_t maxNodes;           // 0: any
        int maxDepth;                     // 0: any
        const char* info;                 // an info string expected, or null
    };
    const Case cases[] = {
        {nullptr, "go nodes 1000", {}, 2000, 0, nullptr},
        {nullptr, "go nodes 0", {}, 0, 2, nullptr},
        // Past the depth-2 iteration, which always completes (23239 positions here).
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "go nodes 100000",
         {},
         110000,
         0,
         nullptr},
        {nullptr, "go searchmoves a2a3 movetime 200", {"a2a3"}, 0, 0, nullptr},
        {nullptr, "go depth 4 searchmoves h2h3 a2a3 g1h3", {"h2h3", "a2a3", "g1h3"}, 0, 4, nullptr},
        {nullptr, "go searchmoves e2e5 a2a3 depth 3", {"a2a3"}, 0, 3, "info string searchmoves: e2e5"},
        {nullptr, "go searchmoves e7e5 depth 2", {}, 0, 2, "info string searchmoves names no legal move"},
        {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "go mate 2", {"a1a6"}, 0, 4, nullptr},
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 5", {"d1d8"}, 0, 2, nullptr},
        {nullptr, "go mate 1", {}, 0, 2, nullptr},
        {nullptr, "go mate 0 depth 2", {}, 0, 2, "info string go mate needs"},
    };
    std::unique_ptr<Engine> e(startMorvik());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        e->send("ucinewgame");
        e->send(c.fen ? std::string("position fen ") + c.fen : "position startpos");
        const std::size_t from = e->seen.size();
        e->send(c.go);
        const std::string move = bestMoveOf(e->waitFor("bestmove", 20000));
        Position p = initialPosition();
        if (c.fen) {
            FenPosition f;
            ASSERT_TRUE(readFen(c.fen, &f, nullptr));
            p = f.position;
        }
        EXPECT_TRUE(applyMove(&p, move)) << move;
        if (!c.answers.empty()) {
            EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), move), c.answers.end()) << move;
        }
        if (c.maxNodes) { EXPECT_LE(lastNodes(*e), c.maxNodes); }
        if (c.maxDepth) { EXPECT_LE(deepestIteration(*e, from), c.maxDepth); }
        if (c.info) {
            bool seen = false;
            for (std::size_t i = from; i < e->seen.size(); ++i)
                seen = seen || e->seen[i].rfind(c.info, 0) == 0;
            EXPECT_TRUE(seen) << c.info;
        }
    }
}

TEST(UciMode, EndOfInputEndsTheSearchWithAnAnswer) {
    // The protocol's numbers out of every range must not overflow either.
    const char* searches[] = {"go infinite",
                              "go depth 15",
                              "go movetime 100000",
                              "go movetime 2077252342000",
                              "go wtime 1000 winc 9223372036854775807",
                              "go wtime 99999999999999999999999 btime -99999999999999999999 movestogo -7",
                              "go depth 99999999999 movetime x"};
    for (const char* go : searches) {
        SCOPED_TRACE(go);
        const ProgramRun run =
            runProgram(MORVIK_BINARY, {"uci"}, std::string("position startpos\n") + go + "\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\nbestmove "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("bestmove 0000"), std::string::npos) << run.out;
    }
}

// Plays one game between Morvik and the reference engine; returns how it
// ended. Morvik searches to morvikDepth, or with morvikDepth 0 plays 10 s and
// 0.1 s a move on the stepping clock of clockReads reads a second, its clock
// kept from the time each search reports.
std::string playGame(bool morvikWhite, int morvikDepth, int clockReads = 0) {
    std::unique_ptr<Engine> morvik(startMorvik(clockReads));
    long long morvikClock = 10000;
    Engine reference("/usr/games/stockfish");
    reference.send("uci");
    reference.waitFor("uciok");
    reference.send("setoption name Skill Level value 0");
    reference.send("isready");
    reference.waitFor("readyok");
    morvik->send("ucinewgame");

    Position p = initialPosition();
    std::string moves;
    std::map<std::string, int> seen; // placement, side and rights: repetitions
    int quiet = 0;
    for (int ply = 0; ply < 400; ++ply) {
        MoveList legal = legalMoves(p);
        const bool none = legal == nullptr;
        freeMoveList(&legal);
        const std::string after = " after " + std::to_string(ply) + " plies";
        if (none) return (kingAttacked(p) ? "checkmate" : "stalemate") + after;
        if (quiet >= 100) return "fifty moves" + after;
        std::string key = writeFen(p);
        key = key.substr(0, key.rfind(' ', key.rfind(' ') - 1));
        if (++seen[key] >= 3) return "repetition" + after;

        const bool morvikToMove = (p.whiteToMove != 0) == morvikWhite;
        Engine& mover = morvikToMove ? *morvik : reference;
        mover.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
        std::string go = "go depth 1";
        if (morvikToMove && morvikDepth > 0) go = "go depth " + std::to_string(morvikDepth);
        if (morvikToMove && morvikDepth == 0) {
            const std::string own = std::to_string(morvikClock), other = "10000";
            go = "go wtime " + (morvikWhite ? own : other) + " btime " + (morvikWhite ? other : own) +
                 " winc 100 binc 100";
        }
        mover.send(go);
        const std::string move = bestMoveOf(mover.waitFor("bestmove"));
        if (morvikToMove && morvikDepth == 0) {
            morvikClock -= searchTime(*morvik);
            if (morvikClock < 0) {
                ADD_FAILURE() << "Morvik lost on time after" << moves;
                return "lost on time";
            }
            morvikClock += 100;
        }
        const Position before = p;
        if (!applyMove(&p, move)) {
            ADD_FAILURE() << (morvikToMove ? "Morvik" : "the reference") << " played the illegal move "
                          << move << " after" << moves;
            return "illegal move";
        }
        int pieces = 0, piecesBefore = 0;
        for (int s = 0; s < 64; ++s) {
            pieces += p.squares[s / 8][s % 8] != Empty;
            piecesBefore += before.squares[s / 8][s % 8] != Empty;
        }
        const int from = (move[0] - 'a') * 8 + (move[1] - '1');
        const PieceCode moved = before.squares[from / 8][from % 8];
        quiet = (pieces != piecesBefore || moved == WhitePawn || moved == BlackPawn) ? 0 : quiet + 1;
        moves += " " + move;
    }
    return "move limit";
}

TEST(UciMode, PlaysWholeGamesAgainstAReferenceEngine) {
    for (bool morvikWhite : {true, false}) {
        SCOPED_TRACE(morvikWhite ? "Morvik plays White" : "Morvik plays Black");
        const std::string result = playGame(morvikWhite, 3);
        EXPECT_NE(result, "illegal move");
        RecordProperty(morvikWhite ? "gameAsWhite" : "gameAsBlack", result);
    }
}

} // namespace

namespace {

TEST(UciMode, PlaysWholeGamesOnTheClockWithTheTableKept) {
    // The table lives on from move to move, as in the games that once ended
    // on an illegal move; every move is checked, and so is Morvik's clock.
    for (bool morvikWhite : {true, false}) {
        SCOPED_TRACE(morvikWhite ? "Morvik plays White" : "Morvik plays Black");
        const std::string result = playGame(morvikWhite, 0, 10000);
        EXPECT_NE(result, "illegal move");
        EXPECT_NE(result, "lost on time");
        RecordProperty(morvikWhite ? "clockGameAsWhite" : "clockGameAsBlack", result);
    }
}

} // namespace

namespace {

TEST(UciMode, AnswersLegallyAlongTheGameThatOnceEndedOnAnIllegalMove) {
    // Morvik played Black; its last position has one legal move, f7g6. Each
    // of Black's moves is asked for with the table kept from the ones before.
    const std::string game =
        "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6 g1f3 f8g7 f1e2 e8g8 e1g1 c7c6 e4e5 f6d5 c3e4 c8f5 c2c4 d5b6 e4g3 "
        "f5e6 c4c5 d6c5 d4c5 b6d5 f3d4 b8d7 d1c2 g7e5 d4e6 f7e6 g3e4 d8c7 g2g3 e5g7 a1b1 h7h5 b2b4 a7a5 "
        "e4g5 f8f6 g5e4 f6f5 b4b5 c6b5 c1b2 g7b2 b1b2 b5b4 f1c1 d5c3 e4c3 b4c3 b2b3 c7c5 e2d3 f5f6 b3c3 "
        "c5g5 h2h4 g5d5 d3g6 d7e5 g6h5 e5c6 c3c5 d5d6 c5g5 g8h8 h5g4 c6e5 g5h5 h8g7 c2h7 g7f8 h7h8 f8f7 "
        "h5h7";
    std::vector<std::string> moves;
    std::istringstream in(game);
    for (std::string m; in >> m;) moves.push_back(m);
    std::unique_ptr<Engine> e(startMorvik(20000));
    e->send("ucinewgame");
    Position p = initialPosition();
    std::string played;
    std::string last;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i % 2 == 1) {
            e->send("position startpos" + (played.empty() ? "" : " moves" + played));
            e->send("go movetime 200");
            Position check = p;
            last = bestMoveOf(e->waitFor("bestmove"));
            EXPECT_TRUE(applyMove(&check, last)) << "illegal " << last << " after" << played;
        }
        ASSERT_TRUE(applyMove(&p, moves[i])) << moves[i];
        played += " " + moves[i];
    }
    e->send("position startpos moves" + played);
    e->send("go movetime 2000");
    EXPECT_EQ(bestMoveOf(e->waitFor("bestmove")), "f7g6");
}

} // namespace
