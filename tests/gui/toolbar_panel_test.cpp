// The play toolbar on a page 2 built in code: the views, the lock, the part
// motion, the hover over the inventory, the description panel and the hit
// test of the head-up display.
#include "gui/toolbar_panel.h"

#include <gtest/gtest.h>

#include "engine/core/keys.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/list_box.h"
#include "gui/multi_element.h"
#include "gui/rich_text.h"
#include "media/curve_fly_effect.h"
#include "schema/location_records.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "tests/support/text_fixture.h"

namespace {

using guitest::TextTest;
using RealParts = guitest::TextTest;

// Answers the panel's questions about its parts from three plain fields, whichever control is
// asked, so a test switches the state with one assignment. The calls not overridden keep the
// interface's own behaviour.
class FakeParts : public IToolbarPartAccess {
 public:
  int GetDragState(CBaseGui*) override { return drag; }
  bool HasLiveEffects(CBaseGui*) override { return effects; }
  bool HasListEntries(CBaseGui*) override { return entries; }
  int drag = 0;
  bool effects = false;
  // True by default, so that SetCurrentGame picks the search view unless a test clears it.
  bool entries = true;
};

// The world's game descriptions and the profile's head-up display flags.
class FakeWorld : public IWorldHooks, public IProfileService {
 public:
  // Knows exactly one game. The pointer leads to the live desc field, so a test may change the
  // description between two calls.
  const TGame* GetGameDescription(CBaseGame* game) override { return game == Game() ? &desc : nullptr; }
  bool HasCurrentProfile() override { return profile; }
  bool GetHudFlags(TProfileHudFlags* out) override {
    // Without a profile the caller's flags stay untouched and the result is false.
    if (profile) *out = flags;
    return profile;
  }
  void SetHudFlags(const TProfileHudFlags& in) override { flags = in; }
  // The address of an int serves as the game's identity. It may be compared and passed on, but
  // nothing may read a game through it.
  CBaseGame* Game() { return reinterpret_cast<CBaseGame*>(&gameCell); }

