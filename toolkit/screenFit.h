// Where the 640 x 350 picture goes in a window of any size, for the back
// ends: the largest rectangle of its shape, centred (black bars beside or
// above it), and how it gets there. A whole multiple of the frame is drawn
// pixel for pixel; any other size is pre-scaled by the next whole number,
// pixel for pixel, then brought down to the rectangle in one smooth step, so
// the picture stays sharp at every size. The pointer maps back through the
// same rectangle.
#pragma once

struct ScreenFit {
    int x, y, width, height; // the picture's rectangle in the window's pixels
    int prescale;            // the whole-number scale drawn pixel for pixel
    bool smooth;             // a last, smooth step from prescale to the rectangle
};

// For a window of that many pixels; an empty window gives an empty rectangle.
ScreenFit fitScreen(int windowWidth, int windowHeight);

// The frame pixel under the middle of a window pixel; false, with (-1, -1),
// outside the picture.
bool windowToScreen(const ScreenFit& fit, int windowX, int windowY, int* x, int* y);

// The largest whole multiple of the frame that fits the space (at least 1,
// at most maxScale).
int wholeScaleWithin(int width, int height, int maxScale);
