// The object-action game and the pair-matching mini-game on hand-made scenes:
// when each counts as solved, what a modal dialog, a sprite swap and a done
// game change, the mini-window buttons, presses and pairs, and the record.
#include <gtest/gtest.h>

#include <memory>

#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/xdialog.h"
#include "platform/os/os_host.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "schema/scene_document.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/find_pair_game.h"
#include "world/object_action_game.h"
#include "world/world_context.h"
#include "world/world_install.h"

namespace {

using plat::OsEventType;

// A scene object that is swapping its picture.
class SwappingObject : public CSpriteWorldObject {
 public:
  bool IsSwapping() const override { return true; }
};

// Records whether it was drawn with the controller's fade alpha.
class FadeProbe : public CSpriteWorldObject {
 public:
  void Render() override { drawnWithFade.push_back(UseWindowFadeAlpha); }
  std::vector<bool> drawnWithFade;
};

class CountingActionGame : public CObjectActionGame {
 public:
  void RaiseMiniFlag() override { ++raised; }
  int raised = 0;
};

class ScenePlay : public test::FakePlayServices {
 public:
  int GetGameState(int gameNumber) override { return gameNumber == doneGame ? 1 : 0; }
  int doneGame = -1;
};

class SceneGames : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    InstallWorldRegistry();
  }
  void TearDown() override {
    if (eng) {
      GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    }
    gWorldObjectRegistry.DeleteAllObjects();
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }

  // A description of n states.
  THidingObjectDesc* Desc(int states, bool decor = false) {
    auto& made = descs.emplace_back(std::make_unique<THidingObjectDesc>());
    made->states.resize(states);
    made->decor = decor;
    made->name = "d" + std::to_string(descs.size());
    return made.get();
  }
  SceneField* Field(CBaseGame* owner) { return gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 1024, 768), owner, nullptr); }
  template <class T = CSpriteWorldObject>
  T* Put(SceneField* field, THidingObjectDesc* description, int stateIndex = 0) {
    auto* object = new T;
    object->desc = description;
    object->stateIndex = stateIndex;
    WorldRegistryTestAccess::Place(object, field);
    return object;
  }
  // The play page with the mini window's close and skip buttons.
  void MiniWindowButtons() {
    auto page = std::make_unique<CInterface>();
    for (const char* name : {"CloseMiniWindowBtn", "SkipMiniWindowBtn"}) {
      auto button = std::make_unique<CBaseGui>();
      button->SetName(name);
      buttons.push_back(page->AddControl(std::move(button)));
    }
    buttons[0]->SetVisible(false);
    buttons[0]->SetEnabled(false);
    GetGuiManager().InstallPage(2, std::move(page));
  }

  ScenePlay play;
  test::FakeDialogServices dialogs;
  std::vector<std::unique_ptr<THidingObjectDesc>> descs;
  std::vector<CBaseGui*> buttons;
  TGame gameDesc;
};

// ---- The object-action game ----

