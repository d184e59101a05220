#include "game/study.h"

#include "core/fatalExit.h"
#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/learnCommands.h"
#include "game/pgn.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/cacheTable.h"
#include "search/deepen.h"

#include <cstdio>
#include <cstring>

StudyStatus studyStatus = {};

std::vector<StudyPosition> studyPositions(const Position& start, int fullmoveNumber,
                                          const std::vector<Move>& moves, StudySide side) {
    std::vector<StudyPosition> out;
    Position p = start;
    int number = fullmoveNumber;
    for (const Move& move : moves) {
        const bool white = p.whiteToMove != 0;
        if (side == StudySide::Both || (side == StudySide::White) == white)
            out.push_back({p, sanText(p, move), number});
        Position* next = makeMove(p, move);
        p = *next;
        releasePosition(next);
        if (!white) ++number;
    }
    return {out.rbegin(), out.rend()};
}

int studyGamePositions(const std::vector<StudyPosition>& positions, const StudyLimits& given) {
    // A table of the study's own: the game's keeps its game positions, which
    // are the future of a position studied, and its searches' records. It
    // lives through the study, so that what the searches of the positions
    // after one found (studied first) is there when its own is searched.
    OwnCacheTable table;
    const CacheTableView view = table.view();
    SearchLimits limits;
    limits.learningMode = LearningOn;
    limits.depth = given.depth;
    limits.strategy = given.strategy;
    if (given.milliseconds > 0) limits.milliseconds = given.milliseconds;
    limits.interrupted = given.stopAsked;
    limits.context = given.context;
    limits.progress = given.progress;
    limits.moveReporter = given.moveReporter;
    limits.table = &view;
    int studied = 0;
    for (const StudyPosition& s : positions) {
        if (given.stopAsked && given.stopAsked(given.context)) break;
        if (given.studying) given.studying(s, (int)positions.size() - studied - 1, given.context);
        // An ended game has no move to learn: deepen searches nothing there.
        deepen(s.position, limits);
        ++studied;
    }
    return studied;
}

namespace {

// Space or a click in the thinking window, looked at every ReadsPerLook
// asks of the search (and once between two positions).
constexpr std::int64_t ReadsPerLook = 256;
std::int64_t stopReads = 0;

bool studyStopAsked(void*) {
    if (!studyStatus.stopping && ++stopReads % ReadsPerLook == 0 && displayHooks.pollSearchInput().moveNow) {
        studyStatus.stopping = true;
        displayHooks.showStudyProgress();
    }
    return studyStatus.stopping;
}

void showStudying(const StudyPosition& s, int left, void*) {
    studyStatus.moveNumber = s.moveNumber;
    studyStatus.whiteMove = s.position.whiteToMove != 0;
    std::snprintf(studyStatus.played, sizeof studyStatus.played, "%s", s.played.c_str());
    studyStatus.left = left;
    displayHooks.showStudyProgress();
}

} // namespace

bool studyGame() {
    if (!recordIsWhole) return false;
    std::vector<Move> moves;
    for (const Move* m = gameRecord.head; m; m = m->next) moves.push_back(*m);
    const StudySide side = morvikPlaysWhite == 1 ? StudySide::White : StudySide::Black;
    const std::vector<StudyPosition> positions =
        studyPositions(gameStartPosition, gameStartFullmoveNumber, moves, side);
    if (positions.empty()) return false;
    // The thinking window shows the study; without a screen there is none.
    studyStatus = {};
    studyStatus.running = true;
    if (!displayHooks.openWindow(GameWindow::Thinking)) {
        studyStatus.running = false;
        return false;
    }
    displayHooks.watchSearchInput();
    stopReads = 0;
    StudyLimits limits;
    limits.milliseconds = (std::int64_t)studySeconds() * 1000;
    // Studied with the search Morvik plays with.
    limits.strategy = strategyOfLevel(playingLevel);
    limits.stopAsked = studyStopAsked;
    limits.studying = showStudying;
    limits.progress = &gameSearch.progress;
    limits.moveReporter = gameSearch.moveReporter;
    studyGamePositions(positions, limits);
    displayHooks.unwatchSearchInput();
    displayHooks.closeWindow(GameWindow::Thinking);
    studyStatus.running = false;
    // What the study learnt goes into the database at once.
    mergeCommand();
    return true;
}

void studyAfterGameEnded() {
    if (learningMode != LearningOn && learningMode != OnlyStmToLtm) return;
    // A game Morvik won is not studied: its moves, which the game's own
    // searches put into the database, are the ones to play again, where a
    // deeper search would mostly trade them for others no better.
    if (std::strcmp(currentGameResult(), morvikPlaysWhite == 1 ? "1-0" : "0-1") == 0) return;
    studyGame();
}