  TGame desc;
  TProfileHudFlags flags;
  bool profile = false;
  int gameCell = 0;
};

// Puts the fakes behind the panel's service interfaces and builds the page on request. Build is
// not part of SetUp because the profile must be set before the panel's Init, which reads the lock
// setting.
class ToolbarTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    SetToolbarPartAccess(&parts);
    SetWorldHooks(&world);
    SetProfileService(&world);
  }
  void TearDown() override {
    // The fake is a member of this fixture and dies with it. Clearing the pointer also gives the
    // RealParts test the answers of the real controls.
    SetToolbarPartAccess(nullptr);
    TextTest::TearDown();
  }

  // The panel covers the screen (its children's slides run in its frame);
  // the inventory at (100, 300), the list at (100, 340) and the description
  // panel at (100, 380), all 400 x 100, each slides 200 down when closed.
  void Build() {
    CInterface* page = Page(2);
    CBaseGui* menu = Add(page, "right_menu", 900, 0, 100, 700);
    remaining = Add(Children(menu, page), "remaining_obj", 0, 0, 50, 20);
    panel = Add<CToolbarPanel>(page, "toolbar_panel", 0, 0, 1024, 768);
    CInterface* kids = Children(panel, page);
    inventory = Part(kids, page, "inventory", 300);
    list = Part(kids, page, "list_game", 340);
    desc = Part<CBackGround>(kids, page, "desc_panel", 380);
    placeDesc = Add<CText>(Children(desc, page), "place_desc", 0, 0, 300, 40, GUI_TYPE_TEXT);
    placeDesc->SetProperty("font_name", "fnt_test");
    ASSERT_TRUE(placeDesc->Init());
    toggle = Add<CButton>(kids, "InventoryBtn2", 10, 310, 50, 50, GUI_TYPE_BUTTON);
    inventoryTab = Add<CCheckBox>(kids, "InventoryBtn", 10, 370, 50, 30, GUI_TYPE_CHECKBOX);
    searchTab = Add<CCheckBox>(kids, "SearchListBtn", 10, 410, 50, 30, GUI_TYPE_CHECKBOX);
    lockBox = Add<CCheckBox>(kids, "LockBtn", 600, 310, 20, 20, GUI_TYPE_CHECKBOX);
    // Init runs last, once the parts, tabs and buttons it works with are in the tree.
    ASSERT_TRUE(panel->Init());
    // Tests compare the whole list of sounds, so nothing played during the setup may remain in it.
    sounds.played.clear();
  }
  template <class T = CBaseGui>
  T* Part(CInterface* kids, CInterface* page, const char* name, float y) {
    // The base position equals the place the part is created at, so an open part stands there and
    // a closed one 200 lower: the inventory moves from y 300 to 500. The lock offset is where the
    // lock box sits relative to the part.
    T* part = Add<T>(kids, name, 100, y, 400, 100);
    part->SetBasePosition(engVector(100, y));
    part->SetSlideOffset(engVector(0, 200));
    part->SetLockOffset(engVector(5, -20));
    Add<CBackGround>(Children(part, page), "back_inv", 0, 0, 400, 100, GUI_TYPE_BACKGROUND);
    return part;
  }
  // Runs the slides and fades to their ends.
  void Settle() {
    // Three frames of 100 ms. Only Animate is called, so whatever the panel decides in Update
    // needs a call of its own.
    for (int i = 0; i < 3; ++i) Frame(100, [&] { panel->Animate(0.1f); });
  }
  // Slides and fades step by the frame time: the operation runs in a frame.
  void InFrame(const std::function<void()>& body) { Frame(20, body); }
  void MouseAt(int x, int y) {
    // The move reaches the panel through the fake system's queue in the next frame. Update may
    // only start a slide, so tests call Settle before they look at where it ends.
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    Frame(20, [&] { panel->Update(0.02f); });
  }

  FakeParts parts;
  FakeWorld world;
  guitest::SoundRecorder sounds;
  CToolbarPanel* panel = nullptr;
  CBaseGui* inventory = nullptr;
  CBaseGui* list = nullptr;
  CBackGround* desc = nullptr;
  CText* placeDesc = nullptr;
  CBaseGui* remaining = nullptr;
  CButton* toggle = nullptr;
  CCheckBox* inventoryTab = nullptr;
  CCheckBox* searchTab = nullptr;
  CCheckBox* lockBox = nullptr;
};

TEST_F(ToolbarTest, SearchGameShowsTheListAndTheTabsSwitchViews) {
  Build();
  // The fake reports list entries, so the search view is chosen: the list is shown, the inventory
  // and its toggle are hidden.
  panel->SetCurrentGame(world.Game());
  EXPECT_TRUE(list->IsVisible());
  EXPECT_FALSE(inventory->IsVisible());
  EXPECT_FALSE(toggle->IsVisible());
  EXPECT_TRUE(searchTab->IsChecked());
  EXPECT_EQ(inventoryTab->GetState(), 0);

  // Drops what the change of game may have played, so that the next check sees the tab's sound
  // alone.
  sounds.played.clear();
  inventoryTab->RaiseEvent(GUI_CLICK);
  Settle();
  EXPECT_TRUE(inventory->IsVisible());
  EXPECT_FALSE(list->IsVisible());
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"press_list_inv"}));

  searchTab->RaiseEvent(GUI_CLICK);
  Settle();
  EXPECT_TRUE(list->IsVisible());
  EXPECT_FALSE(inventory->IsVisible());

  // Without list entries: the adventure view, the inventory closed behind
  // its toggle, no tabs.
  parts.entries = false;
  // The view is chosen when the game is set, so the same game is set again after the entries are
  // gone.
  panel->SetCurrentGame(world.Game());
  Settle();
  // Visible and slid out are separate states: the closed inventory counts as visible while it
  // rests below its place.
  EXPECT_TRUE(inventory->IsVisible() && inventory->IsSlidOut());
  EXPECT_FALSE(list->IsVisible() || desc->IsVisible());
  EXPECT_TRUE(toggle->IsVisible());
  EXPECT_FALSE(inventoryTab->IsVisible() || searchTab->IsVisible());
  toggle->RaiseEvent(GUI_CLICK);
  Settle();
  EXPECT_FALSE(inventory->IsSlidOut());
  EXPECT_EQ(sounds.played.back(), "press_inventory");
}

