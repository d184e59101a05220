// The toolkit gallery: one screen with every control (menu bar with
// pull-downs, a window with switches of both faces, push buttons, a text
// field taking 1 to 999, a panel, pictures and images), a dialog, each
// message window and the file selector behind the menus. Every callback
// writes one line to standard output. Used by toolkit-gallery and the
// golden screenshot tests.
#pragma once

#include "toolkit/framebuffer.h"

// Opens the gallery's objects; the screen, fonts and desktop must be open.
void openGallery();

// The centre of the "Hello" push button, for scripted and real clicks.
Point galleryHelloPoint();

// Scenes for screenshots, driven through the headless back end's queue:
// "start", "menu", "dialog", "info", "ok", "yesno", "files". False for an
// unknown name.
bool runGalleryScene(const char* name);
extern const char* const GallerySceneNames[];
extern const int GallerySceneCount;
