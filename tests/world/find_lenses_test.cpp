// The searches that change the view around the pointer (lantern, glass,
// magnifier) and the spot-the-differences game, on the demo's page with a
// recording drawing device: what each draws where, the cursor rules, the
// pointer held in the right picture, the mirrored finds and the signs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/cursor_set.h"
#include "services/render_targets.h"
#include "services/screen_layout.h"
#include "tests/world/demo_find_fixture.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"
#include "world/sprite_cache.h"

namespace {

using findtest::DemoFind;

// One drawn quad: its corners' extent and texture coordinates, and the
// alpha of its first corner.
struct Quad {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
  uint32_t alpha;
};

// What the scene pass did: how often it ran, and whether the watched flag was up during a run.
// flagSeen stays true once set. The flag points into a game, so it must not be read after that
// game is gone.
struct PassProbe {
  int passes = 0;
  bool flagSeen = false;
  const bool* flag = nullptr;
};
PassProbe gPass;
void ProbePass() {
  ++gPass.passes;
  if (gPass.flag && *gPass.flag) gPass.flagSeen = true;
}

// A test makes one of the demo's games by number, moves the pointer with a frame of the loop, and
// calls Update and a render method by hand. Quads turns what was drawn into rectangles that QuadAt
// can look up, while gPass tells about the scene pass.
class FindLenses : public DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    if (!eng) return;
    // The fresh record drops the flag pointer of an earlier test's game before the probe is
    // installed and could follow it.
    gPass = PassProbe{};
    SetScenePassRenderer(&ProbePass);
    gCursorSet.Load(mainResources.get());
    // Cursor 0 is the normal one; starting from it makes a hidden cursor show as a change made by
    // the game.
    gCursorSet.Select(0);
  }
  void TearDown() override {
    // The order matters: the probe comes off first, then the games go while the cursors, the
    // render targets and the engine they use still exist, and the base comes last.
    SetScenePassRenderer(nullptr);
    variants.clear();
    if (eng) {
      gCursorSet.Release();
      gRenderTargetList.ReleaseAll();
    }
    DemoFind::TearDown();
  }

  // Gives null when the document, the description, the scene or Init fails; even then variants
  // owns the game until TearDown. The description is an element of location, so location must not
  // be loaded again while the game is in use.
  template <class T>
  T* MakeVariant(int number) {
    if (!LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    TGame* description = location.Location[0].FindGame(number);
    if (!description) return nullptr;
    auto owned = std::make_unique<T>();
    T* game = owned.get();
    variants.push_back(std::move(owned));
    game->SetDesc(description);
    game->params = description->game_params;
    game->isSubGame = description->sub_game;
    if (!game->LoadScene(description) || !game->Init()) return nullptr;
    return game;
  }
  // The lens target, made afresh for each test's engine.
  TRenderTargetEntry* LensTarget() {
    TRenderTargetEntry* target = gRenderTargetList.GetOrCreateTarget("LupaEmulation", 1024, 768);
    // An entry may exist by name without a device target behind it; RecreateAll makes it. If it is
    // still missing the result is null, and the tests that need it skip.
    if (target && !target->target) gRenderTargetList.RecreateAll();
    return target && target->target && target->sprite ? target : nullptr;
  }
  // The pointer moved there by one frame of the loop.
  void PointerAt(float x, float y) {
    // The queued move reaches the engine only when the loop runs a frame, and fractions of a pixel
    // are cut off.
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(x), static_cast<int>(y));
    Frame(1, [] {});
  }
  // Where the game last put the pointer; (-1, -1) when it has not.
  engVector Warped() {
    // Only the latest warp is given, however old, so a test that asks whether an update moved the
    // pointer clears the list first.
    if (fake.os.warps.empty()) return engVector(-1, -1);
    return engVector(static_cast<float>(fake.os.warps.back().first),
                     static_cast<float>(fake.os.warps.back().second));
  }
  engVector Pointer() {
    engVector at;
    GetGameMousePos(&at.x, &at.y);
    return at;
  }
  std::vector<Quad> Quads(const std::function<void()>& body) {
    std::vector<Quad> quads;
    for (const auto& draw : DrawFrame(body))
      for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
        // Corners 0 and 2 are opposite ones, so they give the whole extent. The minimum and
        // maximum keep left below right even for a flipped quad, while u0, v0 stay those of corner
        // 0.
        const auto& a = draw.vertices[i];
        const auto& c = draw.vertices[i + 2];
        quads.push_back({std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y), a.u,
                         a.v, c.u, c.v, a.color >> 24});
      }
    return quads;
  }
  // The result points into the given vector, so keep that vector while the quad is read; a
  // temporary one is fine only for a comparison with null.
  static const Quad* QuadAt(const std::vector<Quad>& quads, float left, float top, float right,
                            float bottom) {
    for (const Quad& q : quads)
      if (std::abs(q.left - left) < 0.5f && std::abs(q.top - top) < 0.5f &&
          std::abs(q.right - right) < 0.5f && std::abs(q.bottom - bottom) < 0.5f)
        return &q;
    return nullptr;
  }
  // A point of the game's field that the head-up display covers: the menu
  // button of "right_menu" (made when the page has none) is put there.
  bool HudPoint(CFindObject* game, engVector* out) {
    if (!game->rightMenu || !game->rightMenu->GetChildInterface()) return false;
    CBaseGui* button = game->rightMenu->FindChild("ButtonMenu");
    if (!button) {
      // The child interface takes ownership of the new button, so it lives as long as the menu and
      // a later call finds it by name.
      auto made = std::make_unique<CBaseGui>();
      made->SetName("ButtonMenu");
      button = game->rightMenu->GetChildInterface()->AddControl(std::move(made));
    }
    button->size.width = 100;
    button->size.height = 60;
    // The button is shifted by the gap between its screen corner and (600, 400). With a corner at
    // (620, 20), x changes by -20 and y by 380. At 100 x 60 it then covers the point (650, 430).
    const engVector corner = button->GetScreenPosition(true);
    button->x += 600 - corner.x;
    button->y += 400 - corner.y;
    *out = engVector(650, 430);
    // Both must hold: a point on the display but outside the game's field would not show which of
    // the two wins the cursor.
    return game->IsPointOverHud(out->x, out->y) &&
           gWorldObjectRegistry.FindFieldAtPoint(out->x, out->y, game) != nullptr;
  }
  static std::string Describe(const std::vector<Quad>& quads) {
    std::string text;
    for (const Quad& q : quads)
      text += "(" + std::to_string(q.left) + "," + std::to_string(q.top) + ")-(" + std::to_string(q.right) +
              "," + std::to_string(q.bottom) + ") ";
    return text;
  }

  std::vector<std::unique_ptr<CFindObject>> variants;
};

