// The hidden-object game's frame on the demo's room, driven by mouse events:
// the room played to its end, a held press acting once, the false-click
// block, presses by action kind, combining items in the strip, the queued
// changes of other games and the carried item's use count.
#include <gtest/gtest.h>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "media/particle_effects.h"
#include "tests/world/demo_find_fixture.h"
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

class SceneFrame : public DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    SetPlayServices(&framePlay);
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
  static void Count(void*, void* owner) { ++*static_cast<int*>(owner); }

  FramePlay framePlay;
  CFindObject* current = nullptr;
};

TEST_F(SceneFrame, TheDemoRoomPlaysThroughToItsWin) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = StartDemo();
  ASSERT_NE(game, nullptr) << Log();
  int finished = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject, &finished, &SceneFrame::Count,
                             false);
  auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 4);
  Idle(2);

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
  EXPECT_EQ(framePlay.scores.size(), 3u);
  EXPECT_EQ(game->falseClickCount, 0);

  // The key flies into the inventory.
  CWorldObject* key = game->FindObjectByName("key");
  ASSERT_NE(key, nullptr);
  Click(PointOn(key));
  EXPECT_FALSE(Placed(key));
  ASSERT_NE(Item("key"), nullptr);
  Idle(120);
  ASSERT_EQ(strip->IndexOfItem("key"), 0) << "the key landed in its cell";
  EXPECT_EQ(game->falseClickCount, 0) << "the pick-up is no false click";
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

  Step(at, true);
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

}  // namespace
