// The item strip, the inventory and the slot inventory under scripted mouse
// input on the fake platform: the drag cycle with its events, items that
// cannot be taken, composite merges, fades with an exchange, scrolling, the
// captions and the slot fills.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/localization.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/button.h"
#include "gui/gui_factory.h"
#include "gui/inventory.h"
#include "gui/multi_element.h"
#include "gui/rich_text.h"
#include "gui/static_inventory.h"
#include "gui/text.h"
#include "platform/os/os_host.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/fake_item_world.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace {

using plat::OsEventType;

// 32 x 32, opaque but for the 4 x 4 corners.
std::string IconPng(uint32_t argb) {
  test::Pixels px(32 * 32, argb);
  // A pixel goes clear only if both its coordinates lie in an edge band: (1, 30) does, (1, 16)
  // does not.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if ((x < 4 || x >= 28) && (y < 4 || y >= 28)) px[static_cast<size_t>(y) * 32 + x] = 0;
  return test::EncodePng(px, 32, 32);
}

int gHeldItemEvents = 0;
void CountHeldItemEvent(void*, void*) { ++gHeldItemEvents; }

// What the game mode does with a released item in a scenario.
void (*gOnRelease)(CMultiElement* strip) = nullptr;
// The subscription made in MakeStrip always points here, and the function pointer is read at the
// time of the event. A test can therefore change the reaction after the strip exists; null leaves
// the drag as the strip itself left it.
void OnRelease(void* source, void*) {
  if (gOnRelease) gOnRelease(static_cast<CMultiElement*>(source));
}

