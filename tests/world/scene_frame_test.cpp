// The hidden-object game's frame on the demo's room, driven by mouse events:
// the room played to its end, a held press acting once, the false-click
// block, presses by action kind, combining items in the strip, the queued
// changes of other games and the carried item's use count.
#include <gtest/gtest.h>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/button.h"
#include "media/particle_effects.h"
#include "tests/world/demo_find_fixture.h"
#include "world/item_flights.h"
#include "world/sprite_cache.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;
using plat::OsEventType;

// The controller's side the frame asks for: a level runs, and the zoom,
// mini-window and next-location requests are recorded.
class FramePlay : public findtest::FindPlay {
 public:
  bool HasCurrentLevel() override { return level; }
  void OpenMiniGameWindow(int game, const TSubGameDesc*, bool) override { miniWindows.push_back(game); }
  void SetZoomParameters(const TZoomRequest& request) override { zooms.push_back(request); }
  void RequestNextLocation() override { ++nextLocation; }
  bool level = true;
  std::vector<int> miniWindows;
  std::vector<TZoomRequest> zooms;
  int nextLocation = 0;
};

// The dialogs' side: extras unlocked and object hints shown are recorded.
class FrameDialogs : public test::FakeDialogServices {
 public:
  void UnlockExtrasItem(int group, int number) override { unlocked.emplace_back(group, number); }
  bool ShowObjectHint(const std::string& name) override {
    hints.push_back(name);
    return true;
  }
  std::vector<std::pair<int, int>> unlocked;
  std::vector<std::string> hints;
};

class SceneFrame : public DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    SetPlayServices(&framePlay);
    SetDialogServices(&frameDialogs);
    // The room is 1024 by 768, the test window smaller: it grows to the
    // room's size so that the pointer reaches every object.
    if (eng) {
      eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
      eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
    }
  }
  void TearDown() override {
    gEventDispatcher.RemoveOwner(this);
    DemoFind::TearDown();
  }

  CFindObject* StartDemo() {
    CFindObject* game = MakeDemoGame();
    if (!game) return nullptr;
    for (THidingObjectDesc* desc : gWorldObjectRegistry.AllDescriptions()) LoadDescriptionSprites(desc);
    current = game;
    CurrentGame = game;
    return game;
  }

  // One 20 ms frame with the mouse at the point and the button as given:
  // the strip, the game, its flights and the registry move on.
  void Step(const engVector& at, bool down) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const bool wasDown = fake.os.heldKeys.count(1) != 0;
    // A button event does not move the pointer: it moves first.
    fake.os.QueueMouse(OsEventType::MouseMove, x, y);
    if (down && !wasDown) {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(OsEventType::ButtonDown, x, y, 1);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(OsEventType::ButtonUp, x, y, 1);
    }
    Advance();
  }
  // A press and release both within one frame, as a quick tap gives them.
  void Tap(const engVector& at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    fake.os.QueueMouse(OsEventType::MouseMove, x, y);
    fake.os.QueueMouse(OsEventType::ButtonDown, x, y, 1);
    fake.os.QueueMouse(OsEventType::ButtonUp, x, y, 1);
    Advance();
  }
  void Advance() {
    Frame(20, [&] {
      GetGuiManager().CaptureInput();
      strip->Update(0.02f);
      strip->Animate(0.02f);
      if (current) {
        current->Update(0.02f);
        current->UpdateFlights(0.02f);
      }
      gWorldObjectRegistry.UpdateObjects(0.02f);
    });
  }
  void Click(const engVector& at) {
    Step(at, true);
    Step(at, false);
  }
  void Idle(int frames, const engVector& at = engVector(5, 5)) {
    for (int i = 0; i < frames; ++i) Step(at, false);
  }

  // A point of the object that the game's hit test gives back.
  engVector PointOn(CWorldObject* object) {
    CEngSprite* sprite = object ? object->GetHitSprite() : nullptr;
    if (!sprite) return engVector(-1, -1);
    const engVector corner = object->GetPosition() - engVector(sprite->hotX, sprite->hotY);
    for (float fy = 0.5f; fy < 1.0f; fy += 0.1f)
      for (float fx = 0.5f; fx < 1.0f; fx += 0.1f) {
        for (float sx : {1.0f, -1.0f})
          for (float sy : {1.0f, -1.0f}) {
            const engVector p(corner.x + sprite->width * (0.5f + sx * (fx - 0.5f)),
                              corner.y + sprite->height * (0.5f + sy * (fy - 0.5f)));
            if (current->FindObjectAtEx(p.x, p.y, current, 0) == object) return p;
          }
      }
    return engVector(-1, -1);
  }
  // An opaque point of the item's icon in its cell.
  engVector CellPoint(const std::string& name) {
    const int index = strip->IndexOfItem(name);
    if (index < 0 || strip->Cells()[static_cast<size_t>(index)].parts.empty()) return engVector(-1, -1);
    CEngSprite* icon = strip->Cells()[static_cast<size_t>(index)].parts.front().icon;
    if (!icon) return engVector(-1, -1);
    const engVector corner = strip->GetCellPosition(index, true) - engVector(icon->hotX, icon->hotY);
    for (float y = icon->height / 2.0f; y < icon->height; y += 2.0f)
      for (float x = icon->width / 2.0f; x < icon->width; x += 2.0f) {
        const engVector local(x, y);
        if (SpritePixelHit(icon, &local, 1.0f, 0.0f, false)) return corner + local;
      }
    return engVector(-1, -1);
  }
  bool Placed(CWorldObject* object) { return gWorldObjectRegistry.IsObjectPlaced(object); }
  // Counts the level-finished events into the fixture; the tear-down's
  // removal of the fixture's registrations takes it off the dispatcher.
  void CountFinishedLevels() {
    gEventDispatcher.Subscribe(
        EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject, this,
        [](void*, void* owner) { ++static_cast<SceneFrame*>(owner)->finished; }, false);
  }

  // Takes the item from its cell and drops it at the point (a press and a
  // release there).
  void DropItemAt(const std::string& name, const engVector& at) {
    Click(CellPoint(name));
    Step(at, false);
    Click(at);
  }
  // The item lands in its cell.
  void Give(const std::string& name, int count = 1) {
    const engVector from(100, 100);
    for (int i = 0; i < count; ++i) AddObjectToInventory(name, current, &from, 0, false, nullptr, 0, false, true);
    Idle(120);
  }

  FramePlay framePlay;
  FrameDialogs frameDialogs;
  CFindObject* current = nullptr;
  int finished = 0;  // level-finished events since CountFinishedLevels
};

