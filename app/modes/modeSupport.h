// Small helpers shared by the command-line modes.
#pragma once

// Prints "morvik: reason; see morvik --help" as one line on standard error
// and returns UsageStatus; with no reason, the usage text (on standard error,
// as --help has always written it) and 0.
int usageError(const char* reason);

// Parses a whole decimal integer within [low, high], strictly: "0" or an
// optional '-' and digits with no leading zero (" 3", "+3", "-0" refused).
bool parseInt(const char* text, long long low, long long high, int* out);
