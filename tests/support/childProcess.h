// A program run with pipes to its standard input and output, for tests that
// talk to it line by line (the engine protocol).
#pragma once

#include <string>
#include <vector>

struct ChildProcess {
    int pid = -1;
    int toChild = -1;   // its standard input
    int fromChild = -1; // its standard output
    std::string buffered;
    int exitStatus = -1; // once finished
};

// Starts binary with args; standard error stays the test's.
bool startChild(ChildProcess* child, const std::string& binary, const std::vector<std::string>& args);
void sendLine(ChildProcess* child, const std::string& line);
// The next line, or false when none arrives within timeoutMs or the output ends.
bool readLine(ChildProcess* child, std::string* line, int timeoutMs);
// Reads lines until one starts with prefix; false on time-out. Every line read
// is appended to *seen when given.
bool waitForLine(ChildProcess* child, const std::string& prefix, std::string* line, int timeoutMs,
                 std::vector<std::string>* seen = nullptr);
// Closes its input and waits for it to end; kills it after timeoutMs. Returns
// its exit status, or 128 + signal; again the same once it has ended.
int finishChild(ChildProcess* child, int timeoutMs);
