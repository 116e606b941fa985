// Animated and movie objects on the demo's animations and movies: which
// records are drawn, the start delay, the release of shared instances, the
// cut of a sliding piece and the sharing of one movie.
#include <gtest/gtest.h>

#include <memory>

#include "media/animation_manager.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/anim_world_object.h"
#include "world/movie_world_object.h"
#include "world/world_install.h"

namespace {

// Drives animated and movie world objects against the demo's own data and checks what the managers
// hold afterwards. Bind builds one record: its first list feeds the main animation, its second,
// empty by default, the overlay. Each animation test puts such records into the fixture's
// description and passes it to InitFromDesc. The object then keeps instance ids, which the tests
// look up in the animation manager. Movie objects come from the world registry instead and point
// at a counted instance of the movie manager.
TWorldAnimBind Bind(const std::string& name, std::vector<std::string> first, std::vector<std::string> second = {}) {
  TWorldAnimBind record;
  record.name = name;
  record.states = std::move(first);
  record.states_second = std::move(second);
  return record;
}

// Without an engine SetUp stops early but googletest still runs the test body, so each test of
// this fixture begins with its own check of eng and skips.
class AnimObjects : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    InstallWorldRegistry();
    // The demo folder has to be served before this, as the animations are read from it. A failure
    // here is fatal, and googletest then leaves the test body out.
    ASSERT_TRUE(GetAnimationManager().Load());
    description.name = "lamp";
  }
  void TearDown() override {
    // The instances go while the engine is still there; the base class's tear-down comes last.
    if (eng) {
      gMovieManager.ReleaseAll();
      GetAnimationManager().UnloadAll();
    }
    // The context was given pointers to play and dialogs, so it is reset while both members still
    // exist.
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }
  // Gives -1 for an unknown id and for an instance without a state, so a check for frame 0 also
  // shows that the instance is there.
  int FrameOf(int id) {
    AnimationInstance* instance = GetAnimationManager().FindInstance(id);
    return instance && instance->state ? instance->state->frame : -1;
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  THidingObjectDesc description;
};

TEST_F(AnimObjects, TheLastDrawnRecordWinsAndEachNameHasOneInstance) {
  if (!eng) GTEST_SKIP();
  // "idle" and "over" name the same two animations with the lists swapped, so sharing shows as
  // crossed ids: the main one of "over" is the overlay of "idle". "click" stands between them and
  // is not drawn.
  description.animation_descs = {Bind("idle", {"loading"}, {"button_glow"}), Bind("click", {"hint_arrow"}),
                                 Bind("over", {"button_glow"}, {"loading"})};
  // Held by pointer so that the object can be destroyed in mid-test and the manager asked
  // afterwards.
  auto lamp = std::make_unique<CAnimWorldObject>();
  ASSERT_TRUE(lamp->InitFromDesc(&description));
  const auto& idle = lamp->stateAnimations.at("idle");
  const auto& over = lamp->stateAnimations.at("over");
  // "over" came last: its instances are drawn; a name used twice is one
  // instance.
  EXPECT_EQ(lamp->mainAnim, over.first.at(0));
  EXPECT_EQ(lamp->overlayAnim, over.second.at(0));
  EXPECT_EQ(over.first.at(0), idle.second.at(0));
  EXPECT_EQ(over.second.at(0), idle.first.at(0));
  EXPECT_NE(lamp->mainAnim, lamp->overlayAnim);
  const int click = lamp->stateAnimations.at("click").first.at(0);
  EXPECT_NE(click, -1);
  // The click animation already plays after InitFromDesc, though neither mainAnim nor overlayAnim
  // refers to it.
  EXPECT_TRUE(GetAnimationManager().IsPlaying(click));

  // Every instance goes with the object, each once.
  const std::vector<int> ids = {lamp->mainAnim, lamp->overlayAnim, click};
  // Ends the references idle and over as well; only the ids copied out above may be used from here
  // on.
  lamp.reset();
  for (int id : ids) EXPECT_EQ(GetAnimationManager().FindInstance(id), nullptr) << id;
}

