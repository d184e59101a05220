#include "rules/perft.h"

#include "rules/legality.h"

std::uint64_t perft(const Position& position, int depth) {
    if (depth <= 0) return 1;
    MoveList list = legalMoves(position);
    std::uint64_t nodes = 0;
    if (depth == 1) {
        nodes = (std::uint64_t)moveCount(list);
    } else {
        for (const Move* m = list; m; m = m->next) {
            Position* child = makeMove(position, *m);
            nodes += perft(*child, depth - 1);
            releasePosition(child);
        }
    }
    freeMoveList(&list);
    return nodes;
}
