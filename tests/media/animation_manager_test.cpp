// The animation manager: instances of one description stay independent, a
// sequence of parts ends or loops as its first part says, delayed starts,
// rewinding and skipping, release with and without unloading, the
// free-running list, bad data and stale ids, and what a draw recorder is
// told.
#include "media/animation_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "tests/media/draw_log.h"
#include "tests/support/anim_engine_fixture.h"

// The test's way to the free-running list, which no operation fills.
struct AnimationManagerTestAccess {
  static void AddAutoState(CAnimationManager& m, int id, float x, float y) {
    AnimationInstance* instance = m.FindInstance(id);
    ASSERT_NE(instance, nullptr);
    AnimationPlayState state = *instance->state;
    state.x = x;
    state.y = y;
    m.autoStates_[instance->key] = state;
  }
  static size_t AutoStateCount(const CAnimationManager& m) { return m.autoStates_.size(); }
};

namespace {

using animtest::DrawnCell;

// Three parts of four frames at 8 frames a second, each in its own row of
// the grid texture; "loop_a" is the first part with the loop flag.
constexpr const char* kScript = R"(
Texture tex_grid { filename = grid.png }
Animation seq_a { texture = tex_grid rect = 0, 0, 8, 8 frames = 4 fps = 8 mode = FORWARD, NOLOOP }
Animation seq_b { texture = tex_grid rect = 0, 8, 8, 8 frames = 4 fps = 8 mode = FORWARD, NOLOOP }
Animation seq_c { texture = tex_grid rect = 0, 16, 8, 8 frames = 4 fps = 8 mode = FORWARD, NOLOOP }
Animation loop_a : seq_a { mode = FORWARD, LOOP }
)";

std::string AnimationFile(const std::vector<std::string>& parts, const std::string& script = "seq.res") {
  std::string xml = "<Animation><Resource path=\"" + script + "\">";
  for (const std::string& p : parts) xml += "<part><name>" + p + "</name></part>";
  return xml + "</Resource></Animation>";
}

class AnimationManagerTest : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    Serve("grid.png", animtest::FrameGridPng());
    Serve("seq.res", kScript);
    PutDocument("three.xml", AnimationFile({"seq_a", "seq_b", "seq_c"}));
    PutDocument("three_loop.xml", AnimationFile({"loop_a", "seq_b", "seq_c"}));
    PutDocument("single_loop.xml", AnimationFile({"loop_a"}));
    PutDocument("undeclared.xml", AnimationFile({"no_such_part", "seq_b"}));
    PutDocument("no_parts.xml",
                "<Animation><Resource path=\"seq.res\"><part><name/></part></Resource></Animation>");
    PutDocument("list.xml", R"(<Animations>
      <Animation><name>three</name><path>three.xml</path></Animation>
      <Animation><name>three_loop</name><path>three_loop.xml</path></Animation>
      <Animation><name>single_loop</name><path>single_loop.xml</path></Animation>
      <Animation><name>undeclared</name><path>undeclared.xml</path></Animation>
      <Animation><name>three</name><path>single_loop.xml</path></Animation>
      <Animation><name>no_parts</name><path>no_parts.xml</path></Animation>
      <Animation><name>missing_file</name><path>missing.xml</path></Animation>
      <Animation><path>three.xml</path><name>order_free</name></Animation>
      <Animation><name>no_path</name></Animation>
    </Animations>)");
    manager = std::make_unique<CAnimationManager>();
    ASSERT_TRUE(manager->LoadDescriptions("list.xml"));
  }
  void TearDown() override {
    manager.reset();
    MediaEngineTest::TearDown();
  }

  // Advances the instance by one frame of ms milliseconds; whether the
  // update passed the end of the sequence.
  bool Step(int id, unsigned ms = 125) {
    bool ended = false;
    Frame(ms, [&] {
      manager->Update(id, eng->Timer_GetDelta(0));
      ended = manager->LastUpdateEnded;
    });
    return ended;
  }
  // The cells the instances draw, in order.
  std::vector<DrawnCell> Drawn(const std::vector<int>& ids, const int* alpha = nullptr) {
    return animtest::DrawnCells(DrawFrame([&] {
      for (int id : ids) manager->Render(id, 100, 100, 0, nullptr, alpha);
    }));
  }
  DrawnCell Shown(int id) {
    const auto cells = Drawn({id});
    return cells.size() == 1 ? cells[0] : DrawnCell{};
  }

  std::unique_ptr<CAnimationManager> manager;
};

