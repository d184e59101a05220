/*
 * Turns FEN text into a Position and back, and names squares and moves. readFen splits the text,
 * then handles placement, side to move, castling and en passant in that order, because the last
 * two check their field against the board, and en passant also against the side to move. The
 * readers for those board fields word their own failures through fail, while readCounter only
 * returns false and leaves the message to readFen. One letter table indexed by piece code serves
 * both directions: reading searches it, writing indexes it.
 */
#include "rules/fen.h"

#include "rules/legality.h"

#include <cstring>

namespace {

// The index of a letter is its piece code: K is 1, P is 6, k is 7, p is 12. Changing the order
// breaks both reading and writing.
constexpr char PieceLetters[] = ".KQRBNPkqrbnp";

// The search starts past the '.', so a dot in the text is not taken for a piece. strchr also finds
// the terminator, hence the separate test for '\0'.
PieceCode pieceFromLetter(char c) {
    const char* p = std::strchr(PieceLetters + 1, c);
    return (p && c != '\0') ? (PieceCode)(p - PieceLetters) : Empty;
}

// Splits text at runs of blanks into at most 7 fields.
int splitFields(const char* text, std::string fields[7]) {
    int n = 0;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        // A line end stops the scan like the end of the text, so whatever follows the first line
        // is ignored.
        if (*p == '\0' || *p == '\n' || *p == '\r') break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        // A seventh field is still stored; an eighth has no slot, so the count 8 is returned
        // before anything is written past the array.
        if (n == 7) return 8;
        fields[n++].assign(start, p - start);
    }
    return n;
}

// Quoted texts show at most this many characters.
constexpr std::size_t QuotedLength = 40;

std::string quotedPart(const std::string& text, std::size_t from, std::size_t to) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string q;
    for (std::size_t i = from; i < to; ++i) {
        // Unsigned, so that a byte above 0x7f gives table indexes 0 to 15 instead of negative
        // ones: 0xe9 becomes \xe9.
        const unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            q += (char)c;
        } else {
            q += "\\x";
            q += Hex[c >> 4];
            q += Hex[c & 15];
        }
    }
    return q;
}

} // namespace

std::string quotedField(const std::string& text) {
    // The cut counts bytes before escaping, so 40 unprintable bytes still come out as 160
    // characters.
    const bool cut = text.size() > QuotedLength;
    return "'" + quotedPart(text, 0, cut ? QuotedLength : text.size()) + (cut ? "...'" : "'");
}

std::string quotedPath(const std::string& path) {
    const bool cut = path.size() > QuotedLength;
    // The subtraction happens only when the path is longer than the limit, so it cannot wrap: a
    // 50-byte path starts at byte 10.
    return std::string(cut ? "'..." : "'") +
           quotedPart(path, cut ? path.size() - QuotedLength : 0, path.size()) + "'";
}

namespace {

// The result is false in every case, so a reader can report and leave in one return statement. A
// null error drops the message.
bool fail(std::string* error, const char* field, const std::string& reason) {
    if (error) *error = std::string("bad FEN: ") + field + ": " + reason;
    return false;
}

bool readCounter(const std::string& field, int low, int* out) {
    // Six digits keep the value at 999999 or less, so the sum below cannot overflow an int.
    if (field.empty() || field.size() > 6) return false;
    int v = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low) return false;
    *out = v;
    return true;
}

