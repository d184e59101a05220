#include "game/displayHooks.h"

namespace {

void noSquare(std::int16_t, std::int16_t) {}
void noSideToMove() {}
void noMessage(const char*, std::int16_t, std::int16_t) {}

} // namespace

DisplayHooks displayHooks = {noSquare, noSideToMove, noMessage};

void setDisplayHooks(const DisplayHooks& hooks) {
    displayHooks.redrawSquare = hooks.redrawSquare ? hooks.redrawSquare : noSquare;
    displayHooks.redrawSideToMove = hooks.redrawSideToMove ? hooks.redrawSideToMove : noSideToMove;
    displayHooks.messageOk = hooks.messageOk ? hooks.messageOk : noMessage;
}

void resetDisplayHooks() {
    displayHooks = {noSquare, noSideToMove, noMessage};
}
