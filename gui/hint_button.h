// The head-up display's hint button ("ButtonHint" of "right_menu" on the play
// page), reached by every game mode through free functions so that a
// mini-game can grey, hide or re-enable it without knowing the controller,
// and the hint-ready effect that marks it when a hint has recharged.
// Main thread only.
#pragma once

class CButton;

// The button, or null without one (looked up again whenever the panel loads).
extern CButton*& HintButton;
// 0 free, 1 locked and shown, 2 locked and hidden.
extern int& HintLock;
// The hint-ready emitter, -1 when none.
extern int& HintReadyParticle;

// Whether the active player may use hints at all: the play controller's
// answer (gui/gui_play.h), yes without one.
bool HintsAvailable();

// HintButton = the child "ButtonHint" of the play page's "right_menu".
void FindHintButton();
int GetHintLock();
// Stores the lock (also without a button). 1: disabled, shown, state 4;
// 2: disabled, hidden, state 4; 0: enabled when hints are available, shown,
// state 0 or 4; any other value is only stored.
void SetHintLock(int kind);
// 0 becomes 4 while hints are not available; returns the state set (0
// without a button).
int SetHintButtonState(int state);
// 4 without a button.
int GetHintButtonState();
// Both unless HintLock is set; enabling turns into disabling while hints are
// not available.
void SetHintButtonVisible(bool shown);
void SetHintButtonActive(bool enabled);
// As asked, whatever HintLock says (the hints rule still holds for enabling).
void SetHintButtonFlags(bool enabled, bool shown);
bool IsHintButtonEnabled();
// Draws the button at the panel's place, then the hint-ready effect.
void RenderHintButton();
// Creates "fx_hint_loading_end" once, at the button plus its offset, and
// starts it without looping.
void StartHintReadyParticle();
// Advances the effect; one that has finished is stopped at once.
void UpdateHintReadyParticle(float dt);
void ReleaseHintReadyParticle();
