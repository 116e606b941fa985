// The scene editor and the testers' game list on a page 2 built in code, with
// a world, profile and location stand-in behind the world hooks.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "engine/resources/main_resources.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "scenes/play_controller.h"
#include "scenes/scene_editor.h"
#include "scenes/show_all_game_dialog.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/loading_progress.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"
#include "tests/support/text_fixture.h"

namespace {

using guitest::TextTest;

// The world's objects and games, the profile and the location loader.
class FakeWorld : public IWorldHooks, public IProfileService, public IPlayHooks {
 public:
  // Hands out the tests' own pointers, so the descriptions must outlive the editor's use of them.
  std::vector<const THidingObjectDesc*> GetObjectDescriptions() override { return descs; }
  bool FindObjectAt(float, float, std::string* name, float* ox, float* oy) override {
    // An empty objectName means that nothing lies under the mouse. Otherwise the position is fixed
    // at 12.7, 34.2; the fraction .7 tells cutting off (12) from rounding (13).
    if (objectName.empty()) return false;
    *name = objectName;
    *ox = 12.7f;
    *oy = 34.2f;
    return true;
  }
  // Keeps the pointer and drops the coordinates, so tests can check which description was placed
  // but not where.
  void PlaceObject(const THidingObjectDesc* desc, float, float) override { placed.push_back(desc); }
  bool LoadLocation(int mode, const std::string& location, const std::string& sub, int game) override {
    // The arguments are joined with spaces in call order: mode 2, location Town, sub 1 and game 3
    // give "2 Town 1 3".
    loads.push_back(std::to_string(mode) + " " + location + " " + sub + " " + std::to_string(game));
    return true;
  }
  bool HasCurrentProfile() override { return profile; }
  // Null stands for having no current location, which differs from a location with an empty list.
  std::vector<TSubLocation>* GetCurrentSubLocations() override { return hasLocation ? &subs : nullptr; }
  void ForgetGameProgress(int n) override { calls.push_back("forget " + std::to_string(n)); }
  void OpenListedMiniGame(int n, const TGame* game) override {
    // The suffix tells whether the caller passed the record that belongs to the number: " record"
    // needs a non-null game whose n matches, anything else gives " none".
    calls.push_back("mini " + std::to_string(n) + (game && game->n == n ? " record" : " none"));
  }
  CBaseGame* GetCurrentHiddenObjectGame() override { return hiddenGame; }
  void SetRequestedNextGame(CBaseGame* game, int n) override {
    // Two nulls also compare equal, so a jump requested while no hidden-object game runs would
    // still be recorded and show up in calls.
    if (game == hiddenGame) calls.push_back("next " + std::to_string(n));
  }

