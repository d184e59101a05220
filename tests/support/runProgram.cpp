/*
 * Runs a binary to its end with all three standard streams on temporary files, then reads the
 * output back into a ProgramRun. The files are opened before the fork, so parent and child share
 * each file's offset. The wait has no time limit.
 */
#include "tests/support/runProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readAll(int fd) {
    std::string s;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        s.append(buffer, (std::size_t)n);
    }
    return s;
}

} // namespace

ProgramRun runProgram(const char* binary, const std::vector<std::string>& args, const std::string& input) {
    // Output and error go to temporary files, so a large output never blocks the child.
    char outName[] = "/tmp/morvikOutXXXXXX";
    char errName[] = "/tmp/morvikErrXXXXXX";
    char inName[] = "/tmp/morvikInXXXXXX";
    const int outFd = mkstemp(outName), errFd = mkstemp(errName), inFd = mkstemp(inName);
    if (write(inFd, input.data(), input.size()) != (ssize_t)input.size()) std::abort();
    // The write left the shared offset at the end, where the child would find no input.
    lseek(inFd, 0, SEEK_SET);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(binary, argv.data());
        // _exit skips the exit handlers and buffered output copied from the test process; 127
        // marks a failed execv.
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ProgramRun run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    // The child's writes moved these offsets to the end, so reading needs a rewind.
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    run.out = readAll(outFd);
    run.err = readAll(errFd);
    close(outFd);
    close(errFd);
    close(inFd);
    unlink(outName);
    unlink(errName);
    unlink(inName);
    return run;
}
