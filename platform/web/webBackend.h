// The browser back end: the framebuffer drawn into the page's canvas, which
// the page scales to fit as the desktop window does, the page's pointer,
// wheel and keys, the browser's clock, clipboard, file picker and downloads,
// and a directory of files kept in the browser's storage (IndexedDB). The
// program runs on the page's one thread: waiting for input and, every few
// hundredths of a second, looking at it while busy give the browser its turn
// (asyncify), so the page stays live while Morvik thinks. The JavaScript half
// is webLibrary.js beside this file.
#pragma once

#include <string>

// Installs it as the toolkit's back end and starts listening to the page.
void useWebBackend();

// Mounts the browser's storage at mountPoint and loads what it holds into it
// (waits for the browser). damaged gets one line per entry that could not be
// loaded ("path: reason"; "" when none): such an entry is left in the storage
// untouched, and everything else is loaded. False, with the reason in
// damaged, when the storage cannot be opened at all: the directory is then
// empty and lasts until the page closes.
bool mountBrowserStorage(const char* mountPoint, std::string* damaged);
// The files under the mount point changed (the files layer's flush hook and
// each saved file): the storage is brought up to date before the program
// next waits for input.
void browserStorageChanged();
// Brings the storage up to date now, if anything changed (waits for it).
void syncBrowserStorage();

// The page's test hook: commands the page sends ("db show FEN") run while the
// program waits for input, one at a time, each with its output captured and
// handed back to the page with its status.
void setPageCommandRunner(int (*run)(int argc, char** argv));
// A line for the page's own record (Morvik's moves, the end of the program),
// which the page keeps in Module.morvik.
void reportToPage(const char* what, const char* text);
