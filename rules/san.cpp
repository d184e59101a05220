#include "rules/san.h"

#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"

#include <cctype>
#include <cstdlib>

namespace {

// Piece kinds as the codes run within a colour: king, queen, rook, bishop,
// knight, pawn. Pawns have no letter.
constexpr int KingKind = 0, PawnKind = 5;
constexpr char KindLetters[] = "KQRBN";

int kindOf(PieceCode code) {
    return (code - 1) % 6;
}

int kindOfLetter(char c) {
    for (int k = 0; k < 5; ++k)
        if (KindLetters[k] == c) return k;
    return -1;
}

// A king moves two files only when it castles.
bool isCastling(const Move& m) {
    return kindOf(m.piece) == KingKind && std::abs(m.toFile - m.fromFile) == 2;
}

std::string squareName(int file, int rank) {
    char s[3];
    squareText({static_cast<std::int16_t>(file), static_cast<std::int16_t>(rank)}, s);
    return s;
}

// "+" when the move gives check, "#" when it mates, else nothing.
const char* checkSuffix(const Position& position, const Move& move) {
    Position* after = makeMove(position, move);
    const char* suffix = "";
    if (kingAttacked(*after)) {
        MoveList replies = legalMoves(*after);
        suffix = replies ? "+" : "#";
        freeMoveList(&replies);
    }
    releasePosition(after);
    return suffix;
}

// What a move text asks for; -1 where it leaves a field open.
struct MoveQuery {
    int kind = -1; // -1: any piece (long algebraic)
    int fromFile = -1, fromRank = -1;
    int toFile = -1, toRank = -1;
    int promotion = -1;  // kind 1..4
    int castleFile = -1; // 6 or 2 for "O-O" / "O-O-O"
};

bool matchesSquares(const MoveQuery& q, const Move& m) {
    if (q.castleFile >= 0) return isCastling(m) && m.toFile == q.castleFile;
    if (q.kind >= 0 && kindOf(m.piece) != q.kind) return false;
    if (q.kind >= 0 && isCastling(m)) return false; // castling is written O-O, never Kg1
    if (m.toFile != q.toFile || m.toRank != q.toRank) return false;
    if (q.fromFile >= 0 && m.fromFile != q.fromFile) return false;
    if (q.fromRank >= 0 && m.fromRank != q.fromRank) return false;
    // A pawn named without its file stays on its file.
    if (q.kind == PawnKind && q.fromFile < 0 && m.fromFile != m.toFile) return false;
    return true;
}

// Picks the one legal move the query names, or explains in one line why
// there is none or more than one.
bool resolve(const Position& position, const MoveQuery& q, Move* out, std::string* error) {
    MoveList legal = legalMoves(position);
    const Move* found = nullptr;
    const Move* second = nullptr;
    bool squaresMatch = false;
    for (const Move* m = legal; m; m = m->next) {
        if (!matchesSquares(q, *m)) continue;
        squaresMatch = true;
        if (m->promotion ? q.promotion != kindOf(m->promotion) : q.promotion >= 0) continue;
        if (!found)
            found = m;
        else if (!second)
            second = m;
    }
    std::string reason;
    if (found && !second) {
        *out = *found;
        out->prev = out->next = nullptr;
    } else if (second) {
        std::string a = sanText(position, *found), b = sanText(position, *second);
        if (b < a) a.swap(b);
        reason = "ambiguous: " + a + " or " + b;
    } else if (squaresMatch) {
        reason = q.promotion >= 0 ? "not a promotion" : "needs a promotion piece (Q, R, B or N)";
    } else {
        // No legal move: say whether one would be there but for the king.
        MoveList all = generateMoves(position);
        bool pseudo = false;
        for (const Move* m = all; m && !pseudo; m = m->next) pseudo = matchesSquares(q, *m);
        freeMoveList(&all);
        if (pseudo)
            reason = "illegal: it leaves the king in check";
        else if (q.castleFile >= 0)
            reason = "illegal: castling is not possible here";
        else
            reason = "illegal: no such move here";
    }
    freeMoveList(&legal);
    if (!reason.empty()) {
        if (error) *error = reason;
        return false;
    }
    return true;
}

bool isFileChar(char c) {
    return c >= 'a' && c <= 'h';
}
bool isRankChar(char c) {
    return c >= '1' && c <= '8';
}

std::string trimmed(const char* text) {
    std::string s(text ? text : "");
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    return s.substr(i);
}

bool notAMove(std::string* error) {
    if (error) *error = "not a move";
    return false;
}

} // namespace