// ---- The window geometry ----

TEST(LensWindows, TheGlassAndTheMagnifierShowTheSceneUnderThePointer) {
  // A 200 x 100 glass at (500, 300): the window and its source coincide.
  const TLensWindow glass = GlassWindowAt(500, 300, 0, 0, 200, 100, 0, 0);
  // The window is centred on the pointer: 500 - 200 / 2 = 400 and 300 - 100 / 2 = 250.
  EXPECT_FLOAT_EQ(glass.drawX, 400);
  EXPECT_FLOAT_EQ(glass.drawY, 250);
  EXPECT_FLOAT_EQ(glass.srcX, 400);
  EXPECT_FLOAT_EQ(glass.srcY, 250);
  EXPECT_FLOAT_EQ(glass.srcWidth, 200);
  EXPECT_FLOAT_EQ(glass.srcHeight, 100);
  EXPECT_FLOAT_EQ(glass.scale, 1);
  // A texture origin moves the source only.
  const TLensWindow shifted = GlassWindowAt(500, 300, 8, 16, 200, 100, 10, -20);
  // The last two arguments shift window and source alike: 400 + 10 = 410 and 250 - 20 = 230. The
  // origin (8, 16) is then added to the source alone, giving 418 and 246.
  EXPECT_FLOAT_EQ(shifted.drawX, 410);
  EXPECT_FLOAT_EQ(shifted.drawY, 230);
  EXPECT_FLOAT_EQ(shifted.srcX, 418);
  EXPECT_FLOAT_EQ(shifted.srcY, 246);

  // The magnifier doubles (450, 275) 100 x 50 into (400, 250) 200 x 100:
  // the pointer's own point stays in place.
  TLensWindow lupa;
  // The source is the window's size divided by the scale, 200 / 2 by 100 / 2, centred on the
  // pointer: 500 - 50 = 450 and 300 - 25 = 275.
  ASSERT_TRUE(LupaWindowAt(500, 300, 0, 0, 200, 100, 100, 50, 2, &lupa));
  EXPECT_FLOAT_EQ(lupa.srcX, 450);
  EXPECT_FLOAT_EQ(lupa.srcY, 275);
  EXPECT_FLOAT_EQ(lupa.srcWidth, 100);
  EXPECT_FLOAT_EQ(lupa.srcHeight, 50);
  EXPECT_FLOAT_EQ(lupa.drawX, 400);
  EXPECT_FLOAT_EQ(lupa.drawY, 250);
  // A source point x lands at drawX + (x - srcX) * scale: 400 + (500 - 450) * 2 = 500.
  EXPECT_FLOAT_EQ(lupa.drawX + (500 - lupa.srcX) * lupa.scale, 500);
  EXPECT_FLOAT_EQ(lupa.drawY + (300 - lupa.srcY) * lupa.scale, 300);
  // A scale of 0 or less, or no number at all, gives no window.
  for (float scale : {0.0f, -2.0f, std::nanf("")})
    EXPECT_FALSE(LupaWindowAt(500, 300, 0, 0, 200, 100, 0, 0, scale, &lupa));
}

