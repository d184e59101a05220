// The game chooser's list of a PGN file's games: the engine games of the
// fixtures written again and again into a file of that many games, then read
// side by side by the streaming reader alone (the reference: every game read,
// its moves checked) and listed as the chooser lists them (the same reading
// plus the players, result and date), and the last game listed read again
// from where the list found it. Prints the times, the games per second and
// the ratio of the list to the reading.
// Usage: pgnListBench FIXTURE [games]
#include "game/pgn.h"
#include "rules/position.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pgnListBench FIXTURE [games]\n");
        return 2;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : PgnListLimit;
    // 1. The fixture's games, written in turn until the file holds that many.
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string fixture = whole.str();
    std::vector<std::string> games;
    for (std::size_t at = fixture.find("[Event"); at != std::string::npos;) {
        const std::size_t next = fixture.find("\n[Event", at + 1);
        games.push_back(fixture.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
        at = next == std::string::npos ? next : next + 1;
    }
    if (games.empty()) return 1;
    char path[] = "/tmp/morvik-pgnlist-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 1;
    close(fd);
    std::ofstream out(path, std::ios::binary);
    std::size_t bytes = 0, plies = 0;
    for (int k = 0; k < wanted; ++k) {
        const std::string& game = games[(std::size_t)k % games.size()];
        out << game << "\n";
        bytes += game.size() + 1;
    }
    out.close();

    // 2. The reference: every game read by the streaming reader.
    auto start = std::chrono::steady_clock::now();
    PgnFileReader reader;
    std::string error;
    if (!openPgnFile(path, &reader, &error)) return 1;
    PgnGame game;
    int read = 0;
    for (PgnNext next; (next = readNextPgnGame(&reader, &game, &error)) != PgnNext::End;)
        if (next == PgnNext::Game) ++read, plies += game.moves.size();
    closePgnFile(&reader);
    const double readSeconds = secondsSince(start);

    // 3. The list, and the last game read again from its place.
    start = std::chrono::steady_clock::now();
    std::vector<PgnGameEntry> list;
    bool more = false;
    if (!listPgnGames(path, wanted, &list, &more, &error)) return 1;
    const double listSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    PgnGame last;
    const bool lastRead = readPgnGameAt(path, list.back(), &last, &error);
    const double lastSeconds = secondsSince(start);
    std::remove(path);

    std::printf("file: %d games, %zu bytes, %zu plies\n", wanted, bytes, plies);
    std::printf("read: %d games in %.3f s (%.0f games/s)\n", read, readSeconds, read / readSeconds);
    std::printf("list: %zu games in %.3f s (%.0f games/s)\n", list.size(), listSeconds,
                list.size() / listSeconds);
    std::printf("last game read again: %s in %.4f s\n", lastRead ? "whole" : error.c_str(), lastSeconds);
    std::printf("ratio list / read: %.3f\n", listSeconds / readSeconds);
    return lastRead && (int)list.size() == read ? 0 : 1;
}
