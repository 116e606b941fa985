// Wind: drifters made per image and density, where they start and come back
// in for each sign of gravity and for a wind of its own area, the sideways
// jitter, the fade and the turning, drawing, and declarations and images
// that are missing or broken, and the scene's wind on the screen background.
#include "media/wind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/helpers/screen_transform.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/engine_access.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Builds one wind declaration as XML. Only the images, density, vertical gravity, own-area flag
// and alpha limit vary. The rect 10,100 to 30,200 is written even when the flag is 0, so a wind
// using the screen's area has to ignore it. Density is passed as text so that "-2" or "1000000"
// reaches the loader as written.
std::string WindFile(const std::vector<std::string>& images, const std::string& density, float gravityY,
                     bool ownArea = false, float maxAlpha = 255) {
  std::string xml = "<Wind><Sprites>";
  for (const std::string& image : images) xml += "<action>" + image + "</action>";
  xml += "</Sprites><density>" + density + "</density><coeff_speed>10</coeff_speed><gravity><x>1</x><y>" +
         std::to_string(gravityY) + "</y></gravity><nostandart>" + (ownArea ? "1" : "0") +
         "</nostandart><rect><left>10</left><top>100</top><right>30</right><bottom>200</bottom></rect>"
         "<max_alpha>" +
         std::to_string(maxAlpha) + "</max_alpha></Wind>";
  return xml;
}

class WindTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    // The screen transform is global, so the value found here is kept and put back in TearDown.
    saved_ = GetScreenTransform();
    // A small scene keeps the trips across it short.
    GetScreenTransform() = CScreenTransform{};
    // The limits in the tests come from this size: 64 is the widest start, 48 the height of the
    // band above or below the screen.
    GetScreenTransform().Init(64, 48);
    // The two images differ in width, 4 and 6, so a test can tell which image a drifter came from.
    vfs.files["a.png"] = test::EncodePng(test::Pixels(16, 0xFFFFFFFFu), 4, 4);
    vfs.files["b.png"] = test::EncodePng(test::Pixels(18, 0xFF00FF00u), 6, 3);
    vfs.files["bad.png"] = "not an image";
    const std::vector<std::pair<std::string, std::string>> winds = {
        {"fall", WindFile({"a.png", "b.png"}, "3", 2)},
        {"rise", WindFile({"a.png"}, "4", -1)},
        {"still", WindFile({"a.png"}, "2", 0)},
        {"bright", WindFile({"a.png"}, "2", 0, false, 400)},
        {"boxed", WindFile({"a.png"}, "5", 3, true, 400)},
        {"none", WindFile({"a.png", "b.png"}, "0", 1)},
        {"negative", WindFile({"a.png"}, "-2", 1)},
        {"huge", WindFile({"a.png"}, "1000000", 1)},
        {"broken_images", WindFile({"bad.png", "missing.png", "b.png"}, "2", 1)},
    };
    std::string list = "<Declarations><declaration_array>";
    for (const auto& [name, text] : winds) {
      PutDocument(name + ".xml", text);
      list += "<declaration><Name>" + name + "</Name><Dir>" + name + ".xml</Dir></declaration>";
    }
    PutDocument("incomplete.xml", "<Wind><Sprites><action>a.png</action></Sprites></Wind>");
    list += "<declaration><Name>incomplete</Name><Dir>incomplete.xml</Dir></declaration>";
    // "lost" is declared but lost.xml is never put, while "incomplete" has a document without
    // density, speed or area. Neither may stop the rest of the list from loading.
    list += "<declaration><Name>lost</Name><Dir>lost.xml</Dir></declaration>";
    PutDocument("winds.xml", list + "</declaration_array></Declarations>");
    ASSERT_TRUE(manager.LoadDeclarations("winds.xml"));
  }
  void TearDown() override {
    // The manager is a fixture member and outlives TearDown, so the scene's wind and its textures
    // are given up here, ahead of the base fixture's teardown.
    manager.ReleaseSceneWind();
    GetScreenTransform() = saved_;
    MediaEngineTest::TearDown();
  }

  // One frame of 20 ms in which the wind moves; the drifters before it.
  std::vector<WindDrifter> Step(CWindInstance* wind) {
    // Taken as a copy because the update moves the drifters; callers compare both states index by
    // index.
    std::vector<WindDrifter> before = wind->GetDrifters();
    Frame(20, [&] { wind->Update(eng->Timer_GetDelta(0)); });
    return before;
  }

  CWindManager manager;
  CScreenTransform saved_;
};