TEST_F(AnimationManagerTest, ListReadingKeepsTheFirstOfANameAndSkipsBrokenEntries) {
  // Part animations exist once a first instance loaded them.
  EXPECT_EQ(manager->GetPartAnimation("three", 0), nullptr);
  EXPECT_EQ(manager->GetPartAnimation(nullptr, 0), nullptr);
  ASSERT_EQ(manager->CreateInstance("three"), 0);
  // "three" is the first entry's three parts, not the duplicate's one.
  EXPECT_NE(manager->GetPartAnimation("three", 2), nullptr);
  EXPECT_EQ(manager->GetPartAnimation("three", 3), nullptr);
  int id = manager->CreateInstance("order_free");
  EXPECT_NE(id, -1);
  for (const char* skipped : {"no_parts", "missing_file", "no_path"}) {
    EXPECT_EQ(manager->CreateInstance(skipped), -1) << skipped;
  }
  EXPECT_NE(Log().find("missing.xml"), std::string::npos);
  // Refused names use up no id.
  EXPECT_EQ(manager->CreateInstance(""), -1);
  EXPECT_EQ(manager->CreateInstance(nullptr), -1);
  EXPECT_EQ(manager->CreateInstance("unknown"), -1);
  EXPECT_EQ(manager->CreateInstance("three"), id + 1);

  EXPECT_FALSE(manager->LoadDescriptions("absent.xml"));
  EXPECT_EQ(manager->CreateInstance("three"), -1);
  PutDocument("wrong_root.xml", "<Animation/>");
  EXPECT_FALSE(manager->LoadDescriptions("wrong_root.xml"));
}

TEST_F(AnimationManagerTest, ThreePartsWithoutLoopEndOnTheLastFrameOfTheLastPart) {
  int id = manager->CreateInstance("three");
  ASSERT_NE(id, -1);
  EXPECT_TRUE(Drawn({id}).empty()) << "not played yet";
  ASSERT_TRUE(manager->Play(id));
  // The first update starts the part; every further one steps a frame, and
  // the step past a part's last frame moves on to the next part.
  const std::vector<DrawnCell> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1},
                                           {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FALSE(Step(id)) << i;
    EXPECT_EQ(Shown(id), expected[i]) << i;
    // Finished once it shows the last frame of the last part.
    EXPECT_EQ(manager->IsFinished(id), i + 1 == expected.size()) << i;
  }
  EXPECT_TRUE(Step(id)) << "the update that reached the end";
  EXPECT_TRUE(manager->IsFinished(id));
  // It stays on the last frame and is still drawn.
  Step(id);
  EXPECT_EQ(Shown(id), (DrawnCell{2, 3}));
  EXPECT_TRUE(manager->IsFinished(id));
}

TEST_F(AnimationManagerTest, TheFirstPartsLoopFlagSendsTheSequenceRound) {
  for (const char* name : {"three_loop", "single_loop"}) {
    SCOPED_TRACE(name);
    const int parts = std::string(name) == "three_loop" ? 3 : 1;
    int id = manager->CreateInstance(name);
    ASSERT_TRUE(manager->Play(id));
    std::vector<DrawnCell> shown;
    std::vector<int> endedAt;
    for (int i = 0; i < 4 * parts * 2 + 2; ++i) {
      if (Step(id)) endedAt.push_back(i);
      shown.push_back(Shown(id));
    }
    // Every round shows every frame of every part, from part 0's first.
    for (int i = 0; i < static_cast<int>(shown.size()); ++i)
      EXPECT_EQ(shown[static_cast<size_t>(i)], (DrawnCell{i / 4 % parts, i % 4})) << i;
    EXPECT_EQ(endedAt, (std::vector<int>{4 * parts, 8 * parts}));
    EXPECT_FALSE(manager->IsFinished(id));
    manager->ReleaseInstance(id);
  }
}

TEST_F(AnimationManagerTest, InstancesOfOneAnimationKeepTheirOwnPlace) {
  int a = manager->CreateInstance("three");
  int b = manager->CreateInstance("three");
  ASSERT_TRUE(manager->Play(a));
  ASSERT_TRUE(manager->Play(b));
  for (int i = 0; i < 6; ++i) Step(a);
  for (int i = 0; i < 2; ++i) Step(b);
  EXPECT_EQ(Drawn({a, b}), (std::vector<DrawnCell>{{1, 1}, {0, 1}}));
  // Each goes on from where it was, whatever the other did to the shared
  // animations meanwhile.
  Step(b);
  Step(a);
  EXPECT_EQ(Drawn({a, b}), (std::vector<DrawnCell>{{1, 2}, {0, 2}}));
  manager->SkipToEnd(b);
  EXPECT_TRUE(manager->IsFinished(b));
  EXPECT_FALSE(manager->IsFinished(a));
  EXPECT_EQ(Shown(b), (DrawnCell{2, 3}));
}