  std::vector<const THidingObjectDesc*> descs;
  std::string objectName;
  std::vector<const THidingObjectDesc*> placed;
  std::vector<std::string> loads;
  std::vector<std::string> calls;
  bool profile = true;
  bool hasLocation = true;
  std::vector<TSubLocation> subs;
  CBaseGame* hiddenGame = nullptr;
};

// Replaces the list box behind the editor's list access: rows are kept as plain texts and the test
// dictates the selection. The control passed in is ignored, so a plain CBaseGui can serve as
// "list_comp".
class RecordingList : public IEditorListAccess {
 public:
  void ClearRows(CBaseGui*) override { rows.clear(); }
  void AddRow(CBaseGui*, const std::wstring& text, float, float) override { rows.push_back(text); }
  int GetSelectedRow(CBaseGui*) override { return selected; }
  std::vector<std::wstring> rows;
  // -1 means that no row is selected.
  int selected = -1;
};

// Exists to answer true to IsPackMode; it serves no file data. A test switches pack mode on by
// pointing gVfsModule at one, and TearDown sets the pointer back to null.
class PackModule : public CVfsModule {
 public:
  void* ReadFile(const char*, uint32_t*) override { return nullptr; }
  void FreeBuffer(void**) override {}
  void Initialize() override {}
  bool IsPackMode() override { return true; }
  void SetPackMode(bool) override {}
  void Release(int) override {}
};

// Puts one FakeWorld behind three seams and a RecordingList behind the list access. A test calls
// BuildEditorPage before the editor's Init, then feeds it through the request flags, the keys or
// the dialog.
class DevToolsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The font entry has to be in main.res before the resource manager is created from it on the
    // next line.
    guitest::TestFiles()["main.res"] += "Font fnt_zm_objectslist-active { filename = t.fnt }\n";
    resources = std::make_unique<CEngResourceManager>("main.res");
    gResources = resources.get();
    // The same object serves as world, profile and play hooks, so their calls can be checked in
    // one place.
    SetWorldHooks(&world);
    SetProfileService(&world);
    SetPlayHooks(&world);
    SetEditorListAccess(&list);
  }
  void TearDown() override {
    // The list is a member of this fixture, so the global access must let go of it before the
    // fixture is destroyed. Null brings back the default access, which uses the real list box.
    SetEditorListAccess(nullptr);
    gVfsModule = nullptr;
    TextTest::TearDown();
  }

  // The editor's controls on page 2; the right menu only when asked for.
  void BuildEditorPage(bool withRightMenu, bool realList = false) {
    CInterface* page = Page(2);
    if (withRightMenu) rightMenu = Add(page, "right_menu", 900, 0, 100, 700);
    background = Add(page, "MainBackGround", 0, 600, 300, 100);
    // The default list access needs a real CBaseListBox; with the RecordingList installed a plain
    // control of the list box type is enough.
    if (realList) {
      listBox = Add<CBaseListBox>(page, "list_comp", 0, 600, 300, 100, GUI_TYPE_LISTBOX);
      listBox->Init();
    } else {
      listBox = Add(page, "list_comp", 0, 600, 300, 100, GUI_TYPE_LISTBOX);
    }
    intersect = Add<CText>(page, "intersect_obj", 400, 0, 300, 20, GUI_TYPE_TEXT);
    // A marker text: if it is still there after an update, the editor wrote nothing.
    intersect->SetText(L"untouched");
    saveDialog = Add<CXDialog>(page, "save_scene_dialog", 300, 200, 300, 200, GUI_TYPE_DIALOG);
    // Starts hidden and disabled, so a visible dialog later proves that the editor opened it.
    saveDialog->SetVisible(false);
    saveDialog->SetEnabled(false);
    CInterface* kids = Children(saveDialog, page);
    // The order matters: edits[0] holds the location, edits[1] the sub-location and edits[2] the
    // game number, and Type relies on these indexes.
    for (const char* name : {"edit_template", "edit_template2", "edit_template3"})
      edits.push_back(Add<CEditField>(kids, name, 0, 0, 100, 20, GUI_TYPE_EDIT));
  }
  // A frame with the key going down (and the others held), then one with it
  // going up; the update runs in both.
  void Press(int vk, const std::function<void()>& update, const std::set<int>& held = {}) {
    // The held keys, such as Shift, count only in the frame where the key goes down. Since the
    // update runs in both frames, a toggle that also acted on the release would flip back and be
    // caught.
    fake.os.heldKeys = held;
    fake.os.QueueKey(plat::OsEventType::KeyDown, vk);
    Frame(16, update);
    fake.os.heldKeys.clear();
    fake.os.QueueKey(plat::OsEventType::KeyUp, vk);
    Frame(16, update);
  }
    void Type(const wchar_t* location, const wchar_t* sub, const wchar_t* game) {
    // Needs BuildEditorPage to have run, because edits is empty until then.
    edits[0]->SetText(location);
    edits[1]->SetText(sub);
    edits[2]->SetText(game);
  }

  FakeWorld world;
  RecordingList list;
  CSceneEditor editor;
  // The control pointers are null until BuildEditorPage fills them, and rightMenu stays null on a
  // page built without that menu.
  CBaseGui* rightMenu = nullptr;
  CBaseGui* background = nullptr;
  CBaseGui* listBox = nullptr;
  CText* intersect = nullptr;
  CXDialog* saveDialog = nullptr;
  std::vector<CEditField*> edits;
};

TEST_F(DevToolsTest, EditorWithoutRightMenuStaysInactive) {
  BuildEditorPage(false);
  world.objectName = "vase";
  editor.Init();
  // Together with the object under the mouse this gives an active editor two things to react to,
  // so the unchanged text and dialog show that Update did nothing.
  SceneSaveRequestMode2 = true;
  editor.Update(0.016f);
  editor.SetEditingMode(true);
  EXPECT_FALSE(editor.IsActive());
  EXPECT_EQ(intersect->GetTextW(), L"untouched");
  EXPECT_FALSE(saveDialog->IsVisible());
  EXPECT_EQ(editor.GetSaveMode(), 0);
  EXPECT_TRUE(list.rows.empty());
  // An active editor's Init hides the background, so its being visible shows that Init left the
  // page alone.
  EXPECT_TRUE(background->IsVisible());
}

