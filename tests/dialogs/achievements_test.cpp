// Achievements: the table's awards and counts, the tracker's rules fed by
// game events on the dispatcher, the popups' queue on the fake clock and the
// achievements page's pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/achievement_manager.h"
#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/count_text.h"
#include "dialogs/dialogs_provider.h"
#include "engine/gfx/sprite.h"
#include "gui/text.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "dialogs/dialogs_shell.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/served_files.h"
#include "world/base_game.h"
#include "world/dialog_services.h"

namespace {

using guitest::GuiTest;

TEST(CountText, NumbersGoIntoTheTokensInOrderAndNothingIsAFormat) {
  EXPECT_EQ(FillCounts(L"Received %d times", {3}), L"Received 3 times");
  // A doubled percent sign becomes a single one, while the two numbers fill the tokens from left
  // to right.
  EXPECT_EQ(FillCounts(L"%d of %d, 100%%", {2, 5}), L"2 of 5, 100%");
  EXPECT_EQ(FillCounts(L"%d and %d", {7}), L"7 and %d") << "a token beyond the numbers stays";
  // No token here takes a number, so the 1 goes unused, and the percent sign that ends the text
  // must survive too.
  EXPECT_EQ(FillCounts(L"%s %n %x%", {1}), L"%s %n %x%") << "other tokens are copied as written";
}

// A current player, files served from memory.
class AchievementsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    test::FileServer::Get().Reset();
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
  }
  void TearDown() override {
    test::FileServer::UninstallVfs();
    test::FileServer::Uninstall(eng);
    test::FileServer::Get().Reset();
    GuiTest::TearDown();
  }
  // The name is fixed, so a test that wants a second fresh player clears the profile manager
  // first, as the loop over the tracking cases does.
  CProfile* MakePlayer() {
    EXPECT_TRUE(GetProfileManager().CreateProfile(L"Ann", "rank"));
    GetProfileManager().SelectProfile(L"Ann");
    return GetProfileManager().GetCurrentProfile();
  }
  // The extra markup lands inside the achievement element; a text_parts element passed this way
  // makes the entry repeatable.
  static std::string Entry(const char* name, const char* extra = "") {
    return std::string("<achievement><name>") + name + "</name><score>5</score>" + extra + "</achievement>";
  }
  // With resources false the Resources element is left out, which makes the load fail. The file it
  // names is never served, and the load succeeds all the same: the tests need no pictures from it.
  bool LoadTable(const std::string& body, bool resources = true) {
    test::FileServer::Get().Put("ach.xml", std::string("<Achievements>") +
                                               (resources ? "<Resources>none.res</Resources>" : "") + body +
                                               "</Achievements>");
    return AchievementTable().Load("ach.xml");
  }
};

TEST_F(AchievementsTest, AnAwardCountsEvenWhenRefusedAndTextPartsMayComeAgain) {
  // "once" is declared twice on purpose. Both entries stay in the table, but a lookup by name
  // finds the first, which matters for the count of AwardAll below.
  ASSERT_TRUE(LoadTable(Entry("once") + Entry("again", "<text_parts>again_times</text_parts>") + Entry("once")));
  EXPECT_EQ(AchievementTable().Entries().size(), 3u);
  EXPECT_FALSE(AchievementTable().Award("once")) << "no player: refused";
  EXPECT_EQ(AchievementTable().GetReceivedCount("once"), 1) << "but counted";
  CProfile* ann = MakePlayer();
  ASSERT_NE(ann, nullptr);
  // Written straight into the profile, bypassing the table: "once" stands at its limit of one,
  // while "again" goes from 2 to 3 with the award below.
  ann->progress.achievements["once"] = 1;
  ann->progress.achievements["again"] = 2;
  EXPECT_FALSE(AchievementTable().Award("once")) << "received before";
  EXPECT_EQ(AchievementTable().GetReceivedCount("once"), 2) << "counted in memory until the next refresh";
  EXPECT_EQ(&AchievementTable().Entries()[0], AchievementTable().FindByName("once")) << "the first of a name";
  EXPECT_TRUE(AchievementTable().Award("again"));
  EXPECT_EQ(AchievementTable().GetReceivedCount("again"), 3);
  // The refresh takes the counts from the profile again. "once" falls from 2 to 1, which shows
  // that the refused award never reached the profile.
  AchievementTable().RefreshFromProfile();
  EXPECT_EQ(AchievementTable().GetReceivedCount("once"), 1);
  EXPECT_FALSE(AchievementTable().Award("")) << "the empty name";
  EXPECT_FALSE(AchievementTable().Award("unknown"));

  // The developer's key records every counted one in the profile.
  ann->progress.achievements.clear();
  // Of the three entries, "once" and "again" are recorded; the third is "once" again, by then
  // received, and is refused. On the second call "once" is refused both times, which leaves 1.
  EXPECT_EQ(AchievementTable().AwardAll(), 2) << "the second of a name is the first again";
  EXPECT_EQ(ann->progress.achievements.size(), 2u);
  EXPECT_EQ(AchievementTable().AwardAll(), 1) << "only the repeatable one again";
}

