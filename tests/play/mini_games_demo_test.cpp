// The mini-games mode on the demo's own files: the group chosen as the
// mini-games dialog chooses it, its first room comes up with its help, time,
// score, caption, background, objects and list; presses on the fake
// platform find its objects, the last find ends the room and its points
// reach the profile; Stop plays back what the search drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/animation.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/page_loader.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "platform/os/os_host.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/test_paths.h"
#include "world/anim_world_object.h"
#include "world/sprite_cache.h"
#include "world/world_install.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

class MiniGamesDemo : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    test::FileServer::InstallVfs();
    InstallWorldRegistry();
  }
  void TearDown() override {
    session.reset();
    if (eng) GetAnimationManager().UnloadAll();
    if (eng) GetGuiManager().InstallPage(0, std::make_unique<CInterface>());
    GameContext().Reset();
    test::FileServer::UninstallVfs();
    MediaEngineTest::TearDown();
  }
  std::wstring TextOf(CBaseGui* control) {
    auto* text = dynamic_cast<CText*>(control);
    return text ? text->GetTextW() : L"(no text control)";
  }
  // The demo's level list and mode page, a player, and the session started
  // on group 1 as the mini-games dialog starts it; the help panel closed as
  // its OK closes it, unless asked to stay.
  void StartGroupOne(bool closeHelp = true) {
    ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
    MiniGameLevelList.CollectGrouped(&rooms);
    ASSERT_EQ(rooms.size(), 3u);
    GetGuiManager().InstallPage(0, std::make_unique<CInterface>());
    GetGuiManager().SwitchPage(0);
    ASSERT_TRUE(LoadGuiPage(0, "Data/Gui/Base/MainIntarface.xml")) << Log();
    CProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.CreateProfile(L"Player", "rank"));
    profiles.SelectProfile(L"Player");
    profile = profiles.GetCurrentProfile();
    profile->options.relaxMode = 0;  // a player who plays against the clock
    MiniGamesGroupIndex = 1;
    MiniGamesLevel = MiniGameLevelList.IndexOf(rooms[0], false);
    session = std::make_unique<CMiniGamesSession>();
    session->BindButtons();
    session->Load();
    if (auto* help = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(0, "help_dialog")); help && closeHelp)
      help->Close(1);
    Wait(1);  // the room drawn once: its objects' pictures are loaded
  }
  // One 20 ms frame with the pointer at (x, y), the left button down or up;
  // the session's frame, then its drawing, whose draws are kept.
  void Step(int x, int y, bool down) {
    const bool wasDown = fake.os.heldKeys.count(1) != 0;
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    if (down && !wasDown) {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(plat::OsEventType::ButtonDown, x, y, 1);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(plat::OsEventType::ButtonUp, x, y, 1);
    }
    Frame(20, [&] { session->Update(0.02f); });
    draws.clear();
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    session->Render();
    eng->Gfx_EndScene();
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) Step(0, 0, false);
  }
  // A point where the room's object of that type answers the pointer.
  bool ObjectPoint(const std::string& type, int* x, int* y) {
    for (int py = 0; py < 768; py += 4)
      for (int px = 0; px < 820; px += 4) {
        CWorldObject* object = gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(px), static_cast<float>(py),
                                                                      session->GetRoom(), false);
        if (object && object->GetType() == type) {
          *x = px;
          *y = py;
          return true;
        }
      }
    return false;
  }
  void ClickObject(const std::string& type) {
    int x = 0, y = 0;
    ASSERT_TRUE(ObjectPoint(type, &x, &y)) << type;
    Step(x, y, true);
    Step(x, y, false);
  }
  bool RoomHolds(const std::string& type) {
    std::vector<CWorldObject*> found;
    return gWorldObjectRegistry.CollectObjectsByType(type, &found, session->GetRoom()) && !found.empty();
  }
  // The list's lines: their texts, and which still ask for an object.
  std::vector<std::wstring> ListLines(bool activeOnly) {
    std::vector<std::wstring> lines;
    if (auto* list = dynamic_cast<CBaseListBox*>(GetGuiManager().FindControl(0, "list_comp")))
      for (const CListBoxBaseElement& line : list->Items())
        if (!activeOnly || line.active) lines.push_back(line.text);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  void ClickButton(const char* name) {
    CBaseGui* button = GetGuiManager().FindControl(0, name);
    ASSERT_TRUE(button && button->IsVisible()) << name;
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, button});
  }

  test::ScopedDataHome home{"mini_games_demo"};
  std::unique_ptr<CMiniGamesSession> session;
  std::vector<const TMiniGameLevel*> rooms;
  CProfile* profile = nullptr;
};