TEST_F(SceneFrame, TheDemoRoomPlaysThroughToItsWin) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CountFinishedLevels();
  auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 4);
  Idle(2);

  // The curtain drawn back first: the bell stands behind it.
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);
  Click(PointOn(curtain));
  Idle(60);
  EXPECT_EQ(curtain->stateIndex, 1) << "drawn back";
  TakeScore();

  // Apple, cup and bell are found by a click each and leave the list.
  int lines = 4;
  for (const char* name : {"apple", "cup", "bell"}) {
    SCOPED_TRACE(name);
    CWorldObject* object = game->FindObjectByName(name);
    ASSERT_NE(object, nullptr);
    const engVector at = PointOn(object);
    ASSERT_GE(at.x, 0.0f);
    Click(at);
    EXPECT_EQ(game->foundCounts[name], 1);
    Idle(60);
    EXPECT_EQ(game->remainingCount, --lines);
    EXPECT_EQ(game->FindObjectByName(name), nullptr) << "gone from the scene";
  }
  EXPECT_EQ(TakeScore(), 10 + 20 + 30) << "three finds within the combo window";
  EXPECT_EQ(game->falseClickCount, 0);

  // The painting's puzzle won: the painting, whole, gives the key, which
  // flies into the inventory.
  EXPECT_EQ(game->FindObjectByName("key"), nullptr) << "not on the floor";
  CWorldObject* painting = game->FindObjectByName("painting");
  ASSERT_NE(painting, nullptr);
  ASSERT_NE(game->desc, nullptr);
  ProfileAddIteratedObject(game->desc->n, "painting", 0);
  game->ApplyPendingObjectStates();
  EXPECT_EQ(painting->stateIndex, 1) << "whole";
  ASSERT_NE(Item("key"), nullptr);
  Idle(120);
  ASSERT_EQ(strip->IndexOfItem("key"), 0) << "the key landed in its cell";
  EXPECT_EQ(game->falseClickCount, 0);
  EXPECT_EQ(finished, 0);

  // Taken from its cell and dropped on the chest, it opens the chest, which
  // goes to the list as found.
  CWorldObject* chest = game->FindObjectByName("chest");
  ASSERT_NE(chest, nullptr);
  const engVector chestAt = PointOn(chest);
  const engVector cell = CellPoint("key");
  ASSERT_GE(cell.x, 0.0f);
  Click(cell);
  ASSERT_EQ(strip->GetDragState(), DRAG_CARRIED);
  Step(chestAt, false);
  Click(chestAt);
  EXPECT_TRUE(HeldItemType.empty());
  EXPECT_EQ(Item("key"), nullptr) << "spent on its one use";
  EXPECT_EQ(game->foundCounts["chest"], 1);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(game->falseClickCount, 0);
  EXPECT_EQ(finished, 1);

  // The win sequence (the demo gives it no time) ends the next frame.
  Idle(1);
  EXPECT_EQ(game->winState, 2);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(framePlay.won);
  Idle(5);
  EXPECT_EQ(finished, 1) << "the level ends once";
}

