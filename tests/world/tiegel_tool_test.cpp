// The crucible on the demo's play page: made only with its button and its
// description, picked up only at full alpha, dropped on the objects of the
// given game that take it, flying back after a miss.
#include <gtest/gtest.h>

#include "engine/helpers/screen_transform.h"
#include "tests/world/demo_find_fixture.h"
#include "world/sprite_cache.h"
#include "world/tiegel_tool.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;

// Takes the one TiegelTool through its states: BeginDrag leads from 0 to 1, DropOnObject from 1 to
// 0 on a hit or to 2 on a miss, and Update from 2 back to 0 when the flight ends. Alpha links the
// steps, as a hit sets it to 0 and Update raises it until a new drag is possible. The tests often
// write state, dragPos and alpha directly, to begin at the step they are about. The tool is
// destroyed before the demo page is torn down.
class Crucible : public DemoFind {
 protected:
  void TearDown() override {
    TiegelTool::Destroy();
    DemoFind::TearDown();
  }
  // The drag picture's place over the object, in screen terms.
  static engVector ScreenPlaceOf(CWorldObject* object) {
    engVector out;
    GetScreenTransform().ToScreen(&out, object->GetPosition());
    return out;
  }
  // The pixel test reads the textures' masks, made when a texture is first
  // used: drawing would do it, a lock does it here.
  void Touch(CEngSprite* sprite) {
    // A failed ASSERT leaves only this helper; the test is marked failed but its body runs on.
    ASSERT_NE(sprite, nullptr);
    if (eng->Texture_Lock(sprite->quad.tex, true, 0, 0, 0, 0)) eng->Texture_Unlock(sprite->quad.tex);
  }
  // Changes the registry's own description, so the tests call it before they make the game. sleep
  // is the rest the crucible takes after a drop on the candle.
  THidingObjectDesc* CandleTakesTheCrucible(float sleep) {
    THidingObjectDesc* candle = gWorldObjectRegistry.FindDescByName("candle");
    if (!candle) return nullptr;
    candle->states[0].iterate_tiegel = true;
    candle->sleep_tiegel = sleep;
    return candle;
  }
};

TEST_F(Crucible, TheDemoRoomHoldsTheCrucibleAndTheCandleItLights) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* crucible = game->FindObjectByName("crucible");
  ASSERT_NE(crucible, nullptr) << Log();
  ASSERT_EQ(crucible->desc->states.size(), 2u);
  EXPECT_EQ(crucible->desc->states[0].mode, "CreateTiegel");
  EXPECT_EQ(crucible->desc->states[1].sprite, "spt_f-empty");
  const THidingObjectDesc* candle = gWorldObjectRegistry.FindDescByName("candle");
  ASSERT_NE(candle, nullptr);
  ASSERT_EQ(candle->states.size(), 2u);
  // Only the first state takes the crucible, so a candle that has moved on to the second does not
  // take it again.
  EXPECT_TRUE(candle->states[0].iterate_tiegel);
  EXPECT_FALSE(candle->states[1].iterate_tiegel);
  EXPECT_FLOAT_EQ(candle->sleep_tiegel, 2.0f);
  EXPECT_EQ(Log().find("crucible.xml"), std::string::npos) << Log();
}

TEST_F(Crucible, ItIsMadeOnlyFromAReadableDescription) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* what;
    const char* text;
    bool made;
  } cases[] = {{"the demo's description", nullptr, true},
               {"another root", "<Crucible><sprite_drag>spt_tiegel_drag</sprite_drag></Crucible>", false},
               {"no document", "<Tiegel", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A tool left from the case before would make the pointer check pass even where nothing was
    // made.
    TiegelTool::Destroy();
    // A null text serves nothing, which leaves the demo's own description in place.
    if (c.text) Serve("Data/Scripts/Game/Tiegel.xml", c.text);
    EXPECT_EQ(TiegelTool::Create(), c.made) << Log();
    EXPECT_EQ(GetTiegelTool() != nullptr, c.made);
  }
}

