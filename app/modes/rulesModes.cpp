/*
 * Shows what the move generator makes of a FEN, as perft counts or as JSON lists. Both modes read
 * the position first and answer a bad FEN with a usage error. The move lists and the positions
 * made from them are owned here, so each is released once it has been counted or printed.
 */
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "rules/perft.h"

#include <cinttypes>
#include <cstdio>
#include <string>

int perftMode(int argc, char** argv) {
    if (argc != 2) return usageError("perft takes a FEN and a depth");
    FenPosition fen;
    std::string error;
    if (!readFen(argv[0], &fen, &error)) return usageError(error.c_str());
    int depth = 0;
    if (!parseInt(argv[1], 0, 20, &depth)) return usageError("perft depth must be a number from 0 to 20");

    const Position& root = fen.position;
    std::uint64_t total = 0;
    // Depth 0 counts the root itself as one node and prints no moves. Handling it apart also keeps
    // depth - 1 below from becoming -1.
    if (depth == 0) {
        total = 1;
    } else {
        MoveList list = legalMoves(root);
        for (const Move* m = list; m; m = m->next) {
            // makeMove hands back a separate position and root stays unchanged, so every move
            // starts from the same board. The child must be released before the next turn of the
            // loop.
            Position* child = makeMove(root, *m);
            const std::uint64_t n = perft(*child, depth - 1);
            releasePosition(child);
            total += n;
            std::printf("%s: %" PRIu64 "\n", moveText(*m).c_str(), n);
        }
        freeMoveList(&list);
    }
    std::printf("\nNodes searched: %" PRIu64 "\n", total);
    return 0;
}

namespace {

// The caller passes last as true for the final list only, which leaves out the comma after it. An
// empty list prints as [], as the legal moves do at mate.
void printList(const char* name, MoveList list, bool last) {
    std::printf("\"%s\":[", name);
    for (const Move* m = list; m; m = m->next)
        std::printf("%s\"%s\"", m == list ? "" : ",", moveText(*m).c_str());
    std::printf("]%s", last ? "" : ",");
}

} // namespace

int movesMode(int argc, char** argv) {
    if (argc != 1) return usageError("moves takes one FEN");
    FenPosition fen;
    std::string error;
    if (!readFen(argv[0], &fen, &error)) return usageError(error.c_str());
    MoveList generated = generateMoves(fen.position);
    MoveList legal = legalMoves(fen.position);
    MoveList captures = generateCaptures(fen.position);
    std::printf("{");
    printList("generated", generated, false);
    printList("legal", legal, false);
    printList("captures", captures, true);
    std::printf("}\n");
    freeMoveList(&generated);
    freeMoveList(&legal);
    freeMoveList(&captures);
    return 0;
}
