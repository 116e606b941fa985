// The demo's play page for the hidden-object game's tests: the demo's data
// served from memory, its room's object descriptions in the registry, page 2
// loaded with its page-level inventory, a profile whose inventory the strips
// read, and the game parameters and the game context put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_factory.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/inventory.h"
#include "gui/list_box.h"
#include "gui/multi_element.h"
#include "gui/page_loader.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "media/curve_fly_effect.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/scene_document.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/test_paths.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/world_context.h"
#include "world/world_install.h"

namespace findtest {

// The play page's object hint panel and tutorial bubble are classes of the
// game dialogs, which these suites do not link; in the game both are
// modeless (the scene plays on under them), and so are their stand-ins.
class ModelessDialogStandIn : public CXDialog {
 public:
  bool IsModeless() override { return true; }
};

// The shell's part the strips need: the current player's inventory list of
// the current profile.
class ProfileInventory : public IProfileService {
 public:
  std::vector<TInventoryItem>* GetCurrentInventory() override {
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    return profile ? &profile->progress.GetGameProgress(CurrentPlayer).items : nullptr;
  }
};

// The play controller's answers the finding code asks for, set by the test.
class FindPlay : public test::FakePlayServices {
 public:
  bool CheckSubLocationConditions(int subLocation) override { return openConditions.count(subLocation) != 0; }
  const std::set<int>* GetEnteredGames() override { return hasLocation ? &entered : nullptr; }
  void SetCurrentLevelWon() override { won = true; }
  bool GetTutorialStep(int* kind, std::string* text, std::string* name) override {
    if (stepKind < 0) return false;
    *kind = stepKind;
    *text = stepText;
    *name = stepName;
    return true;
  }
  void SetTutorialLastFoundObject(const std::string& name) override { tutorialFound = name; }
  std::vector<TSubLocation>* SubLocationList() override { return subLocations.empty() ? nullptr : &subLocations; }
  bool IsPointInView(float /*x*/) override { return inView; }
  void RestartHintCharge() override { ++hintCharges; }
  void OpenMiniGameWindow(int gameNumber, const TSubGameDesc* /*entry*/, bool /*withItem*/) override {
    openedMiniGames.push_back(gameNumber);
  }

