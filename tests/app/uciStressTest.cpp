// The engine protocol under a seeded stream of commands: random tokens, valid
// commands with bad arguments, "stop" and "isready" at odd moments, and the
// end of input in the middle of a search. The test keeps the position the
// engine must hold, so that every answer can be checked against it.
#include "rules/fen.h"
#include "rules/legality.h"
#include "tests/support/childProcess.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The whole script, built before the engine starts. All random choices draw on the one generator,
// so the seed fixes the script and a failure can be repeated. Each "go" line adds exactly one
// entry to searched, which is what later pairs answers with positions.
struct Stream {
    std::mt19937 random;
    std::vector<std::string> lines;
    std::vector<Position> searched; // the position held at each "go", in order
    // Changed only by commands the engine must accept; a rejected position command leaves it
    // alone.
    Position held = initialPosition();
    bool infiniteRunning = false; // a "go infinite" that no "stop" has ended yet
    // The number of "isready" lines in the script, each of which must get one "readyok".
    int readiness = 0;

    // Gives 0 to n - 1; n must be above 0, since it is the divisor.
    int pick(int n) { return (int)(random() % (unsigned)n); }
    void add(const std::string& line) { lines.push_back(line); }
};

// Random legal moves from position; the names go after " moves".
std::string randomMoves(Stream* s, Position* p, int count) {
    std::string names;
    for (int i = 0; i < count; ++i) {
        MoveList list = legalMoves(*p);
        // A mated or stalemated position ends the line early, so the text may hold fewer than
        // count moves, or none.
        if (!list) break;
        int n = 0;
        for (const Move* m = list; m; m = m->next) ++n;
        const Move* m = list;
        // Walks a random 0 to n - 1 links from the head, so m cannot run off the list.
        for (int k = s->pick(n); k > 0; --k) m = m->next;
        names += " " + moveText(*m);
        Position* next = makeMove(*p, *m);
        *p = *next;
        // The position has been copied into *p and the move's text taken, so neither next nor the
        // list is needed any more.
        releasePosition(next);
        freeMoveList(&list);
    }
    return names;
}

// addPosition draws with pick(6), which must match the number of entries. The mated and stalemated
// ones make a "go" answer 0000, and the last leaves White a single legal move, c1b1.
constexpr const char* Fens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", // mated
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", // stalemated
    "8/8/8/8/3p4/2k5/4q3/2K5 w - - 4 100",
};

// Four of the six draws change the engine's position and held together; the two bad ones must
// change neither.
void addPosition(Stream* s) {
    switch (s->pick(6)) {
    case 0:
    case 1: {
        Position p = initialPosition();
        const std::string moves = randomMoves(s, &p, s->pick(30));
        s->add("position startpos" + (moves.empty() ? "" : " moves" + moves));
        s->held = p;
        break;
    }
    case 2: {
        const char* fen = Fens[s->pick(6)];
        FenPosition f;
        readFen(fen, &f, nullptr);
        Position p = f.position;
        const std::string moves = randomMoves(s, &p, s->pick(6));
        s->add(std::string("position fen ") + fen + (moves.empty() ? "" : " moves" + moves));
        s->held = p;
        break;
    }
    case 3: {
        // A good list spoilt by one bad move: ignored whole.
        Position p = initialPosition();
        const std::string moves = randomMoves(s, &p, 1 + s->pick(8));
        const char* bad[] = {" e1e8", " zz99", " e7e8q", " a1a1", " e2e4e", ""};
        // The appended word must not be a legal move: held stays as it was, and the engine would
        // otherwise move on without it.
        s->add("position startpos moves" + moves + bad[s->pick(5)]);
        break;
    }
    case 4: {
        const char* bad[] = {"position",
                             "position fen",
                             "position fen 8/8/8 w - - 0 1",
                             "position fen rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                             "position startpos mvoes e2e4",
                             "position fen k7/8/8/8/8/8/8/K7 x - - 0 1"};
        s->add(bad[s->pick(6)]);
        break;
    }
    default: s->add("ucinewgame"); s->held = initialPosition();
    }
}

// One draw in three gives an odd text: not a number, or at or beyond the ends of the 64-bit range.
// The others give -10 to 69, so negative times and zero turn up as well.
std::string randomNumber(Stream* s) {
    const char* odd[] = {"-1", "0",  "-99999999999999999999", "99999999999999999999", "2077252342000",
                         "x",  "+5", "9223372036854775807",   "-9223372036854775808", "1e3"};
    if (s->pick(3) == 0) return odd[s->pick(10)];
    return std::to_string(s->pick(80) - 10);
}

