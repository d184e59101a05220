/*
 * Turns a search's score, given for the side to move, into one from White's side, and converts
 * that to and from text. The move list's text and the PGN comment's share the pawn formatting but
 * write mates differently. Reading goes through one parser for both the engines' form and the
 * "[%eval" command; it gives an unknown score when the text does not fit, so callers test known.
 */
#include "game/moveScore.h"

#include "search/alphaBeta.h"

#include <cstdio>
#include <cstdlib>

MoveScore moveScoreOf(int score, int depth, bool whiteToMove) {
    MoveScore s;
    s.known = true;
    s.depth = (std::int16_t)depth;
    // Mate in moves for the side that mates: the UCI engine protocol's count.
    const int plies = mateDistance(score, depth);
    if (plies > 0) {
        // The mating side makes the first and last ply, so its count rounds up: 5 plies with score
        // > 0 are 3 moves. When the side to move is mated, 4 plies are the other side's 2 moves.
        const int moves = score > 0 ? (plies + 1) / 2 : plies / 2;
        const bool whiteMates = (score > 0) == whiteToMove;
        s.mateMoves = (std::int16_t)(whiteMates ? moves : -moves);
    }
    const int white = whiteToMove ? score : -score;
    // The lower bound is -INT16_MAX, not INT16_MIN, so that a stored score can be negated within
    // 16 bits.
    s.centipawns = (std::int16_t)(white > INT16_MAX ? INT16_MAX : white < -INT16_MAX ? -INT16_MAX : white);
    return s;
}

int scoreLean(const MoveScore& score) {
    if (score.mateMoves != 0) return score.mateMoves > 0 ? MateScore : -MateScore;
    return score.centipawns;
}

namespace {

std::string pawnsText(int centipawns) {
    char text[16];
    const int size = std::abs(centipawns);
    // The sign is written apart from the number: -35 has 0 whole pawns, and "%d" alone would lose
    // the minus of "-0.35".
    std::snprintf(text, sizeof text, "%s%d.%02d",
                  centipawns > 0   ? "+"
                  : centipawns < 0 ? "-"
                                   : "",
                  size / 100, size % 100);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from text[at] on, at most six of them; false when there is none.
bool readDigits(const std::string& text, std::size_t& at, int* value) {
    const std::size_t first = at;
    *value = 0;
    while (at < text.size() && isDigit(text[at]) && at - first < 6) *value = *value * 10 + (text[at++] - '0');
    // A seventh digit makes the number fail instead of being cut short; six digits cannot overflow
    // an int.
    return at > first && (at == text.size() || !isDigit(text[at]));
}

// A score written from text[at]: the engines' "+0.35/7", "-M3/12", or a
// bare "#5"; at is left after it.
MoveScore readScoreAt(const std::string& text, std::size_t at, bool depthAllowed) {
    MoveScore none;
    int sign = 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) sign = text[at++] == '-' ? -1 : 1;
    MoveScore s;
    s.known = true;
    int whole = 0;
    if (at < text.size() && (text[at] == 'M' || text[at] == '#')) {
        ++at;
        // "#-3": the sign after the mark, as annotated games write it.
        if (sign == 1 && at < text.size() && text[at] == '-') sign = -1, ++at;
        if (!readDigits(text, at, &whole) || whole == 0 || whole > 500) return none;
        s.mateMoves = (std::int16_t)(sign * whole);
        s.centipawns = (std::int16_t)(sign * (MateScore - 1));
    } else {
        // The first bound keeps whole pawns near the 16-bit range; the sum is tested again below,
        // as 327.67 fits and 327.68 does not.
        if (!readDigits(text, at, &whole) || whole > 327) return none;
        int hundredths = 0;
        if (at < text.size() && text[at] == '.') {
            ++at;
            int places = 0;
            while (at < text.size() && isDigit(text[at])) {
                // Decimals past the second are dropped, not rounded: "0.359" gives 35. A single
                // one counts tenths, so "0.3" gives 30.
                if (places < 2) hundredths = hundredths * 10 + (text[at] - '0');
                ++places;
                ++at;
            }
            if (places == 0) return none;
            if (places == 1) hundredths *= 10;
        }
        const int centipawns = whole * 100 + hundredths;
        if (centipawns > INT16_MAX) return none;
        s.centipawns = (std::int16_t)(sign * centipawns);
    }
    // Where no depth is allowed the '/' stays unread, and the test for the word's end then refuses
    // the score.
    if (depthAllowed && at < text.size() && text[at] == '/') {
        ++at;
        int depth = 0;
        if (!readDigits(text, at, &depth) || depth > 99) return none;
        s.depth = (std::int16_t)depth;
    }
    // The score is a word of its own.
    if (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' && text[at] != '\r' &&
        text[at] != ']' && text[at] != ',')
        return none;
    return s;
}

} // namespace

std::string moveScoreText(const MoveScore& score) {
    if (!score.known) return "";
    if (score.mateMoves > 0) return "#" + std::to_string(score.mateMoves);
    if (score.mateMoves < 0) return "-#" + std::to_string(-score.mateMoves);
    return pawnsText(score.centipawns);
}

std::string pgnScoreText(const MoveScore& score) {
    if (!score.known) return "";
    std::string text = score.mateMoves != 0
                           ? std::string(score.mateMoves > 0 ? "+M" : "-M") +
                                 std::to_string(score.mateMoves > 0 ? score.mateMoves : -score.mateMoves)
                           : pawnsText(score.centipawns);
    // Zero gets a plus here, unlike in the move list's text.
    if (score.centipawns == 0 && score.mateMoves == 0) text = "+0.00";
    if (score.depth > 0) text += "/" + std::to_string(score.depth);
    return text;
}

MoveScore readPgnScore(const std::string& comment) {
    // The engines' form at the start of the comment.
    std::size_t at = comment.find_first_not_of(" \t\r\n");
    if (at != std::string::npos) {
        const MoveScore s = readScoreAt(comment, at, true);
        if (s.known) return s;
    }
    // Else an "[%eval 0.35]" or "[%eval #5]" command, as annotated games write it.
    const std::size_t eval = comment.find("[%eval ");
    // Only the first such command is read, from right after its 7 characters; a second blank there
    // leaves the score unknown.
    if (eval != std::string::npos) return readScoreAt(comment, eval + 7, false);
    return MoveScore{};
}
