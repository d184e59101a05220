// The game clock: when the setting gameClockOn is set as a game starts, each
// side has clockMinutes on its clock. The first move made on the board starts
// the clocks (it costs nothing: the player may look round first); then the
// clock of the side to move runs, and a move stops it, adds clockIncrement
// seconds and starts the other's.
// Morvik's search takes its share of Morvik's clock as the engine protocol's
// does (search/timeShare). The clock of the side to move reaching zero in a
// game that goes on is a flag fall: the game ends, lost for that side, drawn
// when the other side has no way to mate. Time is read in milliseconds from
// the clock seam (platform/clock); the display follows through the display
// hooks' redrawClocks. Only this module writes the clock's state; the
// controller calls it around every move of the game.
#pragma once

#include <cstdint>

inline constexpr const char* HumanTimeUpText = "  Your time is up !\n\n  Sorry ...";
inline constexpr const char* HumanTimeUpDrawText =
    "  Your time is up, but I\n  cannot mate you !\n\n  Draw !";
inline constexpr const char* MorvikTimeUpText = "  My time is up !\n\n  Congratulations !";
inline constexpr const char* MorvikTimeUpDrawText =
    "  My time is up, but you\n  cannot mate me !\n\n  Draw !";

// Whether this game is played on the clock (gameClockOn when it started).
bool gameClockRuns();
// The control this game's clocks started with: minutes each and seconds
// added per move (0 and 0 when the game is not on the clock).
std::int16_t clockMinutesOfGame();
std::int16_t clockIncrementOfGame();
// Milliseconds left on a side's clock, the running one counted up to now;
// never below 0.
std::int64_t clockLeft(bool white);
// Whether the clock of the side to move runs: a game on the clock that goes
// on, past its first move, not paused.
bool clockTicking();
// Whether the clocks wait for the game's first move to start.
bool clockAwaitsFirstMove();

// The clocks set from the settings, both full, waiting for the first move
// unless the game has ended: a new game, a game loaded or set up, new clock
// settings. Without gameClockOn nothing runs.
void startGameClock();
// The clocks set again only when the clock settings differ from those the
// game's clocks started with (the options dialog closed).
void clockSettingsChosen();

// The flag of the side to move, read now: when its time has run out in a game
// that goes on, the game ends on time (the clock stops, the board takes no
// move, the indicator and the message say how it ended) and true is
// returned. Before each move of the game.
bool flagHasFallen();
// After a move of the game: the side that made it is charged the time since
// its turn began (up to madeAt, a reading of clockNow, when given) and given
// the increment; the other side's clock starts (the first move only starts
// it).
void clockAfterMove(std::int64_t madeAt = -1);
// The clock's reading now, in milliseconds; 0 when the game is not on the clock.
std::int64_t clockNow();
// The game ended otherwise (mate, a draw rule): both clocks stop.
void stopGameClock();
// Not counted meanwhile (auto-learn's moves), then on again from now for the
// side to move. resumeGameClock also starts a stopped clock of a game that
// goes on again (after a take back).
void pauseGameClock();
void resumeGameClock();

// The milliseconds Morvik's search may take of its clock; -1 when the game
// is not on the clock.
std::int64_t morvikClockShare();

// How a flag fall ended the game: 0 none, else the side whose flag fell, and
// whether it was drawn.
inline constexpr std::int16_t WhiteFlagFell = 1;
inline constexpr std::int16_t BlackFlagFell = 2;
std::int16_t flagFallen();
bool flagFallIsDraw();

// While the game waits for input: the flag of the side to move is looked at
// and the clocks are redrawn when a shown second changed. Returns the
// milliseconds until the next change (0: nothing runs).
std::uint32_t gameClockTick();
// The same for the display alone, during a search.
void refreshClockDisplay();

// "4:57", "1:02:03": the time shown for milliseconds left, rounded up to the
// second; out holds at least 12 characters.
void clockText(std::int64_t milliseconds, char* out);
