// Studies in several processes on one drive (morvik learn): a worker
// function runs in each of N child processes and tells the parent after each
// position it has studied; the parent shows the progress on a terminal and
// merges the swap files once every worker has ended. Swap files are safe
// between processes (each is numbered by an exclusive create), and so are
// merges (under the merge lock): a worker whose swap numbers run out merges
// them itself. Ctrl+C (SIGINT) or SIGTERM asks every worker to stop: the
// search under way ends as at its time, its swap file is written, and the
// parent merges what was done. What is studied is the caller's: this
// module knows nothing of games or searches.
#pragma once

#include <cstdint>
#include <string>

// A worker: job (0 .. jobs - 1) of jobs. It calls studyPositionDone after
// each position, and stops as soon as studyStopAsked says so.
using StudyWorker = void (*)(int job, int jobs, void* context);

// In a worker: one position studied, and swap files it merged (the parent
// counts both).
void studyPositionDone();
void studySwapFilesMerged(int count);
// In a worker: whether it is to stop (Ctrl+C, SIGTERM, or its parent gone).
bool studyStopAsked();

struct StudyRun {
    std::int64_t done = 0;  // positions studied, as the workers told
    bool stopped = false;   // Ctrl+C or SIGTERM came
    int failedWorkers = 0;  // workers that did not end with status 0
    int merged = 0;         // swap files merged, by the workers and at the end
    std::string mergeError; // the merge's one line, empty when it finished
    double seconds = 0;     // from the start to the end of the workers
};

// Runs worker in jobs child processes (at least 1) over total positions
// (for the progress line and the time left; 0: unknown), a progress line on
// standard error when progress is set, then the merge.
StudyRun runStudyJobs(int jobs, std::int64_t total, StudyWorker worker, void* context, bool progress);

// The progress line: positions done of total, a bar, positions a second,
// time left ("12:03 left"), at most width characters.
std::string studyProgressLine(std::int64_t done, std::int64_t total, double seconds, int width = 78);
