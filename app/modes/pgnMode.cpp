#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"
#include "app/modes/searchModes.h"

#include "game/pgn.h"
#include "rules/fen.h"

#include <cstdio>
#include <string>

int pgnMode(int argc, char** argv) {
    if (argc != 1) return usageError("pgn takes one PGN file");
    PgnGame game;
    std::string error;
    if (!readPgnFile(argv[0], &game, &error)) {
        std::fprintf(stderr, "morvik: %s: %s\n", quotedPath(argv[0]).c_str(), error.c_str());
        return UsageStatus;
    }
    // One line of moves (empty for a game without moves), the final FEN, and
    // how the game stands there.
    std::string moves;
    for (const Move& move : game.moves) moves += (moves.empty() ? "" : " ") + moveText(move);
    prepareEngine();
    std::printf("%s\n%s\n%s\n", moves.c_str(), finalFen(game).c_str(), standingName(standingOfPgnGame(game)));
    return 0;
}
