#include "search/quiesce.h"

#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/pieceValues.h"
#include "rules/captureBoard.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "search/searchState.h"

#include <cassert>
#include <cstring>

namespace {

// The value buckets of orderMoves, highest first: a king, a queen, a queen
// promotion, a rook, a rook promotion, a bishop, a knight, a bishop and a
// knight promotion, a pawn.
constexpr int BucketCount = 10;
constexpr std::int16_t BucketValues[BucketCount] = {20000, 950, 850, 500, 400, 310, 290, 210, 190, 100};

// A move's bucket by its gain, -1 outside all. A capture of a king is always
// in the first bucket, a pawn's capture of it with promotion (gain 20850 and
// more) included: the search recognises an illegal position by a king
// capture at the front of the list.
int bucketOfGain(PieceCode captured, std::int16_t gain) {
    if (captured == WhiteKing || captured == BlackKing) return 0;
    for (int b = 0; b < BucketCount; ++b)
        if (BucketValues[b] == gain) return b;
    return -1;
}

// The bucket of every (captured, promotion) pair of codes, filled once at
// start-up: orderMoves looks up every move of every list.
struct BucketTable {
    std::int8_t bucket[16][16];
};

BucketTable makeBucketTable() {
    BucketTable t{};
    for (PieceCode captured = 0; captured <= BlackPawn; ++captured) {
        for (PieceCode promotion = 0; promotion <= BlackPawn; ++promotion) {
            Move m{};
            m.captured = captured;
            m.promotion = promotion;
            t.bucket[captured][promotion] = (std::int8_t)bucketOfGain(captured, captureGain(m));
        }
    }
    return t;
}

const BucketTable Buckets = makeBucketTable();

// The groups of that order: the buckets, then every other move (BucketCount).
BucketTable makeGroupTable() {
    BucketTable t = Buckets;
    for (auto& row : t.bucket)
        for (std::int8_t& b : row)
            if (b < 0) b = BucketCount;
    return t;
}
const BucketTable Groups = makeGroupTable();

int bucketOf(const Move& move) {
    assert(move.captured >= 0 && move.captured <= BlackPawn && move.promotion >= 0 &&
           move.promotion <= BlackPawn);
    return Buckets.bucket[move.captured][move.promotion];
}

bool capturesKing(const Move* m) {
    return m && (m->captured == WhiteKing || m->captured == BlackKing);
}

// Releases node and every node after it; the list ends before node.
void cutFrom(MoveList* list, Move* node) {
    if (node->prev)
        node->prev->next = nullptr;
    else
        *list = nullptr;
    node->prev = nullptr;
    freeMoveList(&node);
}

// Every move of position in the order of orderMoves.
MoveList orderedMoves(const Position& position) {
    MoveList list = generateMoves(position);
    orderMoves(&list);
    return list;
}

// What trimToCaptures leaves of orderedMoves, built from the taking moves
// alone: the bucketed moves come first in both, in the same order. A capture
// with promotion outside every bucket stays among the quiet moves there and
// survives only when no quiet move precedes it, so such a list is cut from the
// full one instead.
MoveList orderedCaptures(const Position& position) {
    MoveList list = generateTakingMoves(position);
    orderMoves(&list);
    for (const Move* m = list; m; m = m->next) {
        if (bucketOf(*m) >= 0) continue;
        freeMoveList(&list);
        list = orderedMoves(position);
        trimToCaptures(&list);
        break;
    }
    return list;
}

// The moves of a node in arrays, never in list nodes: the captures of the
// board generator (which orders them by the groups below), and every move of
// a leaf in production order with the order orderMoves would give their list:
// the moves of every bucket from the highest, each bucket in list order, then
// every other move in list order, each bucket a chain through the array
// filled in one pass. The list path stays for a position with more moves than
// an array holds.
constexpr int CaptureCapacity = 128;
constexpr int MoveCapacity = 255; // an index is a byte, 255 ends a chain
constexpr std::uint8_t ChainEnd = 255;
constexpr int OtherMoves = BucketCount; // the group after the buckets

struct MoveOrder {
    std::uint8_t next[MoveCapacity];
    std::uint8_t head[BucketCount + 1], tail[BucketCount + 1];
    unsigned used; // the groups that hold a move, bit by group
    // Appends move i to its group.
    void add(const Move& move, int i) {
        const int b = bucketOf(move);
        const int g = b < 0 ? OtherMoves : b;
        next[i] = ChainEnd;
        if (used >> g & 1)
            next[tail[g]] = (std::uint8_t)i;
        else
            head[g] = (std::uint8_t)i;
        tail[g] = (std::uint8_t)i;
        used |= 1u << g;
    }
    bool takesKing() const { return used & 1u; }
    // Calls visit(move) in order until it returns false.
    template <class Visit> void walk(const Move* moves, Visit visit) const {
        for (unsigned u = used; u; u &= u - 1)
            for (int i = head[__builtin_ctz(u)]; i != ChainEnd; i = next[i])
                if (!visit(moves[i])) return;
    }
};

// The order of moves given in production order (the list's reverse).
MoveOrder productionOrder(const Move* moves, int count) {
    MoveOrder o;
    o.used = 0;
    for (int i = count - 1; i >= 0; --i) o.add(moves[i], i);
    return o;
}

// Whether the side to move has lost material since the root (by state), and
// how much: pruneCaptures drops the captures from the first that cannot win
// back all but 125 of it.
int deficitOf(const EvalState& state, bool whiteToMove) {
    const int balance = state.balanceDelta;
    if ((whiteToMove && balance >= 0) || (!whiteToMove && balance <= 0)) return 0;
    return balance < 0 ? -balance : balance;
}

} // namespace

