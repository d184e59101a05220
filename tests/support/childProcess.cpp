/*
 * Runs a program behind two pipes and exchanges lines with it under time limits. startChild fills
 * the ChildProcess, sendLine and readLine use its descriptors, and finishChild closes them and
 * collects the status. Output read beyond one line waits in buffered for the next readLine, so the
 * same record must serve a child for its whole life.
 */
#include "tests/support/childProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

bool startChild(ChildProcess* child, const std::string& binary, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        // The child must not keep the write end of its own input, or it would never see end of
        // file when finishChild closes the test's end.
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails; finishChild then reports 127.
        _exit(127);
    }
    close(in[0]);
    // With this copy still open, readLine would not see the output end when the child exits.
    close(out[1]);
    child->pid = pid;
    child->toChild = in[1];
    child->fromChild = out[0];
    // Writing to a child that has gone then fails and ends sendLine, instead of killing the test
    // by a signal.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void sendLine(ChildProcess* child, const std::string& line) {
    const std::string s = line + "\n";
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(child->toChild, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += (std::size_t)n;
    }
}

bool readLine(ChildProcess* child, std::string* line, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered lines come before the clock and the pipe, as one read can bring several. Text
        // without a line end stays buffered and is not returned, even when the output ends.
        const std::size_t end = child->buffered.find('\n');
        if (end != std::string::npos) {
            *line = child->buffered.substr(0, end);
            if (!line->empty() && line->back() == '\r') line->pop_back();
            child->buffered.erase(0, end + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return false;
        pollfd p{child->fromChild, POLLIN, 0};
        const int ready = poll(&p, 1, (int)left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(child->fromChild, buffer, sizeof buffer);
        if (n <= 0) return false;
        child->buffered.append(buffer, (std::size_t)n);
    }
}

bool waitForLine(ChildProcess* child, const std::string& prefix, std::string* line, int timeoutMs,
                 std::vector<std::string>* seen) {
    // One deadline covers the whole search: each readLine gets only the time left, so a talkative
    // child cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        std::string l;
        if (left <= 0 || !readLine(child, &l, (int)left)) return false;
        if (seen) seen->push_back(l);
        if (l.rfind(prefix, 0) == 0) {
            if (line) *line = l;
            return true;
        }
    }
}

int finishChild(ChildProcess* child, int timeoutMs) {
    if (child->pid < 0) return child->exitStatus;
    if (child->toChild >= 0) close(child->toChild);
    child->toChild = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t r = waitpid(child->pid, &status, WNOHANG);
        if (r == child->pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child->pid, SIGKILL);
            waitpid(child->pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    if (child->fromChild >= 0) close(child->fromChild);
    child->fromChild = -1;
    child->pid = -1;
    // A child killed above by SIGKILL gives 128 + 9 = 137.
    child->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return child->exitStatus;
}