  std::set<int> openConditions;
  bool hasLocation = true;
  std::set<int> entered;
  bool won = false;
  int stepKind = -1;
  std::string stepText, stepName, tutorialFound;
  std::vector<TSubLocation> subLocations;
  bool inView = true;
  int hintCharges = 0;
  std::vector<int> openedMiniGames;
};

class DemoFind : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    SetProfileService(&inventory);
    savedParams = GetGameParams();
    const char* data = std::getenv("XDG_DATA_HOME");
    hadData = data != nullptr;
    savedData = data ? data : "";
    setenv("XDG_DATA_HOME", test::MakeTempFolder("find_object_" + test::CurrentTestFileStem()).c_str(), 1);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    test::FileServer::InstallVfs();
    mainResources = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = mainResources.get();
    // The testers' game list is registered by the game program; a plain
    // dialog stands in for it.
    RegisterGuiClass("CShowAllGameDialog", &MakeGuiControl<CXDialog>);
    for (const char* modeless : {"CHintObjectDialog", "CHintDialog"})
      if (!IsGuiClassRegistered(modeless)) RegisterGuiClass(modeless, &MakeGuiControl<ModelessDialogStandIn>);
    StandaloneInventory = true;
    InstallWorldRegistry();
    gWorldObjectRegistry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
    GetGuiManager().SwitchPage(2);
    ASSERT_TRUE(LoadGuiPage(2, "Data/Gui/Hiding/main.xml")) << Log();
    strip = CMultiElement::GetInventoryWidget();
    ASSERT_NE(strip, nullptr);
    CProfileManager& manager = GetProfileManager();
    ASSERT_TRUE(manager.CreateProfile(L"Seeker", "rank"));
    manager.SelectProfile(L"Seeker");
    profile = manager.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The first-item rule of the toolbar is not under test here.
    profile->options.firstInventoryKillDone = 1;
  }
  void TearDown() override {
    games.clear();
    if (eng) {
      GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
      GetAnimationManager().UnloadAll();
    }
    GameContext().Reset();
    gResources = nullptr;
    mainResources.reset();
    test::FileServer::UninstallVfs();
    GetGameParams() = savedParams;
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    MediaEngineTest::TearDown();
  }

  // A search whose finish does not count in the story (a room of the
  // mini-games mode) while outsideStory is set.
  class OutsideStory final : public CFindObject {
   public:
    bool CountsForStory() const override { return false; }
  };
  CFindObject* NewGame() {
    if (outsideStory) return games.emplace_back(std::make_unique<OutsideStory>()).get();
    return games.emplace_back(std::make_unique<CFindObject>()).get();
  }
  // A description record for a case's game: a game reads its record until it
  // is released, in the tear-down, so the fixture keeps the record.
  TGame& KeepRecord(const TGame& from = TGame{}) { return records.emplace_back(from); }

  // The points the score counter took since the last call (it takes them
  // only while the current game has time left).
  static int TakeScore() {
    const int points = LevelScore;
    LevelScore = 0;
    return points;
  }

  TInventoryList& Items() { return profile->progress.GetGameProgress(CurrentPlayer).items; }
  const TInventoryItem* Item(const std::string& name) { return FindInventoryItem(Items(), name); }

  // Every demo object gets an inventory icon of its own picture.
  void IconsForAll() {
    for (THidingObjectDesc* desc : gWorldObjectRegistry.AllDescriptions())
      if (desc->sprite_icon.empty()) desc->sprite_icon = desc->sprite;
  }

  static CSpriteEffectCurveFly* Fly(const TItemFlight& flight) {
    return dynamic_cast<CSpriteEffectCurveFly*>(flight.effect.get());
  }

  // The demo's game made as the controller makes it (the Hall's game 0 by
  // default): description, parameters and the player's time, its scene, then
  // Init.
  CFindObject* MakeDemoGame(int subLocation = 0, int number = 0) {
    if (!LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    TGame* description = nullptr;
    for (TSubLocation& sub : location.Location)
      if (sub.n == subLocation) description = sub.FindGame(number);
    if (!description || location.Players_Desc_Blocks.empty()) return nullptr;
    const TPlayerBlockDesc& block = location.Players_Desc_Blocks[0];
    CFindObject* game = NewGame();
    game->SetDesc(description);
    game->params = description->game_params;
    game->subGames = description->subgames;
    game->isSubGame = description->sub_game;
    game->descText = description->game_desc_local;
    game->promptScope = {block.Name, subLocation, description->n};
    game->prompts = block.promts;
    game->timeLimit = block.game_time;
    game->levelTimeLimit = static_cast<float>(description->level_time);
    if (!game->LoadScene(description) || !game->Init()) return nullptr;
    return game;
  }
  // The same with the games made before and every object gone: one case of
  // a table after another.
  CFindObject* MakeDemoGameAfresh() {
    games.clear();
    gWorldObjectRegistry.DeleteAllObjects();
    return MakeDemoGame();
  }

  bool outsideStory = false;
  FindPlay play;
  test::FakeDialogServices dialogs;
  ProfileInventory inventory;
  TGameParams savedParams;
  std::string savedData;
  bool hadData = false;
  std::unique_ptr<CEngResourceManager> mainResources;
  CMultiElement* strip = nullptr;
  CProfile* profile = nullptr;
  // The demo's location and the kept records, both past the games made from
  // their descriptions.
  TLocation location;
  std::deque<TGame> records;
  std::vector<std::unique_ptr<CFindObject>> games;
};

}  // namespace findtest
