// A room of the mini-games mode: a search on the room's own scene, played by
// the finding of the story's rooms (what counts, the sounds, the combo score,
// the found object's leaving for its list line) on a clock of its own. It
// owns its scene's objects: they go with it. The mode's session makes one at
// each start of a room and drives it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "play/level_list.h"
#include "world/find_object.h"

class CBaseGui;

class CMiniGamesRoom final : public CFindObject {
 public:
  // The room of the record: the object descriptions and texts of its scene
  // file's folder ("Objects.xml" with "Objects.res", "Localization.xml"),
  // then its scene (the scene text instead, when one is given), and its
  // find list in the list box from the record's "finds". False, logged, when
  // the scene does not load.
  bool Load(const TMiniGameLevel& record, const std::string& sceneText, CBaseGui* list);

  // One frame: the objects' and the flights' effects advance; while the
  // search runs, a fresh press of the left button on one of the room's
  // objects (not on a control of the page) is taken as a find, the combo
  // closes in time and the clock runs (not in relax mode).
  void Frame(float dt, bool searching);
  // The room's objects and the flights of those found.
  void Draw();

  // Nothing of a room counts in the story.
  bool CountsForStory() const override { return false; }

  // The points its finds scored, and how many objects were found.
  int Points() const { return points_; }
  int FoundCount() const { return findCountTotal; }
  // Every listed object is found.
  bool IsCleared() { return IsNothingLeftToFind(true); }
  // The clock has run out (never in relax mode).
  bool IsTimeUp();
  int SecondsLeft() { return GetTimeLeft(); }
  float SecondsPlayed() const { return elapsedTime; }
  // The top middle of every placed object the list still asks for.
  std::vector<engVector> TargetTops();

 private:
  int points_ = 0;
};
