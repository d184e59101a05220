// The file selector: a modal window over a directory (the current one at
// the start) listing its directories and the files matching the pattern,
// case-insensitively, with scrolling, directory navigation and a name field.
// Choosing a file closes the selector and then calls the function with the
// path; a name without an extension gets the pattern's (unless the pattern's
// has wildcards). One selector is open at a time. A back end may take the
// choice of a file to load (a browser's file picker) and is told of each file
// saved.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

inline constexpr std::int16_t FileSelectLoad = 0;
inline constexpr std::int16_t FileSelectSave = 1;

// The result is the function's own; the selector ignores it.
using FileSelectFn = std::int16_t (*)(const char* path);

// Null when a selector is open already or the pool is full.
Object* FileSelect(const char* title, std::int16_t mode, const char* pattern, FileSelectFn function);

// Case-insensitive match of a name against a pattern of '*' and '?'.
bool matchesPattern(const char* pattern, const char* name);

// What the open selector shows, for tests: its directory and its entries in
// order (directories with a trailing '/'); null past the end or when closed.
const char* fileSelectorDirectory();
const char* fileSelectorEntry(int index);
