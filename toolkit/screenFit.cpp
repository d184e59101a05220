/*
 * Fits the frame's shape into a window, maps window pixels back to frame pixels and picks a whole
 * scale, all in integer arithmetic without stored state.
 */
#include "toolkit/screenFit.h"

#include "toolkit/framebuffer.h"

// A 1000 x 700 window gives 1000 x 546 at (0, 77), prescale 2 and smooth; 1280 x 700 fits exactly,
// with prescale 2 and no smooth step.
ScreenFit fitScreen(int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0, 0, 0, 1, false};
    // The side that limits: the picture's shape is 640 : 350.
    int width = w, height = (int)((long)w * ScreenHeight / ScreenWidth);
    // Cross-multiplied to compare the shapes without division.
    if ((long)w * ScreenHeight > (long)h * ScreenWidth)
        height = h, width = (int)((long)h * ScreenWidth / ScreenHeight);
    if (width < 1 || height < 1) return {0, 0, 0, 0, 1, false};
    const bool whole = width % ScreenWidth == 0 && height == width / ScreenWidth * ScreenHeight;
    const int prescale = whole ? width / ScreenWidth : width / ScreenWidth + 1;
    return {(w - width) / 2, (h - height) / 2, width, height, prescale, !whole};
}

bool windowToScreen(const ScreenFit& fit, int wx, int wy, int* x, int* y) {
    *x = *y = -1;
    if (fit.width <= 0 || wx < fit.x || wy < fit.y || wx >= fit.x + fit.width || wy >= fit.y + fit.height)
        return false;
    // The frame pixel under the middle of the window pixel.
    *x = (int)((2L * (wx - fit.x) + 1) * ScreenWidth / (2L * fit.width));
    *y = (int)((2L * (wy - fit.y) + 1) * ScreenHeight / (2L * fit.height));
    return true;
}

int wholeScaleWithin(int width, int height, int maxScale) {
    int scale = width / ScreenWidth < height / ScreenHeight ? width / ScreenWidth : height / ScreenHeight;
    // The cap comes before the minimum, so even a maxScale of 0 gives 1.
    if (scale > maxScale) scale = maxScale;
    return scale < 1 ? 1 : scale;
}
