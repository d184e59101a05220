// The SDL2 back end: the framebuffer in a resizable window with square
// pixels, scaled by whole numbers where that fits and letterboxed, the
// system's pointer, keyboard input, and the bell as a short tone (silent
// when there is no audio device). While the program is busy it keeps
// answering the window system (a repaint, a resize) and keeps all input,
// stamped with its arrival; the event loop decides what is delivered.
#pragma once

// Opens the window (1280 x 700) and installs the back end; false, with the
// reason on standard error, when SDL cannot show a window here.
bool useSdl2Backend(const char* title);
