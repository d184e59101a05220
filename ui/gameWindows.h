// The windows the game opens through its display hooks (GameWindow): the
// promotion window, the thinking window, the merge and auto-learn windows;
// and the input watched while Morvik searches in the game (move now). The
// game keeps what it needs to know (a promotion asked, a search running);
// the handles are kept here.
#pragma once

#include "game/displayHooks.h"
#include "toolkit/object.h"

// The open promotion and thinking windows, null otherwise.
extern Object* promotionWindow;
extern Object* thinkingWindow;

// The hooks: opens the window once (false without a desktop), closes it.
bool openGameWindow(GameWindow window);
void closeGameWindow(GameWindow window);

// The thinking window, at thinkingClientRect, drawn by the thinking display.
void openThinkingWindow();
void closeThinkingWindow();

// Move now: from watchSearchInput on, Space, a button press in the thinking
// window and the close button end the search; the poll takes in what has
// arrived. "Morvik moves now..." is the thinking window's title once asked.
void watchSearchInput();
SearchInput pollSearchInput();
void showMovingNow();
void unwatchSearchInput();
// The study of a game in the thinking window: its title says so, and its
// contents (the thinking display) show studyStatus.
void showStudyProgress();

// A new screen (start-up): the windows of the one before went with it.
void forgetGameWindows();