// ---- The lantern ----

TEST_F(FindLenses, TheLanternsLightFollowsThePointerWithTheParametersLowByte) {
  if (!eng) GTEST_SKIP();
  // More than a byte holds: 300 - 256 = 44 is the alpha expected in the drawn quad.
  GetGameParams().finding_with_lantern_alpha = 300;
  CFindObjectLantern* game = MakeVariant<CFindObjectLantern>(7);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_FALSE(game->AllowsHintArrow());
  EXPECT_FALSE(game->SaveInsideToRecord(nullptr));
  EXPECT_FLOAT_EQ(game->lightX, eng->System_GetStateInt(INT_SCREEN_WIDTH) * 0.5f)
      << "the screen centre at first";
  EXPECT_FLOAT_EQ(game->lightY, eng->System_GetStateInt(INT_SCREEN_HEIGHT) * 0.5f);
  CEngSprite* lantern = game->lanternSprite;
  ASSERT_NE(lantern, nullptr);

  for (const engVector at : {engVector(300, 200), engVector(640, 410)}) {
    PointerAt(at.x, at.y);
    // The light is compared with the pointer as the game reads it, not with the numbers that were
    // queued.
    const engVector pointer = Pointer();
    const auto quads = Quads([&] { game->RenderOverlay(); });
    EXPECT_FLOAT_EQ(game->lightX, pointer.x);
    EXPECT_FLOAT_EQ(game->lightY, pointer.y);
    // The picture is drawn at 16 times its size around the pointer, so a width of 128 would reach
    // 1024 to each side. The same half serves for the height, as the picture is square.
    const float half = lantern->width * 16.0f / 2.0f;
    const Quad* dark = QuadAt(quads, pointer.x - half, pointer.y - half, pointer.x + half, pointer.y + half);
    ASSERT_NE(dark, nullptr) << Describe(quads);
    EXPECT_EQ(dark->alpha, 44u) << "300's low eight bits";
  }
}

// ---- The glass ----

