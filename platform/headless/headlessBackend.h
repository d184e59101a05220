// The headless back end: frames kept in memory, input from an injected
// queue, the bell counted, the clipboard a string (emptied when installed),
// and PNG files written and read with libpng. It
// never blocks: waiting on an empty queue gives the terminate event, so a
// scripted test runs its events and the event loop returns. Used by the
// tests and by programs rendering screenshots.
#pragma once

#include "toolkit/backend.h"

#include <cstdint>

// Installs it as the toolkit's back end, with an empty queue and no frames.
void useHeadlessBackend();

struct SteppingClock;

// Injection, in the order the events are to arrive. An event arrives with
// the one before it unless a pause comes between.
void headlessPost(const Event& event);
// The next event arrives that many milliseconds after the one before it,
// whether the program is busy then or not (a player who does not wait).
void headlessAfter(int milliseconds);
// The next event arrives that many milliseconds after the program next waits
// for input (a player who waits for the answer, then pauses).
void headlessAfterIdle(int milliseconds);
// Handlers take the time the clock's seconds say (a search on a stepping
// clock), and a handler that looks at the input meanwhile finds what has
// arrived by then; without a clock they take none and find nothing. Reset by
// useHeadlessBackend.
void headlessFollowClock(const SteppingClock* clock);
// The back end's time in milliseconds: waiting plus the followed clock.
std::int64_t headlessTime();
void headlessMove(int x, int y);
void headlessPress(int x, int y);
void headlessRelease(int x, int y);
void headlessClick(int x, int y); // move, press, release
void headlessKey(std::int16_t key);
void headlessWheel(int x, int y, std::int16_t direction); // move there, turn WheelUp or WheelDown
void headlessType(const char* text);                      // one key per character
void headlessCloseRequest();
int headlessQueued();

// The last frame presented, how many were, and how often the bell rang.
const Framebuffer& headlessFrame();
int headlessPresentCount();
int headlessBellCount();
// How often an animation paused between its frames (no time passes here).
int headlessPauseCount();

// A paletted PNG of the 16 colours; false when the file cannot be written.
bool writePng(const Framebuffer& frame, const char* path);
// Reads a PNG written by writePng (or any 640 x 350 paletted PNG of those
// colours) back into palette indices; false when it is missing or differs.
bool readPng(const char* path, Framebuffer& frame);
