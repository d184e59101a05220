// morvik learn FILE.pgn [--jobs N] [--time S] [--depth D] [--side white|black|both]
// [--level expert] [--drive DIR]: studies the positions of every game of a PGN file (of any
// size, read game by game) in N processes on one drive, each position searched
// in learning mode 0, the games' positions from their ends back to their
// starts; then the swap files are merged. A game that does not read is named
// on standard error and skipped. A progress line on standard error when it is
// a terminal, one summary line on standard output at the end; Ctrl+C keeps
// what was studied and merges it.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "core/settings.h"
#include "game/pgn.h"
#include "game/study.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "learn/studyJobs.h"
#include "platform/files.h"
#include "rules/fen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct LearnRun {
    const char* path = nullptr;
    StudySide side = StudySide::Both;
    std::int64_t milliseconds = 0;
    std::int16_t depth = MaxSearchDepth;
    SearchStrategy strategy = SearchStrategy::Specified;
};

bool stopAsked(void*) {
    return studyStopAsked();
}

// Every this many positions a worker merges the swap files waiting (every
// worker's: merges take turns under their lock), so that the swap directory,
// which each new swap file's number is read from, stays short.
constexpr int PositionsPerMerge = 256;

// One position studied: the parent is told, and now and then the swap files merged.
void positionStudied() {
    static int sinceMerge = 0;
    studyPositionDone();
    if (++sinceMerge >= PositionsPerMerge) {
        sinceMerge = 0;
        studySwapFilesMerged(mergeSwapFiles());
    }
}

// A worker's swap numbers used up: it merges them itself (under the lock).
bool mergeUsedUpNumbers() {
    studySwapFilesMerged(mergeSwapFiles());
    return true;
}

// Every game of the file in order; the worker studies those whose number it
// has of the jobs, each game's positions last first in one study.
void studyShare(int job, int jobs, void* context) {
    const LearnRun& run = *static_cast<const LearnRun*>(context);
    swapNumbersUsedUp = mergeUsedUpNumbers;
    PgnFileReader reader;
    std::string error;
    if (!openPgnFile(run.path, &reader, &error)) return;
    StudyLimits limits;
    limits.milliseconds = run.milliseconds;
    limits.depth = run.depth;
    limits.strategy = run.strategy;
    limits.stopAsked = stopAsked;
    // Before each position but the first of a game, the one before is done.
    bool started = false;
    limits.context = &started;
    limits.studying = [](const StudyPosition&, int, void* flag) {
        bool& startedGame = *static_cast<bool*>(flag);
        if (startedGame) positionStudied();
        startedGame = true;
    };
    std::int64_t number = 0;
    PgnGame game;
    for (PgnNext next;
         (next = readNextPgnGame(&reader, &game, &error)) != PgnNext::End && !studyStopAsked();) {
        if (next != PgnNext::Game || number++ % jobs != job) continue;
        started = false;
        studyGamePositions(studyPositions(game.start, game.fullmoveNumber, game.moves, run.side), limits);
        if (started) positionStudied();
    }
    closePgnFile(&reader);
}

bool parseSide(const char* text, StudySide* side) {
    const std::string s = text;
    if (s == "white")
        *side = StudySide::White;
    else if (s == "black")
        *side = StudySide::Black;
    else if (s == "both")
        *side = StudySide::Both;
    else
        return false;
    return true;
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

int learnMode(int argc, char** argv) {
    if (argc < 1 || !*argv[0] || argv[0][0] == '-') return usageError("learn needs a PGN file");
    LearnRun run;
    run.path = argv[0];
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    int jobs = online > 0 ? (int)online : 1;
    int seconds = studySeconds(), depth = MaxSearchDepth;
    bool timeGiven = false, depthGiven = false;
    const char* drive = nullptr;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option != "--jobs" && option != "--time" && option != "--depth" && option != "--side" &&
            option != "--level" && option != "--drive")
            return usageError(("unknown option " + quotedField(argv[i])).c_str());
        if (i + 1 >= argc || !*argv[i + 1]) return usageError((option + " needs a value").c_str());
        const char* value = argv[i + 1];
        if (option == "--jobs" && !parseInt(value, 1, 256, &jobs))
            return usageError("--jobs must be 1 to 256");
        if (option == "--time") {
            if (!parseInt(value, 1, 3600, &seconds)) return usageError("--time must be 1 to 3600 seconds");
            timeGiven = true;
        }
        if (option == "--depth") {
            if (!parseInt(value, 2, MaxSearchDepth, &depth)) return usageError("--depth must be 2 to 15");
            depthGiven = true;
        }
        if (option == "--side" && !parseSide(value, &run.side))
            return usageError(("--side takes white, black or both, not " + quotedField(value)).c_str());
        if (option == "--level") {
            if (std::strcmp(value, "expert") != 0) return usageError("--level takes only expert");
            run.strategy = SearchStrategy::Expert;
        }
        if (option == "--drive") drive = value;
    }
    // A depth alone searches to that depth whatever the time; both bound it.
    run.milliseconds = depthGiven && !timeGiven ? 0 : (std::int64_t)seconds * 1000;
    run.depth = (std::int16_t)depth;
    std::string error;
    if (drive) {
        if (!useDriveArgument(drive, &error)) return usageError(error.c_str());
    } else {
        useDefaultDrive();
        if (!installLearningFileOps()) {
            std::fprintf(stderr, "morvik: %s\n", databaseSkeletonProblem().c_str());
            return 1;
        }
    }

    // The games are read once here, to count their positions and name the
    // bad ones; each worker reads the file again.
    PgnFileReader reader;
    if (!openPgnFile(run.path, &reader, &error)) {
        std::fprintf(stderr, "morvik: %s: %s\n", quotedPath(run.path).c_str(), error.c_str());
        return 1;
    }
    std::int64_t positions = 0, games = 0, bad = 0;
    PgnGame game;
    for (PgnNext next; (next = readNextPgnGame(&reader, &game, &error)) != PgnNext::End;) {
        if (next == PgnNext::Fault) {
            ++bad;
            std::fprintf(stderr, "morvik: %s: game %d: %s; skipped\n", quotedPath(run.path).c_str(),
                         reader.games, error.c_str());
            continue;
        }
        ++games;
        positions +=
            (std::int64_t)studyPositions(game.start, game.fullmoveNumber, game.moves, run.side).size();
    }
    closePgnFile(&reader);

    const StudyRun done =
        positions > 0 ? runStudyJobs(jobs, positions, studyShare, &run, isatty(2) != 0) : StudyRun{};
    if (!done.mergeError.empty()) std::fprintf(stderr, "morvik: %s\n", done.mergeError.c_str());
    const double rate = done.seconds > 0 ? (double)done.done / done.seconds : 0;
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "learn: %lld of %s of %s studied in %.1f s (%.1f a second), %s skipped, %s merged%s",
                  (long long)done.done, plural(positions, "position", "positions").c_str(),
                  plural(games, "game", "games").c_str(), done.seconds, rate,
                  plural(bad, "bad game", "bad games").c_str(),
                  plural(done.merged, "swap file", "swap files").c_str(), done.stopped ? "; stopped" : "");
    std::printf("%s\n", summary);
    if (done.stopped) return 130;
    return bad > 0 || done.failedWorkers > 0 || !done.mergeError.empty() ? 1 : 0;
}
