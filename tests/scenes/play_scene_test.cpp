// The play scene and its loading thread with a fake controller: the loading
// screen drawn by the second thread while the controller loads, the bar and
// its cursor by the loading progress, the first frame after loading, the
// announcement {1, 17}, the exit dialog, a location that fails to load and
// the release; the next-location pause and the mini-games mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "match3/match3_deal.h"
#include "media/animation_manager.h"
#include "scenes/base_game_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/next_location_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_seams.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "services/loading_progress.h"
#include "services/plugins.h"
#include "services/world_hooks.h"
#include "tests/support/fake_play.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/served_files.h"

namespace {

// The bar and its cursor cut from one picture; the loading screen's other
// sprites are left out, so these two are all it draws.
constexpr float kBarX = 300, kBarY = 500, kBarWidth = 40, kCursorWidth = 8;

bool Near(float a, float b) { return std::abs(a - b) < 0.01f; }

struct Quad {
  float left, top, right;
};

// The quads of the draws, in order (four vertices each).
std::vector<Quad> Quads(const std::vector<helperstest::RecordedDraw>& draws) {
  std::vector<Quad> quads;
  for (const auto& d : draws)
    for (size_t i = 0; i + 4 <= d.vertices.size(); i += 4) {
      const auto* v = &d.vertices[i];
      quads.push_back({std::min(v[0].x, v[3].x), std::min(v[0].y, v[1].y), std::max(v[1].x, v[2].x)});
    }
  return quads;
}

// Events of one kind and code fired from any source, counted by source.
struct EventCounter {
  EventCounter(int kind, int code) { gEventDispatcher.SubscribeAny(kind, code, this, &Count, false); }
  ~EventCounter() { gEventDispatcher.RemoveOwner(this); }
  static void Count(void* source, void* owner) {
    static_cast<EventCounter*>(owner)->sources.push_back(source);
  }
  std::vector<void*> sources;
};

// Waits (on the real clock, at most ten seconds) until the predicate holds.
template <class P>
bool WaitFor(P done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class PlaySceneTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    SetGuiPageLoader([](int, const char*) { return true; });
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    test::ServedFiles()["loading.png"] = test::EncodePng(test::Pixels(64 * 8, 0xFFFFAA00u), 64, 8);
    test::ServedFiles()["main.res"] =
        "Texture tex_loading { filename = loading.png }\n"
        "Sprite spt_canvas_loading_line { texture = tex_loading rect = 0, 0, 40, 8 hotspot = 0, 4 }\n"
        "Sprite spt_loading_cursor { texture = tex_loading rect = 40, 0, 8, 8 hotspot = 4, 4 }\n";
    main = std::make_unique<CEngResourceManager>("main.res");
    gResources = main.get();
    TGameParams& params = GetGameParams();
    params.loading_position = engVector(kBarX, kBarY - 40);
    params.delta_status = engVector(0, 40);
    StartLog();
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    GetSceneManager().SetFactory(SCENE_PLAY, [] { return std::make_unique<CHidingObjectsScene>(); });
  }
  void TearDown() override {
    GetSceneManager().ReleaseScene();
    GetSceneManager().SetFactory(SCENE_PLAY, nullptr);
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    TGameParams& params = GetGameParams();
    params.loading_position = params.delta_status = engVector();
    FrameState().endRequested = false;
    gResources = nullptr;
    main.reset();
    SceneTest::TearDown();
  }

  // The play scene made and loaded by the scene manager inside a frame.
  CHidingObjectsScene* MakePlayScene() {
    CBaseScene* made = nullptr;
    Frame(16, [&] { made = GetSceneManager().ChangeScene(SCENE_PLAY, true); });
    return dynamic_cast<CHidingObjectsScene*>(made);
  }

  std::unique_ptr<CEngResourceManager> main;
};

