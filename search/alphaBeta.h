// The depth-limited negamax alpha-beta search over position copies. It
// probes and fills the cache table, scores leaves with the capture search
// plus the positional score, finds illegal moves lazily (the reply can take
// the king), scores game positions as draws, and unwinds with 0 once the time
// for the move is over. Every operation works on the search state it is given
// (search/searchState.h); scores are for the side to move.
#pragma once

#include "rules/position.h"
#include "search/hashKey.h"
#include "search/quiesce.h"
#include "search/searchState.h"

#include <cstdint>

// A mated side scores -MateScore plus the ply; an illegal move of a node that
// has legal ones scores -MateScore.
inline constexpr std::int16_t MateScore = 32000;

// Mate scores: MateScore less the distance to the mate in plies, for the
// side that mates; its negative for the side mated. They lie above
// KingCapturable (below its negative); the scores of the window's open ends
// lie beyond MateScore and are none.
inline bool isMateScore(int score) {
    const int size = score < 0 ? -score : score;
    return size > KingCapturable && size <= MateScore;
}
// The search gives a mate's distance from its root, the cache table holds it
// from the record's own node: a record keeps its meaning wherever, and in
// whichever search, it is read. A mated node stores -MateScore (distance 0).
// Other scores pass unchanged.
std::int16_t scoreForTable(int score, int ply);
int scoreFromTable(std::int16_t stored, int ply);
// The plies to the mate that score states when it is a mate the search has
// seen to its end: no farther than depth, the plies the search looked ahead.
// -1 for no mate, for a mate beyond depth (read from a record of a deeper
// search, which this one may not find again), and for a distance that cannot
// be true: the side that mates needs an odd number of plies, the side mated
// an even one (a record of an older search, which read mates from the table
// without their distance, can break that).
int mateDistance(int score, int depth);

// Set at a node's first illegal move.
enum NodeState : std::int16_t {
    NodeUnknown = 0,
    NodeHasLegalMoves = 1,
    NodeStalemate = 2,
    NodeCheckmate = 3
};

// Whether a stored move may answer the root: legal there, and not into a
// position the game has had (in the search's table). A record made deeper in
// an earlier tree knows nothing of the game's positions, so its move may
// return to one, and would repeat the game into a draw that a search of the
// root scores as one.
bool isUsableRootMove(const SearchState& search, const Position& root, HashKey key, const Move& move);

int searchNode(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth);
int searchMove(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth,
               const Move& move, std::int16_t* state);
int leafValue(SearchState& search, const Position& position);
// False when the side to move can capture a king; the list is generated and
// ordered either way.
bool nodeMoves(SearchState& search, const Position& position, MoveList* list);
int finishNode(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth,
               int best, MoveList* list, const Move& bestMove);

// A node's result into the search's table. In the learning modes that record
// (0 and 2) it goes into the learning memory, which first forgets the
// node's children (when given: nodes of depth 2 or more), never the root's
// own record; otherwise it is a plain store. Mates and stalemates come this
// way too, so that they neither overwrite a learning slot nor stay out of
// the swap file.
void storeNodeResult(SearchState& search, HashKey key, std::int16_t depth, std::int16_t score,
                     std::int16_t bound, const Move& move, MoveList children = nullptr);

void rememberMove(const Move& move, RememberedMoves* remembered);
// Brings the side to move's remembered moves to the front of list, one after
// the other from the most recent: the least recent found ends up first.
void applyRememberedMoves(const RememberedMoveLists& remembered, const Position& position, MoveList* list);
