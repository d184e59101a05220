#include "app/modes/modeSupport.h"

#include "app/modes/modes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* UsageText =
    "usage: morvik [--drive DIR]                the game in a window\n"
    "       morvik uci                          the engine over the UCI protocol\n"
    "       morvik perft FEN DEPTH              legal-move counts per root move\n"
    "       morvik moves FEN                    generated, legal and capture lists as JSON\n"
    "       morvik eval FEN [--phase P]         evaluation state and scores as JSON\n"
    "       morvik analyse FEN --depth D [--time S] [--mode M] [--drive DIR]\n"
    "                                           a search on a fresh table as JSON\n"
    "       morvik bench [--quick]              fixed searches: nodes and speed\n"
    "       morvik pgn FILE                     a PGN file's first game: moves and final FEN\n"
    "       morvik db check|stats|merge [--drive DIR]\n"
    "                                           the learning database\n";

} // namespace

int usageError(const char* reason) {
    if (reason && *reason) std::fprintf(stderr, "morvik: %s\n", reason);
    std::fputs(UsageText, stderr);
    return UsageStatus;
}

bool parseInt(const char* text, long long low, long long high, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = (int)v;
    return true;
}