void addGo(Stream* s) {
    // An infinite search answers only once it is stopped, so it is ended before the next "go" to
    // keep one answer for each. A "stop" from addNoise does not clear the flag; a second one then
    // follows, which must do no harm.
    if (s->infiniteRunning) {
        s->add("stop");
        s->infiniteRunning = false;
    }
    std::string go = "go";
    // Where the times come from randomNumber, "depth 3" bounds the search even if the number is
    // huge or is ignored.
    switch (s->pick(6)) {
    case 0: go += " depth " + std::to_string(2 + s->pick(2)); break;
    case 1: go += " movetime " + randomNumber(s) + " depth 3"; break;
    case 2:
        go += " wtime " + randomNumber(s) + " btime " + randomNumber(s) + " winc " + randomNumber(s) +
              " binc " + randomNumber(s) + " depth 3";
        break;
    case 3: go += " movestogo " + randomNumber(s) + " wtime 40 btime 40"; break;
    case 4:
        go += " infinite";
        s->infiniteRunning = true;
        break;
    default: go += " movetime " + std::to_string(s->pick(40)); break;
    }
    if (s->pick(8) == 0) go += " ponder nodes 5 searchmoves e2e4";
    s->add(go);
    // Stored now because later lines may change held before the answer is read.
    s->searched.push_back(s->held);
}

// Nothing here may change the position, so held is left alone.
void addNoise(Stream* s) {
    switch (s->pick(6)) {
    case 0: {
        const char* words[] = {"frobnicate", "xyzzy", "debug",    "register", "12",
                               "\t",         "",      "bestmove", "info"};
        std::string line;
        for (int i = 1 + s->pick(5); i > 0; --i) line += std::string(words[s->pick(9)]) + " ";
        s->add(line);
        break;
    }
    case 1: {
        // The leading x keeps the first word from being a command by chance. Bytes run from 1 to
        // 255, without the two line-end characters, which would split the line in two.
        std::string line = "x";
        for (int i = s->pick(60); i > 0; --i) {
            const char c = (char)(1 + s->pick(255));
            if (c != '\n' && c != '\r') line += c;
        }
        s->add(line);
        break;
    }
    case 2: {
        const char* options[] = {"setoption",
                                 "setoption name",
                                 "setoption name LearningMode value 9",
                                 "setoption name LearningMode value -0",
                                 "setoption name LearningMode value 3",
                                 "setoption name Hash value 64"};
        s->add(options[s->pick(6)]);
        break;
    }
    case 3: s->add("stop"); break;
    case 4: s->add("ponderhit"); break;
    default: s->add("isready"); ++s->readiness;
    }
}

// Whether answer is legal in position, or 0000 where there is no move.
bool answerFits(const Position& position, const std::string& answer) {
    MoveList list = legalMoves(position);
    bool fits = list == nullptr && answer == "0000";
    for (const Move* m = list; m && !fits; m = m->next) fits = moveText(*m) == answer;
    freeMoveList(&list);
    return fits;
}

TEST(UciStress, EveryAnswerIsLegalAndEverySearchEnds) {
    Stream s;
    s.random.seed(20261224);
    s.add("uci");
    // Of twelve draws, two set a position, one starts a search and nine are noise.
    while (s.lines.size() < 3000) {
        const int kind = s.pick(12);
        if (kind < 2)
            addPosition(&s);
        else if (kind < 3)
            addGo(&s);
        else
            addNoise(&s);
    }
    // The end of input comes in the middle of a search.
    addPosition(&s);
    s.add("go infinite");
    s.searched.push_back(s.held);

    ChildProcess engine;
    ASSERT_TRUE(startChild(&engine, MORVIK_BINARY, {"uci", "--stepping-clock", "20000"}));
    std::vector<std::string> out;
    // In batches, each followed by a question whose answer shows the engine
    // kept up; so neither pipe fills.
    int readyAsked = 0, readySent = 0, answered = 0;
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        sendLine(&engine, s.lines[i]);
        readySent += s.lines[i] == "isready";
        // The last line, "go infinite", is left out of the batches, so that the input closes right
        // after it.
        if (i % 50 == 49 && i + 1 < s.lines.size()) {
            sendLine(&engine, "isready");
            ++readyAsked;
            // Waits for the script's own "isready" lines as well as the added one. Answers to
            // searches that arrive meanwhile are kept in out.
            while (answered < readySent + readyAsked) {
                std::string l;
                ASSERT_TRUE(readLine(&engine, &l, 30000))
                    << "no answer after line " << i << ": " << s.lines[i];
                out.push_back(l);
                answered += l == "readyok";
            }
        }
    }
    // Closing the pipe is the end of input: the engine must still answer the running search and
    // exit with status 0.
    close(engine.toChild);
    engine.toChild = -1;
    for (std::string l; readLine(&engine, &l, 30000);) out.push_back(l);
    EXPECT_EQ(finishChild(&engine, 5000), 0);

    std::vector<std::string> answers;
    int ready = 0;
    for (const std::string& l : out) {
        // "bestmove " is 9 characters; all that follows it must be the move, as answerFits
        // compares the whole rest.
        if (l.rfind("bestmove ", 0) == 0) answers.push_back(l.substr(9));
        ready += l == "readyok";
    }
    EXPECT_EQ(ready, s.readiness + readyAsked);
    // Must hold before the loop, which indexes both lists alike: the k-th answer belongs to the
    // k-th "go".
    ASSERT_EQ(answers.size(), s.searched.size());
    for (std::size_t k = 0; k < answers.size(); ++k)
        EXPECT_TRUE(answerFits(s.searched[k], answers[k]))
            << writeFen(s.searched[k]) << " answered " << answers[k];
}

} // namespace