std::int16_t captureGain(const Move& move) {
    int gain = pieceMagnitude(move.captured);
    if (move.promotion != 0) gain += pieceMagnitude(move.promotion) - 100;
    return (std::int16_t)gain;
}

void moveAfter(Move* target, Move** walker) {
    Move* node = *walker;
    if (target->next == node) return;
    Move* before = node->prev;
    // Unlink: the node is never first, so it has a predecessor.
    before->next = node->next;
    if (node->next) node->next->prev = before;
    // Relink after target.
    node->prev = target;
    node->next = target->next;
    if (target->next) target->next->prev = node;
    target->next = node;
    *walker = before;
}

void orderMoves(MoveList* list) {
    Move* tails[BucketCount] = {};
    Move* first = *list;
    if (!first) return;
    // 1. The first node stays first for now.
    if (const int b = bucketOf(*first); b >= 0) tails[b] = first;
    // 2. Every following node joins the end of its bucket, or the end of the
    // next higher bucket in use, or the front; 3. the walk goes on with the
    // node that followed it.
    Move* following = nullptr;
    for (Move* node = first->next; node; node = following) {
        following = node->next;
        const int b = bucketOf(*node);
        if (b < 0) continue;
        Move* cursor = node;
        if (tails[b]) {
            moveAfter(tails[b], &cursor);
        } else {
            int higher = b - 1;
            while (higher >= 0 && !tails[higher]) --higher;
            if (higher >= 0)
                moveAfter(tails[higher], &cursor);
            else
                moveToFront(list, &cursor);
        }
        tails[b] = node;
    }
}

bool opponentThreatensCapture(const EvalState& state, const Position& position) {
    Position other = position;
    other.whiteToMove = position.whiteToMove != 0 ? 0 : 1;
    return canCapture(other, state.gamePhase == EndgamePhase);
}

void trimToCaptures(MoveList* list) {
    for (Move* m = *list; m; m = m->next) {
        if (m->captured == Empty && m->promotion == 0) {
            cutFrom(list, m);
            return;
        }
    }
}

void pruneCaptures(const EvalState& state, const Position& position, MoveList* list) {
    if (!*list) return;
    orderMoves(list);
    const int balance = state.balanceDelta;
    const bool white = position.whiteToMove != 0;
    if ((white && balance >= 0) || (!white && balance <= 0)) return;
    const int deficit = balance < 0 ? -balance : balance;
    for (Move* m = *list; m; m = m->next) {
        if (captureGain(*m) + 125 < deficit) {
            cutFrom(list, m);
            return;
        }
    }
}