// Walks from a8 to h1, with rank 7 first. Digits only advance the file and write nothing, so the
// board passed in must already be empty. In "4P3" the file goes from 0 to 4, the pawn lands on
// file 4, and the last digit brings the file to 8.
bool readPlacement(const std::string& field, Position* p, std::string* error) {
    int rank = 7, file = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '/') {
            if (file != 8)
                return fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " does not hold 8 squares");
            if (rank == 0) return fail(error, "piece placement", "more than 8 ranks");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // Runs of empty squares are one digit: "44" is no rank.
            if (i > 0 && field[i - 1] >= '1' && field[i - 1] <= '8')
                return fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " has two digits in a row");
            file += c - '0';
            if (file > 8)
                return fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " holds more than 8 squares");
        } else {
            const PieceCode code = pieceFromLetter(c);
            if (code == Empty)
                return fail(error, "piece placement",
                            "unknown piece letter " + quotedField(std::string(1, c)));
            // Tested before the write below, since file 8 would index past the board.
            if (file >= 8)
                return fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " holds more than 8 squares");
            if ((code == WhitePawn || code == BlackPawn) && (rank == 0 || rank == 7))
                return fail(error, "piece placement", "a pawn stands on the first or last rank");
            p->squares[file][rank] = code;
            ++file;
        }
    }
    // The last rank has no slash after it, so its length is checked here; too few ranks leave rank
    // above 0.
    if (rank != 0 || file != 8)
        return fail(error, "piece placement", "the board does not hold 8 ranks of 8 squares");
    int whiteKings = 0, blackKings = 0;
    for (auto& fileSquares : p->squares)
        for (PieceCode c : fileSquares) {
            whiteKings += c == WhiteKing;
            blackKings += c == BlackKing;
        }
    if (whiteKings != 1 || blackKings != 1)
        return fail(error, "piece placement", "each side needs exactly one king");
    return true;
}

// Expects the placement already read and all four rights still zero. The letters may come in any
// order.
bool readCastling(const std::string& field, Position* p, std::string* error) {
    if (field == "-") return true;
    if (field.empty() || field.size() > 4)
        return fail(error, "castling", quotedField(field) + " is not - or a set of KQkq");
    const auto& s = p->squares;
    for (char c : field) {
        std::int16_t* right = nullptr;
        bool placed = false;
        switch (c) {
        case 'K':
            right = &p->whiteCastleKingside;
            placed = s[4][0] == WhiteKing && s[7][0] == WhiteRook;
            break;
        case 'Q':
            right = &p->whiteCastleQueenside;
            placed = s[4][0] == WhiteKing && s[0][0] == WhiteRook;
            break;
        case 'k':
            right = &p->blackCastleKingside;
            placed = s[4][7] == BlackKing && s[7][7] == BlackRook;
            break;
        case 'q':
            right = &p->blackCastleQueenside;
            placed = s[4][7] == BlackKing && s[0][7] == BlackRook;
            break;
        default: return fail(error, "castling", quotedField(field) + " is not - or a set of KQkq");
        }
        // A right already set to 1 means its letter came before, as in "KK".
        if (*right) return fail(error, "castling", quotedField(std::string(1, c)) + " appears twice");
        if (!placed)
            return fail(error, "castling",
                        quotedField(std::string(1, c)) +
                            " needs the king and the rook on their home squares");
        *right = 1;
    }
    return true;
}

bool readEnPassant(const std::string& field, Position* p, std::string* error) {
    p->enPassantFlag = 0;
    // File 8 is off the board and stands for no en passant square.
    p->enPassantFile = 8;
    if (field == "-") return true;
    const bool white = p->whiteToMove != 0;
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] != (white ? '6' : '3'))
        return fail(error, "en passant",
                    quotedField(field) + " is not - or a square on the " + (white ? "sixth" : "third") +
                        " rank");
    const int f = field[0] - 'a';
    // The pawn that made the step stands in front of the square, and both
    // squares it crossed are empty.
    const int pawnRank = white ? 4 : 3, skipped = white ? 5 : 2, from = white ? 6 : 1;
    const PieceCode theirPawn = white ? BlackPawn : WhitePawn;
    if (p->squares[f][pawnRank] != theirPawn || p->squares[f][skipped] != Empty ||
        p->squares[f][from] != Empty)
        return fail(error, "en passant", "no pawn can just have stepped over " + quotedField(field));
    p->enPassantFlag = 1;
    p->enPassantFile = (std::int16_t)f;
    return true;
}

} // namespace

