// PGN files: any bytes are read without fault or refused with a one-line
// message; a game that is read writes back to text that reads to the same
// moves, and no position or move record is left taken.
#include "game/pgn.h"
#include "rules/fen.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PgnGame game;
    std::string error;
    std::size_t end = 0;
    if (readPgn(reinterpret_cast<const char*>(data), size, &game, &error, &end)) {
        if (end > size || game.moves.size() != game.san.size()) std::abort();
        const std::string text = writePgn(game);
        PgnGame back;
        if (!readPgn(text.data(), text.size(), &back, &error)) std::abort();
        if (back.moves.size() != game.moves.size() || finalFen(back) != finalFen(game)) std::abort();
        for (std::size_t i = 0; i < game.moves.size(); ++i)
            if (!sameMove(&back.moves[i], &game.moves[i])) std::abort();
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }
    if (positionsInUse() != 0 || movesInUse() != 0) std::abort();
    return 0;
}