namespace {

// The list path, for a position with more moves than the arrays hold: the
// capture search over positions and move lists.
std::int16_t searchCaptureList(SearchState& search, const Position& position, int stand, int alpha, int beta,
                               int depth);

std::int16_t quiesceAfterList(SearchState& search, const Position& position, const Move& move, int alpha,
                              int beta, int depth) {
    ++search.quiesceCalls;
    const int stand = materialScoreFor(search.eval, position.whiteToMove == 0 ? 1 : 0);
    if (depth == 0 || stand >= beta) return (std::int16_t)stand;
    Position* child = makeMove(position, move);
    const std::int16_t v = searchCaptureList(search, *child, stand, alpha, beta, depth);
    releasePosition(child);
    return v;
}

std::int16_t searchCaptureList(SearchState& search, const Position& position, int stand, int alpha, int beta,
                               int depth) {
    int best = stand;
    MoveList list = generateCaptures(position);
    if (!list) return (std::int16_t)best;
    pruneCaptures(search.eval, position, &list);
    if (capturesKing(list)) {
        freeMoveList(&list);
        return 20000;
    }
    for (const Move* m = list; m; m = m->next) {
        trackCapture(search.eval, *m);
        const int v =
            -quiesceAfterList(search, position, *m, -beta, -(best > alpha ? best : alpha), depth - 1);
        untrackCapture(search.eval, *m);
        if (v > best) {
            best = v;
            if (best >= beta) break;
        }
    }
    freeMoveList(&list);
    return (std::int16_t)best;
}

// The position a board describes, for the list path: the pieces and the side
// to move (captures need no castling or en passant rights).
Position positionOfBoard(const CaptureBoard& board) {
    Position p{};
    for (PieceCode code = WhiteKing; code <= BlackPawn; ++code)
        for (std::uint64_t set = board.pieces[code]; set; set &= set - 1) {
            const int s = __builtin_ctzll(set);
            p.squares[s >> 3][s & 7] = code;
        }
    p.whiteToMove = board.whiteToMove;
    return p;
}

// The capture search proper, on a board that follows the line: made and taken
// back in place, never copied.
std::int16_t searchCaptures(SearchState& search, CaptureBoard& board, int stand, int alpha, int beta,
                            int depth);

// quiesce of the position after move, once trackCapture has taken the move
// in. The answers before the captures need only the material and the side to
// move, so the move is made on the board only when its captures are searched.
std::int16_t quiesceAfter(SearchState& search, CaptureBoard& board, const Move& move, int alpha, int beta,
                          int depth) {
    ++search.quiesceCalls;
    const int stand = materialScoreFor(search.eval, board.whiteToMove == 0 ? 1 : 0);
    if (depth == 0 || stand >= beta) return (std::int16_t)stand;
    doMove(board, move);
    const std::int16_t v = searchCaptures(search, board, stand, alpha, beta, depth);
    undoMove(board, move);
    return v;
}

// quiesce from its third step on, for a position whose material score is stand.
std::int16_t searchCaptures(SearchState& search, CaptureBoard& board, int stand, int alpha, int beta,
                            int depth) {
    int best = stand;
    // 3. Captures and promotions, ordered.
    Move moves[CaptureCapacity];
    std::uint16_t keys[CaptureCapacity];
    const int count = boardCaptures(board, Groups.bucket, moves, keys, CaptureCapacity);
    if (count < 0) return searchCaptureList(search, positionOfBoard(board), stand, alpha, beta, depth);
    if (count == 0) return (std::int16_t)best;
    // 4. A king can be taken: the line before was illegal. Such a capture
    // comes first and is never left out.
    takeNextCapture(moves, keys, count, 0);
    if (capturesKing(&moves[0])) return 20000;
    // 5. The captures in order, each against the best so far, until one
    // reaches beta; when the side to move has lost material since the root,
    // none from the first that cannot win back all but 125 of it. Each next
    // one is found when it is needed.
    const int deficit = deficitOf(search.eval, board.whiteToMove != 0);
    for (int k = 0; k < count; ++k) {
        if (k > 0) takeNextCapture(moves, keys, count, k);
        const Move& m = moves[k];
        if (deficit > 0 && captureGain(m) + 125 < deficit) break;
        trackCapture(search.eval, m);
        const int v = -quiesceAfter(search, board, m, -beta, -(best > alpha ? best : alpha), depth - 1);
        untrackCapture(search.eval, m);
        if (v > best) {
            best = v;
            if (best >= beta) break;
        }
    }
    return (std::int16_t)best;
}

// quiesceRoot over lists, for a position with more moves than the array holds.
std::int16_t quiesceRootList(SearchState& search, const Position& position, bool threatened) {
    MoveList list = threatened ? orderedMoves(position) : orderedCaptures(position);
    if (capturesKing(list)) {
        freeMoveList(&list);
        return KingCapturable;
    }
    int best = threatened ? -ScoreLimit : materialScore(search.eval, position);
    for (const Move* m = list; m; m = m->next) {
        trackCapture(search.eval, *m);
        const int v = -quiesceAfterList(search, position, *m, -ScoreLimit, -best, 6);
        untrackCapture(search.eval, *m);
        if (v > best) best = v;
    }
    freeMoveList(&list);
    return (std::int16_t)best;
}

// The board of the position the evaluation state describes, from its piece
// lists and king squares rather than from the 64 squares.
CaptureBoard boardOfState(const EvalState& s, const Position& position) {
    CaptureBoard b{};
    const SquareList lists[10] = {s.whiteQueens, s.whiteRooks, s.whiteBishops, s.whiteKnights, s.whitePawns,
                                  s.blackQueens, s.blackRooks, s.blackBishops, s.blackKnights, s.blackPawns};
    constexpr PieceCode Codes[10] = {WhiteQueen, WhiteRook, WhiteBishop, WhiteKnight, WhitePawn,
                                     BlackQueen, BlackRook, BlackBishop, BlackKnight, BlackPawn};
    for (int k = 0; k < 10; ++k)
        for (const SquareNode* n = lists[k]; n; n = n->next) placePiece(b, Codes[k], n->file, n->rank);
    placePiece(b, WhiteKing, s.whiteKing.file, s.whiteKing.rank);
    placePiece(b, BlackKing, s.blackKing.file, s.blackKing.rank);
    b.whiteToMove = position.whiteToMove != 0 ? 1 : 0;
    return b;
}

} // namespace

