// Small helpers shared by the command-line modes.
#pragma once

// Prints "morvik: reason" and the usage text on standard error; returns UsageStatus.
int usageError(const char* reason);

// Parses a whole decimal integer within [low, high].
bool parseInt(const char* text, long long low, long long high, int* out);
