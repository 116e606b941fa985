// Storing the running game's state into the profile's progress.
#include <optional>

#include "profiles/profile.h"
#include "engine/helpers/seam_list.h"
#include "profiles/profile_rewards.h"
#include "profiles/progress_store.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"

namespace {

IProfilePlay gNeutralPlay;
IProfilePlay* gPlay = nullptr;

// The lambda runs while the program's static objects are set up, so the reset is registered
// without a call from elsewhere. The reset forgets the provider, which is not owned here and is
// not deleted.
[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] { gPlay = nullptr; });
  return true;
}();

// The first non-empty of the top, scene and copy texts.
const std::string& LatestText(const TLocationProgress& record) {
  if (!record.topState.empty()) return record.topState;
  if (!record.sceneState.empty()) return record.sceneState;
  return record.sceneStateCopy;
}

}  // namespace

void SetProfilePlay(IProfilePlay* play) {
  // A refused provider changes nothing; an accepted one goes to this seam and to the GUI's
  // together, so both ask the same object.
  if (!AcceptProvider("IProfilePlay", gPlay, play)) return;
  gPlay = play;
  SetGuiPlay(play);
}
IProfilePlay& ProfilePlay(TCallSite where) { return SeamAnswer(gPlay, gNeutralPlay, "IProfilePlay", where); }

bool IProfilePlay::GetPlayerGameTime(const TLocation& location, int player, int* time) {
  // The first block of the player decides. Without one *time is not written, so StoreGameProgress,
  // which passes the stored timeLeft directly, keeps the earlier value.
  for (const TPlayerBlockDesc& block : location.Players_Desc_Blocks) {
    if (block.player_index != player) continue;
    *time = block.game_time;
    return true;
  }
  return false;
}