TEST_F(WindTest, DriftersComePerImageAndDensity) {
  struct Case {
    const char* name;
    size_t sprites;
    size_t drifters;
  };
  // The drifter count is usable images times density: "fall" gives 2 x 3 = 6, and "broken_images"
  // keeps one image of three and gives 1 x 2 = 2. A negative density gives none, and a million
  // from one image stops at 1000.
  for (const Case& c : {Case{"fall", 2, 6}, Case{"none", 2, 0}, Case{"negative", 1, 0}, Case{"huge", 1, 1000},
                        Case{"broken_images", 1, 2}}) {
    SCOPED_TRACE(c.name);
    auto wind = manager.CreateInstance(c.name);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->SpriteCount(), c.sprites);
    EXPECT_EQ(wind->GetDrifters().size(), c.drifters);
    for (const WindDrifter& d : wind->GetDrifters()) {
      EXPECT_EQ(d.alpha, 0.0f);
      EXPECT_EQ(d.angle, 0.0f);
      ASSERT_NE(d.sprite, nullptr);
    }
    wind->Clear();
    EXPECT_EQ(wind->SpriteCount(), 0u);
    EXPECT_TRUE(wind->GetDrifters().empty());
  }
  // The images that gave no sprite are named in the log.
  EXPECT_NE(Log().find("bad.png"), std::string::npos);
  EXPECT_NE(Log().find("missing.png"), std::string::npos);
  // Sprites are as large as their images.
  auto fall = manager.CreateInstance("fall");
  // Drifters are grouped in image order, so the first comes from a.png and the last from b.png.
  EXPECT_EQ(fall->GetDrifters().front().sprite->width, 4.0f);
  EXPECT_EQ(fall->GetDrifters().back().sprite->width, 6.0f);
}

TEST_F(WindTest, TheScenesWindIsTheBackgroundsUntilAnotherReplacesAndFreesIt) {
  manager.SetSceneWind("fall");
  CWindInstance* fall = manager.GetSceneWind();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(gScreenBackground.GetWind(), fall);
  // The background's per-frame step moves it.
  const std::vector<WindDrifter> before = fall->GetDrifters();
  Frame(20, [&] { gScreenBackground.Update(); });
  EXPECT_NE(fall->GetDrifters().front().y, before.front().y);
  // The handle is copied out because `fall` and its sprites must not be touched once another wind
  // has been set.
  const TextureHandle fallTexture = before.front().sprite->quad.tex;
  // Shows the texture is listed beforehand, so its absence after the change proves that it was
  // freed.
  ASSERT_TRUE(EngineTestAccess::IsTextureListed(eng, fallTexture));

  manager.SetSceneWind("rise");
  ASSERT_NE(manager.GetSceneWind(), nullptr);
  EXPECT_EQ(gScreenBackground.GetWind(), manager.GetSceneWind());
  EXPECT_FALSE(EngineTestAccess::IsTextureListed(eng, fallTexture));

  for (const char* none : {"no_such_wind", ""}) {
    SCOPED_TRACE(none);
    // A wind is set first on each pass, so that the unknown or empty name has something to remove.
    manager.SetSceneWind("still");
    manager.SetSceneWind(none);
    EXPECT_EQ(manager.GetSceneWind(), nullptr);
    EXPECT_EQ(gScreenBackground.GetWind(), nullptr);
  }
  EXPECT_NE(Log().find("no wind named no_such_wind"), std::string::npos);
}

