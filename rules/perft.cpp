/*
 * Counts legal move paths depth first, adding up the counts of the child positions.
 */
#include "rules/perft.h"

#include "rules/legality.h"
#include "rules/moveGen.h"

std::uint64_t perft(const Position& position, int depth) {
    // The empty path counts as one.
    if (depth <= 0) return 1;
    // The last ply is counted, not listed.
    if (depth == 1) return (std::uint64_t)countLegalMoves(position);
    MoveList list = legalMoves(position);
    std::uint64_t nodes = 0;
    for (const Move* m = list; m; m = m->next) {
        Position* child = makeMove(position, *m);
        nodes += perft(*child, depth - 1);
        // Released before the next sibling, so pool use grows with depth, not nodes.
        releasePosition(child);
    }
    freeMoveList(&list);
    return nodes;
}