bool readFen(const char* text, FenPosition* out, std::string* error) {
    if (!text) return fail(error, "piece placement", "no text");
    std::string fields[7];
    const int n = splitFields(text, fields);
    // Fields are filled from the left, so the count tells which one is missing first: "8/8 w"
    // gives 2 and names castling.
    if (n < 4)
        return fail(error,
                    n == 0   ? "piece placement"
                    : n == 1 ? "side to move"
                    : n == 2 ? "castling"
                             : "en passant",
                    "missing");
    if (n > 6) return fail(error, "fullmove number", "more than six fields");

    // Everything is built in this zeroed local and copied out only at the end, so a late failure
    // cannot leave a half-filled result. The readers also rely on the zeros.
    FenPosition r{};
    if (!readPlacement(fields[0], &r.position, error)) return false;
    if (fields[1] != "w" && fields[1] != "b")
        return fail(error, "side to move", quotedField(fields[1]) + " is not w or b");
    r.position.whiteToMove = fields[1] == "w" ? 1 : 0;
    if (!readCastling(fields[2], &r.position, error)) return false;
    if (!readEnPassant(fields[3], &r.position, error)) return false;
    r.halfmoveClock = 0;
    r.fullmoveNumber = 1;
    if (n >= 5 && !readCounter(fields[4], 0, &r.halfmoveClock))
        return fail(error, "halfmove clock", quotedField(fields[4]) + " is not a number");
    if (n >= 6 && !readCounter(fields[5], 1, &r.fullmoveNumber))
        return fail(error, "fullmove number", quotedField(fields[5]) + " is not a positive number");

    // The side that has just moved may not have left its king attacked.
    Position other = r.position;
    other.whiteToMove = other.whiteToMove ? 0 : 1;
    if (kingAttacked(other)) return fail(error, "piece placement", "the side not to move is in check");
    *out = r;
    return true;
}

std::string writeFen(const Position& p, int halfmoveClock, int fullmoveNumber) {
    std::string s;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const PieceCode c = p.squares[file][rank];
            // Codes outside 1 to 12 count as empty squares, which also keeps the table index below
            // in range.
            if (c <= 0 || c > 12) {
                ++empty;
                continue;
            }
            // A pending run is written before the piece that ends it, and once more after the last
            // file.
            if (empty) s += (char)('0' + empty);
            empty = 0;
            s += PieceLetters[c];
        }
        if (empty) s += (char)('0' + empty);
        if (rank) s += '/';
    }
    s += p.whiteToMove ? " w " : " b ";
    const std::size_t before = s.size();
    if (p.whiteCastleKingside) s += 'K';
    if (p.whiteCastleQueenside) s += 'Q';
    if (p.blackCastleKingside) s += 'k';
    if (p.blackCastleQueenside) s += 'q';
    // An unchanged length means no right was written, and the field may not be blank.
    if (s.size() == before) s += '-';
    s += ' ';
    // The rank follows from the side to move: file 4 gives "e6" for White and "e3" for Black.
    if (p.enPassantFlag && p.enPassantFile >= 0 && p.enPassantFile < 8) {
        s += (char)('a' + p.enPassantFile);
        s += p.whiteToMove ? '6' : '3';
    } else {
        s += '-';
    }
    s += ' ' + std::to_string(halfmoveClock) + ' ' + std::to_string(fullmoveNumber);
    return s;
}

Position initialPosition() {
    Position p{};
    static constexpr PieceCode BackRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                              WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};
    for (int f = 0; f < 8; ++f) {
        p.squares[f][0] = BackRank[f];
        p.squares[f][1] = WhitePawn;
        p.squares[f][6] = BlackPawn;
        // Black codes lie 6 above the white ones, so one table fills both back ranks.
        p.squares[f][7] = (PieceCode)(BackRank[f] + 6);
    }
    p.whiteToMove = 1;
    p.whiteCastleKingside = p.whiteCastleQueenside = p.blackCastleKingside = p.blackCastleQueenside = 1;
    p.enPassantFlag = 0;
    p.enPassantFile = 8;
    return p;
}

// Expects a square on the board; file 4, rank 3 gives "e4".
void squareText(Square square, char out[3]) {
    out[0] = (char)('a' + square.file);
    out[1] = (char)('1' + square.rank);
    out[2] = '\0';
}

std::string moveText(const Move& m) {
    char from[3], to[3];
    squareText({m.fromFile, m.fromRank}, from);
    squareText({m.toFile, m.toRank}, to);
    std::string s = std::string(from) + to;
    if (m.promotion) {
        static constexpr char Letters[] = "?qrbn";
        // Folds both colours onto one letter: white queen 2 and black queen 8 both give 1, so the
        // suffix is lower case for either side. King and pawn codes end up as '?'.
        const int kind = (m.promotion - 1) % 6; // 1 queen .. 4 knight
        s += (kind >= 1 && kind <= 4) ? Letters[kind] : '?';
    }
    return s;
}