class ItemStrip : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The hook must be in place before the resource manager is built, because the manager reads
    // t.res and the pictures through it.
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, test::ServeFile);
    std::string script;
    // Each name yields a picture, a texture and a sprite. "back" and "hint" stop there: the loop
    // further down gives item descriptions only to the other seven.
    for (const char* name : {"key", "rope", "hook", "anchor", "part_a", "part_b", "whole", "back", "hint"}) {
      test::ServedFiles()[std::string(name) + ".png"] = IconPng(0xFF3070C0u);
      script += std::string("Texture tex_") + name + " { filename = " + name + ".png }\nSprite spt_" + name +
                " { texture = tex_" + name + " rect = 0, 0, 32, 32 }\n";
    }
    script += "Sprite spt_inventory_hint { texture = tex_hint rect = 0, 0, 32, 32 }\n";
    // Only "key" gets a hover picture, so the caption test can compare an item that has the twin
    // with one that lacks it.
    test::ServedFiles()["key-hover.png"] = IconPng(0xFFE0E040u);
    test::ServedFiles()["t.res"] = script;
    resources = std::make_unique<CEngResourceManager>("t.res");
    // The global is a plain pointer to the manager this fixture owns, so TearDown clears it before
    // the manager is destroyed.
    gResources = resources.get();
    world.sprites = resources.get();
    for (const char* name : {"key", "rope", "hook", "anchor", "part_a", "part_b", "whole"}) {
      world.Desc(name, std::string("spt_") + name);
      // As if drawn once: the pixels, and with them the alpha mask, are loaded.
      CEngSprite* sprite = resources->GetSprite((std::string("spt_") + name).c_str());
      ASSERT_NE(sprite, nullptr);
      ASSERT_NE(eng->Texture_Lock(sprite->quad.tex, true), nullptr);
      eng->Texture_Unlock(sprite->quad.tex);
    }
    StandaloneInventory = true;
    gHeldItemEvents = 0;
    gOnRelease = nullptr;
    // The fixture is the owner of its subscriptions, which lets one RemoveOwner(this) drop this
    // counter together with the release handlers of all strips.
    gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_HELD_ITEM_RELEASED, this, &CountHeldItemEvent, false);
  }
  void TearDown() override {
    // The order matters: first the handlers go, then the controls, which hold sprites of the
    // manager, and only then the manager itself.
    gEventDispatcher.RemoveOwner(this);
    gOnRelease = nullptr;
    ResetGui();
    gResources = nullptr;
    resources.reset();
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    test::ServedFiles().clear();
    GuiTest::TearDown();
  }

  // A horizontal strip of 40-point cells at (100, 400) with its two scroll
  // buttons, of class T, named `name` on page 2.
  template <class T = CMultiElement, class Caption = CText>
  T* MakeStrip(const std::string& name = "strip", int maxVisible = 3) {
    T* strip = Add<T>(Page(2), name, 100, 400, 200, 40);
    // The ids given to the children here are the numbers that left_button_id and right_button_id
    // refer to below, so the two must be changed together.
    CInterface* children = Children(strip, Page(2));
    Add<CButton>(children, "left", 0, 0, 10, 10)->SetId(0);  // the loader numbers children in order
    Add<CButton>(children, "right", 190, 0, 10, 10)->SetId(1);
    Add<Caption>(children, "template_desc_text", 0, 0, 100, 20)->SetId(2);
    // The map hands the properties over in alphabetical order of their keys, not in the order
    // written here. All of them are set before Init runs.
    for (auto [key, value] : std::map<std::string, std::string>{{"left_button_id", "0"},
                                                                {"right_button_id", "1"},
                                                                {"drugable", "1"},
                                                                {"horizontal", "1"},
                                                                {"width_segment", "40"},
                                                                {"height_segment", "40"},
                                                                {"max_visible", std::to_string(maxVisible)}})
      strip->SetProperty(key, value);
    strip->Init();
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ITEM_RELEASED, strip, this, &OnRelease, false);
    return strip;
  }

  // Holds the item and shows it.
  void Give(CMultiElement* strip, const std::string& name, int count = 1) {
    // The item has to be held before it is added, because the cell's caption is worked out from
    // the held count: an item added without being held gets no number.
    world.Hold(name, count);
    strip->AddItem(name, count, -1, 0, false, -1);
  }

  // One 20 ms frame in which the mouse is at (x, y) with the left button
  // down or up, and the strip updates and draws.
  void Step(CMultiElement* strip, int mx, int my, bool down) {
    // One event a frame, as the main loop handles them.
    const bool wasDown = fake.os.heldKeys.count(1) != 0;
    // The event is queued only when the button changes, while heldKeys keeps the state between
    // frames. Both are updated together, so code that polls the button and code that reads events
    // see the same thing. A repeated `down` becomes a plain mouse move.
    if (down && !wasDown) {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(OsEventType::ButtonDown, mx, my, 1);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(OsEventType::ButtonUp, mx, my, 1);
    } else {
      fake.os.QueueMouse(OsEventType::MouseMove, mx, my);
    }
    // The 0.02 seconds passed to both calls match the 20 ms frame, so the strip's timers run at
    // the pace of the fake clock.
    Frame(20, [&] {
      strip->Update(0.02f);
      strip->Animate(0.02f);
    });
  }
  // A press and a release at the point.
  void Click(CMultiElement* strip, int mx, int my) {
    // The press and the release fall into separate frames, so the strip gets an update with the
    // button down before it goes up.
    Step(strip, mx, my, true);
    Step(strip, mx, my, false);
  }
  // The centre of visible cell i.
  static int CellX(int i) { return 100 + 40 * i + 16; }
  // The strip's top at 400 plus half of the 32-pixel icon. With CellX, the centre of cell 1 is
  // (156, 416).
  static constexpr int kCellY = 416;  // the fake window is 800 x 600

  test::FakeItemWorld world;
  std::unique_ptr<CEngResourceManager> resources;
};

TEST_F(ItemStrip, TheDragCycleEndsAsTheGameModeDecides) {
  struct Case {
    const char* name;
    void (*onRelease)(CMultiElement*);
    int stateAfterRelease;  // after the frame of the second release
    int finalState;
    int heldItemEvents;  // game event {1, 4}
  };
  const Case cases[] = {
      {"nobody ends the drag: the item stays carried", nullptr, 1, 1, 0},
      {"ended and used", [](CMultiElement* s) { s->EndDrag(true); }, 2, 0, 1},
      {"ended, not used: flies back",
       [](CMultiElement* s) {
         s->EndDrag(true);
         s->SetReturnByFlight(true);
       },
       2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGui();
    gHeldItemEvents = 0;
    // RemoveOwner at the end of each round drops the counter too, so it has to be subscribed again
    // for the next one.
    gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_HELD_ITEM_RELEASED, this, &CountHeldItemEvent, false);
    guitest::EventRecorder released({GUI_ITEM_RELEASED});
    world.inventory.clear();
    auto* strip = MakeStrip();
    Give(strip, "key");
    Give(strip, "rope");
    // Set only after MakeStrip, which works because OnRelease looks the pointer up when the event
    // arrives.
    gOnRelease = c.onRelease;

    Step(strip, CellX(1), kCellY, false);
    Click(strip, CellX(1), kCellY);  // taken on the release
    ASSERT_EQ(strip->GetDragState(), 1);
    EXPECT_EQ(strip->GetSelectedIndex(), 1);
    EXPECT_EQ(LastTakenItem, "rope");
    EXPECT_FALSE(SceneClickFree);
    // The item was taken by a button release, yet that release must not count as letting the item
    // go.
    EXPECT_TRUE(released.CodesOf(strip).empty());

    Click(strip, 500, 300);  // released over the scene
    EXPECT_EQ(released.CodesOf(strip), std::vector<int>{GUI_ITEM_RELEASED});
    // EndDrag, called from the handler, moves the state from 1 to 2 within this frame; without a
    // handler it stays 1.
    EXPECT_EQ(strip->GetDragState(), c.stateAfterRelease);
    // The wait is limited to 200 frames, or 4 seconds of fake time, so a drag that never ends
    // fails instead of hanging. In the first case the final state is already reached and the loop
    // does not run. The extra step after it shows that the state holds.
    for (int i = 0; i < 200 && strip->GetDragState() != c.finalState; ++i) Step(strip, 500, 300, false);
    Step(strip, 500, 300, false);
    EXPECT_EQ(strip->GetDragState(), c.finalState);
    EXPECT_EQ(gHeldItemEvents, c.heldItemEvents);
    if (c.finalState == 0) {
      EXPECT_EQ(strip->GetSelectedIndex(), -1);
    }
    gEventDispatcher.RemoveOwner(this);
  }
}