TEST_F(ToolbarTest, StandaloneInventoryKeepsVisibilityButTabsStillChange) {
  Build();
  panel->SetCurrentGame(world.Game());
  StandaloneInventory = true;
  const bool listShown = list->IsVisible();
  // Asks for the opposite of the present state with both values of the last argument. Neither may
  // change the visibility or start a fade.
  panel->FadePart(HUD_SEARCH_LIST, !listShown, false);
  panel->FadePart(HUD_SEARCH_LIST, !listShown, true);
  EXPECT_EQ(list->IsVisible(), listShown);
  EXPECT_EQ(list->GetFadeState(), 0);
  // Clears the search tab first, then an added item must check the inventory tab although the
  // list's visibility stays as it was.
  searchTab->SetState(0);
  panel->OnItemAdded();
  EXPECT_EQ(list->IsVisible(), listShown);
  EXPECT_TRUE(inventoryTab->IsChecked());
}

TEST_F(ToolbarTest, LockKeepsTheInventoryOpenOnceFullyOpen) {
  Build();
  // No profile: the box is checked, so the inventory slides freely.
  EXPECT_TRUE(lockBox->IsChecked());
  EXPECT_FALSE(panel->IsLocked() || panel->IsLockPending());

  // With true as the last argument the part is closed at once, with no slide to wait for.
  InFrame([&] { panel->ClosePart(HUD_INVENTORY, true); });
  ASSERT_TRUE(inventory->IsSlidOut());
  lockBox->SetChecked(false);  // what the click leaves
  // The lock waits for an open inventory. The click only marks it pending and starts the opening;
  // an Update that finds the slide finished turns pending into locked, which is why Settle is
  // followed by one more Update.
  panel->OnLockClicked();
  EXPECT_TRUE(panel->IsLockPending());
  panel->Update(0.02f);
  EXPECT_FALSE(panel->IsLocked()) << "still closed";
  Settle();
  panel->Update(0.02f);
  EXPECT_TRUE(panel->IsLocked());
  EXPECT_FALSE(panel->IsLockPending());

  // Locked: closing does nothing, the inventory is not opened, the other
  // parts open at once.
  panel->SetHintHold(true);
  // A locked inventory ignores the call completely: even the hint hold survives, while closing an
  // unlocked part clears it.
  panel->ClosePart(HUD_INVENTORY, false);
  EXPECT_FALSE(inventory->IsSlidOut());
  EXPECT_TRUE(panel->IsHintHold());
  InFrame([&] { list->StartSlide(true, true); });
  // The list was put out at once above. Opening it asks for a slide, but under the lock it arrives
  // immediately, so the slide state is 0 without a Settle.
  InFrame([&] { panel->OpenPart(HUD_SEARCH_LIST, false); });
  EXPECT_FALSE(list->IsSlidOut());
  EXPECT_EQ(list->GetSlideState(), 0);

  // Unlocking needs no waiting, unlike locking.
  lockBox->SetChecked(true);
  panel->OnLockClicked();
  EXPECT_FALSE(panel->IsLocked());
}

TEST_F(ToolbarTest, ProfileLockSettingIsAppliedAndStored) {
  // Set before Build, because Init reads the flags. A stored lock of true leaves the box unchecked
  // and the lock pending, since no Update has run yet.
  world.profile = true;
  world.flags.hudLock = true;
  Build();
  EXPECT_FALSE(lockBox->IsChecked());
  EXPECT_TRUE(panel->IsLockPending());
  lockBox->SetChecked(true);
  // The click writes the setting back to the profile: a checked box is stored as hudLock false.
  panel->OnLockClicked();
  EXPECT_FALSE(world.flags.hudLock);
}

TEST_F(ToolbarTest, ClosingAClosedPartIsSilentButClearsHintHold) {
  Build();
  panel->ClosePart(HUD_SEARCH_LIST, false);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"close_inventory"}));
  Settle();
  // The list is already closed here. The second call adds no sound, yet it still has to drop the
  // hint hold.
  panel->SetHintHold(true);
  panel->ClosePart(HUD_SEARCH_LIST, false);
  EXPECT_EQ(sounds.played.size(), 1u);
  EXPECT_FALSE(panel->IsHintHold());
}