TEST_F(AchievementsTest, WithoutResourcesEveryAwardIsRefused) {
  MakePlayer();
  EXPECT_FALSE(LoadTable(Entry("once"), false));
  EXPECT_TRUE(AchievementTable().Entries().empty());
  EXPECT_FALSE(AchievementTable().Award("once"));
  EXPECT_FALSE(AchievementTable().Load("missing.xml"));
  // The text breaks off inside a closing tag, so this load fails in the parser, whereas the one
  // before it fails for want of a file.
  test::FileServer::Get().Put("bad.xml", "<Achievements><Resources>x</Res");
  EXPECT_FALSE(AchievementTable().Load("bad.xml"));
}

// What the tracker awards, seen through the current game's award.
struct AwardRecorder : IDialogServices {
  std::vector<std::string> awarded;
  bool Award(const std::string& name) override {
    awarded.push_back(name);
    return false;
  }
};

class AchievementTracking : public AchievementsTest {
 protected:
  void SetUp() override {
    AchievementsTest::SetUp();
    SetDialogServices(&recorder);
    // The place in this list goes into the game keys, so it is emptied first: "Hall" must be 0 and
    // "Room" 1 for the keys around 1000000 used below.
    gLevelList.Records().clear();
    for (const char* name : {"Hall", "Room"}) {
      TLevelEntry level;
      level.name = name;
      gLevelList.Records().push_back(level);
    }
    CurrentLocation.TechName = "Room";
    CurrentSubLocation = 0;
    // The finished level is recorded as game 6, apart from the games 0 to 4 that the cases fill in
    // by hand.
    CurrentGameNumber = 6;
  }
  void TearDown() override {
    // The manager is a member of the fixture and the dispatcher is global: it must not keep a
    // subscriber that ends with the test.
    manager.Unsubscribe();
    AchievementsTest::TearDown();
  }
  // Carries no arguments of its own. A case whose event needs a name adds it to the dispatcher
  // before calling this.
  static void Fire(int code) { gEventDispatcher.Fire({EVENT_KIND_GAME, code, kNoSenderObject}); }
  AwardRecorder recorder;
  CAchievementManager manager;
  CBaseGame game;
};

