// The command-line modes of morvik, each a thin wrapper over the libraries.
// Each takes the arguments after the mode name and returns the exit status;
// bad arguments print usage on standard error and return UsageStatus.
#pragma once

inline constexpr int UsageStatus = 2;

int perftMode(int argc, char** argv);
int movesMode(int argc, char** argv);
int evalMode(int argc, char** argv);
int dbMode(int argc, char** argv);
int analyseMode(int argc, char** argv);
int benchMode(int argc, char** argv);
int uciMode(int argc, char** argv);
int pgnMode(int argc, char** argv);
int learnMode(int argc, char** argv);
