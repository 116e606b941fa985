// The menu's mini-games window (which groups open, at which room, with which
// caption, and what a click chooses) and the mini-games mode's chapter map
// (its clouds, path of dots and completion bar) on the demo's own pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/chapter_map_dialog.h"
#include "dialogs/dialogs_provider.h"
#include "dialogs/dialogs_shell.h"
#include "dialogs/mini_games_dialog.h"
#include "engine/helpers/number_format.h"
#include "gui/button.h"
#include "play/level_list.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"
#include "tests/profiles/menu_page_fixture.h"

namespace {

// Drives the mini-games window and the chapter map through their real dialog classes and reads the
// outcome back from outside. The fake shell here collects scene types instead of changing scenes,
// so a click is judged by that list together with the globals MiniGamesGroupIndex and
// MiniGamesLevel. The window's tests fill gLevelList first, from the demo's file or with the two
// room helpers, and then show the window. The map's tests extend the same fixture, step frames or
// move the mouse, and count sprites in the map's draw list.
struct MiniGamesSceneRequests : IDialogsShell {
  std::vector<int> asked;
  void ChangeScene(int type, bool /*immediate*/) override { asked.push_back(type); }
};

// Sets nothing but the name, so the mini-game and group marks keep their defaults and the window
// must pass such a room over.
TLevelEntry StoryRoom(const std::string& name) {
  TLevelEntry room;
  room.name = name;
  return room;
}

// Sets both marks whatever the group is, so a test can also make rooms of groups the window does
// not offer, such as 0 and 7.
TLevelEntry MiniRoom(const std::string& name, int group, int number, const std::string& caption) {
  TLevelEntry room = StoryRoom(name);
  room.mini_game = room.grouped = true;
  room.group = group;
  room.number = number;
  room.levelText = caption;
  return room;
}

class MiniGamesMenu : public menutest::MenuPageTest {
 protected:
  // The dialog classes are installed before a test loads its page, which holds controls of those
  // classes. The shell is a member of the fixture, and gtest makes a new fixture for each test, so
  // the list of asked scenes starts empty.
  void SetUp() override {
    MenuPageTest::SetUp();
    InstallDialogs();
    SetDialogsShell(&scenes);
  }
  // The menu page with its window shown.
  CMiniGameDialog* OpenWindow() {
    // Returns null when the page has no such window, so callers assert before using it. A test
    // that has to store points for the player cannot use this helper: the player is there only
    // after StartMenu, and the points must be kept before Show.
    StartMenu();
    auto* window = Find<CMiniGameDialog>("mini_games_dialog");
    if (window) window->Show();
    return window;
  }
  // The group's caption, or its line under it.
  static std::wstring Caption(CMiniGameDialog* window, int group, const char* prefix = "GT") {
    // The child's name is the prefix and the group number: "GT" and 1 give "GT1", "GP" and 1 give
    // "GP1". A missing control yields a text of its own, because an empty one is a result some
    // tests expect.
    auto* text = Child<CText>(window, (prefix + std::to_string(group)).c_str());
    return text ? text->GetTextW() : L"(no caption)";
  }
  static constexpr const wchar_t* kNoRooms = L"Closed: no rooms in this group";
  MiniGamesSceneRequests scenes;
};

TEST_F(MiniGamesMenu, TheDemosGroupsOpenWithCaptionsAndG1StartsTheModeAtItsFirstRoom) {
  ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
  ASSERT_TRUE(gTranslateTable.Load());
  StartMenu();
  // What the player's cards gave: the first room done twice, the second
  // ended by the clock once; group 2's room not played.
  CProfile* player = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(player, nullptr);
  // The same room done twice adds its points twice but counts as one room done, and the unfinished
  // room still adds its 50: 1300 + 1300 + 50 = 2,650 points with 1 of 2 rooms done.
  player->KeepMiniGamesPoints("MiniRoom1", 1300, true);
  player->KeepMiniGamesPoints("MiniRoom1", 1300, true);
  player->KeepMiniGamesPoints("MiniRoom2", 50, false);
  auto* window = Find<CMiniGameDialog>("mini_games_dialog");
  ASSERT_NE(window, nullptr) << Log();
  window->Show();
  EXPECT_EQ(Caption(window, 1), L"Room of the apple");
  EXPECT_EQ(Caption(window, 1, "GP"), L"Rooms done: 1 / 2   Points: 2,650");
  EXPECT_EQ(Caption(window, 2), L"Room of the candle");
  EXPECT_EQ(Caption(window, 2, "GP"), L"Rooms done: 0 / 1   Points: 0");
  for (int group = 1; group <= 6; ++group) {
    auto* button = Child<CButton>(window, ("G" + std::to_string(group)).c_str());
    ASSERT_NE(button, nullptr) << group;
    // The enabled flag and the drawn state are checked apart, since a button could refuse clicks
    // and still look open.
    EXPECT_EQ(button->IsEnabled(), group <= 2) << group;
    EXPECT_EQ(button->GetState(), group <= 2 ? BUTTON_NORMAL : BUTTON_DISABLED) << group;
    if (group > 2) {
      EXPECT_EQ(Caption(window, group), kNoRooms) << "a closed group says why, " << group;
      EXPECT_EQ(Caption(window, group, "GP"), L"") << group;
    }
  }

  Click(Child(window, "G1"));
  // The whole list is compared, so a second scene request from the same click would fail too.
  EXPECT_EQ(scenes.asked, std::vector<int>{CMiniGameDialog::kMiniGamesScene});
  EXPECT_EQ(MiniGamesGroupIndex, 1);
  ASSERT_EQ(MiniGamesLevel, 2) << "the index among all records, the story's included";
  EXPECT_EQ(gLevelList.Records()[2].name, "MiniRoom1");
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(window->GetResult());
}

TEST_F(MiniGamesMenu, EachGroupOpensAtItsFirstRoomAndOnlyG1ToG6Count) {
  // The position in this list is what a click has to store: first1 stands at 2, second1 at 5 and
  // only3 at 6. Groups 0 and 7 have rooms here but no button among G1 to G6.
  gLevelList.Records() = {MiniRoom("late0", 0, 1, "no group"), StoryRoom("A"),
                          MiniRoom("first1", 1, 4, "Apple"),   MiniRoom("seven", 7, 1, "group seven"),
                          StoryRoom("B"),                      MiniRoom("second1", 1, 9, "Pear"),
                          MiniRoom("only3", 3, 2, "Bell")};
  ASSERT_TRUE(gTranslateTable.Load());
  CMiniGameDialog* window = OpenWindow();
  ASSERT_NE(window, nullptr) << Log();
  // Compares addresses, so the records must not be reassigned or grow between showing the window
  // and this check.
  EXPECT_EQ(window->GroupRoom(1), &gLevelList.Records()[2]) << "a later room of the group does not replace it";
  EXPECT_EQ(Caption(window, 1), L"Apple");
  EXPECT_EQ(Caption(window, 2), kNoRooms) << "no room of group 2 in the list";
  EXPECT_EQ(Caption(window, 3), L"Bell");
  EXPECT_EQ(window->GroupRoom(7), nullptr);

  // A closed group does nothing; G3 then chooses its room.
  Click(Child(window, "G2"));
  EXPECT_TRUE(scenes.asked.empty());
  EXPECT_TRUE(window->IsVisible());
  Click(Child(window, "G3"));
  EXPECT_EQ(MiniGamesGroupIndex, 3);
  // The story rooms and the rooms of groups 0 and 7 are counted in the index as well: only3 is the
  // seventh record, so 6.
  EXPECT_EQ(MiniGamesLevel, 6);

  struct {
    const char* name;
    int group;
  } names[] = {{"G1", 1}, {"G6", 6}, {"G0", 0}, {"G7", 0}, {"G10", 0}, {"g1", 0}, {"GT1", 0}, {"", 0}};
  // A name counts only as a capital G followed by one digit from 1 to 6; everything else gives 0,
  // which stands for no group. "G10" must not be read as G1, nor "GT1", the name of a caption.
  for (const auto& c : names) EXPECT_EQ(CMiniGameDialog::GroupOfName(c.name), c.group) << c.name;
}

TEST_F(MiniGamesMenu, WithoutAPlayerEveryGroupIsClosed) {
  ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
  ASSERT_TRUE(gTranslateTable.Load());
  // Loads the page without StartMenu, which in the other tests is what brings a current player.
  LoadMenuPage();
  auto* window = Find<CMiniGameDialog>("mini_games_dialog");
  ASSERT_NE(window, nullptr) << Log();
  window->Show();
  for (int group = 1; group <= 6; ++group) {
    EXPECT_FALSE(Child(window, ("G" + std::to_string(group)).c_str())->IsEnabled()) << group;
    // Groups 1 and 2 have rooms in the demo's list, so without a player their caption is empty and
    // does not claim that rooms are lacking.
    EXPECT_EQ(Caption(window, group), group <= 2 ? L"" : kNoRooms) << group;
    EXPECT_EQ(Caption(window, group, "GP"), L"") << group;
  }
}

// ---- The chapter map ----

class ChapterMap : public MiniGamesMenu {
 protected:
  // The profile manager is initialised before the page is loaded; the map takes the player's name
  // and score from the current profile. A failed assertion in here keeps gtest from running the
  // test body, so the tests use the map without checking it again.
  void SetUp() override {
    MiniGamesMenu::SetUp();
    GetProfileManager().Init();
    ASSERT_TRUE(LoadGuiPage(0, "Data/Gui/Base/MainIntarface.xml")) << Log();
    GetGuiManager().SwitchPage(0);
    map = dynamic_cast<CGlobalMapDialog*>(GetGuiManager().FindControl(0, "global_map_dialog"));
    ASSERT_NE(map, nullptr) << Log();
  }
  void TearDown() override {
    // The session is bound to buttons of the page, so it goes before the base fixture takes the
    // GUI down. Left to the member's destructor it would go afterwards.
    session.reset();
    MiniGamesMenu::TearDown();
  }
  // The mode without a chosen group over three rooms.
  void RunSession() {
    gLevelList.Records() = {StoryRoom("one"), StoryRoom("two"), StoryRoom("three")};
    // This is a global that a click on a group button changes, so it is set here and not taken
    // from an earlier test.
    MiniGamesGroupIndex = -1;
    session = std::make_unique<CMiniGamesSession>();
    session->BindButtons();
    session->Load();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // How often the sprite stands in the draw list, and where it stood last.
  int Drawn(const char* sprite, engVector* at = nullptr) const {
    // Sprites are matched by pointer. The position is overwritten at each match and left untouched
    // when nothing matches, so a caller must check the count before trusting it.
    int count = 0;
    for (const CGlobalMapDialog::TMapDraw& draw : map->DrawList())
      if (draw.sprite == gResources->GetSprite(sprite)) {
        ++count;
        if (at) *at = engVector(draw.x, draw.y);
      }
    return count;
  }
  void MoveMouse(float x, float y) {
    // The coordinates lose their fraction here. The queued event takes effect in the frame stepped
    // right after it.
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(x), static_cast<int>(y));
    Step();
  }
  // The point lists are numbered from 1 while the shown part counts from 0, so part 0 runs along
  // Path(1) and part 2 along Path(3). A list that does not exist throws.
  const std::vector<TMapLevelPoint>& Path(int part) const { return map->Points().at(part); }