TEST_F(ToolbarTest, HoverOpensAndClosesOnlyWithoutTabs) {
  Build();
  InFrame([&] { panel->ClosePart(HUD_INVENTORY, true); });
  // Over the closed inventory (100, 500 .. 500, 600).
  MouseAt(200, 550);
  EXPECT_TRUE(inventory->IsSlidOut()) << "the tab is visible";

  inventoryTab->SetVisible(false);
  // The same point as before; with the tab hidden the hover now opens the inventory, and the
  // toggle is disabled meanwhile.
  MouseAt(200, 550);
  Settle();
  EXPECT_FALSE(inventory->IsSlidOut());
  EXPECT_FALSE(toggle->IsEnabled());

  parts.effects = true;
  // The point is clear of the open inventory, which lies at y 300 to 400. Live effects hold it
  // open, and the same point closes it once they are gone, so the decision is made anew in each
  // update and not only when the mouse leaves.
  MouseAt(700, 100);
  EXPECT_FALSE(inventory->IsSlidOut()) << "an effect is still alive";
  parts.effects = false;
  MouseAt(700, 100);
  Settle();
  EXPECT_TRUE(inventory->IsSlidOut());
}

TEST_F(ToolbarTest, DescriptionStatesAndUntouchedTypes) {
  Build();
  world.desc.game_type = 0;
  world.desc.game_desc_local_top = "desc_top";
  ASSERT_TRUE(panel->ShowGameDescription(world.Game(), 0));
  // State 0 shows the description panel in place of the inventory, with the top text of the
  // description.
  EXPECT_TRUE(desc->IsVisible());
  EXPECT_FALSE(inventory->IsVisible());
  EXPECT_EQ(placeDesc->GetTextW(), L"desc_top");

  // State 2 without an inside text: the inventory back, the panel closed.
  ASSERT_TRUE(panel->ShowGameDescription(world.Game(), 2));
  Settle();
  EXPECT_TRUE(inventory->IsVisible());
  EXPECT_FALSE(desc->IsVisible());
  EXPECT_TRUE(desc->IsSlidOut());

  // Types 64 and 65 leave the description panel alone.
  panel->ShowGameDescription(world.Game(), 0);
  TGame untouched;
  untouched.game_type = 64;
  panel->CloseDescPanel(&untouched);
  // Gives a wrongly started close the time to finish; without it the panel could still be visible
  // in mid slide.
  Settle();
  EXPECT_TRUE(desc->IsVisible());
  world.desc.game_type = 65;
  EXPECT_TRUE(panel->ShowSpecialGameInfo(world.Game(), 2));
  EXPECT_TRUE(desc->IsVisible());
}

TEST_F(ToolbarTest, LockBoxFollowsTheLastVisiblePartAndHudHitTest) {
  Build();
  // The cast gives the braced list one element type, as desc is a CBackGround pointer and the
  // others are CBaseGui pointers.
  for (CBaseGui* part : {inventory, list, static_cast<CBaseGui*>(desc)}) part->SetVisible(false);
  panel->RenderHud();
  // With no part visible the box goes to the origin, away from the place it was built at.
  EXPECT_EQ(engVector(lockBox->x, lockBox->y), engVector(0, 0));
  list->SetVisible(true);
  inventory->SetVisible(true);
  panel->RenderHud();
  // The list at (100, 340) plus the lock offset (5, -20) gives (105, 320); the inventory would
  // give (105, 280). The inventory was shown later, so the order of the parts decides and not the
  // order of the calls.
  EXPECT_EQ(engVector(lockBox->x, lockBox->y), engVector(105, 320));

  // Each part counts only while it is visible; the point is the one given.
  list->SetVisible(false);
  // This point lies in both the inventory (y 300 to 400) and the list (y 340 to 440), so the
  // visibility of each decides the answers below.
  const engVector onInventory(150, 350);
  EXPECT_TRUE(panel->HitTestHud(&onInventory));
  inventory->SetVisible(false);
  EXPECT_FALSE(panel->HitTestHud(&onInventory));
  list->SetVisible(true);
  EXPECT_TRUE(panel->HitTestHud(&onInventory));
  list->SetVisible(false);
  toggle->SetSprite(resources->GetSprite("spt_frame"));
  // Inside the toggle, which covers (10, 310) to (60, 360), while the three parts are hidden.
  const engVector onToggle(20, 320);
  EXPECT_TRUE(panel->HitTestHud(&onToggle));
}