TEST_F(MiniGamesDemo, TheChosenGroupsFirstRoomShowsItsHelpTimeAndScore) {
  StartGroupOne(false);
  EXPECT_EQ(MiniGameLevelList.FindNext(rooms[0], 1), rooms[1]);
  // The story still begins with the first location.
  EXPECT_EQ(gLevelList.GetFirstLevel()->name, "Demo");
  ASSERT_EQ(session->GetCurrentLevel(), rooms[0]);

  CGuiManager& gui = GetGuiManager();
  CBaseGui* help = gui.FindControl(0, "help_dialog");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsEnabled());
  EXPECT_EQ(TextOf(help->FindChild("rich_text")), L"Find the apple, the cup and the vase.");
  EXPECT_EQ(TextOf(help->FindChild("rich_text_level")), L"Room of the apple");
  EXPECT_EQ(TextOf(gui.FindControl(0, "level")), L"Room of the apple");
  EXPECT_NE(TextOf(gui.FindControl(0, "left_time")).find(FormatClock(90)), std::wstring::npos);
  EXPECT_NE(TextOf(gui.FindControl(0, "score")).find(L"0"), std::wstring::npos);
  EXPECT_TRUE(gui.FindControl(0, "ButtonGo")->IsVisible());
  EXPECT_FALSE(gui.FindControl(0, "ButtonStop")->IsVisible());
  EXPECT_FALSE(gui.FindControl(0, "ButtonStop_label")->IsVisible());
  // The room's pictures came with its resources.
  ASSERT_NE(session->LevelResources(rooms[0]), nullptr);
  EXPECT_EQ(gScreenBackground.GetBackSprite(), session->LevelResources(rooms[0])->GetSprite("spt_mini_back"));
  EXPECT_NE(help->FindChild("BackHelp")->GetCurrentSprite(), nullptr);
  // Its objects stand in the room, which owns them, and its list names what
  // is to be found.
  ASSERT_NE(session->GetRoom(), nullptr);
  for (const char* type : {"apple", "cup", "vase", "lamp"}) EXPECT_TRUE(RoomHolds(type)) << type;
  EXPECT_EQ(ListLines(true), (std::vector<std::wstring>{L"Apple", L"Cup", L"Vase"}));
  EXPECT_EQ(session->GetRoom()->TargetTops().size(), 3u) << "an arrow over each object to find";
}

TEST_F(MiniGamesDemo, PressesFindTheRoomsObjectsWithTheComboAndTheLastEndsTheRoom) {
  StartGroupOne();
  CMiniGamesRoom* room = session->GetRoom();
  ASSERT_NE(room, nullptr);
  // Before Go a press finds nothing.
  ClickObject("apple");
  EXPECT_TRUE(RoomHolds("apple"));
  ClickButton("ButtonGo");
  ASSERT_TRUE(session->IsRunning());
  // A press beside the objects finds nothing; each press on one finds it:
  // the first scores the click score, each quick one after a step more.
  Step(600, 120, true);
  Step(600, 120, false);
  EXPECT_EQ(room->FoundCount(), 0);
  ClickObject("apple");
  EXPECT_EQ(room->Points(), 50);
  EXPECT_EQ(ListLines(true), (std::vector<std::wstring>{L"Cup", L"Vase"}));
  session->Render();
  EXPECT_TRUE(TextOf(GetGuiManager().FindControl(0, "score")).ends_with(L": 50"))
      << "the score counts the find at once";
  ClickObject("cup");
  EXPECT_EQ(room->Points(), 50 + 100);
  Wait(30);
  EXPECT_FALSE(RoomHolds("apple")) << "a found object leaves the room";
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  ClickObject("vase");
  EXPECT_EQ(room->Points(), 50 + 100 + 150);
  // The last find ends the room: its points are counted up (at once, so
  // few they are), then its card.
  EXPECT_TRUE(session->GetState() == CMiniGamesSession::kScoreCount ||
              session->GetState() == CMiniGamesSession::kEndDelay);
  EXPECT_FALSE(session->IsRunning());
  EXPECT_EQ(MiniGamesScore, 300);
  auto* card = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(0, "exit_splash"));
  ASSERT_NE(card, nullptr);
  for (int frame = 0; frame < 60 && !card->IsEnabled(); ++frame) Wait(1);
  EXPECT_TRUE(card->IsEnabled());
  // The card's points and the room's bonus (the third record) are kept the
  // moment it shows, apart from the story's score; its OK adds nothing and
  // the group's next room follows.
  const TMiniGamesRoomRecord kept{300 + MiniGamesLevelBonus(2), 1};
  EXPECT_EQ(profile->miniGamesRooms["MiniRoom1"], kept);
  EXPECT_TRUE(TextOf(GetGuiManager().FindControl(0, "score")).ends_with(L": 1,300"));
  session->OnExitSplashClosed(true);
  EXPECT_EQ(profile->miniGamesRooms["MiniRoom1"], kept);
  EXPECT_EQ(profile->totalScore, 0);
  EXPECT_EQ(session->GetCurrentLevel(), rooms[1]);
  EXPECT_TRUE(RoomHolds("bell"));
  EXPECT_FALSE(RoomHolds("vase")) << "the room before went with its objects";
}

