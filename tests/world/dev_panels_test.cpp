// The testers' panels over the demo's room: the item panel's cells, its
// wheel and its gift; the game list's press, its cancelled request and its
// switch-off inside a sub-game. Both only with "cheats_on".
#include <gtest/gtest.h>

#include "services/dev_flags.h"
#include "services/service_seams.h"
#include "tests/world/demo_find_fixture.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;
using plat::OsEventType;

// Each test raises one switch, DevToggleF7 for the items or DevToggleF8 for the games, and runs
// the panel through PanelFrame. It then checks the corners of the drawn quads and the fields the
// panel changed on the game. The switches are not set here, so a test that needs one raises it
// itself.
class DevPanels : public DemoFind {
 protected:
  void SetUp() override {
    // The base goes first, so nothing it does to these globals can undo the values the tests start
    // from.
    DemoFind::SetUp();
    CheatsOn = true;
    CurrentSubLocation = 0;
  }
  void TearDown() override {
    DemoFind::TearDown();
  }
  // The pointer at (x, y) with the left button as given, a wheel turn, and
  // the top-left corners of the quads that one frame of body draws.
  std::vector<engVector> PanelFrame(float x, float y, bool down, int wheel, const std::function<void()>& body) {
    fake.os.QueueMouse(OsEventType::MouseMove, static_cast<int>(x), static_cast<int>(y));
    // The button is only marked as held; no ButtonDown is queued. A press is therefore a call with
    // down false followed by one with down true, and two calls with down true are one long press.
    if (down)
      fake.os.heldKeys.insert(1);
    else
      fake.os.heldKeys.erase(1);
    if (wheel) fake.os.QueueMouse(OsEventType::Wheel, static_cast<int>(x), static_cast<int>(y), wheel);
    std::vector<engVector> corners;
    Frame(16, [&] {
      for (const auto& draw : DrawFrame(body))
        for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4)
          corners.emplace_back(draw.vertices[i].x, draw.vertices[i].y);
    });
    return corners;
  }
  // Half a pixel of slack on each axis: a corner at (150.3, 100) counts as (150, 100), one at
  // (150.5, 100) does not.
  static bool Has(const std::vector<engVector>& corners, float x, float y) {
    for (const engVector& c : corners)
      if (std::abs(c.x - x) < 0.5f && std::abs(c.y - y) < 0.5f) return true;
    return false;
  }
  // Icons for the first count descriptions, in name order, none for the rest.
  void IconsForFirst(size_t count) {
    // The counter grows with each description, so a count of 11 gives icons to numbers 0 to 10.
    // The rest are cleared, which also undoes an earlier call.
    size_t given = 0;
    for (const auto& [name, desc] : gWorldObjectRegistry.MapDescsByName())
      desc->sprite_icon = given++ < count ? desc->sprite : std::string();
  }
};

// Cells are 150 wide and 100 high, five to a row, starting at (150, 0). Item k, counted from 0,
// sits at (150 + 150 * (k % 5), 100 * (k / 5)): the tenth, k = 9, at (750, 100) and the eleventh,
// k = 10, at (150, 200).
TEST_F(DevPanels, TheItemPanelLaysOutFiveColumnsAndKeepsItsTop) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  const auto panel = [&] { game->RenderDeveloperItemPanel(); };

  IconsForFirst(0);
  EXPECT_TRUE(PanelFrame(5, 5, false, 0, panel).empty()) << "nothing without the switch";
  DevToggleF7 = true;
  CheatsOn = false;
  EXPECT_TRUE(PanelFrame(5, 5, false, 0, panel).empty()) << "nothing without \"cheats_on\"";
  CheatsOn = true;
  std::vector<engVector> drawn = PanelFrame(5, 5, false, 0, panel);
  EXPECT_EQ(drawn.size(), 1u) << "no icons: the backdrop alone";
  EXPECT_TRUE(Has(drawn, 150, 0));
  EXPECT_TRUE(game->devPanelItems.empty());

  // One frame with the switch down closes the panel, so it opens anew with the eleven icons set
  // here.
  DevToggleF7 = false;
  PanelFrame(5, 5, false, 0, panel);
  IconsForFirst(11);
  DevToggleF7 = true;
  drawn = PanelFrame(5, 5, false, 0, panel);
  ASSERT_EQ(game->devPanelItems.size(), 11u);
  EXPECT_TRUE(Has(drawn, 150, 0));
  // The fifth item by name (the bomb) has no picture among the room's.
  EXPECT_TRUE(Has(drawn, 750, 100)) << "the tenth item ends the second row";
  EXPECT_TRUE(Has(drawn, 150, 100)) << "the sixth item starts the second row";
  EXPECT_TRUE(Has(drawn, 150, 200)) << "the eleventh starts the third";
  // This would be the twelfth item's cell.
  EXPECT_FALSE(Has(drawn, 300, 200));

  // Upwards at the top the panel stays; one notch down moves it a row.
  PanelFrame(5, 5, false, 3, panel);
  EXPECT_EQ(game->devPanelScroll, 0);
  drawn = PanelFrame(5, 5, false, -1, panel);
  // The scroll counts rows and runs from 0 downwards: at -1 each row is drawn 100 higher, the
  // first at -100 and the third at 200 - 100 = 100.
  EXPECT_EQ(game->devPanelScroll, -1);
  EXPECT_TRUE(Has(drawn, 150, -100)) << "the first row moved up";
  EXPECT_TRUE(Has(drawn, 150, 100)) << "the third row moved up too";
  EXPECT_FALSE(Has(drawn, 150, 200));
}