TEST_F(DevToolsTest, EditorShowsTheObjectUnderTheMouse) {
  BuildEditorPage(true);
  editor.Init();
  ASSERT_TRUE(editor.IsActive());
  editor.Update(0.016f);
  EXPECT_EQ(intersect->GetTextW(), L"Non intersect");
  world.objectName = "vase";
  editor.Update(0.016f);
  // The coordinates are cut to whole numbers: 12.7 becomes 12 and 34.2 becomes 34.
  EXPECT_EQ(intersect->GetTextW(), L"Intersect with vase pos: X: 12 Y: 34");
}

TEST_F(DevToolsTest, EditingModeSwapsTheMenuForTheDescriptionList) {
  THidingObjectDesc vase, lamp;
  vase.name = "vase";
  lamp.name = "lamp";
  world.descs = {&vase, &lamp};
  BuildEditorPage(true);
  editor.Init();
  // Init turns the editing mode off.
  EXPECT_FALSE(background->IsVisible());
  EXPECT_FALSE(listBox->IsEnabled());
  EXPECT_TRUE(rightMenu->IsVisible());

  editor.SetEditingMode(true);
  EXPECT_TRUE(background->IsVisible() && background->IsEnabled());
  EXPECT_TRUE(listBox->IsVisible() && listBox->IsEnabled());
  EXPECT_FALSE(rightMenu->IsVisible() || rightMenu->IsEnabled());
  // The title takes row 0, so row r stands for descs[r - 1]: vase is row 1 and lamp is row 2.
  EXPECT_EQ(list.rows, (std::vector<std::wstring>{L"Editing Mode", L"vase", L"lamp"}));

  // A selection places the row's description at the mouse; the title row
  // and rows past the end place nothing.
  for (int row : {0, 2, 3, -1}) {
    // Of the four rows only 2 maps to a description, descs[1], the lamp. 0 is the title, 3 is one
    // past the end and -1 is no selection.
    list.selected = row;
    listBox->RaiseEvent(17);
  }
  EXPECT_EQ(world.placed, (std::vector<const THidingObjectDesc*>{&lamp}));
  // Not over a control of the page.
  Add(Page(2), "cover", 0, 0, 50, 50);
  // Row 1 is the vase and would be placed otherwise, so only the cover can be what stops it; the
  // count stays at the one lamp.
  list.selected = 1;
  listBox->RaiseEvent(17);
  EXPECT_EQ(world.placed.size(), 1u);
}

// By default the rows go into the real list box, and its selection places.
TEST_F(DevToolsTest, TheRealListBoxHoldsTheRowsAndTheSelection) {
  THidingObjectDesc vase;
  vase.name = "vase";
  world.descs = {&vase};
  // Removes the RecordingList installed by SetUp, so the editor works on the CBaseListBox built
  // next.
  SetEditorListAccess(nullptr);
  BuildEditorPage(true, true);
  auto* real = static_cast<CBaseListBox*>(listBox);
  editor.Init();
  editor.SetEditingMode(true);
  editor.SetEditingMode(true);  // refilled, not appended
  // The title and one description; a second fill that appended would leave more than 2.
  ASSERT_EQ(real->GetItemCount(), 2);
  EXPECT_EQ(real->GetItem(0)->text, L"Editing Mode");
  EXPECT_EQ(real->GetItem(1)->text, L"vase");
  real->SetSelectedIndex(1);
  real->RaiseEvent(17);
  EXPECT_EQ(world.placed, (std::vector<const THidingObjectDesc*>{&vase}));
}

TEST_F(DevToolsTest, SaveHandsTheDialogTextsToTheLocationLoader) {
  BuildEditorPage(true);
  editor.Init();
  SceneSaveRequestMode2 = true;
  // The update takes the request: it clears the flag, remembers the mode and opens the dialog.
  // Loading waits until the dialog is closed.
  editor.Update(0.016f);
  EXPECT_FALSE(SceneSaveRequestMode2);
  EXPECT_EQ(editor.GetSaveMode(), 2);
  EXPECT_TRUE(saveDialog->IsVisible());
  Type(L"Town", L"1", L"3");
  // Closing with 1 confirms: the remembered mode and the three texts go to the loader, then the
  // mode returns to 0. Closing with 0 skips the loader.
  saveDialog->Close(1);
  EXPECT_EQ(world.loads, (std::vector<std::string>{"2 Town 1 3"}));
  EXPECT_EQ(editor.GetSaveMode(), 0);

  // Cancel only resets the mode; an empty text saves nothing.
  SceneSaveRequestMode3 = true;
  editor.Update(0.016f);
  EXPECT_EQ(editor.GetSaveMode(), 3);
  saveDialog->Close(0);
  EXPECT_EQ(editor.GetSaveMode(), 0);
  SceneSaveRequestMode3 = true;
  editor.Update(0.016f);
  Type(L"Town", L"", L"3");
  saveDialog->Close(1);
  // Still the single load from the first save, so neither the cancel nor the empty sub-location
  // reached the loader.
  EXPECT_EQ(world.loads.size(), 1u);
  EXPECT_EQ(editor.GetSaveMode(), 0);
}

