#include "rules/fen.h"
#include "rules/legality.h"
#include "tests/support/childProcess.h"

#include <gtest/gtest.h>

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

Engine* startMorvik() {
    Engine* e = new Engine(MORVIK_BINARY, {"uci"});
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

// The level caps the depth of a search that may go deeper; a bad level is
// refused and keeps the one set.
TEST(UciMode, LevelCapsTheDepth) {
    std::unique_ptr<Engine> e(startMorvik());
    EXPECT_TRUE(e->anySeenStartsWith("option name Level type spin default 6 min 1 max 6"));
    e->send("setoption name Level value 2");
    e->send("setoption name Level value 7");
    e->waitFor("info string Level must be 1 to 6");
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

TEST(UciMode, MoveTimeIsWholeSecondsAndKept) {
    std::unique_ptr<Engine> e(startMorvik());
    e->send("position startpos moves e2e4 e7e5");
    const auto start = std::chrono::steady_clock::now();
    e->send("go movetime 3000");
    e->waitFor("bestmove", 10000);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(s, 3.5) << "a limit of 2 whole seconds runs at most 3";
}

// Plays one game between Morvik and the reference engine; returns how it ended.
std::string playGame(bool morvikWhite, int morvikDepth) {
    std::unique_ptr<Engine> morvik(startMorvik());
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
        mover.send(morvikToMove ? "go depth " + std::to_string(morvikDepth) : "go depth 1");
        const std::string move = bestMoveOf(mover.waitFor("bestmove"));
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
