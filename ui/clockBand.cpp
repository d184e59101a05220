/*
 * Draws White's and Black's clocks side by side in a band of the side indicator's panel. The
 * rectangles follow from the layout alone, and the times, the side to move and a fallen flag are
 * read from the game at each drawing, so nothing is stored here. redrawClocks draws the indicator
 * clipped to the band, and the indicator's procedure in turn calls drawClockBand.
 */
#include "ui/clockBand.h"

#include "game/gameClock.h"
#include "game/gameRecord.h"
#include "toolkit/draw.h"
#include "toolkit/object.h"
#include "ui/layout.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr std::int16_t Gap = 4;

} // namespace

Rect clockBandRect() {
    return {1, 1, boardExtent, (std::int16_t)(layoutMargin - 4)};
}

Rect clockBoxRect(bool white) {
    const Rect band = clockBandRect();
    // Three gaps, left, middle and right: a band from 1 to 309 gives (309 - 12) / 2 = 148, so
    // White's box spans 5 to 152 and Black's 157 to 304. The odd pixel stays at the right.
    const std::int16_t width = (std::int16_t)((band.x1 - band.x0 + 1 - 3 * Gap) / 2);
    const std::int16_t x0 = (std::int16_t)(band.x0 + Gap + (white ? 0 : width + Gap));
    return {x0, (std::int16_t)(band.y0 + 1), (std::int16_t)(x0 + width - 1), (std::int16_t)(band.y1 - 1)};
}

void clockLabel(bool white, char* out) {
    char time[12];
    clockText(clockLeft(white), time);
    std::snprintf(out, 24, "%s  %s", white ? "WHITE" : "BLACK", time);
}

void drawClockBand() {
    if (!gameClockRuns()) return;
    FontSet("SMALL.FNT", 0, 1, AlignCentre);
    WriteModeSet(WriteReplace);
    const bool whiteMoves = gamePosition.whiteToMove != 0;
    const std::int16_t fell = flagFallen();
    for (const bool white : {true, false}) {
        const Rect box = clockBoxRect(white);
        // The running clock lit as the indicator, a fallen flag in red.
        const bool flagged = fell == (white ? WhiteFlagFell : BlackFlagFell);
        // With the clock stopped neither box is lit; a fallen flag wins over the lighting in the
        // colours below.
        const bool running = (clockTicking() || clockAwaitsFirstMove()) && white == whiteMoves;
        const std::int16_t ground = flagged ? 4 : running ? 1 : 15;
        const std::int16_t ink = flagged ? 15 : running ? 14 : 0;
        LineColorSet(0);
        drawFrame(box);
        FillColorSet(ground);
        BackColorSet(ground);
        BarDraw({(std::int16_t)(box.x0 + 1), (std::int16_t)(box.y0 + 1), (std::int16_t)(box.x1 - 1),
                 (std::int16_t)(box.y1 - 1)});
        TextColorSet(ink);
        char label[24];
        clockLabel(white, label);
        const ImageDescriptor text = {ImageText, label, nullptr, nullptr};
        ImageDraw(box, &text);
    }
}

void redrawClocks() {
    if (!sideIndicatorIsOpen()) return;
    // The clip keeps the indicator's text out of the repaint.
    ObjectClipSet(sideIndicator, clockBandRect());
    ObjectDraw(sideIndicator, DrawClipped);
}