// Runs one table of cases. Each gets a new player and a definitions file with a single rule named
// "won", then plays its events; the recorder must hold that name exactly once or not at all.
TEST_F(AchievementTracking, EachKindAwardsByItsRule) {
  struct Case {
    const char* what;
    const char* type;
    std::vector<const char*> params;
    std::function<void(CAchievementManager&, CProfile&)> play;
    bool awarded;
  };
  const int room = 1000000;  // the key of game n of sub-location 0 of "Room" is room + n
  const Case cases[] = {
      {"hints 0,0,1,0,0,0 give runs 2 and 3: once", "MILTI_HIDDEN_FINISHED_WITHOUT_HINTS", {"3"},
       [&](CAchievementManager&, CProfile& p) {
         // The comparison stores 1 for game 2 and 0 for the others. The level finished below adds
         // game 6 without hints, so games 3, 4 and 6 make the run of 3: the absent game 5 does not
         // break it.
         for (int n = 0; n < 5; ++n) p.progress.achievementCounters.counts[room + n] = n == 2;
         Fire(GAME_LEVEL_STARTED);
         Fire(GAME_LEVEL_FINISHED);
       },
       true},
      {"hints 0,1,0: no run of 3", "MILTI_HIDDEN_FINISHED_WITHOUT_HINTS", {"3"},
       [&](CAchievementManager&, CProfile& p) {
         // Games 0 and 1 are stored with 0 and 1 hints, and finishing game 6 adds the last 0. The
         // hint in the middle leaves no run longer than 1.
         p.progress.achievementCounters.counts[room + 0] = 0;
         p.progress.achievementCounters.counts[room + 1] = 1;
         Fire(GAME_LEVEL_FINISHED);
       },
       false},
      {"finds 0,4,2,1 within 5 s: the window at 1", "HIDDEN_FOUND_MULTI_OBJECT_WITH_TIME", {"3", "5"},
       [&](CAchievementManager& m, CProfile&) {
         Fire(GAME_LEVEL_STARTED);
         // The steps add up to finds at 0, 4, 6 and 7 s. The first three span 6 s, too long for
         // the limit of 5; the last three span 3 s and earn the award.
         for (float step : {0.0f, 4.0f, 2.0f, 1.0f}) {
           m.AddFrameTime(step);
           Fire(GAME_OBJECT_FOUND);
         }
         Fire(GAME_LEVEL_FINISHED);
       },
       true},
      {"finds 0,4,2: no whole window within 5 s", "HIDDEN_FOUND_MULTI_OBJECT_WITH_TIME", {"3", "5"},
       [&](CAchievementManager& m, CProfile&) {
         Fire(GAME_LEVEL_STARTED);
         // The same finds without the last: the only three span 0 to 6 s, over the limit of 5.
         for (float step : {0.0f, 4.0f, 2.0f}) {
           m.AddFrameTime(step);
           Fire(GAME_OBJECT_FOUND);
         }
         Fire(GAME_LEVEL_FINISHED);
       },
       false},
      {"level times 300, 90 within 100: only the 90 is added", "MULTI_HIDDEN_FINISHED_WITH_TIME", {"2", "100"},
       [&](CAchievementManager& m, CProfile& p) {
         // Game 0 alone is over the limit of 100 s. It is left out of the sum instead of spoiling
         // it, so the 90 s of the level finished below decide.
         p.progress.achievementCounters.times[room + 0] = 300.0f;
         Fire(GAME_LEVEL_STARTED);
         m.AddFrameTime(90.0f);
         Fire(GAME_LEVEL_FINISHED);
       },
       true},
      {"a mini-game in 29.5 s of 30", "MINIGAME_FINISHED_WITH_TIME", {"30"},
       [&](CAchievementManager& m, CProfile&) {
         // Time that passes before the mini-game opens must not count. If it did, the total would
         // be 129.5 s and the award would be lost.
         m.AddFrameTime(100.0f);
         Fire(GAME_MINIGAME_OPENED);
         m.AddFrameTime(29.5f);
         Fire(GAME_MINIGAME_SOLVED);
       },
       true},
      {"a mini-game in 30.5 s of 30", "MINIGAME_FINISHED_WITH_TIME", {"30"},
       [&](CAchievementManager& m, CProfile&) {
         Fire(GAME_MINIGAME_OPENED);
         m.AddFrameTime(30.5f);
         Fire(GAME_MINIGAME_SOLVED);
       },
       false},
      {"a mini-game skipped in 10 s of 30: not solved by the player", "MINIGAME_FINISHED_WITH_TIME", {"30"},
       [&](CAchievementManager& m, CProfile&) {
         // The skip button is looked for on the current page, so page 2 is made current and given
         // a control of that name.
         GetGuiManager().SwitchPage(2);
         CBaseGui* skip = Add<CBaseGui>(Page(2), "SkipMiniWindowBtn");
         Fire(GAME_MINIGAME_OPENED);
         m.AddFrameTime(10.0f);
         // A skipped mini-game still sends the solved event, so this click is what tells a skip
         // from a solution. Without it the 10 s would earn the award.
         skip->RaiseEvent(GUI_CLICK);
         Fire(GAME_MINIGAME_SOLVED);
         Fire(GAME_MINIGAME_CLOSED);
         // The next one, solved by hand, earns it.
         Fire(GAME_MINIGAME_OPENED);
         Fire(GAME_MINIGAME_SOLVED);
       },
       true},
      {"the type in lower case still names kind 5", "minigame_finished_with_time", {"30"},
       [&](CAchievementManager&, CProfile&) {
         Fire(GAME_MINIGAME_OPENED);
         Fire(GAME_MINIGAME_SOLVED);
       },
       true},
      {"gold spent", "SPEND_FIRST_RESOURCE_WITH_TYPE", {"gold"},
       [&](CAchievementManager&, CProfile&) {
         // The argument has to be waiting in the dispatcher when the event is fired, since the
         // rule compares it with its parameter.
         gEventDispatcher.AddStringArgument("gold");
         Fire(GAME_RESOURCE_SPENT);
       },
       true},
      {"Gold spent: names compare exactly", "SPEND_FIRST_RESOURCE_WITH_TYPE", {"gold"},
       [&](CAchievementManager&, CProfile&) {
         gEventDispatcher.AddStringArgument("Gold");
         Fire(GAME_RESOURCE_SPENT);
       },
       false},
      {"gold spent with no game current", "SPEND_FIRST_RESOURCE_WITH_TYPE", {"gold"},
       [&](CAchievementManager&, CProfile&) {
         // The award goes through the current game, so without one nothing is recorded although
         // the name matches. The loop sets the game again for the next case.
         CurrentGame = nullptr;
         gEventDispatcher.AddStringArgument("gold");
         Fire(GAME_RESOURCE_SPENT);
       },
       false},
      {"too few parameters", "HIDDEN_FOUND_MULTI_OBJECT_WITH_TIME", {"1"},
       [&](CAchievementManager&, CProfile&) {
         // This kind needs a number of finds and a time. With only the first given the rule must
         // not award, even though one find would meet a count of 1.
         Fire(GAME_LEVEL_STARTED);
         Fire(GAME_OBJECT_FOUND);
         Fire(GAME_LEVEL_FINISHED);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the player of the case before, with the hint counts and times stored in that
    // profile, which would otherwise add to this case's runs.
    GetProfileManager().Clear();
    CProfile* ann = MakePlayer();
    ASSERT_NE(ann, nullptr);
    std::string file = std::string("<achievements_desc><achievement name=\"won\" type=\"") + c.type + "\">";
    for (const char* p : c.params) file += std::string("<param>") + p + "</param>";
    // The element after the parameters has another name and must not be read as one more
    // parameter.
    test::FileServer::Get().Put("desc.xml", file + "<other>9</other></achievement></achievements_desc>");
    manager.Reset();
    manager.LoadDefinitions("desc.xml");
    // Unsubscribing first keeps the manager to one subscription, however many cases have run; the
    // exact comparison at the end would show a rule that awards twice for one event.
    manager.Unsubscribe();
    manager.SubscribeGameEvents();
    recorder.awarded.clear();
    // Arguments left by the case before would otherwise be read as belonging to this one's events.
    gEventDispatcher.ClearStringArguments();
    CurrentGame = &game;
    c.play(manager, *ann);
    EXPECT_EQ(recorder.awarded, c.awarded ? std::vector<std::string>{"won"} : std::vector<std::string>{});
  }
}

TEST_F(AchievementTracking, BadFilesKeepNoRulesAndKeysFollowTheLevelList) {
  // The entry itself is well formed and of a known type, so only the name of the root can be the
  // reason it is not kept.
  test::FileServer::Get().Put("root.xml", "<achievements><achievement name=\"a\" type=\"MINIGAME_FINISHED_WITH_TIME\">"
                                          "<param>9</param></achievement></achievements>");
  manager.LoadDefinitions("root.xml");
  EXPECT_TRUE(manager.Definitions().empty()) << "the wrong root";
  // Of the four entries only "d" is complete. Its type is in mixed case and still matches, as
  // letter case does not count in type names.
  test::FileServer::Get().Put("skip.xml",
                              "<achievements_desc><achievement type=\"MINIGAME_FINISHED_WITH_TIME\"><param>9</param>"
                              "</achievement><achievement name=\"b\" type=\"NO_SUCH\"/>"
                              "<achievement name=\"c\"/><achievement name=\"d\" type=\"Minigame_Finished_With_Time\">"
                              "<param>9</param></achievement></achievements_desc>");
  manager.LoadDefinitions("skip.xml");
  ASSERT_EQ(manager.Definitions().size(), 1u) << "no name, an unknown type or none: skipped";
  EXPECT_EQ(manager.Definitions()[0].kind, ACH_MINIGAME_WITHIN_TIME);

  // Game 0 of two sub-locations of one room keep two keys, in list order.
  int a = 0, b = 0, c = 0;
  // The key is the room's place in the level list times 1000000, plus the sub-location times 1000,
  // plus the game. "Room" is at place 1, so sub-location 1 and game 0 give 1001000.
  EXPECT_TRUE(AchievementGameKey("Room", 0, 0, &a));
  EXPECT_TRUE(AchievementGameKey("Room", 1, 0, &b));
  EXPECT_TRUE(AchievementGameKey("Hall", 5, 999, &c));
  EXPECT_EQ(a, 1000000);
  EXPECT_EQ(b, 1001000);
  EXPECT_LT(c, a);
  EXPECT_FALSE(AchievementGameKey("Cellar", 0, 0, &a)) << "not in the list";
  // Each part must stay in its range, or keys would collide: sub-location 1000 would carry into
  // the next room's keys, and game -1 would fall among those before this room.
  EXPECT_FALSE(AchievementGameKey("Room", 1000, 0, &a));
  EXPECT_FALSE(AchievementGameKey("Room", 0, -1, &a));

  // A game the key cannot be made for records nothing.
  CProfile* ann = MakePlayer();
  test::FileServer::Get().Put("hint.xml", "<achievements_desc><achievement name=\"h\" "
                                          "type=\"MILTI_HIDDEN_FINISHED_WITHOUT_HINTS\"><param>1</param>"
                                          "</achievement></achievements_desc>");
  manager.LoadDefinitions("hint.xml");
  manager.SubscribeGameEvents();
  CurrentGame = &game;
  CurrentLocation.TechName = "Cellar";
  Fire(GAME_LEVEL_FINISHED);
  EXPECT_TRUE(ann->progress.achievementCounters.counts.empty());
  // The same event with a listed room now leaves its key: 1000000 for "Room" at sub-location 0,
  // plus game 6.
  CurrentLocation.TechName = "Room";
  Fire(GAME_LEVEL_FINISHED);
  EXPECT_EQ(ann->progress.achievementCounters.counts.count(1000006), 1u);
}

}  // namespace

namespace {

// Page 2 current with the popups' template on it.
class AchievementPopupsTest : public AchievementsTest {
 protected:
  void SetUp() override {
    AchievementsTest::SetUp();
    // The parameters are global, so they are kept here and put back in TearDown; otherwise the
    // position and life time below would reach other tests.
    saved_ = GetGameParams();
    GetGameParams().achiev_dlg_pos = engVector(100.0f, 50.0f);
    GetGameParams().achiev_dlg_y_offset = 10;
    GetGameParams().achiev_dlg_life_time = 4.0f;
    GetGuiManager().SwitchPage(2);
    InstallDialogs();
    // The hidden template from which popups are made. Its height of 80 and the offset of 10 put a
    // second popup 90 below the first.
    auto* model = Add<CAchievementDialog>(Page(2), "achiev_dialog", 0, 0, 300, 80, GUI_TYPE_DIALOG);
    model->SetVisible(false);
    model->SetEnabled(false);
    Add<CText>(Children(model, Page(2)), "rich_text_name");
    // Also starts the numbering again, which the tests rely on when they expect "achiev_dialog_0"
    // as the first name.
    AchievementPopups().Reset();
    for (int i = 0; i < 3; ++i) {
      entries[i].name = "medal_" + std::to_string(i);
      entries[i].desc_name = L"Medal " + std::to_wstring(i);
    }
  }
  void TearDown() override {
    RemoveDialogs();
    AchievementPopups().Reset();
    GetGameParams() = saved_;
    AchievementsTest::TearDown();
  }
  // Only queues the events; they take effect in the next frame that is run. The move comes first
  // so that the pointer is already at the place when the button goes down.
  void Press(int x, int y) {
    plat::OsEvent e;
    e.type = plat::OsEventType::MouseMove;
    e.x = x;
    e.y = y;
    fake.os.Queue(e);
    e.type = plat::OsEventType::ButtonDown;
    e.key = 1;
    e.x = x;
    e.y = y;
    fake.os.Queue(e);
    e.type = plat::OsEventType::ButtonUp;
    fake.os.Queue(e);
  }
  // Rounded to whole points, so the positions of a slide can be compared exactly.
  static std::vector<int> Heights() {
    std::vector<int> ys;
    for (CAchievementDialog* popup : AchievementPopups().Shown()) ys.push_back(static_cast<int>(std::lround(popup->y)));
    return ys;
  }
  TAchievementEntry entries[3];

 private:
  TGameParams saved_;
};

TEST_F(AchievementPopupsTest, TwoAtATimeAndTheThirdOnlyAfterTheSlide) {
  AchievementPopupQueue& queue = AchievementPopups();
  for (TAchievementEntry& entry : entries) queue.Push(&entry);
  ASSERT_EQ(queue.Shown().size(), 2u);
  EXPECT_EQ(queue.Waiting().size(), 1u);
  // The first stands at the configured 50 and the second at 50 + 80 + 10 = 140.
  EXPECT_EQ(Heights(), (std::vector<int>{50, 140}));
  EXPECT_EQ(queue.Shown()[0]->GetName(), "achiev_dialog_0");
  EXPECT_EQ(queue.Shown()[1]->GetName(), "achiev_dialog_1");
  EXPECT_EQ(dynamic_cast<CText*>(queue.Shown()[1]->FindChild("rich_text_name"))->GetTextW(), L"Medal 1");

  CAchievementDialog* first = queue.Shown()[0];
  // A step of exactly the life time of 4 s is enough to close the popup. Only the first is
  // animated, so the second stays.
  Frame(1000, [&] { first->Animate(4.0f); });
  EXPECT_EQ(queue.Shown().size(), 1u) << "gone after its life time";
  // 800 points a second over 50 ms frames: 140, 100, 60, then 50.
  std::vector<std::vector<int>> seen;
  // Each step is 800 * 0.05 = 40 points. The third step would end at 20 and is stopped at 50; in
  // that same frame the place at 140 is free and the waiting popup takes it.
  for (int frame = 0; frame < 4; ++frame) {
    Frame(50, [&] { queue.Update(0.05f); });
    seen.push_back(Heights());
  }
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{100}, {60}, {50, 140}, {50, 140}}))
      << "the third waits until the second has slid up";
  EXPECT_EQ(queue.Shown()[1]->GetName(), "achiev_dialog_2") << "numbers are never reused";
  EXPECT_EQ(GetGuiManager().FindControl(2, "achiev_dialog_0"), nullptr) << "the closed one left the page";

  // Without the template awards wait and never show.
  queue.Clear();
  Frame(50, [&] { queue.Update(0.05f); });
  // With the template off the page there is nothing to make a popup from, so the pushed entry must
  // stay in the queue instead of being lost.
  Page(2)->TakeControl(GetGuiManager().FindControl(2, "achiev_dialog"));
  queue.Push(&entries[0]);
  EXPECT_TRUE(queue.Shown().empty());
  EXPECT_EQ(queue.Waiting().size(), 1u);
}