TEST_F(DevPanels, APressOnAnIconGivesTheItem) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  IconsForFirst(1);
  DevToggleF7 = true;
  const auto panel = [&] { game->RenderDeveloperItemPanel(); };
  // (200, 50) is inside the first cell, 150 to 300 by 0 to 100. The button is up in this frame, so
  // the next one is a fresh press.
  PanelFrame(200, 50, false, 0, panel);
  ASSERT_EQ(game->devPanelItems.size(), 1u);
  const size_t before = game->flights.size();
  PanelFrame(200, 50, true, 0, panel);
  EXPECT_EQ(game->flights.size(), before + 1) << "the item flies to the inventory";
  PanelFrame(200, 50, true, 0, panel);
  EXPECT_EQ(game->flights.size(), before + 1) << "a held button gives it once";
}

class DevGameList : public DevPanels {
 protected:
  // Sub-location 0: the room (game 0) opens game 5 in the mini-window; game
  // 3 is a scene sub-game.
  void SubLocation() {
    TSubLocation sub;
    sub.n = 0;
    TGame room, dials, cards;
    room.n = 0;
    TSubGameDesc entry;
    // Game 5 is both a sub-game of its own and a mini-window entry of the room, so it belongs to
    // both sets that CollectDeveloperGames fills; game 0 belongs to neither.
    entry.game = 5;
    entry.mini_window = true;
    room.subgames = {entry};
    dials.n = 3;
    dials.sub_game = true;
    // The text holds printf marks, so the list has to print it as plain text and not as a format.
    dials.game_desc_cheat = "Dials %s%n";
    cards.n = 5;
    cards.sub_game = true;
    sub.Games = {room, dials, cards};
    play.subLocations = {sub};
  }
  TLocationProgress& Record() { return profile->progress.locations[0]; }
};

TEST_F(DevGameList, APressEntersTheSceneGameAfresh) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  SubLocation();
  std::set<int> scenes, minis;
  game->CollectDeveloperGames(&scenes, &minis);
  EXPECT_EQ(scenes, (std::set<int>{3, 5}));
  EXPECT_EQ(minis, std::set<int>{5});

  TLocationProgress& record = Record();
  // The states below must be written to the very record that a lookup by location returns, or the
  // counts at the end would prove nothing.
  ASSERT_EQ(profile->progress.FindLocationProgress(0), &record);
  record.gameStates[3] = "<Scene />";
  record.gameStatesB[3] = "<Scene />";
  // Game 0's state is the control: entering game 3 must erase only game 3's entries, in both maps.
  record.gameStates[0] = "<Scene />";
  game->requestedSubGame = 4;
  DevToggleF8 = true;
  const auto list = [&] { game->RenderDeveloperGameList(); };
  PanelFrame(100, 75, false, 0, list);
  EXPECT_EQ(game->requestedSubGame, -1) << "opening the list cancels a pending request";
  PanelFrame(100, 75, true, 0, list);
  EXPECT_EQ(game->requestedSubGame, 3);
  EXPECT_EQ(record.gameStates.count(3), 0u);
  EXPECT_EQ(record.gameStatesB.count(3), 0u);
  EXPECT_EQ(record.gameStates.count(0), 1u);
}

TEST_F(DevGameList, AMiniGameOpensInTheMiniWindowAndAGameListClosesInASubGame) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  SubLocation();
  DevToggleF8 = true;
  const auto list = [&] { game->RenderDeveloperGameList(); };
  // The mini-window games are pressed at x = 600, the scene games at x = 100.
  PanelFrame(600, 75, false, 0, list);
  PanelFrame(600, 75, true, 0, list);
  EXPECT_EQ(play.openedMiniGames, std::vector<int>{5});
  EXPECT_FALSE(DevToggleF8);

  DevToggleF8 = true;
  TGame inside = *game->desc;
  inside.sub_game = true;
  game->SetDesc(&inside);
  PanelFrame(600, 75, false, 0, list);
  EXPECT_FALSE(DevToggleF8) << "no list inside a sub-game";
  // The real description goes back before the local copy ends, so the game can't be left holding a
  // pointer to it.
  game->SetDesc(&location.Location[0].Games[0]);
}

}  // namespace