// The real strip, list box and rich text answer the panel, and the strip
// answers the flights of found objects.
TEST_F(RealParts, TheRealControlsAnswerThePanelAndTheFlights) {
  // This suite uses the plain text fixture, so no fake is installed and the call returns the
  // access to the real controls.
  IToolbarPartAccess& parts = ToolbarPartAccess();
  // A global that other tests set. FindFlightTarget depends on it, as the end of this test shows.
  StandaloneInventory = false;
  CInterface* page = Page(2);
  auto* panel = Add<CToolbarPanel>(page, "toolbar_panel", 0, 0, 1024, 768);
  CInterface* kids = Children(panel, page);
  auto* strip = Add<CMultiElement>(kids, "inventory", 100, 600, 200, 40, GUI_TYPE_MULTI_ELEMENT);
  strip->SetProperty("width_segment", "40");
  strip->SetProperty("height_segment", "30");
  ASSERT_TRUE(strip->Init());
  auto* list = Add<CBaseListBox>(kids, "list_game", 100, 500, 200, 100, GUI_TYPE_LISTBOX);
  // The sub-list is linked by number: its id 3 matches the listbox_id given to the outer list. It
  // exists before that list's Init runs.
  auto* sub = Add<CBaseListBox>(Children(list, page), "sub", 0, 0, 200, 60, GUI_TYPE_LISTBOX);
  sub->SetId(3);
  list->SetProperty("listbox_id", "3");
  ASSERT_TRUE(list->Init());
  auto* place = Add<CRichText>(kids, "place_desc", 0, 0, 300, 40, GUI_TYPE_RICHTEXT);
  CBaseGui* plain = Add(kids, "plain", 0, 0, 10, 10);

  EXPECT_FALSE(parts.HasListEntries(list));
  sub->AddItem(L"rope", 0, nullptr);
  EXPECT_TRUE(parts.HasListEntries(list)) << "the linked sub-list counts";
  // Emptied again, so that the next answer rests on the outer list's own item alone.
  sub->ClearItems();
  list->AddItem(L"hook", 0, nullptr);
  EXPECT_TRUE(parts.HasListEntries(list));
  EXPECT_FALSE(parts.SetSpriteByName(place, "no_such_sprite"));
  EXPECT_EQ(parts.GetDragState(strip), 0);
  EXPECT_FALSE(parts.HasLiveEffects(strip));
  parts.EndDrag(strip, true);
  EXPECT_EQ(parts.GetDragState(strip), 2);
  // Puts one cell into the strip, so that clearing it through the interface has something to
  // remove.
  strip->Reserve("rope", 0);
  parts.ClearItems(strip);
  EXPECT_EQ(strip->GetCellCount(), 0);
  // Controls of other classes get the neutral answers.
  EXPECT_FALSE(parts.HasListEntries(plain));
  EXPECT_FALSE(parts.SetSpriteByName(plain, "x"));
  EXPECT_EQ(parts.GetDragState(plain), 0);

  IFlightTarget* target = FindFlightTarget();
  // Stops the test here on null, as the pointer is used from the next line on.
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->GetSegmentWidth(), 40.0f);
  EXPECT_EQ(target->GetSegmentHeight(), 30.0f);
  EXPECT_FALSE(target->HasCell(0));
  // The reservation is made on the strip and seen through the target, which shows that the flights
  // work on the strip's live cells.
  strip->Reserve("rope", 0);
  EXPECT_TRUE(target->HasCell(0));
  EXPECT_EQ(target->GetCellPosition(0), strip->GetCellPosition(0, true));
  StandaloneInventory = true;  // page 2 has no inventory of its own
  EXPECT_EQ(FindFlightTarget(), nullptr);
}

}  // namespace
