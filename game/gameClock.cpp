#include "game/gameClock.h"

#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/study.h"
#include "platform/clock.h"
#include "rules/legality.h"
#include "search/timeShare.h"

#include <cstdio>
#include <cstring>

namespace {

// The clock of the game. left holds each side's time as it stood when its
// own clock last stopped; the running side's is counted from turnStart.
struct GameClock {
    bool runs = false;             // this game is on the clock
    bool ticking = false;          // the side to move's clock runs
    bool awaitsFirstMove = false;  // starts with the game's first move
    std::int64_t left[2] = {0, 0}; // [1] White, [0] Black, milliseconds
    std::int64_t incrementMs = 0;
    std::int64_t turnStart = 0;
    std::int16_t minutes = 0, incrementSeconds = 0; // the settings it started with
    std::int16_t flag = 0;                          // WhiteFlagFell, BlackFlagFell or 0
    bool flagDraw = false;
    std::int64_t shown[2] = {-1, -1}; // the seconds last drawn
};
GameClock state;

int sideIndex(bool white) {
    return white ? 1 : 0;
}

bool whiteToMove() {
    return gamePosition.whiteToMove != 0;
}

// The side to move's time up to now.
std::int64_t runningLeft(std::int64_t now) {
    return state.left[sideIndex(whiteToMove())] - (now - state.turnStart);
}

std::int64_t shownSeconds(std::int64_t milliseconds) {
    return milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
}

// Whether the side has anything but its king to mate with.
bool hasMatingForce(const Position& position, bool white) {
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const PieceCode code = position.squares[file][rank];
            if (code == Empty || code == WhiteKing || code == BlackKing) continue;
            if ((code <= WhitePawn) == white) return true;
        }
    return false;
}

// The clocks as they stand on the screen, redrawn when a second shown changed
// (or always, with force).
void showClocks(bool force) {
    const std::int64_t white = shownSeconds(clockLeft(true)), black = shownSeconds(clockLeft(false));
    if (!force && white == state.shown[1] && black == state.shown[0]) return;
    state.shown[1] = white;
    state.shown[0] = black;
    displayHooks.redrawClocks();
}

// The time of the side to move so far goes off its state.
void chargeSideToMove(std::int64_t now) {
    state.left[sideIndex(whiteToMove())] = runningLeft(now);
    state.turnStart = now;
}

} // namespace

bool gameClockRuns() {
    return state.runs;
}

std::int16_t clockMinutesOfGame() {
    return state.runs ? state.minutes : 0;
}

std::int16_t clockIncrementOfGame() {
    return state.runs ? state.incrementSeconds : 0;
}

std::int64_t clockLeft(bool white) {
    std::int64_t left = state.left[sideIndex(white)];
    if (state.ticking && white == whiteToMove()) left = runningLeft(clockMilliseconds());
    return left < 0 ? 0 : left;
}

bool clockTicking() {
    return state.ticking;
}

bool clockAwaitsFirstMove() {
    return state.awaitsFirstMove;
}

void startGameClock() {
    state = GameClock{};
    state.runs = gameClockOn != 0;
    state.minutes = clockMinutes;
    state.incrementSeconds = clockIncrement;
    if (state.runs) {
        state.left[0] = state.left[1] = (std::int64_t)clockMinutes * 60000;
        state.incrementMs = (std::int64_t)clockIncrement * 1000;
        state.turnStart = clockMilliseconds();
        state.awaitsFirstMove = gameStanding() == GameStanding::Ongoing;
    }
    showClocks(true);
}

void clockSettingsChosen() {
    const bool same =
        state.runs == (gameClockOn != 0) &&
        (!state.runs || (state.minutes == clockMinutes && state.incrementSeconds == clockIncrement));
    if (!same) startGameClock();
}