TEST_F(FindLenses, TheGlassShowsItsWindowInPlaceAndHidesTheCursorOverItsField) {
  if (!eng) GTEST_SKIP();
  TRenderTargetEntry* target = LensTarget();
  if (!target) GTEST_SKIP() << "no render target on this device";
  CGlassFinding* game = MakeVariant<CGlassFinding>(9);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->target, target);
  EXPECT_EQ(target->sprite->quad.blend, 2);
  ASSERT_NE(game->glassSprite, nullptr) << "the demo's \"spt_glass\"";
  // Round numbers replace the scene's own window, so that with the pointer at (500, 300) it is
  // (400, 250) to (600, 350).
  game->windowWidth = 200;
  game->windowHeight = 100;
  game->windowDx = game->windowDy = 0;
  gPass.flag = &game->inTargetPass;

  PointerAt(500, 300);
  ASSERT_FLOAT_EQ(Pointer().x, 500);
  game->Update(0.01f);
  // The pass runs in Update, once a call; Render only draws from the target it filled. A test that
  // skips Update would see old contents.
  EXPECT_EQ(gPass.passes, 1);
  EXPECT_TRUE(gPass.flagSeen) << "the scene is drawn with the game's window left out";
  EXPECT_FALSE(game->inTargetPass);
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), CCursorSet::kNoCursor);

  const CEngSprite& sprite = *target->sprite;
  // Taken before Render, which narrows the shared target sprite to the window while it draws and
  // has to put the rectangle back.
  const float tx = sprite.texX, ty = sprite.texY, tw = sprite.width, th = sprite.height;
  const auto quads = Quads([&] { game->Render(); });
  const Quad* window = QuadAt(quads, 400, 250, 600, 350);
  ASSERT_NE(window, nullptr) << Describe(quads);
  // At scale 1 a texture coordinate is the screen pixel divided by the texture's size, so the
  // scene appears exactly where it would be without the glass.
  EXPECT_NEAR(window->u0, 400 / sprite.texWidth, 1e-4);
  EXPECT_NEAR(window->v0, 250 / sprite.texHeight, 1e-4);
  EXPECT_NEAR(window->u1, 600 / sprite.texWidth, 1e-4);
  EXPECT_NEAR(window->v1, 350 / sprite.texHeight, 1e-4);
  // The glass picture over it at a hundred alpha, and the target's own
  // rectangle given back.
  const Quad* glass = QuadAt(quads, 400, 200, 600, 400);
  // The picture is 200 square around the pointer, 300 - 100 = 200 to 400, and so reaches above and
  // below the window, which is 100 high.
  ASSERT_NE(glass, nullptr) << Describe(quads);
  EXPECT_EQ(glass->alpha, 100u);
  EXPECT_EQ(sprite.texX, tx);
  EXPECT_EQ(sprite.texY, ty);
  EXPECT_EQ(sprite.width, tw);
  EXPECT_EQ(sprite.height, th);

  // Over the head-up display the glass still hides the cursor.
  engVector hud;
  if (HudPoint(game, &hud)) {
    PointerAt(hud.x, hud.y);
    game->Update(0.01f);
    EXPECT_EQ(gCursorSet.GetCurrentIndex(), CCursorSet::kNoCursor);
    EXPECT_EQ(gPass.passes, 2);
    // Back to the first place, so that the check under the dialog looks for the window where it
    // was found before.
    PointerAt(500, 300);
  } else {
    ADD_FAILURE() << "no head-up display over the scene";
  }

  // A modal dialog: no update, no pass, no window.
  const int passes = gPass.passes;
  CXDialog dialog;
  ModalDialogList.push_back(&dialog);
  game->Update(0.01f);
  EXPECT_EQ(gPass.passes, passes);
  EXPECT_EQ(QuadAt(Quads([&] { game->Render(); }), 400, 250, 600, 350), nullptr);
  // The list is global and holds the address of a local dialog, so it must be emptied before the
  // test returns.
  ModalDialogList.clear();
}

// ---- The magnifier ----