TEST_F(SceneGames, ObjectsCountAsFinalFromTheirLastStateOn) {
  CountingActionGame game;
  CountingActionGame other;
  // Before the first update, and with no scene at all, it is solved.
  EXPECT_TRUE(game.IsSolved());
  EXPECT_TRUE(game.AllObjectsInFinalState());

  const struct {
    const char* what;
    int states;  // -1: no description
    int index;
    bool final;
  } cases[] = {
      {"in the last state", 3, 2, true},
      {"one state short", 3, 1, false},
      {"past the last state", 3, 5, true},
      {"a description without states", 0, 0, true},
      {"no description", -1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gWorldObjectRegistry.DeleteAllObjects();
    SceneField* mine = Field(&game);
    Put(mine, Desc(3), 2);  // a finished neighbour
    Put(mine, c.states < 0 ? nullptr : Desc(c.states), c.index);
    // Another game's unfinished object never counts.
    Put(Field(&other), Desc(4), 0);
    EXPECT_EQ(game.AllObjectsInFinalState(), c.final);
    game.goalReached = 1;
    EXPECT_EQ(game.IsGoalReached(), c.final);
  }
}

TEST_F(SceneGames, AnUpdateSolvesTheGameAndKeepsTheMiniWindowButtons) {
  if (!eng) GTEST_SKIP();
  MiniWindowButtons();
  CountingActionGame game;
  SceneField* field = Field(&game);
  CWorldObject* dial = Put(field, Desc(3), 1);

  game.Update(0.01f);
  EXPECT_FALSE(game.IsSolved());  // no find list: the search is not over
  EXPECT_TRUE(buttons[0]->IsVisible() && buttons[0]->IsEnabled());
  EXPECT_FALSE(buttons[1]->IsVisible() || buttons[1]->IsEnabled());
  CBaseListBox emptyList;  // nothing left to find
  game.listWidget = &emptyList;
  game.Update(0.01f);
  EXPECT_FALSE(game.IsSolved());  // the dial is one state short
  EXPECT_EQ(game.raised, 0);
  dial->stateIndex = 2;
  game.Update(0.01f);
  EXPECT_TRUE(game.IsSolved());
  EXPECT_EQ(game.raised, 1);
  // It never latches.
  dial->stateIndex = 0;
  game.Update(0.01f);
  EXPECT_FALSE(game.IsSolved());

  // Under a modal dialog nothing moves: not the flag, not the buttons.
  dial->stateIndex = 2;
  buttons[0]->SetVisible(false);
  buttons[1]->SetVisible(true);
  CXDialog dialog;
  ModalDialogList.push_back(&dialog);
  game.Update(0.01f);
  EXPECT_FALSE(game.IsSolved());
  EXPECT_FALSE(buttons[0]->IsVisible());
  EXPECT_TRUE(buttons[1]->IsVisible());
  ModalDialogList.clear();
  game.Update(0.01f);
  EXPECT_TRUE(game.IsSolved());
  EXPECT_TRUE(buttons[0]->IsVisible());
  EXPECT_FALSE(buttons[1]->IsVisible());
}

TEST_F(SceneGames, ASpriteSwapHoldsTheGameBackUnderMostMiniWindowGames) {
  CountingActionGame game;
  Put(Field(&game), Desc(2), 1);
  Put<SwappingObject>(Field(nullptr), Desc(2), 0);  // anywhere in the scene
  TGame shownDesc;
  test::RecordingGame shown;
  const struct {
    const char* what;
    bool window;
    int type;  // -1: the window's game has no description
    bool solved;
  } cases[] = {
      {"type 24", true, 24, false}, {"type 19", true, 19, true}, {"type 28", true, 28, true},
      {"no description", true, -1, false}, {"no mini-window game", false, 0, true},
  };
  CBaseListBox emptyList;  // nothing left to find
  game.listWidget = &emptyList;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shownDesc.game_type = c.type;
    shown.desc = c.type < 0 ? nullptr : &shownDesc;
    MiniWindowGame = c.window ? &shown : nullptr;
    game.Update(0.01f);
    EXPECT_EQ(game.IsSolved(), c.solved);
    EXPECT_EQ(game.solved != 0, c.solved);
  }
  MiniWindowGame = nullptr;
}

TEST_F(SceneGames, ADoneGameDrawsNoObjectsAndTheFadeFlagFallsBack) {
  if (!eng) GTEST_SKIP();
  CountingActionGame game;
  gameDesc.n = 3;
  game.SetDesc(&gameDesc);
  FadeProbe* probe = Put<FadeProbe>(Field(&game), Desc(1));
  DrawFrame([&] { game.Render(); });
  EXPECT_EQ(probe->drawnWithFade, std::vector<bool>{true});
  EXPECT_FALSE(UseWindowFadeAlpha);
  play.doneGame = 3;
  DrawFrame([&] { game.Render(); });
  EXPECT_EQ(probe->drawnWithFade.size(), 1u);
  EXPECT_FALSE(UseWindowFadeAlpha);
  EXPECT_TRUE(game.Init());
}

// ---- The pair-matching mini-game ----

class PairGame : public SceneGames {
 protected:
  // A card hit inside 100 x 100 at (x, y).
  CWorldObject* Card(SceneField* field, int secret, float x, float y, bool decor = false) {
    auto* card = new test::RecordingObject(&log, "card" + std::to_string(secret));
    card->desc = Desc(1, decor);
    card->hideMutexSecret = secret;
    card->hit = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 100, static_cast<int>(y) + 100};
    WorldRegistryTestAccess::Place(card, field);
    return card;
  }
  // A frame with the button held (or not) over (x, y).
  void FrameAt(float x, float y, bool down) {
    fake.os.QueueMouse(OsEventType::MouseMove, static_cast<int>(x), static_cast<int>(y));
    // The engine reads a held button from the platform's key state.
    if (down != held) {
      if (down)
        fake.os.heldKeys.insert(1);
      else
        fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(down ? OsEventType::ButtonDown : OsEventType::ButtonUp, static_cast<int>(x),
                         static_cast<int>(y), 1);
    }
    held = down;
    Frame(10, [&] { game.Update(0.01f); });
  }
  void Press(float x, float y) {
    FrameAt(x, y, true);
    FrameAt(x, y, false);
  }

  std::vector<std::string> log;
  bool held = false;
  CFindPairMiniGame game;
};