std::int16_t quiesceRoot(SearchState& search, const Position& position) {
    ++search.quiesceCalls;
    ++search.quiesceRootCalls;
    // The board of the capture search, from the evaluation state's lists.
    CaptureBoard board = boardOfState(search.eval, position);
    assert(std::memcmp(&board, &(const CaptureBoard&)captureBoardOf(position), sizeof board) == 0);
    const int enPassantFile = position.enPassantFlag != 0 ? position.enPassantFile : -1;
    // 1. A threatened side may not stand pat and tries every move, ordered;
    // otherwise only the leading captures and promotions of that order, from
    // the static material (opponentThreatensCapture, on the board).
    const bool threatened = boardCanCapture(board, position.whiteToMove == 0,
                                            search.eval.gamePhase == EndgamePhase, enPassantFile);
    Move moves[MoveCapacity];
    int best = threatened ? -ScoreLimit : materialScore(search.eval, position);
    // 3. Every move against the best so far, with no cut-off at this ply. A
    // quiet move changes no material: trackCapture leaves the state as it
    // is, and every quiet child stands pat on the same score, found once.
    const int quietStand = materialScoreFor(search.eval, position.whiteToMove == 0 ? 1 : 0);
    auto searchMove = [&](const Move& m) {
        int v;
        if (m.captured == Empty && m.promotion == 0) {
            ++search.quiesceCalls;
            if (quietStand >= -best) {
                v = -quietStand;
            } else {
                doMove(board, m);
                v = -searchCaptures(search, board, quietStand, -ScoreLimit, -best, 6);
                undoMove(board, m);
            }
        } else {
            trackCapture(search.eval, m);
            v = -quiesceAfter(search, board, m, -ScoreLimit, -best, 6);
            untrackCapture(search.eval, m);
        }
        if (v > best) best = v;
    };
    if (!threatened) {
        // The captures, promotions and en passant captures in their order.
        // A capture with promotion outside every bucket stays among the quiet
        // moves of the whole order and is kept only when no quiet move comes
        // before it: such a node orders every move below.
        std::uint16_t keys[CaptureCapacity];
        const int count = boardCaptures(board, Groups.bucket, moves, keys, CaptureCapacity, enPassantFile);
        if (count < 0) return quiesceRootList(search, position, threatened);
        sortCaptures(moves, keys, count);
        if (count == 0 ||
            Groups.bucket[moves[count - 1].captured][moves[count - 1].promotion] < BucketCount) {
            // 2. A king capture first means an illegal position.
            if (count > 0 && capturesKing(&moves[0])) return KingCapturable;
            for (int k = 0; k < count; ++k) searchMove(moves[k]);
            return (std::int16_t)best;
        }
    }
    const int count = generateMovesInto(position, moves, MoveCapacity);
    if (count < 0) return quiesceRootList(search, position, threatened);
    const MoveOrder order = productionOrder(moves, count);
    // 2. A king capture first means an illegal position.
    if (order.takesKing()) return KingCapturable;
    order.walk(moves, [&](const Move& m) {
        if (!threatened && m.captured == Empty && m.promotion == 0) return false;
        searchMove(m);
        return true;
    });
    return (std::int16_t)best;
}

std::int16_t quiesce(SearchState& search, const Position& position, int alpha, int beta, int depth) {
    ++search.quiesceCalls;
    // 1. The last ply scores the material as it stands; 2. so does a side
    // whose material already reaches beta (stand pat).
    const int stand = materialScore(search.eval, position);
    if (depth == 0 || stand >= beta) return (std::int16_t)stand;
    // Otherwise the captures are searched.
    CaptureBoard board = captureBoardOf(position);
    return searchCaptures(search, board, stand, alpha, beta, depth);
}