// The editor the play scene embeds: under "cheats_on" with loose files, E
// flips the editing mode and N (Shift+N) opens the save dialog for loader
// mode 2 (3); without the switch or in pack mode the keys do nothing.
TEST_F(DevToolsTest, ThePlaySceneEditorTakesItsKeysOnlyUnderCheatsWithLooseFiles) {
  BuildEditorPage(true);
  CPlaySceneEditor play;
  play.Init();
  // Each press runs the scene editor's update in both the key-down and the key-up frame.
  auto press = [&](int vk, std::set<int> held = {}) { Press(vk, [&] { play.Update(0.016f); }, held); };
  press(ENGK_E);
  press(ENGK_N);
  EXPECT_FALSE(listBox->IsVisible()) << "no cheats, no editing mode";
  EXPECT_EQ(play.Editor().GetSaveMode(), 0);

  CheatsOn = true;
  press(ENGK_E);
  EXPECT_TRUE(play.IsEditing());
  EXPECT_TRUE(listBox->IsVisible());
  EXPECT_FALSE(rightMenu->IsVisible());
  press(ENGK_E);
  EXPECT_FALSE(listBox->IsVisible());
  EXPECT_TRUE(rightMenu->IsVisible());
  press(ENGK_N, {ENGK_SHIFT});
  EXPECT_EQ(play.Editor().GetSaveMode(), 3);
  EXPECT_TRUE(saveDialog->IsVisible());
  // Cancelling puts the mode back to 0, so the 2 expected after the next press can only come from
  // that press.
  saveDialog->Close(0);
  press(ENGK_N);
  EXPECT_EQ(play.Editor().GetSaveMode(), 2);
  saveDialog->Close(0);

  PackModule pack;
  gVfsModule = &pack;
  // Editing is off and the save mode is 0 at this point, and the cheats are still on, so a key
  // that got through in pack mode would change one of the two.
  press(ENGK_E);
  press(ENGK_N);
  EXPECT_FALSE(play.IsEditing());
  EXPECT_EQ(play.Editor().GetSaveMode(), 0);
}

TEST_F(DevToolsTest, SaveNeedsAWholeGameNumber) {
  BuildEditorPage(true);
  editor.Init();
  StartLog();
  // Blanks around the number are accepted, so " -12 " loads game -12. Letters before or after the
  // digits, a blank text and 99999999999, which is beyond a 32-bit int, give no load.
  const struct {
    const wchar_t* game;
    const char* load;  // what the location loader is given; null: nothing
  } cases[] = {{L"7", "2 Town 1 7"},   {L" -12 ", "2 Town 1 -12"}, {L"7x", nullptr},
               {L"x7", nullptr},       {L"99999999999", nullptr},  {L" ", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.game)));
    // Cleared for each case, so a load left from an earlier number cannot satisfy or spoil this
    // one.
    world.loads.clear();
    SceneSaveRequestMode2 = true;
    editor.Update(0.016f);
    Type(L"Town", L"1", c.game);
    saveDialog->Close(1);
    // The mode goes back to 0 after a refusal as well, which leaves the editor ready for the next
    // request.
    EXPECT_EQ(editor.GetSaveMode(), 0);
    EXPECT_EQ(world.loads, c.load ? std::vector<std::string>{c.load} : std::vector<std::string>{});
  }
  EXPECT_NE(Log().find("is not a whole number"), std::string::npos) << Log();
}