TEST_F(PairGame, PressesPairCardsWithEqualSecrets) {
  if (!eng) GTEST_SKIP();
  SceneField* field = Field(&game);
  CWorldObject* first = Card(field, 1, 100, 100);
  CWorldObject* unequal = Card(field, 2, 300, 100);
  CWorldObject* equal = Card(field, 1, 500, 100);
  Card(field, 7, 700, 100, true);  // scenery
  // Pairs score only while the current game has time left.
  game.timeLimit = 60;
  CurrentGame = &game;
  EXPECT_EQ(game.CountUnmatched(), 3);

  Press(150, 150);
  EXPECT_EQ(game.selectedObject, first);
  EXPECT_EQ(first->showSilhouette, 1);
  Press(20, 600);  // empty space
  EXPECT_EQ(game.selectedObject, nullptr);
  Press(150, 150);
  Press(750, 150);  // the scenery counts as empty space
  EXPECT_EQ(game.selectedObject, nullptr);

  Press(150, 150);
  Press(150, 150);  // the chosen card again changes nothing
  EXPECT_EQ(game.selectedObject, first);
  Press(350, 150);  // a card of another pair only clears the choice
  EXPECT_EQ(game.selectedObject, nullptr);
  EXPECT_TRUE(gWorldObjectRegistry.IsObjectPlaced(unequal));
  EXPECT_EQ(game.gameScore, 0);

  Press(150, 150);
  Press(550, 150);
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(first));
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(equal));
  EXPECT_EQ(game.gameScore, 50);
  EXPECT_EQ(LevelScore, 50);
  EXPECT_EQ(game.CountUnmatched(), 1);
  EXPECT_FALSE(game.IsSolved());
}

TEST_F(PairGame, AHeldButtonIsOnePress) {
  if (!eng) GTEST_SKIP();
  SceneField* field = Field(&game);
  CWorldObject* first = Card(field, 1, 100, 100);
  Card(field, 1, 300, 100);
  FrameAt(150, 150, true);
  EXPECT_EQ(game.selectedObject, first);
  // Dragged onto the partner with the button still down: no second press.
  for (int frame = 0; frame < 3; ++frame) FrameAt(350, 150, true);
  EXPECT_EQ(game.selectedObject, first);
  EXPECT_EQ(game.gameScore, 0);
  FrameAt(350, 150, false);
  FrameAt(350, 150, true);
  EXPECT_EQ(game.gameScore, 50);
}

TEST_F(PairGame, EveryFieldsUndecoratedCardsMustGo) {
  if (!eng) GTEST_SKIP();
  test::RecordingGame other;
  SceneField* field = Field(&game);
  Card(field, 1, 100, 100);
  Card(field, 1, 300, 100);
  CWorldObject* elsewhere = Card(Field(&other), 5, 100, 400);
  Press(150, 150);
  Press(350, 150);
  EXPECT_FALSE(game.IsSolved());  // another game's card is left
  EXPECT_FALSE(game.IsGoalReached());
  gWorldObjectRegistry.RemoveObject(elsewhere, false);
  FrameAt(20, 700, false);
  EXPECT_TRUE(game.IsSolved());
  EXPECT_TRUE(game.IsGoalReached());
  EXPECT_TRUE(game.IsMiniGame());
}

TEST_F(PairGame, TheRecordKeepsTheSceneOnlyInItsCopy) {
  const char* scene =
      "<Scene><fields size=\"1\"><field><index>0</index><rect><left>0</left><top>0</top><right>64</right>"
      "<bottom>64</bottom></rect><objects size=\"0\"/></field></fields></Scene>";
  TLocationProgress record;
  record.sceneState = "not a scene";
  record.sceneStateCopy = scene;
  ASSERT_TRUE(game.LoadFromRecord(&record, true));
  ASSERT_EQ(gWorldObjectRegistry.Fields().size(), 1u);
  EXPECT_EQ(gWorldObjectRegistry.Fields().begin()->second.owner, &game);
  TLocationProgress saved;
  saved.sceneState = "old";
  EXPECT_TRUE(game.SaveToRecord(&saved));
  EXPECT_TRUE(saved.sceneState.empty());
  EXPECT_NE(saved.sceneStateCopy.find("<Scene"), std::string::npos);
  EXPECT_FALSE(game.SaveToRecord(nullptr));
  EXPECT_FALSE(game.LoadFromRecord(nullptr, false));
}

}  // namespace
