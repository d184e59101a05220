#include "eval/gamePhase.h"

#include "eval/evalState.h"
#include "eval/pieceValues.h"

namespace {

// The bounds of the phases: pieces at home (kings not counted, 30 at the
// start) from which the position is an opening; the lead, and the most
// material the side behind may have, for the mating phase; the material of
// both sides together up to which it is an endgame, then a late middlegame.
constexpr int OpeningHomePieces = 14;
constexpr int MatingLead = 450;
constexpr int MatingMostMaterialBehind = 700;
constexpr int EndgameMostMaterial = 2800;
constexpr int LateMiddlegameMostMaterial = 4300;

bool isHomePiece(const Position& p, int file, int rank, PieceCode code) {
    return p.squares[file][rank] == code;
}

} // namespace

GamePhase classifyPhase(const EvalState& e, const Position& p) {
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
    if (home >= OpeningHomePieces) return OpeningPhase;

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
    if (lead >= MatingLead || lead <= -MatingLead) {
        if (lead > 0 && black >= -MatingMostMaterialBehind &&
            (e.whiteQueens || e.whiteRooks || !e.whitePawns))
            return MatingPhase;
        if (lead < 0 && white <= MatingMostMaterialBehind && (e.blackQueens || e.blackRooks || !e.blackPawns))
            return MatingPhase;
    }
    // 4. Otherwise by the material on the board.
    const int total = white - black;
    if (total <= EndgameMostMaterial) return EndgamePhase;
    if (total <= LateMiddlegameMostMaterial) return LateMiddlegamePhase;
    return MiddlegamePhase;
}