TEST_F(FindLenses, TheMagnifierDoublesThePartAroundThePointer) {
  if (!eng) GTEST_SKIP();
  TRenderTargetEntry* target = LensTarget();
  if (!target) GTEST_SKIP() << "no render target on this device";
  CLupaFinding* game = MakeVariant<CLupaFinding>(8);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_FLOAT_EQ(game->zoomFactor, 2.0f) << "the demo's \"scale\"";
  ASSERT_NE(game->lupaSprite, nullptr);
  game->windowWidth = 200;
  game->windowHeight = 100;
  game->windowDx = 100;
  game->windowDy = 50;

  PointerAt(500, 300);
  game->Update(0.01f);
  EXPECT_EQ(gPass.passes, 1);
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), CCursorSet::kNoCursor);
  const CEngSprite& sprite = *target->sprite;
  // The magnifier draws in RenderOverlay, where the glass uses Render.
  auto quads = Quads([&] { game->RenderOverlay(); });
  const Quad* window = QuadAt(quads, 400, 250, 600, 350);
  ASSERT_NE(window, nullptr) << Describe(quads);
  // Only 100 x 50 of the scene, 450 to 550 by 275 to 325, fills the 200 x 100 window: that is the
  // doubling.
  EXPECT_NEAR(window->u0, 450 / sprite.texWidth, 1e-4);
  EXPECT_NEAR(window->v0, 275 / sprite.texHeight, 1e-4);
  EXPECT_NEAR(window->u1, 550 / sprite.texWidth, 1e-4);
  EXPECT_NEAR(window->v1, 325 / sprite.texHeight, 1e-4);
  // 128 square around the pointer: 500 - 64 = 436 and 300 - 64 = 236.
  EXPECT_NE(QuadAt(quads, 436, 236, 564, 364), nullptr) << "the magnifier's picture at the pointer";

  // Without a usable scale: no window, the picture still.
  for (float scale : {0.0f, -1.0f}) {
    game->zoomFactor = scale;
    quads = Quads([&] { game->RenderOverlay(); });
    EXPECT_EQ(QuadAt(quads, 400, 250, 600, 350), nullptr) << scale;
    EXPECT_NE(QuadAt(quads, 436, 236, 564, 364), nullptr) << scale;
  }
  // Over the head-up display: the normal cursor and no window.
  game->zoomFactor = 2.0f;
  engVector hud;
  ASSERT_TRUE(HudPoint(game, &hud));
  PointerAt(hud.x, hud.y);
  game->Update(0.01f);
  // The first update had hidden the cursor, so the game itself must have brought the normal one
  // back.
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), 0);
  quads = Quads([&] { game->RenderOverlay(); });
  EXPECT_EQ(QuadAt(quads, hud.x - 100, hud.y - 50, hud.x + 100, hud.y + 50), nullptr) << Describe(quads);
  PointerAt(500, 300);
  // A modal dialog: the pass still runs, no window shows.
  CXDialog dialog;
  ModalDialogList.push_back(&dialog);
  game->Update(0.01f);
  // One pass for each of the three updates so far; the renders add none. Unlike the glass, the
  // magnifier does not stop its pass for a dialog.
  EXPECT_EQ(gPass.passes, 3);
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), 0);
  EXPECT_EQ(QuadAt(Quads([&] { game->RenderOverlay(); }), 400, 250, 600, 350), nullptr);
  ModalDialogList.clear();
}

// ---- Spot the differences ----

class Differences : public FindLenses {
 protected:
  void SetUp() override {
    FindLenses::SetUp();
    if (!eng) return;
    // The location's own script, as the location loader leaves it.
    SetSceneResourceList(new CEngResourceManager("Data/Maps/Demo/location.res"),
                         [](CEngResourceManager* list) { delete list; });
  }
  void TearDown() override {
    // The games go before the scene's resource list, which holds the script with their sign
    // sprite. The base clears variants again, by then empty.
    variants.clear();
    ReleaseSceneResourceList();
    FindLenses::TearDown();
  }
  CFindDistinction* Game() {
    CFindDistinction* game = MakeVariant<CFindDistinction>(11);
    // One update of no length lets the game settle without moving any fade forward.
    if (game) game->Update(0.0f);
    return game;
  }
};

