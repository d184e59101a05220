/*
 * Runs a study across forked worker processes and shows its progress. Each worker sends single
 * bytes up a shared pipe as it finishes positions or merges swap files, and the parent counts them
 * until the pipe closes, then reaps the workers and merges what they left. The stop flag, pipe end
 * and parent pid are process-wide state: fork gives each worker its own copy, which it sets before
 * its work starts. A worker stops early only if its code polls studyStopAsked.
 */
#include "learn/studyJobs.h"

#include "learn/merge.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Written from a signal handler, hence volatile sig_atomic_t; the handler does nothing but set it.
volatile std::sig_atomic_t stopSignal = 0;
int reportPipe = -1; // a worker's end of the pipe to its parent
pid_t parentPid = 0; // a worker's parent, to stop when it has gone
// Counts calls to studyStopAsked, to space out the getppid calls.
std::int64_t asks = 0;

void noteStop(int) {
    stopSignal = 1;
}

void catchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rounds to the nearest second and takes negative times as 0: 59.6 gives "1:00", 3725 gives
// "1:02:05".
std::string clockText(double seconds) {
    const long s = seconds < 0 ? 0 : (long)(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

namespace {

// What a worker tells its parent: a byte for each position studied, and one
// for each swap file merged.
constexpr char PositionByte = '+', MergedByte = 'm';

// Does nothing in the parent, where reportPipe stays -1. A write may take only part of the bytes
// or be interrupted, so it goes on from what was sent; other errors drop the rest, which costs
// only counts. Bytes of several workers may mix freely, as each stands alone.
void tellParent(char what, int count) {
    if (reportPipe < 0) return;
    const std::string bytes((std::size_t)count, what);
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = write(reportPipe, bytes.data() + sent, bytes.size() - sent);
        if (n > 0)
            sent += (std::size_t)n;
        else if (errno != EINTR)
            return;
    }
}

} // namespace

void studyPositionDone() {
    tellParent(PositionByte, 1);
}

void studySwapFilesMerged(int count) {
    if (count > 0) tellParent(MergedByte, count);
}

// When the parent dies the worker gets a new parent, so a changed getppid means nobody is counting
// any more. The flag then stays set.
bool studyStopAsked() {
    // The parent is looked for now and then: the search asks at every node.
    if (!stopSignal && parentPid != 0 && ++asks % 4096 == 0 && getppid() != parentPid) stopSignal = 1;
    return stopSignal != 0;
}

// The bar takes what head, tail and its two brackets leave of the width. With 50 of 200 done in 25
// seconds and width 60, the rate is 2.0/s, "1:15 left" follows from 150 / 2, the bar has 25 cells
// and 6 are filled. Below 4 cells, or without a total, there is no bar.
std::string studyProgressLine(std::int64_t done, std::int64_t total, double seconds, int width) {
    const double rate = seconds > 0 ? (double)done / seconds : 0;
    char head[64], tail[64];
    if (total > 0)
        std::snprintf(head, sizeof head, "%lld/%lld positions ", (long long)done, (long long)total);
    else
        std::snprintf(head, sizeof head, "%lld positions ", (long long)done);
    const std::string left = total > 0 && rate > 0 ? clockText((double)(total - done) / rate) + " left"
                                                   : std::string("--:-- left");
    std::snprintf(tail, sizeof tail, " %.1f/s %s", rate, left.c_str());
    const int barWidth = width - (int)std::string(head).size() - (int)std::string(tail).size() - 2;
    std::string line = head;
    if (barWidth >= 4 && total > 0) {
        const int filled = (int)((double)barWidth * (double)(done > total ? total : done) / (double)total);
        line += "[" + std::string((std::size_t)filled, '#') +
                std::string((std::size_t)(barWidth - filled), '.') + "]";
    }
    line += tail;
    return line.size() > (std::size_t)width ? line.substr(0, (std::size_t)width) : line;
}

StudyRun runStudyJobs(int jobs, std::int64_t total, StudyWorker worker, void* context, bool progress) {
    StudyRun run;
    if (jobs < 1) jobs = 1;
    const auto start = std::chrono::steady_clock::now();
    stopSignal = 0;
    catchStopSignals();
    int fds[2];
    std::vector<pid_t> workers;
    if (pipe(fds) != 0) {
        run.failedWorkers = jobs;
        return run;
    }
    // Taken before the fork, so that a worker notices even a parent that died before its first
    // check.
    const pid_t self = getpid();
    for (int job = 0; job < jobs; ++job) {
        // Output still buffered at the fork would be printed by both processes.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // The worker: its own stop flag, its end of the pipe.
            close(fds[0]);
            reportPipe = fds[1];
            parentPid = self;
            stopSignal = 0;
            catchStopSignals();
            worker(job, jobs, context);
            std::fflush(nullptr);
            // Ends without the exit handlers and static destructors inherited from the parent,
            // hence the flush by hand.
            _exit(0);
        }
        if (pid < 0) {
            ++run.failedWorkers;
            continue;
        }
        workers.push_back(pid);
    }
    // While the parent holds a write end itself, read would never report the end of the pipe.
    close(fds[1]);

    // The parent counts what the workers tell until every one has closed its end.
    bool forwarded = false, shown = false;
    auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    for (;;) {
        if (stopSignal && !forwarded) {
            // A signal to the parent alone reaches the workers too.
            for (const pid_t pid : workers) kill(pid, SIGINT);
            forwarded = true;
        }
        pollfd p = {fds[0], POLLIN, 0};
        // The timeout lets the loop look at the stop flag and redraw the time even when no worker
        // reports.
        const int ready = poll(&p, 1, 200);
        if (ready > 0) {
            char buffer[256];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n == 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == MergedByte)
                    ++run.merged;
                else
                    ++run.done;
            }
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (progress && std::chrono::steady_clock::now() - lastShown >= std::chrono::milliseconds(250)) {
            lastShown = std::chrono::steady_clock::now();
            std::fprintf(stderr, "\r%s\033[K",
                         studyProgressLine(run.done, total, secondsSince(start)).c_str());
            std::fflush(stderr);
            shown = true;
        }
    }
    close(fds[0]);
    for (const pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // Failed forks were counted above; here a worker killed by a signal counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++run.failedWorkers;
    }
    run.seconds = secondsSince(start);
    run.stopped = stopSignal != 0;
    if (shown) {
        std::fprintf(stderr, "\r%s\033[K\n", studyProgressLine(run.done, total, run.seconds).c_str());
        std::fflush(stderr);
    }
    // What was studied goes into the database, stopped or not.
    run.merged += mergeSwapFiles(&run.mergeError);
    // Restored only after the merge, so that a signal during it sets the flag instead of ending
    // the process.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    return run;
}
