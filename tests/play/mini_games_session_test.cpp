// The mini-games mode: the level bonuses and map pages, the group's next
// room, a level started as the mini-games dialog chooses it (help, time,
// score), the relax caption, the go/stop play back, the clock and the level
// end.
#include "play/mini_games_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/helpers/number_format.h"
#include "gui/button.h"
#include "gui/text.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Builds one level record. The grouped argument sets both the mini_game and the grouped flag, so a
// test that needs a group number without them passes false. The texts are derived from the name,
// which is why the tests can expect "Help Room1" and "Level Room1", and the time of 90 seconds is
// the figure the clock test formats. The default scene name must not be empty, because a room
// without a scene file gets no level resources.
TLevelEntry Room(const char* name, bool grouped, int group, const char* scene = "Data/none.xml") {
  TLevelEntry entry;
  entry.name = name;
  entry.mini_game = grouped;
  entry.grouped = grouped;
  entry.group = group;
  entry.time = 90.0f;
  entry.levelText = std::string("Level ") + name;
  entry.helpText = std::string("Help ") + name;
  entry.sceneFile = scene;
  return entry;
}

TEST(MiniGamesFigures, LevelBonuses) {
  // The first pair is the lower edge: an index of -1 names no level and gives -1 instead of a
  // bonus. The table skips 7 and 8, so a change to those two would pass unnoticed here.
  const std::pair<int, int> bonuses[] = {{-1, -1}, {0, 100}, {1, 400}, {2, 1000}, {3, 1600},
                                         {4, 2500}, {5, 6000}, {6, 7700}, {9, 14000}};
  for (const auto& [index, bonus] : bonuses) EXPECT_EQ(MiniGamesLevelBonus(index), bonus) << index;
}

TEST(MiniGamesFigures, MapPagesOfTenLevelsAndOfFewerThanFive) {
  struct Case {
    int position, count;
    bool force;
    bool shown;
    int page;
    bool starts;
  };
  // With ten levels an unforced page comes up at the even positions, and its number is half the
  // position: 4 gives page 2. Position 3 is hidden until forced, then gives 3 / 2 = page 1 without
  // starting it. Three levels, fewer than five, have page 0 alone, shown unforced only at position
  // 0. A position of -1 stays hidden even when forced.
  const Case cases[] = {
      {0, 10, false, true, 0, true},  {2, 10, false, true, 1, true},  {4, 10, false, true, 2, true},
      {6, 10, false, true, 3, true},  {8, 10, false, true, 4, true},  {3, 10, false, false, 0, false},
      {3, 10, true, true, 1, false},  {9, 10, true, true, 4, false},  {0, 3, false, true, 0, true},
      {2, 3, false, false, 0, false}, {2, 3, true, true, 0, false},   {-1, 10, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.count) + (c.force ? " forced" : ""));
    // Both outputs are set afresh for each case, so a value left by the case before cannot satisfy
    // the checks.
    int page = 0;
    bool starts = false;
    EXPECT_EQ(MiniGamesMapPage(c.position, c.count, c.force, &page, &starts), c.shown);
    // The page and start columns of a hidden case are fillers: what the function leaves in its
    // outputs then is not checked.
    if (!c.shown) continue;
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(starts, c.starts);
  }
}

TEST(MiniGamesFigures, NextRoomOfAGroupSkipsRoomsThatOnlyCarryItsNumber) {
  CLevelList levels;
  TLevelEntry c = Room("C", false, 2);  // "group" 2 without "mini_game"
  // Record 2 carries group 2 but neither flag, so a search that compared numbers alone would stop
  // there instead of at record 3.
  levels.Records() = {Room("A", false, 0), Room("B", true, 2), c, Room("D", true, 2)};
  CMiniGameLevelList view(levels);
  const std::vector<TLevelEntry>& r = levels.Records();
  // The results are compared as addresses, so the view has to return pointers into the list's own
  // records and not into a copy.
  EXPECT_EQ(view.FindNext(&r[1], 2), &r[3]);
  EXPECT_EQ(view.FindNext(&r[3], 2), nullptr);
  // With -1 the group number is not compared: the search from record 0 accepts record 1 although
  // that one belongs to group 2.
  EXPECT_EQ(view.FindNext(&r[0], -1), &r[1]);
}

