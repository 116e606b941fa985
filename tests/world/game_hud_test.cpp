// The game-mode base on an engine: whether a point is on the head-up
// display (the seven tests in order, controls tested where they are drawn)
// or on the game (the HUD, the mask, the strict picture box, the frame), the
// translate arrow, and the extra pictures scaled about the screen centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/gfx/sprite.h"
#include "gui/background.h"
#include "gui/xdialog.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "tests/support/fake_services.h"
#include "tests/support/fake_world.h"
#include "tests/support/gui_fixture.h"
#include "world/base_game.h"

namespace {

class HudPlay : public test::FakePlayServices {
 public:
  CBaseGui* GetGlobalHintButton() override { return hintButton; }
  CBaseGui* hintButton = nullptr;
};

class GameHud : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetPlayServices(&play);
  }
  void TearDown() override {
    sprites.clear();
    for (TextureHandle tex : textures) eng->Texture_Free(tex);
    GuiTest::TearDown();
  }

  // A w x h picture, opaque but for the pixels the test names.
  CEngSprite* Picture(int w, int h, const std::vector<std::pair<int, int>>& clear = {}) {
    TextureHandle tex = eng->Texture_Create(w, h, 0);
    textures.push_back(tex);
    if (uint32* p = eng->Texture_Lock(tex, false, 0, 0, 0, 0)) {
      for (int i = 0; i < w * h; ++i) p[i] = 0xFF808080u;
      for (const auto& [x, y] : clear) p[y * w + x] = 0;
      eng->Texture_Unlock(tex);
    }
    sprites.push_back(std::make_unique<CEngSprite>(tex, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)));
    return sprites.back().get();
  }
  // The pointer moved there by the system, seen by one frame.
  void MouseAt(int x, int y) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    Frame(10, [] {});
  }
  bool OverGameAt(int x, int y) {
    MouseAt(x, y);
    return game.IsMouseOverGameArea();
  }

  HudPlay play;
  CBaseGame game;
  std::vector<TextureHandle> textures;
  std::vector<std::unique_ptr<CEngSprite>> sprites;
};

TEST_F(GameHud, TheGameAreaIsAStrictBoxUnlessAMaskOrTheFrameDecides) {
  game.picturePos = engVector(200.0f, 100.0f);
  game.backgroundSprite = Picture(100, 50);
  const struct {
    int x, y;
    bool over;
  } box[] = {{200, 120, false}, {201, 120, true}, {299, 149, true}, {300, 120, false}, {250, 100, false}};
  for (const auto& p : box) EXPECT_EQ(OverGameAt(p.x, p.y), p.over) << p.x << ", " << p.y;

  // Outside the picture's box the frame answers; without a frame, nothing.
  game.frameSprite = Picture(300, 200);
  EXPECT_TRUE(OverGameAt(350, 200));
  EXPECT_FALSE(OverGameAt(200, 200));  // the frame's box is strict too

  // A transparent mask pixel under the mouse says no at once, frame or not.
  game.backgroundMask = Picture(100, 50, {{10, 10}});
  EXPECT_FALSE(OverGameAt(210, 110));
  EXPECT_TRUE(OverGameAt(211, 110));
  game.backgroundSprite = nullptr;  // the frame with the same mask
  EXPECT_FALSE(OverGameAt(210, 110));
  game.frameSprite = nullptr;
  EXPECT_FALSE(OverGameAt(211, 110));
}

