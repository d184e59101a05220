#include "search/deepen.h"

#include "core/settings.h"
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/pieceValues.h"
#include "platform/clock.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/learnCache.h"
#include "search/learningFiles.h"
#include "search/quiesce.h"

std::int16_t iterationLimit = MaxSearchDepth;
void (*iterationReporter)(int depth, int score, const Move& move) = nullptr;

namespace {

// Window half-widths: 100 - 10 x depth up to depth 4, then 50; the step of a
// re-search beyond a failed window.
int windowHalfWidth(int depth) {
    return depth <= 4 ? 100 - 10 * depth : 50;
}
constexpr int ResearchStep = 150;

void reportIteration(int depth, int score) {
    if (iterationReporter) iterationReporter(depth, score, chosenMove);
}

// Whether move is one of the legal moves of position.
bool isLegalMove(const Position& position, const Move& move) {
    MoveList list = legalMoves(position);
    bool found = false;
    for (const Move* m = list; m && !found; m = m->next) found = sameMove(m, &move);
    freeMoveList(&list);
    return found;
}

bool isHomePiece(const Position& p, int file, int rank, PieceCode code) {
    return p.squares[file][rank] == code;
}

} // namespace

int computeMove(const Position& position) {
    const HashKey key = positionKey(position);
    // 1. Learning before the search.
    if (learningMode == LearningOn || learningMode == OnlyLtmToStm) {
        learnClear();
        if (learningFiles.readLongTermMemory) learningFiles.readLongTermMemory(key);
    } else if (learningMode == OnlyStmToLtm) {
        learnClear();
    }
    // 2. and 3. The evaluation state and the phase, fixed for the search.
    buildEvalState(position);
    setGamePhase(classifyPhase(position));
    // 4. and 5.
    const int score = iterativeSearch(position);
    releaseEvalState();
    // 6. Learning after the search.
    if (learningMode == LearningOn || learningMode == OnlyStmToLtm) {
        if (learningFiles.writeSwapFile) learningFiles.writeSwapFile(key);
        learnClear();
    } else if (learningMode == OnlyLtmToStm) {
        learnClear();
    }
    // 7.
    return score;
}

int iterativeSearch(const Position& position) {
    // 1.
    if (timeLimited) searchStart = clockSeconds();
    timeUp = 0;
    const HashKey key = positionKey(position);

    // 2. A usable record of the root starts deeper, with its move. The move
    // must be legal here: another position with the same placement (other
    // side to move or rights) shares the key.
    int score = 0;
    int firstDepth = 3;
    bool fromCache = false;
    const CacheEntry& slot = cacheSlot(key);
    const std::int16_t bound = entryBound(slot);
    if (entryKey(slot) == key && (bound == LowerBound || bound == UpperBound || bound == ExactScore)) {
        Move stored = {};
        unpackMove(slot, stored);
        if (isLegalMove(position, stored)) {
            chosenMove = stored;
            score = entryScore(slot);
            firstDepth = entryDepth(slot) + (bound == ExactScore ? 1 : 0);
            fromCache = true;
        }
    }

    // 3. Otherwise a depth-2 search that always completes, around the static
    // score of the root.
    if (!fromCache) {
        score = quiesceRoot(position) + evaluate(position);
        const std::int32_t savedTime = timePerMove;
        timePerMove = 99999;
        score = aspirationSearch(position, key, score, 2);
        timePerMove = savedTime;
        reportIteration(2, score);
    }

    // 4. Deeper until the limit or the time runs out; a timed-out iteration
    // is discarded.
    for (int d = firstDepth; d <= iterationLimit; ++d) {
        const int m = aspirationSearch(position, key, score, d);
        if (timeUp) break;
        score = m;
        reportIteration(d, score);
    }
    // 5.
    return score;
}

int aspirationSearch(const Position& position, HashKey key, int guess, int depth) {
    // 1. and 2.
    rootDepth = (std::int16_t)depth;
    const int w = windowHalfWidth(depth);
    const int alpha = guess - w, beta = guess + w;
    // 3.
    const int r = searchNode(position, key, alpha, beta, depth);
    // 4. Fail low: one step below the window, then everything below it.
    if (r < alpha) {
        const int r2 = searchNode(position, key, alpha - ResearchStep, alpha, depth);
        if (r2 >= alpha - ResearchStep) return r2;
        return searchNode(position, key, -ScoreLimit, alpha - ResearchStep, depth);
    }
    // 5. Fail high: the same upwards.
    if (r > beta) {
        const int r2 = searchNode(position, key, beta, beta + ResearchStep, depth);
        if (r2 <= beta + ResearchStep) return r2;
        return searchNode(position, key, beta + ResearchStep, ScoreLimit, depth);
    }
    // 6. A result on the window's edge is accepted.
    return r;
}

std::int16_t classifyPhase(const Position& p) {
    // 1. Pieces still on their home squares (kings not counted): many means the opening.
    static constexpr PieceCode BackRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                              Empty,     WhiteBishop, WhiteKnight, WhiteRook};
    int home = 0;
    for (int f = 0; f < 8; ++f) {
        home += isHomePiece(p, f, 1, WhitePawn);
        home += isHomePiece(p, f, 6, BlackPawn);
        if (BackRank[f] != Empty) {
            home += isHomePiece(p, f, 0, BackRank[f]);
            home += isHomePiece(p, f, 7, (PieceCode)(BackRank[f] + 6));
        }
    }
    if (home >= 14) return 0;

    // 2. Material of each side, kings left out; black's is negative.
    int white = 0, black = 0;
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const PieceCode c = p.squares[f][r];
            if (c == WhiteKing || c == BlackKing) continue;
            if (isWhitePiece(c))
                white += pieceValue(c);
            else if (isBlackPiece(c))
                black += pieceValue(c);
        }
    }
    // 3. A clear lead against little material, with a queen or a rook to mate
    // with or no pawn to promote: the mating phase.
    const int lead = white + black;
    if (lead >= 450 || lead <= -450) {
        const EvalState& e = evalState;
        if (lead > 0 && black >= -700 && (e.whiteQueens || e.whiteRooks || !e.whitePawns)) return 4;
        if (lead < 0 && white <= 700 && (e.blackQueens || e.blackRooks || !e.blackPawns)) return 4;
    }
    // 4. Otherwise by the material on the board.
    const int total = white - black;
    if (total <= 2800) return 3;
    if (total <= 4300) return 2;
    return 1;
}