TEST_F(PlaySceneTest, TheLoadingThreadDrawsWhileTheControllerLoadsAndIsJoinedBeforeTheLocationIsAnnounced) {
  EventCounter loaded(EVENT_KIND_GAME, GAME_LOCATION_LOADED);
  bool threadSeen = false, drawn = false;
  play.onLoad = [&] {
    // The controller's load, on the main thread: the screen keeps coming
    // while the progress moves.
    threadSeen = LoadingThread != nullptr && !LocationLoadDone && !LoadingFinished;
    SetLoadingShare(0, 40.0f);
    drawn = WaitFor([] { return CHidingObjectsScene::LoadingFramesDrawn() >= 3; });
    SetLoadingShare(2, 30.0f);
    return true;
  };
  CHidingObjectsScene* made = MakePlayScene();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(threadSeen);
  EXPECT_TRUE(drawn) << "the loading screen was drawn while the controller loaded";
  EXPECT_EQ(LoadingThread, nullptr);
  EXPECT_FALSE(made->IsLoadingInProgress());
  EXPECT_TRUE(LocationLoadDone);
  EXPECT_TRUE(PlaySceneLoaded);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), CHidingObjectsScene::kPage);
  ASSERT_EQ(loaded.sources.size(), 1u);
  EXPECT_EQ(loaded.sources[0], kNoSenderObject);
  const test::CallLog expected = {"bind hint buttons", "controller load", "editor init"};
  EXPECT_EQ(play.calls, expected);

  // The render of the frame that loaded still shows the loading screen (the
  // bar at 70 %); the next frame turns the loading off and plays.
  made->CBlackBlender::Reset();
  draws.clear();
  RenderFunc();
  const std::vector<Quad> first = Quads(draws);
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const Quad& q) {
    return Near(q.left, kBarX) && Near(q.right, kBarX + kBarWidth * 0.7f);
  })) << "the bar at 70 %";
  Frame(16, [] { FrameFunc(); });
  EXPECT_TRUE(LoadingFinished);
  draws.clear();
  RenderFunc();
  const std::vector<Quad> next = Quads(draws);
  EXPECT_TRUE(std::none_of(next.begin(), next.end(), [](const Quad& q) { return Near(q.left, kBarX); }));
  EXPECT_EQ(std::count(play.calls.begin(), play.calls.end(), "controller update"), 1);
}

// The loading screen's looping animation runs on the loading thread and
// draws its pauses from a stream of its own: boards dealt on the main thread
// while it loops are the boards their seed deals with no loading thread, and
// the thread checker's build finds the two threads sharing nothing there.
TEST_F(PlaySceneTest, BoardsDealtBesideTheLoadingAnimationAreTheBoardsTheirSeedDeals) {
  // Two frames at 200 a second and a pause of one or two milliseconds:
  // many rounds, each drawing pauses, while the boards are dealt.
  test::ServedFiles()["spin.png"] = test::EncodePng(test::Pixels(16 * 8, 0xFF20A0FFu), 16, 8);
  test::ServedFiles()["spin.res"] =
      "Texture tex_spin { filename = spin.png }\n"
      "Animation anim_spin { texture = tex_spin rect = 0, 0, 8, 8 frames = 2 fps = 200 mode = FORWARD, LOOP "
      "min_limit = 0.001 max_limit = 0.002 }\n";
  test::FileServer::Get().Put("spin.xml",
                              "<Animation><Resource path=\"spin.res\"><part><name>anim_spin</name></part>"
                              "</Resource></Animation>");
  test::FileServer::Get().Put("animations.xml",
                              "<Animations><Animation><name>spin</name><path>spin.xml</path></Animation></Animations>");
  test::FileServer::InstallVfs();
  ASSERT_TRUE(gAnimationManager.LoadDescriptions("animations.xml"));
  GetGameParams().add_to_loading_anim = "spin";
  // A board of two kinds for runs of six, as Custom deals the level's.
  const CMatch3Board board = PlainMatch3Board(6, 6);
  const auto deal = [&board] {
    Match3Deal d;
    d.kinds.assign(36, -1);
    d.holds.assign(36, 1);
    d.fixed.assign(36, 0);
    d.allowed = {0, 1};
    d.swappable = {1, 1};
    d.runLength = 6;
    FillDeal(board, &d);
    DealMoveIfNone(board, &d);
    return d.kinds;
  };
  constexpr int kSeed = 361269139;
  std::vector<std::vector<int>> beside;
  play.onLoad = [&] {
    eng->Random_Seed(kSeed);
    while (beside.size() < 100 || CHidingObjectsScene::LoadingFramesDrawn() < 40) beside.push_back(deal());
    return true;
  };
  CHidingObjectsScene* made = MakePlayScene();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetLoadingAnimation(), -1);
  GetGameParams().add_to_loading_anim.clear();
  GetSceneManager().ReleaseScene();
  gAnimationManager.UnloadAll();
  eng->Random_Seed(kSeed);
  for (size_t i = 0; i < beside.size(); ++i) ASSERT_EQ(deal(), beside[i]) << "board " << i;
}

