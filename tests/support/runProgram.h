// Runs the real morvik binary with arguments and optional standard input,
// capturing its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status;      // exit status, or 128 + signal number
    std::string out; // standard output
    std::string err; // standard error
};

ProgramRun runProgram(const char* binary, const std::vector<std::string>& args,
                      const std::string& input = "");