std::string sanText(const Position& position, const Move& move) {
    std::string s;
    if (isCastling(move)) {
        s = move.toFile == 6 ? "O-O" : "O-O-O";
        return s + checkSuffix(position, move);
    }
    const int kind = kindOf(move.piece);
    const bool capture = move.captured != Empty; // en passant included
    if (kind == PawnKind) {
        if (capture) s += (char)('a' + move.fromFile);
    } else {
        s += KindLetters[kind];
        // Another piece of the same kind reaching the same square: the file
        // tells them apart if it can, else the rank, else both.
        MoveList legal = legalMoves(position);
        bool rival = false, sameFile = false, sameRank = false;
        for (const Move* m = legal; m; m = m->next) {
            if (m->piece != move.piece || m->toFile != move.toFile || m->toRank != move.toRank) continue;
            if (m->fromFile == move.fromFile && m->fromRank == move.fromRank) continue;
            rival = true;
            sameFile = sameFile || m->fromFile == move.fromFile;
            sameRank = sameRank || m->fromRank == move.fromRank;
        }
        freeMoveList(&legal);
        if (rival && (!sameFile || sameRank)) s += (char)('a' + move.fromFile);
        if (rival && sameFile) s += (char)('1' + move.fromRank);
    }
    if (capture) s += 'x';
    s += squareName(move.toFile, move.toRank);
    if (move.promotion) {
        s += '=';
        s += KindLetters[kindOf(move.promotion)];
    }
    return s + checkSuffix(position, move);
}

bool readSan(const Position& position, const char* text, Move* out, std::string* error) {
    std::string s = trimmed(text);
    // 1. Drop check marks and annotation glyphs written onto the move.
    while (!s.empty() && (s.back() == '+' || s.back() == '#' || s.back() == '!' || s.back() == '?'))
        s.pop_back();
    if (s.empty()) return notAMove(error);

    // 2. Castling, with letter O or digit zero.
    std::string castle = s;
    for (char& c : castle)
        if (c == '0' || c == 'o') c = 'O';
    MoveQuery q;
    if (castle == "O-O" || castle == "O-O-O") {
        q.castleFile = castle == "O-O" ? 6 : 2;
        return resolve(position, q, out, error);
    }

    // 3. Piece letter, then the promotion at the end ("e8=Q" or "e8Q").
    std::size_t i = 0;
    q.kind = kindOfLetter(s[0]);
    if (q.kind >= 0)
        i = 1;
    else
        q.kind = PawnKind;
    std::size_t end = s.size();
    if (end >= i + 2 && s[end - 2] == '=') {
        q.promotion = kindOfLetter((char)std::toupper((unsigned char)s[end - 1]));
        if (q.promotion < 1) return notAMove(error);
        end -= 2;
    } else if (q.kind == PawnKind && end >= 3 && kindOfLetter(s[end - 1]) >= 1 && isRankChar(s[end - 2])) {
        q.promotion = kindOfLetter(s[end - 1]);
        end -= 1;
    }

    // 4. The destination is the last square; before it an optional origin
    // file, origin rank and capture mark, in that order.
    if (end < i + 2 || !isFileChar(s[end - 2]) || !isRankChar(s[end - 1])) return notAMove(error);
    q.toFile = s[end - 2] - 'a';
    q.toRank = s[end - 1] - '1';
    std::size_t j = i;
    const std::size_t middle = end - 2;
    if (j < middle && isFileChar(s[j])) q.fromFile = s[j++] - 'a';
    if (j < middle && isRankChar(s[j])) q.fromRank = s[j++] - '1';
    if (j < middle && (s[j] == 'x' || s[j] == ':')) ++j;
    if (j != middle) return notAMove(error);
    return resolve(position, q, out, error);
}

bool readLongAlgebraic(const Position& position, const char* text, Move* out, std::string* error) {
    const std::string s = trimmed(text);
    if ((s.size() != 4 && s.size() != 5) || !isFileChar(s[0]) || !isRankChar(s[1]) || !isFileChar(s[2]) ||
        !isRankChar(s[3]))
        return notAMove(error);
    MoveQuery q;
    q.fromFile = s[0] - 'a';
    q.fromRank = s[1] - '1';
    q.toFile = s[2] - 'a';
    q.toRank = s[3] - '1';
    if (s.size() == 5) {
        q.promotion = kindOfLetter((char)std::toupper((unsigned char)s[4]));
        if (q.promotion < 1) return notAMove(error);
    }
    const PieceCode piece = position.squares[q.fromFile][q.fromRank];
    if (piece == Empty || (isWhitePiece(piece) != 0) != (position.whiteToMove != 0)) {
        if (error) *error = "illegal: nothing to move on " + s.substr(0, 2);
        return false;
    }
    return resolve(position, q, out, error);
}

bool readTypedMove(const Position& position, const char* text, Move* out, std::string* error) {
    std::string s = trimmed(text);
    // "e2-e4" and "e2xd3" are long algebraic with a separator.
    if (s.size() >= 5 && isFileChar(s[0]) && isRankChar(s[1]) && (s[2] == '-' || s[2] == 'x') &&
        isFileChar(s[3]) && isRankChar(s[4]))
        s.erase(2, 1);
    if (s.size() >= 4 && isFileChar(s[0]) && isRankChar(s[1]) && isFileChar(s[2]) && isRankChar(s[3]))
        return readLongAlgebraic(position, s.c_str(), out, error);
    if (!s.empty() && (s[0] == 'n' || s[0] == 'r' || s[0] == 'q' || s[0] == 'k'))
        s[0] = (char)std::toupper((unsigned char)s[0]);
    return readSan(position, s.c_str(), out, error);
}