TEST_F(SceneFrame, AHeldPressActsOnceAndGatesStopTheFrame) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);
  // Both states answer a click, so that a second use would show.
  curtain->desc->states[1].mode = "Click";
  const engVector at = PointOn(curtain);
  ASSERT_GE(at.x, 0.0f);
  Idle(2);

  struct Gate {
    const char* name;
    bool* flag;
    bool blocks;  // the value that stops the frame
  };
  const Gate gates[] = {{"paused", &GamePaused, true}, {"zoom running", &SceneInputEnabled, false}};
  for (const Gate& gate : gates) {
    SCOPED_TRACE(gate.name);
    *gate.flag = gate.blocks;
    Click(at);
    EXPECT_EQ(curtain->stateIndex, 0);
    *gate.flag = !gate.blocks;
  }

  // The two-player hint's emitter goes with the press, not only its handle.
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  const int hint = gParticleEffectManager.Create("get_object");
  ASSERT_NE(hint, -1);
  game->hintEmitter = hint;
  Step(at, true);
  EXPECT_EQ(game->hintEmitter, -1);
  EXPECT_FALSE(gParticleEffectManager.HasEffect(hint));
  EXPECT_EQ(curtain->stateIndex, 1);
  EXPECT_EQ(TutorialClickedType, "curtain");
  TutorialClickedType.clear();
  for (int i = 0; i < 5; ++i) Step(at, true);
  EXPECT_EQ(curtain->stateIndex, 1) << "a held press acts once";
  EXPECT_TRUE(TutorialClickedType.empty());
  EXPECT_EQ(LastPressedObjectType, "curtain");
  const engVector open = PointOn(curtain);
  Step(open, false);
  Step(open, true);
  EXPECT_EQ(TutorialClickedType, "curtain") << "a new press acts again";
  EXPECT_EQ(game->falseClickCount, 0) << "a used press is no false click";
  Step(open, false);
  TutorialClickedType.clear();
  Tap(PointOn(curtain));
  EXPECT_EQ(TutorialClickedType, "curtain") << "a press released within its frame acts too";
}

