/*
 * Gives the modes one way to refuse a command line and one way to read a number. usageError prints
 * either the usage text or a single cleaned line, and its return value is meant to be passed
 * straight on as the exit status. parseInt reports failure by its result alone and prints nothing,
 * so the caller words the message.
 */
#include "app/modes/modeSupport.h"

#include "app/modes/modes.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* UsageText =
    "usage: morvik [--drive DIR]                the game in a window\n"
    "       morvik uci                          the engine over the UCI protocol\n"
    "       morvik perft FEN DEPTH              legal-move counts per root move\n"
    "       morvik moves FEN                    generated, legal and capture lists as JSON\n"
    "       morvik eval FEN [--phase P]         evaluation state and scores as JSON\n"
    "       morvik analyse FEN --depth D [--time S] [--mode M] [--drive DIR] [--level expert]\n"
    "                                           a search on a fresh table as JSON\n"
    "       morvik bench [--quick] [--level expert]\n"
    "                                           fixed searches: nodes and speed\n"
    "       morvik pgn FILE                     a PGN file's first game: moves and final FEN\n"
    "       morvik learn FILE [--jobs N] [--time S] [--depth D] [--side white|black|both]\n"
    "             [--level expert] [--drive DIR]\n"
    "                                           studies every game of a PGN file into the database\n"
    "       morvik db check|stats|merge|show FEN|export FILE|import FILE [--drive DIR]\n"
    "       morvik db merge --from DIR [--drive DIR]\n"
    "                                           the learning database\n";

// The longest reason written whole.
constexpr std::size_t MaxReason = 200;

} // namespace

int usageError(const char* reason) {
    if (!reason || !*reason) {
        std::fputs(UsageText, stderr);
        return 0;
    }
    // One line whatever the reason holds: the callers quote arguments short,
    // and this keeps a stray byte or a long text out of the terminal too.
    std::string line;
    // The limit is tested before each byte, and an escape adds four characters, so a line of 199
    // can still grow to 203.
    for (const char* p = reason; *p && line.size() < MaxReason; ++p) {
        // Without the unsigned cast a byte such as 0xe9 could be negative where char is signed,
        // and would be formatted as ffffffe9 instead of e9.
        const unsigned char c = (unsigned char)*p;
        if (c >= 0x20 && c < 0x7f) {
            line += (char)c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            line += escaped;
        }
    }
    if (std::strlen(reason) > MaxReason) line += "...";
    std::fprintf(stderr, "morvik: %s; see morvik --help\n", line.c_str());
    return UsageStatus;
}

// On failure out is left as it was, so a caller's default survives. The bounds must themselves fit
// an int, because the result is narrowed to one.
bool parseInt(const char* text, long long low, long long high, int* out) {
    // Strictly "0" or an optional '-' and digits without a leading zero: no
    // blank, no '+', no "-0".
    if (!text) return false;
    const char* p = text[0] == '-' ? text + 1 : text;
    // "0" passes because nothing follows it, "07" fails on the digit after the zero, and "-0"
    // fails because p has moved past the sign. A lone "-" or an empty text fails at once, having
    // no digit.
    if (*p < '0' || *p > '9' || (*p == '0' && (p[1] != '\0' || p != text))) return false;
    long long v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Stopping here keeps the next multiplication far from overflow: v is at most 10^12 before
        // it, so about 10^13 after.
        if (v > 1000000000000LL) return false;
    }
    if (text[0] == '-') v = -v;
    if (v < low || v > high) return false;
    *out = (int)v;
    return true;
}