TEST_F(AnimObjects, WithoutADrawnRecordTheObjectIsRefused) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* what;
    std::vector<TWorldAnimBind> records;
  } cases[] = {
      {"no records", {}},
      {"only a click record", {Bind("click", {"loading"})}},
      {"an unknown name", {Bind("idle", {"no_such_animation"})}},
      {"a name that differs in case", {Bind("Idle", {"loading"})}},
  };
  // Each case gets a new object, so the -1 in mainAnim cannot be left over from an earlier one.
  // Names are matched by exact case: "Idle" does not count as "idle".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    description.animation_descs = c.records;
    CAnimWorldObject lamp;
    EXPECT_FALSE(lamp.InitFromDesc(&description));
    EXPECT_EQ(lamp.mainAnim, -1);
  }
  CAnimWorldObject none;
  EXPECT_FALSE(none.InitFromDesc(nullptr));
  // An unknown name beside a known one is skipped as -1.
  description.animation_descs = {Bind("idle", {"no_such_animation", "loading"})};
  CAnimWorldObject lamp;
  EXPECT_TRUE(lamp.InitFromDesc(&description));
  // The unknown name keeps its place in the list as -1, and the main animation is the first one
  // that was found.
  EXPECT_EQ(lamp.stateAnimations.at("idle").first, (std::vector<int>{-1, lamp.mainAnim}));
}

TEST_F(AnimObjects, TheMainAnimationWaitsOutTheStartDelay) {
  if (!eng) GTEST_SKIP();
  // The glow steps ten frames a second.
  description.animation_descs = {Bind("idle", {"button_glow"}, {"loading"})};
  CAnimWorldObject lamp;
  ASSERT_TRUE(lamp.InitFromDesc(&description));
  lamp.SetDelayLeft(2.0f);
  // 19 steps of 0.1 s use 1.9 s of the 2 s delay. The remainder is compared with a tolerance
  // because 0.1 has no exact float form and the error adds up.
  for (int step = 0; step < 19; ++step) lamp.Update(0.1f);
  EXPECT_EQ(lamp.startPhase, 0);
  EXPECT_EQ(lamp.delayTicked, 1);
  EXPECT_NEAR(lamp.GetDelayLeft(), 0.1f, 1e-4f);
  EXPECT_EQ(FrameOf(lamp.mainAnim), 0);
  // The twentieth step uses up the delay, and startPhase goes from 0 to 1.
  lamp.Update(0.1f);
  EXPECT_EQ(lamp.startPhase, 1);
  // Another 0.4 s at ten frames a second is several frames. The check asks just for more than 0,
  // so rounding at a frame's edge does not matter.
  for (int step = 0; step < 4; ++step) lamp.Update(0.1f);
  EXPECT_GT(FrameOf(lamp.mainAnim), 0);
  // The overlay is drawn, never advanced, by a plain animated object.
  EXPECT_EQ(FrameOf(lamp.overlayAnim), 0);
}

TEST_F(AnimObjects, AClippedPieceDrawsWholeWithoutADirection) {
  if (!eng) GTEST_SKIP();
  description.animation_descs = {Bind("idle", {"button_glow"})};
  CAnimWorldObject piece;
  ASSERT_TRUE(piece.InitFromDesc(&description));
  piece.position = engVector(300, 200);
  // Measures what was really drawn: the vertices come four to a quad, and the x distance from the
  // first to the second is the quad's width.
  auto drawnWidths = [&](const engVector& direction) {
    std::vector<float> widths;
    for (const auto& draw : DrawFrame([&] { piece.ClipSprites(50.0f, 50.0f, direction); }))
      for (size_t i = 0; i + 1 < draw.vertices.size(); i += 4) widths.push_back(draw.vertices[i + 1].x - draw.vertices[i].x);
    return widths;
  };
  const std::vector<float> whole = drawnWidths(engVector(0, 0));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_FLOAT_EQ(whole[0], 224.0f);
  // Moving right with a share of 50 percent cuts off the left half: 224 - 112 = 112.
  const std::vector<float> cut = drawnWidths(engVector(1, 0));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_FLOAT_EQ(cut[0], 112.0f);
}

