/*
 * Opens and closes the graphics screen and keeps the pointer to the back end, which is the silent
 * built-in one until setBackend puts another in its place. GraphicsOpen loads the fonts, resets
 * the drawing and event state, then registers two hooks through which a fatal exit closes the
 * screen and writes its text. GraphicsClose undoes this and is also what the first hook runs.
 */
#include "toolkit/graphics.h"

#include "core/fatalExit.h"
#include "toolkit/backend.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/object.h"

#include <cstring>

namespace {

struct SilentBackend final : Backend {};
SilentBackend silentBackend;
Backend* backend = &silentBackend;
bool graphicsOpen = false;
int screenTextLine = 0; // next line of the fatal screen text

void leaveGraphics() {
    GraphicsClose();
}

// Writes a fatal condition's text at the top left of the screen, white on
// black, each call below the last, and shows it at once.
void writeScreenText(const char* text) {
    resetDrawState();
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    if (!drawState.font) return;
    const int lines = textLineCount(ScreenWidth, text);
    // screenTextLine counts wrapped lines, not calls: after a text of 3 lines the next one starts
    // 3 font heights lower.
    const std::int16_t top = (std::int16_t)(screenTextLine * drawState.font->height);
    FillColorSet(0);
    BarDraw(
        {0, top, (std::int16_t)(ScreenWidth - 1), (std::int16_t)(top + lines * drawState.font->height - 1)});
    TextColorSet(15);
    TextDraw({0, top, (std::int16_t)(ScreenWidth - 1), (std::int16_t)(ScreenHeight - 1)}, text);
    screenTextLine += lines;
    markScreenDirty();
    presentScreen();
}

} // namespace

void setBackend(Backend* b) {
    backend = b ? b : &silentBackend;
}

Backend& activeBackend() {
    return *backend;
}

std::int16_t VideoModeSet(std::int16_t mode) {
    return mode == VideoMode640x350 ? 1 : 0;
}

void GraphicsOpen() {
    loadStandardFonts();
    std::memset(screen.pixels, 0, sizeof screen.pixels);
    resetDrawState();
    graphicsOpen = true;
    screenTextLine = 0;
    resetEventLoop();
    setGraphicsCloseHook(leaveGraphics);
    setScreenTextHook(writeScreenText);
    markScreenDirty();
    presentScreen();
}

void GraphicsClose() {
    // The hooks go first, so a fatal exit while the objects are being closed does not come back
    // into this function.
    setGraphicsCloseHook(nullptr);
    setScreenTextHook(nullptr);
    closeAllObjects();
    resetEventLoop();
    graphicsOpen = false;
}

bool graphicsIsOpen() {
    return graphicsOpen;
}

void soundBell() {
    backend->bell();
}