TEST_F(DevToolsTest, SaveRefusesNamesOutsideTheMapsFolder) {
  BuildEditorPage(true);
  editor.Init();
  StartLog();
  // Covers parent folders, both kinds of slash, a rooted path and a drive prefix. The last two
  // cases have a good location and a bad sub-location, so both names must be checked.
  const struct {
    const wchar_t* location;
    const wchar_t* sub;
  } unsafe[] = {{L"../Town", L"1"}, {L"..", L"1"},     {L"a/b", L"1"},     {L"a\\b", L"1"},
                {L"/etc", L"1"},    {L"C:Town", L"1"}, {L"Town", L"../1"}, {L"Town", L"1/2"}};
  for (const auto& c : unsafe) {
    SceneSaveRequestMode2 = true;
    editor.Update(0.016f);
    // The game number is valid in every case, which leaves the names as the reason for the
    // refusal.
    Type(c.location, c.sub, L"3");
    saveDialog->Close(1);
    EXPECT_EQ(editor.GetSaveMode(), 0);
  }
  EXPECT_TRUE(world.loads.empty());
  EXPECT_NE(Log().find("is not a name inside the maps folder"), std::string::npos);
  // A dot inside a name is allowed; it is the parent-folder form ".." that is refused above.
  EXPECT_TRUE(IsSafeLocationName(L"Town.v2"));
}

TEST_F(DevToolsTest, PackModeIgnoresAndClearsSaveRequests) {
  PackModule pack;
  gVfsModule = &pack;
  BuildEditorPage(true);
  editor.Init();
  SceneSaveRequestMode2 = SceneSaveRequestMode3 = true;
  // Both requests are dropped rather than kept waiting, so neither can open the dialog in a later
  // update.
  editor.Update(0.016f);
  EXPECT_FALSE(SceneSaveRequestMode2 || SceneSaveRequestMode3);
  EXPECT_EQ(editor.GetSaveMode(), 0);
  EXPECT_FALSE(saveDialog->IsVisible());
}

// ---- The game list ----

TGame MakeGame(int n, const char* name, int type, bool sub) {
  TGame game;
  game.n = n;
  game.game_name = name;
  game.game_type = type;
  game.sub_game = sub;
  return game;
}

// Adds a filled and shown game list to page 2, over a world with two sub-locations. Tests work it
// by clicking at row positions and read the result from the columns, the dialog's visibility and
// world.calls.
class GameListTest : public DevToolsTest {
 protected:
  void SetUp() override {
    DevToolsTest::SetUp();
    TSubLocation hall, cellar;
    hall.n = 1;
    // The games are chosen to give each label: type 0 lists as QuestGame, type 0 marked as a
    // sub-game as HiddenGame, and type 20 as MiniGame. Type 3 in the cellar is a QuestGame too.
    hall.Games = {MakeGame(3, "Hall", 0, false), MakeGame(4, "Desk", 0, true),
                  MakeGame(5, "Lock", 20, false)};
    cellar.n = 2;
    cellar.Games = {MakeGame(7, "Barrels", 3, false)};
    // Must be set before Fill below, which builds the left column from these sub-locations.
    world.subs = {hall, cellar};

    dialog = Add<CShowAllGameDialog>(Page(2), "show_all_game_dialog", 100, 100, 600, 400, GUI_TYPE_DIALOG);
    CInterface* kids = Children(dialog, Page(2));
    Add<CBackGround>(kids, "BgBackGround", 0, 0, 600, 400, GUI_TYPE_BACKGROUND);
    ok = Add<CButton>(kids, "button_ok", 500, 350, 80, 30, GUI_TYPE_BUTTON);
    ASSERT_TRUE(dialog->Init());
    dialog->Show();
    dialog->Fill();
  }
  // A click in the given column at the row (lines are 20 high).
  void Click(int column, int row) { dialog->ClickAt(100 + 10 + column * 300, 100 + 5 + row * 20); }
  std::vector<std::wstring> Texts(const std::map<int, CShowAllGameDialog::TRow>& column) {
    std::vector<std::wstring> out;
    // The map is walked in rising row order, and putting the row number before the text checks the
    // key and the label together, as in "1:sub2".
    for (const auto& [row, entry] : column) out.push_back(std::to_wstring(row) + L":" + entry.text);
    return out;
  }

  CShowAllGameDialog* dialog = nullptr;
  CButton* ok = nullptr;
};