TEST_F(ItemStrip, APressMovedOffTheItemCarriesItUntilTheRelease) {
  struct Case {
    const char* name;
    int releaseX, releaseY;
    int released;  // GUI event 20 at the release
    int stateAfter;
  };
  const Case cases[] = {
      {"dropped over the scene", 500, 300, 1, 1},
      {"brought back onto its own cell: carried, as after a click", CellX(1), kCellY, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGui();
    guitest::EventRecorder released({GUI_ITEM_RELEASED});
    world.inventory.clear();
    auto* strip = MakeStrip();
    Give(strip, "key");
    Give(strip, "rope");
    // With no handler nothing ends the drag, so both cases finish with state 1 and differ only in
    // whether the event was raised.
    gOnRelease = nullptr;

    Step(strip, CellX(1), kCellY, false);
    Step(strip, CellX(1), kCellY, true);
    // This is (159, 414), only 3 to the right and 2 up from the press, which stays within the
    // tolerance.
    Step(strip, CellX(1) + 3, kCellY - 2, true);
    EXPECT_EQ(strip->GetDragState(), 0) << "a hand's tremble is no drag";
    // This is (176, 356), well above the strip's top edge at 400, and the carry begins although
    // the button has not been released.
    Step(strip, CellX(1) + 20, kCellY - 60, true);
    ASSERT_EQ(strip->GetDragState(), 1) << "moved off with the button held: carried";
    EXPECT_EQ(LastTakenItem, "rope");
    EXPECT_FALSE(SceneClickFree);
    // The pointer arrives with the button still held, so the release in the next frame happens
    // without a jump.
    Step(strip, c.releaseX, c.releaseY, true);
    Step(strip, c.releaseX, c.releaseY, false);
    EXPECT_EQ(static_cast<int>(released.CodesOf(strip).size()), c.released);
    EXPECT_EQ(strip->GetDragState(), c.stateAfter);
  }
}

// While a game runs in the mini window the strip serves it: its kind of
// items shows, and a game that takes drops itself has a release end the
// carry. Its close brings the level game's items back, whose release the
// level game decides.
TEST_F(ItemStrip, TheGameInTheWindowIsServedWhileItRuns) {
  // The two integers only lend distinct addresses to stand for the games; the tables of the fake
  // world are keyed by these pointers.
  int level = 0, board = 0;
  CBaseGame* levelGame = reinterpret_cast<CBaseGame*>(&level);
  CBaseGame* windowGame = reinterpret_cast<CBaseGame*>(&board);
  world.gameKinds = {{levelGame, 0}, {windowGame, 1}};
  world.gamesIgnoringScroll = {windowGame};
  CurrentGame = levelGame;
  auto* strip = MakeStrip<CInventory>("inventory");
  world.Hold("key");
  // The value 1 equals the kind registered for the window's game, so "rope" shows only while that
  // game is served; "key" belongs to the level's kind 0.
  world.Hold("rope").value = 1;  // earned on the board
  // Holding an item changes only the world's list; RestoreItems builds the cells from it.
  strip->RestoreItems();
  const auto names = [&] {
    std::vector<std::string> out;
    for (const TInventoryCell& cell : strip->Cells()) out.push_back(cell.name);
    return out;
  };
  struct Case {
    const char* name;
    bool windowOpen;
    const char* shown;
    int stateAfterRelease;
  };
  // No release handler is set in this test, so the DRAG_RELEASED of the first row is the strip's
  // own doing.
  const Case cases[] = {
      {"the window's board: its item, and a release ends the carry", true, "rope", DRAG_RELEASED},
      {"closed: the level's item, carried until the level game decides", false, "key", DRAG_CARRIED},
  };
  EXPECT_EQ(names(), std::vector<std::string>{"key"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWindowActive = c.windowOpen;
    MiniWindowGame = c.windowOpen ? windowGame : nullptr;
    // The test calls no RestoreItems after switching the game: the strip has to notice the change
    // by itself within this one frame.
    Step(strip, 500, 300, false);
    ASSERT_EQ(names(), std::vector<std::string>{c.shown});
    Step(strip, CellX(0), kCellY, false);
    Click(strip, CellX(0), kCellY);
    ASSERT_EQ(strip->GetDragState(), DRAG_CARRIED);
    Click(strip, 500, 300);
    EXPECT_EQ(strip->GetDragState(), c.stateAfterRelease);
    // In the second case the item is still carried at this point. Ending the drag and waiting for
    // DRAG_IDLE leaves either case with nothing in hand.
    strip->EndDrag(true);
    for (int i = 0; i < 200 && strip->GetDragState() != DRAG_IDLE; ++i) Step(strip, 500, 300, false);
  }
  // These globals hold addresses of this test's local variables, which end with it.
  MiniWindowActive = false;
  MiniWindowGame = nullptr;
  CurrentGame = nullptr;
}

TEST_F(ItemStrip, PartsCountersGroupsAndEmptyPlacesCannotBeTaken) {
  world.descs["rope"].inventory_max_parts = 4;  // 2 of 4 held: "2/4", not complete
  // Only one of the two parts is given below, so the set stays open and the cell shows the group
  // "whole" while "part_a" cannot be taken.
  world.descs["part_a"].general_object_name = "whole";
  world.descs["whole"].parts_names = {"part_a", "part_b"};
  auto* strip = MakeStrip();
  Give(strip, "rope", 2);
  Give(strip, "part_a");
  ASSERT_EQ(strip->Cells().size(), 2u);
  EXPECT_EQ(strip->Cells()[0].parts[0].caption, L"2/4");
  EXPECT_FALSE(strip->Cells()[0].complete);
  EXPECT_EQ(strip->Cells()[1].group, "whole");
  for (int x : {CellX(0), CellX(1), CellX(2), 100 + 1}) {  // counter, group, empty cell, a clear corner
    Step(strip, x, kCellY, false);
    Click(strip, x, kCellY);
    EXPECT_EQ(strip->GetDragState(), 0) << "at x " << x;
  }
  // No drag ever started, so none may have reported its end.
  EXPECT_EQ(gHeldItemEvents, 0);
}

TEST_F(ItemStrip, CaptionsCountWhatIsHeld) {
  world.descs["hook"].inventory_max_parts = 4;
  auto* strip = MakeStrip();
  Give(strip, "key", 3);
  Give(strip, "rope", 1);
  Give(strip, "hook", 2);
  strip->AddItem("anchor", 1, -1, 0, false, -1);  // not held at all
  strip->AddItem("nothing_like_it", 1, -1, 0, false, -1);
  // Five items were added but there are four cells: the name without a description gets none.
  // "anchor" has a description and is listed although nobody holds it.
  ASSERT_EQ(strip->Cells().size(), 4u);
  EXPECT_EQ(strip->Cells()[0].parts[0].caption, L"x3");
  EXPECT_EQ(strip->Cells()[1].parts[0].caption, L"");
  // A maximum of parts changes the form of the caption: 2 held of 4 reads "2/4" and not "x2".
  EXPECT_EQ(strip->Cells()[2].parts[0].caption, L"2/4");
  EXPECT_EQ(strip->Cells()[3].parts[0].caption, L"");
  EXPECT_EQ(strip->IndexOfItem("nothing_like_it"), -1);
  // The "-hover" twin is loaded where its picture exists.
  EXPECT_NE(strip->Cells()[0].parts[0].HoverSprite(), nullptr);
  EXPECT_EQ(strip->Cells()[1].parts[0].HoverSprite(), nullptr);
}

TEST_F(ItemStrip, TheLastPartOfACompositeReplacesItsPartsByTheWhole) {
  // The link is declared in both directions: each part names its whole, and the whole lists its
  // parts.
  world.descs["part_a"].general_object_name = "whole";
  world.descs["part_b"].general_object_name = "whole";
  world.descs["whole"].parts_names = {"part_a", "part_b"};
  auto* strip = MakeStrip();
  Give(strip, "key");
  Give(strip, "part_a");
  ASSERT_EQ(strip->Cells().size(), 2u);
  Give(strip, "part_b");
  // Still two cells: the whole takes the place of "part_a" at index 1, and "part_b" never gets a
  // cell of its own.
  ASSERT_EQ(strip->Cells().size(), 2u);
  EXPECT_EQ(strip->Cells()[1].name, "whole");
  EXPECT_TRUE(strip->Cells()[1].group.empty());
  const TInventoryItem* whole = FindInventoryItem(world.inventory, "whole");
  ASSERT_NE(whole, nullptr);
  // The merge itself puts the whole on the world's list, with a count of 0, as no Hold was ever
  // made for it.
  EXPECT_EQ(whole->count, 0);
  // A part collected again once the whole is listed shows nothing.
  strip->AddItem("part_a", 1, -1, 0, false, -1);
  EXPECT_EQ(strip->Cells().size(), 2u);
}

TEST_F(ItemStrip, CombiningFadesBothAndPutsTheResultInTheTargetsPlace) {
  // Only "key" names its partner, and "key" is also the item that gets carried below.
  world.descs["key"].inventory_combi = "rope";
  auto* inventory = MakeStrip<CInventory>("inventory");
  Give(inventory, "anchor");
  Give(inventory, "key");
  Give(inventory, "rope");

  Step(inventory, CellX(1), kCellY, false);
  Click(inventory, CellX(1), kCellY);
  ASSERT_EQ(inventory->GetDragState(), 1);
  EXPECT_EQ(inventory->GetCombiPartner(), "rope");
  // The game mode's rule for two combinable items.
  gOnRelease = [](CMultiElement* s) {
    // The selected index is read before EndDrag, because a finished drag resets it to -1. Here it
    // is 1, the carried "key"; index 2 is "rope", whose place "hook" is to take.
    s->FadeOutItem(s->GetSelectedIndex());
    s->FadeOutItem(2);
    s->SetExchangeItem("hook", 2);
    s->EndDrag(true);
  };
  Click(inventory, CellX(2), kCellY);
  EXPECT_EQ(inventory->GetExchangeOld(), "rope");
  // The exchange is complete only when both fades have run out, so the cells are compared after
  // this wait of at most 2 seconds.
  for (int i = 0; i < 100 && !inventory->Fading().empty(); ++i) Step(inventory, 500, 300, false);
  EXPECT_TRUE(inventory->Fading().empty());
  std::vector<std::string> shown, listed;
  for (const TInventoryCell& cell : inventory->Cells()) shown.push_back(cell.name);
  for (const TInventoryItem& item : world.inventory) listed.push_back(item.name);
  // From "anchor", "key", "rope" the carried item disappears and the target is replaced. Cells and
  // world list must agree, or the next RestoreItems would bring back what was used up.
  EXPECT_EQ(shown, (std::vector<std::string>{"anchor", "hook"}));
  EXPECT_EQ(listed, (std::vector<std::string>{"anchor", "hook"}));
  // Two items faded, but there was only one drag, hence one event.
  EXPECT_EQ(gHeldItemEvents, 1);
}

TEST_F(ItemStrip, ScrollingMovesOneCellAtATimeWithinTheCells) {
  // With three items and room for two, the first page shows "key" and "rope", and only the right
  // button has somewhere to go.
  auto* strip = MakeStrip("strip", 2);
  for (const char* name : {"key", "rope", "hook"}) Give(strip, name);
  Step(strip, 500, 300, false);
  CBaseGui* left = strip->GetChildById(0);
  CBaseGui* right = strip->GetChildById(1);
  EXPECT_FALSE(left->IsEnabled());
  EXPECT_TRUE(right->IsEnabled());
  strip->ScrollBy(1);
  EXPECT_EQ(strip->GetFirstVisible(), 1);
  EXPECT_EQ(strip->GetCurrentName(), "rope");
  strip->ScrollBy(1);  // the slide still runs
  EXPECT_EQ(strip->GetFirstVisible(), 1);
  // Twenty frames are 0.4 seconds, enough for the slide to finish; the offset is then zero and
  // scrolling is accepted again.
  for (int i = 0; i < 20; ++i) Step(strip, 500, 300, false);
  EXPECT_EQ(strip->GetScrollOffset(), engVector());
  EXPECT_TRUE(left->IsEnabled());
  // From index 1 the page shows "rope" and "hook", the last two cells, so the right button is off.
  EXPECT_FALSE(right->IsEnabled());
  strip->ScrollBy(1);  // 2 is a cell, though the page is full
  EXPECT_EQ(strip->GetFirstVisible(), 2);
  for (int i = 0; i < 20; ++i) Step(strip, 500, 300, false);
  EXPECT_EQ(strip->GetFirstVisible(), 1) << "a partly filled last page is pulled back";
  strip->RemoveItem("hook");
  strip->RemoveItem("rope");
  // One cell remains, and the first visible index must follow it back from 1 to 0.
  EXPECT_EQ(strip->GetFirstVisible(), 0);
  // An item without a cell gets a point far off the screen as its answer, not an error.
  EXPECT_EQ(strip->GetItemCenter("rope"), engVector(-1000.0f, -1000.0f));
}

TEST_F(ItemStrip, TheInventoryOpensWithItsFirstItemAndClosesWithItsLast) {
  // The fake media must know both animation names before Init is given them.
  media.known["inv_open"] = media.known["inv_close"] = true;
  guitest::SoundRecorder sounds;
  CInventory* inventory = Add<CInventory>(Page(2), "inventory", 100, 600, 200, 40);
  inventory->SetProperty("open_anim", "inv_open");
  inventory->SetProperty("close_anim", "inv_close");
  inventory->Init();
  EXPECT_EQ(inventory->GetOpenState(), 4);
  Frame(20, [&] { inventory->Update(0.02f); });
  // An update with nothing in the inventory must not open it, so the state stays 4, closed.
  EXPECT_EQ(inventory->GetOpenState(), 4);
  world.Hold("key");
  inventory->RestoreItems();
  Frame(20, [&] { inventory->Update(0.02f); });
  // State 0 is the opening in progress. It starts in the first update that finds an item, and the
  // next update moves on to 3, open.
  EXPECT_EQ(inventory->GetOpenState(), 0);
  EXPECT_EQ(sounds.played, std::vector<std::string>{"open_inventory"});
  Frame(20, [&] { inventory->Update(0.02f); });  // the fake's animations end at once
  EXPECT_EQ(inventory->GetOpenState(), 3);
  world.inventory.clear();
  inventory->RestoreItems();
  // Closing takes two updates as well: one starts the animation, the next finds it finished and
  // sets 4.
  Frame(20, [&] { inventory->Update(0.02f); });
  Frame(20, [&] { inventory->Update(0.02f); });
  EXPECT_EQ(inventory->GetOpenState(), 4);
  // The sound of the opening is still the only one recorded, so closing played none.
  EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(ItemStrip, TheItemCaptionShowsItsPictureWhereTheObjectsDeclareOne) {
  struct Case {
    const char* item;
    const char* pictureName;  // the description's text_inv_desc_sprite
    const char* picture;      // the sprite shown, or null for the text
  };
  // The order of the rows matters, as all share one caption control: each row without a picture
  // follows one that set a sprite, so a sprite left behind would be caught.
  const Case cases[] = {
      {"key", "spt_rope", "spt_rope"},
      {"rope", "spt_not_declared", nullptr},  // and the picture before is gone
      {"key", "spt_hook", "spt_hook"},
      {"hook", "", nullptr},
  };
  // The second template argument makes the caption child a CRichText, which the cast below
  // requires; by default it is a CText.
  auto* inventory = MakeStrip<CInventory, CRichText>("inventory");
  auto* caption = dynamic_cast<CRichText*>(inventory->FindChild("template_desc_text"));
  ASSERT_NE(caption, nullptr);
  for (const char* name : {"key", "rope", "hook"}) {
    world.descs[name].text_inv_desc = std::string(name) + "_caption";
    Give(inventory, name);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " with \"" + c.pictureName + "\"");
    world.descs[c.item].text_inv_desc_sprite = c.pictureName;
    // The text serves as a marker: a picture must leave it standing, while a text caption must
    // overwrite it.
    caption->SetTextString(L"before");
    DrawFrame([&] { inventory->RenderItemCaption(inventory->IndexOfItem(c.item), engVector(10, 10)); });
    if (c.picture) {
      EXPECT_EQ(caption->GetSprite(), resources->GetSprite(c.picture));
      EXPECT_EQ(caption->GetTextW(), L"before");  // a picture leaves the text alone
    } else {
      EXPECT_EQ(caption->GetSprite(), nullptr);
      // The expected text is asked of the localization itself, so the test does not depend on what
      // it returns for this key.
      EXPECT_EQ(caption->GetTextW(), gLocalization.GetText((std::string(c.item) + "_caption").c_str()));
    }
  }
}

class SlotInventory : public ItemStrip {
 protected:
  // Unlike MakeStrip, this fixes the number of cells through reserve_elements, so they exist as
  // soon as Init is done. It subscribes no release handler, so gOnRelease has no effect on these
  // inventories.
  CStaticInventory* MakeSlots(int slots) {
    CStaticInventory* inventory = Add<CStaticInventory>(Page(2), "inventory", 100, 400, 200, 40);
    CInterface* children = Children(inventory, Page(2));
    Add<CButton>(children, "left", 0, 0, 10, 10)->SetId(0);  // the loader numbers children in order
    Add<CButton>(children, "right", 190, 0, 10, 10)->SetId(1);
    Add<CText>(children, "template_desc_text", 0, 0, 100, 20)->SetId(2);
    inventory->SetProperty("left_button_id", "0");
    inventory->SetProperty("right_button_id", "1");
    inventory->SetProperty("horizontal", "1");
    inventory->SetProperty("width_segment", "40");
    inventory->SetProperty("reserve_elements", std::to_string(slots));
    inventory->Init();
    return inventory;
  }
};

TEST_F(SlotInventory, EmptySlotsShowTheirBackSprites) {
  world.descs["back_of_1"].type = "back_of_1";
  world.descs["back_of_1"].sprite_icon_back = "spt_back";
  world.descs["back_of_1"].inventory_slot = 1;
  // The descriptions and the object list must be complete before MakeSlots, since the cells
  // already carry their back sprites when it returns. Only "back_of_1" declares one, for slot 1.
  world.worldObjects = {"key", "back_of_1"};
  int game = 0;
  CurrentGame = reinterpret_cast<CBaseGame*>(&game);
  CStaticInventory* inventory = MakeSlots(4);
  ASSERT_EQ(inventory->Cells().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(inventory->Cells()[i].appendable);
    EXPECT_TRUE(inventory->Cells()[i].parts.empty());
    EXPECT_EQ(inventory->Cells()[i].backSprite, i == 1 ? resources->GetSprite("spt_back") : nullptr);
  }
  // An item at its slot replaces the placeholder; a later part appends.
  world.descs["key"].inventory_slot = 2;
  world.descs["rope"].inventory_slot = 2;
  world.Hold("key");
  world.Hold("rope");
  inventory->RestoreItems();
  ASSERT_EQ(inventory->Cells().size(), 4u);
  // Both items ask for slot 2. The first gives the cell its name and the second joins it as
  // another part, so the number of cells stays 4.
  EXPECT_EQ(inventory->Cells()[2].name, "key");
  EXPECT_EQ(inventory->Cells()[2].parts.size(), 2u);
}

TEST_F(SlotInventory, FillAndCaptionFollowTheListItem) {
  struct Case {
    const char* item;  // the cell's name
    bool listed;
    int count, reserved, need;
    float fill;
    const wchar_t* caption;
  };
  // The fill is count / need * 100, so 2 of 4 gives 50 and 6 of 4 gives 150. The caption shows the
  // reserved count instead: with count 4 and 3 reserved the fill is 100, not 175, and the text is
  // "x3".
  const Case cases[] = {
      {"key", true, 2, 0, 4, 50.0f, L"x0"},       {"key", true, 4, 3, 4, 100.0f, L"x3"},
      {"key", true, 6, 0, 4, 150.0f, L"x0"},       // not clamped
      {"key", true, 1, 0, 0, 100.0f, L"x0"},       // need 0 counts as full
      {"key", false, 0, 0, 4, 0.0f, L"x0"},        // not in the list: drawn empty
      {"unknown", false, 0, 0, 0, 100.0f, L"x0"},  // no description: full
  };
  CStaticInventory* inventory = MakeSlots(1);
  CText* caption = dynamic_cast<CText*>(inventory->FindChild("template_desc_text"));
  ASSERT_NE(caption, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " count " + std::to_string(c.count) + " need " +
                 std::to_string(c.need));
    world.inventory.clear();
    world.descs["key"].inventory_need_cnt = c.need;
    if (c.listed) world.Hold(c.item, c.count).reservedCount = c.reserved;
    // Naming the cell directly is enough, because the fill is looked up in the world's list by
    // that name; no RestoreItems is needed.
    inventory->Cells()[0].name = c.item;
    EXPECT_FLOAT_EQ(inventory->GetItemFillPercent(0), c.fill);
    // With a need of 0 the list item itself must stand at 100 too, not just the returned figure.
    if (c.listed && c.need == 0) {
      EXPECT_FLOAT_EQ(world.inventory[0].targetPercent, 100.0f);
    }
    DrawFrame([&] { inventory->RenderItemCaption(0, engVector(10, 10)); });
    EXPECT_EQ(caption->GetTextW(), c.caption);
  }
  // There is only cell 0, and an index past the end answers 0.
  EXPECT_FLOAT_EQ(inventory->GetItemFillPercent(5), 0.0f);
}

TEST_F(SlotInventory, ACompleteSetOfPartsBecomesItsObject) {
  world.descs["key"].inventory_slot = 5;
  for (const char* part : {"part_a", "part_b", "rope"}) {
    world.descs[part].inventory_slot = 0;
    // The three parts share slot 0, a maximum of 3 and the same finished object; "key" sits in
    // another slot and must come through untouched.
    world.descs[part].inventory_max_parts = 3;
    world.descs[part].complete_inv_obj = "whole";
  }
  CStaticInventory* inventory = MakeSlots(1);
  world.Hold("part_a");
  world.Hold("part_b");
  world.Hold("key");
  inventory->SyncFromProgress();
  EXPECT_EQ(world.inventory.size(), 3u) << "two of three parts change nothing";
  // The third part completes the set: of four entries the three parts go, "key" stays, and "whole"
  // is added behind it. Here its count is 1, whereas the strip's own merge lists the whole with 0.
  world.Hold("rope");
  inventory->SyncFromProgress();
  ASSERT_EQ(world.inventory.size(), 2u);
  EXPECT_EQ(world.inventory[0].name, "key");
  EXPECT_EQ(world.inventory[1].name, "whole");
  EXPECT_EQ(world.inventory[1].count, 1);
}

TEST_F(SlotInventory, APartIsActiveOnlyWithMorePartsInItsSlotThanItsMaximum) {
  struct Case {
    int partsInSlot;
    int count, reserved, need;
    bool active;
  };
  // Two conditions must hold. The slot needs more parts than the maximum of 2, which the second
  // row misses, and the count or the reserved count must meet the need of 1: the third row has
  // neither, the last passes on its 2 reserved.
  const Case cases[] = {
      {3, 1, 0, 1, true},
      {2, 1, 0, 1, false},
      {3, 0, 0, 1, false},
      {3, 0, 2, 1, true},
  };
  CStaticInventory* inventory = MakeSlots(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partsInSlot);
    // Without this the second case would still find the three parts of the first and not its own
    // two.
    world.inventory.clear();
    const char* names[] = {"part_a", "part_b", "rope"};
    for (int i = 0; i < c.partsInSlot; ++i) {
      world.descs[names[i]].inventory_slot = 0;
      world.descs[names[i]].inventory_max_parts = 2;
      world.descs[names[i]].inventory_need_cnt = c.need;
      // Only the first part takes the numbers of the case, as it is the one the cell names; the
      // others are held once just to fill the slot.
      TInventoryItem& item = world.Hold(names[i], i == 0 ? c.count : 1);
      if (i == 0) item.reservedCount = c.reserved;
    }
    inventory->Cells()[0].name = "part_a";
    EXPECT_EQ(inventory->IsItemActive(0), c.active);
  }
  // An index without a cell counts as not active.
  EXPECT_FALSE(inventory->IsItemActive(3));
}

TEST(GuiFactoryItems, TheStripsAndThePaletteAreMadeByClassAndType) {
  EXPECT_NE(dynamic_cast<CInventory*>(GuiFactoryByClassName("CInventory").get()), nullptr);
  EXPECT_NE(dynamic_cast<CStaticInventory*>(GuiFactoryByClassName("CStaticInventory").get()), nullptr);
  EXPECT_NE(dynamic_cast<CMultiElement*>(GuiFactoryByType("MultiElement").get()), nullptr);
  // Class names and type names are separate lookups: the palette is made by its type only, and an
  // unknown class name answers null. The returned owner lives until the end of each statement,
  // which is long enough for the casts above.
  EXPECT_EQ(GuiFactoryByClassName("CXPalette"), nullptr);
  EXPECT_NE(GuiFactoryByType("Palette"), nullptr);
}

}  // namespace