// The fixture puts on GUI page 0 the named controls through which the session's effects are read
// back. The session itself is a member and exists before SetUp runs, so the page, the level list
// and the profile are all in place only by the time a test calls BindButtons, Load or StartLevel.
class MiniGamesSessionTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CInterface* page = Page(0);
    score = Add<CText>(page, "score", 0, 0, 100, 20, GUI_TYPE_TEXT);
    time = Add<CText>(page, "left_time", 0, 20, 100, 20, GUI_TYPE_TEXT);
    level = Add<CText>(page, "level", 0, 40, 100, 20, GUI_TYPE_TEXT);
    for (const char* name : {"ButtonGo", "ButtonStop", "ButtonPause", "ButtonHelp", "ButtonRefresh"})
      buttons.push_back(Add<CButton>(page, name, 0, 60, 40, 20, GUI_TYPE_BUTTON));
    help = Add<CXDialog>(page, "help_dialog", 200, 100, 400, 300, GUI_TYPE_DIALOG);
    // The three dialogs start hidden and disabled, so a test that later finds one enabled knows
    // that the session opened it.
    help->SetVisible(false);
    help->SetEnabled(false);
    CInterface* kids = Children(help, page);
    helpText = Add<CText>(kids, "rich_text", 0, 0, 400, 200, GUI_TYPE_TEXT);
    helpLevel = Add<CText>(kids, "rich_text_level", 0, 0, 400, 20, GUI_TYPE_TEXT);
    Add(kids, "BackHelp", 0, 0, 400, 300);
    prompt = Add<CButton>(kids, "button_promting", 0, 0, 40, 20, GUI_TYPE_BUTTON);
    splash = Add<CXDialog>(page, "exit_splash", 200, 100, 400, 300, GUI_TYPE_DIALOG);
    splash->SetVisible(false);
    splash->SetEnabled(false);
    map = Add<CXDialog>(page, "global_map_dialog", 0, 0, 400, 300, GUI_TYPE_DIALOG);
    map->SetVisible(false);
    map->SetEnabled(false);

    // Tests address these by index: record 0 is outside the groups, records 1 and 2 form group 1.
    // Room1 therefore has a successor in its group and Room2 has none.
    gLevelList.Records() = {Room("Demo", false, 0), Room("Room1", true, 1), Room("Room2", true, 1)};
    CProfileManager& profiles = GetProfileManager();
    ASSERT_TRUE(profiles.CreateProfile(L"Mini", "rank"));
    profiles.SelectProfile(L"Mini");
    profile = profiles.GetCurrentProfile();
    profile->options.relaxMode = 0;  // a player who plays against the clock
    session.SetSceneChanger(&RecordScene);
    // The list is a function-local static that outlives the fixture, so scene changes recorded by
    // an earlier test must be dropped here.
    scenes().clear();
  }
  void TearDown() override {
    // The session lets go first, while the current profile and the GUI page still exist.
    session.Release();
    GetProfileManager().Clear();
    GuiTest::TearDown();
  }
  static std::vector<int>& scenes() {
    static std::vector<int> list;
    return list;
  }
  // The scene changer is handed over as a plain function without an object, so what it records has
  // to live in static storage.
  static void RecordScene(int type) { scenes().push_back(type); }
  CBaseGui* Button(const char* name) { return GetGuiManager().FindControl(0, name); }
  const TLevelEntry& Record(size_t i) { return gLevelList.Records()[i]; }
  // The mini-games dialog's choice: the group and the room to begin with.
  void Choose(int group, int record) {
    // The choice travels through two globals, so Choose has to run before Load for the chosen room
    // to be started.
    MiniGamesGroupIndex = group;
    MiniGamesLevel = record;
  }

  // Declared before the session, so it is constructed earlier and destroyed later than the
  // session.
  test::ScopedDataHome home{"mini_games"};
  CMiniGamesSession session;
  CProfile* profile = nullptr;
  CText *score = nullptr, *time = nullptr, *level = nullptr, *helpText = nullptr, *helpLevel = nullptr;
  CXDialog *help = nullptr, *splash = nullptr, *map = nullptr;
  CButton* prompt = nullptr;
  std::vector<CButton*> buttons;
};

TEST_F(MiniGamesSessionTest, TheChosenRoomStartsWithHelpTimeAndScore) {
  Choose(1, 1);
  session.BindButtons();
  session.Load();
  ASSERT_EQ(session.GetCurrentLevel(), &Record(1));
  EXPECT_TRUE(help->IsEnabled());  // the help panel comes up with the room
  EXPECT_EQ(helpText->GetTextW(), L"Help Room1");
  EXPECT_EQ(helpLevel->GetTextW(), L"Level Room1");
  EXPECT_EQ(level->GetTextW(), L"Level Room1");
  // 90 is the time Room() gives its records. The caption is searched for the formatted clock and
  // not compared whole, so a label around it does not matter.
  const std::wstring clock = FormatClock(90);
  EXPECT_NE(time->GetTextW().find(clock), std::wstring::npos);
  EXPECT_FALSE(map->IsEnabled());  // a chosen group shows no map page
  EXPECT_TRUE(Button("ButtonGo")->IsVisible());
  EXPECT_FALSE(Button("ButtonStop")->IsVisible());
  // The panel that comes up with the room has no prompt button. When ShowHelpPanel opens it, the
  // button is there.
  EXPECT_FALSE(prompt->IsVisible());
  session.Render();
  EXPECT_NE(score->GetTextW().find(L"0"), std::wstring::npos);

  // Relax mode: whatever the room's time, the caption is "Relax Mode".
  profile->options.relaxMode = 1;
  // The option is changed while the room is already loaded, so the mode has to be read again
  // during the update and not only when the level starts.
  session.Update(0.1f);
  EXPECT_EQ(time->GetTextW(), gTranslateTable.Lookup("Relax Mode"));
  EXPECT_EQ(time->GetTextW().find(clock), std::wstring::npos);
}