TEST_F(Crucible, APickUpNeedsFullAlpha) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(TiegelTool::Create()) << Log();
  TiegelTool* tool = GetTiegelTool();
  ASSERT_NE(tool->dragSprite, nullptr);
  EXPECT_NE(tool->GetButtonCenter().x, 0.0f);
  // One below the full 255 is already too little: the drag does not start and the state stays 0.
  tool->alpha = 254.0f;
  tool->BeginDrag();
  EXPECT_EQ(tool->state, 0);
  tool->alpha = 255.0f;
  tool->BeginDrag();
  EXPECT_EQ(tool->state, 1);
}

TEST_F(Crucible, ADropOnTheCandleRestsItThenItFadesIn) {
  if (!eng) GTEST_SKIP();
  ASSERT_NE(CandleTakesTheCrucible(0.0f), nullptr);
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(TiegelTool::Create()) << Log();
  TiegelTool* tool = GetTiegelTool();
  ASSERT_NE(tool, nullptr);
  CWorldObject* candle = game->FindObjectByName("candle");
  ASSERT_NE(candle, nullptr);
  // The drop is tested on pixels, so the candle's picture must be loaded before its texture can be
  // touched.
  LoadDescriptionSprites(candle->desc);
  Touch(candle->GetHitSprite());
  Touch(tool->dragSprite);

  // Another game's fields are never tried.
  CFindObject* other = NewGame();
  tool->state = 1;
  // The place is right on the candle, so the miss can only come from the game passed in.
  tool->dragPos = ScreenPlaceOf(candle);
  CWorldObject* hit = nullptr;
  EXPECT_FALSE(tool->DropOnObject(&hit, other));
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(tool->state, 2);

  // The miss left the tool flying in state 2; it has to be held again before the next drop.
  tool->state = 1;
  tool->dragPos = ScreenPlaceOf(candle);
  ASSERT_TRUE(tool->DropOnObject(&hit, game));
  EXPECT_EQ(hit, candle);
  EXPECT_EQ(tool->state, 0);
  EXPECT_EQ(tool->alpha, 0.0f);
  // With no rest the pictures come back within a second.
  Frame(100, [&] { tool->Update(0.1f); });
  // One step of 0.1 s lies within the fade; ten more make 1.1 s, past its end.
  EXPECT_GT(tool->alpha, 0.0f);
  EXPECT_LT(tool->alpha, 255.0f);
  for (int i = 0; i < 10; ++i) Frame(100, [&] { tool->Update(0.1f); });
  EXPECT_EQ(tool->alpha, 255.0f);
}

TEST_F(Crucible, AMissFliesBackToTheButton) {
  if (!eng) GTEST_SKIP();
  ASSERT_NE(CandleTakesTheCrucible(2.0f), nullptr);
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(TiegelTool::Create()) << Log();
  TiegelTool* tool = GetTiegelTool();
  tool->restTime = -1.0f;
  tool->state = 1;
  // Far from the objects of the room, so the drop finds nothing to take it.
  tool->dragPos = {-2000.0f, -2000.0f};
  CWorldObject* hit = nullptr;
  EXPECT_FALSE(tool->DropOnObject(&hit, game));
  EXPECT_EQ(tool->state, 2);
  // At most 400 steps of 0.05 s, 20 s in all, so a flight that never arrives fails the test
  // instead of hanging it.
  for (int i = 0; i < 400 && tool->state == 2; ++i) Frame(50, [&] { tool->Update(0.05f); });
  EXPECT_EQ(tool->state, 0);
  // The flight ends at the button's place shifted by backOffset, not at buttonPos itself.
  EXPECT_FLOAT_EQ(tool->dragPos.x, tool->buttonPos.x + tool->backOffset.x);
  EXPECT_FLOAT_EQ(tool->dragPos.y, tool->buttonPos.y + tool->backOffset.y);
  // Unlike a hit, a miss costs no alpha and no rest, even though the candle's is set to 2.
  EXPECT_EQ(tool->alpha, 255.0f) << "usable again at once";
}

}  // namespace
