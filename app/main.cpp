// morvik: with no mode, the game in a window; otherwise one of the text modes
// for people and programs around it.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include <cstring>
#include <string>

namespace {

struct ModeEntry {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr ModeEntry Modes[] = {
    {"perft", perftMode},
    {"moves", movesMode},
    {"eval", evalMode},
    {"db", dbMode},
    {"analyse", analyseMode},
    {"bench", benchMode},
    {"uci", uciMode},
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError("the game window is not built yet; give a mode");
    for (const ModeEntry& mode : Modes)
        if (std::strcmp(argv[1], mode.name) == 0) return mode.run(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        usageError(nullptr);
        return 0;
    }
    return usageError((std::string("unknown mode '") + argv[1] + "'").c_str());
}