TEST_F(MiniGamesSessionTest, WithoutAChoiceTheFirstRoomOpensItsMapPage) {
  // Nothing is chosen here, so the mode begins at record 0. Position 0 begins a map page in a list
  // of three levels too, as the {0, 3} row of the page table has it.
  session.Load();
  EXPECT_EQ(session.GetCurrentLevel(), &Record(0));
  EXPECT_TRUE(map->IsEnabled());
}

TEST_F(MiniGamesSessionTest, ARoomWithoutSceneFileLoadsNothing) {
  gLevelList.Records()[0].sceneFile.clear();
  // The resource script is set on purpose: it shows that the empty scene file alone keeps the
  // room's resources from loading.
  gLevelList.Records()[0].resourceScript = "Data/room.res";
  session.StartLevel(&Record(0), false, false, false);
  EXPECT_EQ(session.LevelResources(&Record(0)), nullptr);
  gLevelList.Records()[1].resourceScript = "Data/room.res";
  session.StartLevel(&Record(1), false, false, false);
  EXPECT_NE(session.LevelResources(&Record(1)), nullptr);
  // The room before goes when another starts outside a resumed start.
  session.StartLevel(&Record(2), false, false, false);
  EXPECT_EQ(session.LevelResources(&Record(1)), nullptr);
}

TEST_F(MiniGamesSessionTest, GoKeepsASnapshotAndStopPlaysBackIntoARestart) {
  session.BindButtons();
  session.StartLevel(&Record(1), false, false, false);
  session.Go();
  EXPECT_TRUE(session.IsRunning());
  EXPECT_FALSE(Button("ButtonGo")->IsVisible());
  EXPECT_TRUE(Button("ButtonStop")->IsVisible());
  EXPECT_TRUE(Button("ButtonPause")->IsEnabled());
  EXPECT_FALSE(session.GetSnapshot().empty());  // in memory, no file

  session.Stop();
  EXPECT_FALSE(session.IsRunning());
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlayBack);
  EXPECT_TRUE(Button("ButtonGo")->IsVisible());
  EXPECT_FALSE(Button("ButtonPause")->IsEnabled());
  // Without the play-back option the play back ends at once: the room
  // starts again from the snapshot.
  profile->options.playBack = 0;
  // A single frame has to do both: leave the play back and start the room again.
  session.Update(0.016f);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlaying);
  EXPECT_EQ(session.GetCurrentLevel(), &Record(1));
  // The restart puts the arrow time at 3 seconds and the same update then takes its own 0.016 off,
  // which leaves 2.984. Counting before the restart would leave a full 3.
  EXPECT_NEAR(session.GetArrowTime(), 3.0f - 0.016f, 1e-4f);  // restarted, then counted
}