TEST_F(SceneFrame, FalseClicksBlockTheSceneAndSlowTheMouseButNotOnCustom) {
  if (!eng) GTEST_SKIP();
  GetGameParams().max_false_clicks = 3;
  GetGameParams().time_blocked_false_clicks = 0.5f;
  GetGameParams().speed_cursor_coeff = 0.25f;
  const struct {
    uint32_t difficulty;
    bool blocks;
  } cases[] = {{0, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    games.clear();
    profile->options.difficulty = c.difficulty;
    CFindObject* game = StartDemo();
    ASSERT_NE(game, nullptr) << Log();
    const engVector empty(620, 120);  // bare wall
    ASSERT_EQ(game->FindObjectAtEx(empty.x, empty.y, game, 0), nullptr);
    Idle(2);
    for (int i = 0; i < 3; ++i) Click(empty);
    EXPECT_EQ(game->falseClickCount, 3);
    if (!c.blocks) {
      EXPECT_LE(game->clickBlockTime, 0.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(game->clickBlockTime, 0.5f - 0.02f);
    EXPECT_EQ(game->falseClicksSinceFind, 0);
    // Blocked: the mouse moves at a quarter of its way, and the apple
    // cannot be found.
    const engVector apple = PointOn(game->FindObjectByName("apple"));
    float mx = 0, my = 0;
    eng->Input_GetMousePos(&mx, &my);
    Step(apple, false);
    float nx = 0, ny = 0;
    eng->Input_GetMousePos(&nx, &ny);
    EXPECT_NEAR(nx - mx, (apple.x - mx) * 0.25f, 1.0f);
    Click(apple);
    EXPECT_EQ(game->foundCounts["apple"], 0);
    EXPECT_EQ(game->falseClickCount, 3) << "the block counts nothing";
    Idle(25);
    EXPECT_LE(game->clickBlockTime, 0.0f);
    Idle(20, apple);  // full speed again: the pointer reaches the apple
    Click(apple);
    EXPECT_EQ(game->foundCounts["apple"], 1);
  }
}

TEST_F(SceneFrame, APressActsByTheActionKindOfTheObjectsState) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* mode;
    const char* param;
    // What the press left: the object still placed, its state, the item in
    // the inventory, the object dragged, a false click.
    bool placed;
    int state;
    bool item;
    bool dragged;
    int falseClicks;
  };
  const Case cases[] = {
      {"ToInventory", "", false, 0, true, false, 0},
      {"Click", "", true, 1, false, false, 0},
      {"ActiveAny", "", false, 0, false, false, 0},
      {"ActiveDrag", "", true, 0, false, true, 0},
      {"ExtraContentOpenWallpaper", "7", true, 1, false, false, 0},
      {"ToBrush", "3", true, 1, false, false, 1},
      {"GroupObj", "", true, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    games.clear();
    Items().clear();
    frameDialogs.unlocked.clear();
    profile->progress.flagLists = {};
    CFindObject* game = StartDemo();
    ASSERT_NE(game, nullptr) << Log();
    CWorldObject* curtain = game->FindObjectByName("curtain");
    ASSERT_NE(curtain, nullptr);
    // The description outlives the object, which some kinds take away.
    THidingObjectDesc* description = curtain->desc;
    description->states[0].mode = c.mode;
    description->states[0].mode_param = c.param;
    const engVector at = PointOn(curtain);
    Idle(2);
    Click(at);
    Idle(30);
    EXPECT_EQ(Placed(curtain), c.placed);
    if (c.placed) {
      EXPECT_EQ(curtain->stateIndex, c.state);
    }
    EXPECT_EQ(Item("curtain") != nullptr, c.item);
    EXPECT_EQ(DraggedObject != nullptr, c.dragged);
    EXPECT_EQ(game->falseClickCount, c.falseClicks);
    DraggedObject = nullptr;
    description->states[0].mode = "Click";
    description->states[0].mode_param.clear();
  }
  // What the wallpaper and the brush record, pressed one after the other.
  games.clear();
  CFindObject* game = StartDemo();
  CWorldObject* curtain = game->FindObjectByName("curtain");
  for (const char* mode : {"ExtraContentOpenWallpaper", "ToBrush"}) {
    curtain->SetState(0);
    curtain->desc->states[0].mode = mode;
    curtain->desc->states[0].mode_param = "7";
    const engVector at = PointOn(curtain);
    Idle(2);
    Click(at);
  }
  Click(PointOn(curtain));  // state 1 names no kind: nothing more
  EXPECT_EQ(frameDialogs.unlocked, (std::vector<std::pair<int, int>>{{1, 7}}));
  EXPECT_EQ(profile->progress.flagLists.listA, std::vector<int>{7});
  curtain->desc->states[0].mode = "Click";
  curtain->desc->states[0].mode_param.clear();
}

TEST_F(SceneFrame, AConversationOrAPressedMiniWindowButtonCancelsThePress) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  // Both controls far from the apple.
  auto add = [](std::unique_ptr<CBaseGui> control, const char* name) {
    control->SetName(name);
    control->size.width = control->size.height = 1;
    GetGuiManager().RegisterNewControl(control.get());
    return GetGuiManager().GetPage(2)->AddControl(std::move(control));
  };
  // The demo's page has the conversation dialog; the test's stands in
  // without it.
  CBaseGui* talk = GetGuiManager().FindControl(2, "dialog_dialogs");
  if (!talk) talk = add(std::make_unique<CBaseGui>(), "dialog_dialogs");
  // The demo's page has the close button; the test's stands in without it.
  auto* close = dynamic_cast<CButton*>(GetGuiManager().FindControl(2, "CloseMiniWindowBtn"));
  if (!close) close = static_cast<CButton*>(add(std::make_unique<CButton>(), "CloseMiniWindowBtn"));
  talk->SetVisible(false);
  const engVector apple = PointOn(game->FindObjectByName("apple"));
  Idle(2);
  struct Case {
    const char* name;
    bool talking, closing;
  };
  for (const Case& c : {Case{"conversation", true, false}, Case{"close button held", false, true}}) {
    SCOPED_TRACE(c.name);
    talk->SetVisible(c.talking);
    close->SetState(c.closing ? 2 : 0);
    Click(apple);
    EXPECT_EQ(game->foundCounts["apple"], 0);
    EXPECT_EQ(game->falseClickCount, 0);
  }
  talk->SetVisible(false);
  close->SetState(0);
  Click(apple);
  EXPECT_EQ(game->foundCounts["apple"], 1);
}

TEST_F(SceneFrame, ItemsCombineWhenEitherNamesTheOtherAndOtherwiseStayCarried) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  IconsForAll();
  Give("apple");
  Give("cup");
  ASSERT_EQ(strip->Cells().size(), 2u);
  THidingObjectDesc* apple = gWorldObjectRegistry.FindDescByType("apple");
  THidingObjectDesc* cup = gWorldObjectRegistry.FindDescByType("cup");
  current = nullptr;  // the strip alone: the scene would take the dropped item

  // Only the target names the carried item: they combine into its result.
  cup->inventory_combi = "apple";
  cup->combi_result = "bell";
  Click(CellPoint("apple"));
  ASSERT_EQ(strip->GetDragState(), DRAG_CARRIED);
  Click(CellPoint("cup"));
  EXPECT_EQ(strip->GetExchangeNew(), "bell");
  EXPECT_TRUE(HeldItemType.empty());
  Idle(60);

  // Unrelated items, or a drop beside the cells: the item stays carried.
  cup->inventory_combi.clear();
  apple->inventory_combi.clear();
  Items().clear();
  strip->ClearItems();
  current = game;
  Give("apple");
  Give("cup");
  current = nullptr;
  for (const engVector& target : {CellPoint("cup"), engVector(500, 100)}) {
    SCOPED_TRACE(target.x);
    HeldItemType.clear();
    Click(CellPoint("apple"));
    ASSERT_EQ(strip->GetDragState(), DRAG_CARRIED);
    Click(target);
    EXPECT_EQ(HeldItemType, "apple");
    strip->EndDrag(true);
    Idle(2);
  }
}

