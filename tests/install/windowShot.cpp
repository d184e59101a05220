// windowShot WINDOW OUT.png [GOLDEN.png]: reads an X window's picture back
// into the 640 x 350 screen it shows, by the back end's rule (the largest
// whole-number scale that fits, centred), writes that screen as a PNG and,
// given GOLDEN, compares the two pixel for pixel. Every scale x scale block
// must be one colour of the 16: a blurred or stretched window is no screen.
// Exit status 0 when the screen reads back (and equals GOLDEN), 1 when it
// differs, 2 when the display, the window or a file cannot be used.
#include "platform/headless/headlessBackend.h"
#include "toolkit/framebuffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

namespace {

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long value = (pixel & mask) >> shift, top = mask >> shift;
    return (int)(value * 255 / top);
}

int paletteIndex(int r, int g, int b) {
    for (int i = 0; i < 16; ++i)
        if (StandardPalette[i][0] == r && StandardPalette[i][1] == g && StandardPalette[i][2] == b) return i;
    return -1;
}

// The screen in the image; false, with the reason, when it is not one.
bool readScreen(XImage* image, int width, int height, Framebuffer& frame) {
    const int sx = width / ScreenWidth, sy = height / ScreenHeight;
    const int scale = sx < sy ? sx : sy;
    if (scale < 1) {
        std::fprintf(stderr, "windowShot: the window is %d x %d, smaller than the screen\n", width, height);
        return false;
    }
    const int left = (width - ScreenWidth * scale) / 2, top = (height - ScreenHeight * scale) / 2;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            int colour = -2;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const unsigned long p = XGetPixel(image, left + x * scale + dx, top + y * scale + dy);
                    const int c = paletteIndex(channel(p, image->red_mask), channel(p, image->green_mask),
                                               channel(p, image->blue_mask));
                    if (c < 0 || (colour != -2 && c != colour)) {
                        std::fprintf(
                            stderr, "windowShot: screen pixel (%d, %d) is not one of the 16 colours\n", x, y);
                        return false;
                    }
                    colour = c;
                }
            frame.pixels[y][x] = (std::uint8_t)colour;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: windowShot WINDOW OUT.png [GOLDEN.png]\n");
        return 2;
    }
    char* end = nullptr;
    const Window window = std::strtoul(argv[1], &end, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display || *end != '\0' || window == 0) {
        std::fprintf(stderr, "windowShot: no display or no window '%s'\n", argv[1]);
        return 2;
    }
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes))
        image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                          AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "windowShot: cannot read window %s\n", argv[1]);
        XCloseDisplay(display);
        return 2;
    }
    static Framebuffer shot, golden;
    const bool read = readScreen(image, attributes.width, attributes.height, shot);
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!read) return 1;
    if (!writePng(shot, argv[2])) {
        std::fprintf(stderr, "windowShot: cannot write %s\n", argv[2]);
        return 2;
    }
    if (argc == 3) return 0;
    if (!readPng(argv[3], golden)) {
        std::fprintf(stderr, "windowShot: cannot read %s\n", argv[3]);
        return 2;
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (shot.pixels[y][x] != golden.pixels[y][x] && differing++ == 0) firstX = x, firstY = y;
    if (differing) {
        std::fprintf(stderr, "windowShot: %d pixels differ from %s, the first at (%d, %d); the window: %s\n",
                     differing, argv[3], firstX, firstY, argv[2]);
        return 1;
    }
    return 0;
}