TEST_F(Differences, ThePointerStaysInTheRightPicture) {
  if (!eng) GTEST_SKIP();
  CFindDistinction* game = Game();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(gCursorSet.GetCurrentSprite(), nullptr);
  // Half the cursor's width sets the limit: 512 + 16 = 528. A pointer at 528 or further left is
  // put at 529 and one pixel lower, so 300 becomes 301; at 529 or 700 it is left alone.
  ASSERT_FLOAT_EQ(gCursorSet.GetCurrentSprite()->width, 32.0f);
  ASSERT_EQ(GetScreenLayout().stretchX, 0.0f) << "a window";
  const struct {
    float x;
    float expectedX, expectedY;
  } cases[] = {{520, 529, 301}, {528, 529, 301}, {100, 529, 301}, {529, 529, 300}, {700, 700, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PointerAt(c.x, 300);
    fake.os.warps.clear();
    game->Update(0.01f);
    // Where no move is expected there is no warp to read, so the pointer itself is checked.
    const engVector at = c.expectedX == c.x ? Pointer() : Warped();
    EXPECT_FLOAT_EQ(at.x, c.expectedX);
    EXPECT_FLOAT_EQ(at.y, c.expectedY);
  }
}

TEST_F(Differences, AClickFindsTheObjectAtTheSamePointOfEitherPicture) {
  if (!eng) GTEST_SKIP();
  CFindDistinction* game = Game();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* apple = game->FindObjectByName("apple");  // left picture only
  CWorldObject* cup = game->FindObjectByName("cup");      // right picture only
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(cup, nullptr);
  for (CWorldObject* object : {apple, cup}) LoadDescriptionSprites(object->desc);
  const engVector applePoint = apple->GetPosition() + engVector(32, 38);
  const engVector cupPoint = cup->GetPosition() + engVector(28, 36);
  EXPECT_EQ(game->FindObjectAtEx(applePoint.x, applePoint.y, game, 1), apple);
  // The pictures lie 512 apart. The apple exists only in the left one, so a click in the right one
  // finds it only if the game also looks 512 to the left.
  EXPECT_EQ(game->FindObjectAtEx(applePoint.x + 512, applePoint.y, game, 1), apple)
      << "mirrored from the right";
  EXPECT_EQ(game->FindObjectAtEx(cupPoint.x, cupPoint.y, game, 0), cup);
  EXPECT_EQ(game->FindObjectAtEx(cupPoint.x - 512, cupPoint.y, game, 0), cup) << "mirrored from the left";
  EXPECT_EQ(game->FindObjectAtEx(300, 740, game, 0), nullptr) << "nothing in either";
  EXPECT_EQ(game->FindObjectAtEx(2000, 100, game, 0), nullptr) << "outside both";
  EXPECT_EQ(game->GetMaxListEntries(), 10000);
  EXPECT_EQ(game->searchVariant, 4);
}

TEST_F(Differences, AFoundDifferenceLeavesASignThatFadesIn) {
  if (!eng) GTEST_SKIP();
  CFindDistinction* game = Game();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(game->signSprite, nullptr) << "\"spt_sign_found\" of the location's script";
  THidingObjectDesc description;
  description.states.resize(1);
  // No texture is needed: only the size, 40 x 20, matters for the sign's place.
  CEngSprite picture(nullptr, 0, 0, 40, 20);
  description.states[0].spriteImage = &picture;
  CSpriteWorldObject object;
  object.desc = &description;
  object.position = object.displayPosition = engVector(600, 300);
  game->MarkFoundPosition(&object);
  ASSERT_EQ(game->foundSigns.size(), 1u);
  // The sign marks the middle of the picture, not its corner: 600 + 40 / 2 = 620 and 300 + 20 / 2
  // = 310.
  EXPECT_FLOAT_EQ(game->foundSigns[0].x, 620);
  EXPECT_FLOAT_EQ(game->foundSigns[0].y, 310);
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, 0);

  // In the right picture and off the menu button, so the update neither moves the pointer nor
  // holds the signs back.
  PointerAt(700, 300);
  game->Update(1.0f);
  // A sign gains 100 a second: 100 after the first second, 100 + 155 = 255 after 1.55 more, and no
  // further.
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, 100);
  game->Update(1.55f);
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, 255);
  game->Update(1.0f);
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, 255);

  // Drawn at its place with its alpha, with the mirrored shot cursor in the
  // left picture.
  game->foundSigns[0].alpha = 128.9f;
  const auto quads = Quads([&] { game->RenderCursorMarks(); });
  EXPECT_EQ(game->cursorIndex, 4);
  EXPECT_EQ(gCursorSet.GetCurrentIndex(), 4);
  // The sign's picture is 40 square around (620, 310).
  const Quad* sign = QuadAt(quads, 600, 290, 640, 330);
  ASSERT_NE(sign, nullptr) << Describe(quads);
  // The fraction is cut off, not rounded: 128.9 draws as 128.
  EXPECT_EQ(sign->alpha, 128u);
  // The mirror stands 512 to the left of the pointer, at 700 - 512 = 188, and is 32 square like
  // the cursor.
  EXPECT_NE(QuadAt(quads, 700 - 512 - 16, 300 - 16, 700 - 512 + 16, 300 + 16), nullptr) << Describe(quads);

  // Over the head-up display: the normal cursor, no mirror.
  engVector hud;
  ASSERT_TRUE(HudPoint(game, &hud));
  PointerAt(hud.x, hud.y);
  ASSERT_TRUE(game->IsMouseOverHud())
      << hud.x << " " << hud.y << " pointer " << Pointer().x << " " << Pointer().y;
  const auto overHud = Quads([&] { game->RenderCursorMarks(); });
  EXPECT_EQ(game->cursorIndex, 0);
  EXPECT_EQ(overHud.size(), 1u) << "the sign only: " << Describe(overHud);
}