TEST_F(MiniGamesDemo, TheClockEndsARoomWithACardOfItsOwnThatPaysNoBonus) {
  StartGroupOne();
  auto* card = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(0, "exit_splash"));
  ASSERT_NE(card, nullptr);
  // Nothing found when the clock runs out: the card; its OK plays the room
  // back and it waits again with its whole time.
  ClickButton("ButtonGo");
  session->Update(89.0f);
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  EXPECT_NE(TextOf(GetGuiManager().FindControl(0, "left_time")).find(FormatClock(1)), std::wstring::npos);
  session->Update(1.0f);
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kScoreCount);
  Wait(60);
  ASSERT_TRUE(card->IsEnabled());
  EXPECT_EQ(profile->miniGamesRooms["MiniRoom1"], (TMiniGamesRoomRecord{0, 0}));
  card->Close(1);
  Wait(60);
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  EXPECT_FALSE(session->IsRunning());
  EXPECT_NE(TextOf(GetGuiManager().FindControl(0, "left_time")).find(FormatClock(90)), std::wstring::npos);

  // One find, then the clock: the find's points without the bonus; the room
  // is not done and comes again.
  ClickButton("ButtonGo");
  ClickObject("cup");
  session->Update(90.0f);
  Wait(60);
  ASSERT_TRUE(card->IsEnabled());
  EXPECT_EQ(profile->miniGamesRooms["MiniRoom1"], (TMiniGamesRoomRecord{50, 0}));
  card->Close(1);
  Wait(60);
  EXPECT_EQ(session->GetCurrentLevel(), rooms[0]);
  EXPECT_TRUE(RoomHolds("cup"));
  EXPECT_EQ(profile->totalScore, 0);

  // Relax mode has no clock: the room waits for its finds.
  profile->options.relaxMode = 1;
  ClickButton("ButtonGo");
  session->Update(500.0f);
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  EXPECT_TRUE(session->IsRunning());
}

size_t TexturesListed(ENG* eng) {
  size_t count = 0, pixels = 0, masks = 0, pending = 0;
  EngineTestAccess::TextureMemory(eng, &count, &pixels, &masks, &pending);
  return count;
}

// The demo's found objects fly to their list lines (its game parameters).
struct FlyingFinds {
  FlyingFinds() { GetGameParams().hidden_object_fly = true; }
  ~FlyingFinds() { GetGameParams().hidden_object_fly = before; }
  bool before = GetGameParams().hidden_object_fly;
};