bool flagHasFallen() {
    if (state.flag) return true;
    if (!state.ticking) return false;
    const std::int64_t now = clockMilliseconds();
    if (runningLeft(now) > 0) return false;
    // 1. The clock of the side to move stops at zero; the game is over
    // unless it had ended already.
    if (gameStanding() != GameStanding::Ongoing) {
        stopGameClock();
        return false;
    }
    const bool white = whiteToMove();
    state.left[sideIndex(white)] = 0;
    state.ticking = false;
    state.flag = white ? WhiteFlagFell : BlackFlagFell;
    // 2. A side that cannot be mated by the other does not lose on time.
    state.flagDraw = !hasMatingForce(gamePosition, !white) || isInsufficientMaterial(gamePosition);
    // 3. The board, the clocks, the indicator and the message.
    const bool morvikFlag = white == (morvikPlaysWhite == 1);
    displayHooks.setBoardRow(BoardGameOver);
    showClocks(true);
    displayHooks.redrawSideToMove();
    const char* text = morvikFlag ? (state.flagDraw ? MorvikTimeUpDrawText : MorvikTimeUpText)
                                  : (state.flagDraw ? HumanTimeUpDrawText : HumanTimeUpText);
    // A game lost on time is studied like one that ended on the board, before
    // the message, whose window would cover the study's.
    studyAfterGameEnded();
    displayHooks.messageOk(text, 250, 20);
    return true;
}

std::int64_t clockNow() {
    return state.runs ? clockMilliseconds() : 0;
}

void clockAfterMove(std::int64_t madeAt) {
    // The first move starts the clocks and costs nothing.
    if (state.awaitsFirstMove) {
        state.awaitsFirstMove = false;
        state.ticking = gameStanding() == GameStanding::Ongoing;
        state.turnStart = clockMilliseconds();
        showClocks(true);
        return;
    }
    if (!state.ticking) return;
    // The mover is the side not to move now.
    const std::int64_t now = clockMilliseconds();
    const int mover = sideIndex(!whiteToMove());
    state.left[mover] -= (madeAt >= 0 && madeAt <= now ? madeAt : now) - state.turnStart;
    state.left[mover] += state.incrementMs;
    state.turnStart = now;
    showClocks(true);
}

void stopGameClock() {
    state.awaitsFirstMove = false;
    if (!state.ticking) return;
    chargeSideToMove(clockMilliseconds());
    state.ticking = false;
    showClocks(false);
}

void pauseGameClock() {
    stopGameClock();
}

void resumeGameClock() {
    if (!state.runs || state.ticking || state.awaitsFirstMove || state.flag) return;
    if (gameStanding() != GameStanding::Ongoing) return;
    state.turnStart = clockMilliseconds();
    state.ticking = true;
    showClocks(true);
}

std::int64_t morvikClockShare() {
    if (!state.runs) return -1;
    return clockShare(clockLeft(morvikPlaysWhite == 1), state.incrementMs, 0);
}

std::int16_t flagFallen() {
    return state.flag;
}

bool flagFallIsDraw() {
    return state.flagDraw;
}

std::uint32_t gameClockTick() {
    if (!state.ticking) return 0;
    if (flagHasFallen()) return 0;
    if (!state.ticking) return 0;
    showClocks(false);
    // Until the second shown next changes, a millisecond after it does.
    const std::int64_t left = runningLeft(clockMilliseconds());
    const std::int64_t untilChange = left - (shownSeconds(left) - 1) * 1000;
    return (std::uint32_t)(untilChange < 1 ? 1 : untilChange + 1);
}

void refreshClockDisplay() {
    if (state.ticking) showClocks(false);
}

void clockText(std::int64_t milliseconds, char* out) {
    // Ten thousand hours are more than any clock is set to: at most
    // "9999:59:59", which fits.
    const std::int64_t seconds = shownSeconds(milliseconds) % (10000LL * 3600);
    const int h = (int)(seconds / 3600), m = (int)(seconds / 60 % 60), s = (int)(seconds % 60);
    char text[40];
    if (h > 0)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    else
        std::snprintf(text, sizeof text, "%d:%02d", m, s);
    std::memcpy(out, text, 11);
    out[11] = '\0';
}