TEST_F(SceneFrame, AnItemOfTwoUsesStaysAfterItsFirstAndARefusedItemGoesBack) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* chest = game->FindObjectByName("chest");
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(chest, nullptr);
  THidingObjectDesc* key = gWorldObjectRegistry.FindDescByType("key");
  key->inventory_use_cnt = 2;
  // The chest only wakes on a use, so it stays for the second.
  chest->desc->states[0].active_obj = true;
  curtain->desc->states[0].false_inventory_click_dialog = "hint_curtain";
  Idle(2);
  Give("key");
  ASSERT_NE(Item("key"), nullptr);

  // Dropped on the curtain, which wants nothing: refused, it goes back,
  // and the curtain does not act on the press that carries an item.
  DropItemAt("key", PointOn(curtain));
  EXPECT_EQ(frameDialogs.hints, std::vector<std::string>{"hint_curtain"});
  ASSERT_NE(Item("key"), nullptr);
  EXPECT_EQ(Item("key")->useCount, 0);
  EXPECT_TRUE(HeldItemType.empty());
  EXPECT_EQ(curtain->stateIndex, 0);
  Idle(60);
  curtain->desc->states[0].false_inventory_click_dialog.clear();

  const engVector chestAt = PointOn(chest);
  DropItemAt("key", chestAt);
  ASSERT_NE(Item("key"), nullptr) << "one use of two";
  EXPECT_EQ(Item("key")->useCount, 1);
  EXPECT_TRUE(Placed(chest));
  EXPECT_EQ(game->foundCounts["chest"], 0) << "an active_obj use wakes, it does not find";
  Idle(60);
  DropItemAt("key", chestAt);
  EXPECT_EQ(Item("key"), nullptr) << "spent on the second";
  EXPECT_EQ(game->falseClickCount, 0);
}

