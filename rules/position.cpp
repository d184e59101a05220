#include "rules/position.h"

#include <cassert>
#include <cstring>

RecordPool<Position, PositionPoolSize> positionPool;
RecordPool<Move, MovePoolSize> movePool;

Position* makeMove(const Position& old, const Move& move) {
    // 1. A fresh copy; every write below goes to it.
    Position* p = positionPool.acquire();
    std::memcpy(p, &old, sizeof(Position));
    auto& sq = p->squares;

    // 2. Empty the origin; 3. the other side moves next.
    sq[move.fromFile][move.fromRank] = Empty;
    p->whiteToMove = old.whiteToMove == 0 ? 1 : 0;

    // 4. A king leaving its home square loses both rights; 5. two files
    // to either side is castling, and the rook jumps over.
    if (old.whiteToMove != 0) {
        if (move.piece == WhiteKing && move.fromFile == 4 && move.fromRank == 0) {
            p->whiteCastleKingside = 0;
            p->whiteCastleQueenside = 0;
            if (move.toRank == 0 && move.toFile == 6) {
                sq[7][0] = Empty;
                sq[5][0] = WhiteRook;
            } else if (move.toRank == 0 && move.toFile == 2) {
                sq[0][0] = Empty;
                sq[3][0] = WhiteRook;
            }
        }
    } else if (move.piece == BlackKing && move.fromFile == 4 && move.fromRank == 7) {
        p->blackCastleKingside = 0;
        p->blackCastleQueenside = 0;
        if (move.toRank == 7 && move.toFile == 6) {
            sq[7][7] = Empty;
            sq[5][7] = BlackRook;
        } else if (move.toRank == 7 && move.toFile == 2) {
            sq[0][7] = Empty;
            sq[3][7] = BlackRook;
        }
    }

    // 6. The pawn taken en passant stands beside the destination.
    if (move.enPassant) sq[move.toFile][old.whiteToMove != 0 ? 4 : 3] = Empty;

    // 7. Only a two-square step sets the flag; the file is left stale otherwise.
    p->enPassantFlag = 0;
    if ((move.piece == WhitePawn && move.fromRank == 1 && move.toRank == 3) ||
        (move.piece == BlackPawn && move.fromRank == 6 && move.toRank == 4)) {
        p->enPassantFlag = 1;
        p->enPassantFile = move.fromFile;
    }

    // 8. Rights go with the corner squares, whatever piece leaves or arrives.
    auto clearCorner = [p](int file, int rank) {
        if (rank == 0) {
            if (file == 0)
                p->whiteCastleQueenside = 0;
            else if (file == 7)
                p->whiteCastleKingside = 0;
        } else if (rank == 7) {
            if (file == 0)
                p->blackCastleQueenside = 0;
            else if (file == 7)
                p->blackCastleKingside = 0;
        }
    };
    clearCorner(move.fromFile, move.fromRank);
    clearCorner(move.toFile, move.toRank);

    // 9. The piece, or what the pawn becomes, arrives.
    sq[move.toFile][move.toRank] = move.promotion != 0 ? move.promotion : move.piece;
    assert(positionIsOk(*p));
    return p;
}

bool positionIsOk(const Position& p) {
    auto isFlag = [](std::int16_t v) { return v == 0 || v == 1; };
    int whiteKings = 0, blackKings = 0;
    for (const auto& file : p.squares) {
        for (PieceCode c : file) {
            if (c < Empty || c > BlackPawn) return false;
            whiteKings += c == WhiteKing;
            blackKings += c == BlackKing;
        }
    }
    if (whiteKings > 1 || blackKings > 1) return false;
    if (!isFlag(p.whiteToMove) || !isFlag(p.enPassantFlag)) return false;
    const std::int16_t rights[4] = {p.whiteCastleKingside, p.whiteCastleQueenside, p.blackCastleKingside,
                                    p.blackCastleQueenside};
    for (std::int16_t right : rights)
        if (!isFlag(right)) return false;
    // A king that has been taken (the legality test makes such moves) leaves
    // its rights behind; one that has moved has lost them.
    auto home = [&p](int h, PieceCode king, int kings, PieceCode rook, int rookFile) {
        return (p.squares[4][h] == king || kings == 0) && p.squares[rookFile][h] == rook;
    };
    if (p.whiteCastleKingside && !home(0, WhiteKing, whiteKings, WhiteRook, 7)) return false;
    if (p.whiteCastleQueenside && !home(0, WhiteKing, whiteKings, WhiteRook, 0)) return false;
    if (p.blackCastleKingside && !home(7, BlackKing, blackKings, BlackRook, 7)) return false;
    if (p.blackCastleQueenside && !home(7, BlackKing, blackKings, BlackRook, 0)) return false;
    if (p.enPassantFile < 0 || p.enPassantFile > 8) return false;
    if (p.enPassantFlag) {
        // The side to move did not make the step: white's pawn stands on the
        // fourth rank when black is to move, black's on the fifth.
        if (p.enPassantFile > 7) return false;
        const bool whiteStepped = p.whiteToMove == 0;
        if (p.squares[p.enPassantFile][whiteStepped ? 3 : 4] != (whiteStepped ? WhitePawn : BlackPawn))
            return false;
    }
    return true;
}

void freeMoveList(MoveList* list) {
    if (!list) return;
    Move* m = *list;
    while (m) {
        Move* next = m->next;
        movePool.release(m);
        m = next;
    }
    *list = nullptr;
}

bool sameMove(const Move* a, const Move* b) {
    if (!a || !b) return false;
    return a->piece == b->piece && a->fromFile == b->fromFile && a->fromRank == b->fromRank &&
           a->toFile == b->toFile && a->toRank == b->toRank && a->captured == b->captured &&
           a->promotion == b->promotion && a->enPassant == b->enPassant;
}

bool samePosition(const Position* a, const Position* b) {
    return std::memcmp(a, b, sizeof(Position)) == 0;
}

bool sameSquare(const std::int16_t* a, const std::int16_t* b) {
    if (!a || !b) return false;
    return a[0] == b[0] && a[1] == b[1];
}

int moveCount(MoveList list) {
    int n = 0;
    for (const Move* m = list; m; m = m->next) ++n;
    return n;
}
