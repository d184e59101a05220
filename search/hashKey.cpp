#include "search/hashKey.h"

#include <cassert>

HashKey positionKey(const Position& position) {
    HashKey key = 0;
    for (std::int16_t file = 0; file < 8; ++file)
        for (std::int16_t rank = 0; rank < 8; ++rank)
            key ^= squareKey(position.squares[file][rank], {file, rank});
    return key;
}

HashKey keyAfterMove(HashKey key, const Move& move) {
    assert(move.fromFile >= 0 && move.fromFile < 8 && move.fromRank >= 0 && move.fromRank < 8);
    assert(move.toFile >= 0 && move.toFile < 8 && move.toRank >= 0 && move.toRank < 8);

    // 1. The piece leaves its square; 2. the piece, or what the pawn becomes, arrives.
    key ^= squareKey(move.piece, {move.fromFile, move.fromRank});
    key ^= squareKey(move.promotion != 0 ? move.promotion : move.piece, {move.toFile, move.toRank});

    // 3. The captured piece goes; taken en passant, it stood beside the destination.
    if (move.captured != 0)
        key ^= squareKey(move.captured, {move.toFile, move.enPassant ? move.fromRank : move.toRank});

    // 4. Castling, recognised as makeMove recognises it: the rook jumps too.
    if (move.piece == WhiteKing && move.fromFile == 4 && move.fromRank == 0 && move.toRank == 0) {
        if (move.toFile == 6)
            key ^= squareKey(WhiteRook, {7, 0}) ^ squareKey(WhiteRook, {5, 0});
        else if (move.toFile == 2)
            key ^= squareKey(WhiteRook, {0, 0}) ^ squareKey(WhiteRook, {3, 0});
    } else if (move.piece == BlackKing && move.fromFile == 4 && move.fromRank == 7 && move.toRank == 7) {
        if (move.toFile == 6)
            key ^= squareKey(BlackRook, {7, 7}) ^ squareKey(BlackRook, {5, 7});
        else if (move.toFile == 2)
            key ^= squareKey(BlackRook, {0, 7}) ^ squareKey(BlackRook, {3, 7});
    }
    return key;
}