TEST_F(Differences, TheMenuButtonOverTheLeftPictureIsReachedThroughItsMirror) {
  if (!eng) GTEST_SKIP();
  CFindDistinction* game = Game();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(game->rightMenu, nullptr);
  ASSERT_NE(game->rightMenu->GetChildInterface(), nullptr);
  // The page's menu button, 100 x 40 at (20, 20): the game tests the
  // button's own rectangle.
  engVector unused;
  // Called only for its side effect, which makes sure that the button exists; its place and height
  // are set anew below.
  HudPoint(game, &unused);
  CBaseGui* button = game->rightMenu->FindChild("ButtonMenu");
  ASSERT_NE(button, nullptr);
  button->size.height = 40;
  button->x = 20;
  button->y = 20;
  // This sign serves as a clock: its alpha rises only in the updates that let the signs go on.
  game->foundSigns.push_back({10, 10, 0});

  // (562, 30) is the right-hand twin of (50, 30), a point on the button, so the update warps the
  // pointer 512 to the left and cursorState becomes 1.
  PointerAt(512 + 50, 30);
  game->Update(0.5f);
  EXPECT_EQ(game->cursorState, 1);
  EXPECT_FLOAT_EQ(Warped().x, 50);
  EXPECT_FLOAT_EQ(Warped().y, 30);
  const float alpha = game->foundSigns[0].alpha;
  // On the button the pointer stays, and the signs wait.
  PointerAt(50, 30);
  // The warp of the step before would otherwise still be in the list and look like a new one.
  fake.os.warps.clear();
  game->Update(0.5f);
  EXPECT_EQ(game->cursorState, 1);
  EXPECT_TRUE(fake.os.warps.empty());
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, alpha);
  // Off the button it goes back to the same point of the right picture,
  // and the signs still wait this frame.
  PointerAt(200, 100);
  game->Update(0.5f);
  EXPECT_EQ(game->cursorState, 0);
  // 200 + 512 = 712: leaving the button undoes the mirroring, and cursorState returns to 0.
  EXPECT_FLOAT_EQ(Warped().x, 712);
  EXPECT_FLOAT_EQ(Warped().y, 100);
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, alpha);
  PointerAt(712, 100);
  game->Update(0.5f);
  // With the pointer back in the right picture the fade goes on where it stopped: half a second at
  // 100 a second adds 50.
  EXPECT_FLOAT_EQ(game->foundSigns[0].alpha, alpha + 50);
}

TEST_F(Differences, TheSceneIsKeptOnlyInTheRecordsCopy) {
  if (!eng) GTEST_SKIP();
  CFindDistinction* game = Game();
  ASSERT_NE(game, nullptr) << Log();
  TLocationProgress record;
  // A marker in the main field: SaveToRecord must leave it alone and write only sceneStateCopy.
  record.sceneState = "kept";
  EXPECT_FALSE(game->SaveToRecord(&record)) << "false even when it stored the text";
  EXPECT_EQ(record.sceneState, "kept");
  EXPECT_NE(record.sceneStateCopy.find("apple"), std::string::npos);
  EXPECT_FALSE(game->SaveToRecord(nullptr));
  EXPECT_FALSE(game->SaveInsideToRecord(&record));
  EXPECT_FALSE(game->RendersWorldObjects());
  EXPECT_FALSE(game->LoadFromRecord(nullptr, false));
  // The objects are deleted first, so the apple found afterwards can only have come from the
  // record's text.
  gWorldObjectRegistry.DeleteGameObjects(game);
  EXPECT_TRUE(game->LoadFromRecord(&record, true));
  EXPECT_NE(game->FindObjectByName("apple"), nullptr);
}

}  // namespace