TEST_F(AchievementPopupsTest, APressOutsideFreezesTheTimerForThatFrameAndOneInsideCloses) {
  AchievementPopupQueue& queue = AchievementPopups();
  queue.Push(&entries[0]);
  ASSERT_EQ(queue.Shown().size(), 1u);
  CAchievementDialog* popup = queue.Shown()[0];
  Frame(1000, [&] { popup->Animate(1.0f); });
  EXPECT_FLOAT_EQ(popup->Elapsed(), 1.0f);
  // The popup covers 100 to 400 across and 50 to 130 down. This point is outside it; the later
  // press at 150, 80 is inside.
  Press(700, 600);
  Frame(1000, [&] { popup->Animate(1.0f); });
  EXPECT_FLOAT_EQ(popup->Elapsed(), 1.0f) << "a press outside: the timer stands for that frame";
  EXPECT_EQ(queue.Shown().size(), 1u);
  Press(150, 80);
  Frame(1000, [&] { popup->Animate(1.0f); });
  EXPECT_TRUE(queue.Shown().empty()) << "a press inside closes it at once";
}

// A play scene runs.
struct InPlay : IDialogsShell {
  int GetCurrentSceneType() override { return 4; }
};

TEST_F(AchievementPopupsTest, ThePageShowsOnePlaceholderOfASeriesAndWhatIsReceived) {
  InPlay play;
  SetDialogsShell(&play);
  // Two sprites without a texture, told apart by address alone: that is how the steps below show
  // which picture an entry is drawn with.
  CEngSprite picture(nullptr, 0, 0, 8, 8), offPicture(nullptr, 0, 0, 8, 8);
  // A new player reloads the table: the player first.
  CProfile* ann = MakePlayer();
  ASSERT_TRUE(LoadTable(Entry("medal_a") + Entry("medal_b") + Entry("medal_c") + Entry("statue") +
                        Entry("wincup") + Entry("zz_plain")));
  for (TAchievementEntry& entry : AchievementTable().Entries()) entry.sprite = &picture;
  // "wincup" alone gets a picture for the state of not being received. It is therefore drawn with
  // that one at full strength, while "statue" has to use its normal picture at half.
  AchievementTable().FindByName("wincup")->sprite_not_recieved = &offPicture;
  // With "medal_a" received, "medal_b" stands as the one placeholder for the rest of the series,
  // and "medal_c" is not drawn at all.
  ann->progress.achievements["medal_a"] = 1;
  auto* page = Add<CAchievementsDialog>(Page(2), "achievements_dialog", 0, 0, 600, 420, GUI_TYPE_DIALOG);
  page->SetVisible(false);
  page->SetEnabled(false);
  ASSERT_TRUE(page->Init());
  // Found in play and not saved yet: the page reads the profile in memory.
  ann->progress.achievements["zz_plain"] = 1;
  page->Show();
  std::vector<std::string> drawn;
  std::vector<std::string> half;
  for (const auto& step : page->DrawSteps()) {
    drawn.push_back(step.entry->name + (step.sprite == &offPicture ? "(off)" : ""));
    if (step.halfAlpha) half.push_back(step.entry->name);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"medal_a", "medal_b", "statue", "wincup(off)", "zz_plain"}));
  EXPECT_EQ(half, (std::vector<std::string>{"medal_b", "statue"})) << "no own placeholder: half transparent";
  EXPECT_EQ(page->Received().size(), 2u);
  // The shell is a local of this test, so the global pointer to it must be cleared before it goes
  // out of scope.
  SetDialogsShell(nullptr);
}

}  // namespace