TEST_F(PlaySceneTest, TheBarFillsWithTheSumOfTheSharesAndItsCursorRidesItsEnd) {
  CHidingObjectsScene* scene = MakePlayScene();
  ASSERT_NE(scene, nullptr);
  scene->CBlackBlender::Reset();  // no fader over the bar
  struct Case {
    float shares[3];
    float fill;  // percent of the bar
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},     {{30, 10, 5}, 45}, {{75, 0, 25}, 100},
      {{80, 30, 0}, 100}, {{-50, 0, 0}, 0},  {{NAN, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    for (int share = 0; share < 3; ++share) SetLoadingShare(share, c.shares[share]);
    const std::vector<Quad> quads = Quads(DrawFrame([&] { scene->RenderBeforeLower(); }));
    ASSERT_FALSE(quads.empty());
    // The cursor comes last; an empty bar may give no quad at all.
    const Quad& cursor = quads.back();
    const float barWidth = quads.size() > 1 ? quads.front().right - quads.front().left : 0.0f;
    EXPECT_TRUE(Near(barWidth, kBarWidth * c.fill / 100)) << barWidth;
    // Its hot spot moves along it: its left edge at the start when empty,
    // its right edge at the end when full.
    EXPECT_TRUE(Near(cursor.left, kBarX + (kBarWidth - kCursorWidth) * c.fill / 100)) << cursor.left;
    EXPECT_TRUE(Near(cursor.top, kBarY - 4));
  }
  // The picture is the bar's again after each draw.
  CEngSprite* bar = gResources->GetSprite(CHidingObjectsScene::kBar);
  EXPECT_EQ(bar->width, kBarWidth);
}

TEST_F(PlaySceneTest, OkOnTheExitDialogEndsTheGameAndCancelDoesNot) {
  auto* exit = Add<CXDialog>(Page(CHidingObjectsScene::kPage), "exit_dialog");
  ASSERT_NE(MakePlayScene(), nullptr);
  for (int result : {0, 1}) {
    exit->Show();
    exit->Close(result);
    EXPECT_EQ(FrameState().endRequested, result != 0);
  }
}

TEST_F(PlaySceneTest, ALocationThatFailsToLoadGoesBackToTheMenu) {
  EventCounter loaded(EVENT_KIND_GAME, GAME_LOCATION_LOADED);
  play.onLoad = [] { return false; };
  CHidingObjectsScene* scene = MakePlayScene();
  ASSERT_NE(scene, nullptr) << "the scene stays until the menu comes";
  EXPECT_EQ(LoadingThread, nullptr);
  EXPECT_TRUE(LocationLoadDone);
  EXPECT_FALSE(PlaySceneLoaded);
  EXPECT_TRUE(loaded.sources.empty());
  EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_MAIN_MENU);
  EXPECT_EQ(GetSceneManager().GetState(), CSceneManager::kWaiting);
  EXPECT_NE(Log().find("Play: the location did not load; back to the main menu"), std::string::npos) << Log();
}

TEST_F(PlaySceneTest, ReleaseLeavesTheLocationAndForgetsTheLoad) {
  ASSERT_NE(MakePlayScene(), nullptr);
  play.calls.clear();
  GetSceneManager().ReleaseScene();
  const test::CallLog expected = {"release games", "leave location", "editor release", "clear tutorial"};
  EXPECT_EQ(play.calls, expected);
  EXPECT_FALSE(PlaySceneLoaded);
}

// ---- The next-location pause ----

// The world-object registry and the profile, writing to one log.
struct RecordingNextLocation {
  struct World : IWorldHooks {
    explicit World(test::CallLog* log) : calls(log) {}
    void ClearWorldObjects() override { calls->push_back("clear world"); }
    test::CallLog* calls;
  };
  struct Profile : IShellProfiles {
    explicit Profile(test::CallLog* log) : calls(log) {}
    void ResetProgressForNextLocation() override { calls->push_back("reset progress"); }
    test::CallLog* calls;
  };
  test::CallLog calls;
  World world{&calls};
  Profile profile{&calls};
};