TEST_F(WindTest, FallingDriftersStartAboveAndComeBackAboveOncePastTheBottom) {
  auto wind = manager.CreateInstance("fall");
  for (const WindDrifter& d : wind->GetDrifters()) {
    EXPECT_GE(d.x, 0.0f);
    EXPECT_LE(d.x, 64.0f);
    EXPECT_GE(d.y, -48.0f);
    EXPECT_LE(d.y, 0.0f);
  }
  std::vector<int> reentries(wind->GetDrifters().size(), 0);
  for (int step = 0; step < 80; ++step) {
    const std::vector<WindDrifter> before = Step(wind.get());
    for (size_t i = 0; i < before.size(); ++i) {
      const WindDrifter& was = before[i];
      const WindDrifter& now = wind->GetDrifters()[i];
      // The declaration's gravity x is 1, yet a drifter may move sideways by no more than about
      // 0.05 in an update.
      EXPECT_NEAR(now.x, was.x, 0.051f) << "sideways jitter only";
      // The move is made before the limit is checked, so the test uses the old y plus 2. The limit
      // is 20 past the bottom: from 66 a drifter reaches 68 and comes back above, while from 65 it
      // just goes to 67.
      if (was.y + 2 >= 48 + 20) {
        ++reentries[i];
        EXPECT_GE(now.y, -48.0f);
        EXPECT_LE(now.y, 0.0f);
        EXPECT_GT(now.alpha, 0.0f) << "the screen's own area keeps the alpha";
      } else {
        EXPECT_FLOAT_EQ(now.y, was.y + 2) << "two units an update";
      }
    }
  }
  // The highest start, -48, needs 58 updates of 2 units to reach 68, so 80 updates bring each
  // drifter back at least once.
  for (int count : reentries) EXPECT_GE(count, 1);
}

TEST_F(WindTest, RisingDriftersStartBelowAndComeBackBelowOncePastTheTop) {
  auto wind = manager.CreateInstance("rise");
  for (const WindDrifter& d : wind->GetDrifters()) {
    EXPECT_GE(d.y, 48.0f);
    EXPECT_LE(d.y, 96.0f);
  }
  std::vector<int> reentries(wind->GetDrifters().size(), 0);
  for (int step = 0; step < 100; ++step) {
    const std::vector<WindDrifter> before = Step(wind.get());
    for (size_t i = 0; i < before.size(); ++i) {
      const WindDrifter& now = wind->GetDrifters()[i];
      // Upwards there is no 20 unit margin: a drifter goes back below as soon as its move brings
      // it to 0 or less.
      if (before[i].y - 1 <= 0) {
        ++reentries[i];
        EXPECT_GE(now.y, 48.0f);
        EXPECT_LE(now.y, 96.0f);
      } else {
        EXPECT_FLOAT_EQ(now.y, before[i].y - 1);
      }
    }
  }
  // The lowest start, 96, takes about 96 updates at one unit each, which is why this test runs
  // 100.
  for (int count : reentries) EXPECT_GE(count, 1);
}

TEST_F(WindTest, WithoutGravityDriftersStayFadeInAndTurn) {
  auto wind = manager.CreateInstance("still");
  const std::vector<WindDrifter> start = wind->GetDrifters();
  // 250 updates of 20 ms make 5 s. The alpha gains 1.6 an update and is full after about 160, so
  // the rest check that it holds at 255.
  for (int step = 1; step <= 250; ++step) {
    const std::vector<WindDrifter> before = Step(wind.get());
    for (size_t i = 0; i < before.size(); ++i) {
      const WindDrifter& now = wind->GetDrifters()[i];
      // Compared with the very first y, not the last one, so that even a tiny creep would add up
      // and show.
      EXPECT_EQ(now.y, start[i].y);
      EXPECT_GE(now.alpha, before[i].alpha) << "fading in";
      EXPECT_LE(now.alpha, 255.0f);
      EXPECT_GE(now.angle, 0.0f);
      EXPECT_LE(now.angle, kTwoPi);
      EXPECT_NE(now.angle, before[i].angle) << "always turning";
    }
  }
  // 80 a second: all the way in after 3.2 s.
  for (const WindDrifter& d : wind->GetDrifters()) EXPECT_EQ(d.alpha, 255.0f);
}

