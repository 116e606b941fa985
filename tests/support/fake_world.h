// Fakes of the world's seams and the tests' access point to the world-object
// registry: play and dialog services that answer what the test sets, world
// objects that record what is done to them, a game that records the objects
// it is shown, and the fixture that puts the game context back around each
// case.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "schema/scene_records.h"
#include "services/game_context.h"
#include "world/base_game.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

// The registry's internals a test reaches: placing a hand-made object.
class WorldRegistryTestAccess {
 public:
  static void Place(CWorldObject* object, SceneField* field, int kind = 0) {
    object->kind = kind;
    gWorldObjectRegistry.PlaceInField(object, field);
  }
};

namespace test {

class FakePlayServices : public IPlayServices {
 public:
  bool IsSubGameTrigger(const CWorldObject* object) override { return triggers.count(object) != 0; }
  void RefreshMoveLocationIndicator() override { calls.push_back("refresh"); }
  void ShakeScreen(float strength) override { calls.push_back("shake " + std::to_string(strength)); }
  void SetMoviePlaying(bool playing) override { moviePlaying = playing; }
  bool IsGameComplete() override { return gameComplete; }
  bool GetMiniWindowObjectNames(std::vector<std::string>* names) override {
    if (!miniWindowOpen) return false;
    *names = miniWindowNames;
    return true;
  }
  std::set<const CWorldObject*> triggers;
  std::vector<std::string> calls;
  bool moviePlaying = false;
  bool gameComplete = false;
  bool miniWindowOpen = false;
  std::vector<std::string> miniWindowNames;
};

class FakeDialogServices : public IDialogServices {
 public:
  bool GetOpenCloseUp(TOpenCloseUp* closeUp) override {
    if (!open) return false;
    *closeUp = shown;
    return true;
  }
  void AddGameTask(const std::string& text) override { calls.push_back("add task " + text); }
  void RemoveGameTask(const std::string& text) override { calls.push_back("remove task " + text); }
  void CloseObtainPopups() override { calls.push_back("close popups"); }
  bool HasPet(const std::string& name) override { return pets.count(name) != 0; }
  void ShowPetPopup(const std::string& name) override { calls.push_back("pet " + name); }
  void ShowResourcePopup(const std::string& name, int count) override {
    calls.push_back("resource " + name + " " + std::to_string(count));
  }
  bool open = false;
  TOpenCloseUp shown;
  std::set<std::string> pets;
  std::vector<std::string> calls;
};

// A world object that writes what happens to it into a shared log under its
// label and is hit inside its rectangle.
class RecordingObject : public CSpriteWorldObject {
 public:
  RecordingObject(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
  ~RecordingObject() override {
    if (log_) log_->push_back("delete " + label_);
  }
  void AdvanceState() override {
    log_->push_back("advance " + label_);
    if (onAdvance) onAdvance();
  }
  void Render() override { log_->push_back("draw " + label_ + (alpha < 255.0f ? " " + std::to_string(int(alpha)) : "")); }
  void Update(float) override {
    log_->push_back("update " + label_);
    if (onUpdate) onUpdate();
  }
  bool HitTest(const engVector& p) override {
    lastHitPoint = p;
    return p.x >= hit.left && p.x <= hit.right && p.y >= hit.top && p.y <= hit.bottom;
  }
  void BeginRemove() override { log_->push_back("begin remove " + label_); }

  std::function<void()> onAdvance, onUpdate;
  TRECT hit{-1, -1, -1, -1};
  engVector lastHitPoint;

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

class RecordingGame : public CBaseGame {
 public:
  explicit RecordingGame(std::vector<std::string>* log = nullptr) : log_(log) {}
  void ShowGetObjectDialog(CWorldObject* object) override {
    shown.push_back(object);
    if (log_) log_->push_back("shown");
    if (onShown) onShown(object);
  }
  std::vector<CWorldObject*> shown;
  std::function<void(CWorldObject*)> onShown;

 private:
  std::vector<std::string>* log_;
};

inline TWorldField FieldRecord(int left, int top, int right, int bottom) {
  TWorldField record;
  record.rect = {left, top, right, bottom};
  return record;
}

// Puts the game context (and with it the registry) back before and after
// each case, and installs the fake services.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
  }
  void TearDown() override { GameContext().Reset(); }

  // A recording object placed in the field.
  RecordingObject* Place(const std::string& label, SceneField* field, int layer = 1, int kind = 0) {
    auto* object = new RecordingObject(&log, label);
    object->layer = layer;
    WorldRegistryTestAccess::Place(object, field, kind);
    return object;
  }

  CWorldObjectRegistry& registry = gWorldObjectRegistry;
  std::vector<std::string> log;
  FakePlayServices play;
  FakeDialogServices dialogs;
};

}  // namespace test