TEST_F(PlaySceneTest, TheNextLocationIsOneSecondOfBlackThenThePlayScene) {
  RecordingNextLocation hooks;
  SetWorldHooks(&hooks.world);
  SetShellProfiles(&hooks.profile);
  for (float dt : {0.25f, 0.125f, 0.5f}) {
    SCOPED_TRACE(dt);
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    EventCounter black(EVENT_KIND_GAME, GAME_FADE_BLACK);
    CNextLocationScene scene;
    hooks.calls.clear();
    ASSERT_TRUE(scene.Load("unused.res"));
    EXPECT_EQ(hooks.calls, (test::CallLog{"clear world", "reset progress"}));
    EXPECT_EQ(scene.GetAlpha(), 255.0f) << "black at once";
    EXPECT_EQ(black.sources.size(), 1u);
    const int steps = static_cast<int>(CNextLocationScene::kPause / dt);
    for (int i = 1; i < steps; ++i) Frame(static_cast<unsigned>(dt * 1000), [&] { scene.Update(dt); });
    EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_NONE) << "not before a second";
    Frame(static_cast<unsigned>(dt * 1000), [&] { scene.Update(dt); });
    EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_PLAY);
    EXPECT_EQ(GetSceneManager().GetState(), CSceneManager::kWaiting);
    scene.Release();
  }
  SetWorldHooks(nullptr);
  SetShellProfiles(nullptr);
}

// ---- The mini-games mode ----

// The file system module as far as the mode asks it: pack mode or loose files.
class PackSwitch final : public CVfsModule {
 public:
  void* ReadFile(const char*, uint32_t*) override { return nullptr; }
  void FreeBuffer(void** buffer) override { *buffer = nullptr; }
  void Initialize() override {}
  bool IsPackMode() override { return pack; }
  void SetPackMode(bool p) override { pack = p; }
  void Release(int) override {}
  bool pack = true;
};

TEST_F(PlaySceneTest, TheMiniGamesModeRunsItsSessionOnPageZeroAndDimsTheSceneForIt) {
  CInterface* page = Page(CBaseGameScene::kPage);
  auto* pause = Add<CButton>(page, "ButtonPause");
  CBaseGui* menu = Add(page, "ButtonMenu");
  CBaseGui* edit = Add(page, "edit_mode");
  // "list_comp" links by "listbox_id" to the child list of that id, which
  // links to its own; a list outside the chain is left as it is.
  auto* list = Add<CBaseListBox>(page, "list_comp");
  list->SetProperty("listbox_id", "1");
  CInterface* listKids = Children(list, page);
  auto* notLinked = Add<CBaseListBox>(listKids, "rows");
  auto* sub = Add<CBaseListBox>(listKids, "sub");
  sub->SetProperty("listbox_id", "0");
  auto* subSub = Add<CBaseListBox>(Children(sub, page), "sub_sub");
  subSub->SetProperty("listbox_id", "7");  // no such child: the chain ends
  notLinked->SetId(0);
  sub->SetId(1);
  subSub->SetId(0);
  for (CBaseListBox* box : {list, notLinked, sub, subSub}) box->SetSelectable(false);
  test::ServedFiles()["main.res"] += "Sprite spt_brown { texture = tex_loading rect = 0, 0, 64, 8 }\n";
  main = std::make_unique<CEngResourceManager>("main.res");
  gResources = main.get();
  PackSwitch vfs;
  CVfsModule* savedVfs = gVfsModule;
  gVfsModule = &vfs;

  CBaseGameScene scene;
  ASSERT_TRUE(scene.Load("mini.res"));
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 0);
  EXPECT_EQ(play.calls, (test::CallLog{"session resources", "session buttons", "session start"}));
  EXPECT_FALSE(pause->IsEnabled());
  EXPECT_EQ(pause->GetState(), 2);
  EXPECT_TRUE(list->IsSelectable());
  EXPECT_TRUE(sub->IsSelectable());
  EXPECT_TRUE(subSub->IsSelectable());
  EXPECT_FALSE(notLinked->IsSelectable());

  // "edit_mode" shows only while loose files are read.
  for (bool pack : {true, false, true}) {
    vfs.pack = pack;
    scene.Update(0.016f);
    EXPECT_EQ(edit->IsVisible(), !pack);
  }
  EXPECT_EQ(std::count(play.calls.begin(), play.calls.end(), "session update"), 3);

  // The dim comes at 500 a second up to 76.8 while the session dims, and goes.
  play.dimmed = true;
  for (int i = 0; i < 20; ++i) Frame(16, [&] { DrawFrame([&] { scene.RenderMiddleLayer(); }); });
  EXPECT_FLOAT_EQ(scene.GetDimAlpha(), CBaseGameScene::kDimTarget);
  play.dimmed = false;
  Frame(100, [&] { DrawFrame([&] { scene.RenderMiddleLayer(); }); });
  EXPECT_NEAR(scene.GetDimAlpha(), 26.8f, 0.5f);

  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, menu});
  EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_MAIN_MENU);
  play.calls.clear();
  scene.Release();
  EXPECT_EQ(play.calls, (test::CallLog{"session release", "session selection reset"}));
  gVfsModule = savedVfs;
}

}  // namespace
