/*
 * Turns one FEN into a single JSON line of evaluation figures. evalMode reads the arguments and
 * hands the position to evalReport, which builds a state, fixes the game phase, scores the
 * position and then writes out the fields of that state. The order matters: the phase may be
 * chosen from the built state, and it is set before the scores are taken. The state belongs to one
 * call and is released before the text is returned.
 */
#include "app/modes/evalMode.h"

#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/gamePhase.h"
#include "rules/fen.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Without --phase, the phase a search of the position would use; it reads
// the freshly built lists.
int chosenPhase(const EvalState& state, const Position& position) {
    return classifyPhase(state, position);
}

// Writes one member with a comma after it, so calls can follow each other without knowing which is
// last; evalReport replaces the final comma.
void addNumber(std::string& out, const char* name, int value) {
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
    out += ',';
}

// Taking the array by reference to exactly eight elements makes the compiler refuse an array of
// another length, so the loop bound always fits.
void addArray(std::string& out, const char* name, const std::int16_t (&values)[8]) {
    out += '"';
    out += name;
    out += "\":[";
    for (int i = 0; i < 8; ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += "],";
}

} // namespace

std::string evalReport(const Position& position, int phase) {
    EvalState s{};
    buildEvalState(s, position);
    if (phase == ChosenPhase) phase = chosenPhase(s, position);
    setGamePhase(s, (GamePhase)phase);

    std::string out = "{";
    addNumber(out, "phase", phase);
    addNumber(out, "material", materialScore(s, position));
    addNumber(out, "evaluate", evaluate(s, position));
    // These fields are read after the two scoring calls and so show the state as those calls left
    // it.
    addNumber(out, "rootBalance", s.rootBalance);
    addNumber(out, "rootTotal", s.rootTotal);
    addNumber(out, "whitePawnCount", s.whitePawnCount);
    addNumber(out, "blackPawnCount", s.blackPawnCount);
    addArray(out, "whitePawnsOnFile", s.whitePawnsOnFile);
    addArray(out, "blackPawnsOnFile", s.blackPawnsOnFile);
    addArray(out, "whiteHome", s.whiteHome);
    addArray(out, "blackHome", s.blackHome);
    addNumber(out, "whiteCastled", s.whiteCastled);
    addNumber(out, "blackCastled", s.blackCastled);
    addNumber(out, "whiteMoveCount", s.whiteMoveCount);
    addNumber(out, "blackMoveCount", s.blackMoveCount);
    addNumber(out, "whiteTargetCount", s.whiteTargetCount);
    addNumber(out, "blackTargetCount", s.blackTargetCount);
    // The last character is the comma after blackTargetCount, so "...:5," becomes "...:5}". This
    // needs at least one member written before it.
    out.back() = '}';
    out += '\n';

    releaseEvalState(s);
    return out;
}

int evalMode(int argc, char** argv) {
    const char* fenText = nullptr;
    int phase = ChosenPhase;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--phase") == 0) {
            // ChosenPhase is -1, outside the accepted 0 to 4, so it doubles as the mark that no
            // --phase has been read yet.
            if (phase != ChosenPhase) return usageError("eval: --phase given twice");
            if (i + 1 >= argc || !parseInt(argv[i + 1], 0, 4, &phase))
                return usageError("eval: --phase takes a number from 0 to 4");
            ++i;
        } else if (!fenText) {
            // The first argument that is not --phase is the FEN, before or after the option. An
            // unquoted FEN arrives as several arguments and ends in the usage error below.
            fenText = argv[i];
        } else {
            return usageError("eval takes one FEN and optionally --phase P");
        }
    }
    if (!fenText) return usageError("eval takes one FEN and optionally --phase P");
    FenPosition fen;
    std::string error;
    if (!readFen(fenText, &fen, &error)) return usageError(error.c_str());
    std::fputs(evalReport(fen.position, phase).c_str(), stdout);
    return 0;
}
