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

// Injection, in the order the events are to arrive.
void headlessPost(const Event& event);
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

// A paletted PNG of the 16 colours; false when the file cannot be written.
bool writePng(const Framebuffer& frame, const char* path);
// Reads a PNG written by writePng (or any 640 x 350 paletted PNG of those
// colours) back into palette indices; false when it is missing or differs.
bool readPng(const char* path, Framebuffer& frame);