// Builds a new record for the sub-location, carries over what the previous one knew of other
// games, lets the mode add its texts, and only then puts it in place and writes the save. Nothing
// is stored when saving is off, an argument is null or the game has no mode.
void CProfile::StoreGameProgress(const TLocation* location, const TSubLocation* subLocation, const TGame* game,
                                 bool storeInside) {
  if (NoSaveFlag || !location || !subLocation || !game) return;
  IProfilePlay& play = ProfilePlay();
  IStoredGameMode* mode = play.GameModeOf(*game);
  if (!mode) return;

  const CProfile* current = GetProfileManager().GetCurrentProfile();
  progress.score = current ? current->totalScore : 0;
  play.GetPlayerGameTime(*location, CurrentPlayer, &progress.GetGameProgress(CurrentPlayer).timeLeft);
  const std::set<std::string> awards = mode->GameAwards();
  if (play.IsEndingLevel()) {
    // emplace leaves an award that is already recorded with its earlier count.
    for (const std::string& award : awards)
      progress.achievements.emplace(award, ProfileRewards().GetReceivedCount(award));
  }
  // Has to precede the reads of SavedNumber below, which go into valueC and gameValues.
  if (play.IsMiniWindowOpen()) mode->SetSavedNumber(mode->SavedNumberB());

  const int n = game->n;
  // A copy of the old record, as the new entry starts blank. Whatever must outlive this save has
  // to be carried over from it explicitly.
  std::optional<TLocationProgress> previous;
  if (const TLocationProgress* found = progress.FindLocationProgress(subLocation->n)) previous = *found;
  TLocationProgress entry;
  entry.currentGame[CurrentPlayer] = n;
  entry.subLocation = subLocation->n;
  // The record's flags start clear at each load of the location: a
  // sub-location finished before stays finished.
  entry.subFlagA = subLocation->playFlags[0] || (previous && previous->subFlagA) ? 1 : 0;
  entry.subFlagB = subLocation->playFlags[1] || (previous && previous->subFlagB) ? 1 : 0;
  entry.gameTime = game->game_time;
  entry.sessionValue = play.SessionValue();
  entry.gameCaption = game->game_capiton;
  entry.gameDescription = game->game_name_desc_global;
  entry.timeScale = game->descTimer;
  entry.gameNumbers = play.GameNumbersOf(*game);
  entry.isSubGame = game->sub_game ? 1 : 0;
  entry.valueA = mode->QuickFindCount();
  entry.valueB = mode->AutoFoundCount();
  entry.valueC = mode->SavedNumber();
  // The counter the map shows beside the place is its search's: a game
  // that counts nothing (a board played in the same sub-location) leaves it.
  entry.progressText = mode->GetProgressText();
  if (entry.progressText.empty() && previous) entry.progressText = previous->progressText;
  entry.awardedNames = awards;
  entry.flagB = mode->ControllerFlag() ? 1 : 0;

  if (previous) {
    entry.gameStates = previous->gameStates;
    entry.scrollPositions = previous->scrollPositions;
    entry.gameStatesB = previous->gameStatesB;
    entry.gameValuesD = previous->gameValuesD;
    entry.returnGame = previous->returnGame;
    entry.objectCounters = previous->objectCounters;
    entry.gameValues = previous->gameValues;
    entry.gameValuesB = previous->gameValuesB;
    entry.gameValuesC = previous->gameValuesC;
    entry.openedGames = previous->openedGames;
  }
  for (const auto& [type, count] : mode->FoundCounts())
    if (count == n) entry.objectCounters[{type, n}] = count;
  if (!game->sub_game) entry.KeepGamePoints(n, entry.sessionValue);

  mode->SaveToRecord(entry);
  // Two snapshots feed the text tables: this one has the mode's record without its own state,
  // copyB has that state added. Both are taken before the scene, inside and top texts of the entry
  // are rearranged, so those changes do not reach gameStates or gameStatesB.
  const TLocationProgress copyA = entry;
  TLocationProgress copyB = entry;
  mode->SaveStateToRecord(copyB);

  const bool drawsWorld = mode->RendersWorldObjects() && !game->alone_game;
  // A game that draws no world objects, or stands alone, gives the sub-location's earlier scene
  // text back instead of leaving its own there.
  if (!drawsWorld && !game->sub_game && !entry.sceneStateCopy.empty() && previous)
    entry.sceneState = previous->sceneState;
  if (storeInside) mode->SaveInsideToRecord(entry);
  // Comes after SaveInsideToRecord: a game that draws the world takes its scene text as the inside
  // text, and another game keeps the previous record's.
  if (drawsWorld)
    entry.insideState = entry.sceneState;
  else if (previous)
    entry.insideState = previous->insideState;
  if (game->sub_game && play.SubGameTextFlag())
    entry.topState = entry.spareText;
  else if (previous && !previous->topState.empty())
    entry.topState = previous->topState;

  // One edition keys a game's texts by the game it returns to.
  const int stateKey =
      GetGameParams().HACK_Quillmoor_1 && game->return_to_game_n != -1 ? game->return_to_game_n : n;
  // With the edition's flag on, game 7 that returns to game 3 files its texts under 3, while its
  // number and scroll position below stay under 7.
  entry.gameStates[stateKey] = LatestText(copyA);
  entry.gameStatesB[stateKey] = LatestText(copyB);
  // The table is merged over the carried values first, so the line after it has the last word for
  // game n.
  for (const auto& [key, value] : mode->NumberTable()) entry.gameValues[key] = value;
  entry.gameValues[n] = mode->SavedNumber();
  for (const auto& [key, value] : mode->NumberTableB()) entry.gameValuesB[key] = value;
  for (const auto& [key, value] : mode->NumberTableC()) entry.gameValuesC[key] = value;
  entry.scrollPositions[n] = play.ScrollOffset();
  // Replaces the whole old record, so it waits until everything needed from `previous` has been
  // taken.
  progress.locations[subLocation->n] = std::move(entry);

  // Once the game is completed the location counts as its own predecessor; before that the play
  // side names the level before it.
  progress.previousLocationName =
      progress.gameCompleted ? location->TechName : play.GetPreviousLevelName(location->TechName);
  progress.currentLocationName = location->TechName;
  WriteSave();
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed = RegisterSeam("IProfilePlay", [] { return gPlay != nullptr; });

}  // namespace