TEST_F(WindTest, AWindOfItsOwnAreaStartsInsideAndComesBackNearItsTopUnseen) {
  auto wind = manager.CreateInstance("boxed");
  for (const WindDrifter& d : wind->GetDrifters()) {
    EXPECT_GE(d.x, 10.0f);
    EXPECT_LE(d.x, 30.0f);
    EXPECT_GE(d.y, 100.0f);
    EXPECT_LE(d.y, 200.0f);
  }
  int reentries = 0;
  for (int step = 0; step < 50; ++step) {
    const std::vector<WindDrifter> before = Step(wind.get());
    for (size_t i = 0; i < before.size(); ++i) {
      const WindDrifter& now = wind->GetDrifters()[i];
      // The area's bottom of 200 has the same 20 unit margin. A start at 100 gets to 220 in 40
      // updates of 3, within the 50 run here, so the five drifters give at least five returns.
      if (before[i].y + 3 >= 200 + 20) {
        ++reentries;
        // The return band is the area's top, 100, give or take 20. Unlike on the screen's own
        // area, the alpha starts again from 0.
        EXPECT_GE(now.y, 80.0f);
        EXPECT_LE(now.y, 120.0f);
        EXPECT_EQ(now.alpha, 0.0f);
      }
    }
  }
  EXPECT_GE(reentries, 5);
}

TEST_F(WindTest, PlacesScaleWithTheScreenAndDrawsFadeWithTheDrifter) {
  // Set before the wind is made, since its start places are checked at once. The declared area is
  // divided by the scale: x 10 to 30 becomes 5 to 15, y 100 to 200 becomes 50 to 100.
  GetScreenTransform().scale = 2.0f;
  auto wind = manager.CreateInstance("boxed");
  for (const WindDrifter& d : wind->GetDrifters()) {
    EXPECT_GE(d.x, 5.0f);
    EXPECT_LE(d.x, 15.0f);
    EXPECT_GE(d.y, 50.0f);
    EXPECT_LE(d.y, 100.0f);
  }
  // One quad a drifter, white, with the drifter's alpha truncated, and a
  // "max_alpha" above 255 drawn opaque rather than wrapped round.
  const auto expectDrawn = [&] {
    const auto draws = DrawFrame([&] { wind->Render(); });
    size_t quad = 0;
    // The quads may be spread over several draws, so the count runs on from one draw to the next
    // and matches the drifters in order, four vertices to a quad.
    for (const auto& d : draws)
      for (size_t v = 0; v + 3 < d.vertices.size(); v += 4, ++quad) {
        ASSERT_LT(quad, wind->GetDrifters().size());
        const float alpha = wind->GetDrifters()[quad].alpha;
        // Without the limit, an alpha of 300 (0x12C) shifted by 24 would keep just 0x2C and look
        // nearly transparent.
        EXPECT_EQ(d.vertices[v].color, static_cast<uint32_t>(std::min(alpha, 255.0f)) << 24 | 0xFFFFFFu)
            << quad;
      }
    EXPECT_EQ(quad, wind->GetDrifters().size());
  };
  for (int i = 0; i < 10; ++i) Step(wind.get());
  expectDrawn();
  // The lambda holds `wind` by reference, so it draws this new instance on its next call.
  wind = manager.CreateInstance("bright");
  // 200 updates at 1.6 bring the alpha to about 320, above 255 but below the declared limit of
  // 400. With no gravity no drifter comes back in and loses it.
  for (int i = 0; i < 200; ++i) Step(wind.get());
  ASSERT_GT(wind->GetDrifters()[0].alpha, 255.0f);
  expectDrawn();
}

TEST_F(WindTest, MissingAndIncompleteDeclarationsGiveNoWind) {
  EXPECT_EQ(manager.CreateInstance(nullptr), nullptr);
  EXPECT_EQ(manager.CreateInstance("unknown"), nullptr);
  EXPECT_FALSE(manager.HasWind("incomplete"));
  EXPECT_FALSE(manager.HasWind("lost"));
  EXPECT_TRUE(manager.HasWind("fall"));
  // A failed load also drops the declarations loaded before, so "fall" has to be checked ahead of
  // this call and can't be made after it.
  EXPECT_FALSE(manager.LoadDeclarations("absent.xml"));
  EXPECT_EQ(manager.CreateInstance("fall"), nullptr);
  // This document parses, but its root is not a declaration list, so the load must fail too.
  PutDocument("wrong.xml", "<Wind/>");
  EXPECT_FALSE(manager.LoadDeclarations("wrong.xml"));
}

}  // namespace