TEST_F(MiniGamesSessionTest, LevelEndsKeepTheirPointsAtTheCardAndGoOnOnlyWhenTheRoomIsDone) {
  Choose(1, 1);
  session.Load();
  // Ended by the clock: the card with the finds' points and no bonus, kept
  // the moment it shows; its OK plays the room back.
  MiniGamesScore = 70;
  session.SetState(CMiniGamesSession::kEndDelay);
  // One long frame of 0.6 seconds is enough to run out the end delay and bring up the card.
  session.Update(0.6f);
  EXPECT_TRUE(splash->IsEnabled());
  // The record holds the points and then the number of times the room was completed: 70 points
  // from finds, and 0 because the clock ended it.
  EXPECT_EQ(profile->miniGamesRooms["Room1"], (TMiniGamesRoomRecord{70, 0}));
  session.OnExitSplashClosed(true);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlayBack);
  // The running score is cleared at OK, otherwise the 70 points already kept would be counted
  // again at the next end.
  EXPECT_EQ(MiniGamesScore, 0);
  EXPECT_EQ(session.GetCurrentLevel(), &Record(1));

  // Found to its end: the card with the bonus, then the group's next room.
  session.StartLevel(&Record(1), false, false, false);
  MiniGamesScore = 30;
  session.SetState(CMiniGamesSession::kEndDelay);
  session.SetLevelEnded(true);
  session.OnLevelEnd();
  EXPECT_TRUE(splash->IsEnabled());
  // The second end adds to the first: 70 + 30 + the bonus of 400 for index 1 makes 500, now with
  // one completion.
  EXPECT_EQ(profile->miniGamesRooms["Room1"], (TMiniGamesRoomRecord{70 + 30 + MiniGamesLevelBonus(1), 1}));
  // Closing the card with false moves nothing on: the room stays until the card is closed with
  // true.
  session.OnExitSplashClosed(false);
  EXPECT_EQ(session.GetCurrentLevel(), &Record(1));
  session.OnExitSplashClosed(true);
  EXPECT_EQ(session.GetCurrentLevel(), &Record(2));
  EXPECT_EQ(profile->MiniGamesPoints(), 70 + 30 + MiniGamesLevelBonus(1)) << "kept once, not again at OK";
  EXPECT_EQ(profile->totalScore, 0) << "the story's score is not the mini-games'";
  EXPECT_TRUE(scenes().empty());
  // After the group's last room: the main menu, and the first room waits.
  session.SetState(CMiniGamesSession::kEndDelay);
  session.SetLevelEnded(true);
  session.OnLevelEnd();
  session.OnExitSplashClosed(true);
  EXPECT_EQ(scenes(), std::vector<int>{1});
  EXPECT_EQ(session.GetCurrentLevel(), &Record(0));
  // Room2 gets the bonus of 1000 for index 2 and nothing else, so the 30 points of Room1 did not
  // carry over.
  EXPECT_EQ(profile->miniGamesRooms["Room2"], (TMiniGamesRoomRecord{MiniGamesLevelBonus(2), 1}));
}

TEST_F(MiniGamesSessionTest, TheClockEndsARunningRoomAndWithNothingFoundItStartsAgain) {
  gLevelList.Records()[1].time = 2.0f;
  Choose(1, 1);
  session.BindButtons();
  session.Load();
  // Five seconds is more than the room's whole 2 seconds, so a clock that ran before Go would have
  // ended the room here.
  session.Update(5.0f);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlaying) << "no clock before Go";
  EXPECT_NE(time->GetTextW().find(FormatClock(2)), std::wstring::npos);
  session.Go();
  session.Update(1.5f);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlaying);
  // 2.0 - 1.5 leaves half a second, which the caption shows as 1 and does not cut to 0 while time
  // remains.
  EXPECT_NE(time->GetTextW().find(FormatClock(1)), std::wstring::npos) << "the clock counts down";
  // 1.5 + 0.6 = 2.1 seconds passes the limit of 2, so the room ends within this update.
  session.Update(0.6f);
  EXPECT_NE(session.GetState(), CMiniGamesSession::kPlaying) << "the clock at 0 ends the search";
  EXPECT_FALSE(session.IsRunning());
  EXPECT_FALSE(Button("ButtonStop")->IsVisible()) << "nothing left to stop";
  EXPECT_FALSE(Button("ButtonPause")->IsEnabled());
  // Nothing was found: the card says so, no bonus; its OK starts the room
  // again.
  for (int frame = 0; frame < 20; ++frame) session.Update(0.1f);
  EXPECT_TRUE(splash->IsEnabled());
  // The dialog itself is closed here instead of calling OnExitSplashClosed, so the path from the
  // card to the session is covered as well.
  splash->Close(1);
  for (int frame = 0; frame < 20; ++frame) session.Update(0.1f);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlaying);
  EXPECT_TRUE(Button("ButtonGo")->IsVisible());
  EXPECT_NE(time->GetTextW().find(FormatClock(2)), std::wstring::npos);
  EXPECT_EQ(profile->totalScore, 0);

  // Relax mode has no clock.
  profile->options.relaxMode = 1;
  session.Go();
  // Ten seconds is five times the room's limit, which the relax option has to ignore.
  session.Update(10.0f);
  EXPECT_EQ(session.GetState(), CMiniGamesSession::kPlaying);
  EXPECT_TRUE(session.IsRunning());
}

TEST_F(MiniGamesSessionTest, HelpButtonsSwitchBetweenTextAndPicture) {
  session.BindButtons();
  session.StartLevel(&Record(1), false, false, false);
  session.ShowHelpPanel();
  EXPECT_TRUE(help->IsEnabled());
  EXPECT_TRUE(prompt->IsVisible());
  EXPECT_TRUE(helpText->IsVisible());
  // The click goes through the event dispatcher, so it reaches the session only because
  // BindButtons ran first.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, prompt});
  EXPECT_FALSE(prompt->IsVisible());
  EXPECT_FALSE(helpText->IsVisible());
  EXPECT_TRUE(help->FindChild("BackHelp")->IsVisible());
}

}  // namespace