// The shares are percentages of a 100 x 40 frame, and the kept part is x, y, width, height. A
// share of 25 moving right cuts 25 of 100 and leaves 75 from x = 25; a share of 50 moving down
// cuts 20 of 40. The axes are cut independently, so {1, 1} does both. In the last case 150 counts
// as 100 and leaves no width, and -10 counts as 0 and leaves the full height.
TEST(FrameCut, TheSideTheMotionComesFromGoes) {
  const struct {
    float px, py;
    engVector direction;
    TFrameCut kept;
  } cases[] = {
      {25, 50, {0, 0}, {0, 0, 100, 40}},           // no motion: whole
      {25, 50, {0.005f, -0.005f}, {0, 0, 100, 40}},  // below the threshold
      {25, 50, {1, 0}, {25, 0, 75, 40}},           // moving right: the left part is outside
      {25, 50, {-1, 0}, {0, 0, 75, 40}},           // moving left: the right part
      {25, 50, {0, 1}, {0, 20, 100, 20}},          // moving down: the top part
      {25, 50, {0, -1}, {0, 0, 100, 20}},          // moving up: the bottom part
      {25, 50, {1, 1}, {25, 20, 75, 20}},
      {150, -10, {1, -1}, {100, 0, 0, 40}},        // out-of-range shares clamp
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
    EXPECT_EQ(CutFrame(100, 40, c.px, c.py, c.direction), c.kept);
  }
}

TEST_F(AnimObjects, MovieObjectsShareOneInstanceByReference) {
  if (!eng) GTEST_SKIP();
  // The fixture loads the animations but not the movies.
  ASSERT_TRUE(gMovieManager.Load());
  SceneField* field = gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 1024, 768), nullptr, nullptr);
  // The two objects differ just in the last argument, true for looping. As they share one
  // instance, the restart flag set for the first also shows through the second.
  CWorldObject* first = gWorldObjectRegistry.CreateObject("loading", WORLD_OBJECT_MOVIE, field, 4, true);
  CWorldObject* second = gWorldObjectRegistry.CreateObject("loading", WORLD_OBJECT_MOVIE, field, 4, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto* a = dynamic_cast<CMovieWorldObject*>(first);
  auto* b = dynamic_cast<CMovieWorldObject*>(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->movie, b->movie);
  EXPECT_EQ(a->movie->GetReferenceCount(), 2);
  EXPECT_NE(a->movie->GetFlags() & CMovieInstance::kFlagRestart, 0);  // the looping one set it
  EXPECT_EQ(first->GetMovieName(), "loading");
  EXPECT_EQ(first->layer, 4);
  EXPECT_FALSE(first->HitTest(first->position));

  // Kept to show that deleting the first object leaves this same instance in the manager with one
  // reference, still usable by the second object's Update.
  CMovieInstance* shared = b->movie;
  gWorldObjectRegistry.DeleteObject(&first);
  EXPECT_EQ(gMovieManager.FindInstance("loading"), shared);
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  b->Update(0.1f);
  // Gives back the last reference, and with it the manager drops the instance.
  gWorldObjectRegistry.DeleteObject(&second);
  EXPECT_EQ(gMovieManager.FindInstance("loading"), nullptr);

  // Unknown names and null names make nothing.
  EXPECT_EQ(gWorldObjectRegistry.CreateObject("no_such_movie", WORLD_OBJECT_MOVIE, field, 0, false), nullptr);
  CMovieWorldObject bare;
  EXPECT_FALSE(bare.InitFromName(nullptr));
  // Both deletions took their object out of the field, and the refused creation added none.
  EXPECT_TRUE(field->objects.empty());
}

}  // namespace
