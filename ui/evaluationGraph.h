// The evaluation graph (Game / "Evaluation graph..."): Morvik's score after
// each of its moves over the whole game, from White's side (up: White is
// better), a line clipped at five pawns either way, a mate at the edge of
// its side, and a red mark at the position shown. A modal window right of
// the board, so that the board stays in view: a click on the graph, or Left,
// Right, Home and End, shows that position (game/review); "Close", Enter or
// Escape closes it.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

// The open window, null when closed.
extern Object* evaluationGraphWindow;

// The plot inside the graph's panel (panel-local) and how far it reaches.
inline constexpr Rect GraphPlot = {30, 10, 288, 170};
inline constexpr int GraphPawns = 5;

void openEvaluationGraph();
void closeEvaluationGraph();

// The shown position moved: the mark follows (nothing when closed).
void followEvaluationGraph();

// The plot's x of the position after count of the record's moves, and the
// count nearest to an x; the y of a lean in centipawns from White's side
// (clipped at GraphPawns).
int graphX(int count, int moves);
int graphCountAt(int x, int moves);
int graphY(int lean);
