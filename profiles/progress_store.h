// What storing a game's progress asks of the running game mode and of the
// play controller, both of which live in folders above this one. The
// controller installs its answers; until then they are neutral: no mode
// attached to any game (so nothing is stored), no level ending, no
// mini-window, a scroll of (0, 0) and no previous level.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/helpers/call_site.h"
#include "gui/gui_play.h"

struct TGame;
struct TLocation;
struct TLocationProgress;

// The live game mode as storing its progress sees it.
class IStoredGameMode {
 public:
  virtual ~IStoredGameMode() = default;
  virtual std::set<std::string> GameAwards() = 0;  // award texts already given
  virtual std::map<std::string, int> FoundCounts() = 0;
  virtual int QuickFindCount() = 0;
  virtual int AutoFoundCount() = 0;
  virtual int SavedNumber() = 0;
  virtual int SavedNumberB() = 0;
  virtual void SetSavedNumber(int value) = 0;
  virtual std::map<int, int> NumberTable() = 0;
  virtual std::map<int, int> NumberTableB() = 0;
  virtual std::map<int, int> NumberTableC() = 0;
  // The mode's flag that the play controller sets, kept as the entry's flagB.
  virtual bool ControllerFlag() = 0;
  virtual std::string GetProgressText() = 0;
  virtual bool RendersWorldObjects() = 0;
  // The mode writes its scene texts into the record.
  virtual void SaveToRecord(TLocationProgress& record) = 0;
  virtual bool SaveStateToRecord(TLocationProgress& record) = 0;
  virtual bool SaveInsideToRecord(TLocationProgress& record) = 0;
};

// The play controller's side of storing progress, one floor of its chain
// (gui/gui_play.h below, world/play_services.h above).
class IProfilePlay : public IGuiPlay {
 public:
  // The mode attached to the game description while it runs, or null.
  virtual IStoredGameMode* GameModeOf(const TGame& /*game*/) { return nullptr; }
  virtual bool IsEndingLevel() { return false; }
  virtual bool IsMiniWindowOpen() { return false; }
  virtual bool SubGameTextFlag() { return false; }
  virtual int SessionValue() { return 0; }
  virtual std::pair<float, float> ScrollOffset() { return {0.0f, 0.0f}; }
  // The game numbers the controller keeps with the description.
  virtual std::set<int> GameNumbersOf(const TGame& /*game*/) { return {}; }
  // "game_time" of the player's block of the location (the controller keeps
  // the game's remaining time there); false without such a block.
  virtual bool GetPlayerGameTime(const TLocation& location, int player, int* time);
  // The level before the named one in the level list; empty when none.
  virtual std::string GetPreviousLevelName(const std::string& /*level*/) { return {}; }
};

// Installs the provider here and at the floors below; null puts the neutral
// answers back everywhere; a second, different provider is refused.
void SetProfilePlay(IProfilePlay* play);
IProfilePlay& ProfilePlay(TCallSite where = TCallSite::Here());
