// Saved games: the bytes as a game file, loaded as File / Load does. Whatever
// the file holds, the game afterwards is a legal game from the initial
// position: every recorded move (Morvik's answer included) is one of the
// legal moves where it stands, and replaying them gives gamePosition.
#include "core/fatalExit.h"
#include "core/settings.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/cacheTable.h"
#include "ui/savedGame.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string gamePath;

void removeGameFile() {
    unlink(gamePath.c_str());
}

void abortOnFatal() {
    std::abort();
}
void abortOnFatalText(const char* text) {
    std::fputs(text, stderr);
    std::abort();
}

void startOnce() {
    if (!gamePath.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvikGameFuzzXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    gamePath = pattern;
    std::atexit(removeGameFile);
    setGraphicsCloseHook(abortOnFatal);
    setScreenTextHook(abortOnFatalText);
    allocateCacheTable();
    // Morvik answers a loaded game that leaves it the move: at the first
    // level that search is short, and the reading stays what is fuzzed.
    playingLevel = 1;
}

bool sameFields(const Move& a, const Move& b) {
    return a.piece == b.piece && a.fromFile == b.fromFile && a.fromRank == b.fromRank &&
           a.toFile == b.toFile && a.toRank == b.toRank && a.captured == b.captured &&
           a.promotion == b.promotion && a.enPassant == b.enPassant;
}

void expectLegalGame() {
    Position* p = acquirePosition();
    *p = initialPosition();
    for (const Move* m = gameRecord.head; m; m = m->next) {
        MoveList list = legalMoves(*p);
        bool found = false;
        for (const Move* l = list; l && !found; l = l->next) found = sameFields(*l, *m);
        freeMoveList(&list);
        if (!found) std::abort();
        Position* next = makeMove(*p, *m);
        releasePosition(p);
        p = next;
    }
    // The game keeps enPassantFile at 8 without the flag; makeMove leaves it stale.
    if (!p->enPassantFlag) p->enPassantFile = 8;
    if (!samePosition(p, &gamePosition)) std::abort();
    releasePosition(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startOnce();
    std::FILE* f = std::fopen(gamePath.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    if (loadGame(gamePath.c_str()) != 1) std::abort();
    expectLegalGame();
    return 0;
}