TEST_F(GameListTest, ColumnsListSubLocationsAndTheirGames) {
  EXPECT_EQ(Texts(dialog->LeftColumn()), (std::vector<std::wstring>{L"0:sub1", L"1:sub2"}));
  EXPECT_TRUE(dialog->RightColumn().empty());
  // Column 0, row 0 is the point 110, 105: 100 + 10 across and 100 + 5 down. Choosing a
  // sub-location fills the right column with its games.
  Click(0, 0);
  EXPECT_EQ(
      Texts(dialog->RightColumn()),
      (std::vector<std::wstring>{L"0:QuestGame 3(Hall)", L"1:HiddenGame 4(Desk)", L"2:MiniGame 5(Lock)"}));
  // Below the last row of either column nothing changes.
  Click(0, 5);
  // Row 9 lies at y 285, well under the three games, so no jump is recorded and the chosen
  // sub-location stays.
  Click(1, 9);
  EXPECT_EQ(dialog->RightColumn().size(), 3u);
  EXPECT_TRUE(world.calls.empty());
  // Choosing another sub-location replaces the right column; the three games of the first one are
  // gone.
  Click(0, 1);
  EXPECT_EQ(Texts(dialog->RightColumn()), (std::vector<std::wstring>{L"0:QuestGame 7(Barrels)"}));
}

TEST_F(GameListTest, ClosesOnlyByOkOrByAJump) {
  // Neither result value closes the dialog on its own; the OK click or a jump has to allow it
  // first.
  dialog->Close(1);
  dialog->Close(0);
  EXPECT_TRUE(dialog->IsVisible());
  ok->RaiseEvent(GUI_CLICK);
  EXPECT_FALSE(dialog->IsVisible());

  // Opened again, closing must be allowed again.
  dialog->Show();
  dialog->Close(1);
  EXPECT_TRUE(dialog->IsVisible());
  Click(0, 0);
  Click(1, 2);  // the mini-game
  EXPECT_FALSE(dialog->IsVisible());
  // The order counts: the progress of game 5 is forgotten before the mini-game opens, and it opens
  // with the record numbered 5.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"forget 5", "mini 5 record"}));
}

TEST_F(GameListTest, JumpNeedsAProfileAndAHiddenObjectGame) {
  Click(0, 0);
  world.profile = false;
  // The same mini-game click closes the list in the test above, so here the missing profile is
  // what stops it.
  Click(1, 2);
  EXPECT_TRUE(dialog->IsVisible());
  world.profile = true;
  Click(1, 0);  // a quest game, but no hidden-object game runs
  EXPECT_TRUE(dialog->IsVisible());
  int game = 0;
  // The address of a local int is enough because the fake only compares the pointer. It is not a
  // real game and must not be dereferenced.
  world.hiddenGame = reinterpret_cast<CBaseGame*>(&game);
  Click(1, 0);
  EXPECT_FALSE(dialog->IsVisible());
  // A single entry, so the two refused clicks before it left no call behind.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"next 3"}));
}

TEST_F(GameListTest, NoLocationGivesEmptyColumns) {
  world.hasLocation = false;
  // Filling again without a location empties the left column that SetUp had filled, and clicks on
  // the empty columns are harmless.
  dialog->Fill();
  EXPECT_TRUE(dialog->LeftColumn().empty());
  Click(0, 0);
  Click(1, 0);
  EXPECT_TRUE(dialog->RightColumn().empty());
  EXPECT_TRUE(world.calls.empty());
  // It still draws.
  const auto drawn = DrawFrame([&] { dialog->Render(); });
  (void)drawn;
}

// The play controller opens the list with G, under "cheats_on" only; a page
// without a head-up display loads no location, so the list is not filled.
TEST_F(GameListTest, ThePlayControllerOpensTheListWithGUnderCheats) {
  // Closes the list that SetUp opened, this time with a click sent through the dispatcher, so that
  // G has something to open.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, ok});
  ASSERT_FALSE(dialog->IsEnabled());
  // The world now has one sub-location while the list still shows two rows, so a refill during
  // Load would be seen as a count of 1.
  world.subs.resize(1);
  CScenePlayController controller;
  ASSERT_TRUE(controller.Load());
  EXPECT_EQ(Texts(dialog->LeftColumn()).size(), 2u) << "no location, the list as it was";

  const auto update = [&] { controller.Update(0.016f); };
  Press(ENGK_G, update);
  EXPECT_FALSE(dialog->IsEnabled()) << "no cheats, no list";
  CheatsOn = true;
  // The update also runs in the key-up frame, so the list must still be open after G is released.
  Press(ENGK_G, update);
  EXPECT_TRUE(dialog->IsEnabled());
  EXPECT_TRUE(dialog->IsVisible());
}

}  // namespace