TEST_F(SceneFrame, QueuedChangesOfOtherGamesApplyOnce) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);
  // Five states, so that the steps show.
  while (curtain->desc->states.size() < 5) curtain->desc->states.push_back(curtain->desc->states[1]);
  Give("curtain");
  ASSERT_NE(Item("curtain"), nullptr);
  auto& progress = profile->progress;
  // Count 3, fixed step 0: two states on, then one more.
  progress.iteratedObjects[0]["curtain"] = {3, 0};
  // Items of every game climb once.
  progress.iteratedObjects[-1]["curtain"] = {1, 0};
  progress.acceptedObjects[0] = {"bell"};
  CWorldObject* bell = game->FindObjectByName("bell");
  Idle(3);
  EXPECT_EQ(curtain->stateIndex, 3);
  EXPECT_EQ(Item("curtain")->stateIndex, 1) << "once, not every frame";
  EXPECT_TRUE(progress.iteratedObjects[0].empty());
  Idle(40);
  EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(bell)) << "removed with its effect";

  // A game with return_to_game_n takes the changes queued for that number
  // when none are queued for its own.
  game->desc->return_to_game_n = 4;
  progress.iteratedObjects[4]["curtain"] = {1, 0};
  Idle(1);
  EXPECT_EQ(curtain->stateIndex, 4);
  game->desc->return_to_game_n = -1;
}

TEST_F(SceneFrame, ObjectsActingByThemselves) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);

  // WaitTime: the smaller of its time and mode_param, counted down.
  curtain->desc->states[0].mode = "WaitTime";
  curtain->desc->states[0].mode_param = "0.1";
  curtain->waitTimeLeft = 999999.0f;
  Idle(4);
  EXPECT_EQ(curtain->stateIndex, 0);
  Idle(2);
  EXPECT_EQ(curtain->stateIndex, 1);
  curtain->desc->states[0].mode = "Click";
  curtain->desc->states[0].mode_param.clear();

  // auto_play with an item: it flies from the object, never through the
  // pick-up dialog.
  GetGameParams().show_object_pickup_dialog = true;
  TStateHidingObjDesc& state = curtain->desc->states[1];
  state.auto_play = true;
  state.inventory_add_obj = "key";
  const size_t before = game->flights.size();
  game->ShowGetObjectDialog(curtain);
  ASSERT_EQ(game->flights.size(), before + 1);
  EXPECT_EQ(game->flights.back()->start.x, curtain->GetPosition().x);
  EXPECT_EQ(game->flights.back()->start.y, curtain->GetPosition().y);
  EXPECT_EQ(game->pendingPickupDesc, nullptr);
  state.auto_play = false;
  state.inventory_add_obj.clear();
}

TEST_F(SceneFrame, DoorsOpenOnlyWhenTheirSubLocationMayAndIsNotComplete) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* curtain = game->FindObjectByName("curtain");
  ASSERT_NE(curtain, nullptr);
  // The curtain, with no action of its own, is the door to sub-location 5.
  curtain->desc->states[0].mode.clear();
  TSubGameDesc door;
  door.clk_object = "curtain";
  door.sublocation = 5;
  door.state = 0;
  game->subGames.push_back(door);
  const engVector at = PointOn(curtain);
  struct Case {
    const char* name;
    bool open;      // its conditions hold
    int record;     // -1 none, else its complete flag
    int cursor;     // the door cursor shows
    bool entered;
  };
  const Case cases[] = {
      {"open", true, -1, 6, true},
      {"closed, never visited", false, -1, 0, false},
      {"closed, visited", false, 0, 6, false},
      {"complete", true, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->requestedSubLocation = -1;
    profile->progress.locations.erase(5);
    if (c.record >= 0) profile->progress.locations[5].subFlagB = static_cast<uint8_t>(c.record);
    framePlay.openConditions.clear();
    if (c.open) framePlay.openConditions.insert(5);
    Step(at, false);
    EXPECT_EQ(game->cursorIndex == 6, c.cursor == 6);
    Step(at, true);
    EXPECT_EQ(game->requestedSubLocation, c.entered ? 5 : -1);
    Step(at, false);
  }
  curtain->desc->states[0].mode = "Click";
}

}  // namespace
