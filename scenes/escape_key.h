// The Escape key, one rule on every screen: the topmost open dialog or page
// closes as its own Cancel or Close would, or as its OK where that is the
// one answer it offers (a dialog over another closes
// alone; what the one below holds stays), and only where nothing open takes
// it does the screen answer: the main menu asks "Leave the game?", a room,
// a puzzle, a board or a mini-games room shows its pause menu, the logos go
// on to the menu and a movie is skipped. In a room the tutorial's hint and a
// close-up in the window count as open (their Skip, their X). Nothing here
// ends the game.
#pragma once

class CXDialog;

// What one Escape did.
enum class EscapeResult {
  kNothing,        // no screen took it (no page, or a key already taken)
  kDialogClosed,   // the topmost dialog took it (closed, or refused in words)
  kLeaveQuestion,  // "Leave the game?" shows
  kPauseMenu,      // the pause menu shows
  kSkipped,        // the logos or a movie were cut short
};

// Escape on the screen as it stands. Main thread, once a frame at most.
EscapeResult HandleEscape();

// How the dialog takes Escape: true when it did (pressed its Cancel or
// Close, its OK where that is its one answer, or closed with the result its
// page gives it); false for a dialog offering several answers and no cancel
// (a level's card with Again), or none at all, which leaves Escape to the
// screen under it.
bool EscapeDialog(CXDialog* dialog);

// The page's dialog shown over everything else on it (a pause menu, the
// leave question), the music paused with it when asked; one already open
// stays as it is. False when the page has no such dialog.
bool ShowOnTop(int page, const char* name, bool pauseMusic);