TEST_F(AnimationManagerTest, PlayRestartRewindResetAndStop) {
  int id = manager->CreateInstance("three");
  ASSERT_TRUE(manager->Play(id));
  for (int i = 0; i < 6; ++i) Step(id);
  ASSERT_EQ(Shown(id), (DrawnCell{1, 1}));
  // Playing an instance that plays changes nothing.
  EXPECT_TRUE(manager->Play(id));
  EXPECT_TRUE(manager->Play(id, false));
  EXPECT_EQ(Shown(id), (DrawnCell{1, 1}));
  // Rewind, then play: from the start again.
  manager->Rewind(id);
  EXPECT_TRUE(manager->Play(id));
  EXPECT_EQ(Shown(id), (DrawnCell{0, 0}));
  Step(id);
  Step(id);
  EXPECT_EQ(Shown(id), (DrawnCell{0, 1}));
  // A restart goes back to part 0 as well.
  for (int i = 0; i < 4; ++i) Step(id);
  EXPECT_TRUE(manager->Play(id, true, true));
  EXPECT_EQ(Shown(id).row, 0);
  // Reset and Stop leave it undrawn until played again.
  manager->Reset(id);
  EXPECT_TRUE(Drawn({id}).empty());
  EXPECT_TRUE(manager->Play(id));
  EXPECT_EQ(Shown(id).row, 0);
  for (int i = 0; i < 6; ++i) Step(id);
  manager->Stop(id);
  EXPECT_TRUE(Drawn({id}).empty());
  EXPECT_FALSE(Step(id));
  EXPECT_TRUE(manager->Play(id));
  EXPECT_EQ(Shown(id), (DrawnCell{0, 0}));
  EXPECT_EQ(manager->SetLooping(id, true), 3);
}

TEST_F(AnimationManagerTest, DelayedPlayHoldsTheFirstFrameForOneSecond) {
  int plain = manager->CreateInstance("three");
  int delayed = manager->CreateInstance("three");
  ASSERT_TRUE(manager->Play(plain));
  ASSERT_TRUE(manager->Play(delayed, true, false, true));
  // Frames of 1/8 s: the plain one steps on its second update, the delayed
  // one once a whole second has passed.
  for (int i = 1; i <= 8; ++i) {
    Step(plain, 125);
    Step(delayed, 125);
    EXPECT_EQ(Shown(delayed).frame, i < 8 ? 0 : 1) << i;
    if (i == 2) {
      EXPECT_EQ(Shown(plain).frame, 1);
    }
  }
}

TEST_F(AnimationManagerTest, DrawingNeedsPlayAndAVisibleAlpha) {
  int id = manager->CreateInstance("three");
  const int transparent = 0;
  const int half = 128;
  EXPECT_TRUE(Drawn({id}).empty());
  manager->Play(id);
  EXPECT_TRUE(Drawn({id}, &transparent).empty());
  const auto draws = DrawFrame([&] {
    const float twice = 2.0f;
    manager->Render(id, 50, 60, 0, &twice, &half);
  });
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  EXPECT_EQ(draws[0].vertices[0].color >> 24, 128u);
  // Twice the 8 x 8 frame, the hot spot at the top-left corner.
  EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 50);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].x - draws[0].vertices[0].x, 16);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].y - draws[0].vertices[0].y, 16);
}

TEST_F(AnimationManagerTest, ReleaseKeepsOrUnloadsTheResources) {
  int a = manager->CreateInstance("three");
  int b = manager->CreateInstance("three");
  ASSERT_EQ(animtest::Resources().loads["seq.res"], 1) << "one script for every instance";
  EXPECT_TRUE(manager->ReleaseInstance(a));
  EXPECT_EQ(a, -1);
  EXPECT_FALSE(manager->ReleaseInstance(a));
  EXPECT_TRUE(manager->ReleaseInstance(b));
  EXPECT_NE(manager->GetPartAnimation("three", 0), nullptr) << "kept without unload";
  a = manager->CreateInstance("three");
  EXPECT_EQ(animtest::Resources().loads["seq.res"], 1);
  // The last release with unload frees them; the next instance loads again.
  EXPECT_TRUE(manager->ReleaseInstance(a, true));
  EXPECT_EQ(manager->GetPartAnimation("three", 0), nullptr);
  a = manager->CreateInstance("three");
  EXPECT_EQ(animtest::Resources().loads["seq.res"], 2);
  // The play controller's flag unloads without being asked.
  gUnloadUnusedAnimations = true;
  manager->ReleaseInstance(a);
  gUnloadUnusedAnimations = false;
  EXPECT_EQ(manager->GetPartAnimation("three", 0), nullptr);
}

