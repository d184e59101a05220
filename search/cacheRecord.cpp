/*
 * Converts a position record between its field form, its 12 file bytes and a Move, and decides
 * whether a new result may replace an old one. Everything goes through LeWord, so the stored bytes
 * are the same on any host. writeEntry is the one entrance that enforces the replacement rule, and
 * it zeroes the record before packMove fills it.
 */
#include "search/cacheRecord.h"

#include <cassert>

void entryToBytes(const CacheEntry& e, std::uint8_t out[12]) {
    out[0] = e.moveSquares.low;
    out[1] = e.moveSquares.high;
    out[2] = e.movePieces.low;
    out[3] = e.movePieces.high;
    out[4] = e.score.low;
    out[5] = e.score.high;
    out[6] = e.boundDepth;
    out[7] = e.flags;
    out[8] = e.keyHigh.low;
    out[9] = e.keyHigh.high;
    out[10] = e.keyLow.low;
    out[11] = e.keyLow.high;
}

CacheEntry entryFromBytes(const std::uint8_t in[12]) {
    CacheEntry e;
    e.moveSquares = {in[0], in[1]};
    e.movePieces = {in[2], in[3]};
    e.score = {in[4], in[5]};
    e.boundDepth = in[6];
    e.flags = in[7];
    e.keyHigh = {in[8], in[9]};
    e.keyLow = {in[10], in[11]};
    return e;
}

void packMove(CacheEntry& entry, const Move& m) {
    // Every field must fit its four bits (one for enPassant). A record read
    // from the learning files may carry squares 8..15, so that is all we ask.
    [[maybe_unused]] auto fits = [](int field) { return field >= 0 && field <= 15; };
    assert(fits(m.fromFile) && fits(m.fromRank) && fits(m.toFile) && fits(m.toRank));
    assert(fits(m.piece) && fits(m.captured) && fits(m.promotion) && (m.enPassant == 0 || m.enPassant == 1));
    // Starts from the bits already there, so a used entry would blend two moves. File 4 rank 1 to
    // file 4 rank 3 gives 0x3414, stored as 14 34.
    unsigned squares = wordValue(entry.moveSquares);
    squares |= (unsigned)(m.fromFile & 0xF) | (unsigned)(m.fromRank & 0xF) << 4 |
               (unsigned)(m.toFile & 0xF) << 8 | (unsigned)(m.toRank & 0xF) << 12;
    unsigned pieces = wordValue(entry.movePieces);
    pieces |= (unsigned)(m.promotion & 0xF) | (unsigned)(m.piece & 0xF) << 4 |
              (unsigned)(m.captured & 0xF) << 8 | (unsigned)(m.enPassant & 1) << 12;
    entry.moveSquares = leWord((std::uint16_t)squares);
    entry.movePieces = leWord((std::uint16_t)pieces);
}

// The masks bound each field to 0..15, not to the board, so a caller must still match the move
// against real ones.
void unpackMove(const CacheEntry& entry, Move& m) {
    unsigned squares = wordValue(entry.moveSquares);
    unsigned pieces = wordValue(entry.movePieces);
    m.fromFile = (std::int16_t)(squares & 0xF);
    m.fromRank = (std::int16_t)(squares >> 4 & 0xF);
    m.toFile = (std::int16_t)(squares >> 8 & 0xF);
    m.toRank = (std::int16_t)(squares >> 12 & 0xF);
    m.promotion = (std::int16_t)(pieces & 0xF);
    m.piece = (std::int16_t)(pieces >> 4 & 0xF);
    m.captured = (std::int16_t)(pieces >> 8 & 0xF);
    m.enPassant = (std::int16_t)(pieces >> 12 & 1);
}

bool writeEntry(CacheEntry& entry, HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                const Move& move) {
    assert(depth >= 0 && depth <= MaxEntryDepth);
    assert(bound >= 0 && bound <= 15);
    if (entry.flags & SystemFlag) return false;
    // Only the same key is protected by depth; another key's record gives way however deep it is.
    if (entryKey(entry) == key && entryDepth(entry) > depth) return false;
    // Also drops LearnFlag; systemStore sets SystemFlag only after this call.
    entry = CacheEntry{};
    packMove(entry, move);
    entry.score = leWord((std::uint16_t)score);
    // Depth 5 with ExactScore gives 0x53; depth 16 would wrap to 0, hence the clamp in
    // keepRootRecord.
    entry.boundDepth = (std::uint8_t)((depth & 0xF) << 4 | (bound & 0xF));
    entry.keyHigh = leWord((std::uint16_t)(key >> 16));
    entry.keyLow = leWord((std::uint16_t)(key & 0xFFFF));
    return true;
}
