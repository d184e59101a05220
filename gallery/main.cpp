// toolkit-gallery: every control of the window toolkit on one screen, in a
// window (SDL2), or rendered headless into a PNG:
//   toolkit-gallery [--screenshot FILE [--scene NAME]]
#include "gallery/gallery.h"
#include "platform/headless/headlessBackend.h"
#include "toolkit/toolkit.h"

#ifdef MORVIK_HAVE_SDL2
#include "platform/sdl2/sdl2Backend.h"
#endif

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returns the exit status 2, so that callers can return its result directly; failures to start or
// to write give 1.
int usage(const char* reason) {
    std::fprintf(
        stderr,
        "toolkit-gallery: %s\nusage: toolkit-gallery [--screenshot FILE [--scene NAME]]\nscenes:", reason);
    for (int i = 0; i < GallerySceneCount; ++i) std::fprintf(stderr, " %s", GallerySceneNames[i]);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const char* screenshot = nullptr;
    const char* scene = "start";
    for (int i = 1; i < argc; ++i) {
        // An option in last place has no value to take and falls through to the unknown argument
        // message.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            scene = argv[++i];
        } else {
            return usage((std::string("unknown argument '") + argv[i] + "'").c_str());
        }
    }
    if (screenshot) {
        useHeadlessBackend();
    } else {
#ifdef MORVIK_HAVE_SDL2
        if (!useSdl2Backend("Morvik toolkit gallery")) return 1;
#else
        return usage("built without SDL2: only --screenshot works");
#endif
    }
    // The back end has to be chosen by now, and openGallery needs the screen and desktop these
    // calls open.
    VideoModeSet(VideoMode640x350);
    GraphicsOpen();
    DesktopOpen();
    openGallery();
    const Point hello = galleryHelloPoint();
    if (screenshot) {
        // The name is checked only here, with graphics already open, so this path closes them
        // before reporting.
        if (!runGalleryScene(scene)) {
            GraphicsClose();
            return usage((std::string("unknown scene '") + scene + "'").c_str());
        }
        // Reads the screen, so it must run before GraphicsClose; the result is kept so that both
        // outcomes close first.
        const bool written = writePng(screen, screenshot);
        GraphicsClose();
        if (!written) {
            std::fprintf(stderr, "toolkit-gallery: cannot write %s\n", screenshot);
            return 1;
        }
        return 0;
    }
    std::printf("ready: Hello at %d,%d\n", hello.x, hello.y);
    // Flushed so that a program waiting for the ready line gets it before the event loop starts.
    std::fflush(stdout);
    ApplicationRun(TerminateEvent);
    GraphicsClose();
    return 0;
}