TEST_F(GameHud, TheHudTakesThePointInItsOrder) {
  CInterface* page = Page(2);
  auto* menu = Add<CBackGround>(page, "right_menu", 800, 0, 200, 600, GUI_TYPE_BACKGROUND);
  CInterface* children = Children(menu, page, 0, 0);
  auto* buttonMenu = Add(children, "ButtonMenu", 10, 10, 40, 40, GUI_TYPE_BUTTON);
  auto* player = Add(children, "ButtonPlayer1", 10, 60, 40, 40, GUI_TYPE_BUTTON);
  auto* notepad = Add(children, "NotepadBtn", 10, 110, 40, 40, GUI_TYPE_BUTTON);
  auto* dialog = Add<CXDialog>(page, "some_dialog", 300, 200, 200, 100, GUI_TYPE_DIALOG);
  Add(page, "plate", 320, 210, 20, 20, GUI_TYPE_TEXT);
  auto* hint = Add(page, "hint_holder", 100, 500, 40, 40, GUI_TYPE_BUTTON);
  hint->SetVisible(false);  // the controller's button, not the page's own hit
  play.hintButton = hint;
  ASSERT_TRUE(game.Init());
  ASSERT_EQ(game.rightMenu, menu);

  buttonMenu->SetVisible(false);
  player->SetVisible(false);
  notepad->SetVisible(false);
  struct Probe {
    const char* what;
    float x, y;
    bool over;
  };
  const Probe hidden[] = {
      {"a hidden ButtonMenu still takes the point", 820, 20, true},
      {"a hidden player button does not", 820, 70, false},
      {"a hidden notepad button does not", 820, 120, false},
      {"on the open dialog alone", 450, 250, true},
      {"on the dialog and another control", 325, 215, false},
      {"the game", 100, 100, false},
  };
  for (const Probe& p : hidden) EXPECT_EQ(game.IsPointOverHud(p.x, p.y), p.over) << p.what;

  player->SetVisible(true);
  notepad->SetVisible(true);
  hint->SetVisible(true);
  dialog->SetVisible(false);
  const Probe shown[] = {
      {"a visible player button", 820, 70, true},
      {"a visible notepad button", 820, 120, true},
      {"the controller's hint button", 110, 510, true},
      {"a hidden dialog is no HUD", 450, 250, false},
  };
  for (const Probe& p : shown) EXPECT_EQ(game.IsPointOverHud(p.x, p.y), p.over) << p.what;
  // The controls are back where their interface keeps them.
  EXPECT_EQ(player->x, 10.0f);
  EXPECT_EQ(player->y, 60.0f);

  // The HUD counts as the game area too, whatever the pictures say.
  MouseAt(110, 510);
  EXPECT_TRUE(game.IsMouseOverGameArea());
  EXPECT_TRUE(game.IsMouseOverHud());
}

TEST_F(GameHud, ShowingTheArrowHidesThePointerForTheFrame) {
  MouseAt(300, 200);
  CursorShown = true;
  game.SetTranslateArrow(true);
  EXPECT_EQ(game.arrowAlpha, 0.0f);
  EXPECT_EQ(game.arrowPos, engVector(300, 200));
  EXPECT_TRUE(CursorShown);
  MouseAt(310, 220);
  game.SetTranslateArrow(false);
  EXPECT_EQ(game.arrowAlpha, 255.0f);
  EXPECT_FLOAT_EQ(game.arrowAngle, 3.1415927f);
  EXPECT_EQ(game.arrowPos, engVector(310, 220));
  EXPECT_FALSE(CursorShown);
}

TEST_F(GameHud, ExtraPicturesScaleAboutTheScreenCentreTheBackgroundAboutItsHotSpot) {
  test::FakeProfileService profile;  // a wide screen: 1280 x 800
  profile.options.wideScreen = 1;
  game.backgroundSprite = Picture(40, 30);
  game.extraPictures = {Picture(10, 10)};
  game.picturePos = engVector(100.0f, 50.0f);
  game.SetAlpha(128.0f);
  // The corners and colour of each quad drawn.
  struct Quad {
    float left, top, right, bottom;
    uint32_t colour;
    bool operator==(const Quad&) const = default;
  };
  const auto drawn = [&] {
    std::vector<Quad> quads;
    for (const auto& draw : DrawFrame([&] { game.Render(); }))
      for (size_t i = 0; i + 4 <= draw.vertices.size(); i += 4) {
        Quad q{1e9f, 1e9f, -1e9f, -1e9f, draw.vertices[i].color};
        for (size_t k = i; k < i + 4; ++k) {
          q.left = std::min(q.left, draw.vertices[k].x);
          q.top = std::min(q.top, draw.vertices[k].y);
          q.right = std::max(q.right, draw.vertices[k].x);
          q.bottom = std::max(q.bottom, draw.vertices[k].y);
        }
        quads.push_back(q);
      }
    return quads;
  };
  EXPECT_EQ(drawn(), (std::vector<Quad>{{100, 50, 140, 80, 0xFFFFFFFFu}, {100, 50, 110, 60, 0x80FFFFFFu}}));
  game.zoom = 2.0f;
  // 100 x 2 - (2 x 640 - 640) and 50 x 2 - (2 x 400 - 400).
  EXPECT_EQ(drawn(), (std::vector<Quad>{{100, 50, 180, 110, 0xFFFFFFFFu}, {-440, -300, -420, -280, 0x80FFFFFFu}}));
  EXPECT_EQ(game.picturePos, engVector(100.0f, 50.0f));
}

}  // namespace