TEST_F(AnimationManagerTest, UnloadAllAndReloadLeaveOldIdsInert) {
  int old = manager->CreateInstance("three");
  manager->Play(old);
  manager->UnloadAll();
  EXPECT_EQ(manager->CreateInstance("three"), -1);
  ASSERT_TRUE(manager->LoadDescriptions("list.xml"));
  int fresh = manager->CreateInstance("three");
  EXPECT_GT(fresh, old) << "ids are never handed out twice";
  EXPECT_EQ(animtest::Resources().loads["seq.res"], 2);
  // The old id is gone with its description.
  EXPECT_FALSE(manager->Play(old));
  EXPECT_TRUE(Drawn({old}).empty());
  EXPECT_TRUE(manager->IsFinished(old));
  EXPECT_EQ(manager->FindInstance(old), nullptr);
  EXPECT_TRUE(manager->Play(fresh));
  EXPECT_EQ(Shown(fresh), (DrawnCell{0, 0}));
}

TEST_F(AnimationManagerTest, StaleIdsAndUndeclaredPartsDoNothing) {
  int released = manager->CreateInstance("three");
  const int stale = released;
  manager->ReleaseInstance(released);
  // An instance whose first part the script does not declare: it has an id
  // but nothing to play, and one log line says why.
  const int empty = manager->CreateInstance("undeclared");
  ASSERT_NE(empty, -1);
  EXPECT_NE(Log().find("no_such_part"), std::string::npos);
  for (int id : {-1, stale, empty}) {
    SCOPED_TRACE(id);
    manager->Play(id);
    manager->Rewind(id);
    manager->Reset(id);
    manager->Stop(id);
    manager->SkipToEnd(id);
    EXPECT_FALSE(Step(id));
    EXPECT_TRUE(Drawn({id}).empty());
    EXPECT_FALSE(manager->IsPlaying(id));
    EXPECT_TRUE(manager->IsFinished(id));
  }
  EXPECT_FALSE(manager->Play(-1));
  EXPECT_FALSE(manager->Play(stale));
  EXPECT_EQ(manager->SetLooping(stale, true), 0);
  EXPECT_EQ(manager->GetCurrentAnimation(stale), nullptr);
}

TEST_F(AnimationManagerTest, FreeRunningEntriesDrawWhereTheyAreAndGoWhenStopped) {
  int id = manager->CreateInstance("single_loop");
  manager->SetLooping(id, false);
  manager->Play(id);
  AnimationManagerTestAccess::AddAutoState(*manager, id, 30, 40);
  const auto draws = DrawFrame([&] { manager->RenderAutoStates(); });
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 30);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 40);
  // Four frames played once: gone after the step past the last frame.
  for (int i = 0; i < 4; ++i) {
    Frame(125, [&] { manager->UpdateAutoStates(eng->Timer_GetDelta(0)); });
    EXPECT_EQ(AnimationManagerTestAccess::AutoStateCount(*manager), 1u) << i;
  }
  Frame(125, [&] { manager->UpdateAutoStates(eng->Timer_GetDelta(0)); });
  EXPECT_EQ(AnimationManagerTestAccess::AutoStateCount(*manager), 0u);
  // The entry took the instance's play state with it.
  EXPECT_TRUE(Drawn({id}).empty());
  const int other = manager->CreateInstance("three");
  manager->Play(other);
  AnimationManagerTestAccess::AddAutoState(*manager, other, 0, 0);
  manager->ClearAutoStates();
  EXPECT_EQ(AnimationManagerTestAccess::AutoStateCount(*manager), 0u);
  EXPECT_TRUE(Drawn({other}).empty());
}

TEST_F(AnimationManagerTest, ARecorderIsToldTheFrameDrawnAsTheAnimationsAndNotAsASprite) {
  const int id = manager->CreateInstance("three");
  manager->Play(id);
  Step(id);  // one frame on
  CEngSprite plain(nullptr, 0, 0, 8, 8);
  mediatest::DrawLog log;
  SetDrawRecorder(&log);
  DrawFrame([&] {
    manager->Render(id, 100, 60);
    plain.RenderTransformed(5, 6, 0);
  });
  SetDrawRecorder(nullptr);
  ASSERT_EQ(log.animations.size(), 1u);
  EXPECT_EQ(log.animations[0].name, "three");
  EXPECT_EQ(log.animations[0].frame, Shown(id).frame);
  EXPECT_EQ(log.animations[0].x, 100.0f);
  EXPECT_EQ(log.animations[0].y, 60.0f);
  ASSERT_EQ(log.sprites.size(), 1u) << "the plain sprite alone";
  EXPECT_EQ(log.sprites[0].x, 5.0f);
  // Without a recorder nothing is told.
  Drawn({id});
  EXPECT_EQ(log.animations.size(), 1u);
  EXPECT_EQ(log.sprites.size(), 1u);
}

}  // namespace
