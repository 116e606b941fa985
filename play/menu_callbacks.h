// The in-play menu and the difficulty choice: the record of the custom
// difficulty, what the controller keeps of the choice between the offer's
// clicks, and the queries the lower folders put through IPlayHooks. The
// handlers themselves are CGameController's (menu_callbacks.cpp). Main
// thread only.
#pragma once

#include "engine/helpers/call_site.h"

class CXDialog;

// The custom difficulty choice, field for field as the custom difficulty
// dialog holds it. Defaults: every option on, both recharges 90 seconds.
struct TCustomDifficulty {
  bool tutorial = true;
  bool activeTaskIndication = true;
  bool sparklesOnActiveAreas = true;
  bool sparklesOnHiddenObjects = true;
  bool hint = true;
  int hintRecharge = 90;  // seconds
  bool skipPuzzle = true;
  int skipRecharge = 90;  // seconds

  bool operator==(const TCustomDifficulty&) const = default;
};

struct TProfileOptions;
// The custom values a profile's options hold, and the options they make
// (recharges as whole seconds in the record, as floats in the options).
TCustomDifficulty CustomDifficultyOf(const TProfileOptions& options);
void ApplyCustomDifficulty(const TCustomDifficulty& custom, TProfileOptions* options);

// The controller's side of the difficulty offer: the difficulty chosen but
// not yet applied (-1: none, the profile's is shown) and the custom values.
struct TDifficultyChoice {
  int pending = -1;
  // What was pending when Custom opened its page over the offer: the
  // page's cancel brings the offer back with it.
  int beforeCustom = -1;
  TCustomDifficulty custom;
};

// The difficulty names: 0 easy, 1 normal, 2 hard, 3 custom.
enum : int { kDifficultyEasy = 0, kDifficultyNormal = 1, kDifficultyHard = 2, kDifficultyCustom = 3 };
// The offer's controls by difficulty.
extern const char* const kDifficultyControls[4];

// Set by hard difficulty: no hint-charge animation is shown.
extern bool& HintAnimationOff;

// The custom difficulty dialog ("CustomDifficlutyDialog") belongs to the
// menu dialogs above this folder; they install how its record is copied in
// and out. Without them nothing is copied (the controller keeps its values);
// a second, different access is refused.
struct TCustomDifficultyAccess {
  void (*set)(CXDialog* dialog, const TCustomDifficulty& record) = nullptr;
  bool (*get)(CXDialog* dialog, TCustomDifficulty* record) = nullptr;
};
void SetCustomDifficultyAccess(const TCustomDifficultyAccess& access);
// The installed access (both functions null while none is).
const TCustomDifficultyAccess& GetCustomDifficultyAccess(TCallSite where = TCallSite::Here());

// A free-search scene or a puzzle is being played again from the bonus menu.
bool IsExtrasReplay();
// "exit_dialog", "menu_dialog" or "setting_dialog" of the play page is open.
bool IsMenuDialogOpen();
// The current game has found items queued, or "Get_Object" or
// "Get_Object_After_Level" is shown.
bool IsGetObjectPending();