TEST_F(MiniGamesDemo, StopPlaysBackWhatTheSearchDrewThenTheRoomStartsAsAtGo) {
  const FlyingFinds flying;
  StartGroupOne();
  profile->options.playBack = 1;
  ClickButton("ButtonGo");
  const size_t texturesAtGo = TexturesListed(eng);
  Wait(100);  // two seconds: the lamp's sparkle fires in them
  ClickObject("apple");
  // The cup's picture is its own (the apple's is the help panel's too): it
  // goes with the cup once the cup has flown to its line.
  std::vector<CWorldObject*> cups;
  ASSERT_TRUE(gWorldObjectRegistry.CollectObjectsByType("cup", &cups, session->GetRoom()) && !cups.empty());
  const TextureHandle cupTexture = cups.front()->GetRenderSprite()->quad.tex;
  ClickObject("cup");
  for (int frame = 0; frame < 200 && CachedTextureCount("Data/Maps/Demo/Sprites/cup.png") > 0; ++frame) Wait(1);
  const CPlayBackRecording& recording = session->GetRecording();
  ASSERT_GE(recording.SpriteFrames(), 100u);
  EXPECT_EQ(recording.AnimationFrames(), recording.SpriteFrames());
  EXPECT_EQ(recording.ParticleFrames(), recording.SpriteFrames());
  ASSERT_FALSE(RoomHolds("apple"));
  ASSERT_EQ(CachedTextureCount("Data/Maps/Demo/Sprites/cup.png"), 0) << "the cup's picture has left the room";
  EXPECT_TRUE(EngineTestAccess::IsTextureListed(eng, cupTexture)) << "the recording keeps what it draws";

  ClickButton("ButtonStop");
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlayBack);
  // Backwards from the last frame: the apple, gone from the room, is drawn
  // again where it stood once the play back reaches the frames before its
  // find.
  const auto appleDrawn = [this] {
    for (const auto& draw : draws)
      for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4)
        if (std::abs(draw.vertices[i].x - 180.0f) < 1.0f && std::abs(draw.vertices[i].y - 520.0f) < 1.0f)
          return true;
    return false;
  };
  int frames = 0;
  bool seen = false;
  int lastFrame = 1 << 30;
  bool backwards = true;
  while (session->GetState() == CMiniGamesSession::kPlayBack && frames++ < 100) {
    Wait(1);
    if (session->GetState() != CMiniGamesSession::kPlayBack) break;
    backwards = backwards && session->GetPlayBackFrame() < lastFrame;
    lastFrame = session->GetPlayBackFrame();
    seen = seen || appleDrawn();
  }
  EXPECT_TRUE(seen) << "the recorded apple drawn in the play back";
  EXPECT_TRUE(backwards);
  EXPECT_GT(frames, 2) << "the play back takes frames of its own";
  // Then the room starts again as it was at Go: the apple back, nothing
  // found, nothing recorded, Go offered.
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  EXPECT_TRUE(RoomHolds("apple"));
  EXPECT_EQ(session->GetRoom()->FoundCount(), 0);
  EXPECT_EQ(recording.SpriteFrames(), 0u);
  EXPECT_EQ(TexturesListed(eng), texturesAtGo) << "the recording gave its textures back";
  EXPECT_TRUE(GetGuiManager().FindControl(0, "ButtonGo")->IsVisible());
  EXPECT_EQ(ListLines(true), (std::vector<std::wstring>{L"Apple", L"Cup", L"Vase"}));
}

// The play back keeps the pictures of the animations it draws again, as it
// keeps its sprites': the room's flame, recorded while the search ran and
// unloaded while its frames are played back (as a location's teardown
// unloads the animations nothing uses any more), stays the engine's texture
// and is drawn; the recording gives it back once the play back ends.
TEST_F(MiniGamesDemo, StopPlaysBackTheFlameWhosePicturesWereUnloadedMeanwhile) {
  ASSERT_TRUE(GetAnimationManager().Load());
  StartGroupOne();
  profile->options.playBack = 1;
  std::vector<CWorldObject*> flames;
  ASSERT_TRUE(gWorldObjectRegistry.CollectObjectsByType("flame", &flames, session->GetRoom()) &&
              !flames.empty());
  auto* flame = dynamic_cast<CAnimWorldObject*>(flames.front());
  ASSERT_NE(flame, nullptr);
  const CEngAnimation* frames = GetAnimationManager().GetCurrentAnimation(flame->mainAnim);
  ASSERT_NE(frames, nullptr);
  const TextureHandle flameTexture = frames->quad.tex;
  ClickButton("ButtonGo");
  const size_t texturesAtGo = TexturesListed(eng);
  Wait(30);
  ASSERT_GE(session->GetRecording().AnimationFrames(), 30u);
  ClickButton("ButtonStop");
  ASSERT_EQ(session->GetState(), CMiniGamesSession::kPlayBack);
  gUnloadUnusedAnimations = true;
  flame->ReleaseStateAnimations();
  gUnloadUnusedAnimations = false;
  // The play back would draw a texture the engine has freed.
  ASSERT_TRUE(EngineTestAccess::IsTextureListed(eng, flameTexture))
      << "the recording keeps the flame's picture";
  // The flame stands at (316, 218) with its hot spot 12, 36 below its corner.
  const auto flameDrawn = [this] {
    for (const auto& draw : draws)
      for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4)
        if (std::abs(draw.vertices[i].x - 304.0f) < 1.0f && std::abs(draw.vertices[i].y - 182.0f) < 1.0f)
          return true;
    return false;
  };
  int waited = 0;
  bool drawn = false;
  while (session->GetState() == CMiniGamesSession::kPlayBack && waited++ < 100) {
    Wait(1);
    drawn = drawn || flameDrawn();
  }
  EXPECT_TRUE(drawn) << "the recorded flame drawn in the play back";
  EXPECT_EQ(session->GetState(), CMiniGamesSession::kPlaying);
  EXPECT_EQ(session->GetRecording().AnimationFrames(), 0u);
  // The room as at Go has its flame again (its pictures loaded anew); the
  // unloaded ones are given back.
  EXPECT_EQ(TexturesListed(eng), texturesAtGo) << "the recording gave the flame's picture back";
}

}  // namespace