  CGlobalMapDialog* map = nullptr;
  std::unique_ptr<CMiniGamesSession> session;
};

TEST_F(ChapterMap, TheFirstPartStartsWithItsCloudDriftingAwayAndTheBigDotRunningTheWay) {
  RunSession();
  ASSERT_TRUE(map->IsVisible()) << "the mode shows the map of the part its first room starts";
  EXPECT_EQ(map->GetShownPart(), 0);
  EXPECT_TRUE(map->IsCloudMoving());
  EXPECT_FLOAT_EQ(map->GetCloudPos().x, 230.0f);
  EXPECT_FLOAT_EQ(map->GetDotsShown(), 0.0f);
  // The target is the index of the last point, not the number of points, as the dots start
  // counting at 0.
  EXPECT_FLOAT_EQ(map->GetDotsTarget(), static_cast<float>(Path(1).size() - 1));
  auto* name = Child<CText>(map, "name_text");
  auto* scores = Child<CText>(map, "scores_text");
  ASSERT_TRUE(name && scores);
  EXPECT_EQ(name->GetTextW(), L"Player");
  EXPECT_EQ(scores->GetTextW(), L"Score: 0");
  EXPECT_EQ(Drawn("spt_cloud"), 5) << "the clouds over parts 2 to 5 and the moving one";
  engVector big;
  EXPECT_EQ(Drawn("spt_circle_point", &big), 1);
  EXPECT_FLOAT_EQ(big.x, Path(1).front().x);

  Frames(20);  // one second: the dots are counted up, the cloud is on its way
  EXPECT_FALSE(map->IsCountingUp());
  EXPECT_FLOAT_EQ(map->GetDotsShown(), map->GetDotsTarget());
  // From 230 to 130 in a second, the cloud drifts at 100 a second. To reach -300 it needs 5.3
  // seconds, or 106 frames of 0.05.
  EXPECT_NEAR(map->GetCloudPos().x, 130.0f, 1.0f);
  EXPECT_TRUE(map->IsCloudMoving());
  Drawn("spt_circle_point", &big);
  EXPECT_FLOAT_EQ(big.x, Path(1).back().x);
  EXPECT_EQ(Drawn("spt_circle_point_tiny"), static_cast<int>(Path(1).size()));

  Frames(100);
  EXPECT_FALSE(map->IsCloudMoving());
  // After 120 frames in all the cloud has had time to pass -300, so the exact value shows that it
  // stops there.
  EXPECT_FLOAT_EQ(map->GetCloudPos().x, -300.0f);

  // The score with its thousands; a second map keeps a caption of its own.
  GetProfileManager().GetCurrentProfile()->totalScore = 1234567;
  // Show must put the number behind the caption's first text. Adding it to the text already shown
  // would give "Score: 0" with a second number after it.
  map->Show();
  EXPECT_EQ(scores->GetTextW(), L"Score: " + FormatThousands(1234567));
  auto* second = Add<CGlobalMapDialog>(Page(2), "global_map_dialog", 0, 0, 100, 100, GUI_TYPE_DIALOG);
  auto* label = Add<CText>(Children(second, Page(2)), "scores_text");
  label->SetTextString(L"Points:");
  second->Init();
  second->Show();
  EXPECT_EQ(label->GetTextW(), L"Points: " + FormatThousands(1234567));
  // The first map is shown again after the second one, which would reveal a caption text shared
  // between the two.
  map->Show();
  EXPECT_EQ(scores->GetTextW(), L"Score: " + FormatThousands(1234567));
}

TEST_F(ChapterMap, APartShownOnRequestStandsAtItsLastPointAndPartFiveIsClear) {
  map->SetAnimate(false);
  map->SetPartToShow(2);
  map->Show();
  EXPECT_EQ(map->GetShownPart(), 2);
  EXPECT_FALSE(map->IsCloudMoving());
  EXPECT_FLOAT_EQ(map->GetCloudPos().x, CGlobalMapDialog::kCloudOff);
  engVector big;
  ASSERT_EQ(Drawn("spt_circle_point", &big), 1);
  EXPECT_FLOAT_EQ(big.x, Path(3).back().x);
  EXPECT_FLOAT_EQ(big.y, Path(3).back().y);
  // The clouds over parts 4 and 5 stay; part 3's is off the screen.
  EXPECT_EQ(Drawn("spt_cloud"), 3);
  EXPECT_EQ(Drawn("spt_circle_point_tiny"), static_cast<int>(Path(1).size() + Path(2).size() + Path(3).size()));

  struct {
    int asked, shown, clouds, bigDots;
  } cases[] = {{5, 5, 0, 0}, {4, 4, 1, 1}, {6, 0, 5, 1}, {-1, 0, 5, 1}};
  // For a shown part p from 0 to 4 the list holds 5 - p clouds: part 4 has 1 and part 0 has 5.
  // Part 5 means that all is done, without clouds or big dot. Values outside 0 to 5 fall back to
  // part 0.
  for (const auto& c : cases) {
    map->SetPart(c.asked);
    EXPECT_EQ(map->GetShownPart(), c.shown) << c.asked;
    EXPECT_EQ(Drawn("spt_cloud"), c.clouds) << c.asked;
    EXPECT_EQ(Drawn("spt_circle_point"), c.bigDots) << c.asked;
  }

  // Without the level points no dot is drawn.
  map->LoadMainMapLevels("Data/Gui/Dialogs/Global_Map_Dialog/missing.xml");
  map->SetPart(1);
  // No dots also means that the failed load did not keep the points read earlier.
  EXPECT_EQ(Drawn("spt_circle_point") + Drawn("spt_circle_point_tiny"), 0);
}

TEST_F(ChapterMap, HelpOpensThePagedHelpOfTheModeAndMenuAsksForTheMainMenu) {
  map->Show();
  Click(Child(map, "Help"));
  auto* help = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(0, "help_global"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsVisible());
  // Checked before the second click, so the request found below can only come from Menu.
  EXPECT_TRUE(scenes.asked.empty());
  Click(Child(map, "Menu"));
  EXPECT_EQ(scenes.asked, std::vector<int>{1});
}

TEST_F(ChapterMap, CompletionCellsCountFinishedPartsFullAndTheCurrentPartsShare) {
  struct {
    int hovered, current, counted, cells;
  } cases[] = {
      {0, 4, 10, 14},   // two levels a part: part 0 is behind the current room
      {1, 4, 10, 14},   //
      {2, 4, 10, 0},    // the current part just begun
      {2, 5, 10, 7},    // half of it
      {3, 5, 10, 7},    // a later part shows the current part's share
      {4, 9, 10, 7},    // inside the last part
      {4, 10, 10, 14},  // every part behind
      {0, 0, 3, 0},     // fewer than five levels: one a part
      {1, 2, 3, 14},    //
      {2, 2, 3, 0},     //
      {0, -1, 10, 0},   // no current room
  };
  // Worked through for 10 levels: 10 / 5 = 2 a part. Current level 5 lies in part 2 with one of
  // its two levels behind, so 14 * 1 / 2 = 7 cells. Current level 4 begins part 2, giving 0 there
  // and 14 for parts 0 and 1.
  for (const auto& c : cases)
    EXPECT_EQ(CGlobalMapDialog::CompletionCells(c.hovered, c.current, c.counted), c.cells)
        << c.hovered << " " << c.current << " " << c.counted;
}

TEST_F(ChapterMap, AHoveredFinishedPartShowsFourteenBlueCellsAndNoRedOne) {
  // Five story levels (one a part), the mode at the third.
  gLevelList.Records() = {StoryRoom("1"), StoryRoom("2"), StoryRoom("3"), StoryRoom("4"), StoryRoom("5")};
  // The current room is a pointer into the records, so the list has to be complete before it is
  // set.
  gLevelList.SetCurrentRoom(&gLevelList.Records()[2]);
  map->SetPartToShow(2);
  map->Show();
  CBaseGui* first = map->FindChild("b1");
  ASSERT_NE(first, nullptr);
  const engVector at = first->GetScreenPosition(true);
  MoveMouse(at.x + 140.0f, at.y + 100.0f);
  Step();
  ASSERT_TRUE(map->IsHovering());
  EXPECT_EQ(map->GetHoveredPart(), 0);
  EXPECT_EQ(map->GetCells(), 14);
  EXPECT_EQ(Drawn("spt_completed_blue"), 14);
  EXPECT_EQ(Drawn("spt_completed_red"), 0);
  engVector back;
  ASSERT_EQ(Drawn("spt_completed_back", &back), 1);
  // The bar is placed from a point of the hovered part, here (230, 418): 115 to the left and 15
  // added in y give (115, 433).
  EXPECT_FLOAT_EQ(back.x, 230.0f - 115.0f);
  EXPECT_FLOAT_EQ(back.y, 418.0f + 15.0f);

  // The current part: no blue cell, the red one first.
  const engVector third = map->FindChild("b3")->GetScreenPosition(true);
  MoveMouse(third.x + 140.0f, third.y + 100.0f);
  Step();
  EXPECT_EQ(map->GetHoveredPart(), 2);
  EXPECT_EQ(Drawn("spt_completed_blue"), 0);
  engVector red;
  ASSERT_EQ(Drawn("spt_completed_red", &red), 1);
  // The first cell starts 33 to the right of the bar's left edge: 65 - 115 + 33 = -17 for the
  // third part.
  EXPECT_FLOAT_EQ(red.x, 65.0f - 115.0f + 33.0f);

  // The sea between the parts answers nothing.
  MoveMouse(5.0f, 5.0f);
  Step();
  EXPECT_FALSE(map->IsHovering());
  EXPECT_EQ(Drawn("spt_completed_back"), 0);
}

TEST(MainMapLevels, PointsJoinTheirPartsInFileOrder) {
  TiXmlDocument doc;
  doc.Parse(
      "<MainMapLevels>"
      "<level><part>2</part><num>1</num><coords><x>10</x><y>20</y></coords></level>"
      "<level><part>1</part><num>7</num><coords><x> 3px</x><y>-4</y></coords></level>"
      "<level><part>2</part><num>2</num><coords><x>11</x></coords></level>"
      "<level><num>5</num></level>"
      "<other><part>1</part></other>"
      "</MainMapLevels>");
  MapLevelPoints points;
  ReadMainMapLevels(doc.RootElement(), &points);
  // The entries are part 2 with two levels, part 1, and part 0 for the level that names no part.
  ASSERT_EQ(points.size(), 3u);
  ASSERT_EQ(points[2].size(), 2u);
  EXPECT_FLOAT_EQ(points[2][0].x, 10.0f);
  EXPECT_FLOAT_EQ(points[2][1].x, 11.0f);
  EXPECT_FLOAT_EQ(points[2][1].y, 0.0f) << "a missing value reads as 0";
  // The text is " 3px": the blank before the number and the letters after it are ignored.
  EXPECT_FLOAT_EQ(points[1][0].x, 3.0f);
  EXPECT_FLOAT_EQ(points[1][0].y, -4.0f);
  EXPECT_EQ(points[1][0].num, 7);
  EXPECT_EQ(points[0].size(), 1u) << "no part reads as part 0";
}

}  // namespace
