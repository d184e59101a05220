#include "eval/pieceValues.h"

// Empty, then king, queen, rook, bishop, knight, pawn of white and of black.
// The bishop is worth a little more than the knight on purpose.
extern constexpr std::int16_t PieceValues[13] = {0,      20000, 950,  500,  310,  290, 100,
                                                 -20000, -950,  -500, -310, -290, -100};
static_assert(PieceValues[WhitePawn] == PawnValue && PieceValues[BlackPawn] == -PawnValue);
